/*
 * Tests CQvWinUtilFunc against the real system where possible and against a recording UI host
 * where a window would be needed. The fixture supplies the object, a temporary tree and a scoped
 * environment, with which tests set up desktop associations, a search path and a helper program
 * that reports its arguments. Folder choosing and message pumping go to the host once one has been
 * made for the object. Several tests also read the log from stderr, which relies on the log switch
 * being set before the log manager is first used.
 */
#include "foundation/CQvWinUtilFunc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "foundation/QvUtf.h"
#include "platform/ArgDumpReader.h"
#include "platform/LocalClock.h"
#include "support/RecordingUiHost.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;

// The log switch is read when the log manager is first used.
const bool g_bLogOn = ::setenv("QVTRAWLIX_LOG", "1", 1) == 0;

using ScopedEnvironment = qvtest::ScopedEnv;

std::string Utf8(const QvString& text) {
    return text.ToUtf8String();
}

// Members are destroyed in reverse order, so the environment object goes before the tree whose
// paths its variables name.
class CQvWinUtilFuncTest : public ::testing::Test {
protected:
    CQvWinUtilFunc m_util;
    qvtest::TempTree m_tree;
    ScopedEnvironment m_env;
};

TEST_F(CQvWinUtilFuncTest, AssocProgramRejectsMissingArguments) {
    ASSERT_TRUE(g_bLogOn);
    char16_t buffer[8] = u"keep";
    std::uint32_t capacity = 8;
    std::uint32_t zero = 0;
    struct Case {
        const char* name;
        const char16_t* extension;
        char16_t* pBuffer;
        std::uint32_t* pCapacity;
    } cases[] = {
        {"no extension", nullptr, buffer, &capacity}, {"empty extension", u"", buffer, &capacity},
        {"no buffer", u".txt", nullptr, &capacity},   {"no capacity", u".txt", buffer, nullptr},
        {"capacity 0", u".txt", buffer, &zero},
    };
    // The capture is renewed per row, so each bad call must log its own line. The buffer must
    // still read keep: rejected arguments leave it untouched, unlike the failed lookups in the
    // next test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(m_util.GetAssocProgram(c.extension, c.pBuffer, c.pCapacity),
                  kQvResultFileNotFound);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("]:ERROR: _AssocQueryString: bad parameters\n"), std::string::npos)
            << log;
        EXPECT_EQ(std::u16string(buffer), u"keep");
    }
}

TEST_F(CQvWinUtilFuncTest, AssocProgramIsTheDesktopDefaultOnThePath) {
    // The lookup runs through four files: globs2 maps .txt to text/plain, mimeapps.list maps that
    // to ed.desktop, its Exec line names "text editor", and PATH leads to the executable in bin.
    // The quotes keep the blank inside the program name, and %f must not appear in the result.
    m_tree.AddFile("data/mime/globs2", "50:text/plain:*.txt\n50:text/html:*.html\n");
    m_tree.AddFile("config/mimeapps.list", "[Default Applications]\ntext/plain=ed.desktop\n");
    m_tree.AddFile("data/applications/ed.desktop",
                   "[Desktop Entry]\nType=Application\nName=Ed\nExec=\"text editor\" %f\n");
    m_tree.AddFile("bin/text editor", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(m_tree.Path("bin/text editor").c_str(), 0755), 0);
    m_env.Set("XDG_DATA_HOME", m_tree.Path("data"));
    // The system-wide folders point to a path that does not exist, so associations installed on
    // the machine cannot change the outcome.
    m_env.Set("XDG_DATA_DIRS", m_tree.Path("none"));
    m_env.Set("XDG_CONFIG_HOME", m_tree.Path("config"));
    m_env.Set("XDG_CONFIG_DIRS", m_tree.Path("none"));
    m_env.Clear("XDG_CURRENT_DESKTOP");
    m_env.Set("PATH", m_tree.Path("bin"));
    const std::u16string expected = qv::Utf8ToUtf16(m_tree.Path("bin/text editor"));

    char16_t buffer[776] = u"stale";
    std::uint32_t capacity = 776;
    EXPECT_EQ(m_util.GetAssocProgram(u".txt", buffer, &capacity), kQvResultOk);
    EXPECT_EQ(std::u16string(buffer), expected);
    // On success the capacity comes back as the units used, including the terminator.
    EXPECT_EQ(capacity, expected.size() + 1);

    // The two extensions fail at different steps: .html has a type but no default program, while
    // .zzz has no type at all. Both give the same result and an emptied buffer.
    for (const char16_t* extension : {u".html", u".zzz"}) {
        SCOPED_TRACE(qv::Utf16ToUtf8(extension));
        // The call writes to the capacity, so it is set again before each use.
        capacity = 776;
        buffer[0] = u'x';
        EXPECT_EQ(m_util.GetAssocProgram(extension, buffer, &capacity), kQvResultNoAssociation);
        EXPECT_EQ(buffer[0], u'\0');
    }

    // Four units cannot hold the path. The buffer is emptied rather than cut, and the capacity
    // reports the size needed, so a caller can allocate that and ask again.
    char16_t small[4] = u"abc";
    capacity = 4;
    EXPECT_EQ(m_util.GetAssocProgram(u".txt", small, &capacity), kQvResultBufferTooSmall);
    EXPECT_EQ(small[0], u'\0');
    EXPECT_EQ(capacity, expected.size() + 1);
}

TEST_F(CQvWinUtilFuncTest, RunProgramHandsOnePathWithBlanksAndQuotesAsOneArgument) {
    // The program itself lives in a folder with a blank, as registered programs may.
    const std::string program = m_tree.Path("my tools/arg dump");
    fs::create_directories(m_tree.Path("my tools"));
    fs::copy_file(QV_ARGDUMP_HELPER, program);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const QvString strProgram(program.c_str(), static_cast<int>(program.size()));

    // Each text would go wrong under simple quoting: the embedded quotes would split the second
    // into several arguments, and the final backslash of the third would escape the closing quote.
    // The others cover text outside ASCII.
    const QvString arguments[] = {
        QvString(u"/home/me/My Files/it's a \"quoted\" name.txt"),
        QvString(u"x\" --evil \"y"),
        QvString(u"back\\slash at the end\\"),
        QvString(u"/gr\u00F6\u00DFe/\u65E5\u672C.txt"),
        QvString("/latin1/\xE9t\xE9.txt", -1),
    };
    for (const QvString& argument : arguments) {
        SCOPED_TRACE(Utf8(argument));
        qvtest::ArgDumpReader reader(m_tree.Path("out.fifo"));
        ASSERT_TRUE(reader.IsReady());
        // Set before the start, because a child process receives its environment when it is
        // created.
        m_env.Set("QV_ARGDUMP_OUT", reader.Path());
        const QvString line = CQvWinUtilFunc::MakeCommandLine(strProgram, argument);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(m_util.RunProgram(line));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("CreateProcess returned 1 for <" + Utf8(line) + ">\n"),
                  std::string::npos)
            << log;
        std::vector<std::string> words;
        EXPECT_TRUE(reader.ReadWords(words));
        // One word equal to the input proves that the argument was neither split nor altered on
        // its way through the command line.
        EXPECT_EQ(words, std::vector<std::string>{Utf8(argument)});
        // The next round makes its reader at the same path, so the old entry must go first.
        fs::remove(reader.Path());
    }

    // The form the callers used to build keeps a plain path with blanks whole as well.
    qvtest::ArgDumpReader reader(m_tree.Path("out.fifo"));
    m_env.Set("QV_ARGDUMP_OUT", reader.Path());
    QvString line;
    line.Format(u"\"%s\" \"%s\"", strProgram, QvString(u"/a b/c d.txt"));
    EXPECT_TRUE(m_util.RunProgram(line));
    std::vector<std::string> words;
    EXPECT_TRUE(reader.ReadWords(words));
    EXPECT_EQ(words, std::vector<std::string>{"/a b/c d.txt"});
}

TEST_F(CQvWinUtilFuncTest, RunProgramFailsQuietlyOnNothingAndLogsAFailedStart) {
    ::testing::internal::CaptureStderr();
    // A null or empty line fails without a log entry; a line of blanks or an unknown program also
    // fails, but the unknown program's failed start is logged with the value 0.
    EXPECT_FALSE(m_util.RunProgram(nullptr));
    EXPECT_FALSE(m_util.RunProgram(QvString(u"")));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_util.RunProgram(QvString(u"   ")));
    EXPECT_FALSE(m_util.RunProgram(QvString(u"qv-no-such-program \"x\"")));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("CreateProcess returned 0 for <qv-no-such-program \"x\">\n"),
              std::string::npos)
        << log;
    // A program name containing a quote cannot be put on the line, so the result is empty, and
    // RunProgram refuses an empty line as shown above.
    EXPECT_EQ(CQvWinUtilFunc::MakeCommandLine(QvString(u"/odd\"name"), QvString(u"x")),
              QvString(u""));
}

TEST_F(CQvWinUtilFuncTest, BrowseForFolderGoesThroughTheUiHost) {
    QvString path(u"previous");
    // With no host there is nobody to ask: the call fails and clears the path.
    EXPECT_FALSE(m_util.BrowseForFolder(path, nullptr, nullptr));
    EXPECT_EQ(path, QvString(u""));

    qvtest::RecordingUiHost host(&m_util);
    struct Case {
        const char* name;
        bool bResult;
        const char16_t* chosen;
        const QvString* pInitial;
        bool bExpected;
        const char16_t* expectedPath;
    };
    const QvString initial(u"/home/me/start here");
    // Cancelling clears the path, but a host that reports success with an empty folder gives false
    // and leaves the previous path in place. The last row also passes no initial folder, which
    // reaches the host as an empty string.
    const Case cases[] = {
        {"chosen", true, u"/picked/folder", &initial, true, u"/picked/folder"},
        {"cancelled", false, u"", &initial, false, u""},
        {"nothing chosen", true, u"", nullptr, false, u"previous"},
    };
    // Serves purely as a recognisable address to compare; no QvOwnerWindow lies behind it, so it
    // must not be dereferenced.
    auto* const pOwner = reinterpret_cast<QvOwnerWindow*>(&host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.nChooserCalls = 0;
        host.bAnswer = c.bResult;
        host.strAnswer = QvString(c.chosen);
        // Restored for each row, as a leftover from the row before would hide whether the path was
        // changed.
        path = QvString(u"previous");
        EXPECT_EQ(m_util.BrowseForFolder(path, pOwner, c.pInitial), c.bExpected);
        EXPECT_EQ(path, QvString(c.expectedPath));
        EXPECT_EQ(host.nChooserCalls, 1);
        EXPECT_EQ(host.pLastOwner, pOwner);
        EXPECT_EQ(host.strLastTitle, QvString(u"Select Search Folder."));
        EXPECT_EQ(host.strLastInitial.View(), c.pInitial != nullptr ? c.pInitial->View() : u"");
    }
}

TEST_F(CQvWinUtilFuncTest, GuidStringIsThirteenBytesInHexWithoutLeadingZeros) {
    // The first thirteen bytes are written without padding: 0A gives A, 1B gives 1B, 00 gives 0,
    // FF gives FF, and nine ones follow. The three EE bytes at the end must not appear.
    qv::platform::GuidBytes bytes{0x0A, 0x1B, 0x00, 0xFF, 1, 1,    1,    1,
                                  1,    1,    1,    1,    1, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(CQvWinUtilFunc::FormatGuidBytes(bytes), QvString(u"A1B0FF111111111"));
    bytes.fill(0xAB);
    EXPECT_EQ(CQvWinUtilFunc::FormatGuidBytes(bytes), QvString(u"ABABABABABABABABABABABABAB"));

    // Thirteen bytes of one or two digits each give between 13 and 26 characters.
    const std::regex form("[0-9A-F]{13,26}");
    const QvString first = m_util.GetGuidString();
    const QvString second = m_util.GetGuidString();
    EXPECT_TRUE(std::regex_match(Utf8(first), form)) << Utf8(first);
    EXPECT_TRUE(std::regex_match(Utf8(second), form)) << Utf8(second);
    EXPECT_NE(first, second);
}

TEST_F(CQvWinUtilFuncTest, AppVersionIsTheProjectVersion) {
    EXPECT_EQ(Utf8(m_util.GetAppVersion()), QV_APP_VERSION);
    EXPECT_TRUE(
        std::regex_match(Utf8(m_util.GetAppVersion()), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
}

TEST_F(CQvWinUtilFuncTest, PumpMessagesDispatchesThroughTheHostEveryTime) {
    // Without a host this must simply return. With one, two calls in a row dispatch twice, since
    // PumpMessages is not held to the frame rate.
    m_util.PumpMessages();
    qvtest::RecordingUiHost host(&m_util);
    m_util.PumpMessages();
    m_util.PumpMessages();
    EXPECT_EQ(host.nDispatched, 2);
}

TEST_F(CQvWinUtilFuncTest, LoopsShareOneFrameClock) {
    qvtest::RecordingUiHost host(&m_util);
    // The two readings enclose the moment at which PumpFinal marks the frame. The earlier one
    // tells whether the loop surely stayed within the frame, the later one when the frame has
    // surely passed.
    const std::int64_t before = qv::platform::SteadyMilliseconds();
    m_util.PumpFinal();
    const std::int64_t after = qv::platform::SteadyMilliseconds();
    EXPECT_EQ(host.nDispatched, 1);
    // Two loops pumping in turn within one frame dispatch nothing more. (A machine too busy to
    // make the calls within a frame cannot show it.)
    for (int i = 0; i < 50; ++i) {
        m_util.PumpFrame();
        host.PumpFrame();
    }
    // Checked after the loop, so that a slow run skips the expectation instead of failing it.
    if (qv::platform::SteadyMilliseconds() - before < IQvUiHost::kFrameMilliseconds) {
        EXPECT_EQ(host.nDispatched, 1);
    }
    // Once a frame has passed, the next pump of any loop dispatches, and only one does.
    const int nBefore = host.nDispatched;
    // Busy waiting avoids any pumping in between, and the extra millisecond steps past the frame's
    // edge.
    while (qv::platform::SteadyMilliseconds() - after <= IQvUiHost::kFrameMilliseconds + 1) {
    }
    m_util.PumpFrame();
    host.PumpFrame();
    // The first of the two pumps takes the new frame, and the second finds it used because both
    // read the same clock.
    EXPECT_EQ(host.nDispatched, nBefore + 1);
    // PumpFinal dispatches even though a frame has only just begun, so pending messages need not
    // wait for the next one.
    m_util.PumpFinal();
    EXPECT_EQ(host.nDispatched, nBefore + 2);
}

}  // namespace
