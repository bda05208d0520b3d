// The double-click canvas, on a clock the test sets.
#include "ControlsTestSupport.h"
#include "controls/CvDblClk.h"

#include <QSignalSpy>

namespace {

// The canvas reads its time from `now`, which moves only when a test or a signal handler writes to
// it. The press handler notes each position and answers with takePress. Tests act through clickAt,
// then look at the signals and at toc, the tick kept from the last release.
class Canvas : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = form.add<CvDblClk>("CvPreview", QRect(10, 10, 300, 200));
        canvas->setTicksSource([this] { return now; });
        canvas->setMouseDownHandler([this](int x, int y) {
            presses << QPoint(x, y);
            return takePress;
        });
        form.show();
    }
    // A click whose release comes at `tick`.
    void clickAt(qint32 tick, QPoint where = QPoint(50, 50)) {
        // The press still sees the previous click's tick and only the release sees the new one, so
        // the gaps tested run from release to release.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, where);
        now = tick;
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, where);
    }

    TestWindow form{400, 300};
    CvDblClk* canvas = nullptr;
    qint32 now = 1000;
    bool takePress = true;
    QList<QPoint> presses;
};

TEST_F(Canvas, ReleasesUpToThirtyTicksApartAreADoubleClick) {
    const struct {
        qint32 gap;
        bool doubleClick;
    } cases[] = {{1, true}, {30, true}, {31, false}, {600, false}};
    for (const auto& c : cases) {
        // Without this reset the first click of a round would be measured against the last round's
        // release, such as 5001. From 0 the gap is 5000, far over the limit.
        canvas->toc = 0;
        clickAt(5000);
        // Created after the first click, so it counts only what the second one raises.
        QSignalSpy doubles(canvas, &CvDblClk::DoubleClik);
        clickAt(5000 + c.gap);
        EXPECT_EQ(doubles.count(), c.doubleClick ? 1 : 0) << "gap " << c.gap;
    }
}

TEST_F(Canvas, TheFirstReleaseIsMeasuredFromZero) {
    QSignalSpy doubles(canvas, &CvDblClk::DoubleClik);
    clickAt(31);
    EXPECT_EQ(doubles.count(), 0);
    canvas->toc = 0;
    clickAt(30);  // a system up for half a second only
    EXPECT_EQ(doubles.count(), 1);
}

TEST_F(Canvas, ThreeQuickClicksAreTwoDoubleClicksAndPositionsDoNotMatter) {
    QSignalSpy doubles(canvas, &CvDblClk::DoubleClik);
    clickAt(2000, QPoint(5, 5));
    clickAt(2010, QPoint(290, 190));
    // Each release is 10 ticks after the one before. The middle click ends one pair and starts the
    // next.
    clickAt(2020, QPoint(150, 5));
    EXPECT_EQ(doubles.count(), 2);
}

TEST_F(Canvas, TheClockWrapsAround) {
    QSignalSpy doubles(canvas, &CvDblClk::DoubleClik);
    clickAt(std::numeric_limits<qint32>::max() - 5);
    // Five ticks reach the maximum, one wraps to the minimum and five more follow. A plain signed
    // 32-bit subtraction would overflow here.
    clickAt(std::numeric_limits<qint32>::min() + 5);  // 11 ticks later
    EXPECT_EQ(doubles.count(), 1);
}

TEST_F(Canvas, DoubleClikComesBeforeMouseUpAndItsHandlerTimeIsNotCounted) {
    QStringList order;
    QObject::connect(canvas, &CvDblClk::DoubleClik, canvas, [&] {
        order << "double";
        now += 100;  // the full-screen view takes its time to open
    });
    QObject::connect(canvas, &CvDblClk::MouseUp, canvas, [&] { order << "up"; });
    clickAt(3000);
    clickAt(3010);
    EXPECT_EQ(order, (QStringList{"up", "double", "up"}));
    // The handler moved the clock from 3010 to 3110, so a following click is measured from the
    // later value.
    EXPECT_EQ(canvas->toc, 3110);  // read after the handler
}

TEST_F(Canvas, ARefusedPressBringsNoReleaseAndLeavesTheClockAlone) {
    QSignalSpy doubles(canvas, &CvDblClk::DoubleClik);
    QSignalSpy ups(canvas, &CvDblClk::MouseUp);
    clickAt(4000);
    takePress = false;
    clickAt(4010);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(doubles.count(), 0);
    // The refused click came 10 ticks after the first and would otherwise have made a pair.
    EXPECT_EQ(canvas->toc, 4000);
    EXPECT_EQ(presses.size(), 2);
    EXPECT_EQ(presses[1], QPoint(50, 50));
}

TEST(CvDblClkAlone, WithoutAMouseDownHandlerNothingIsTaken) {
    TestWindow form(400, 300);
    auto* canvas = form.add<CvDblClk>("canvas", QRect(10, 10, 300, 200));
    form.show();
    QSignalSpy ups(canvas, &CvDblClk::MouseUp);
    QTest::mouseClick(canvas, Qt::LeftButton);
    EXPECT_EQ(ups.count(), 0);
}

}  // namespace
