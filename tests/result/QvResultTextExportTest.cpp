/*
 * Exports result rows as a numbered text list and checks the text, the dated file name, the
 * written file and the program started to open it. BuildResultText and MakeDatedFileName are tried
 * on their own; SaveResultsToText is run as a whole and writes to the "user" folder below g_home.
 * That home is shared by the tests of this process, so the folder is cleared before each one.
 * m_tree and m_env belong to a single test and decide which program is registered for text files.
 */
#include "result/QvResultTextExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/ArgDumpReader.h"
#include "result/QvDatedFileName.h"
#include "result/ResultTestSupport.h"

namespace {

namespace fs = std::filesystem;
using qv::result::QvTextExportOutcome;

// The program's folder stands in for this tree; it is read once, when first asked.
const qvtest::TempTree g_home;
// The variables are set during static initialisation, before main() runs a test, because the home
// is read once and a later change would go unnoticed. g_home is defined first in this same source,
// so it is already constructed when its root is used here.
const bool g_bHomeSet = ::setenv("QVTRAWLIX_HOME", g_home.Root().c_str(), 1) == 0 &&
                        ::setenv("QVTRAWLIX_LOG", "1", 1) == 0;

class QvResultTextExportTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test exports to a home
        // other than g_home.
        ASSERT_TRUE(g_bHomeSet);
        std::error_code ec;
        // Exports of an earlier test would upset the file counts below. This also removes a plain
        // file named "user", and the error code keeps the call from throwing.
        fs::remove_all(g_home.Path("user"), ec);
    }

    std::vector<std::string> UserFiles() const {
        std::vector<std::string> names;
        // With the error code, a folder that does not exist gives an empty list instead of an
        // exception. The order of the names is unspecified.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(g_home.Path("user"), ec))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Copies the argument dump helper to a folder with a blank, registered for ".txt".
    std::string RegisterArgDump() {
        const std::string program = m_tree.Path("my tools/arg dump");
        // copy_file makes no parent folders, so this one has to exist first.
        fs::create_directories(m_tree.Path("my tools"));
        fs::copy_file(QV_ARGDUMP_HELPER, program);
        qvtest::RegisterProgram(m_tree, m_env, ".txt", "text/plain", program);
        return program;
    }

    qvtest::TempTree m_tree;
    qvtest::ScopedEnv m_env;
    QvResultRowList m_rows;
};

std::vector<std::string> Paths(int nCount) {
    std::vector<std::string> paths;
    for (int i = 0; i < nCount; ++i)
        paths.push_back("/d/f" + std::to_string(i));
    return paths;
}

TEST_F(QvResultTextExportTest, NumbersArePaddedToTheDigitsOfTheRowCount) {
    struct Case {
        int nRows;
        std::string first;
        std::string last;
    } cases[] = {
        {9, "[0] /d/f0\n", "[8] /d/f8\n"},
        {10, "[00] /d/f0\n", "[09] /d/f9\n"},
        {12, "[00] /d/f0\n", "[11] /d/f11\n"},
        {100, "[000] /d/f0\n", "[099] /d/f99\n"},
    };
    // The width follows the number of rows, not the last index. Ten rows end at index 9 and still
    // get two digits, and a hundred rows end at 99 and get three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nRows);
        qvtest::FillRows(m_rows, Paths(c.nRows));
        const std::string text = qvtest::Utf8(qv::result::BuildResultText(m_rows).View());
        // Searching backwards from position 0 can match at the start only, so this tests that the
        // text begins with the heading and the first row.
        EXPECT_EQ(text.rfind("Result List\n" + c.first, 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - c.last.size()), c.last);
        // One line feed per row and one for the heading: 12 rows give 13. No carriage return may
        // appear, as the next check shows.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.nRows + 1);
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
    qvtest::FillRows(m_rows, {});
    EXPECT_EQ(qvtest::Utf8(qv::result::BuildResultText(m_rows).View()), "Result List\n");
}

TEST_F(QvResultTextExportTest, FilesComeBeforeFoldersAndEachLineIsLogged) {
    qvtest::FillRows(m_rows, {"/a/caf\xC3\xA9.txt", "/a/b c"}, {"/a/dir"});
    testing::internal::CaptureStderr();
    const std::string text = qvtest::Utf8(qv::result::BuildResultText(m_rows).View());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, "Result List\n[0] /a/caf\xC3\xA9.txt\n[1] /a/b c\n[2] /a/dir\n");
    // The fragment starts at the end of the log's own prefix and runs to the line feed, so a list
    // line has to be logged whole. The order of the lines in the log is not checked.
    for (const char* line : {"]:[0] /a/caf\xC3\xA9.txt\n", "]:[1] /a/b c\n", "]:[2] /a/dir\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
}

TEST_F(QvResultTextExportTest, TheNameIsTheLocalTimeOfTheExportNumberedWhenTaken) {
    // Single digits are filled up to two, as in 03 for the month 3. The second argument is the
    // attempt: 1 leaves no trace in the name, 2 puts "-2" ahead of the extension.
    const qv::platform::LocalTime time{2024, 3, 7, 9, 5, 1, 0};
    EXPECT_EQ(qvtest::Utf8(qv::result::MakeDatedFileName(time, 1, u".txt").View()),
              "2024-03-07_09-05-01_Result.txt");
    EXPECT_EQ(qvtest::Utf8(qv::result::MakeDatedFileName(time, 2, u".xlsx").View()),
              "2024-03-07_09-05-01_Result-2.xlsx");
}

TEST_F(QvResultTextExportTest, TheFileIsWrittenInUserAndOpenedWithTheTextProgram) {
    RegisterArgDump();
    // The reader and the variable naming its path are set up before the export, since a started
    // program gets its environment at its start.
    qvtest::ArgDumpReader reader(m_tree.Path("out.fifo"));
    ASSERT_TRUE(reader.IsReady());
    m_env.Set("QV_ARGDUMP_OUT", reader.Path());
    // Quotes and blanks in a listed path are content of the file only. They must arrive there
    // unescaped and have no effect on the command that opens it.
    qvtest::FillRows(m_rows, {"/x/it's \"q\" a.txt", "/x/y.txt"});

    const qv::result::QvTextExportResult result = qv::result::SaveResultsToText(m_rows);

    EXPECT_EQ(result.eOutcome, QvTextExportOutcome::Opened);
    const std::vector<std::string> files = UserFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(
        std::regex_match(files[0], std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_Result\.txt)")))
        << files[0];
    EXPECT_EQ(qvtest::Utf8(result.strPath.View()), g_home.Path("user/" + files[0]));
    EXPECT_EQ(g_home.Read("user/" + files[0]),
              "Result List\n[0] /x/it's \"q\" a.txt\n[1] /x/y.txt\n");
    std::vector<std::string> words;
    ASSERT_TRUE(reader.ReadWords(words));
    // The home path arrives as exactly one argument, and the program's own path, which holds a
    // blank, was not split either.
    EXPECT_EQ(words, std::vector<std::string>{g_home.Path("user/" + files[0])});
}

TEST_F(QvResultTextExportTest, WithoutARegisteredProgramTheFileStaysWritten) {
    qvtest::RegisterNothing(m_tree, m_env);
    qvtest::FillRows(m_rows, {"/x/y.txt"});

    const qv::result::QvTextExportResult result = qv::result::SaveResultsToText(m_rows);

    // A missing program is found out after the file has been written, so the outcome differs from
    // Opened but the list is kept.
    EXPECT_EQ(result.eOutcome, QvTextExportOutcome::NoProgram);
    ASSERT_EQ(UserFiles().size(), 1u);
    EXPECT_EQ(g_home.Read("user/" + UserFiles()[0]), "Result List\n[0] /x/y.txt\n");
}

TEST_F(QvResultTextExportTest, AProgramThatDoesNotStartIsReported) {
    qvtest::RegisterUnstartableProgram(m_tree, m_env, ".txt", "text/plain");
    // No rows still make a file, holding the heading alone. A program that is registered but fails
    // to start gives RunFailed, apart from NoProgram.
    qvtest::FillRows(m_rows, {});

    const qv::result::QvTextExportResult result = qv::result::SaveResultsToText(m_rows);

    EXPECT_EQ(result.eOutcome, QvTextExportOutcome::RunFailed);
    ASSERT_EQ(UserFiles().size(), 1u);
    EXPECT_EQ(g_home.Read("user/" + UserFiles()[0]), "Result List\n");
}

// The name the export takes at the local time now + nSeconds.
std::string DatedName(int nSeconds) {
    const std::time_t at = std::time(nullptr) + nSeconds;
    std::tm parts{};
    localtime_r(&at, &parts);
    // The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2
    // and becomes 2024 and 3.
    const qv::platform::LocalTime time{static_cast<unsigned>(parts.tm_year + 1900),
                                       static_cast<unsigned>(parts.tm_mon + 1),
                                       static_cast<unsigned>(parts.tm_mday),
                                       static_cast<unsigned>(parts.tm_hour),
                                       static_cast<unsigned>(parts.tm_min),
                                       static_cast<unsigned>(parts.tm_sec),
                                       0};
    return qvtest::Utf8(qv::result::MakeDatedFileName(time, 1, u".txt").View());
}

// Someone planted a link at the predictable name, or a file of that name is there: the export
// takes the next name and leaves both alone.
TEST_F(QvResultTextExportTest, TheDatedNameIsNeverWrittenThroughALinkNorOverAFile) {
    qvtest::RegisterNothing(m_tree, m_env);
    m_tree.AddFile("outside/precious.txt", "precious");
    fs::create_directories(g_home.Path("user"));
    // The clock may tick between here and the export, so the names of this second and the next two
    // are all occupied. Whichever one the export tries first is taken, and it has to move on to
    // "-2". An export that comes later than that would find a free name and fail the test.
    const std::vector<std::string> names = {DatedName(0), DatedName(1), DatedName(2)};
    fs::create_symlink(m_tree.Path("outside/precious.txt"), g_home.Path("user/" + names[0]));
    std::ofstream(g_home.Path("user/" + names[1])) << "mine";
    // This link points to nothing. A check that follows links would call the name free, and a
    // plain create would then make outside/none.txt through it.
    fs::create_symlink(m_tree.Path("outside/none.txt"), g_home.Path("user/" + names[2]));
    qvtest::FillRows(m_rows, {"/x/y.txt"});

    const qv::result::QvTextExportResult result = qv::result::SaveResultsToText(m_rows);

    EXPECT_EQ(result.eOutcome, QvTextExportOutcome::NoProgram);
    const std::string written = qvtest::Utf8(result.strPath.View());
    EXPECT_TRUE(std::regex_search(written, std::regex(R"(_Result-2\.txt$)"))) << written;
    EXPECT_EQ(fs::path(written).parent_path().string(), g_home.Path("user"));
    EXPECT_EQ(g_home.Read("user/" + fs::path(written).filename().string()),
              "Result List\n[0] /x/y.txt\n");
    EXPECT_EQ(m_tree.Read("outside/precious.txt"), "precious");
    EXPECT_FALSE(m_tree.Exists("outside/none.txt"));
    EXPECT_EQ(g_home.Read("user/" + names[1]), "mine");
    EXPECT_TRUE(fs::is_symlink(g_home.Path("user/" + names[0])));
    EXPECT_TRUE(fs::is_symlink(g_home.Path("user/" + names[2])));
}

TEST_F(QvResultTextExportTest, AUserFolderThatCannotBeMadeWritesNothing) {
    qvtest::RegisterNothing(m_tree, m_env);
    // A plain file in the folder's place makes creating the folder fail. It must come out of the
    // export still a file and still empty.
    std::ofstream(g_home.Path("user")).close();
    qvtest::FillRows(m_rows, {"/x/y.txt"});

    const qv::result::QvTextExportResult result = qv::result::SaveResultsToText(m_rows);

    EXPECT_EQ(result.eOutcome, QvTextExportOutcome::NotWritten);
    EXPECT_TRUE(fs::is_regular_file(g_home.Path("user")));
    EXPECT_EQ(fs::file_size(g_home.Path("user")), 0u);
    // g_home outlives this test, so the blocking file is taken away again.
    fs::remove(g_home.Path("user"));
}

}  // namespace
