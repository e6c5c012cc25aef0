// The default applications through GIO, on a desktop of the test's own: a MIME database,
// mimeapps.list and desktop entries below temporary XDG folders, and the argument dump
// helper as every registered program.
#include "platform/XdgAssociation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ArgDumpReader.h"
#include "platform/ScopedSignalNoise.h"
#include "support/TempTree.h"

namespace {

using qv::platform::LaunchResult;

// The build passes in the helper's path. It goes into the Exec lines and is also the program that
// the lookup is expected to find.
const std::string kHelper = QV_ARGDUMP_HELPER;

// GIO reads the XDG folders once per process, so the desktop is made before any test runs.
class TestDesktop : public ::testing::Environment {
public:
    // Runs before the first test. The files and folders come first and the environment last, so
    // the first question to GIO already meets the finished desktop.
    void SetUp() override {
        // Each line holds a weight, a content type and a name pattern: "x.qvenv" matches *.qvenv
        // and so becomes text/x-qv-env. An extension without a line here, such as .zzz, has no
        // type.
        m_tree.AddFile("data/mime/globs2",
                       "50:text/x-qv-env:*.qvenv\n"
                       "50:text/x-qv-sh:*.qvsh\n"
                       "50:text/x-qv-flag:*.qvflag\n"
                       "50:text/x-qv-none:*.qvnone\n"
                       "50:text/x-qv-term:*.qvterm\n"
                       "50:text/x-qv-removed:*.qvremoved\n"
                       "50:text/x-qv-missing:*.qvmissing\n"
                       "50:text/x-qv-signals:*.qvsig\n"
                       "50:application/x-qv-program:*.qvrun\n");
        // The line for text/x-qv-missing names two entries that both lead nowhere: gone.desktop is
        // never written, and the program of rec-missing does not exist.
        m_tree.AddFile("config/mimeapps.list",
                       "[Default Applications]\n"
                       "text/x-qv-env=rec-env.desktop\n"
                       "text/x-qv-sh=rec-sh.desktop\n"
                       "text/x-qv-flag=rec-flag.desktop\n"
                       "text/x-qv-none=rec-none.desktop\n"
                       "text/x-qv-term=rec-term.desktop\n"
                       "text/x-qv-missing=gone.desktop;rec-missing.desktop\n"
                       "application/x-qv-program=rec-env.desktop\n"
                       "text/x-qv-signals=rec-signals.desktop\n"
                       "[Removed Associations]\n"
                       "text/x-qv-removed=rec-flag.desktop\n");
        // Added where the desktop's own list has less weight, and removed again by the user's.
        m_tree.AddFile("data/applications/mimeapps.list",
                       "[Added Associations]\ntext/x-qv-removed=rec-flag.desktop\n");
        // The first word is env, not the helper, so a launch that used only the first word would
        // hand the file to env as a program to run.
        AddEntry("rec-env", "env QV_TEST_VAR=1 " + kHelper + " %f");
        // The word after the quoted script becomes the shell's $0 and the file its $1, so the
        // helper reports "from-sh" and then the file.
        AddEntry("rec-sh", "sh -c 'exec " + kHelper + " from-sh \"$1\"' sh %f");
        // %U asks for a list of URLs where %f asks for one file, so this entry covers the other
        // kind of field code.
        AddEntry("rec-flag", kHelper + " --flag %U");
        AddEntry("rec-none", kHelper + " --no-field-code");
        AddEntry("rec-term", kHelper + " %f", "Terminal=true\n");
        // Only xterm is ever put into bin, so this Exec line names a program that is not there.
        AddEntry("rec-missing", m_tree.Path("bin/not there") + " %f");
        AddEntry("rec-signals", kHelper + " --signals %f");
        // The terminal GIO finds on the path records how it is started.
        std::filesystem::create_directories(m_tree.Path("bin"));
        // bin leads the PATH set below, so this copy is found before an installed xterm. Being the
        // helper, it reports the words a terminal would have got: "-e", the program and the file.
        std::filesystem::copy_file(kHelper, m_tree.Path("bin/xterm"));
        // The folder "none" is never made, which keeps the entries and defaults of the machine
        // running the tests out of the results.
        for (const char* szVar : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
            ::setenv(szVar, m_tree.Path("none").c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_tree.Path("data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_tree.Path("config").c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
        ::setenv("PATH", (m_tree.Path("bin") + ":/usr/bin:/bin").c_str(), 1);
    }

    std::string Path(const std::string& relative) const { return m_tree.Path(relative); }
    void AddFile(const std::string& relative, const std::string& content) {
        m_tree.AddFile(relative, content);
    }

private:
    // Writes a minimal entry whose file name is the name the lists refer to, plus ".desktop". The
    // extra text follows the Exec line as it is, so it must be whole lines with their own line
    // ends, as in "Terminal=true\n".
    void AddEntry(const std::string& name, const std::string& exec, const std::string& extra = "") {
        m_tree.AddFile(
            "data/applications/" + name + ".desktop",
            "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra);
    }

    // Lives as long as the environment object, so the paths given to GIO stay valid through all
    // the tests.
    qvtest::TempTree m_tree;
};

// Registered while statics are initialised, which is before the tests are run. GoogleTest owns the
// object from here on, so it must not be deleted; the pointer is only for the tests to reach the
// folders, which are filled once SetUp has run.
TestDesktop* const g_pDesktop =
    static_cast<TestDesktop*>(::testing::AddGlobalTestEnvironment(new TestDesktop));

TEST(XdgAssociationTest, TheContentTypeComesFromTheExtension) {
    EXPECT_EQ(qv::platform::ContentTypeOfExtension(".qvenv"), "text/x-qv-env");
    EXPECT_EQ(qv::platform::ContentTypeOfExtension(".qvrun"), "application/x-qv-program");
    EXPECT_EQ(qv::platform::ContentTypeOfExtension(".zzz"), "");
    EXPECT_EQ(qv::platform::ContentTypeOfExtension(""), "");
}

// The bare word "env" resolves to /usr/bin/env, as bin holds nothing of that name, while an
// absolute program comes back as written. No default, a removed association and an unknown
// extension all give the empty string.
TEST(XdgAssociationTest, TheRegisteredProgramIsTheFirstWordOfTheEntryFoundOnThePath) {
    struct Case {
        const char* szExtension;
        std::string expected;
    } cases[] = {
        {".qvenv", "/usr/bin/env"},
        {".qvflag", kHelper},
        // an entry whose program is missing counts as none
        {".qvmissing", ""},
        {".qvremoved", ""},
        {".zzz", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szExtension);
        EXPECT_EQ(qv::platform::FindAssociatedProgram(c.szExtension), c.expected);
    }
}

// The program of the entry gets the file as its Exec line says; the old way (first word, then
// the file) started "env <file>", which ran the found file itself.
TEST(XdgAssociationTest, TheProgramStartsAsItsDesktopEntrySays) {
    struct Case {
        const char* szFile;
        std::vector<std::string> expected;  // the helper's arguments
    } cases[] = {
        {"a b.qvenv", {"<file>"}},
        {"a b.qvsh", {"from-sh", "<file>"}},
        // a local file goes to %U as its path, as GIO hands it on
        {"a b.qvflag", {"--flag", "<file>"}},
        // GIO hands the file on also to an entry without a field code
        {"a b.qvnone", {"--no-field-code", "<file>"}},
        {"a b.qvterm", {"-e", kHelper, "<file>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFile);
        // The blank in each file name shows whether the path arrives as one word or is split on
        // its way through the Exec line or the shell.
        const std::string strFile = g_pDesktop->Path(std::string("found/") + c.szFile);
        g_pDesktop->AddFile(std::string("found/") + c.szFile, "");
        // The reader must be ready and its path in the environment before the launch, because the
        // started helper takes from there where to write its words.
        qvtest::ArgDumpReader reader(g_pDesktop->Path("out.fifo"));
        ASSERT_TRUE(reader.IsReady());
        ::setenv("QV_ARGDUMP_OUT", reader.Path().c_str(), 1);
        const std::string contentType = qv::platform::ContentTypeOfExtension(
            std::filesystem::path(strFile).extension().string());
        const qv::platform::LaunchReport report =
            qv::platform::LaunchDefaultApplication(contentType, strFile, false);
        EXPECT_EQ(report.eResult, LaunchResult::Started);
        EXPECT_NE(report.strCommandLine.find(strFile), std::string::npos) << report.strCommandLine;
        std::vector<std::string> words;
        EXPECT_TRUE(reader.ReadWords(words));
        std::vector<std::string> expected;
        for (const std::string& word : c.expected)
            expected.push_back(word == "<file>" ? strFile : word);
        EXPECT_EQ(words, expected);
        // Every case uses the same fifo path, so it is removed before the next reader is made
        // there.
        std::filesystem::remove(reader.Path());
    }
    ::unsetenv("QV_ARGDUMP_OUT");
}

TEST(XdgAssociationTest, AFoundFileThatIsAProgramIsHandedOnNeverRun) {
    const std::string strMarker = g_pDesktop->Path("ran");
    const std::string strFile = g_pDesktop->Path("found/tool.qvrun");
    // Run as a program, the file would leave the marker behind; handed on as an argument, it
    // leaves nothing.
    g_pDesktop->AddFile("found/tool.qvrun", "#!/bin/sh\ntouch '" + strMarker + "'\n");
    // With the execute bit set, a missing marker cannot be put down to a lack of permission.
    ASSERT_EQ(::chmod(strFile.c_str(), 0755), 0);
    qvtest::ArgDumpReader reader(g_pDesktop->Path("run.fifo"));
    ASSERT_TRUE(reader.IsReady());
    ::setenv("QV_ARGDUMP_OUT", reader.Path().c_str(), 1);
    const qv::platform::LaunchReport report = qv::platform::LaunchDefaultApplication(
        qv::platform::ContentTypeOfExtension(".qvrun"), strFile, false);
    EXPECT_EQ(report.eResult, LaunchResult::Started);
    std::vector<std::string> words;
    // Waiting for the helper's words first means that the launch has taken effect before the
    // marker is looked for.
    EXPECT_TRUE(reader.ReadWords(words));
    ::unsetenv("QV_ARGDUMP_OUT");
    EXPECT_EQ(words, std::vector<std::string>{strFile});
    EXPECT_FALSE(std::filesystem::exists(strMarker)) << "the found file ran";
}

TEST(XdgAssociationTest, TheProgramStartsWithDefaultSignalsAndNoneBlocked) {
    qvtest::ArgDumpReader reader(g_pDesktop->Path("signals.fifo"));
    ASSERT_TRUE(reader.IsReady());
    ::setenv("QV_ARGDUMP_OUT", reader.Path().c_str(), 1);
    qv::platform::LaunchReport report;
    {
        // The changed signal state is in force only around the launch and is gone before the
        // reader waits. Without the IsSet check, an empty answer could come from noise that was
        // never made.
        const qvtest::ScopedSignalNoise noise;
        ASSERT_TRUE(noise.IsSet());
        report = qv::platform::LaunchDefaultApplication("text/x-qv-signals",
                                                        g_pDesktop->Path("x.qvsig"), false);
    }
    EXPECT_EQ(report.eResult, LaunchResult::Started);
    std::vector<std::string> words;
    EXPECT_TRUE(reader.ReadWords(words));
    ::unsetenv("QV_ARGDUMP_OUT");
    // No words is the good answer here. It counts because ReadWords succeeded, so the helper did
    // run and report.
    EXPECT_EQ(words, std::vector<std::string>{});
}

TEST(XdgAssociationTest, NoApplicationStartsNothing) {
    // Four ways to have no application: the user's list removes it, its program is missing, the
    // type is empty, or nothing is registered for the type. Each must be told apart from a failed
    // start and leave the command line empty.
    for (const char* szType : {"text/x-qv-removed", "text/x-qv-missing", "", "text/x-qv-nothing"}) {
        SCOPED_TRACE(szType);
        const qv::platform::LaunchReport report =
            qv::platform::LaunchDefaultApplication(szType, g_pDesktop->Path("x"), false);
        EXPECT_EQ(report.eResult, LaunchResult::NoApplication);
        EXPECT_EQ(report.strCommandLine, "");
    }
}

}  // namespace
