#include "foundation/CQvDirMng.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/TempTree.h"

namespace {

QvString Native(const std::string& text) {
    return QvString(text.c_str(), static_cast<int>(text.size()));
}

TEST(CQvDirMngTest, BuildsPathsBelowTheProgramFolder) {
    const CQvDirMng dirs(QvString(u"/opt/qv/bin/qvtrawlix"), QvString());
    EXPECT_TRUE(dirs.GetModuleFilePath().Equals(u"/opt/qv/bin/qvtrawlix"));
    EXPECT_TRUE(dirs.GetModuleFolder().Equals(u"/opt/qv/bin"));
    EXPECT_TRUE(dirs.GetModulePath(QvString(u"user")).Equals(u"/opt/qv/bin/user"));
    EXPECT_TRUE(dirs.GetModuleSubPath(QvString(u"config"), QvString(u"env.json"), false)
                    .Equals(u"/opt/qv/bin/config/env.json"));
    EXPECT_TRUE(dirs.GetModuleSubPath(QvString(u"res/img"), QvString(u"a.png"), false)
                    .Equals(u"/opt/qv/bin/res/img/a.png"));
}

TEST(CQvDirMngTest, AHomeFolderReplacesTheProgramFolderAndSubPathsCanBeCreated) {
    qvtest::TempTree tree;
    const CQvDirMng dirs(QvString(u"/opt/qv/bin/qvtrawlix"), Native(tree.Root() + "/"));
    EXPECT_EQ(dirs.GetModuleFolder().ToUtf8String(), tree.Root());
    EXPECT_TRUE(dirs.GetModuleFilePath().Equals(u"/opt/qv/bin/qvtrawlix"));
    const QvString unmade = dirs.GetModuleSubPath(QvString(u"user"), QvString(u"env.json"), false);
    EXPECT_EQ(unmade.ToUtf8String(), tree.Path("user/env.json"));
    EXPECT_FALSE(tree.Exists("user"));
    dirs.GetModuleSubPath(QvString(u"user"), QvString(u"env.json"), true);
    EXPECT_TRUE(tree.Exists("user"));
    EXPECT_FALSE(tree.Exists("user/env.json"));
}

TEST(CQvDirMngTest, TheSharedInstanceFindsTheRunningProgram) {
    CQvDirMng* dirs = CQvDirMng::GetInstance();
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(dirs->GetModuleFilePath().ToUtf8String(), exe);
    EXPECT_FALSE(dirs->GetModuleFolder().IsEmpty());
}

}  // namespace
