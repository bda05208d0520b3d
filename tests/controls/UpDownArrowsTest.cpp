// The little arrows beside a number field: which arrow a press reaches,
// repeating while held, and nothing while disabled.
#include "ControlsTestSupport.h"
#include "controls/UpDownArrows.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

// Each test gets a fresh window with one pair of arrows, 13 wide and 23 high, and drives it with
// mouse events while spies count the Up and Down signals. A press steps at once and then repeats
// on its own, so the tests wait in real time to see the steps go on or stop.
class Arrows : public ::testing::Test {
protected:
    void SetUp() override {
        arrows = form.add<controls::UpDownArrows>("DimensionArrows", QRect(10, 10, 13, 23));
        form.show();
    }
    TestWindow form{100, 60};
    controls::UpDownArrows* arrows = nullptr;
};

TEST_F(Arrows, APressOnEachHalfStepsOnceThatWay) {
    QSignalSpy up(arrows, &controls::UpDownArrows::Up);
    QSignalSpy down(arrows, &controls::UpDownArrows::Down);
    // The halves meet near y = 11: 10 still steps up and 12 already steps down.
    const struct {
        QPoint at;
        int ups, downs;
    } cases[] = {{{6, 2}, 1, 0}, {{6, 10}, 1, 0}, {{6, 12}, 0, 1}, {{6, 21}, 0, 1}};
    for (const auto& c : cases) {
        up.clear();
        down.clear();
        // A click is a press and a release, so a count of one also shows that the release adds no
        // step.
        QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(up.count(), c.ups) << c.at.y();
        EXPECT_EQ(down.count(), c.downs) << c.at.y();
    }
    EXPECT_FALSE(arrows->focusPolicy() & Qt::TabFocus) << "the field beside it takes the focus";
}

TEST_F(Arrows, HoldingRepeatsUntilReleasedOrLeft) {
    QSignalSpy up(arrows, &controls::UpDownArrows::Up);
    QTest::mousePress(arrows, Qt::LeftButton, Qt::NoModifier, QPoint(6, 4));
    EXPECT_EQ(up.count(), 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return up.count() >= 3; })) << "held down, it steps again";
    // Dragged onto the other arrow: no more steps, and no step the other way.
    QSignalSpy down(arrows, &controls::UpDownArrows::Down);
    // A move names no button as its cause but lists the left one as held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 20), arrows->mapToGlobal(QPointF(6, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(arrows, &move);
    // sendEvent returns only after the arrows have handled the move, so this count is the last one
    // allowed.
    const int before = up.count();
    QTest::qWait(300);
    EXPECT_EQ(up.count(), before);
    EXPECT_EQ(down.count(), 0);
    QTest::mouseRelease(arrows, Qt::LeftButton, Qt::NoModifier, QPoint(6, 20));
    QTest::qWait(600);
    EXPECT_EQ(up.count(), before) << "released: it stops";
}

TEST_F(Arrows, DisablingWhileHeldStopsTheRepeat) {
    QSignalSpy down(arrows, &controls::UpDownArrows::Down);
    QTest::mousePress(arrows, Qt::LeftButton, Qt::NoModifier, QPoint(6, 20));
    ASSERT_EQ(down.count(), 1);
    arrows->setEnabled(false);
    // The wait has to outlast the delay before the first repeat, or a repeat still running would
    // go unnoticed.
    QTest::qWait(700);
    EXPECT_EQ(down.count(), 1);
    // No release was sent, so the arrows themselves have to forget the press when disabled. Merely
    // pausing would let the steps resume here.
    arrows->setEnabled(true);
    QTest::qWait(500);
    EXPECT_EQ(down.count(), 1) << "enabled again, the old press does not come back";
}

}  // namespace
