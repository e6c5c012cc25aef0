// The rules a tree copy or delete takes beyond CQvFileMng's: the folder it must find, the
// entries it may delete, and the folders whose contents it must not replace.
#include "search/QvTreeOps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "foundation/QvPath.h"
#include "platform/EntryStatus.h"
#include "support/TempTree.h"

namespace {

using qv::FromNativePath;
using qv::platform::FileIdentity;
using testing::ElementsAre;

// Uses EXPECT because a function that returns a value cannot use ASSERT: a failed lookup marks the
// test as failed, names the path and lets the test run on.
FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    EXPECT_TRUE(qv::platform::GetEntryIdentity(path.c_str(), identity)) << path;
    return identity;
}

// Calls the folders it is given its own, as an operation does with what it put in place.
class OwnFolders final : public qv::platform::CopyControl {
public:
    // Compares with one identity only, so a folder below own is not itself refused here.
    bool MayReplace(const FileIdentity& existing) override { return !(existing == own); }
    FileIdentity own;
};

TEST(QvTreeOpsTest, ACopyFindsTheFolderItExpectsOrMakesNothing) {
    qvtest::TempTree tree;
    tree.AddFile("src/f.txt", "f");
    tree.AddFile("other/g.txt", "g");
    const FileIdentity other = IdentityOf(tree.Path("other"));
    qv::QvTreeCopyRules rules;
    rules.rootRule = qv::platform::LinkRule::NoFollow;
    // The source is src but the identity asked for is that of other, so the copy has to stop at
    // the root. The rules hold a pointer, so other must outlive the call.
    rules.pRoot = &other;
    EXPECT_EQ(qv::CopyFolderTree(FromNativePath(tree.Path("src")), FromNativePath(tree.Path("dst")),
                                 rules),
              qv::kTreeRootChanged);
    tree.AddLink("link", "other");
    // With no identity to compare, the NoFollow rule alone must turn the link away, although it
    // leads to a real folder.
    rules.pRoot = nullptr;
    EXPECT_EQ(qv::CopyFolderTree(FromNativePath(tree.Path("link")),
                                 FromNativePath(tree.Path("dst")), rules),
              ENOTDIR);
    // One listing covers both calls: dst must not appear, not even as an empty folder.
    EXPECT_THAT(tree.List(), ElementsAre("link", "other/", "other/g.txt", "src/", "src/f.txt"));
}

TEST(QvTreeOpsTest, NothingInAFolderTheControlCallsItsOwnIsReplaced) {
    qvtest::TempTree tree;
    tree.AddFile("src/f.txt", "new");
    tree.AddFile("src/sub/g.txt", "new");
    tree.AddFile("src/added.txt", "added");
    tree.AddFile("dst/f.txt", "kept");
    tree.AddFile("dst/sub/g.txt", "kept");
    OwnFolders control;
    // Only dst is named as own; MayReplace would answer true for dst/sub.
    control.own = IdentityOf(tree.Path("dst"));
    qv::QvTreeCopyRules rules;
    rules.pControl = &control;

    EXPECT_EQ(qv::CopyFolderTree(FromNativePath(tree.Path("src")), FromNativePath(tree.Path("dst")),
                                 rules),
              qv::platform::kCopyKeptTarget);
    EXPECT_EQ(tree.Read("dst/f.txt"), "kept");
    // The refusal has to reach down the tree: sub is not own itself, yet its file must keep its
    // content because it lies inside dst.
    EXPECT_EQ(tree.Read("dst/sub/g.txt"), "kept");
}

// A delete after a copy takes only what was copied: what came meanwhile stays.
TEST(QvTreeOpsTest, ADeleteTakesOnlyTheEntriesItIsGiven) {
    qvtest::TempTree tree;
    tree.AddFile("dir/copied.txt", "c");
    tree.AddFile("dir/sub/copied.txt", "c");
    tree.AddFile("dir/new.txt", "n");
    tree.AddFile("dir/newsub/x.txt", "n");
    qv::QvFolderSet copied;
    // The folder dir/sub is in the set beside its file, so it may go once it is empty. The entries
    // new.txt, newsub and newsub/x.txt are left out on purpose.
    for (const char* path : {"dir/copied.txt", "dir/sub", "dir/sub/copied.txt"})
        copied.Insert(IdentityOf(tree.Path(path)));
    const FileIdentity root = IdentityOf(tree.Path("dir"));
    const FileIdentity elsewhere = IdentityOf(tree.Path("dir/sub"));
    qv::QvTreeDeleteRules rules;
    // The identity of dir/sub is given for dir, so this call must delete nothing. pOnly is not set
    // yet: a delete that ignored the wrong root could also take new.txt, and the listing at the
    // end would show it.
    rules.pRoot = &elsewhere;
    EXPECT_EQ(qv::DeleteFolderContents(FromNativePath(tree.Path("dir")), rules),
              qv::kTreeRootChanged);
    rules.pRoot = &root;
    rules.pOnly = &copied;

    // Entries outside the set stay behind, and the call reports that as ENOTEMPTY even though the
    // permitted ones are gone.
    EXPECT_EQ(qv::DeleteFolderContents(FromNativePath(tree.Path("dir")), rules), ENOTEMPTY);
    EXPECT_THAT(tree.List("dir"), ElementsAre("new.txt", "newsub/", "newsub/x.txt"));
}

}  // namespace
