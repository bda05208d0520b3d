// The preview's arithmetic: fitting, caption and crop band.
#include "windows/main/PreviewGeometry.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetrics>

namespace {

// One row of the fitting tables, shared by the tests without and with a caption. The inputs are
// the picture's size w, h and the canvas's size cw, ch; ww, hh are the drawn size and l, t its
// offset inside the canvas. dratio counts picture pixels per drawn pixel: 2000 drawn as 500 gives
// 4, hence 25 percent. Rows are filled by position, so a field inserted in the middle shifts the
// values in both tables.
struct FitCase {
    const char* what;
    int w, h, cw, ch;
    int ww, hh, l, t;
    double dratio;
    int percent;
};

// The side that needs the stronger reduction decides, and the ratio never goes below 1. For 2000 x
// 1000 in 500 x 500 the ratios are 4 and 2, so 4 is used: 500 x 250, with a top margin of (500 -
// 250) / 2 = 125. Halves are dropped, both in sizes (401 / 2 gives 200) and in margins ((615 -
// 300) / 2 gives 157).
TEST(PreviewGeometry, PicturesAreReducedToTheCanvasNeverEnlargedAndCentred) {
    const FitCase cases[] = {
        {"wide, reduced", 2000, 1000, 500, 500, 500, 250, 0, 125, 4.0, 25},
        {"tall, reduced", 1000, 2000, 500, 500, 250, 500, 125, 0, 4.0, 25},
        {"smaller: own size", 300, 200, 500, 500, 300, 200, 100, 150, 1.0, 100},
        {"exactly the canvas", 500, 500, 500, 500, 500, 500, 0, 0, 1.0, 100},
        {"as wide as the canvas, lower", 520, 300, 520, 615, 520, 300, 0, 157, 1.0, 100},
        {"percent rounded down", 1500, 600, 500, 500, 500, 200, 0, 150, 3.0, 33},
        {"odd margins halved down", 1000, 401, 500, 500, 500, 200, 0, 150, 2.0, 50},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureFit fit = FitPicture(c.w, c.h, c.cw, c.ch);
        // The fit also carries the picture's full size.
        EXPECT_EQ(fit.w, c.w);
        EXPECT_EQ(fit.h, c.h);
        EXPECT_EQ(fit.ww, c.ww);
        EXPECT_EQ(fit.hh, c.hh);
        EXPECT_EQ(fit.l, c.l);
        EXPECT_EQ(fit.t, c.t);
        EXPECT_DOUBLE_EQ(fit.dratio, c.dratio);
        EXPECT_EQ(PicturePercent(fit), c.percent);
        EXPECT_LE(fit.ww, c.cw);
        EXPECT_LE(fit.hh, c.ch);
    }
}

// The caption limits the height to 460 but does not move the centre, which stays that of the full
// canvas unless the picture would run into the band. At 300 x 440 the centred top is 30 and the
// bottom 470, so the top is raised to 460 - 440 = 20.
TEST(PreviewGeometry, PicturesStandAboveTheirCaption) {
    // A 500 x 500 canvas whose bottom 40 pixels hold the caption.
    const FitCase cases[] = {
        {"wide: centred as without a caption", 2000, 1000, 500, 500, 500, 250, 0, 125, 4.0, 25},
        {"tall: fitted above the caption", 920, 1840, 500, 500, 230, 460, 135, 0, 4.0, 25},
        {"square: fitted above the caption", 920, 920, 500, 500, 460, 460, 20, 0, 2.0, 50},
        {"small but centred under the caption: raised", 300, 440, 500, 500, 300, 440, 100, 20, 1.0, 100},
        {"small: centred as without a caption", 300, 200, 500, 500, 300, 200, 100, 150, 1.0, 100},
        {"no room left: nothing shown", 300, 200, 500, 40, 0, 0, 0, 0, 1.0, 0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureFit fit = FitPicture(c.w, c.h, c.cw, c.ch, 40);
        EXPECT_EQ(fit.ww, c.ww);
        EXPECT_EQ(fit.hh, c.hh);
        EXPECT_EQ(fit.l, c.l);
        EXPECT_EQ(fit.t, c.t);
        EXPECT_DOUBLE_EQ(fit.dratio, c.dratio);
        // With no room left the percentage is 0 although dratio stays 1, so it cannot be worked
        // out from dratio alone.
        EXPECT_EQ(PicturePercent(fit), c.percent);
        EXPECT_GE(fit.t, 0);
        EXPECT_LE(fit.t + fit.hh, c.ch - 40) << "the picture runs under the caption";
    }
    // The caption's room: from the top of its first line to the canvas's bottom.
    const QFontMetrics metrics{QFont()};
    EXPECT_EQ(CaptionBand(0, metrics), 0);
    EXPECT_GE(CaptionBand(1, metrics), kCaptionBaseline + metrics.ascent());
    EXPECT_EQ(CaptionBand(2, metrics) - CaptionBand(1, metrics), metrics.lineSpacing());
}

TEST(PreviewGeometry, CaptionCountsRowsFromOneAndItemsAsAll) {
    // The row is passed counting from zero: row 2 of 12 items reads 3/12.
    EXPECT_EQ(PreviewCaption("plage.jpg", 2, 12, 2000, 1000, "1.2 MB", 25),
              "plage.jpg (3/12) [2000 x 1000 pixels - 1.2 MB ] 25 %");
    // Angle brackets in a name come out unchanged, as the caption is plain text and not markup.
    EXPECT_EQ(PreviewCaption("a <b>.png", 0, 1, 30, 20, "2 KB", 100), "a <b>.png (1/1) [30 x 20 pixels - 2 KB ] 100 %");
}

TEST(PreviewGeometry, ACaptionTooWideForTheCanvasKeepsTheNamesStartAndTheScale) {
    QFont font;
    // The font family depends on the machine, so the widths that must be exact are measured with
    // these metrics rather than written as numbers.
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString camera = "DSC_0001.jpg (1/8) [1632 x 1224 pixels - 472 K ] 18 %";
    const QString longName =
        "2009-07-14 Plage de la Baule, coucher de soleil sur la mer.jpg (12/140) [4000 x 3000 pixels - 3.1 MB ] 9 %";
    const int cameraWidth = metrics.horizontalAdvance(camera);
    struct Case {
        const char* what;
        QString caption;
        int width;
        QStringList lines;  // the lines expected; empty: checked by their shape below
        QString firstStart, lastEnd;
    } cases[] = {
        {"fits: one line", camera, cameraWidth, {camera}, {}, {}},
        {"a pixel short: name and place, then size and scale",
         camera,
         cameraWidth - 1,
         {"DSC_0001.jpg (1/8)", "[1632 x 1224 pixels - 472 K ] 18 %"},
         {},
         {}},
        {"a name with a bracket splits at the size",
         "a [b] c.jpg (1/2) [10 x 10 pixels - 1 K ] 100 %",
         metrics.horizontalAdvance("[10 x 10 pixels - 1 K ] 100 %"),
         {"a [b] c.jpg (1/2)", "[10 x 10 pixels - 1 K ] 100 %"},
         {},
         {}},
        {"a long name loses its middle", longName, 200, {}, "2009-07", "(12/140)"},
        {"very narrow: both lines shortened", camera, 60, {}, "DS", "%"},
        {"an unsplittable text is shortened in its middle", "This file is corrupted", 60, {}, "Th", "ed"},
        {"no room", camera, 0, QStringList(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = CaptionLines(c.caption, metrics, c.width);
        // An empty list is the exact result expected when the width is 0; in the other rows it
        // means that only the shape is checked.
        if (!c.lines.isEmpty() || c.width <= 0) {
            EXPECT_EQ(lines, c.lines);
            continue;
        }
        // Stops the test here on an empty list, since first() and last() below need at least one
        // line.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), 2);
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
        EXPECT_TRUE(lines.first().contains(QChar(0x2026))) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().startsWith(c.firstStart)) << lines.first().toStdString();
        // The expected end may be on either line: the long name's "(12/140)" closes the first, the
        // narrow caption's "%" the last.
        EXPECT_TRUE(lines.first().endsWith(c.lastEnd) || lines.last().endsWith(c.lastEnd))
            << lines.join(" / ").toStdString();
    }
    // A long name on its own line keeps the scale on the line below whole.
    const QStringList longLines = CaptionLines(longName, metrics, 260);
    ASSERT_EQ(longLines.size(), 2);
    EXPECT_EQ(longLines.last(), "[4000 x 3000 pixels - 3.1 MB ] 9 %");
}

TEST(PreviewGeometry, MoviesKeepTheirSizeOrShrinkToFitCentredOverTheCanvas) {
    const QRect canvas(387, 9, 520, 615);
    const MovieFit small = FitMovie(320, 240, canvas);
    EXPECT_DOUBLE_EQ(small.zoomratio, 1.0);
    // The player's rectangle includes the canvas's own origin, unlike l and t of a picture's fit.
    // The margins are (520 - 320) / 2 = 100 and (615 - 240) / 2 = 187.
    EXPECT_EQ(small.player, QRect(387 + 100, 9 + 187, 320, 240));
    const MovieFit large = FitMovie(1920, 1080, canvas);
    // zoomratio is drawn size over real size, the inverse of a picture's dratio.
    EXPECT_DOUBLE_EQ(large.zoomratio, 1.0 / (1920.0 / 520));
    EXPECT_EQ(large.player.width(), 520);
    // The height is cut down to whole pixels: 1080 x 520 / 1920 = 292.5 gives 292.
    EXPECT_EQ(large.player.height(), int(large.zoomratio * 1080));
    EXPECT_EQ(large.player.left(), 387);
    EXPECT_TRUE(canvas.contains(large.player));
}

TEST(PreviewGeometry, TheCropBandCoversTheSamePixelsWhateverTheDirectionOfTheDrag) {
    const PictureFit fit = FitPicture(2000, 1000, 500, 500);  // l 0, t 125, dratio 4
    const QPoint a(100, 150), b(300, 250);
    // The picture's offset is taken off before scaling: x is (100 - 0) x 4 = 400, y is (150 - 125)
    // x 4 = 100, and the 200 x 100 drag becomes 800 x 400.
    const QRect expected(400, 100, 800, 400);
    EXPECT_EQ(CropRectangle(a, b, fit), expected);
    EXPECT_EQ(CropRectangle(b, a, fit), expected) << "up and to the left";
    EXPECT_EQ(CropRectangle({300, 150}, {100, 250}, fit), expected) << "down and to the left";
    EXPECT_EQ(CropRectangle({100, 250}, {300, 150}, fit), expected) << "up and to the right";
    EXPECT_TRUE(CropRectangle(a, {100, 250}, fit).isEmpty()) << "no width";
    EXPECT_TRUE(CropRectangle(a, {300, 150}, fit).isEmpty()) << "no height";
    EXPECT_TRUE(CropRectangle(a, a, fit).isEmpty()) << "a point";
    // The whole displayed picture is the whole picture, no more.
    EXPECT_EQ(CropRectangle({0, 125}, {500, 375}, fit), QRect(0, 0, 2000, 1000));
}

TEST(PreviewGeometry, TheBandStaysOnThePicture) {
    const PictureFit fit = FitPicture(2000, 1000, 500, 500);
    // Each coordinate is limited on its own, to 0..500 across and 125..375 down. Both far edges
    // are included, otherwise a drag could not reach the picture's last pixels.
    EXPECT_EQ(ClampToPicture({600, 50}, fit), QPoint(500, 125));
    EXPECT_EQ(ClampToPicture({-5, 400}, fit), QPoint(0, 375));
    EXPECT_EQ(ClampToPicture({250, 200}, fit), QPoint(250, 200));
    // Presses: the far edges belong to the picture, one pixel past does not.
    EXPECT_TRUE(OnPicture(500, 375, fit));
    EXPECT_TRUE(OnPicture(0, 125, fit));
    EXPECT_FALSE(OnPicture(250, 124, fit));
    EXPECT_FALSE(OnPicture(250, 376, fit));
    EXPECT_FALSE(OnPicture(501, 200, fit));
}

// A flat band is left undrawn only when it goes right or down from the anchor, or has not moved;
// going left or up it is drawn even with no width or height.
TEST(PreviewGeometry, WhichBandsAreDrawn) {
    const QPoint anchor(100, 100);
    struct {
        QPoint corner;
        bool drawn;
    } cases[] = {{{100, 100}, false}, {{150, 100}, false}, {{100, 150}, false}, {{150, 150}, true},
                 {{50, 100}, true},   {{100, 50}, true},   {{50, 50}, true},    {{150, 50}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(BandDrawn(anchor, c.corner), c.drawn) << c.corner.x() << "," << c.corner.y();
}

}  // namespace
