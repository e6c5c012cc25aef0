/*
 * Checks folder listing against real folders made in a temporary tree. A DirReader is opened on a
 * path and drained with Next, whose status tells an entry from the end and from an error, and the
 * names are compared with a second listing or a fixed table. The cases cover a folder that
 * vanishes in mid-listing, a listing carried on after Spill has closed the folder, and the kind of
 * each entry. The last case opens FolderHandle by path and checks how links are followed or
 * refused.
 */
#include "platform/DirReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/NamedTrees.h"
#include "support/TempTree.h"

namespace {

using qv::platform::DirEntry;
using qv::platform::DirReader;
using qv::platform::EntryType;
using qv::platform::FolderHandle;
using qv::platform::LinkRule;
using qv::platform::ReadStatus;
using testing::ElementsAreArray;

// Drains the reader from wherever it stands, so a caller may have taken entries before. The status
// that stopped the loop is left in last, which lets the caller tell a complete listing (End) from
// a broken one (Error).
std::vector<std::string> ReadRest(DirReader& reader, ReadStatus& last) {
    std::vector<std::string> names;
    DirEntry entry;
    while ((last = reader.Next(entry)) == ReadStatus::Entry)
        names.emplace_back(entry.name, entry.length);
    return names;
}

TEST(DirReaderTest, TheEndAndAReadErrorAreTold) {
    qvtest::TempTree tree;
    qvtest::Build(tree, qvtest::Named::Wide, "wide");
    DirReader reader;
    ASSERT_TRUE(reader.Open(tree.Path("wide").c_str()));
    ReadStatus last = ReadStatus::Entry;
    const std::size_t all = ReadRest(reader, last).size();
    EXPECT_EQ(last, ReadStatus::End);
    DirEntry after;
    // The end is lasting: asking again after it gives End once more, not an error or a restart.
    EXPECT_EQ(reader.Next(after), ReadStatus::End);

    ASSERT_TRUE(reader.Open(tree.Path("wide").c_str()));
    DirEntry first;
    ASSERT_EQ(reader.Next(first), ReadStatus::Entry);
    // The folder goes while the listing is longer than what the first read brought.
    for (const std::string& entry : tree.List("wide")) {
        // List marks a folder with a trailing slash. Files go in this pass; the folders are left
        // for the next one, since unlink does not remove them.
        if (entry.back() != '/')
            unlink(tree.Path("wide/" + entry).c_str());
    }
    for (const std::string& entry : tree.List("wide"))
        rmdir(tree.Path("wide/" + entry).c_str());
    // rmdir takes an empty folder only, so success here also proves that both loops removed
    // everything.
    ASSERT_EQ(rmdir(tree.Path("wide").c_str()), 0);
    const std::size_t rest = ReadRest(reader, last).size();
    // One entry was read before the removal, hence the added 1. If all were 1000, rest could be at
    // most 998, which means the listing really was cut short.
    EXPECT_LT(rest + 1, all);
    EXPECT_EQ(last, ReadStatus::Error);
    EXPECT_EQ(reader.GetError(), ENOENT);
}

TEST(DirReaderTest, ASpilledListingGoesOnWhereItStoodWithoutTheFolder) {
    qvtest::TempTree tree;
    qvtest::Build(tree, qvtest::Named::Wide, "wide");
    DirReader whole;
    ASSERT_TRUE(whole.Open(tree.Path("wide").c_str()));
    ReadStatus last = ReadStatus::Entry;
    const std::vector<std::string> expected = ReadRest(whole, last);
    // Spilling is tried before any read, after one entry, deep in the listing, and when every
    // entry was taken but End was not yet seen.
    for (const std::size_t before :
         {std::size_t{0}, std::size_t{1}, std::size_t{700}, expected.size()}) {
        SCOPED_TRACE(before);
        DirReader reader;
        ASSERT_TRUE(reader.Open(tree.Path("wide").c_str()));
        std::vector<std::string> names;
        DirEntry entry;
        // The count is tested before Next is called, so no entry is read and then dropped when the
        // wanted number is reached.
        while (names.size() < before && reader.Next(entry) == ReadStatus::Entry)
            names.emplace_back(entry.name, entry.length);
        reader.Spill();
        EXPECT_FALSE(reader.IsFolderOpen());
        const std::vector<std::string> rest = ReadRest(reader, last);
        names.insert(names.end(), rest.begin(), rest.end());
        // Order counts here too: the names taken before and after the spill must join without a
        // gap, a repeat or a swap.
        EXPECT_THAT(names, ElementsAreArray(expected));
        EXPECT_EQ(last, ReadStatus::End);
    }
}

TEST(DirReaderTest, EntryTypesComeFromTheListingOrTheEntryItself) {
    qvtest::TempTree tree;
    tree.AddFile("f/file");
    tree.AddFolder("f/folder");
    tree.AddLink("f/link", "folder");
    ASSERT_EQ(mkfifo(tree.Path("f/pipe").c_str(), 0600), 0);
    DirReader reader;
    ASSERT_TRUE(reader.Open(tree.Path("f").c_str()));
    // Keyed by name because a folder lists its entries in no promised order.
    std::map<std::string, std::pair<EntryType, bool>> seen;
    DirEntry entry;
    while (reader.Next(entry) == ReadStatus::Entry)
        seen[entry.name] = {reader.KindOf(entry), reader.ResolvesToFolder(entry)};
    using Seen = std::map<std::string, std::pair<EntryType, bool>>;
    // The link shows why there are two answers: its own kind is Link, while following it leads to
    // a folder.
    EXPECT_EQ(seen, (Seen{{".", {EntryType::Folder, true}},
                          {"..", {EntryType::Folder, true}},
                          {"file", {EntryType::File, false}},
                          {"folder", {EntryType::Folder, true}},
                          {"link", {EntryType::Link, true}},
                          {"pipe", {EntryType::Special, false}}}));
}

// With a slash or a dot after it, the system would resolve a link before the no-follow flag is
// applied. The cases therefore pair each spelling of the link with a real folder that must still
// open.
TEST(FolderHandleTest, NoFollowRefusesALinkHoweverItIsWritten) {
    qvtest::TempTree tree;
    tree.AddFolder("real");
    tree.AddFile("file");
    tree.AddLink("link", "real");
    struct Case {
        const char* path;
        LinkRule rule;
        int error;  // 0: opens
    } const cases[] = {
        {"real", LinkRule::NoFollow, 0},
        {"real/", LinkRule::NoFollow, 0},
        {"link", LinkRule::Follow, 0},
        {"link/", LinkRule::Follow, 0},
        {"link", LinkRule::NoFollow, ENOTDIR},
        {"link/", LinkRule::NoFollow, ENOTDIR},
        {"link//", LinkRule::NoFollow, ENOTDIR},
        {"file", LinkRule::Follow, ENOTDIR},
        {"missing", LinkRule::Follow, ENOENT},
        {"link/.", LinkRule::NoFollow, ENOTDIR},
        {"link/./", LinkRule::NoFollow, ENOTDIR},
        {"link//.//.", LinkRule::NoFollow, ENOTDIR},
        {"link/.", LinkRule::Follow, 0},
        {"real/.", LinkRule::NoFollow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FolderHandle folder;
        // Cleared so that an error left by the case before cannot pass for this one.
        errno = 0;
        EXPECT_EQ(folder.Open(tree.Path(c.path).c_str(), c.rule), c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(errno, c.error);
        }
    }
    // The root is a path made of nothing but a slash, which must survive any trimming of trailing
    // slashes. It is also its own parent, so both handles must have the same identity.
    FolderHandle root, up;
    ASSERT_TRUE(root.Open("/", LinkRule::NoFollow));
    ASSERT_TRUE(up.OpenParentOf(root));
    qv::platform::FileIdentity a, b;
    ASSERT_TRUE(root.GetIdentity(a) && up.GetIdentity(b));
    EXPECT_EQ(a, b);
}

}  // namespace
