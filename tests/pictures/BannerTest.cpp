/*
 * Checks banner and badge output against sizes measured separately with QFontMetricsF and against
 * pixels, formats and folder contents read back from disk. Tests that write use a "files" path
 * under the fixture's folder and then inspect what landed there, while the others look only at the
 * image drawBanner returns. The size comparisons are exact, so expectedSize has to follow the same
 * font and rounding rules as the drawing code.
 */
#include "PicturesTestUtil.h"
#include "pictures/Banner.h"
#include "pictures/PngFile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>

using namespace pictures;
using picturestest::TempFolderTest;

namespace {

class BannerTest : public TempFolderTest {
protected:
    // The size the banner must have: the title's width plus 20, the text height plus 20.
    static QSize expectedSize(const BannerStyle& s) {
        // Gives the metrics an image as paint device, so the text is measured for an image and not
        // for the screen.
        QImage scratch(50, 50, QImage::Format_ARGB32);
        QFont font;
        if (!s.fontFamily.isEmpty()) font.setFamily(s.fontFamily);
        // Steps count from 0 in units of 8 pixels: step 0 gives 8, step 4 gives (4 + 1) * 8 = 40.
        font.setPixelSize((s.textSizeStep + 1) * 8);
        const QFontMetricsF m(font, &scratch);
        // The fraction is cut before the margin is added: an advance of 83.7 gives 83 + 20 = 103.
        return QSize(int(m.horizontalAdvance(s.title)) + 20, int(m.height()) + 20);
    }
};

TEST_F(BannerTest, TransparentBannerIsClearButInTheLetters) {
    BannerStyle s;
    s.title = QStringLiteral("Summer 2024");
    s.textColour = QColor(255, 0, 0);
    s.background = BannerStyle::Transparent;
    QString error;
    const QString files = path("files");
    const QImage drawn = writeBanner(files, s, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(QFileInfo(files).isDir());   // created when missing

    const QString file = files + "/banner.png";
    EXPECT_EQ(QImageReader(file).format(), QByteArray("png"));
    const QImage png = readPng(file, &error);
    ASSERT_FALSE(png.isNull()) << error.toStdString();
    const QSize want = expectedSize(s);
    EXPECT_EQ(png.size(), want);
    EXPECT_EQ(drawn.size(), want);
    EXPECT_GT(want.width(), 20);

    // Opaque pixels only inside the text area (x from 10, above the baseline
    // at height-20 plus the descent), and they carry the title colour.
    int opaque = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            const QRgb p = png.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            EXPECT_GE(x, 9);
            // Only fully opaque pixels must match exactly, since smoothed letter edges are partly
            // transparent and their channels may be rounded.
            if (qAlpha(p) == 255) {
                ++opaque;
                EXPECT_EQ(qRed(p), 255);
                EXPECT_EQ(qGreen(p), 0);
                EXPECT_EQ(qBlue(p), 0);
            }
        }
    // Without this count a blank picture would pass, as the loop skips every clear pixel.
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(png.pixel(png.width() - 1, png.height() - 1)), 0);
}

TEST_F(BannerTest, BackgroundColourAndPlainBackground) {
    BannerStyle s;
    s.title = QStringLiteral("Title");
    s.background = BannerStyle::Colour;
    s.backgroundColour = QColor(0, 128, 0);
    const QImage coloured = drawBanner(s);
    // Pixel (1, 1) lies in the margin, where no letter covers the background.
    EXPECT_EQ(coloured.pixel(1, 1), qRgb(0, 128, 0));
    EXPECT_EQ(coloured.pixel(coloured.width() - 1, coloured.height() - 1), qRgb(0, 128, 0));
    s.background = BannerStyle::Plain;
    // The style still holds the green backgroundColour, so white shows that Plain ignores it.
    EXPECT_EQ(drawBanner(s).pixel(1, 1), qRgb(255, 255, 255));
}

TEST_F(BannerTest, EmptyTitleIsTwentyWideAndStepFourDrawsAFortyPixelFont) {
    BannerStyle s;
    s.title = QString();
    const QImage b = drawBanner(s);
    EXPECT_EQ(b.width(), 20);
    EXPECT_EQ(b.height(), expectedSize(s).height());
    // The step is not set above, so this also pins the default of 4.
    EXPECT_EQ(bannerFont(s).pixelSize(), 40);
    s.textSizeStep = 0;
    EXPECT_EQ(bannerFont(s).pixelSize(), 8);
}

TEST_F(BannerTest, EarlierBannerIsReplaced) {
    BannerStyle s;
    s.title = QStringLiteral("A much longer first title");
    ASSERT_FALSE(writeBanner(path("files"), s).isNull());
    s.title = QStringLiteral("Short");
    ASSERT_FALSE(writeBanner(path("files"), s).isNull());
    EXPECT_EQ(QImageReader(path("files/banner.png")).size(), expectedSize(s));
    // Hidden files are counted too, so a leftover temporary file would fail the test.
    EXPECT_EQ(QDir(path("files")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(BannerTest, FilesFolderThatIsAFileIsAnErrorAndLeftAlone) {
    ASSERT_TRUE(testsupport::writeFile(path("files"), "user data"));
    BannerStyle s;
    s.title = QStringLiteral("x");
    QString error;
    EXPECT_TRUE(writeBanner(path("files"), s, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readFile(path("files")), QByteArray("user data"));
}

TEST_F(BannerTest, BadgeIsWrittenAsSupportJpg) {
    const QImage badge = loadBadge(testsupport::sourceDir() + "/resources");
    ASSERT_FALSE(badge.isNull()) << "the shipped badge must be readable";
    QString error;
    ASSERT_TRUE(writeBadge(path("files"), badge, 512, "prvw", &error)) << error.toStdString();
    // JPEG is lossy, so size and format are compared, not pixels.
    EXPECT_EQ(QImageReader(path("files/support.jpg")).size(), badge.size());
    EXPECT_EQ(QImageReader(path("files/support.jpg")).format(), QByteArray("jpeg"));
    EXPECT_FALSE(writeBadge(path("files"), QImage(), 512, "prvw", &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
