/*
 * Tests the Qt implementation of the UI host, which pumps events for CQvWinUtilFunc and lets the
 * user choose a folder. The fixture's host registers itself when it is built, so each test starts
 * with it in place and reaches it directly or through CQvWinUtilFunc. ChooseFolder blocks while
 * its dialog is open, so a timer started beforehand answers it from inside the event loop.
 */
#include "controls/QvQtUiHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <string>

#include "controls/QvQtText.h"
#include "foundation/CQvWinUtilFunc.h"
#include "support/TempTree.h"

namespace {

constexpr int kWaitMs = 5000;

class QvQtUiHostTest : public testing::Test {
protected:
    qv::ui::QvQtUiHost m_host;

    // Runs answer on the folder dialog as soon as it is open.
    static void AnswerDialog(QTimer& timer, const std::function<void(QFileDialog*)>& answer) {
        timer.setInterval(10);
        // Shared because the lambda goes on using the counter after this method has returned; it
        // gives up on the tick after 500 misses.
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

TEST_F(QvQtUiHostTest, PumpDispatchesPendingEvents) {
    bool bRan = false;
    QTimer::singleShot(0, [&] { bRan = true; });
    CQvWinUtilFunc::GetInstance()->PumpFinal();
    EXPECT_TRUE(bRan);
}

TEST_F(QvQtUiHostTest, HandsItselfInForItsLifetime) {
    EXPECT_EQ(CQvWinUtilFunc::GetInstance()->GetUiHost(), &m_host);
    {
        qv::ui::QvQtUiHost inner;
        EXPECT_EQ(CQvWinUtilFunc::GetInstance()->GetUiHost(), &inner);
    }
    // Destroying the inner host leaves no host at all; m_host is still alive but is not put back.
    EXPECT_EQ(CQvWinUtilFunc::GetInstance()->GetUiHost(), nullptr);
}

TEST_F(QvQtUiHostTest, ChooserOpensOnTheInitialFolderWithItsTitle) {
    qvtest::TempTree tree;
    tree.AddFolder("start/inner");
    const QString strStart = QString::fromStdString(tree.Path("start"));
    QString strTitle;
    QString strOpenedOn;
    QTimer timer;
    AnswerDialog(timer, [&](QFileDialog* pDialog) {
        strTitle = pDialog->windowTitle();
        strOpenedOn = pDialog->directory().absolutePath();
        // The cast is needed because QFileDialog makes accept() protected; the virtual call still
        // ends in its own version.
        static_cast<QDialog*>(pDialog)->accept();
    });
    QWidget owner;
    QvString strChosen(u"stale");
    EXPECT_TRUE(m_host.ChooseFolder(qv::ui::ToOwnerWindow(&owner),
                                    QvString(u"Select Search Folder."),
                                    qv::ui::ToQvString(strStart), strChosen));
    EXPECT_EQ(strTitle, "Select Search Folder.");
    EXPECT_EQ(strOpenedOn, QDir(strStart).absolutePath());
    EXPECT_EQ(qv::ui::ToQString(strChosen), strStart);
}

TEST_F(QvQtUiHostTest, CancelledChooserGivesNothing) {
    QTimer timer;
    AnswerDialog(timer, [](QFileDialog* pDialog) { pDialog->reject(); });
    QvString strChosen(u"stale");
    // Runs without an owner, title or start folder; the old text in strChosen must be gone after
    // the cancel.
    EXPECT_FALSE(m_host.ChooseFolder(nullptr, QvString(u""), QvString(u""), strChosen));
    EXPECT_TRUE(strChosen.IsEmpty());
}

}  // namespace
