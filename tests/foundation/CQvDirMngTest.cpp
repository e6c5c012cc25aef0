/*
 * Checks how CQvDirMng turns the program's path and an optional home folder into the folders and
 * file paths the application uses. The first tests build objects from literal paths or a temporary
 * tree and look at the shared instance of the running process. The later ones feed QvHomeInputs
 * through ResolveHome, compare the four resulting folders, and then build a CQvDirMng from them to
 * see the paths that come out. Most expectations are plain text comparisons, while tests that need
 * real files or folders create them in a TempTree.
 */
#include "foundation/CQvDirMng.h"
#include "foundation/QvPath.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/TempTree.h"

namespace {

TEST(CQvDirMngTest, BuildsPathsBelowTheProgramFolder) {
    const CQvDirMng dirs(QvString(u"/opt/qv/bin/qvtrawlix"), QvString());
    EXPECT_TRUE(dirs.GetModuleFilePath().Equals(u"/opt/qv/bin/qvtrawlix"));
    EXPECT_TRUE(dirs.GetModuleFolder().Equals(u"/opt/qv/bin"));
    EXPECT_TRUE(dirs.GetModulePath(QvString(u"user")).Equals(u"/opt/qv/bin/user"));
    // The last argument asks for the folder to be created; with false the path is only computed,
    // so nothing under /opt need exist.
    EXPECT_TRUE(dirs.GetModuleSubPath(QvString(u"config"), QvString(u"env.json"), false)
                    .Equals(u"/opt/qv/bin/config/env.json"));
    EXPECT_TRUE(dirs.GetModuleSubPath(QvString(u"res/img"), QvString(u"a.png"), false)
                    .Equals(u"/opt/qv/bin/res/img/a.png"));
}

TEST(CQvDirMngTest, AHomeFolderReplacesTheProgramFolderAndSubPathsCanBeCreated) {
    qvtest::TempTree tree;
    // The home folder is passed with a trailing slash, yet the folder reported below equals the
    // root without it. The program's file path stays as given, because the home replaces the
    // folder alone.
    const CQvDirMng dirs(QvString(u"/opt/qv/bin/qvtrawlix"), qv::FromNativePath(tree.Root() + "/"));
    EXPECT_EQ(dirs.GetModuleFolder().ToUtf8String(), tree.Root());
    EXPECT_TRUE(dirs.GetModuleFilePath().Equals(u"/opt/qv/bin/qvtrawlix"));
    const QvString unmade = dirs.GetModuleSubPath(QvString(u"user"), QvString(u"env.json"), false);
    EXPECT_EQ(unmade.ToUtf8String(), tree.Path("user/env.json"));
    EXPECT_FALSE(tree.Exists("user"));
    // With true the folder part is made on disk but the file is not; the same call with false
    // above left even the folder unmade.
    dirs.GetModuleSubPath(QvString(u"user"), QvString(u"env.json"), true);
    EXPECT_TRUE(tree.Exists("user"));
    EXPECT_FALSE(tree.Exists("user/env.json"));
}

TEST(CQvDirMngTest, TheSharedInstanceFindsTheRunningProgram) {
    CQvDirMng* dirs = CQvDirMng::GetInstance();
    char exe[4096] = {};
    // readlink adds no terminator. Reading one byte less than the zero-filled buffer holds leaves
    // a zero at the end, so exe can be compared as a C string.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(dirs->GetModuleFilePath().ToUtf8String(), exe);
    EXPECT_FALSE(dirs->GetModuleFolder().IsEmpty());
}

}  // namespace

namespace {

// Base inputs shared by the home tests. The cache and site folders end in a slash and the config
// folder does not, so the expected paths also prove that both spellings are joined with a single
// slash.
QvHomeInputs Inputs(bool bInstalled, const char16_t* szOverride) {
    QvHomeInputs inputs;
    inputs.strModulePath = QvString(u"/opt/qv/lib/qvtrawlix/qvtrawlix");
    inputs.strHomeOverride = QvString(szOverride);
    inputs.bInstalledCopy = bInstalled;
    inputs.strConfigHome = QvString(u"/home/ann/.config");
    inputs.strCacheHome = QvString(u"/home/ann/.cache/");
    inputs.strSiteConfigFolder = QvString(u"/etc/qvtrawlix/");
    return inputs;
}

TEST(CQvDirMngHomeTest, TheResolverPicksTheFoldersOfEachKindOfCopy) {
    struct Case {
        const char* what;
        QvHomeInputs inputs;
        const char16_t* szModule;
        const char16_t* szUser;
        const char16_t* szTemp;
        const char16_t* szSite;
    };
    // Empty XDG folders stand for a copy that could not learn them; user and temp must then fall
    // back below the program folder, while the site folder is still kept.
    QvHomeInputs unknownXdg = Inputs(true, u"");
    unknownXdg.strConfigHome = QvString(u"");
    unknownXdg.strCacheHome = QvString(u"");
    const Case cases[] = {
        {"build copy", Inputs(false, u""), u"/opt/qv/lib/qvtrawlix", u"/opt/qv/lib/qvtrawlix/user",
         u"/opt/qv/lib/qvtrawlix/temp", u""},
        {"installed copy", Inputs(true, u""), u"/opt/qv/lib/qvtrawlix",
         u"/home/ann/.config/qvtrawlix", u"/home/ann/.cache/qvtrawlix", u"/etc/qvtrawlix"},
        {"home override wins", Inputs(true, u"/tmp/h/"), u"/tmp/h", u"/tmp/h/user", u"/tmp/h/temp",
         u""},
        {"installed without XDG folders", unknownXdg, u"/opt/qv/lib/qvtrawlix",
         u"/opt/qv/lib/qvtrawlix/user", u"/opt/qv/lib/qvtrawlix/temp", u"/etc/qvtrawlix"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the same four comparisons serve each case.
        SCOPED_TRACE(c.what);
        const QvHomeFolders folders = CQvDirMng::ResolveHome(c.inputs);
        EXPECT_EQ(folders.strModuleFolder.ToUtf8String(), QvString(c.szModule).ToUtf8String());
        EXPECT_EQ(folders.strUserFolder.ToUtf8String(), QvString(c.szUser).ToUtf8String());
        EXPECT_EQ(folders.strTempFolder.ToUtf8String(), QvString(c.szTemp).ToUtf8String());
        EXPECT_EQ(folders.strSiteConfigFolder.ToUtf8String(), QvString(c.szSite).ToUtf8String());
    }
}

// The first component of the folder decides where a path goes. For example, temp/sub becomes the
// cache folder plus sub, and config stays below the program folder. The users row guards against
// matching by bare prefix: it begins with user but must not be sent to the config home.
TEST(CQvDirMngHomeTest, UserAndTempPathsFollowTheResolvedFolders) {
    const QvString exe(u"/opt/qv/lib/qvtrawlix/qvtrawlix");
    const CQvDirMng dirs(exe, CQvDirMng::ResolveHome(Inputs(true, u"")));
    struct Case {
        const char16_t* szFolder;
        const char16_t* szExpected;
    } const cases[] = {
        {u"user", u"/home/ann/.config/qvtrawlix/env.json"},
        {u"temp", u"/home/ann/.cache/qvtrawlix/env.json"},
        {u"temp/sub", u"/home/ann/.cache/qvtrawlix/sub/env.json"},
        {u"config", u"/opt/qv/lib/qvtrawlix/config/env.json"},
        {u"res/img", u"/opt/qv/lib/qvtrawlix/res/img/env.json"},
        {u"users", u"/opt/qv/lib/qvtrawlix/users/env.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QvString(c.szFolder).ToUtf8String());
        EXPECT_EQ(dirs.GetModuleSubPath(QvString(c.szFolder), QvString(u"env.json"), false)
                      .ToUtf8String(),
                  QvString(c.szExpected).ToUtf8String());
    }
    // GetModulePath follows the same mapping, so asking for user gives the resolved user folder
    // itself rather than one below the program.
    EXPECT_TRUE(dirs.GetModulePath(QvString(u"user")).Equals(u"/home/ann/.config/qvtrawlix"));
}

// The administrator's copy in the site folder replaces the program folder's config copy only
// where it is a file that exists, and only for a copy that has a site folder.
TEST(CQvDirMngHomeTest, TheConfigCopyComesFromTheSiteFolderWhenItHoldsTheFile) {
    // Three site folders: one holding env.json as a file, one where env.json is a folder, and one
    // with nothing in it. The last two must both give the shipped path.
    qvtest::TempTree site;
    site.AddFile("site/env.json", "{}");
    site.AddFolder("folder/env.json");
    site.AddFolder("empty");
    const QvString exe(u"/opt/qv/lib/qvtrawlix/qvtrawlix");
    const std::string shipped = "/opt/qv/lib/qvtrawlix/config/env.json";
    struct Case {
        const char* what;
        bool bInstalled;
        std::string siteFolder;
        std::string expected;
    } const cases[] = {
        {"the site's file", true, site.Path("site"), site.Path("site/env.json")},
        {"no file in the site folder", true, site.Path("empty"), shipped},
        {"a folder, not a file", true, site.Path("folder"), shipped},
        {"a build copy ignores the site folder", false, site.Path("site"), shipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The inputs are built afresh for each row, as the site folder is overwritten next. For a
        // build copy ResolveHome drops that folder, so the existing site file is not picked.
        QvHomeInputs inputs = Inputs(c.bInstalled, u"");
        inputs.strSiteConfigFolder = qv::FromNativePath(c.siteFolder);
        const CQvDirMng dirs(exe, CQvDirMng::ResolveHome(inputs));
        EXPECT_EQ(dirs.GetConfigCopyPath(QvString(u"env.json")).ToUtf8String(), c.expected);
    }
}

}  // namespace
