/*
 * Checks what saving does to the folder tree when the user copy is more than a plain writable
 * file: links, folders, another user's file and leftovers of killed saves; a last test loads over
 * a FIFO and a folder. Several tests build a tree in the shared home, take a snapshot, save, and
 * compare a new snapshot with the old one plus the expected changes. A stray temporary or a
 * changed mode thus fails a test just as wrong content does. SetUp empties the home and sets one
 * value, and the table tests call it again for each row.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>

#include "jsonstore/CQvJSONFileMng.h"
#include "support/AsOrdinaryUser.h"
#include "support/ProcessHome.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;

qvtest::TempTree& Home() {
    return qvtest::ProcessHome();
}

// Puts mode and content into one string, such as "0640: {}", so comparing two snapshots compares
// both.
std::string FileEntry(unsigned mode, const std::string& content) {
    char octal[16];
    std::snprintf(octal, sizeof octal, "%04o: ", mode);
    return std::string(octal) + content;
}

// Every entry below the root with what it is: a link's target, a file's mode and content.
// Links are never followed, not even those that lead nowhere or round in a loop.
std::map<std::string, std::string> Snapshot(const qvtest::TempTree& tree) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.Root())) {
        const std::string relative = entry.path().lexically_relative(tree.Root()).string();
        struct stat st {};
        // lstat describes the link itself; stat would follow it and fail on the loop that one test
        // builds.
        if (::lstat(entry.path().c_str(), &st) != 0) {
            entries[relative] = "vanished";
        } else if (S_ISLNK(st.st_mode)) {
            entries[relative] = std::string("link to ") + fs::read_symlink(entry.path()).string();
        } else if (S_ISREG(st.st_mode)) {
            // The mask strips the file type and leaves the permission bits with setuid, setgid and
            // sticky.
            entries[relative] = FileEntry(st.st_mode & 07777, tree.Read(relative));
        } else {
            // A FIFO ends up as "other" without being opened, since reading one could block the
            // test.
            entries[relative] = S_ISDIR(st.st_mode) ? "folder" : "other";
        }
    }
    return entries;
}

class CQvJSONFileMngSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(Home().Root(), ec)) {
            // Tests leave entries with odd modes, and a folder without owner rights could not be
            // emptied, so the rights are added first.
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(entry.path(), ec);
        }
        // This changes the document in memory only; nothing is on disk until a test saves. Setting
        // it again for the next row gives the same document.
        m_mng.SetStringValue(u"applastpos.name", QvString(u"new"), CQvJSONFileMng::kDocUser);
    }

    // The text Save writes for the document of SetUp.
    static std::string Saved() { return "{\"applastpos\":{\"name\":\"new\"}}\n"; }

    qvtest::TempTree& m_home = Home();
    CQvJSONFileMng m_mng;
};

TEST_F(CQvJSONFileMngSaveTest, ACopyThatCannotBeWrittenFailsTheSaveAndStaysAsItWas) {
    // A rename needs write access to the folder only, so a save by rename could replace even a
    // read-only file. The three rows with modes, all lacking the owner's write bit, require that
    // the file's own mode is respected. The others give a path that cannot end in a regular file.
    struct Case {
        const char* name;
        std::function<void(qvtest::TempTree&)> setUp;
    } const cases[] = {
        {"read-only copy",
         [](qvtest::TempTree& home) {
             home.AddFile("user/env.json", R"({"old":1})");
             ::chmod(home.Path("user/env.json").c_str(), 0444);
         }},
        {"copy without any owner bit",
         [](qvtest::TempTree& home) {
             home.AddFile("user/env.json", R"({"old":1})");
             ::chmod(home.Path("user/env.json").c_str(), 0066);
         }},
        {"link to a read-only file",
         [](qvtest::TempTree& home) {
             home.AddFile("real/env.json", R"({"old":1})");
             ::chmod(home.Path("real/env.json").c_str(), 0440);
             home.AddLink("user/env.json", "../real/env.json");
         }},
        {"folder in its place",
         [](qvtest::TempTree& home) { home.AddFile("user/env.json/inside", "kept"); }},
        {"link to a folder",
         [](qvtest::TempTree& home) {
             home.AddFolder("real");
             home.AddLink("user/env.json", "../real");
         }},
        {"links that never end",
         [](qvtest::TempTree& home) {
             // The two links point at each other, so the system gives up resolving either of them.
             home.AddLink("user/env.json", "loop");
             home.AddLink("user/loop", "env.json");
         }},
        {"dangling link into a missing folder",
         [](qvtest::TempTree& home) { home.AddLink("user/env.json", "../missing/env.json"); }},
        {"file where the user folder belongs",
         [](qvtest::TempTree& home) { home.AddFile("user", "not a folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This is the fixture's method, which empties the home; the row's own setUp then builds
        // its tree.
        SetUp();
        c.setUp(m_home);
        // Taken after the row's tree is built, so a temporary or a folder left by the failed save
        // shows up as a difference.
        const std::map<std::string, std::string> before = Snapshot(m_home);
        EXPECT_FALSE(m_mng.Save(u"env.json", false));
        EXPECT_EQ(Snapshot(m_home), before);
    }
}

TEST_F(CQvJSONFileMngSaveTest, ALinkIsWrittenThroughAndStaysALink) {
    struct Case {
        const char* name;
        std::function<void(qvtest::TempTree&)> setUp;
        const char* target;  // relative to the home
    } const cases[] = {
        {"relative link",
         [](qvtest::TempTree& home) {
             home.AddFile("real/env.json", R"({"old":1})");
             home.AddLink("user/env.json", "../real/env.json");
         },
         "real/env.json"},
        {"absolute link",
         [](qvtest::TempTree& home) {
             home.AddFile("real/other.json", R"({"old":1})");
             home.AddLink("user/env.json", home.Path("real/other.json"));
         },
         "real/other.json"},
        {"chain of links",
         [](qvtest::TempTree& home) {
             home.AddFile("real/deep/env.json", R"({"old":1})");
             // A relative target counts from the folder that holds the link: user/env.json leads
             // to real/hop.json, and that to real/deep/env.json.
             home.AddLink("real/hop.json", "deep/env.json");
             home.AddLink("user/env.json", "../real/hop.json");
         },
         "real/deep/env.json"},
        {"dangling link",
         [](qvtest::TempTree& home) {
             home.AddFolder("real");
             home.AddLink("user/env.json", "../real/env.json");
         },
         "real/env.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp(m_home);
        // A replaced file keeps its mode; a new one is its owner's only.
        const bool bExisted = m_home.Exists(c.target);
        if (bExisted) {
            // 0640 differs from the 0600 of a new file, so a replacement that lost the old mode
            // would be noticed.
            ASSERT_EQ(::chmod(m_home.Path(c.target).c_str(), 0640), 0);
        }
        std::map<std::string, std::string> expected = Snapshot(m_home);
        ASSERT_TRUE(m_mng.Save(u"env.json", false));
        // Only the target's entry may change, or appear in the dangling row. The link's own entry
        // must stay, and no other file may turn up.
        expected[c.target] = FileEntry(bExisted ? 0640 : 0600, Saved());
        EXPECT_EQ(Snapshot(m_home), expected);

        // A fresh manager has to find the value through the same link.
        CQvJSONFileMng reloaded;
        ASSERT_TRUE(reloaded.Load(u"env.json"));
        QvString name;
        EXPECT_TRUE(reloaded.GetStringValue(u"applastpos.name", CQvJSONFileMng::kDocUser, name));
        EXPECT_TRUE(name.Equals(u"new"));
    }
}

TEST_F(CQvJSONFileMngSaveTest, AnUnreadableCopyBehindALinkIsKeptAsItWas) {
    // The object breaks off after its first member. Load fails but keeps the a it has read, and
    // the save then writes it together with b.
    const std::string unreadable = R"({"a":1,)";
    m_home.AddFile("real/env.json", unreadable);
    m_home.AddLink("user/env.json", "../real/env.json");
    CQvJSONFileMng mng;
    EXPECT_FALSE(mng.Load(u"env.json"));
    mng.SetIntValue(u"b", 2, CQvJSONFileMng::kDocUser);
    ASSERT_TRUE(mng.Save(u"env.json", false));
    EXPECT_EQ(fs::read_symlink(m_home.Path("user/env.json")), "../real/env.json");
    EXPECT_EQ(m_home.Read("real/env.json"), "{\"a\":1,\"b\":2}\n");
    // The old bytes must sit in a regular file beside the link; a second link would show the text
    // just written.
    EXPECT_FALSE(fs::is_symlink(m_home.Path("user/env.json.bak")));
    EXPECT_EQ(m_home.Read("user/env.json.bak"), unreadable);
}

TEST_F(CQvJSONFileMngSaveTest, TemporariesOfAKilledSaveAreClearedAndNothingElse) {
    // A leftover's name is a dot, the target's file name, .qvsave- and six letters or digits. The
    // third one belongs to linked.json, the file that the link below leads to, so it is looked for
    // in real.
    for (const char* stale : {"user/.env.json.qvsave-Ab12Cd", "user/.env.json.qvsave-000000",
                              "real/.linked.json.qvsave-zzZZ99"}) {
        m_home.AddFile(stale, std::string(4096, 'x'));
    }
    // Apart from outside/target, which the next link needs, these are near misses: five or seven
    // characters, a hyphen among the six, another file's name, another tag, no leading dot, a
    // suffix, a subfolder, or a folder bearing a fitting name. The last one fits env.json, but in
    // real the saved file is called linked.json.
    for (const char* kept :
         {"user/.env.json.qvsave-Ab12C", "user/.env.json.qvsave-Ab12Cde",
          "user/.env.json.qvsave-Ab-2Cd", "user/.other.json.qvsave-Ab12Cd",
          "user/.env.json.qvcopy-Ab12Cd", "user/env.json.qvsave-Ab12Cd",
          "user/.env.json.qvsave-Ab12Cd.bak", "user/sub/.env.json.qvsave-Ab12Cd",
          "user/.env.json.qvsave-Dir123/file", "outside/target", "real/.env.json.qvsave-Ab12Cd"}) {
        m_home.AddFile(kept, "kept");
    }
    // The names of this link and of the FIFO fit the pattern, yet both must stay: only regular
    // files count as leftovers.
    m_home.AddLink("user/.env.json.qvsave-Lnk123", "../outside/target");
    ASSERT_EQ(::mkfifo(m_home.Path("user/.env.json.qvsave-Fifo12").c_str(), 0600), 0);
    // One that a save still running elsewhere is writing: it holds its file open and locked.
    m_home.AddFile("user/.env.json.qvsave-Live12", "being written");
    const int live = ::open(m_home.Path("user/.env.json.qvsave-Live12").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    // A flock belongs to the open file description, so it also holds against a second open of the
    // file within this same process.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    m_home.AddFile("real/linked.json", "{}");
    ASSERT_EQ(::chmod(m_home.Path("real/linked.json").c_str(), 0640), 0);
    m_home.AddLink("user/env.json", "../real/linked.json");
    std::map<std::string, std::string> expected = Snapshot(m_home);
    expected.erase("user/.env.json.qvsave-Ab12Cd");
    expected.erase("user/.env.json.qvsave-000000");
    expected.erase("real/.linked.json.qvsave-zzZZ99");
    expected["real/linked.json"] = FileEntry(0640, Saved());

    // A link leads the save to another folder; it clears its temporaries there, and the
    // next save of a plain copy clears those beside it.
    EXPECT_TRUE(m_mng.Save(u"env.json", false));
    // Removes the link and not its target, so the next save creates a new file with mode 0600,
    // while real/linked.json keeps what the first save wrote.
    fs::remove(m_home.Path("user/env.json"));
    expected.erase("user/env.json");
    EXPECT_TRUE(m_mng.Save(u"env.json", false));
    expected["user/env.json"] = FileEntry(0600, Saved());
    EXPECT_EQ(Snapshot(m_home), expected);
    ::close(live);
}

TEST_F(CQvJSONFileMngSaveTest, AFileThisUserMayNotWriteIsLeftAlone) {
    // Root is needed to switch to another user, and the save cannot run as root itself, because
    // root is not bound by file modes.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user";
    // Someone else's file, in a folder anyone may write: only the file's own mode stops a
    // replacement by rename.
    qvtest::TempTree others;
    others.AddFile("shared/env.json", R"({"theirs":1})");
    // Lets the ordinary user pass through to the shared folder. There 0777 allows creating and
    // renaming entries, while 0644 leaves the file readable but not writable.
    ASSERT_EQ(::chmod(others.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(others.Path("shared").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(others.Path("shared/env.json").c_str(), 0644), 0);
    m_home.AddLink("user/env.json", others.Path("shared/env.json"));

    // The lambda answers with a string, empty when the save was refused as it should be, and the
    // check is made out here.
    const std::string failure = qvtest::RunAsOrdinaryUser(m_home.Root(), [&]() -> std::string {
        return m_mng.Save(u"env.json", false) ? "saved over a file it may not write" : "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(others.Read("shared/env.json"), R"({"theirs":1})");
    // The full listing shows that neither a temporary nor a backup stayed in the other user's
    // folder.
    EXPECT_EQ(others.List(), (std::vector<std::string>{"shared/", "shared/env.json"}));
}

TEST_F(CQvJSONFileMngSaveTest, LoadSkipsWhatIsNotARegularFileWithoutWaiting) {
    // The first load fills both documents from regular files, which gives the second one known
    // values to preserve.
    m_home.AddFile("config/env.json", R"({"c":1})");
    m_home.AddFile("user/env.json", R"({"u":2})");
    CQvJSONFileMng mng;
    ASSERT_TRUE(mng.Load(u"env.json"));
    fs::remove(m_home.Path("config/env.json"));
    fs::remove(m_home.Path("user/env.json"));
    ASSERT_EQ(::mkfifo(m_home.Path("config/env.json").c_str(), 0600), 0);
    m_home.AddFolder("user/env.json");

    // Should Load wait on the FIFO, a writer comes along after a while, so that the test
    // fails instead of hanging.
    auto loaded = std::async(std::launch::async, [&] { return mng.Load(u"env.json"); });
    if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "Load waited on a FIFO";
        ::close(::open(m_home.Path("config/env.json").c_str(), O_WRONLY));
    }
    // A FIFO and a folder count like absent copies: Load succeeds and both documents keep their
    // earlier values.
    EXPECT_TRUE(loaded.get());
    int n = 0;
    EXPECT_TRUE(mng.GetIntValue(u"c", CQvJSONFileMng::kDocConfig, n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(mng.GetIntValue(u"u", CQvJSONFileMng::kDocUser, n));
    EXPECT_EQ(n, 2);
}

}  // namespace
