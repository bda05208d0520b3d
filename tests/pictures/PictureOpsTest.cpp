/*
 * Runs the picture operations on tiny in-memory images and compares the results with pixel values
 * worked out in advance. A test builds its own input, usually with sample(), passes it through an
 * operation and hands the result to expectPixels, which checks only the pixels listed. Nothing is
 * shared between tests, so their order does not matter. Null input and out-of-range arguments are
 * checked beside the ordinary cases.
 */
#include "pictures/PictureOps.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace pictures;

namespace {

// A 3x2 picture with chosen pixels (non-premultiplied ARGB).
QImage sample() {
    // QImage leaves new pixels uninitialised, so all six have to be set below.
    QImage img(3, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgb(200, 100, 50));
    img.setPixel(1, 0, qRgb(255, 255, 255));
    img.setPixel(2, 0, qRgb(0, 0, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    // The one translucent pixel. Tests that list it expect alpha 128 to come through unchanged
    // while the colour channels change.
    img.setPixel(1, 1, qRgba(100, 150, 200, 128));
    img.setPixel(2, 1, qRgb(10, 20, 30));
    return img;
}

struct Expected {
    int x, y;
    QRgb rgba;
};

// A null picture ends this helper at the ASSERT, but the calling test carries on. Pixels missing
// from the list go unchecked.
void expectPixels(const QImage& img, std::initializer_list<Expected> want) {
    ASSERT_FALSE(img.isNull());
    // Brings the result to non-premultiplied ARGB, the form the expected values are written in,
    // whatever format the operation returned.
    const QImage c = img.convertToFormat(QImage::Format_ARGB32);
    for (const Expected& e : want) {
        const QRgb got = c.pixel(e.x, e.y);
        EXPECT_EQ(qRed(got), qRed(e.rgba)) << "red at " << e.x << "," << e.y;
        EXPECT_EQ(qGreen(got), qGreen(e.rgba)) << "green at " << e.x << "," << e.y;
        EXPECT_EQ(qBlue(got), qBlue(e.rgba)) << "blue at " << e.x << "," << e.y;
        EXPECT_EQ(qAlpha(got), qAlpha(e.rgba)) << "alpha at " << e.x << "," << e.y;
    }
}

// Grey values worked out by hand: (299 r + 587 g + 114 b + 500) / 1000.
//   (200,100,50) -> 124   (255,255,255) -> 255   (0,0,0) -> 0
//   (0,0,255) -> 29       (100,150,200) -> 141   (10,20,30) -> 18
TEST(Tone, BlackAndWhiteGivesTheGreyValue) {
    // For (200,100,50) the sum is 59800 + 58700 + 5700 + 500 = 124700, and integer division gives
    // 124.
    expectPixels(makeBlackAndWhite(sample()),
                 {{0, 0, qRgb(124, 124, 124)}, {1, 0, qRgb(255, 255, 255)}, {2, 0, qRgb(0, 0, 0)},
                  {0, 1, qRgb(29, 29, 29)}, {1, 1, qRgba(141, 141, 141, 128)}, {2, 1, qRgb(18, 18, 18)}});
}

// Sepia adds 32, 22 and -52 to the grey value, clamped to 0..255.
TEST(Tone, SepiaAddsTheTintOfTheSepiaColour) {
    // Blue (0,0,255) has grey 29, so the tint gives 61, 51 and -23, the last clamped to 0. White
    // clamps at the other end: 287 and 277 become 255, while blue is 203.
    expectPixels(makeSepia(sample()),
                 {{0, 0, qRgb(156, 146, 72)}, {1, 0, qRgb(255, 255, 203)}, {2, 0, qRgb(32, 22, 0)},
                  {0, 1, qRgb(61, 51, 0)}, {1, 1, qRgba(173, 163, 89, 128)}, {2, 1, qRgb(50, 40, 0)}});
}

TEST(Tone, NullPictureGivesNull) {
    EXPECT_TRUE(makeBlackAndWhite(QImage()).isNull());
    EXPECT_TRUE(makeSepia(QImage()).isNull());
    EXPECT_TRUE(rotate(QImage(), 90).isNull());
    EXPECT_TRUE(crop(QImage(), QRect(0, 0, 1, 1)).isNull());
}

// Both clamping ends are reached: 200 + 100 stops at 255 and 50 - 60 stops at 0.
TEST(Adjust, BrightnessAndContrastClampEachChannel) {
    expectPixels(adjustBrightness(sample(), 100), {{0, 0, qRgb(255, 200, 150)}, {2, 0, qRgb(100, 100, 100)}});
    expectPixels(adjustBrightness(sample(), -60), {{0, 0, qRgb(140, 40, 0)}, {1, 1, qRgba(40, 90, 140, 128)}});
    // (v - 128) * 2 + 128
    expectPixels(adjustContrast(sample(), 2.0), {{0, 0, qRgb(255, 72, 0)}, {1, 1, qRgba(72, 172, 255, 128)}});
    expectPixels(adjustContrast(sample(), 1.0), {{0, 0, qRgb(200, 100, 50)}});
}

// The brightness and contrast sheet's scales: brightness -500..500 adds
// value * 255 / 500 (rounded) to each channel; contrast -10..10 is the factor
// 1 + value / 10 about 128. 0 is an exact copy for both.
TEST(Adjust, SheetScalesMapOntoChannelsAndAreExactAtZero) {
    const QImage in = sample();
    struct Case {
        const char* what;
        QImage out;
        std::initializer_list<Expected> want;
    };
    // The want lists only refer to their backing arrays. Initialising the cases directly in these
    // braces keeps those arrays alive as long as the table; copying a Case somewhere longer-lived
    // would not.
    const Case cases[] = {
        {"brightness 0", changeBrightnessAbsolute(in, 0.0),
         {{0, 0, qRgb(200, 100, 50)}, {1, 1, qRgba(100, 150, 200, 128)}, {2, 1, qRgb(10, 20, 30)}}},
        {"brightness 100 adds 51", changeBrightnessAbsolute(in, 100.0), {{0, 0, qRgb(251, 151, 101)}}},
        {"brightness -500 is black", changeBrightnessAbsolute(in, -500.0),
         {{1, 0, qRgb(0, 0, 0)}, {1, 1, qRgba(0, 0, 0, 128)}}},
        {"brightness beyond 500 is taken at 500", changeBrightnessAbsolute(in, 9000.0), {{2, 0, qRgb(255, 255, 255)}}},
        {"contrast 0", changeContrast(in, 0.0), {{0, 0, qRgb(200, 100, 50)}, {2, 1, qRgb(10, 20, 30)}}},
        // 1.25 * (200 - 128) + 128 = 218; 1.25 * (100 - 128) + 128 = 93; 1.25 * (50 - 128) + 128 = 30.5 -> 31
        {"contrast 2.5", changeContrast(in, 2.5), {{0, 0, qRgb(218, 93, 31)}}},
        {"contrast -10 is flat grey", changeContrast(in, -10.0), {{0, 0, qRgb(128, 128, 128)}, {2, 0, qRgb(128, 128, 128)}}},
        {"contrast 10 doubles", changeContrast(in, 10.0), {{0, 0, qRgb(255, 72, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPixels(c.out, c.want);
    }
    // Comparing whole images covers the pixels the table leaves out, and also requires the result
    // to be in ARGB32 format.
    EXPECT_EQ(changeBrightnessAbsolute(in, 0.0), in.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(changeContrast(in, 0.0), in.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(changeBrightnessAbsolute(QImage(), 10).isNull());
    EXPECT_TRUE(changeContrast(QImage(), 1).isNull());
}

TEST(Geometry, RotateFlipAndCrop) {
    QImage two(2, 1, QImage::Format_ARGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));

    const QImage r90 = rotate(two, 90);   // clockwise: the left end goes to the top
    // Checked before any pixel is read, since a wrong size would put the coordinates below outside
    // the picture.
    ASSERT_EQ(r90.size(), QSize(1, 2));
    expectPixels(r90, {{0, 0, qRgb(255, 0, 0)}, {0, 1, qRgb(0, 0, 255)}});
    const QImage r270 = rotate(two, -90);
    ASSERT_EQ(r270.size(), QSize(1, 2));
    expectPixels(r270, {{0, 0, qRgb(0, 0, 255)}, {0, 1, qRgb(255, 0, 0)}});
    expectPixels(rotate(two, 180), {{0, 0, qRgb(0, 0, 255)}, {1, 0, qRgb(255, 0, 0)}});
    expectPixels(rotate(two, 360), {{0, 0, qRgb(255, 0, 0)}});

    expectPixels(flipHorizontal(two), {{0, 0, qRgb(0, 0, 255)}, {1, 0, qRgb(255, 0, 0)}});
    const QImage v = flipVertical(sample());
    expectPixels(v, {{0, 0, qRgb(0, 0, 255)}, {0, 1, qRgb(200, 100, 50)}});

    // Columns 1 to 2 and rows 0 to 1 remain, so (1,1) of the result is (2,1) of the sample.
    const QImage c = crop(sample(), QRect(1, 0, 10, 10));   // clipped to the picture
    ASSERT_EQ(c.size(), QSize(2, 2));
    expectPixels(c, {{0, 0, qRgb(255, 255, 255)}, {1, 1, qRgb(10, 20, 30)}});
    // A rectangle wholly outside the picture leaves nothing to keep, and the result is null.
    EXPECT_TRUE(crop(sample(), QRect(5, 5, 2, 2)).isNull());
}

TEST(Stamp, DrawsTheOverlayWithItsTransparency) {
    QImage base(4, 4, QImage::Format_ARGB32);
    base.fill(qRgb(0, 0, 0));
    QImage overlay(2, 2, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    overlay.setPixel(0, 0, qRgb(255, 255, 255));   // opaque white
    // The point is where the overlay's top left corner lands, so it covers (2,2) to (3,3). Its
    // transparent pixel at (3,3) must let the black base show.
    const QImage out = stamp(base, overlay, QPoint(2, 2));
    expectPixels(out, {{2, 2, qRgb(255, 255, 255)}, {3, 3, qRgb(0, 0, 0)}, {0, 0, qRgb(0, 0, 0)}});
    // at half opacity: half way between black and white
    const QImage half = stamp(base, overlay, QPoint(0, 0), 0.5);
    // Half of 255 is 127.5, so the tolerance allows for rounding in the blend.
    EXPECT_NEAR(qRed(half.pixel(0, 0)), 128, 2);
    // the base picture itself is untouched
    EXPECT_EQ(base.pixel(2, 2), qRgb(0, 0, 0));
}

}  // namespace
