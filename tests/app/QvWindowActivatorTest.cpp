// A second start brings the running window back: restored from the task bar, and its open
// modal dialog, if any, shown instead of the window behind it.
#include "app/QvWindowActivator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {

constexpr int kWaitMs = 5000;

TEST(QvWindowActivatorTest, AMinimisedWindowIsRestoredAndShown) {
    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    QvWindowActivator activator(&window);
    activator.ActivateInstance();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(QvWindowActivatorTest, AnOpenModalDialogIsTheOneBroughtBack) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    QDialog dialog(&window);
    dialog.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // Another program's window has the focus when the second start comes.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, kWaitMs));

    QvWindowActivator activator(&window);
    activator.ActivateInstance();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, kWaitMs));
}

TEST(QvWindowActivatorTest, AWindowAlreadyGoneIsLeftAlone) {
    // The user's other window keeps the focus: nothing is brought forward in its place.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, kWaitMs));
    auto pWindow = std::make_unique<QWidget>();
    QvWindowActivator activator(pWindow.get());
    pWindow.reset();
    activator.ActivateInstance();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
    EXPECT_EQ(QApplication::topLevelWidgets(), QWidgetList{&other});
}

}  // namespace
