// A window's place on its screen: brought whole inside the screen's available
// area, frame included, made smaller only down to its smallest size.
#include "windows/Backdrop.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A laptop's screen of 1366 x 768 beside a 32-pixel panel at its top, and a
// window manager's frame: a 20-pixel title bar, 1-pixel sides, a 5-pixel bottom.
const QRect kArea(0, 32, 1366, 736);
const QMargins kFrame(1, 20, 1, 5);

TEST(WindowPlace, FitInAreaMovesAndShrinksOnlyAsMuchAsItMust) {
    const struct {
        const char* what;
        QRect client;
        QSize minimum;
        QRect fitted;
    } cases[] = {
        {"already inside stays", {200, 100, 800, 500}, {700, 400}, {200, 100, 800, 500}},
        {"frame just inside stays", {1, 52, 1364, 711}, {700, 400}, {1, 52, 1364, 711}},
        {"too low: its frame ends on the area's bottom", {0, 300, 1008, 600}, {700, 400}, {1, 163, 1008, 600}},
        {"past the right edge: moved left", {900, 100, 800, 500}, {700, 400}, {565, 100, 800, 500}},
        {"above the panel: moved below it", {100, 10, 800, 500}, {700, 400}, {100, 52, 800, 500}},
        {"too tall: as tall as the area holds", {0, 132, 1008, 724}, {700, 604}, {1, 52, 1008, 711}},
        {"too wide: as wide as the area holds", {50, 100, 1600, 500}, {700, 400}, {1, 100, 1364, 500}},
        {"smallest size taller than the area: the title bar stays in it",
         {0, 300, 1008, 800},
         {700, 760},
         {1, 52, 1008, 760}},
    };
    for (const auto& c : cases) {
        const QRect fitted = windows::FitInArea(c.client, kFrame, kArea, c.minimum);
        EXPECT_EQ(fitted, c.fitted) << c.what;
        if (c.minimum.height() + 25 <= kArea.height()) {
            EXPECT_TRUE(kArea.contains(fitted.marginsAdded(kFrame))) << c.what;
        }
    }
    // Without a frame (no window manager) the window's own area fills it.
    EXPECT_EQ(windows::FitInArea({0, 132, 1008, 724}, QMargins(), kArea, {700, 604}), QRect(0, 44, 1008, 724));
}

// The offscreen platform frames its windows as a window manager does.
TEST(WindowPlace, AShownWindowIsFittedWithItsFrame) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setMinimumSize(300, 200);
    window.setGeometry(area.right() - 100, area.bottom() - 100, 400, area.height() + 300);
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.frameGeometry() != window.geometry(); }));
    windows::FitOnScreen(&window);
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().height();
    EXPECT_EQ(window.frameGeometry().bottom(), area.bottom());
    EXPECT_EQ(window.frameGeometry().right(), area.right());
    EXPECT_EQ(window.width(), 400);

    // KeepOnScreen moves it and never changes its size.
    window.resize(400, area.height() + 300);
    windows::KeepOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().topLeft().y(), area.top());
    EXPECT_EQ(window.height(), area.height() + 300);
}

// At each showing a window is fitted on the screen. (The offscreen platform
// knows a window's frame before it appears; a window manager's frame is known
// only later: tests/windows/main/WindowPlaceOnXTest.cpp shows that case.)
TEST(WindowPlace, FittedOnTheScreenAtEachShowing) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    windows::FitOnScreenWhenShown(&window);
    window.setMinimumSize(300, 200);
    for (const int below : {-50, 100}) {
        SCOPED_TRACE(below);
        window.setGeometry(area.left() + 10, area.bottom() + below, 500, 400);
        window.show();
        EXPECT_TRUE(area.contains(window.frameGeometry()));
        EXPECT_EQ(window.frameGeometry().bottom(), area.bottom());
        EXPECT_EQ(window.size(), QSize(500, 400));
        window.hide();
    }
}

// With the window layer's rule, every window of the program, whatever its
// kind, opens within the screen's available area with its frame, at its
// first showing as at the next; a pop-up menu is left where Qt puts it.
TEST(WindowPlace, EveryWindowOfTheProgramOpensWithinTheArea) {
    windows::FitEveryWindowOnScreen();
    windows::FitEveryWindowOnScreen();  // a second call changes nothing
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(area.left() + 20, area.top() + 40, 300, 200);
    main.show();
    const struct {
        const char* what;
        QWidget* parent;
        Qt::WindowFlags flags;
    } cases[] = {
        {"a document window", nullptr, Qt::Window},
        {"a tool window of the main window", &main, Qt::Tool},
        {"a dialog", &main, Qt::Dialog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window(c.parent, c.flags);
        for (const int below : {0, 300}) {
            SCOPED_TRACE(below);
            // Its own area only just fits above the area's bottom: its frame
            // does not.
            window.move(area.right() - 250, area.bottom() - 201 + below);
            window.resize(300, 200);
            window.show();
            ASSERT_TRUE(testsupport::waitUntil([&] { return window.windowHandle()->isExposed(); }));
            EXPECT_TRUE(area.contains(window.frameGeometry()));
            EXPECT_EQ(window.frameGeometry().bottomRight(), area.bottomRight());
            EXPECT_EQ(window.size(), QSize(300, 200));
            window.hide();
        }
    }
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(area.bottomRight() - QPoint(5, 5));
    ASSERT_TRUE(testsupport::waitUntil([&] { return menu.isVisible(); }));
    const QRect placed = menu.geometry();
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.geometry(), placed);
}

}  // namespace
