// A splitter bar's one-time set-up: orientation, the holder's values, the
// Open event, the grip and the dimple tables.
#include "SplitterTestSupport.h"

#include <QListWidget>
#include <QCloseEvent>
#include <QSignalSpy>

namespace {

// Each test builds a window of its own, places a bar and perhaps neighbouring lists, and then
// shows the window, which runs the bar's set-up if no earlier operation has. Fields written before
// that moment are input to the set-up, an Open handler runs in the middle of it, and what is read
// afterwards is its result. So spies and handlers have to be connected before the first show or
// operation. The later tests cover the marks of the grip and what closing the window does to the
// attached controls.
TEST(SmartSplitterSetUp, OrientationFollowsTheShape) {
    // Only a bar taller than wide is vertical. The 20 by 20 square is the boundary case and counts
    // as horizontal.
    const struct {
        QRect rect;
        bool vertical;
    } cases[] = {{QRect(186, 9, 14, 615), true}, {QRect(20, 267, 260, 13), false}, {QRect(50, 50, 20, 20), false}};
    for (const auto& c : cases) {
        TestWindow form(912, 640);
        auto* bar = form.add<SmartSplitter>("bar", c.rect);
        form.show();
        EXPECT_EQ(bar->isVerticalBar(), c.vertical) << c.rect.width() << "x" << c.rect.height();
        // The cursor shows the direction of dragging, not of the bar: a vertical bar moves
        // sideways and so has the horizontal split cursor.
        EXPECT_EQ(bar->cursor().shape(), c.vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    }
}

TEST(SmartSplitterSetUp, OpenIsRaisedOnceAlsoWhenAnOperationCameFirst) {
    TestWindow form(400, 300);
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 10, 10, 200));
    // Connected before position() is called, since that call already raises Open and a later spy
    // would miss it.
    QSignalSpy opened(bar, &SmartSplitter::Open);
    EXPECT_EQ(bar->position(), 100);  // runs set-up before the window opens
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(bar->initialized());
    // Showing the window is the usual trigger, but it has to find the set-up done and not raise
    // Open a second time.
    form.show();
    EXPECT_EQ(opened.count(), 1);
}

TEST(SmartSplitterSetUp, MissingLimitsReadAsNotComputedDuringOpenAndAreComputedAfter) {
    TestWindow form(400, 300);
    form.add<QListWidget>("left", QRect(20, 10, 78, 200));
    form.add<QListWidget>("right", QRect(112, 10, 200, 200));
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 10, 10, 200));
    // Zero is neither of the expected values, so the checks also fail if Open is not raised at
    // all.
    qint32 minDuringOpen = 0, maxDuringOpen = 0;
    QObject::connect(bar, &SmartSplitter::Open, bar, [&] {
        minDuringOpen = bar->MinLimit;
        maxDuringOpen = bar->MaxLimit;
    });
    form.show();
    EXPECT_EQ(minDuringOpen, 9999);
    EXPECT_EQ(maxDuringOpen, 390);  // window width − bar width
    // After set-up: from the outermost controls, the bar just outside them.
    EXPECT_EQ(bar->MinLimit, 10);   // 20 − 10
    EXPECT_EQ(bar->MaxLimit, 312);  // 112 + 200
}

TEST(SmartSplitterSetUp, HolderValuesSurviveAndNegativeOffsetsBecomeZero) {
    TestWindow form(400, 300);
    form.add<QListWidget>("left", QRect(20, 10, 78, 200));
    form.add<QListWidget>("right", QRect(112, 10, 200, 200));
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 10, 10, 200));
    // With the same layout and no limits given, the bar computes 10 and 312. Reading back 50 and
    // 250 therefore shows that given limits are not computed anew.
    bar->MinLimit = 50;
    bar->MaxLimit = 250;
    // The negative value has to last until the controls are attached and become zero only then.
    // Made zero earlier, it would look like an offset not given, which attaching may raise as it
    // does the other one.
    bar->MinLimitOffset = -4;  // given, so attaching leaves it alone
    bar->MaxLimitOffset = 0;   // not given: attaching raises it
    // Both flags are cleared by the set-up when they are set before it. A holder who wants them on
    // sets them in Open, as the next test does.
    bar->showWarningsDialogs = true;
    bar->doNotAttachEmbeddedControls = true;
    form.show();
    EXPECT_EQ(bar->MinLimit, 50);
    EXPECT_EQ(bar->MaxLimit, 250);
    EXPECT_EQ(bar->MinLimitOffset, 0);
    EXPECT_EQ(bar->MaxLimitOffset, 86);  // a list beside a vertical bar
    EXPECT_FALSE(bar->showWarningsDialogs);
    EXPECT_FALSE(bar->doNotAttachEmbeddedControls);
}

TEST(SmartSplitterSetUp, FlagsSetInOpenStay) {
    TestWindow form(400, 300);
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 10, 10, 200));
    // Open comes after the set-up has cleared the flags. Clearing them later would undo what this
    // handler sets.
    QObject::connect(bar, &SmartSplitter::Open, bar, [bar] {
        bar->showWarningsDialogs = true;
        bar->doNotAttachEmbeddedControls = true;
    });
    form.show();
    EXPECT_TRUE(bar->showWarningsDialogs);
    EXPECT_TRUE(bar->doNotAttachEmbeddedControls);
}

TEST(SmartSplitterSetUp, DimpleTablesScaleWithTheBackground) {
    // Row 4 of the table reads 57, 64, 100, 100, 83; the corners are −1.
    for (const bool dark : {false, true}) {
        // The set-up runs once for a bar, so each background needs a new window and a new bar,
        // with the palette in place before the window is shown.
        TestWindow form(400, 300);
        if (dark) {
            QPalette palette = form.window()->palette();
            palette.setColor(QPalette::Window, QColor(40, 40, 40));
            form.window()->setPalette(palette);
        }
        auto* bar = form.add<SmartSplitter>("bar", QRect(100, 10, 14, 615));
        form.show();
        // Table values are hundredths on a dark window and a tenth stronger otherwise: an entry of
        // 100 gives 1.0 or 1.1.
        const double w = dark ? 0.01 : 0.011;
        EXPECT_EQ(bar->darkBackground(), dark);
        EXPECT_DOUBLE_EQ(bar->dimplePixel(3, 4, false), 100 * w);
        // The column comes first and the row second, both counted from 1: column 1 of row 4 holds
        // 57.
        EXPECT_DOUBLE_EQ(bar->dimplePixel(1, 4, false), 57 * w);
        EXPECT_DOUBLE_EQ(bar->dimplePixel(2, 1, false), 49 * w);
        // The corner mark is scaled like any other entry, to −0.01 or −0.011. Code that looks for
        // corners has to test the sign, not compare with −1.
        EXPECT_DOUBLE_EQ(bar->dimplePixel(1, 1, false), -1 * w);
        EXPECT_DOUBLE_EQ(bar->dimplePixel(5, 5, true), -1 * w);
        EXPECT_DOUBLE_EQ(bar->dimplePixel(4, 4, true), 89 * w);
        EXPECT_DOUBLE_EQ(bar->dimplePixel(1, 2, true), 61 * w);
        // The automatic grip: dimples on a dark window, lines otherwise.
        EXPECT_EQ(bar->handleDimple, dark);
        EXPECT_TRUE(bar->handleLarge);
        EXPECT_EQ(bar->handleCount, dark ? 1 : 2);
    }
}

struct GripCase {
    qint32 type;
    bool dimple, large;
    qint32 count;
    // Where the marks lie, as signed distances around 0 in ascending order, one for each mark
    // counted.
    QList<qint32> offsets;
};

TEST(SmartSplitterGrip, HandleTypesAndTheirMarks) {
    TestWindow form(400, 300);
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 10, 14, 200));
    form.show();
    const QList<GripCase> cases = {
        {1, false, false, 3, {-2, 0, 2}},
        {2, false, true, 2, {-1, 2}},  // −1.5 taken as −1, then 3 further
        {3, true, false, 3, {-6, 0, 6}},
        {4, true, true, 1, {0}},
    };
    // One bar goes through all the types, so each call has to replace what the type before it left
    // in the three fields.
    for (const GripCase& c : cases) {
        bar->setHandleType(c.type);
        EXPECT_EQ(bar->handleDimple, c.dimple) << c.type;
        EXPECT_EQ(bar->handleLarge, c.large) << c.type;
        EXPECT_EQ(bar->handleCount, c.count) << c.type;
        EXPECT_EQ(bar->handleOffsets(), c.offsets) << c.type;
    }
    // Any other type: no grip, the rest unchanged.
    bar->setHandleType(7);
    // Both flags are still those of type 4, the last one set in the loop.
    EXPECT_TRUE(bar->handleDimple);
    EXPECT_TRUE(bar->handleLarge);
    EXPECT_EQ(bar->handleCount, 0);
    EXPECT_TRUE(bar->handleOffsets().isEmpty());
}

// The marks are spread evenly around 0, with a step of 2 for small lines, 3 for large lines, 6 for
// small dimples and 10 for large ones. Three large dimples span 20, so they start at −10 and go on
// to 0 and 10.
TEST(SmartSplitterGrip, MarkOffsetsOfEveryGripSize) {
    TestWindow form(400, 300);
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 10, 14, 200));
    form.show();
    const struct {
        bool dimple, large;
        qint32 count;
        QList<qint32> offsets;
    } cases[] = {
        {true, false, 2, {-3, 3}},   {true, true, 2, {-5, 5}},   {true, true, 3, {-10, 0, 10}},
        {false, false, 1, {0}},      {false, false, 2, {-1, 1}}, {false, true, 1, {0}},
        {false, true, 3, {-3, 0, 3}},
    };
    for (const auto& c : cases) {
        // The fields are written directly, without setHandleType, so the offsets have to follow
        // from their present values.
        bar->handleDimple = c.dimple;
        bar->handleLarge = c.large;
        bar->handleCount = c.count;
        EXPECT_EQ(bar->handleOffsets(), c.offsets) << c.dimple << c.large << c.count;
    }
}

TEST(SmartSplitterGrip, AutomaticChoiceOnAnOrdinaryWindow) {
    const struct {
        QRect rect;
        bool large;
        qint32 count;
    } cases[] = {
        {QRect(100, 10, 8, 100), false, 2},    // narrow: two small lines
        {QRect(100, 10, 14, 615), true, 2},    // wide and long: two large lines
        {QRect(100, 10, 11, 100), false, 3},   // neither
        {QRect(20, 267, 260, 13), true, 2},    // horizontal: width and height exchanged
    };
    for (const auto& c : cases) {
        TestWindow form(912, 640);
        auto* bar = form.add<SmartSplitter>("bar", c.rect);
        form.show();
        EXPECT_FALSE(bar->handleDimple);
        EXPECT_EQ(bar->handleLarge, c.large) << c.rect.width() << "x" << c.rect.height();
        EXPECT_EQ(bar->handleCount, c.count) << c.rect.width() << "x" << c.rect.height();
    }
}

}  // namespace

namespace {

TEST(SmartSplitterClose, ClosingTheWindowDropsTheAttachmentsAndShowingItAgainTakesTheNeighbours) {
    TestWindow form(400, 300);
    auto* left = form.add<QListWidget>("left", QRect(20, 10, 78, 200));
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 10, 10, 200));
    QSignalSpy closed(bar, &SmartSplitter::Close);
    form.show();
    ASSERT_EQ(bar->attachedControls().size(), 1);
    form.window()->close();
    // Gives the event loop a turn, so that whatever the close has posted is done before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(bar->attachedControls().isEmpty());
    bar->moveDistance(-20, false);
    EXPECT_EQ(At(left).width(), 78);  // no longer moved by the bar

    form.show();
    ASSERT_EQ(bar->attachedControls().size(), 1);
    bar->moveDistance(20, false);
    // The list is taken up again at its present width, 78 + 20 = 98. Had the first attachment
    // survived the close, the two moves would have cancelled out and left 78.
    EXPECT_EQ(At(left).width(), 98);
}

TEST(SmartSplitterClose, ARefusedCloseChangesNothing) {
    struct Stubborn : QWidget {
        // An ignored close event leaves the window open. The bar may not take the mere arrival of
        // the event for a close.
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    } window;
    window.resize(400, 300);
    auto* left = new QListWidget(&window);
    left->setGeometry(20, 10, 78, 200);
    auto* bar = new SmartSplitter(&window);
    bar->setGeometry(100, 10, 10, 200);
    QSignalSpy closed(bar, &SmartSplitter::Close);
    window.show();
    window.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(bar->attachedControls().size(), 1);
}

}  // namespace
