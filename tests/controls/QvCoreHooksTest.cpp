/*
 * Checks that InstallCoreHooks connects the event pump and the folder chooser of qv::platform to
 * Qt. Each test installs the hooks first and clears both afterwards, so neither stays behind for
 * other tests. ChooseFolder blocks while its dialog is open, so the tests start a timer beforehand
 * that finds the dialog from inside the event loop and accepts or rejects it.
 */
#include "controls/QvCoreHooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <string>

#include "controls/QvQtText.h"
#include "platform/EventPump.h"
#include "platform/FolderChooser.h"
#include "support/TempTree.h"

namespace {

constexpr int kWaitMs = 5000;

class QvCoreHooksTest : public testing::Test {
protected:
    void SetUp() override { qv::ui::InstallCoreHooks(); }
    void TearDown() override {
        qv::platform::SetEventPumpHook(nullptr);
        qv::platform::SetFolderChooserHook(nullptr);
    }

    // Runs answer on the folder dialog as soon as it is open.
    static void AnswerDialog(QTimer& timer, const std::function<void(QFileDialog*)>& answer) {
        timer.setInterval(10);
        // The connected lambda runs after this method has returned, so the counter lives in shared
        // memory. The timer is captured by reference and must outlive the dialog. After 5000 / 10
        // = 500 ticks without a dialog, the next one stops the timer.
        auto nTries = std::make_shared<int>(0);
        QObject::connect(&timer, &QTimer::timeout, [&timer, answer, nTries] {
            auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (pDialog == nullptr) {
                if (++*nTries > kWaitMs / 10)
                    timer.stop();
                return;
            }
            timer.stop();
            answer(pDialog);
        });
        timer.start();
    }
};

TEST_F(QvCoreHooksTest, PumpDispatchesPendingEvents) {
    bool bRan = false;
    QTimer::singleShot(0, [&] { bRan = true; });
    qv::platform::DispatchPendingEvents();
    EXPECT_TRUE(bRan);
}

TEST_F(QvCoreHooksTest, ChooserOpensOnTheInitialFolderWithItsTitle) {
    qvtest::TempTree tree;
    tree.AddFolder("start/inner");
    const QString strStart = QString::fromStdString(tree.Path("start"));
    QString strTitle;
    QString strOpenedOn;
    QTimer timer;
    AnswerDialog(timer, [&](QFileDialog* pDialog) {
        strTitle = pDialog->windowTitle();
        strOpenedOn = pDialog->directory().absolutePath();
        // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the file dialog's version.
        static_cast<QDialog*>(pDialog)->accept();
    });
    QWidget owner;
    std::u16string chosen = u"stale";
    EXPECT_TRUE(qv::platform::ChooseFolder(&owner, u"Select Search Folder.",
                                           strStart.toStdU16String(), chosen));
    EXPECT_EQ(strTitle, "Select Search Folder.");
    EXPECT_EQ(strOpenedOn, QDir(strStart).absolutePath());
    EXPECT_EQ(qv::ui::ToQString(chosen), strStart);
}

TEST_F(QvCoreHooksTest, CancelledChooserGivesNothing) {
    QTimer timer;
    AnswerDialog(timer, [](QFileDialog* pDialog) { pDialog->reject(); });
    // A filled string shows that cancelling empties the output instead of leaving it untouched.
    std::u16string chosen = u"stale";
    EXPECT_FALSE(qv::platform::ChooseFolder(nullptr, u"", u"", chosen));
    EXPECT_TRUE(chosen.empty());
}

}  // namespace
