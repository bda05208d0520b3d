// Dragging a splitter bar with the mouse, live and deferred. The mouse goes
// through the window system, so the bar holds the pointer from the press to
// the release as it does for a user.
#define QTEST_QPA_MOUSE_HANDLING
#include "SplitterTestSupport.h"

#include <QEnterEvent>
#include <QSignalSpy>

namespace {

// A 600 × 300 window: a bar at 200 (10 wide) between two plain canvases,
// limits 100 and 300, offsets 1. The pointer is moved in window
// coordinates, as the user moves it.
class Drag : public ::testing::Test {
protected:
    void SetUp() override {
        left = form.add<QWidget>("left", QRect(10, 10, 188, 280));
        right = form.add<QWidget>("right", QRect(212, 10, 380, 280));
        bar = form.add<SmartSplitter>("bar", QRect(200, 10, 10, 280));
        bar->MinLimit = 100;
        bar->MaxLimit = 300;
        bar->MinLimitOffset = 1;
        bar->MaxLimitOffset = 1;
        form.show();
    }
    void press(int x, int y) { QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void moveTo(int windowX, int windowY) { QTest::mouseMove(form.window(), QPoint(windowX, windowY)); }
    void releaseAt(int windowX, int windowY) {
        QTest::mouseRelease(form.window(), Qt::LeftButton, Qt::NoModifier, QPoint(windowX, windowY));
    }
    static QList<int> distances(const QSignalSpy& spy) {
        QList<int> out;
        for (const auto& args : spy) out << args[0].toInt();
        return out;
    }
    qint32 barAt() const { return At(bar).x(); }

    TestWindow form{600, 300};
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    SmartSplitter* bar = nullptr;
};

TEST_F(Drag, LiveDragMovesTheControlsAtEveryStep) {
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    QSignalSpy downs(bar, &SmartSplitter::MouseDown);
    QSignalSpy drags(bar, &SmartSplitter::MouseDrag);
    QSignalSpy ups(bar, &SmartSplitter::MouseUp);
    press(5, 100);  // the grabbed point is window x 205
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs[0][0].toInt(), 5);
    EXPECT_EQ(downs[0][1].toInt(), 100);
    moveTo(225, 110);
    EXPECT_EQ(barAt(), 220);
    EXPECT_EQ(At(right), QRect(232, 10, 360, 280));
    moveTo(255, 110);
    EXPECT_EQ(barAt(), 250);
    EXPECT_EQ(At(left), QRect(10, 10, 238, 280));
    EXPECT_EQ(At(right), QRect(262, 10, 330, 280));
    releaseAt(255, 110);
    EXPECT_EQ(distances(moved), (QList<int>{20, 30}));
    EXPECT_EQ(drags.count(), 2);
    ASSERT_EQ(ups.count(), 1);
    EXPECT_EQ(ups[0][0].toInt(), 5);  // relative to the bar where it now stands
}

TEST_F(Drag, PastALimitTheBarWaitsForThePointerToComeBack) {
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    press(5, 100);
    moveTo(405, 100);  // asks for 400: snaps onto 300
    EXPECT_EQ(barAt(), 300);
    EXPECT_TRUE(bar->atMax());
    moveTo(355, 100);  // still asks for 350
    moveTo(305, 100);  // asks for 300: stays snapped
    EXPECT_EQ(barAt(), 300);
    moveTo(295, 100);  // 290: inside again
    EXPECT_EQ(barAt(), 290);
    releaseAt(295, 100);
    EXPECT_EQ(distances(moved), (QList<int>{100, -10}));
}

TEST_F(Drag, DraggingAlongTheBarMovesNothing) {
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    QSignalSpy drags(bar, &SmartSplitter::MouseDrag);
    press(5, 100);
    moveTo(205, 250);
    releaseAt(205, 250);
    EXPECT_EQ(barAt(), 200);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(drags.count(), 1);
}

TEST_F(Drag, AClickWithoutMovingRaisesNoMoveInLiveMode) {
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    QSignalSpy ups(bar, &SmartSplitter::MouseUp);
    press(5, 100);
    releaseAt(205, 110);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(ups.count(), 1);
}

TEST_F(Drag, DeferredDragMovesTheControlsOnceOnRelease) {
    bar->DisableLiveDrag = true;
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    press(5, 100);
    moveTo(225, 110);
    moveTo(255, 110);
    EXPECT_EQ(barAt(), 250);
    EXPECT_EQ(At(right), QRect(212, 10, 380, 280));  // not yet
    EXPECT_TRUE(moved.isEmpty());
    releaseAt(255, 110);
    EXPECT_EQ(At(right), QRect(262, 10, 330, 280));
    EXPECT_EQ(At(left), QRect(10, 10, 238, 280));
    EXPECT_EQ(distances(moved), QList<int>{50});
}

TEST_F(Drag, DeferredClickReportsAMoveOfNothing) {
    bar->DisableLiveDrag = true;
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    press(5, 100);
    releaseAt(205, 100);
    EXPECT_EQ(distances(moved), QList<int>{0});
}

TEST_F(Drag, AConcealedBarRefusesThePress) {
    bar->setConceal(true);
    QSignalSpy downs(bar, &SmartSplitter::MouseDown);
    QSignalSpy drags(bar, &SmartSplitter::MouseDrag);
    QSignalSpy ups(bar, &SmartSplitter::MouseUp);
    press(5, 100);
    moveTo(255, 100);
    releaseAt(255, 100);
    EXPECT_EQ(barAt(), 200);
    EXPECT_TRUE(downs.isEmpty());
    EXPECT_TRUE(drags.isEmpty());
    EXPECT_TRUE(ups.isEmpty());
}

TEST_F(Drag, TheCursorIsChosenWhenThePointerEnters) {
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
    bar->setConceal(true);
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);  // until the pointer comes in again
    QEnterEvent enter(QPointF(5, 5), QPointF(205, 15), bar->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(bar, &enter);
    EXPECT_FALSE(bar->testAttribute(Qt::WA_SetCursor));  // the window's arrow
    bar->setConceal(false);
    QApplication::sendEvent(bar, &enter);
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
    bar->setEnabled(false);
    QApplication::sendEvent(bar, &enter);
    EXPECT_FALSE(bar->testAttribute(Qt::WA_SetCursor));
}

}  // namespace
