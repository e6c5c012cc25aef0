/*
 * Tests QvMessageBox in two ways: against QvScriptedMessageBox, which answers from a script and
 * records the requests, and against the real service, which opens a QMessageBox. Show blocks until
 * there is an answer, so for the real box a BoxDriver must be created before the call; its timer
 * fires inside the box's own event loop and presses a button. The scripted object is likewise
 * created before the first Show of its test. A call from a worker thread is carried out on the UI
 * thread, which has to dispatch events meanwhile.
 */
#include "controls/QvMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>

#include "controls/QvScriptedMessageBox.h"

namespace {

constexpr int kWaitMs = 5000;

// Answers the real box: act runs on it once it is open, looked for as the event loop of the
// box turns, for at most kWaitMs.
class BoxDriver {
public:
    explicit BoxDriver(std::function<void(QMessageBox&)> act) : m_act(std::move(act)) {
        m_timer.setInterval(10);
        // The lambda holds this, so the driver must stay where it was built; the connection ends
        // when the member timer is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (pBox == nullptr) {
                // At one tick every 10 ms, 500 ticks make up kWaitMs; the next one without a box
                // gives up.
                if (++m_nTries > kWaitMs / 10)
                    m_timer.stop();
                return;
            }
            // Stopped first, so that act runs once even if it keeps an event loop turning.
            m_timer.stop();
            m_act(*pBox);
        });
        m_timer.start();
    }

private:
    std::function<void(QMessageBox&)> m_act;
    QTimer m_timer;
    int m_nTries = 0;
};

TEST(QvMessageBoxTest, ScriptedAnswersAndWhatWasShown) {
    qvtest::QvScriptedMessageBox script;
    // One answer is scripted for three boxes. The later two get the script's fallback, Ok for an
    // Ok box and No for a YesNo box.
    script.Script(QvMsgAnswer::Yes);
    QWidget owner;
    QvMessageBox* pBox = QvMessageBox::GetInstance();
    EXPECT_EQ(pBox->Show("An updated version exists. Do you want to update?", {},
                         QvMsgButtons::YesNo, QvMsgIcon::Question, &owner),
              QvMsgAnswer::Yes);
    EXPECT_EQ(pBox->Show("There is no saved search history."), QvMsgAnswer::Ok);
    EXPECT_EQ(
        pBox->Show("Do you want to save your search in history?", "Caption", QvMsgButtons::YesNo),
        QvMsgAnswer::No);

    const auto shown = script.ShownBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].request.strText, "An updated version exists. Do you want to update?");
    // The empty caption has been replaced by the application name by the time the request is
    // recorded.
    EXPECT_EQ(shown[0].request.strCaption, QCoreApplication::applicationName());
    EXPECT_EQ(shown[0].request.eButtons, QvMsgButtons::YesNo);
    EXPECT_EQ(shown[0].request.eIcon, QvMsgIcon::Question);
    EXPECT_EQ(shown[0].request.pOwner, &owner);
    EXPECT_EQ(shown[1].request.eButtons, QvMsgButtons::Ok);
    EXPECT_EQ(shown[1].request.eIcon, QvMsgIcon::None);
    EXPECT_EQ(shown[2].request.strCaption, "Caption");
}

TEST(QvMessageBoxTest, WorkerThreadWaitsForTheAnswerFromTheUiThread) {
    qvtest::QvScriptedMessageBox script;
    script.Script(QvMsgAnswer::Yes);
    std::latch started(1);
    std::atomic<bool> bDone{false};
    // Starts as the opposite of the scripted answer, so Yes at the end must come from Show. It is
    // a plain variable, read after join(), which makes the worker's write visible.
    QvMsgAnswer eAnswer = QvMsgAnswer::No;
    std::thread worker([&] {
        started.count_down();
        eAnswer = QvMessageBox::GetInstance()->Show("The file path is not valid!!", {},
                                                    QvMsgButtons::YesNo, QvMsgIcon::Exclamation);
        bDone = true;
    });
    started.wait();
    // Nothing runs the box until this thread dispatches events, so the worker is still waiting.
    EXPECT_FALSE(bDone.load());
    // qWaitFor dispatches events, which lets the box run here and frees the worker. Joining first
    // would leave both threads waiting for each other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bDone.load(); }, kWaitMs));
    worker.join();
    EXPECT_EQ(eAnswer, QvMsgAnswer::Yes);
    const auto shown = script.ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].pThread, QApplication::instance()->thread());
    EXPECT_EQ(shown[0].request.strText, "The file path is not valid!!");
}

// The real service, answered by pressing a button of the box once it is open.
TEST(QvMessageBoxTest, DefaultServiceShowsAQMessageBox) {
    struct Case {
        QvMsgButtons eButtons;
        QvMsgIcon eIcon;
        QMessageBox::StandardButton ePress;
        QMessageBox::Icon eQtIcon;
        QvMsgAnswer eExpected;
    };
    // Exclamation maps to Qt's Warning and Error to Critical; the other two icons keep their
    // names. Both answers of a YesNo box are pressed once.
    const Case cases[] = {
        {QvMsgButtons::YesNo, QvMsgIcon::Question, QMessageBox::No, QMessageBox::Question,
         QvMsgAnswer::No},
        {QvMsgButtons::YesNo, QvMsgIcon::Exclamation, QMessageBox::Yes, QMessageBox::Warning,
         QvMsgAnswer::Yes},
        {QvMsgButtons::Ok, QvMsgIcon::Error, QMessageBox::Ok, QMessageBox::Critical,
         QvMsgAnswer::Ok},
        {QvMsgButtons::Ok, QvMsgIcon::Information, QMessageBox::Ok, QMessageBox::Information,
         QvMsgAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.eQtIcon));
        QString strSeenText;
        QString strSeenCaption;
        QMessageBox::Icon eSeenIcon = QMessageBox::NoIcon;
        int nButtons = 0;
        const BoxDriver driver([&](QMessageBox& box) {
            strSeenText = box.text();
            strSeenCaption = box.windowTitle();
            eSeenIcon = box.icon();
            nButtons = static_cast<int>(box.buttons().size());
            // The click ends the box's event loop, so Show returns; the values are copied before
            // that, while the box is still open.
            box.button(c.ePress)->click();
        });
        const QvMsgAnswer eAnswer =
            QvMessageBox::GetInstance()->Show("Text shown", "Error!", c.eButtons, c.eIcon);
        EXPECT_EQ(eAnswer, c.eExpected);
        EXPECT_EQ(strSeenText, "Text shown");
        EXPECT_EQ(strSeenCaption, "Error!");
        EXPECT_EQ(eSeenIcon, c.eQtIcon);
        EXPECT_EQ(nButtons, c.eButtons == QvMsgButtons::YesNo ? 2 : 1);
    }
}

// A server's "msg" goes into boxes: markup and links in it must show as the text they are.
TEST(QvMessageBoxTest, MarkupInTheTextIsShownAsText) {
    const QString strText = QStringLiteral(
        "[0102] <b>Pay</b> <a href=\"http://127.0.0.1/pay\">here</a>\n"
        "Update version can not be checked!!");
    // Both start as AutoText, so the checks for PlainText fail if the driver does not run or finds
    // no label.
    Qt::TextFormat eFormat = Qt::AutoText;
    Qt::TextFormat eLabelFormat = Qt::AutoText;
    QString strLabelText;
    const BoxDriver driver([&](QMessageBox& box) {
        eFormat = box.textFormat();
        // qt_msgbox_label is the object name Qt gives the label that holds the text inside a
        // QMessageBox.
        if (const auto* pLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            eLabelFormat = pLabel->textFormat();
            strLabelText = pLabel->text();
        }
        box.button(QMessageBox::Ok)->click();
    });
    QvMessageBox::GetInstance()->Show(strText, {}, QvMsgButtons::Ok, QvMsgIcon::Exclamation);
    EXPECT_EQ(eFormat, Qt::PlainText);
    EXPECT_EQ(eLabelFormat, Qt::PlainText);
    EXPECT_EQ(strLabelText, strText);
}

// A box whose answer cannot be undone can make No its default, so that Enter answers No.
TEST(QvMessageBoxTest, EnterAnswersTheDefaultButton) {
    struct Case {
        QvMsgButtons eButtons;
        bool bDefaultNo;
        QMessageBox::StandardButton eDefault;
        QvMsgAnswer eExpected;
    };
    // The last row has no No button, so asking for No as the default leaves Ok in place.
    const Case cases[] = {
        {QvMsgButtons::YesNo, false, QMessageBox::Yes, QvMsgAnswer::Yes},
        {QvMsgButtons::YesNo, true, QMessageBox::No, QvMsgAnswer::No},
        {QvMsgButtons::Ok, true, QMessageBox::Ok, QvMsgAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bDefaultNo);
        QMessageBox::StandardButton eSeenDefault = QMessageBox::NoButton;
        const BoxDriver driver([&](QMessageBox& box) {
            // defaultButton() returns a button object; standardButton() turns it into the enum
            // value that the table holds.
            eSeenDefault = box.standardButton(box.defaultButton());
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QvMessageBoxRequest request;
        request.strText = QStringLiteral("Delete the 3 listed files and folders permanently?");
        request.eButtons = c.eButtons;
        request.eIcon = QvMsgIcon::Exclamation;
        request.bDefaultNo = c.bDefaultNo;
        EXPECT_EQ(QvMessageBox::GetInstance()->Show(request), c.eExpected);
        EXPECT_EQ(eSeenDefault, c.eDefault);
    }
}

TEST(QvMessageBoxTest, TheDefaultButtonReachesTheService) {
    qvtest::QvScriptedMessageBox script;
    QvMessageBoxRequest request;
    request.strText = QStringLiteral("Sure?");
    request.eButtons = QvMsgButtons::YesNo;
    request.bDefaultNo = true;
    // Nothing is scripted, so No is the fallback for a YesNo box and says nothing about the
    // default; the recorded requests below do that.
    EXPECT_EQ(QvMessageBox::GetInstance()->Show(request), QvMsgAnswer::No);
    QvMessageBox::GetInstance()->Show("Sure?", {}, QvMsgButtons::YesNo);
    const auto shown = script.ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].request.bDefaultNo);
    EXPECT_EQ(shown[0].request.strCaption, QCoreApplication::applicationName());
    EXPECT_FALSE(shown[1].request.bDefaultNo) << "Yes stays the default otherwise";
}

}  // namespace
