// Moving a splitter bar: limits, snapping, proportion, and the layout of
// the controls attached to it.
#include "SplitterTestSupport.h"

#include <QGroupBox>
#include <QListWidget>
#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A 600 × 300 window: a bar at 200 (10 wide) between a left control
// (10..198) and a right one (212..592), limits 100 and 400 given. The
// travel of the proportion runs from 0 (10 − 10) to 592.
class Travel : public ::testing::Test {
protected:
    void SetUp() override { build(); }
    // A fresh window.
    void build() {
        window = std::make_unique<TestWindow>(600, 300);
        left = window->add<QWidget>("left", QRect(10, 10, 188, 280));
        right = window->add<QWidget>("right", QRect(212, 10, 380, 280));
        bar = window->add<SmartSplitter>("bar", QRect(200, 10, 10, 280));
        bar->MinLimit = 100;
        bar->MaxLimit = 400;
        window->show();
    }
    qint32 barAt() const { return At(bar).x(); }
    QWidget* form() const { return window->window(); }

    std::unique_ptr<TestWindow> window;
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    SmartSplitter* bar = nullptr;
};

struct SnapCase {
    qint32 minOffset, maxOffset;
    bool stopAtMin, stopAtMax;
    qint32 target;
    qint32 expected;
    bool atMin, atMax;
};

TEST_F(Travel, OffsetBandsSnapOrHold) {
    const QList<SnapCase> cases = {
        {0, 0, false, false, 90, 100, true, false},    // below MinLimit with no band: onto the limit
        {0, 0, false, false, 100, 100, false, false},  // on the limit, not snapped
        {10, 0, false, false, 100, 100, true, false},  // lower half of the band snaps down
        {10, 0, false, false, 104, 100, true, false},
        {10, 0, false, false, 105, 110, false, false},  // upper half is held at the band's top
        {10, 0, false, false, 109, 110, false, false},
        {10, 0, false, false, 110, 110, false, false},
        {10, 0, true, false, 95, 110, false, false},  // stop at the offset: never onto the limit
        {10, 0, true, false, 104, 110, false, false},
        {5, 0, false, false, 102, 100, true, false},  // the threshold is 102.5
        {5, 0, false, false, 103, 105, false, false},
        {0, 10, false, false, 396, 400, false, true},  // the high end mirrors it
        {0, 10, false, false, 395, 390, false, false},
        {0, 10, false, true, 399, 390, false, false},
        {0, 0, false, false, 450, 400, false, true},
    };
    for (const SnapCase& c : cases) {
        build();
        bar->setMinLimitOffset(c.minOffset);
        bar->setMaxLimitOffset(c.maxOffset);
        bar->StopAtMinOffset = c.stopAtMin;
        bar->StopAtMaxOffset = c.stopAtMax;
        QSignalSpy moved(bar, &SmartSplitter::Moved);
        bar->moveDistance(c.target - 200, false);
        const std::string what = "target " + std::to_string(c.target) + " offsets " + std::to_string(c.minOffset) +
                                 "/" + std::to_string(c.maxOffset);
        EXPECT_EQ(barAt(), c.expected) << what;
        EXPECT_EQ(bar->atMin(), c.atMin) << what;
        EXPECT_EQ(bar->atMax(), c.atMax) << what;
        const qint32 d = c.expected - 200;
        ASSERT_EQ(moved.count(), 1) << what;
        EXPECT_EQ(moved[0][0].toInt(), d) << what;
        // The left control is stretched by the move, the right one follows and shrinks.
        EXPECT_EQ(At(left), QRect(10, 10, 188 + d, 280)) << what;
        EXPECT_EQ(At(right), QRect(212 + d, 10, 380 - d, 280)) << what;
        EXPECT_DOUBLE_EQ(bar->proportion(), c.expected / 592.0) << what;
    }
}

TEST_F(Travel, CrossedLimitsEndOnMaxLimit) {
    bar->MinLimit = 300;
    bar->MaxLimit = 250;
    bar->setMinLimitOffset(0);
    bar->setMaxLimitOffset(0);
    bar->moveDistance(80, false);
    EXPECT_EQ(barAt(), 250);
}

TEST_F(Travel, WhateverItsLimitsSayTheBarStaysInItsWindow) {
    bar->setMaxLimit(2000);  // a limit the window does not reach
    const struct {
        const char* name;
        std::function<void()> act;
        qint32 expected;
    } cases[] = {
        {"a drag past the window's edge", [this] { bar->moveDistance(5000, false); }, 590},
        {"the window made narrower than the bar's place",
         [this] {
             form()->resize(400, 300);
             bar->behave();
         },
         390},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(barAt(), c.expected) << c.name;
        EXPECT_LE(At(bar).x() + At(bar).width(), form()->width()) << c.name;
    }
}

TEST_F(Travel, AStandingDragMovesNothingButBehaveLaysOutAndReports) {
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    bar->moveDistance(0, false);
    EXPECT_EQ(moved.count(), 0);
    // behave with a bar in place: no move, but Moved(0) is raised.
    bar->behave();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 0);
    EXPECT_EQ(barAt(), 200);
}

TEST_F(Travel, ASnappedBarStaysOnItsLimitThroughForcedLayouts) {
    // The high end forgets the right control: the travel then grows with
    // the window (MaxLimit + growth).
    bar->setMaxLimit(400);
    bar->behave();  // proportion now over 0..400: 200 is 0.5
    EXPECT_DOUBLE_EQ(bar->proportion(), 0.5);
    bar->StayProportional = true;
    bar->setMinLimitOffset(0);
    bar->moveDistance(-110, false);  // onto MinLimit 100: proportion 0.25
    ASSERT_TRUE(bar->atMin());
    form()->resize(800, 300);
    // The proportion would ask for 0.25 × 600 = 150, but the bar stays snapped.
    bar->behave();
    EXPECT_EQ(barAt(), 100);
}

TEST_F(Travel, AnUnsnappedBarKeepsItsProportionWhenTheWindowGrows) {
    bar->setMaxLimit(400);
    bar->behave();
    bar->StayProportional = true;
    bar->moveDistance(-50, false);  // 150: proportion 0.375 of 0..400
    EXPECT_DOUBLE_EQ(bar->proportion(), 0.375);
    form()->resize(800, 300);
    bar->behave();  // 0.375 of 0..600
    EXPECT_EQ(barAt(), 225);
    EXPECT_EQ(At(right), QRect(237, 10, 355, 280));
}

TEST_F(Travel, SetProportionPlacesTheBarOnItsTravel) {
    // Attaching gave both offsets 30 (plain canvases on either side).
    ASSERT_EQ(bar->MinLimitOffset, 30);
    ASSERT_EQ(bar->MaxLimitOffset, 30);
    bar->setProportion(0.5);
    EXPECT_EQ(barAt(), 296);
    EXPECT_DOUBLE_EQ(bar->proportion(), 0.5);
    EXPECT_FALSE(bar->StayProportional);  // restored after the call

    bar->setProportion(2.0);  // beyond the travel: onto MaxLimit
    EXPECT_EQ(barAt(), 400);
    EXPECT_TRUE(bar->atMax());
    EXPECT_DOUBLE_EQ(bar->proportion(), 400 / 592.0);

    bar->StopAtMaxOffset = true;
    bar->setProportion(2.0);
    EXPECT_EQ(barAt(), 370);
    EXPECT_LE(bar->proportion(), 1.0);
}

TEST_F(Travel, SetPositionAndResetPosition) {
    bar->setPosition(300);
    EXPECT_EQ(barAt(), 300);
    EXPECT_EQ(At(right), QRect(312, 10, 280, 280));
    bar->resetPosition();
    EXPECT_EQ(barAt(), 200);
    // A bar kept at the window's right edge comes back as far from it as
    // it was when the window opened.
    bar->setProperty("LockRight", true);
    form()->resize(700, 300);
    bar->resetPosition();
    EXPECT_EQ(barAt(), 300);
}

TEST_F(Travel, WithoutLiveDragOnlyCodeRequestsLayTheControlsOut) {
    bar->DisableLiveDrag = true;
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    bar->moveDistance(50, false);  // a drag step: the bar alone
    EXPECT_EQ(barAt(), 250);
    EXPECT_EQ(At(right), QRect(212, 10, 380, 280));
    bar->setPosition(300);  // by code: the controls follow
    EXPECT_EQ(barAt(), 300);
    EXPECT_EQ(At(right), QRect(262, 10, 330, 280));
    EXPECT_EQ(moved.count(), 0);
}

// A bar whose travel is empty (the high end of the travel equals its low
// end) keeps a proportion that is a number, and moves to a definite place.
TEST(SmartSplitterProportion, AnEmptyTravelKeepsTheProportion) {
    TestWindow form(600, 300);
    auto* left = form.add<QWidget>("left", QRect(200, 10, 98, 200));
    auto* bar = form.add<SmartSplitter>("bar", QRect(300, 10, 10, 200));
    bar->MaxLimit = 190;  // with nothing after the bar the travel ends there too: 200 − 10
    form.show();
    ASSERT_EQ(bar->proportionLow(), 190);
    ASSERT_EQ(bar->proportionHigh(), 190);
    EXPECT_TRUE(std::isfinite(bar->proportion()));
    EXPECT_EQ(bar->proportion(), 0.0);
    bar->behave();
    EXPECT_EQ(At(bar).x(), 190);
    EXPECT_EQ(bar->proportion(), 0.0);
    bar->StayProportional = true;
    bar->behave();
    EXPECT_EQ(At(bar).x(), 190);
    bar->setProportion(0.5);
    EXPECT_EQ(At(bar).x(), 190);
    EXPECT_EQ(bar->proportion(), 0.5);
    Q_UNUSED(left);
}

// ------------------------------------------------------------ layout

// A 600 × 300 window with a bar at 200 (10 wide), limits 50 and 500,
// offsets 1, and one control made by the case.
class Layout : public ::testing::Test {
protected:
    void build(const QRect& controlRect, bool hidden = false) {
        control = form.add<QWidget>("control", controlRect);
        if (hidden) control->hide();
        bar = form.add<SmartSplitter>("bar", QRect(200, 10, 10, 200));
        bar->MinLimit = 50;
        bar->MaxLimit = 500;
        bar->MinLimitOffset = 1;
        bar->MaxLimitOffset = 1;
        form.show();
        ASSERT_EQ(bar->attachedControls().size(), 1);
    }
    TestWindow form{600, 300};
    QWidget* control = nullptr;
    SmartSplitter* bar = nullptr;
};

TEST_F(Layout, AControlSqueezedPastNothingIsHiddenAndComesBackWithItsSize) {
    build(QRect(178, 10, 20, 200));
    bar->moveDistance(-30, false);
    EXPECT_EQ(At(control).width(), -10);
    EXPECT_TRUE(control->isHidden());
    bar->moveDistance(30, false);
    EXPECT_EQ(At(control), QRect(178, 10, 20, 200));
    EXPECT_FALSE(control->isHidden());
}

TEST_F(Layout, BelowItsSmallestVisibleSizeAControlIsHiddenAndStillResized) {
    build(QRect(138, 10, 60, 200));
    bar->setAttachedControlMinSizeVisible(control, 50);
    bar->moveDistance(-15, false);
    EXPECT_EQ(At(control).width(), 45);
    EXPECT_TRUE(control->isHidden());
    bar->moveDistance(5, false);
    EXPECT_EQ(At(control).width(), 50);
    EXPECT_FALSE(control->isHidden());
}

TEST_F(Layout, ACentredControlStaysInTheMiddleOfItsSpace) {
    build(QRect(212, 10, 40, 200));
    bar->setAttachedControlShouldCenter(control, true);  // laid out at once
    // Space after the bar: 210..500, centre 355, control 40 wide.
    EXPECT_EQ(At(control), QRect(335, 10, 40, 200));
    EXPECT_FALSE(bar->attachedControls()[0].shouldResize);
    bar->moveDistance(100, false);  // space 310..500
    EXPECT_EQ(At(control).x(), 385);
    bar->moveDistance(160, false);  // space 470..500: the bar reaches into the control
    EXPECT_EQ(At(control).x(), 465);
    EXPECT_TRUE(control->isHidden());
    bar->moveDistance(-160, false);
    EXPECT_EQ(At(control).x(), 385);
    EXPECT_FALSE(control->isHidden());
}

TEST_F(Layout, ACentredControlBeforeTheBar) {
    build(QRect(150, 10, 48, 200));
    bar->setAttachedControlShouldCenter(control, true);
    // Space 60..200 (MinLimit + bar width .. bar): 50 + 5 + 75 − 24.
    EXPECT_EQ(At(control), QRect(106, 10, 48, 200));
}

TEST_F(Layout, ResizeAndCentreExcludeEachOther) {
    build(QRect(212, 10, 40, 200));
    bar->setAttachedControlShouldCenter(control, true);
    bar->setAttachedControlShouldResize(control, false);  // leaves centring on
    EXPECT_TRUE(bar->attachedControls()[0].shouldCenter);
    bar->setAttachedControlShouldResize(control, true);  // turns it off
    EXPECT_FALSE(bar->attachedControls()[0].shouldCenter);
    EXPECT_TRUE(bar->attachedControls()[0].shouldResize);
}

TEST_F(Layout, OnlyCentringRelaysAtOnce) {
    build(QRect(212, 10, 40, 200));
    bar->setAttachedControlShouldMove(control, false);
    bar->setAttachedControlShouldResize(control, false);
    bar->setAttachedControlMinSizeVisible(control, 100);
    // Nothing moved or hid yet: those settings wait for the next layout.
    EXPECT_EQ(At(control), QRect(212, 10, 40, 200));
    EXPECT_FALSE(control->isHidden());
    bar->behave();
    EXPECT_TRUE(control->isHidden());  // 40 < 100
}

TEST_F(Layout, AControlThatNeitherMovesNorResizesHidesUnderTheBar) {
    build(QRect(212, 10, 50, 200));
    bar->setAttachedControlShouldMove(control, false);
    bar->setAttachedControlShouldResize(control, false);
    bar->moveDistance(5, false);  // bar 205..215 over the control's 212
    EXPECT_EQ(At(control), QRect(212, 10, 50, 200));
    EXPECT_TRUE(control->isHidden());
    bar->moveDistance(-5, false);
    EXPECT_FALSE(control->isHidden());
}

TEST_F(Layout, BeforeTheBarTheToleranceIsOnePixel) {
    build(QRect(100, 10, 98, 200));  // right edge 198
    bar->setAttachedControlShouldMove(control, false);
    bar->setAttachedControlShouldResize(control, false);
    bar->moveDistance(-4, false);  // 196 + 1 < 198: covered
    EXPECT_TRUE(control->isHidden());
    bar->moveDistance(1, false);  // 197 + 1 < 198 is false
    EXPECT_FALSE(control->isHidden());
}

TEST_F(Layout, AControlHiddenWhenAttachedIsShownOnlyOnceMarkedNormallyVisible) {
    build(QRect(212, 10, 50, 200), true);
    bar->moveDistance(10, false);
    EXPECT_TRUE(control->isHidden());
    bar->setAttachedControlNormallyVisible(control, true);
    bar->moveDistance(-10, false);
    EXPECT_FALSE(control->isHidden());
}

TEST(SplitterLayout, AnEmbeddedControlStickingOutOfItsContainerIsHidden) {
    TestWindow form(600, 300);
    auto* group = form.add<QGroupBox>("group", QRect(20, 10, 178, 100));
    auto* inner = form.add<QWidget>("inner", QRect(10, 30, 50, 100), group);  // window y 40..140, group ends at 110
    auto* bar = form.add<SmartSplitter>("bar", QRect(200, 10, 10, 200));
    form.show();
    ASSERT_EQ(bar->attachedControls().size(), 2);
    bar->behave();
    EXPECT_TRUE(inner->isHidden());
    inner->resize(50, 50);
    bar->behave();
    EXPECT_FALSE(inner->isHidden());
}

TEST(SplitterLayout, ABarBesideAnotherBehavesAfterItsDragButNotAfterItsBehave) {
    TestWindow form(600, 300);
    form.add<QListWidget>("left", QRect(10, 10, 188, 280));
    auto* outer = form.add<SmartSplitter>("outer", QRect(200, 10, 10, 280));
    auto* inner = form.add<SmartSplitter>("inner", QRect(212, 10, 10, 280));
    for (SmartSplitter* b : {outer, inner}) {
        b->MinLimit = 50;
        b->MaxLimit = 500;
        b->MinLimitOffset = 1;
        b->MaxLimitOffset = 1;
    }
    form.show();
    ASSERT_EQ(outer->attachedControls().size(), 2);
    QSignalSpy innerMoved(inner, &SmartSplitter::Moved);
    outer->moveDistance(20, false);
    EXPECT_EQ(At(inner).x(), 232);  // moved along, not resized
    EXPECT_EQ(At(inner).width(), 10);
    ASSERT_EQ(innerMoved.count(), 1);
    EXPECT_EQ(innerMoved[0][0].toInt(), 0);
    outer->behave();
    EXPECT_EQ(innerMoved.count(), 1);
}

}  // namespace
