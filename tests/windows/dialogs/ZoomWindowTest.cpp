// The magnifier: the area it shows, its magnification steps and their cap,
// its title, what the toolbar item does with it, where it opens, what it
// keeps when it closes, and the pixels it draws.
#include "controls/Canvas.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "windows/dialogs/ZoomWindow.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <limits>
#include <utility>

namespace {

using Pointer = ZoomWindow::PreviewPointer;

// The stored place, the magnification, the picture and the closing callback are static and outlive
// the window, so they are set before each test. The callback counts how often the magnifier
// reports that it closed.
class Magnifier : public ::testing::Test {
protected:
    void SetUp() override {
        RizadiInterface::ZoomWindowVisible = false;
        // Both coordinates at 0 stand for no stored place, so the first opening picks its default
        // position.
        RizadiInterface::ZoomWindowTop = RizadiInterface::ZoomWindowLeft = 0;
        RizadiStrings::ZoomInTheZoomWindow = 0;
        // Four quarters of four colours, 100 x 100.
        QImage picture(100, 100, QImage::Format_ARGB32);
        // The quarters are red at top left, blue at top right, green at bottom left and yellow at
        // bottom right. A swapped axis or a shifted area therefore shows as a wrong colour.
        picture.fill(Qt::red);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                picture.setPixelColor(x, y, x < 50 ? (y < 50 ? Qt::red : Qt::green) : (y < 50 ? Qt::blue : Qt::yellow));
        RizadiStrings::PicPreview = picture;
        ZoomWindow::Closed = [this] { ++closings; };
    }
    void TearDown() override {
        // The window goes before the callback is cleared, and the callback must not outlast the
        // fixture that it captures. Deleting null is harmless when no window is left.
        delete ZoomWindow::Existing();
        ZoomWindow::Closed = nullptr;
        RizadiStrings::PicPreview = QImage();
        RizadiInterface::ZoomWindowVisible = false;
    }
    // Deferred deletions are sent by name, because processEvents alone may leave them pending when
    // no event loop is running. The second call then delivers what remains, paints included.
    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    int closings = 0;
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // The widget is the parent, so the counter is deleted along with the widget it watches.
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False lets the paint go on to the widget, so counting does not change what is drawn.
        return false;
    }
};

}  // namespace

// The area is the canvas divided by the zoom, and its corner is the centre less half of the
// undivided quotient, cut toward zero. A width of 300 at x4 around 0 gives 75 wide from -37.5, so
// -37. At x400 the size is 0 and the corner is 50 - 0.25 = 49.75, so 49.
TEST(MagnifierArithmetic, TheCanvasShowsTheAreaAroundThePointerPixel) {
    const struct {
        QSize canvas;
        qint32 zoom;
        QPoint centre;
        QRect source;
    } cases[] = {
        {{200, 200}, 2, {500, 300}, {450, 250, 100, 100}},
        {{200, 200}, 1, {10, 10}, {-90, -90, 200, 200}},  // beyond the picture: left blank
        {{300, 200}, 4, {0, 0}, {-37, -25, 75, 50}},      // halves truncated toward zero
        {{200, 200}, 400, {50, 50}, {49, 49, 0, 0}},      // more than the canvas: nothing drawn
        {{200, 200}, 0, {50, 50}, {-50, -50, 200, 200}},  // no magnification counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomWindow::SourceRect(c.canvas, c.zoom, c.centre), c.source) << c.zoom << " at " << c.centre.x();
}

// Halving drops the fraction and stops at 1, so 3 goes to 1. The row for half the cap expects
// doubling to land on the cap itself, which holds for an even cap. The largest qint32 cannot be
// doubled without overflow, and half of it is still expected to come back as the cap.
TEST(MagnifierArithmetic, StepsDoubleAndHalveBetweenOneAndTheCap) {
    const qint32 max = ZoomWindow::kMaxZoom;
    const struct {
        qint32 zoom, larger, smaller;
    } cases[] = {
        {2, 4, 1},
        {1, 2, 1},
        {3, 6, 1},
        {0, 1, 1},
        {max, max, max / 2},
        {max / 2, max, max / 4},
        {std::numeric_limits<qint32>::max(), max, max},  // a runaway value comes back within the cap
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomWindow::Larger(c.zoom), c.larger) << c.zoom;
        EXPECT_EQ(ZoomWindow::Smaller(c.zoom), c.smaller) << c.zoom;
    }
    EXPECT_EQ(ZoomWindow::TitleFor(4), QStringLiteral("zoom x4"));
}

// One window is followed from opening to closing and to the next opening. The return value tells
// the caller which pointer the preview should show.
TEST_F(Magnifier, ToolbarOpensAtTwoClicksChangeItAndClosingKeepsThePlace) {
    EXPECT_EQ(ZoomWindow::ToggleFromToolbar(), Pointer::MagnifyLarger);
    ZoomWindow* window = ZoomWindow::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(RizadiInterface::ZoomWindowVisible);
    EXPECT_EQ(RizadiStrings::ZoomInTheZoomWindow, 2);
    // grab paints the window at once, so the title can be read after a paint without running the
    // event loop.
    window->grab();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("zoom x2"));
    EXPECT_FALSE(window->ZoomCanvas()->accessibleName().isEmpty());

    EXPECT_EQ(ZoomWindow::PreviewClicked(false), Pointer::MagnifyLarger);
    window->grab();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("zoom x4"));
    // The zoom is a qint32, so the cap is at most 31 doublings above 1. Forty clicks are enough to
    // reach either end and to go on pressing against it.
    for (int i = 0; i < 40; ++i) ZoomWindow::PreviewClicked(false);
    EXPECT_EQ(RizadiStrings::ZoomInTheZoomWindow, ZoomWindow::kMaxZoom);
    for (int i = 0; i < 40; ++i) ZoomWindow::PreviewClicked(true);
    EXPECT_EQ(RizadiStrings::ZoomInTheZoomWindow, 1);

    window->move(321, 123);
    EXPECT_EQ(ZoomWindow::ToggleFromToolbar(), Pointer::Arrow);
    // The window is still awaiting deletion after the toggle, so the pending events have to run
    // before Existing is asked.
    Settle();
    EXPECT_EQ(ZoomWindow::Existing(), nullptr);
    EXPECT_FALSE(RizadiInterface::ZoomWindowVisible);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(QPoint(RizadiInterface::ZoomWindowLeft, RizadiInterface::ZoomWindowTop), QPoint(321, 123));

    // The next opening stands where the last one closed, at x2 again.
    ZoomWindow::ToggleFromToolbar();
    ASSERT_NE(ZoomWindow::Existing(), nullptr);
    EXPECT_EQ(ZoomWindow::Existing()->pos(), QPoint(321, 123));
    EXPECT_EQ(RizadiStrings::ZoomInTheZoomWindow, 2);
}

// With no picture the toggle clears the visible flag but keeps the window, and it leaves the
// pointer alone. A click on the preview then has no effect on the magnification, which stays at 2.
TEST_F(Magnifier, WithoutAPictureTheToolbarOnlyStopsTheTracking) {
    ZoomWindow::ToggleFromToolbar();
    RizadiStrings::PicPreview = QImage();
    EXPECT_EQ(ZoomWindow::ToggleFromToolbar(), Pointer::Unchanged);
    EXPECT_FALSE(RizadiInterface::ZoomWindowVisible);
    ASSERT_NE(ZoomWindow::Existing(), nullptr);  // idle, still open
    EXPECT_EQ(ZoomWindow::PreviewClicked(false), Pointer::Unchanged);
    EXPECT_EQ(RizadiStrings::ZoomInTheZoomWindow, 2);
}

TEST_F(Magnifier, FirstOpeningStandsBelowTheTopAndInFromTheRight) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ZoomWindow::ToggleFromToolbar();
    // The default place is 400 in from the right edge and 150 below the top of the usable screen.
    // On an area 1920 wide that starts at 0,0 this is 1520,150.
    EXPECT_EQ(ZoomWindow::Existing()->pos(), QPoint(available.left() + available.width() - 400, available.top() + 150));
    ZoomWindow::ToggleFromToolbar();
    Settle();
    // One stored coordinate of 0 is used as it is.
    RizadiInterface::ZoomWindowTop = 0;
    // The closing above stored a place of its own, so both coordinates are written again. Only 0
    // for both would count as no place.
    RizadiInterface::ZoomWindowLeft = 300;
    ZoomWindow::ToggleFromToolbar();
    EXPECT_EQ(ZoomWindow::Existing()->pos(), QPoint(300, 0));
}

TEST_F(Magnifier, DrawsThePixelsAroundThePointEachZTimesLarger) {
    ZoomWindow::ToggleFromToolbar();
    ZoomWindow* window = ZoomWindow::Existing();
    ASSERT_NE(window, nullptr);
    // The canvas takes the whole window, as the size check on the shot confirms, so canvas points
    // can be worked out from 200 x 200.
    window->resize(200, 200);
    // x2 around the picture's centre: 100 x 100 picture pixels, the four
    // quarters each 100 x 100 on the canvas.
    ZoomWindow::Follow({50, 50});
    // At x2 around 50,50 the area starts at 0,0, so canvas point 20,20 shows picture pixel 10,10
    // and 180,20 shows pixel 90,10.
    QImage shot = window->ZoomCanvas()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(200, 200));
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(180, 20), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(20, 180), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(180, 180), QColor(Qt::yellow));

    // Near the corner: the area beyond the picture stays the background.
    const QColor background = window->ZoomCanvas()->palette().color(QPalette::Window);
    // The area now starts at -50,-50. Canvas point 50,50 falls on -25,-25, outside the picture,
    // while 150,150 falls on pixel 25,25, which is red.
    ZoomWindow::Follow({0, 0});
    shot = window->ZoomCanvas()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(50, 50), background);
    EXPECT_EQ(shot.pixelColor(150, 150), QColor(Qt::red));

    // A new layout of the preview blanks it until the next move.
    ZoomWindow::Clear();
    shot = window->ZoomCanvas()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(150, 150), background);
    ZoomWindow::Follow({0, 0});
    shot = window->ZoomCanvas()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(150, 150), QColor(Qt::red));
}

TEST_F(Magnifier, EveryChangeOfTheMagnificationRedrawsTheTitleAndThePictureAtOnce) {
    // Nothing but the event loop paints here: no mouse move follows.
    ZoomWindow::ToggleFromToolbar();
    ZoomWindow* window = ZoomWindow::Existing();
    ASSERT_NE(window, nullptr);
    // The paints of the opening are let through before the counter is attached, so they cannot
    // pass for a redraw caused by a command.
    Settle();
    auto* counter = new PaintCounter(window->ZoomCanvas());
    // The rows build on one another: x2 from the opening, then x4, x8, back to x4, and x2 after
    // the magnifier wakes. Changing their order changes the expected titles.
    const struct {
        const char* name;
        std::function<void()> command;
        const char* title;
    } cases[] = {
        {"a click on the preview", [] { ZoomWindow::PreviewClicked(false); }, "zoom x4"},
        {"another", [] { ZoomWindow::PreviewClicked(false); }, "zoom x8"},
        {"an Alt-click", [] { ZoomWindow::PreviewClicked(true); }, "zoom x4"},
        {"the toolbar waking the magnifier left idle without a picture",
         [] {
             // The picture is taken away so that the first toggle leaves the window idle but open.
             // The second toggle, with the picture back, wakes that same window, so the pointer
             // and the counter stay valid.
             const QImage picture = std::exchange(RizadiStrings::PicPreview, QImage());
             ZoomWindow::ToggleFromToolbar();
             RizadiStrings::PicPreview = picture;
             ZoomWindow::ToggleFromToolbar();
         },
         "zoom x2"},
    };
    for (const auto& c : cases) {
        const int before = counter->paints;
        c.command();
        Settle();
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.title)) << c.name;
        // The toolkit may merge or repeat paints, so the check asks for at least one more and not
        // for an exact number.
        EXPECT_GT(counter->paints, before) << c.name;
    }
}
