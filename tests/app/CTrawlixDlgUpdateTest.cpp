// The main dialog's version check against the reference update server: its boxes, the
// progress bar, the installer's start and the close. The chain's cases in depth are tested
// without a window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "app/QvCloseWhileAsked.h"
#include "controls/QvScriptedMessageBox.h"
#include "http/RawLoopbackServer.h"
#include "jsonstore/QvJsonText.h"
#include "platform/ArgDumpReader.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "tools/UpdateServerProcess.h"
#include "update/QvUpdateSignature.h"
#include "update/UpdateScenario.h"

namespace {

constexpr int kWaitMs = 5000;
// A chain of three requests, with a reply held for a second, ends well within this.
constexpr int kChainMs = 30000;

struct Box {
    std::string strText;
    QvMsgButtons eButtons;
    QvMsgIcon eIcon;
};

bool operator==(const Box& a, const Box& b) {
    return a.strText == b.strText && a.eButtons == b.eButtons && a.eIcon == b.eIcon;
}

void PrintTo(const Box& box, std::ostream* pOut) {
    *pOut << '"' << box.strText << "\" buttons " << static_cast<int>(box.eButtons) << " icon "
          << static_cast<int>(box.eIcon);
}

class CTrawlixDlgUpdateTest : public testing::Test {
protected:
    void SetUp() override {
        qvtest::QvAppTestHome::Get().ResetUser();
        m_env.ClearProxies();
        // The elevation program records the one argument it is started with.
        m_env.Set("QV_ARGDUMP_OUT", m_reader.Path());
        ASSERT_TRUE(qv::MakeKeyPair(m_publicKey, m_secretKey));
        m_tree.AddFolder("root");
    }

    std::string Sign(const std::string& content) const {
        return qv::SignContent(content, {"QvTrawlix", "1.0.0.2", "Setup.bin"}, m_secretKey);
    }
    void Publish(const std::string& strName, const std::string& bytes) {
        m_tree.AddFile("root/" + strName, bytes);
    }

    // Starts the reference server on free ports; its ports, the publisher's key and the
    // elevation program go into the user copy of "env.json".
    bool Serve(std::vector<std::string> args) {
        args.insert(args.end(), {"--root", m_tree.Path("root")});
        m_pServer = std::make_unique<qvtest::UpdateServerProcess>(args);
        if (!m_pServer->IsReady())
            return false;
        Json::Value env(Json::objectValue);
        env["updateappport"] = m_pServer->AppPort();
        env["updatefileport"] = m_pServer->FilePort();
        env["publisherkey"] = qv::EncodeKey(m_publicKey.data(), m_publicKey.size());
        env["elevationprogram"] = QV_ARGDUMP_HELPER;
        qvtest::QvAppTestHome::Get().WriteUserEnv(qv::WriteCompactJson(env));
        return true;
    }

    // The user copy names the application server at nPort, with the shipped empty key.
    static void UseServerWithShippedKey(int nPort) {
        Json::Value env(Json::objectValue);
        env["updateappport"] = nPort;
        env["publisherkey"] = "";
        qvtest::QvAppTestHome::Get().WriteUserEnv(qv::WriteCompactJson(env));
    }

    CTrawlixDlgDlg& Open() {
        m_pDialog = std::make_unique<CTrawlixDlgDlg>();
        m_pDialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pDialog.get(), kWaitMs));
        // Every move of the bar, and whether it was shown at that moment.
        QProgressBar* pBar = m_pDialog->Controls().pProgress;
        QObject::connect(pBar, &QProgressBar::valueChanged, pBar, [this, pBar](int nValue) {
            m_moves.push_back({nValue, !pBar->isHidden()});
        });
        return *m_pDialog;
    }

    void Click() { emit m_pDialog->Controls().pVersionLink->linkActivated(QStringLiteral("#")); }

    // Clicks, and lets the event loop answer the chain until no reply is still to come.
    void ClickAndWait() {
        Click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_pDialog->IsUpdateIdle(); }, kChainMs));
    }

    std::vector<Box> Boxes() const {
        std::vector<Box> boxes;
        for (const auto& shown : m_boxes.ShownBoxes()) {
            EXPECT_EQ(shown.pThread, m_pDialog->thread()) << "shown off the window's thread";
            EXPECT_EQ(shown.request.pOwner, m_pDialog.get());
            EXPECT_EQ(shown.request.strCaption, QCoreApplication::applicationName());
            boxes.push_back(
                {shown.request.strText.toStdString(), shown.request.eButtons, shown.request.eIcon});
        }
        return boxes;
    }

    std::string TempPath(const std::string& strName) const {
        return qvtest::QvAppTestHome::Get().Root() + "/temp/" + strName;
    }

    struct Move {
        int nValue;
        bool bShown;
    };

    qvtest::ScopedEnv m_env;
    qvtest::TempTree m_tree;
    qvtest::ArgDumpReader m_reader{m_tree.Path("args.fifo")};
    qv::QvPublicKey m_publicKey{};
    qv::QvSecretKey m_secretKey{};
    std::unique_ptr<qvtest::UpdateServerProcess> m_pServer;
    qvtest::QvScriptedMessageBox m_boxes;
    std::vector<Move> m_moves;
    // Last, so that it goes first, while the server still answers.
    std::unique_ptr<CTrawlixDlgDlg> m_pDialog;
};

// The box of a newer version: the question of the self-update, or a package manager's word.
const Box kNewerVersion = QV_SELF_UPDATE
                              ? Box{"An updated version exists. Do you want to update?",
                                    QvMsgButtons::YesNo, QvMsgIcon::Question}
                              : Box{"An updated version exists.\n"
                                    "This copy is updated through the system's package manager.",
                                    QvMsgButtons::Ok, QvMsgIcon::Information};

// A server that answers every request with "a newer version exists".
std::string NewerVersionReply(const std::string&) {
    return qvtest::JsonReply(R"({"msgcode":"0001"})");
}

TEST_F(CTrawlixDlgUpdateTest, TheLatestVersionShowsItsBoxAndLeavesTheBarAlone) {
    ASSERT_TRUE(Serve({"--latest", "1.0.0.1"}));
    CTrawlixDlgDlg& dialog = Open();
    ClickAndWait();
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"This program is the latest version.", QvMsgButtons::Ok,
                                          QvMsgIcon::Information}}));
    EXPECT_TRUE(dialog.Controls().pProgress->isHidden());
    EXPECT_TRUE(m_moves.empty());

    // The settings were read without adding anything to the user's file.
    dialog.Controls().pExit->click();
    const std::string strSaved = qvtest::QvAppTestHome::Get().ReadUserEnv();
    EXPECT_EQ(strSaved.find("updateserverhost"), std::string::npos) << strSaved;
}

TEST_F(CTrawlixDlgUpdateTest, ASecondClickDuringAChainLeavesTheFirstChainsLateRepliesIgnored) {
    // Both version checks are sent before either reply comes back.
    ASSERT_TRUE(Serve({"--latest", "1.0.0.2", "--reply-delay", "1000"}));
    Open();
    Click();
    ClickAndWait();
    EXPECT_EQ(Boxes(), std::vector<Box>{kNewerVersion});
}

TEST_F(CTrawlixDlgUpdateTest, ACloseDuringTheChainsBoxWaitsForTheAnswer) {
    ASSERT_TRUE(Serve({"--latest", "1.0.0.1"}));
    CTrawlixDlgDlg& dialog = Open();
    qvtest::QvCloseWhileAsked boxes(dialog);
    Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kChainMs));
    EXPECT_EQ(boxes.strAsked, "This program is the latest version.");
    EXPECT_TRUE(boxes.bStillOpenWhileAsked);
}

TEST_F(CTrawlixDlgUpdateTest, AReplyAfterTheCloseShowsNothing) {
    ASSERT_TRUE(Serve({"--latest", "1.0.0.1", "--reply-delay", "1000"}));
    CTrawlixDlgDlg& dialog = Open();
    Click();
    dialog.Controls().pExit->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsUpdateIdle());
    // Going away, the dialog lets the reply arrive at a chain that no longer knows it.
    m_pDialog.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(CTrawlixDlgUpdateTest, SettingsThatCannotBeUsedAreNamedOnTheClick) {
    qvtest::QvAppTestHome::Get().WriteUserEnv(R"({"updateappport":"7530"})");
    Open();
    Click();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    const std::string strText = m_boxes.ShownBoxes()[0].request.strText.toStdString();
    EXPECT_EQ(strText,
              "The update settings of \"env.json\" cannot be used: the setting \"updateappport\" "
              "is not a port number from 1 to 65535.\nUpdate version can not be checked!!");
}

// The self-update: the download with its progress bar, the installer's start and the close.
#if QV_SELF_UPDATE

const std::string kInstaller = qvtest::RecordingInstaller();
constexpr const char* kExecutionFailed =
    "Installation file execution failed. Please update again!!";

TEST_F(CTrawlixDlgUpdateTest, YesDownloadsChecksAndStartsTheInstallerThenCloses) {
    // Large enough for several progress reports.
    const std::string strContent = kInstaller + std::string(300000, 'x');
    Publish("Setup.bin", Sign(strContent));
    ASSERT_TRUE(Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    m_boxes.Script(QvMsgAnswer::Yes);
    CTrawlixDlgDlg& dialog = Open();
    ClickAndWait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWaitMs));

    EXPECT_EQ(Boxes(), std::vector<Box>{kNewerVersion});
    // The elevation program got the helper beside the program and the file as received.
    std::vector<std::string> words;
    ASSERT_TRUE(m_reader.ReadWords(words));
    const std::string strHelper =
        QCoreApplication::applicationDirPath().toStdString() + "/qvtrawlix-install";
    EXPECT_EQ(words, (std::vector<std::string>{strHelper, TempPath("Setup.bin")}));
    EXPECT_FALSE(std::filesystem::exists(TempPath("Setup.bin"))) << "left behind after the run";
    EXPECT_NE(qvtest::QvAppTestHome::Get().ReadUserEnv().find("applastpos"), std::string::npos)
        << "closed through the close sequence";

    // The bar moved for the download only, after it was shown, up to the end.
    ASSERT_GE(m_moves.size(), 2u);
    for (const Move& move : m_moves)
        EXPECT_TRUE(move.bShown) << move.nValue;
    EXPECT_EQ(m_moves.front().nValue, 0);
    EXPECT_EQ(m_moves.back().nValue, 100);
    EXPECT_FALSE(dialog.Controls().pProgress->isHidden());
}

TEST_F(CTrawlixDlgUpdateTest, ATamperedInstallerIsDeletedAndReported) {
    std::string bytes = Sign(kInstaller);
    bytes[3] = static_cast<char>(bytes[3] ^ 0x20);
    Publish("Setup.bin", bytes);
    ASSERT_TRUE(Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    m_boxes.Script(QvMsgAnswer::Yes);
    CTrawlixDlgDlg& dialog = Open();
    ClickAndWait();
    EXPECT_EQ(Boxes(),
              (std::vector<Box>{kNewerVersion,
                                {kExecutionFailed, QvMsgButtons::YesNo, QvMsgIcon::Exclamation}}));
    EXPECT_FALSE(std::filesystem::exists(TempPath("Setup.bin")));
    EXPECT_TRUE(dialog.isVisible());
}

// With the shipped empty key nothing could be installed: the click says so and asks nobody.
TEST_F(CTrawlixDlgUpdateTest, AnUpdateThatCouldNotBeInstalledIsRefusedBeforeAnythingIsFetched) {
    qvtest::RawLoopbackServer server(NewerVersionReply);
    UseServerWithShippedKey(server.Port());
    Open();
    Click();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    const std::string strText = m_boxes.ShownBoxes()[0].request.strText.toStdString();
    EXPECT_EQ(strText.rfind("The update settings of \"env.json\" cannot be used: the setting "
                            "\"publisherkey\" holds no public key",
                            0),
              0u)
        << strText;
    EXPECT_TRUE(m_pDialog->IsUpdateIdle());
    EXPECT_TRUE(server.Requests().empty());
}

#else

// A package manager's build: with the shipped empty key, and no helper beside the program, a
// newer version is named; nothing more is fetched and the bar stays hidden.
TEST_F(CTrawlixDlgUpdateTest, ANewerVersionIsLeftToThePackageManager) {
    qvtest::RawLoopbackServer server(NewerVersionReply);
    UseServerWithShippedKey(server.Port());
    CTrawlixDlgDlg& dialog = Open();
    ClickAndWait();
    EXPECT_EQ(Boxes(), std::vector<Box>{kNewerVersion});
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(dialog.Controls().pProgress->isHidden());
    EXPECT_TRUE(m_moves.empty());
    EXPECT_TRUE(dialog.isVisible());
}

#endif

}  // namespace
