/*
 * Checks what qvtrawlix-find leaves behind for given arguments: its exit code, its standard output
 * and its standard error. A test typically builds a temporary tree, passes its root as PATH and
 * compares the output with paths composed from the same tree; RunFindInto serves where the output
 * descriptor itself matters. Some tests use the engine, CQvFileMng, as the reference: its results
 * or errors, turned into text, must equal what the command prints. Permission tests do their
 * checks inside RunAsOrdinaryUser and hand a failure back as text. The settings home, the signal
 * handlers and the working directory belong to the whole process, not to one test.
 */
#include "cli/QvFindCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/QvFindRun.h"
#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvEvent.h"
#include "foundation/QvPath.h"
#include "result/QvResultListDocument.h"
#include "search/CQvFileMng.h"
#include "search/QvSearchThreadsSetting.h"
#include "support/AsOrdinaryUser.h"
#include "support/AwkwardTree.h"
#include "support/FindSink.h"
#include "support/ProcessHome.h"
#include "support/ReadBack.h"
#include "support/TempTree.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// The settings come from a stand-in home of the program's, set before anything reads it.
qvtest::TempTree& g_home = qvtest::ProcessHome();

using Outcome = qvtest::FindOutcome;
using qvtest::RunFind;

// Runs the command with its output going to outFd; what it says on standard error is kept.
Outcome RunFindInto(const std::vector<std::string>& args, int outFd) {
    // A temporary file rather than a pipe holds the messages, so the command can write any amount
    // before ReadBack collects it, with no second thread to drain it.
    std::FILE* err = std::tmpfile();
    const int code = qv::RunFindCommand(args, outFd, fileno(err));
    // The out member stays empty because the output went to the caller's descriptor; a test that
    // wants it reads it from there. ReadBack must come before fclose, since closing a tmpfile
    // deletes it.
    Outcome o{code, "", qvtest::ReadBack(err)};
    std::fclose(err);
    return o;
}

// Builds the one-line form in which the command names a path and a system error, for example
// "qvtrawlix-find: /x: No such file or directory" for ENOENT. The subject goes in byte for byte,
// so names that are not UTF-8 compare exactly.
std::string Message(const std::string& subject, int nError) {
    return "qvtrawlix-find: " + subject + ": " + std::strerror(nError) + "\n";
}

TEST(QvFindCommandTest, PrintsFilesThenFoldersOneFullPathALine) {
    qvtest::TempTree tree;
    tree.AddFile("src/a.txt");
    tree.AddFile("b.doc");
    // Both ways of giving a value are used, "--folder src" and "--ext=txt". The folder src is
    // listed because its own name matches, b.doc is not because neither filter takes it.
    const Outcome o = RunFind({"--folder", "src", "--ext=txt", tree.Root()});
    EXPECT_EQ(o.code, qv::kExitFound);
    EXPECT_EQ(o.out, tree.Path("src/a.txt") + "\n" + tree.Path("src") + "\n");
    EXPECT_EQ(o.err, "");
}

// A stop signal sets the event: the walk ends and nothing more is listed, neither the files
// after it nor the folders, nor a document.
TEST(QvFindCommandTest, AStopEndsTheWalkAndListsNothingMore) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    tree.AddFile("sub/b.txt");
    // The event is set before the command starts, so the result does not depend on timing: both
    // .txt files would match, yet neither may appear.
    QvEvent stop;
    stop.Set();
    for (const char* szMode : {"--json", "-0", "--ext"}) {
        SCOPED_TRACE(szMode);
        std::vector<std::string> args{"--ext", "txt", tree.Root()};
        // "--ext" stands for the plain listing here: the arguments already hold it, so nothing is
        // put in front. The other two modes go before the filters.
        if (std::string(szMode) != "--ext")
            args.insert(args.begin(), szMode);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        qv::RunFindCommand(args, fileno(out), fileno(err), &stop);
        EXPECT_EQ(qvtest::ReadBack(out), "");
        EXPECT_EQ(qvtest::ReadBack(err), "");
        std::fclose(out);
        std::fclose(err);
    }
}

// A reader of the output takes one write of it while the search goes on, as on a pipe of
// 64 KiB it could take only a sixteenth.
TEST(QvFindCommandTest, AnOutputPipeHoldsOneWholeWrite) {
    // An unprivileged process cannot grow a pipe beyond this system limit. If the file cannot be
    // opened or parsed, nMax is 0 and the test is skipped like on a system with a low limit.
    std::FILE* pMax = std::fopen("/proc/sys/fs/pipe-max-size", "r");
    long nMax = 0;
    if (pMax != nullptr && std::fscanf(pMax, "%ld", &nMax) != 1)
        nMax = 0;
    if (pMax != nullptr)
        std::fclose(pMax);
    if (nMax < (1 << 20))
        GTEST_SKIP() << "this system lets a pipe hold less than a megabyte";
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // A new pipe must start below 1 MiB (1 << 20 = 1048576 bytes, sixteen times 64 KiB); otherwise
    // the check after the run would pass without the command having enlarged anything.
    ASSERT_LT(::fcntl(fds[1], F_GETPIPE_SZ), 1 << 20);
    const Outcome o = RunFindInto({"--ext", "txt", tree.Root()}, fds[1]);
    EXPECT_EQ(o.code, qv::kExitFound);
    // The capacity belongs to the pipe and not to one end, so asking the read end shows what the
    // command did to the write end.
    EXPECT_GE(::fcntl(fds[0], F_GETPIPE_SZ), 1 << 20);
    // read adds no terminator. The zeroed buffer and the byte held back by sizeof line - 1 let the
    // bytes be taken as a C string.
    char line[256] = {};
    EXPECT_GT(::read(fds[0], line, sizeof line - 1), 0);
    EXPECT_EQ(std::string(line), tree.Path("a.txt") + "\n");
    ::close(fds[0]);
    ::close(fds[1]);
}

// The file in sub matches the filter too, so its absence can only come from --no-subfolders.
TEST(QvFindCommandTest, SubfoldersCanBeLeftOut) {
    qvtest::TempTree tree;
    tree.AddFile("top.txt");
    tree.AddFile("sub/deep.txt");
    const Outcome o = RunFind({"--no-subfolders", "--ext", "txt", tree.Root()});
    EXPECT_EQ(o.out, tree.Path("top.txt") + "\n");
}

TEST(QvFindCommandTest, NothingFoundExitsWithOneAndSaysNothing) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    // The second set has a PATH and no filter at all: that finds nothing rather than everything,
    // and it is not a usage error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--ext", "doc", tree.Root()}, {tree.Root()}}) {
        const Outcome o = RunFind(args);
        EXPECT_EQ(o.code, qv::kExitNothingFound);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
    }
}

// The byte 0xFF cannot occur in UTF-8, so a replacement character or an escape in its place would
// show up as a difference.
TEST(QvFindCommandTest, NamesThatAreNotUtf8PrintAsTheirOwnBytes) {
    qvtest::TempTree tree;
    tree.AddFile("x\xFF.txt");
    const Outcome o = RunFind({"--ext", "txt", tree.Root()});
    EXPECT_EQ(o.out, tree.Path("x\xFF.txt") + "\n");
}

// A file name may contain a newline but no NUL byte, so only NUL marks the end of a path without
// doubt. Files still come before folders, and the last path is terminated as well.
TEST(QvFindCommandTest, Print0EndsEveryPathWithANulByte) {
    qvtest::TempTree tree;
    tree.AddFile("two\nlines.txt");
    tree.AddFolder("src");
    const Outcome o = RunFind({"-0", "--ext", "txt", "--folder", "src", tree.Root()});
    EXPECT_EQ(o.code, qv::kExitFound);
    // std::string(1, '\0') is needed because a "\0" literal would be taken as an empty C string
    // and add nothing.
    EXPECT_EQ(o.out, tree.Path("two\nlines.txt") + std::string(1, '\0') + tree.Path("src") +
                         std::string(1, '\0'));
    EXPECT_EQ(RunFind({"--print0", "--ext", "txt", "--folder", "src", tree.Root()}).out, o.out);
}

TEST(QvFindCommandTest, ARootThatCannotBeSearchedIsNamedWithTheReasonAndExitsWithTwo) {
    qvtest::TempTree tree;
    tree.AddFile("plain.txt");
    // Each root is paired with the errno its message must carry: ENOENT where no such entry
    // exists, ENOTDIR where the path is a plain file. The root that is not UTF-8 must come back in
    // the message with its own bytes.
    struct Case {
        std::string root;
        int nError;
    } const cases[] = {
        {tree.Path("missing"), ENOENT},
        {tree.Path("plain.txt"), ENOTDIR},
        {tree.Path("not utf-8 \xFF"), ENOENT},
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const Outcome o = RunFind({"--ext", "txt", c.root});
        EXPECT_EQ(o.code, qv::kExitTrouble);
        EXPECT_EQ(o.err, Message(c.root, c.nError));
        EXPECT_EQ(o.out, "");
    }
    // Here no filter is given and the bad root is still reported. The text is spelled out, which
    // pins the wording that Message otherwise builds with the same strerror call.
    EXPECT_EQ(RunFind({tree.Path("missing")}).err,
              "qvtrawlix-find: " + tree.Path("missing") + ": No such file or directory\n");
}

// The command's report must be the engine's, line for line, in the order the walk met them.
std::vector<std::pair<std::string, int>> EngineErrors(const std::string& root) {
    // Collects the engine's errors in the order they arrive. It is declared before the engine, so
    // it is destroyed after it and the delegate pointer stays valid throughout.
    struct Recorder final : qvtest::FindSink {
        void onFindError(const QvString& strFolder, int nError) override {
            errors.emplace_back(strFolder.ToUtf8String(), nError);
        }
        std::vector<std::pair<std::string, int>> errors;
    } recorder;
    CQvFileMng engine;
    engine.SetEventDelegate(&recorder);
    const QvString path = qv::FromNativePath(root);
    // files and folders receive results; names, exts and dirs are the filters and stay empty, as
    // only the errors of the walk matter here.
    QvStringArray files, folders, names, exts, dirs;
    engine.FindFiles(&path, &files, &folders, &names, &exts, &dirs, true);
    return recorder.errors;
}

// Folders of mode 0 are made at several depths, and the checks run as an ordinary user because
// root may open them regardless. An unreadable folder below the root adds a line to standard error
// but leaves the exit code to the search: found with "txt", nothing found with "doc".
TEST(QvFindCommandTest, UnreadableFoldersAreReportedInTheWalksOrderAndSkipped) {
    qvtest::TempTree tree;
    tree.AddFile("open/a.txt");
    tree.AddFolder("closed");
    tree.AddFolder("open/closed too");
    tree.AddFolder("open/more/shut");
    tree.AddFile("locked/b.txt");
    for (const char* folder : {"closed", "open/closed too", "open/more/shut", "locked"})
        ASSERT_EQ(::chmod(tree.Path(folder).c_str(), 0), 0);
    // The callback returns a description of the first mismatch, or an empty string when all holds;
    // the single EXPECT_EQ after it turns that text into the test's failure.
    const std::string failure = qvtest::RunAsOrdinaryUser(tree.Root(), [&]() -> std::string {
        const std::vector<std::pair<std::string, int>> errors = EngineErrors(tree.Root());
        std::vector<std::string> folders;
        std::string expected;
        for (const auto& [folder, nError] : errors) {
            folders.push_back(folder);
            expected += Message(folder, nError);
        }
        // Only this copy of the names is sorted, to check that exactly the four closed folders
        // were met. The expected text was built beforehand and keeps the walk's order, which the
        // command must reproduce.
        std::sort(folders.begin(), folders.end());
        if (folders != std::vector<std::string>{tree.Path("closed"), tree.Path("locked"),
                                                tree.Path("open/closed too"),
                                                tree.Path("open/more/shut")})
            return "the engine reported: " + expected;
        const Outcome found = RunFind({"--ext", "txt", tree.Root()});
        if (found.code != qv::kExitFound || found.out != tree.Path("open/a.txt") + "\n")
            return "found: " + std::to_string(found.code) + " " + found.out;
        if (found.err != expected)
            return "reported: " + found.err + "instead of: " + expected;
        const Outcome none = RunFind({"--ext", "doc", tree.Root()});
        if (none.code != qv::kExitNothingFound || none.err != expected)
            return "nothing found: " + std::to_string(none.code) + " " + none.err;
        return {};
    });
    EXPECT_EQ(failure, "");
}

// Unlike a closed folder further down, a root that cannot be read means no search took place, so
// the code is kExitTrouble and not kExitNothingFound.
TEST(QvFindCommandTest, AnUnreadableRootExitsWithTwo) {
    qvtest::TempTree tree;
    tree.AddFile("shut/a.txt");
    ASSERT_EQ(::chmod(tree.Path("shut").c_str(), 0), 0);
    const std::string failure = qvtest::RunAsOrdinaryUser(tree.Root(), [&]() -> std::string {
        const Outcome o = RunFind({"--ext", "txt", tree.Path("shut")});
        if (o.code != qv::kExitTrouble)
            return "exit " + std::to_string(o.code);
        if (o.err != Message(tree.Path("shut"), EACCES))
            return "said: " + o.err;
        return {};
    });
    EXPECT_EQ(failure, "");
}

// A pipe with no reader fails writes with EPIPE only while SIGPIPE is ignored.
class IgnoredSigpipe {
public:
    // Without this the default action of SIGPIPE would end the test process at the first write to
    // the broken pipe, before any error could be returned.
    IgnoredSigpipe() { m_previous = std::signal(SIGPIPE, SIG_IGN); }
    // A copy would put the old handler back when it dies, while the first object still counts on
    // the signal being ignored.
    IgnoredSigpipe(const IgnoredSigpipe&) = delete;
    IgnoredSigpipe& operator=(const IgnoredSigpipe&) = delete;
    ~IgnoredSigpipe() { std::signal(SIGPIPE, m_previous); }

private:
    // The handler found at construction, given back by the destructor so that later tests in the
    // process see the signal as it was.
    void (*m_previous)(int);
};

// Four kinds of output are covered, since a listing, JSON, the version and the help text must all
// notice a failed write. /dev/full refuses written data with ENOSPC; a pipe whose read end is
// closed gives EPIPE.
TEST(QvFindCommandTest, OutputThatCannotBeWrittenFailsWithAMessage) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    const std::vector<std::string> runs[] = {
        {"--ext", "txt", tree.Root()},
        {"--json", "--ext", "txt", tree.Root()},
        {"--version"},
        {"--help"},
    };
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[0]);
        const Outcome o = RunFindInto(args, full);
        EXPECT_EQ(o.code, qv::kExitTrouble);
        EXPECT_EQ(o.err, "qvtrawlix-find: write error: No space left on device\n");
    }
    ::close(full);

    // It has to exist before the command writes to the pipe, and it lasts until the test ends.
    IgnoredSigpipe ignored;
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    const Outcome o = RunFindInto(runs[0], fds[1]);
    ::close(fds[1]);
    EXPECT_EQ(o.code, qv::kExitTrouble);
    EXPECT_EQ(o.err, "qvtrawlix-find: write error: Broken pipe\n");
}

// The tree is empty, so the plain listing has no line to print. A single byte written to /dev/full
// would fail and turn the code into kExitTrouble, so the expected code shows that none was.
TEST(QvFindCommandTest, NothingToWriteIsNoWriteError) {
    qvtest::TempTree tree;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const Outcome o = RunFindInto({"--ext", "txt", tree.Root()}, full);
    ::close(full);
    EXPECT_EQ(o.code, qv::kExitNothingFound);
    EXPECT_EQ(o.err, "");
}

TEST(QvFindCommandTest, VersionIsTheNameAndTheFourPartVersionOfTheCaption) {
    const Outcome o = RunFind({"--version"});
    EXPECT_EQ(o.code, qv::kExitFound);
    const std::string version = CQvWinUtilFunc::GetInstance()->GetAppVersion().ToUtf8String();
    EXPECT_THAT(version, MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"));
    EXPECT_EQ(o.out, "qvtrawlix-find " + version + "\n");
    EXPECT_EQ(o.err, "");
}

// The rows cover missing and unwanted values, unknown options, options that exclude each other,
// and numbers just outside the range, 0 and 65. Options may follow the PATH, as in "/tmp --name".
// In "-j -1" the second word is taken as the value of -j, so the complaint is about the number and
// not about an unknown option.
TEST(QvFindCommandTest, UsageErrorsExitWithTwoAndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{}, "no PATH given"},
        {{"--ext"}, "option --ext needs a value"},
        {{"/tmp", "--name"}, "option --name needs a value"},
        {{"--bogus", "/tmp"}, "unknown option --bogus"},
        {{"-q", "/tmp"}, "unknown option -q"},
        {{"--json=yes", "/tmp"}, "option --json takes no value"},
        {{"-0=1", "/tmp"}, "option -0 takes no value"},
        {{"/tmp", "/var"}, "only one PATH may be given"},
        {{"-0", "--json", "/tmp"}, "--json and --print0 cannot be given together"},
        {{"-j", "0", "/tmp"}, "option -j takes a whole number from 1 to 64, not \"0\""},
        {{"-j65", "/tmp"}, "option -j takes a whole number from 1 to 64, not \"65\""},
        {{"--threads=x", "/tmp"}, "option --threads takes a whole number from 1 to 64, not \"x\""},
        {{"-j", "+4", "/tmp"}, "option -j takes a whole number from 1 to 64, not \"+4\""},
        {{"-j", "-1", "/tmp"}, "option -j takes a whole number from 1 to 64, not \"-1\""},
        {{"/tmp", "-j"}, "option -j needs a value"},
        {{"--pattern", "a\\", "/tmp"},
         "option --pattern takes a pattern that can match a name, not \"a\\\""},
        {{"--pattern=[[:nope:]]", "/tmp"},
         "option --pattern takes a pattern that can match a name, not \"[[:nope:]]\""},
        {{"--saved"}, "option --saved needs a value"},
        {{"-i"}, "no PATH given"},
        {{"--list-saved", "/tmp"}, "--list-saved takes no search, only -0"},
        {{"--list-saved", "--saved", "x"}, "--list-saved takes no search, only -0"},
        {{"--list-saved", "-i"}, "--list-saved takes no search, only -0"},
        {{"--list-saved", "--json"}, "--list-saved takes no search, only -0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome o = RunFind(c.args);
        EXPECT_EQ(o.code, qv::kExitTrouble);
        // rfind with position 0 can only match at the very start, so this is a "begins with" test:
        // the specific complaint must be the first line, ahead of the usage text.
        EXPECT_EQ(o.err.rfind(std::string("qvtrawlix-find: ") + c.message + "\n", 0), 0u) << o.err;
        EXPECT_THAT(o.err, HasSubstr("usage: qvtrawlix-find"));
        EXPECT_EQ(o.out, "");
    }
}

TEST(QvFindCommandTest, HelpNamesEveryOption) {
    const Outcome help = RunFind({"--help"});
    EXPECT_EQ(help.code, qv::kExitFound);
    EXPECT_EQ(RunFind({"-h"}).out, help.out);
    for (const char* option :
         {"--name TEXT", "--ext TEXT", "--folder TEXT", "--pattern GLOB", "--exclude-folder NAME",
          "-i, --ignore-case", "--no-subfolders", "-x, --one-file-system", "-P, --no-follow",
          "--saved NAME", "--list-saved", "-0, --print0", "--json", "-j, --threads N", "-h, --help",
          "--version", "\"searchthreads\""})
        EXPECT_THAT(help.out, HasSubstr(option));
    // Walks the help text newline by newline. end - start is the length in bytes without the
    // newline, so a line of exactly 80 passes and one of 81 fails.
    std::size_t start = 0;
    for (std::size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << help.out.substr(start, end - start);
}

// Without -j the "searchthreads" setting decides, the user's copy first, 0 meaning the
// machine's own default.
TEST(QvFindCommandTest, WithoutJTheSearchThreadsSettingDecides) {
    // The shared home is used because the program looks up its settings there; a tree made just
    // for this test would not be read.
    qvtest::TempTree& home = g_home;
    // This is the copy below the user's. It matters in the last case, where the user's file names
    // no setting: the 0 found here then leads to DefaultSearchThreads().
    home.AddFile("config/env.json", "{\"searchthreads\": 0}\n");
    const struct {
        const char* szUser;
        std::vector<std::string> args;
        int nThreads;
    } cases[] = {
        {"{\"searchthreads\": 3}", {"/"}, 3},
        {"{\"searchthreads\": 3}", {"-j", "5", "/"}, 5},
        {"{\"searchthreads\": 1}", {"--threads=2", "/"}, 2},
        {"{}", {"/"}, qv::DefaultSearchThreads()},
    };
    for (const auto& c : cases) {
        // The brackets make a std::string first; adding " " directly to szUser would add two char
        // pointers, which does not compile.
        SCOPED_TRACE(c.szUser + (" " + c.args[0]));
        // The first and last cases pass the same arguments, so only the newly written user file
        // can tell them apart: 3 threads for one, the default for the other.
        home.AddFile("user/env.json", c.szUser);
        qv::QvFindOptions options;
        std::string error;
        // Arguments are only parsed and the count worked out; no search is started, so "/" is
        // never walked.
        ASSERT_TRUE(qv::ParseFindArguments(c.args, options, error)) << error;
        EXPECT_EQ(qv::FindSearchThreads(options), c.nThreads);
    }
}

// Every accepted spelling of the thread count is compared with a run on one thread: "-j 8", "-j3",
// "--threads 2", "--threads=16", "-j=64", and none at all, which leaves the number to the setting.
// Output and messages must agree to the byte, order included.
TEST(QvFindCommandTest, ThreadsInEveryFormChangeNothingButTheTime) {
    qvtest::TempTree tree;
    qvtest::BuildAwkwardTree(tree, "t", 21);
    for (const std::vector<std::string>& query :
         {std::vector<std::string>{"--name", "e", "--ext", "txt", "--folder", "src"},
          std::vector<std::string>{"-0", "--name", ""}}) {
        std::vector<std::string> one = query;
        one.insert(one.end(), {"-j", "1", tree.Path("t")});
        const Outcome alone = RunFind(one);
        // Something must have been found, or the comparisons below could agree on empty output.
        EXPECT_EQ(alone.code, qv::kExitFound);
        for (const std::vector<std::string>& threads : {std::vector<std::string>{"-j", "8"},
                                                        {"-j3"},
                                                        {"--threads", "2"},
                                                        {"--threads=16"},
                                                        {"-j=64"},
                                                        {}}) {
            std::vector<std::string> args = query;
            args.insert(args.end(), threads.begin(), threads.end());
            args.push_back(tree.Path("t"));
            const Outcome o = RunFind(args);
            EXPECT_EQ(o.code, alone.code);
            EXPECT_EQ(o.out, alone.out);
            EXPECT_EQ(o.err, alone.err);
        }
    }
}

// Files printed from the bytes the walk hands over are the engine's results turned into UTF-8,
// byte for byte: names that are not UTF-8, blanks at the end, files listed once per filter.
TEST(QvFindCommandTest, ThePrintedPathsAreTheEnginesResultsInUtf8) {
    qvtest::TempTree tree;
    qvtest::BuildAwkwardTree(tree, "t", 24);
    tree.AddFile("t/caf\xC3\xA9 \xFF  /r\xC3\xA9sum\xC3\xA9 .txt  ");
    // One query in two forms: filters are the command's arguments, and names, exts and dirs are
    // the same values for the engine's lists. A filter changed in one form must be changed in the
    // other.
    struct Case {
        std::vector<std::string> filters;
        std::vector<std::string> names, exts, dirs;
    } const cases[] = {
        {{"--name", ""}, {""}, {}, {}},
        {{"--name", "e", "--name", "t", "--ext", "txt", "--ext", "TXT", "--folder", "src"},
         {"e", "t"},
         {"txt", "TXT"},
         {"src"}},
    };
    for (const Case& c : cases) {
        // The root is tried with and without a slash at the end, as it becomes the beginning of
        // each printed path.
        for (const std::string& root : {tree.Path("t"), tree.Path("t") + "/"}) {
            SCOPED_TRACE(c.filters[1] + " in " + root);
            QvStringArray names, exts, dirs, files, folders;
            for (const std::string& n : c.names)
                names.Add(qv::FromNativePath(n));
            for (const std::string& x : c.exts)
                exts.Add(qv::FromNativePath(x));
            for (const std::string& d : c.dirs)
                dirs.Add(qv::FromNativePath(d));
            const QvString path = qv::FromNativePath(root);
            CQvFileMng engine;
            engine.FindFiles(&path, &files, &folders, &names, &exts, &dirs, true);
            std::string expected;
            // Files first, then folders, the order in which the command prints them.
            for (const QvStringArray* list : {&files, &folders}) {
                for (const QvString& result : *list)
                    expected += result.ToUtf8String() + "\n";
            }
            // Guards against a tree or filter that yields little, which would make the byte
            // comparison prove next to nothing.
            ASSERT_GT(files.GetCount(), 100);
            for (const char* threads : {"1", "8"}) {
                std::vector<std::string> args = c.filters;
                args.insert(args.end(), {"-j", threads, root});
                EXPECT_EQ(RunFind(args).out, expected) << threads << " threads";
            }
        }
    }
}

TEST(QvFindCommandTest, UnreadableFoldersAreNamedInTheWalksOrderWhateverTheThreads) {
    qvtest::TempTree tree;
    qvtest::BuildAwkwardTree(tree, "t", 22);
    const std::string root = tree.Path("t");
    const std::string failure = qvtest::RunAsOrdinaryUser(tree.Root(), [&]() -> std::string {
        const Outcome alone = RunFind({"--ext", "txt", "-j", "1", root});
        // The tree has to contain folders the ordinary user cannot read; with no message in the
        // reference run, the comparison of messages would be worthless.
        if (alone.err.empty())
            return "no folder was named";
        for (const char* threads : {"2", "8"}) {
            const Outcome o = RunFind({"--ext", "txt", "-j", threads, root});
            if (o.code != alone.code || o.out != alone.out || o.err != alone.err)
                return std::string("the output differs with ") + threads + " threads";
        }
        return {};
    });
    EXPECT_EQ(failure, "");
}

// Each option of the search reaches the engine, with one thread and with several; the engine's
// own tests show what each does.
TEST(QvFindCommandTest, TheSearchOptionsShapeWhatIsFound) {
    qvtest::TempTree tree;
    tree.AddFile("t/Report.TXT");
    tree.AddFile("t/node_modules/pkg/report.txt");
    tree.AddFile("t/real/deep.md");
    tree.AddFile("outside/far.md");
    tree.AddLink("t/link", tree.Path("outside"));
    const std::string t = tree.Path("t");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } const cases[] = {
        {{"--ext", "txt"}, {"node_modules/pkg/report.txt"}},
        {{"-i", "--ext", "txt"}, {"Report.TXT", "node_modules/pkg/report.txt"}},
        {{"--ignore-case", "--name", "REPORT", "--exclude-folder", "node_modules"}, {"Report.TXT"}},
        {{"--pattern", "*.md"}, {"real/deep.md", "link/far.md"}},
        {{"--pattern", "*.md", "-P", "--folder", "link"}, {"real/deep.md", "link"}},
        {{"--pattern", "*.md", "--no-follow"}, {"real/deep.md"}},
        {{"-x", "--pattern", "[Rr]*"}, {"Report.TXT", "node_modules/pkg/report.txt"}},
        {{"--one-file-system", "--exclude-folder=node_modules", "--pattern", "[Rr]*"},
         {"Report.TXT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        for (const char* szThreads : {"1", "4"}) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"-j", szThreads, t});
            const Outcome o = RunFind(args);
            EXPECT_EQ(o.code, qv::kExitFound);
            std::vector<std::string> lines;
            std::istringstream printed(o.out);
            // Cuts the root and its slash off each line, so "<root>/real/deep.md" becomes
            // "real/deep.md", the form used in the table.
            for (std::string line; std::getline(printed, line);)
                lines.push_back(line.substr(t.size() + 1));
            // The table does not follow the walk's order, so order is ignored here; a missing,
            // extra or repeated line still fails.
            EXPECT_THAT(lines, testing::UnorderedElementsAreArray(c.lines));
            EXPECT_EQ(o.err, "");
        }
    }
}

TEST(QvFindCommandTest, EverythingAfterTheEndOfOptionsIsThePath) {
    qvtest::TempTree tree;
    tree.AddFile("-dash/a.txt");
    tree.AddFile("--json/b.txt");
    // An absolute path begins with a slash and could not be mistaken for an option. Only a
    // relative PATH can begin with a dash, and it is relative to this folder; the results keep it
    // as it was typed.
    ASSERT_EQ(chdir(tree.Root().c_str()), 0);
    EXPECT_EQ(RunFind({"--ext", "txt", "--", "-dash"}).out, "-dash/a.txt\n");
    EXPECT_EQ(RunFind({"--ext", "txt", "--", "--json"}).out, "--json/b.txt\n");
}

// In this form folders come before files, the reverse of the plain listing, and the whole object
// is a single line ended by a newline.
TEST(QvFindJsonTest, PrintsTheUpdateFormOfTheResults) {
    qvtest::TempTree tree;
    tree.AddFile("src/a.txt");
    tree.AddFile("b.doc");
    const Outcome o = RunFind({"--json", "--folder", "src", "--ext=txt", tree.Root()});
    EXPECT_EQ(o.code, qv::kExitFound);
    EXPECT_EQ(o.out, "{\"dirresultlist\":[\"" + tree.Path("src") + "\"],\"fileresultlist\":[\"" +
                         tree.Path("src/a.txt") + "\"]}\n");
}

// A reader gets a complete object even without results; only the exit code tells that nothing was
// found.
TEST(QvFindJsonTest, NothingFoundIsTwoEmptyLists) {
    qvtest::TempTree tree;
    tree.AddFile("b.doc");
    const Outcome o = RunFind({"--ext", "txt", "--json", tree.Root()});
    EXPECT_EQ(o.code, qv::kExitNothingFound);
    EXPECT_EQ(o.out, "{\"dirresultlist\":[],\"fileresultlist\":[]}\n");
}

// The three names need different care in JSON: characters beyond ASCII in valid UTF-8, bytes that
// are not UTF-8, and a quote and a backslash, which must be escaped. Only --ext is given, so there
// are no folders whose position could differ between the two forms.
TEST(QvFindJsonTest, ReadsBackAsTheSamePathsAsThePlainListing) {
    qvtest::TempTree tree;
    tree.AddFile("caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.txt");
    tree.AddFile("latin1/\xE9t\xE9.txt");
    tree.AddFile("odd/quote \" and \\ back.txt");
    const Outcome json = RunFind({"--json", "--ext", "txt", tree.Root()});
    const Outcome plain = RunFind({"--ext", "txt", tree.Root()});
    ASSERT_EQ(json.code, qv::kExitFound);

    QvResultListDocument document;
    // The rows can be built only from a document that has taken in the text, so a refusal ends the
    // test here.
    ASSERT_TRUE(document.ReadUpdateForm(json.out));
    std::string listed;
    for (const QvResultRow& row : document.BuildRows())
        listed += row.strFullPath.ToUtf8String() + "\n";
    EXPECT_EQ(listed, plain.out);
    // Two empty listings would also be equal; the count makes sure that all three files came
    // through.
    EXPECT_EQ(document.BuildRows().size(), 3u);
}

}  // namespace
