// The full-screen view's arithmetic without a screen: wrap-around, the
// scale of a new item by the fitting preferences, its place, the zoom
// limits, the pans, the drags, the movie's controller bar, the caption, the
// help text, the slideshow clock, the key map and the pointer shapes.
#include "texts/Constantes.h"
#include "windows/fullscreen/FullScreenRules.h"

#include <gtest/gtest.h>
#include <QPoint>

#include <limits>
#include <vector>

using namespace fullscreen;

namespace {

// Plays the full-screen view's rules as plain functions on tables of inputs and expected results,
// so no window is opened. The functions get the screen, the picture's size and the current value
// as arguments. Where steps follow each other, the test keeps the zoom, the position or the tick
// count in a local variable and feeds each result into the next call. A new item goes from
// InitialZoom to Place, and a left or top like the ones Place gives is what the pans and drags
// start from.
const QSize kScreen(1024, 768);

// Gives a size as text such as 800x600, so that a failing row can be told from its neighbours.
std::string Name(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

}  // namespace

TEST(FullScreenRules, PixelsTruncateTowardZeroAndStayInRange) {
    const struct {
        double value;
        qint32 pixels;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {128.0, 128},
        {1e12, std::numeric_limits<qint32>::max()},
        {-1e12, std::numeric_limits<qint32>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Pixels(c.value), c.pixels) << c.value;
}

// n is the last index, not the count: {4, 4} is the fifth of five items, and -1 stands for an
// empty list. In the last row, adding 1 to the index before comparing it with n would overflow. An
// index beyond the end gives 0 as next and n as previous.
TEST(FullScreenRules, NextAndPreviousWrapAround) {
    const struct {
        qint32 index, n, next, previous;
    } cases[] = {
        {0, 4, 1, 4},   // first: previous is the last
        {4, 4, 0, 3},   // last: next is the first
        {2, 4, 3, 1},
        {0, 0, 0, 0},   // one item: both stay on it
        {0, -1, 0, 0},  // no item at all
        {std::numeric_limits<qint32>::max(), 4, 0, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Next(c.index, c.n), c.next) << c.index << " of 0.." << c.n;
        EXPECT_EQ(Previous(c.index, c.n), c.previous) << c.index << " of 0.." << c.n;
    }
}

// The rows show what each flag does: with the first one false the scale stays 1, the second lets a
// larger picture shrink, the third lets a smaller one grow. The fit is not held to the limits of
// the zoom steps, hence 32 for 32x24 and 0.0512 for 20000x15000.
TEST(FullScreenRules, NewItemsAreScaledByTheFittingPreferences) {
    const FitPrefs defaults{true, true, false};
    const FitPrefs smallerToo{true, true, true};
    const FitPrefs off{false, true, true};
    const FitPrefs notBigger{true, false, false};
    const struct {
        QSize natural;
        FitPrefs prefs;
        double zoom;
        double shownWidth, shownHeight;
        // Negative when the picture is larger than the screen: 2048 wide at scale 1 gives (1024 -
        // 2048) / 2 = -512, so equal parts are cut off on both sides.
        qint32 left, top;
    } cases[] = {
        {{2048, 1024}, defaults, 0.5, 1024, 512, 0, 128},
        {{1024, 2048}, defaults, 0.375, 384, 768, 320, 0},  // the same picture turned
        {{800, 600}, defaults, 1.0, 800, 600, 112, 84},
        {{800, 600}, smallerToo, 1.28, 1024, 768, 0, 0},
        {{1024, 768}, smallerToo, 1.0, 1024, 768, 0, 0},  // as large as the screen is not larger
        {{2048, 1024}, off, 1.0, 2048, 1024, -512, -128},
        {{2048, 1024}, notBigger, 1.0, 2048, 1024, -512, -128},
        {{32, 24}, smallerToo, 32.0, 1024, 768, 0, 0},
        {{20000, 15000}, defaults, 0.0512, 1024, 768, 0, 0},
        {{0, 0}, smallerToo, 1.0, 0, 0, 512, 384},  // a movie without a picture: no division by zero
    };
    for (const auto& c : cases) {
        // For 1024x2048 the ratios are 1024/1024 = 1 and 768/2048 = 0.375. The smaller one wins,
        // which shows 384x768 at left (1024 - 384) / 2 = 320 and top 0.
        const double zoom = InitialZoom(kScreen, c.natural, c.prefs);
        EXPECT_DOUBLE_EQ(zoom, c.zoom) << Name(c.natural);
        // Takes the zoom just computed rather than the row's, so the two functions are checked as
        // a chain.
        const Shown shown = Place(kScreen, c.natural, zoom);
        EXPECT_DOUBLE_EQ(shown.width, c.shownWidth) << Name(c.natural);
        EXPECT_DOUBLE_EQ(shown.height, c.shownHeight) << Name(c.natural);
        EXPECT_EQ(shown.left, c.left) << Name(c.natural);
        EXPECT_EQ(shown.top, c.top) << Name(c.natural);
    }
    // Fit to screen whatever the preferences: the same ratio either way.
    EXPECT_DOUBLE_EQ(FitRatio(kScreen, {800, 600}), 1.28);
    // The width decides here: 1024/2048 = 0.5 is less than 768/1024 = 0.75, and the larger ratio
    // would push the sides off the screen.
    EXPECT_DOUBLE_EQ(FitRatio(kScreen, {2048, 1024}), 0.5);
}

// Each step doubles or halves, then the result is held between 0.0625 and 16. From 0.75 the fourth
// step out would be 0.046875 and becomes 0.0625. A fit may start outside the limits, and then a
// step can go against its direction: zooming in from 32 gives 16, zooming out from 0.0512 gives
// 0.0625.
TEST(FullScreenRules, ZoomStepsMultiplyAndStopAtTheLimits) {
    const struct {
        double from;
        std::vector<double> in, out;
    } cases[] = {
        {1.0, {2, 4, 8, 16, 16}, {0.5, 0.25, 0.125, 0.0625, 0.0625}},
        {0.75, {1.5, 3, 6, 12, 16}, {0.375, 0.1875, 0.09375, 0.0625}},
        {32.0, {16}, {16, 8}},           // beyond the limit after a fit
        {0.0512, {0.1024}, {0.0625}},    // below it
    };
    for (const auto& c : cases) {
        double zoom = c.from;
        // The assignment inside the check carries the zoom to the next step; the macro evaluates
        // its argument once, so each pass is one step.
        for (double expected : c.in) EXPECT_DOUBLE_EQ(zoom = ZoomIn(zoom), expected) << "in from " << c.from;
        // Back to the row's start, as the steps in have left the zoom elsewhere.
        zoom = c.from;
        for (double expected : c.out) EXPECT_DOUBLE_EQ(zoom = ZoomOut(zoom), expected) << "out from " << c.from;
    }
}

TEST(FullScreenRules, StepPansStopAtTheEdgesOfAnOverflowingPicture) {
    // 2560 x 1600 at actual size on a 1280 x 800 screen: Left -640, Top -400.
    qint32 left = -640;
    // A step is 64 on the 1280 window, a twentieth of it, so ten steps cover the 640 pixels from
    // the centred place to the edge exactly.
    for (int step = 1; step <= 10; ++step) EXPECT_EQ(left = StepTowardsStart(left, 1280, 2560), -640 + 64 * step);
    // An eleventh full step would give 64 and bare a strip at the left of the window.
    EXPECT_EQ(StepTowardsStart(left, 1280, 2560), 0) << "the left edge stays at the window's";
    left = -640;
    for (int step = 1; step <= 10; ++step) EXPECT_EQ(left = StepTowardsEnd(left, 1280, 2560), -640 - 64 * step);
    EXPECT_EQ(StepTowardsEnd(left, 1280, 2560), -1280) << "the right edge stays at the window's";
    // The vertical axis uses the same functions with the height: 800 / 20 = 40 a step.
    EXPECT_EQ(StepTowardsStart(-400, 800, 1600), -360);
    EXPECT_EQ(StepTowardsEnd(-400, 800, 1600), -440);

    EXPECT_EQ(EdgeStart(1280, 2560), 0);
    // The far edge is window minus shown size, 1280 - 2560 = -1280, the lowest position that still
    // covers the window.
    EXPECT_EQ(EdgeEnd(1280, 2560), -1280);
    EXPECT_EQ(EdgeStart(800, 1600), 0);
    EXPECT_EQ(EdgeEnd(800, 1600), -800);
}

// When the picture fits, the old position has no influence: both directions return half of the
// free space, cut to whole pixels. For 800.5 in 1024 that is 111.75, so 111, and a position of 112
// moves by one.
TEST(FullScreenRules, OnAnAxisThatFitsPansCentreAndJumpsDoNothing) {
    const struct {
        qint32 position, window;
        double shown;
        qint32 centred;
    } cases[] = {
        {100, 800, 600, 100},
        {-30, 800, 600, 100},  // moved off centre by a drag on the other axis: back to the centre
        {0, 800, 800, 0},      // exactly as large as the window
        {112, 1024, 800.5, 111},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepTowardsStart(c.position, c.window, c.shown), c.centred) << c.position << " in " << c.window;
        EXPECT_EQ(StepTowardsEnd(c.position, c.window, c.shown), c.centred) << c.position << " in " << c.window;
        // The jump has to be an empty optional here, since 0 would be a valid position and would
        // move a centred picture to the edge.
        EXPECT_FALSE(EdgeStart(c.window, c.shown).has_value());
        EXPECT_FALSE(EdgeEnd(c.window, c.shown).has_value());
    }
}

// The new position is the one at the press plus the pointer's way since then: -640 + 600 - 500 =
// -540. It is then held between 1280 - 2560 = -1280 and 0, so a pointer at 1500, which would give
// 360, stops at 0. Counting from the press keeps earlier stops from adding up.
TEST(FullScreenRules, DragsFollowThePointerAndKeepTheWindowCovered) {
    const struct {
        qint32 atPress, pointer, pointerAtPress;
        qint32 left;
    } cases[] = {
        {-640, 600, 500, -540},
        {-640, 400, 500, -740},
        {-640, 1500, 500, 0},       // would uncover the left of the window
        {-640, -1000, 500, -1280},  // would uncover its right
        {-640, 500, 500, -640},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DragTo(c.atPress, c.pointer, c.pointerAtPress, 1280, 2560), c.left) << c.pointer;

    // Both coordinates must differ from the press for the pointer to count as moved; a purely
    // horizontal or vertical way does not.
    EXPECT_FALSE(MovedFrom({11, 10}, {10, 10})) << "same row";
    EXPECT_FALSE(MovedFrom({10, 12}, {10, 10})) << "same column";
    EXPECT_TRUE(MovedFrom({11, 12}, {10, 10}));
    // One axis beyond the screen is enough, even by half a pixel, while an exact fit does not
    // overflow.
    EXPECT_TRUE(Overflows(kScreen, 1024.5, 10));
    EXPECT_FALSE(Overflows(kScreen, 1024, 768));
}

// Index and last index count from 0, so 2 and 24 read (3/25). The scale is left out at 1, and the
// corrupted text takes its place even when the zoom is 2. The slideshow mark ends in a space of
// its own, which makes two spaces before the pause mark.
TEST(FullScreenRules, CaptionNamesTheItemItsPlaceTheScaleAndTheSlideshow) {
    const QString path = QStringLiteral("/home/ann/Trip/beach.jpg");
    const struct {
        CaptionState state;
        QString caption;
    } cases[] = {
        {{path, 0, 0, true, 1.0, false, false}, path + " (1/1)"},
        {{path, 2, 24, true, 2.0, true, true}, path + " (3/25) [x2] auto  - Pause -"},
        {{path, 2, 24, true, 0.5, false, false}, path + " (3/25) [x0.5]"},
        {{path, 0, 4, true, 1.28, true, false}, path + " (1/5) [x1.28] auto "},
        {{path, 0, 4, true, 0.0625, false, false}, path + " (1/5) [x0.0625]"},
        {{path, 4, 4, false, 2.0, false, false}, path + " (5/5) [ This file is corrupted ]"},
        {{path, 4, 4, false, 1.0, true, true}, path + " (5/5) [ This file is corrupted ] auto  - Pause -"},
    };
    for (const auto& c : cases) EXPECT_EQ(Caption(c.state), c.caption);
}

TEST(FullScreenRules, HelpHasElevenLinesTheSecondEmpty) {
    const QStringList lines = HelpLines();
    // Fatal on purpose: the accesses below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.first(), QStringLiteral("H : Shows and hides this help"));
    EXPECT_TRUE(lines.at(1).isEmpty());
    EXPECT_EQ(lines.at(2), QStringLiteral("Space : Next image"));
    EXPECT_EQ(lines.at(9), QStringLiteral("Alt R : Rotate counterclockwise"));
    EXPECT_EQ(lines.last(), QStringLiteral("P : Starts and pauses the slideshow"));
}

// The stored value equals the seconds only up to 5; 6 means 10, and 7 and 8 both mean 20. Zero and
// negative values give 0, which the slideshow clock takes as no automatic change.
TEST(FullScreenRules, SlideshowPeriodRowsAreSeconds) {
    const struct {
        qint32 stored, seconds;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 10}, {7, 20}, {8, 20}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) EXPECT_EQ(SlideshowSeconds(c.stored), c.seconds) << c.stored;
}

TEST(FullScreenRules, SlideshowChangesTheItemEveryPeriod) {
    // The ticks (1 s each) at which the item changes, over the first 42.
    const struct {
        qint32 seconds;
        std::vector<int> changes;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
             22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}},
        {2, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42}},
        {5, {5, 10, 15, 20, 25, 30, 35, 40}},
        {10, {10, 20, 30, 40}},
        {20, {20, 40}},
        {0, {}},  // no period: never by itself
    };
    for (const auto& c : cases) {
        qint32 ticks = 0;
        std::vector<int> changes;
        for (int second = 1; second <= 42; ++second)
            if (SlideshowTick(ticks, c.seconds)) {
                changes.push_back(second);
                // The count is set back here by the caller after each change. With a period of 20
                // this gives changes at 20 and 40, and the 2 ticks left over change nothing.
                ticks = 0;
            }
        EXPECT_EQ(changes, c.changes) << c.seconds << " s";
    }
    // A movie that ended leaves the count at the period: the next tick moves on.
    qint32 ticks = 3;
    // The period has to count as reached when it is passed too: counting 3 up to 4 and then asking
    // for exactly 3 would miss the change.
    EXPECT_TRUE(SlideshowTick(ticks, 3));
    // The count never overflows while nothing changes.
    ticks = std::numeric_limits<qint32>::max();
    EXPECT_FALSE(SlideshowTick(ticks, 0));
    EXPECT_EQ(ticks, std::numeric_limits<qint32>::max());
}

// The codes are characters, so letters are listed in both cases, and '+' zooms while '=' does
// nothing. The digits 4, 6, 8 and 2 each share their command with a control code. Turning back has
// a code of its own, 174, and a code without a command, -1 included, gives None.
TEST(FullScreenRules, KeysByTheCharacterTheyType) {
    const struct {
        int code;
        Command command;
    } cases[] = {
        {3, Command::Next},         {13, Command::Next},         {32, Command::Next},
        {8, Command::Previous},     {127, Command::None},        // forward delete does nothing
        {28, Command::MoveLeft},    {29, Command::MoveRight},    {30, Command::MoveUp},
        {31, Command::MoveDown},    {'4', Command::GoHome},      {1, Command::GoHome},
        {'6', Command::GoEnd},      {4, Command::GoEnd},         {'8', Command::GoPageUp},
        {11, Command::GoPageUp},    {'2', Command::GoPageDown},  {12, Command::GoPageDown},
        {'+', Command::ZoomIn},     {'=', Command::None},        {'-', Command::ZoomOut},
        {'5', Command::ActualSize}, {27, Command::Close},        {'h', Command::Help},
        {'H', Command::Help},       {'f', Command::Fit},         {'F', Command::Fit},
        {'p', Command::Slideshow},  {'P', Command::Slideshow},   {'r', Command::RotateClockwise},
        {'R', Command::RotateClockwise}, {174, Command::RotateBack}, {'x', Command::None},
        {-1, Command::None},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandForKey(c.code), c.command) << c.code;
}

// The bar takes the width of the movie's visible part, but at least 240, is centred on it and kept
// on the screen. The narrow movie's centre is 480 + 32 = 512, so the bar starts at 512 - 120 =
// 392. Its top is the movie's bottom, at most 768 - 16 = 752.
TEST(FullScreenRules, TheControllerBarStandsUnderTheMovieWithinTheScreen) {
    const struct {
        const char* name;
        QRect movie;
        QRect bar;
    } cases[] = {
        {"wide, centred", {212, 234, 600, 300}, {212, 534, 600, 16}},
        {"narrow: the least width", {480, 360, 64, 48}, {392, 408, 240, 16}},
        {"at the screen's bottom: over the movie", {0, 0, 1024, 768}, {0, 752, 1024, 16}},
        {"overflowing: the part on screen", {-512, -384, 2048, 1536}, {0, 752, 1024, 16}},
        {"off to the left: held in", {-100, 100, 150, 100}, {0, 200, 240, 16}},
    };
    for (const auto& c : cases) EXPECT_EQ(ControllerPlace(kScreen, c.movie, 16), c.bar) << c.name;
}

// The order of precedence is command, option, then overflow: with all three set the larger
// magnifier wins, and the open hand appears only when neither key is down.
TEST(FullScreenRules, PointerShowsWhatAClickWouldDo) {
    const struct {
        bool command, option, overflows;
        Pointer pointer;
    } cases[] = {
        {true, false, false, Pointer::MagnifyLarger},  {true, true, true, Pointer::MagnifyLarger},
        {false, true, true, Pointer::MagnifySmaller},  {false, false, true, Pointer::OpenHand},
        {false, false, false, Pointer::Arrow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointerFor(c.command, c.option, c.overflows), c.pointer)
            << c.command << c.option << c.overflows;
}
