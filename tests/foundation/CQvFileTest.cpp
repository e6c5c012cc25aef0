/*
 * Exercises CQvFile on real files in temporary trees: which paths it opens, what it records about
 * them and how each mode treats the old contents. Open takes a mode, a kind and a path; success
 * leaves a stream and the path, name, size and kind to query, and Close ends it. One test runs in
 * a forked child with a changed root, and another opens files on a second thread so that a
 * blocking open shows as a failure. Tables of cases drive the tests of modes and file types.
 */
#include "foundation/CQvFile.h"
#include "foundation/QvPath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "support/TempTree.h"

namespace {

TEST(CQvFileTest, OpensAnExistingFileAndRecordsWhatItIs) {
    qvtest::TempTree tree;
    tree.AddFile("dir/ten.bytes", "0123456789");
    CQvFile file;
    ASSERT_TRUE(file.Open(0, 1, qv::FromNativePath(tree.Path("dir/ten.bytes"))));
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_TRUE(file.GetFileName().Equals(u"ten.bytes"));
    EXPECT_EQ(file.GetFilePath().ToUtf8String(), tree.Path("dir/ten.bytes"));
    EXPECT_EQ(file.GetKind(), 1);
    // An object that already has a file open refuses another Open, even of the same path. Close,
    // by contrast, may be repeated and still reports success.
    EXPECT_FALSE(file.Open(0, 1, qv::FromNativePath(tree.Path("dir/ten.bytes"))));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());
}

// Opens each path inside a child whose root is the tree, so that a file can sit right below
// "/"; gives the name recorded for each path, or "(failed)".
std::vector<std::string> NamesInsideChroot(const std::string& root,
                                           const std::vector<std::string>& paths) {
    int fds[2];
    // The child reports through this pipe, because changes to its own memory after fork are not
    // seen by the parent.
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        // chroot leaves the working directory where it was. The chdir puts it inside the new root,
        // so the relative path top.txt finds the tree's file. If either call fails the report
        // stays empty, and the caller gets an empty list.
        if (::chroot(root.c_str()) == 0 && ::chdir("/") == 0) {
            for (const std::string& path : paths) {
                CQvFile file;
                report += file.Open(0, 1, qv::FromNativePath(path))
                              ? file.GetFileName().ToUtf8String()
                              : std::string("(failed)");
                report += '\n';
            }
        }
        // The child leaves through _exit, so it runs neither the destructors nor the exit handlers
        // it inherited; otherwise its copy of the TempTree could act on the parent's files.
        const bool bSent =
            ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(bSent ? 0 : 1);
    }
    ::close(fds[1]);
    std::string reply;
    char buffer[256];
    ssize_t n = 0;
    // The loop ends when no write end of the pipe is open any more, which is why the parent closes
    // its own copy first. Waiting for the child comes after the reading.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        reply.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<std::string> names;
    // Each name is closed by a newline, so an empty name still yields an entry: "a\n\n" gives "a"
    // and "".
    for (std::size_t start = 0, end = 0; (end = reply.find('\n', start)) != std::string::npos;
         start = end + 1) {
        names.push_back(reply.substr(start, end - start));
    }
    return names;
}

TEST(CQvFileTest, TheNameIsWhatFollowsTheLastSeparator) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file right below the root needs a chroot, which needs root";
    qvtest::TempTree tree;
    tree.AddFile("top.txt", "x");
    tree.AddFile("sub/inner.txt", "x");
    const std::vector<std::string> names =
        NamesInsideChroot(tree.Root(), {"/top.txt", "/sub/inner.txt", "//top.txt", "top.txt"});
    // A path without any separator keeps an empty name.
    const std::vector<std::string> expected{"top.txt", "inner.txt", "top.txt", ""};
    EXPECT_EQ(names, expected);
}

TEST(CQvFileTest, ReadingModesOpenRegularFilesOnly) {
    qvtest::TempTree tree;
    tree.AddFile("file.txt", "text");
    tree.AddFolder("folder");
    tree.AddLink("to-file", "file.txt");
    tree.AddLink("to-folder", "folder");
    // Opening a FIFO for reading normally blocks until a writer appears, so it shows whether Open
    // turns away special files without waiting.
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        int mode;
        bool bOpens;
    } const cases[] = {
        {"file.txt", 0, true}, {"to-file", 3, true}, {"folder", 0, false},
        {"folder", 3, false},  {"folder", 9, false}, {"to-folder", 0, false},
        {"fifo", 0, false},    {"fifo", 3, false},   {"folder", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
        CQvFile file;
        // Opening a FIFO for reading the ordinary way waits for a writer; should it wait,
        // a writer comes along after a while, so the test fails instead of hanging.
        auto opened = std::async(std::launch::async, [&] {
            return file.Open(c.mode, 0, qv::FromNativePath(tree.Path(c.name)));
        });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "Open waited";
            const int writer = ::open(tree.Path(c.name).c_str(), O_WRONLY);
            ::close(writer);
        }
        // get() waits for the thread to finish, so the checks of file that follow do not race with
        // Open.
        EXPECT_EQ(opened.get(), c.bOpens);
        EXPECT_EQ(file.GetFile() != nullptr, c.bOpens);
        EXPECT_EQ(file.GetFilePath().IsEmpty(), !c.bOpens);
    }
    // Modes 0 and 3 both opened this file, the latter through the link, and neither may have
    // emptied it.
    EXPECT_EQ(tree.Read("file.txt"), "text");
}

TEST(CQvFileTest, AMissingFileLeavesNothingRecorded) {
    qvtest::TempTree tree;
    CQvFile file;
    EXPECT_FALSE(file.Open(0, 0, qv::FromNativePath(tree.Path("missing.txt"))));
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
    EXPECT_EQ(file.GetFile(), nullptr);
    EXPECT_TRUE(file.Close());
}

// Each row writes through the opened stream and compares the whole file. Mode 3 overwrites from
// the start without truncating, so A over xyz gives Ayz; modes 2 and 5 append; mode 4 creates or
// empties the file. In 0x104 the low byte, 4, picks the mode. The row with line breaks shows that
// they are written unchanged.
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
        ASSERT_TRUE(file.Open(c.mode, c.kind, qv::FromNativePath(tree.Path("f"))));
        const std::string text = c.write;
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.GetFile()), text.size());
        // Closing flushes the stream's buffer; reading the file back before that could miss the
        // written text.
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(tree.Read("f"), c.after);
    }
    qvtest::TempTree tree;
    CQvFile reader;
    // Mode 7 does not create a file, so an absent one makes Open fail.
    EXPECT_FALSE(reader.Open(7, 0, qv::FromNativePath(tree.Path("absent"))));
}

}  // namespace
