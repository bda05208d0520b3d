// The splitter bar's grip as drawn, and its debug overlay.
#include "SplitterTestSupport.h"
#include "controls/CanvasSmartSplitterDebugger.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The bar drawn on white.
QImage Drawn(SmartSplitter* bar) {
    QImage image(bar->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    bar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The grey level of a table number n on an ordinary window (n × 1.1 %, at
// most white).
int Level(int n) { return int(std::lround(std::min(1.0, n * 0.011) * 255)); }

void ExpectGrey(const QImage& image, int x, int y, int level) {
    const QColor c = image.pixelColor(x, y);
    EXPECT_NEAR(c.red(), level, 1) << "at " << x << "," << y;
    EXPECT_EQ(c.red(), c.green()) << "at " << x << "," << y;
    EXPECT_EQ(c.red(), c.blue()) << "at " << x << "," << y;
}

class Grip : public ::testing::Test {
protected:
    void SetUp() override {
        bar = form.add<SmartSplitter>("bar", QRect(186, 9, 14, 615));
        form.show();
    }
    TestWindow form{912, 640};
    SmartSplitter* bar = nullptr;
};

TEST_F(Grip, OneLargeDimpleAtTheCentre) {
    bar->setHandleType(4);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.window(), testsupport::kPatienceMs));
    // Centre (7, 307): the dimple covers x 5..9, y 305..309.
    const QImage image = Drawn(bar);
    ExpectGrey(image, 5, 305, 255);  // a corner: not drawn
    ExpectGrey(image, 9, 309, 255);
    ExpectGrey(image, 6, 305, Level(49));  // row 1, column 2
    ExpectGrey(image, 8, 306, Level(29));  // row 2, column 4
    ExpectGrey(image, 7, 308, Level(100));  // row 4, column 3: brighter than white is white
    ExpectGrey(image, 5, 307, Level(11));  // row 3, column 1
    ExpectGrey(image, 7, 304, 255);  // outside the dimple
}

TEST_F(Grip, ADisabledBarTakesTheInactiveDimple) {
    bar->setHandleType(4);
    bar->setEnabled(false);
    const QImage image = Drawn(bar);
    ExpectGrey(image, 6, 305, Level(62));
    ExpectGrey(image, 7, 308, Level(88));
    ExpectGrey(image, 8, 307, Level(76));
}

TEST_F(Grip, TwoLargeLines) {
    bar->setHandleType(2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.window(), testsupport::kPatienceMs));
    // Marks at offsets −1 and 2 from the centre x 7: lines at x 6 and 9,
    // each a medium column on its left and a light one on its right.
    const QImage image = Drawn(bar);
    const int light = int(std::lround(0.75 * 255)), medium = int(std::lround(0.62 * 255));
    for (const int y : {300, 307, 314}) {
        ExpectGrey(image, 6, y, light);
        ExpectGrey(image, 5, y, medium);
        ExpectGrey(image, 9, y, light);
        ExpectGrey(image, 8, y, medium);
        ExpectGrey(image, 7, y, 255);
    }
    ExpectGrey(image, 6, 297, 255);  // 19 long: 298..316
    ExpectGrey(image, 6, 317, 255);
}

TEST_F(Grip, AConcealedBarDrawsNothing) {
    bar->setHandleType(4);
    bar->setConceal(true);
    const QImage image = Drawn(bar);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST_F(Grip, UnderThePointerTheBarIsTinted) {
    bar->setHandleType(4);
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(Drawn(bar).pixel(2, 50), white);
    QEnterEvent enter(QPointF(5, 50), QPointF(191, 59), bar->mapToGlobal(QPointF(5, 50)));
    QApplication::sendEvent(bar, &enter);
    EXPECT_NE(Drawn(bar).pixel(2, 50), white);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(Drawn(bar).pixel(2, 50), white);
    // Concealed, it shows nothing even under the pointer.
    bar->setConceal(true);
    QApplication::sendEvent(bar, &enter);
    EXPECT_EQ(Drawn(bar).pixel(2, 50), white);
}

// ------------------------------------------------------------ debug overlay

// The marks of a pixel: its colour and opacity in the overlay's picture.
struct Mark {
    QColor colour;
    int opacity;
};
Mark MarkAt(const QImage& marks, int x, int y) {
    const QRgb p = marks.pixel(x, y);
    return {QColor(qRed(p), qGreen(p), qBlue(p)), qAlpha(p)};
}
// Whether a stroke of that colour passes within a pixel of (x, y).
bool StrokeNear(const QImage& marks, int x, int y, const QColor& colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const Mark m = MarkAt(marks, x + dx, y + dy);
            if (m.colour == colour && m.opacity == 255 - 68) return true;
        }
    return false;
}

class Overlay : public ::testing::Test {
protected:
    void build(bool withOverlay) {
        left = form.add<QWidget>("left", QRect(10, 10, 188, 200));
        right = form.add<QWidget>("right", QRect(212, 10, 380, 200));
        bar = form.add<SmartSplitter>("Bar1", QRect(200, 10, 10, 200));
        bar->MinLimit = 100;
        bar->MaxLimit = 400;
        bar->MinLimitOffset = 20;
        bar->MaxLimitOffset = 30;
        if (withOverlay) overlay = form.add<CanvasSmartSplitterDebugger>("overlay", QRect(0, 0, 10, 10));
        form.show();
    }
    ControlsPort port;
    TestWindow form{600, 300};
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    SmartSplitter* bar = nullptr;
    CanvasSmartSplitterDebugger* overlay = nullptr;
};

TEST_F(Overlay, DebugModeNeedsAnOverlayInTheWindow) {
    build(false);
    bar->setDebug(true);
    EXPECT_FALSE(bar->debugging());
    ASSERT_EQ(port.messages.size(), 1);
    EXPECT_EQ(port.messages[0],
              "SmartSplitter 'Bar1' needs a CanvasSmartSplitterDebugger to be present in the window for debug mode to "
              "work.");
}

TEST_F(Overlay, CoversTheWindowAndFollowsItsSize) {
    build(true);
    EXPECT_EQ(At(overlay), QRect(0, 0, 600, 300));
    form.window()->resize(700, 350);
    EXPECT_EQ(At(overlay), QRect(0, 0, 700, 350));
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Overlay, MarksTheBarItsLimitsItsOffsetsAndItsControls) {
    build(true);
    bar->setDebug(true);
    ASSERT_TRUE(bar->debugging());
    EXPECT_TRUE(overlay->debug);
    // The bar's box and the limit range (100..400) bound what a paint shows;
    // lines and labels add nothing to that area.
    EXPECT_EQ(overlay->drawnArea(), QRect(QPoint(100, 10), QPoint(400, 210)));
    QImage marks = overlay->marks();
    const QColor green(0, 150, 0), blue(0, 0, 150), red(200, 0, 0);
    EXPECT_TRUE(StrokeNear(marks, 205, 10, green));   // the bar's box, top edge
    EXPECT_TRUE(StrokeNear(marks, 250, 210, green));  // the range, bottom edge
    EXPECT_TRUE(StrokeNear(marks, 120, 100, blue));   // the low offset line at 100 + 20
    EXPECT_TRUE(StrokeNear(marks, 370, 60, blue));    // the high offset line at 400 − 30
    // The "minLimit=100" label box in the range's top-left corner.
    const Mark label = MarkAt(marks, 100, 12);
    EXPECT_EQ(label.colour, green);
    EXPECT_EQ(label.opacity, 255 - 34);
    EXPECT_EQ(MarkAt(marks, 50, 250).opacity, 0);  // nothing drawn there

    // A layout marks the attached controls; a hidden one is crossed out.
    bar->setAttachedControlMinSizeVisible(right, 1000);
    bar->behave();
    EXPECT_TRUE(right->isHidden());
    EXPECT_EQ(overlay->drawnArea(), QRect(QPoint(10, 10), QPoint(592, 210)));
    marks = overlay->marks();
    EXPECT_TRUE(StrokeNear(marks, 100, 10, red) || StrokeNear(marks, 100, 11, red));  // left's top edge
    EXPECT_TRUE(StrokeNear(marks, 401, 109, red));  // right's diagonal, half way
    EXPECT_FALSE(StrokeNear(marks, 104, 109, red));  // left is visible: no cross
}

TEST_F(Overlay, AClearedPictureShowsNothingUntilTheNextMarks) {
    build(true);
    bar->setDebug(true);
    overlay->clearP();
    const QRect area = overlay->drawnArea();
    EXPECT_GT(area.left(), area.right());  // inverted: nothing to copy
    const QImage marks = overlay->marks();
    EXPECT_EQ(MarkAt(marks, 205, 10).opacity, 0);
    bar->setDebug(false);
    EXPECT_FALSE(overlay->debug);
    EXPECT_FALSE(bar->debugging());
}

}  // namespace
