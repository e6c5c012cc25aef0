#include "foundation/CQvFile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempTree.h"

namespace {

QvString Native(const std::string& text) {
    return QvString(text.c_str(), static_cast<int>(text.size()));
}

TEST(CQvFileTest, OpensAnExistingFileAndRecordsWhatItIs) {
    qvtest::TempTree tree;
    tree.AddFile("dir/ten.bytes", "0123456789");
    CQvFile file;
    ASSERT_TRUE(file.Open(0, 1, Native(tree.Path("dir/ten.bytes"))));
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_TRUE(file.GetFileName().Equals(u"ten.bytes"));
    EXPECT_EQ(file.GetFilePath().ToUtf8String(), tree.Path("dir/ten.bytes"));
    EXPECT_EQ(file.GetKind(), 1);
    EXPECT_FALSE(file.Open(0, 1, Native(tree.Path("dir/ten.bytes"))));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());
}

TEST(CQvFileTest, AMissingFileLeavesNothingRecorded) {
    qvtest::TempTree tree;
    CQvFile file;
    EXPECT_FALSE(file.Open(0, 0, Native(tree.Path("missing.txt"))));
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
    EXPECT_EQ(file.GetFile(), nullptr);
    EXPECT_TRUE(file.Close());
}

TEST(CQvFileTest, ModesBehaveAsTheirStreams) {
    struct Case {
        int mode;
        int kind;
        const char* before;  // nullptr: no file yet
        const char* write;
        const char* after;
    } const cases[] = {
        {1, 0, "old", "new", "new"},         {2, 1, "old", "+", "old+"},
        {4, 0, nullptr, "made", "made"},     {5, 2, "a", "b", "ab"},
        {3, 1, "xyz", "A", "Ayz"},           {0x104, 0, "old", "low byte", "low byte"},
        {4, 0, nullptr, "a\nb\n", "a\nb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.kind));
        qvtest::TempTree tree;
        if (c.before != nullptr)
            tree.AddFile("f", c.before);
        CQvFile file;
        ASSERT_TRUE(file.Open(c.mode, c.kind, Native(tree.Path("f"))));
        const std::string text = c.write;
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.GetFile()), text.size());
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(tree.Read("f"), c.after);
    }
    qvtest::TempTree tree;
    CQvFile reader;
    EXPECT_FALSE(reader.Open(7, 0, Native(tree.Path("absent"))));
}

}  // namespace
