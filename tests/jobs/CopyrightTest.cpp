// The copyright overlay: places, sizes and opacity of the notice, and the job
// that stamps a folder with backups of the originals.
#include "JobsFixture.h"

#include "framework/PoolWork.h"
#include "jobs/CopyrightJob.h"
#include "jobs/CopyrightStamp.h"
#include "support/PhotoFixture.h"
#include "texts/Constantes.h"

#include <functional>
#include <QImageReader>
#include <QMap>
#include <QThreadPool>

#include <cstdlib>

using framework::FolderItem;

namespace {

QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(255, 255, 255));
    return image;
}

bool SavePlain(const QString& path, int w, int h, QColor color = QColor(255, 255, 255))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, nullptr, 95);
}

// The smallest rectangle holding every pixel that differs from white by more
// than `tolerance` in some channel; null when none does.
QRect ChangedArea(const QImage& image, int tolerance)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (255 - qRed(p) > tolerance || 255 - qGreen(p) > tolerance || 255 - qBlue(p) > tolerance)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

int DarkestGrey(const QImage& image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// A 20 x 10 copyright picture: its left half opaque red, its right half
// transparent (its mask).
QImage HalfRedOverlay()
{
    QImage overlay(20, 10, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            overlay.setPixel(x, y, qRgba(255, 0, 0, 255));
    return overlay;
}

// Where the 20 x 10 overlay goes in a 120 x 90 picture, place by place.
struct PicturePlace {
    int place;
    QPoint corner;
};
const PicturePlace kPicturePlaces[] = {
    {0, {0, 0}},   {1, {50, 0}},  {2, {100, 0}}, {3, {0, 80}},
    {4, {50, 80}}, {5, {100, 80}}, {6, {50, 40}},
};

// Checks that the area a short text changed lies at its place in a picture
// of W x H: near the left edge, the middle or the right edge, and near the
// top, the middle or the bottom; and that it is no larger than the text.
void ExpectTextPlace(const QRect& area, qint32 place, int W, int H)
{
    ASSERT_FALSE(area.isNull()) << "place " << place;
    const int column = place == 6 ? 1 : place % 3;         // 0 left, 1 middle, 2 right
    const int row = place == 6 ? 1 : (place < 3 ? 0 : 2);  // 0 top, 1 centre, 2 bottom
    switch (column) {
    case 0: EXPECT_GE(area.left(), 3) << place; EXPECT_LE(area.left(), 10) << place; break;
    case 1: EXPECT_LE(std::abs(area.center().x() - W / 2), 6) << place; break;
    case 2: EXPECT_GE(area.right(), W - 10) << place; EXPECT_LE(area.right(), W - 1) << place; break;
    }
    switch (row) {
    case 0: EXPECT_LE(area.top(), 20) << place; EXPECT_LE(area.bottom(), 40) << place; break;
    case 1: EXPECT_LE(std::abs(area.center().y() - H / 2), 12) << place; break;
    case 2: EXPECT_GE(area.top(), H - 40) << place; EXPECT_LE(area.bottom(), H - 5) << place; break;
    }
    EXPECT_LE(area.width(), 40) << place;
    EXPECT_LE(area.height(), 25) << place;
}

}  // namespace

// ------------------------------------------------------------- the rules

TEST(CopyrightStampTest, PointSizesFollowTheListOfSizes)
{
    const struct { qint32 row; int size; } cases[] = {{0, 7}, {1, 8}, {2, 10}, {3, 12}, {20, 46}, {47, 100}, {-9, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CopyrightStamp::PointSize(c.row), c.size) << c.row;
}

TEST(CopyrightStampTest, MaskGreyIsTheTransparencyOn255WithTheFractionDropped)
{
    const struct { qint32 transparency; int grey; } cases[] = {{0, 0}, {5, 12}, {33, 84}, {50, 127}, {100, 255}, {150, 255}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CopyrightStamp::MaskGrey(c.transparency), c.grey) << c.transparency;
}

TEST(CopyrightStampTest, TextOriginsOfTheSevenPlaces)
{
    // A text 61 wide and 19 high in a picture of 200 x 100; y is the baseline.
    const struct { qint32 place; QPoint origin; } cases[] = {
        {0, {4, 19}}, {1, {69, 19}}, {2, {139, 19}}, {3, {4, 90}}, {4, {69, 90}}, {5, {139, 90}}, {6, {69, 59}},
    };
    for (const auto& c : cases) {
        QPoint origin;
        ASSERT_TRUE(CopyrightStamp::TextOrigin(c.place, 200, 100, 61, 19, &origin)) << c.place;
        EXPECT_EQ(origin, c.origin) << c.place;
    }
    QPoint wide;
    ASSERT_TRUE(CopyrightStamp::TextOrigin(2, 50, 100, 80, 19, &wide));
    EXPECT_EQ(wide, QPoint(-30, 19));  // wider than the picture: cut at its edges
    EXPECT_FALSE(CopyrightStamp::TextOrigin(7, 200, 100, 61, 19, nullptr));
    EXPECT_FALSE(CopyrightStamp::TextOrigin(-1, 200, 100, 61, 19, nullptr));
}

TEST(CopyrightStampTest, PictureOriginsOfTheSevenPlaces)
{
    for (const PicturePlace& c : kPicturePlaces) {
        QPoint origin;
        ASSERT_TRUE(CopyrightStamp::PictureOrigin(c.place, 120, 90, 20, 10, &origin)) << c.place;
        EXPECT_EQ(origin, c.corner) << c.place;
    }
    QPoint odd;
    ASSERT_TRUE(CopyrightStamp::PictureOrigin(6, 120, 90, 21, 11, &odd));
    EXPECT_EQ(odd, QPoint(49, 39));
    QPoint large;
    ASSERT_TRUE(CopyrightStamp::PictureOrigin(5, 120, 90, 150, 100, &large));
    EXPECT_EQ(large, QPoint(-30, -10));
    EXPECT_FALSE(CopyrightStamp::PictureOrigin(7, 120, 90, 20, 10, nullptr));
}

// ----------------------------------------------------------- the drawing

TEST(CopyrightStampTest, APictureIsDrawnAtItsPlaceThroughItsMaskAndNowhereElse)
{
    const QImage overlay = HalfRedOverlay();
    for (const PicturePlace& c : kPicturePlaces) {
        const QImage out = CopyrightStamp::StampPicture(White(120, 90), overlay, c.place);
        ASSERT_EQ(out.size(), QSize(120, 90));
        const QRect opaque(c.corner, QSize(10, 10));
        int wrong = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                const QRgb expected = opaque.contains(x, y) ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
                if ((out.pixel(x, y) & 0xffffff) != (expected & 0xffffff))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "place " << c.place;
    }
    const QImage untouched = CopyrightStamp::StampPicture(White(120, 90), overlay, 7);
    EXPECT_TRUE(ChangedArea(untouched, 0).isNull());
}

// A large photograph is stamped where it was decoded: handed over, an opaque
// picture keeps its 32-bit RGB form and its pixels are not copied; what is
// drawn is what the ARGB form of the same picture gets.
TEST(CopyrightStampTest, AnOpaquePictureHandedOverIsStampedInPlace)
{
    CopyrightStamp::TextStyle style;
    style.pointSize = 20;
    style.color = QColor(20, 40, 200);
    style.transparency = 30;
    const QImage overlay = HalfRedOverlay();
    const struct {
        const char* what;
        std::function<QImage(QImage)> stamp;
    } cases[] = {
        {"text", [&](QImage p) { return CopyrightStamp::StampText(std::move(p), QStringLiteral("Ab"), style); }},
        {"picture", [&](QImage p) { return CopyrightStamp::StampPicture(std::move(p), overlay, 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage opaque(240, 160, QImage::Format_RGB32);
        opaque.fill(QColor(90, 160, 70));
        const QImage asArgb = c.stamp(opaque.convertToFormat(QImage::Format_ARGB32));
        const uchar* pixels = opaque.constBits();
        const QImage out = c.stamp(std::move(opaque));
        EXPECT_EQ(out.format(), QImage::Format_RGB32);
        EXPECT_EQ(out.constBits(), pixels);
        EXPECT_EQ(out, asArgb.convertToFormat(QImage::Format_RGB32));
        QImage plain(240, 160, QImage::Format_RGB32);
        plain.fill(QColor(90, 160, 70));
        EXPECT_NE(out, plain);  // something was drawn
        // Other forms are drawn into as ARGB32.
        QImage rgb888(40, 30, QImage::Format_RGB888);
        rgb888.fill(Qt::white);
        EXPECT_EQ(c.stamp(rgb888).format(), QImage::Format_ARGB32);
    }
}

TEST(CopyrightStampTest, TextGoesToItsPlaceAndNowhereElse)
{
    CopyrightStamp::TextStyle style;
    style.pointSize = 20;
    style.color = QColor(0, 0, 0);
    for (qint32 place = 0; place <= 6; ++place) {
        style.place = place;
        const QImage out = CopyrightStamp::StampText(White(240, 160), QStringLiteral("Ab"), style);
        ExpectTextPlace(ChangedArea(out, 40), place, 240, 160);
    }
    style.place = 7;
    EXPECT_TRUE(ChangedArea(CopyrightStamp::StampText(White(240, 160), QStringLiteral("Ab"), style), 0).isNull());
}

TEST(CopyrightStampTest, TransparencySetsTheTextsOpacity)
{
    CopyrightStamp::TextStyle style;
    style.pointSize = 30;
    style.place = 6;
    const struct { qint32 transparency; int darkestAtLeast; int darkestAtMost; } cases[] = {
        {0, 0, 40},       // opaque black
        {50, 100, 160},   // half: a mid grey over white
        {100, 255, 255},  // invisible
    };
    for (const auto& c : cases) {
        style.transparency = c.transparency;
        const int darkest = DarkestGrey(CopyrightStamp::StampText(White(200, 100), QStringLiteral("HH"), style));
        EXPECT_GE(darkest, c.darkestAtLeast) << c.transparency;
        EXPECT_LE(darkest, c.darkestAtMost) << c.transparency;
    }
}

// ---------------------------------------------------------------- the job

class CopyrightJobTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        RizadiFichiers::CopyrightString = QStringLiteral("Ann ©");
        RizadiFichiers::CopyrightPictureIndex = 0;
        RizadiFichiers::CopyrightPicture = QImage();
        RizadiFichiers::CopyrightPosition = 6;
        RizadiFichiers::CopyrightTextSize = 10;  // 26 points
        RizadiFichiers::CopyrightTransparency = 0;
        RizadiFichiers::CopyrightColor = QColor(0, 0, 0);
        RizadiStrings::BackupImages = false;
        RizadiFichiers::OriginalsFolderName = QStringLiteral("originals");
    }
    void TearDown() override
    {
        JobsTest::TearDown();
        RizadiFichiers::CopyrightPicture = QImage();
        RizadiFichiers::CopyrightPictureIndex = 0;
    }
    void Stamp(const QString& text = QStringLiteral("Ann"))
    {
        RizadiInterface::MakeAddCopyright(folder(), text);
        ASSERT_TRUE(WaitForJobs());
    }
    QImage picture(const QString& rel) const { return QImage(path(rel)); }
    QString reports() const { return port.reports.join(QLatin1Char('\n')); }
};

TEST_F(CopyrightJobTest, TextIsStampedAndOriginalsAreKeptFirst)
{
    ASSERT_TRUE(SavePlain(path("a.jpg"), 160, 120));
    ASSERT_TRUE(SavePlain(path("b.png"), 160, 120));
    ASSERT_TRUE(write("bad.jpg", "not a picture at all"));
    ASSERT_TRUE(write("clip.mov", "not a movie either"));
    const QByteArray a = read("a.jpg"), b = read("b.png");
    Stamp();

    EXPECT_EQ(read("originals/a.jpg"), a);
    EXPECT_EQ(read("originals/b.png"), b);
    EXPECT_FALSE(exists("b.png"));  // the PNG moved into the originals
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const QString rel = QString::fromLatin1(name);
        ASSERT_EQ(QImageReader(path(rel)).format(), QByteArray("jpeg")) << name;
        const QRect area = ChangedArea(picture(rel), 60);
        ASSERT_FALSE(area.isNull()) << name;
        EXPECT_LE(std::abs(area.center().x() - 80), 10) << name;
        EXPECT_LE(std::abs(area.center().y() - 60), 14) << name;
        // Away from the text the picture is as it was, JPEG aside.
        EXPECT_TRUE(ChangedArea(picture(rel).copy(0, 0, 160, 30), 12).isNull()) << name;
        EXPECT_TRUE(ChangedArea(picture(rel).copy(0, 95, 160, 25), 12).isNull()) << name;
    }
    EXPECT_EQ(read("bad.jpg"), QByteArray("not a picture at all"));
    EXPECT_EQ(read("clip.mov"), QByteArray("not a movie either"));
    EXPECT_FALSE(exists("originals/bad.jpg"));
    EXPECT_FALSE(exists("originals/clip.mov"));
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(port.modified);
    EXPECT_FALSE(port.progressVisible);
    // The movie is passed over; the picture that could not be read got no
    // copyright, so the report names it and no notice says they all did.
    EXPECT_EQ(port.reports, QStringList{QStringLiteral("An error has occured (MAKCOP)|These pictures were left as "
                                                       "they were:\nbad.jpg could not be read as a picture.")});
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();
}

// As on a machine with one core and little memory: one pool thread, and
// every picture larger than the memory budget of the work ahead. Each is
// still stamped, once, after its backup.
TEST_F(CopyrightJobTest, PicturesLargerThanTheMemoryBudgetAreStampedByASinglePoolThread)
{
    const int savedThreads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    framework::SetPoolMemoryBudgetForTesting(1);
    struct Restore {
        int threads;
        ~Restore()
        {
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            framework::SetPoolMemoryBudgetForTesting(0);
        }
    } restore{savedThreads};
    const struct {
        const char* name;
        const char* stamped;
        int w, h;
    } cases[] = {{"a.jpg", "a.jpg", 320, 240}, {"b.png", "b.jpg", 90, 60}, {"c.jpg", "c.jpg", 200, 400},
                 {"d.jpg", "d.jpg", 64, 64}};
    for (const auto& c : cases)
        ASSERT_TRUE(SavePlain(path(QString::fromLatin1(c.name)), c.w, c.h));
    ASSERT_TRUE(write("bad.jpg", "not a picture at all"));
    QMap<QString, QByteArray> originals;
    for (const auto& c : cases)
        originals[QString::fromLatin1(c.name)] = read(QString::fromLatin1(c.name));
    Stamp();
    EXPECT_EQ(port.reports, QStringList{QStringLiteral("An error has occured (MAKCOP)|These pictures were left as "
                                                       "they were:\nbad.jpg could not be read as a picture.")});
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(read(QStringLiteral("originals/") + name), originals[name]);
        const QImage out = picture(QString::fromLatin1(c.stamped));
        EXPECT_EQ(out.size(), QSize(c.w, c.h));
        EXPECT_FALSE(ChangedArea(out, 60).isNull());
    }
    EXPECT_EQ(read("bad.jpg"), QByteArray("not a picture at all"));
    EXPECT_FALSE(exists("originals/bad.jpg"));
}

TEST_F(CopyrightJobTest, ThePictureIsStampedAtEachOfTheSevenPlaces)
{
    RizadiFichiers::CopyrightPicture = HalfRedOverlay();
    RizadiFichiers::CopyrightPictureIndex = 1;
    RizadiStrings::BackupImages = true;
    for (const PicturePlace& c : kPicturePlaces) {
        ASSERT_TRUE(SavePlain(path("p.png"), 120, 90));
        RizadiFichiers::CopyrightPosition = c.place;
        Stamp();
        const QImage out = picture("p.jpg");
        ASSERT_EQ(out.size(), QSize(120, 90)) << c.place;
        const QRect red(c.corner, QSize(10, 10));
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                const QRgb p = out.pixel(x, y);
                // JPEG keeps colour at half resolution: a margin of a few
                // pixels on either side of the edges.
                if (red.adjusted(2, 2, -2, -2).contains(x, y)) {
                    ASSERT_TRUE(qRed(p) > 190 && qGreen(p) < 70 && qBlue(p) < 70)
                        << "place " << c.place << " at " << x << "," << y;
                } else if (!red.adjusted(-6, -6, 6, 6).contains(x, y)) {
                    ASSERT_TRUE(qRed(p) > 215 && qGreen(p) > 215 && qBlue(p) > 215)
                        << "place " << c.place << " at " << x << "," << y;
                }
            }
        ASSERT_TRUE(QFile::remove(path("p.jpg")));
        ASSERT_TRUE(QFile::remove(path("p.png")));
    }
    EXPECT_FALSE(exists("originals"));  // backups off
    EXPECT_TRUE(port.reports.isEmpty()) << reports().toStdString();
}

TEST_F(CopyrightJobTest, TheTextIsStampedAtEachOfTheSevenPlaces)
{
    RizadiStrings::BackupImages = true;
    RizadiFichiers::CopyrightTextSize = 7;  // 20 points
    for (qint32 place = 0; place <= 6; ++place) {
        ASSERT_TRUE(SavePlain(path("p.png"), 240, 160));
        RizadiFichiers::CopyrightPosition = place;
        Stamp(QStringLiteral("Ab"));
        const QImage out = picture("p.jpg");
        ASSERT_EQ(out.size(), QSize(240, 160)) << place;
        // The dark strokes where the text goes; JPEG's faint ringing around
        // them stays within a few pixels.
        const QRect area = ChangedArea(out, 80);
        ExpectTextPlace(area, place, 240, 160);
        const QRect around = ChangedArea(out, 24);
        EXPECT_TRUE(area.adjusted(-8, -8, 8, 8).contains(around)) << place;
        ASSERT_TRUE(QFile::remove(path("p.jpg")));
        ASSERT_TRUE(QFile::remove(path("p.png")));
    }
    EXPECT_TRUE(port.reports.isEmpty()) << reports().toStdString();
}

TEST_F(CopyrightJobTest, WithoutBackupsThePngStaysAndTheJpegComesBesideIt)
{
    RizadiStrings::BackupImages = true;
    ASSERT_TRUE(SavePlain(path("b.png"), 100, 80));
    const QByteArray b = read("b.png");
    Stamp();
    EXPECT_EQ(read("b.png"), b);
    EXPECT_FALSE(ChangedArea(picture("b.jpg"), 60).isNull());
    EXPECT_FALSE(exists("originals"));
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(CopyrightJobTest, ASecondRunKeepsTheFirstOriginals)
{
    ASSERT_TRUE(SavePlain(path("a.jpg"), 160, 120));
    ASSERT_TRUE(SavePlain(path("b.png"), 160, 120));
    const QByteArray a = read("a.jpg"), b = read("b.png");
    Stamp();
    const QByteArray onceB = read("b.jpg");
    Stamp();
    EXPECT_EQ(read("originals/a.jpg"), a);
    EXPECT_EQ(read("originals/b.png"), b);
    // b.jpg, written from b.png, is no original of its own: b.png's backup
    // stands for it, and it is stamped again.
    EXPECT_FALSE(exists("originals/b.jpg"));
    EXPECT_TRUE(exists("a.jpg"));
    EXPECT_NE(read("b.jpg"), onceB);
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(CopyrightJobTest, TheFolderAsItsOwnOriginalsFolderStampsInPlace)
{
    RizadiFichiers::OriginalsFolderName = QStringLiteral(":");
    ASSERT_TRUE(SavePlain(path("a.jpg"), 160, 120));
    ASSERT_TRUE(SavePlain(path("b.png"), 160, 120));
    const QByteArray b = read("b.png");
    Stamp();
    EXPECT_EQ(read("b.png"), b);
    EXPECT_FALSE(ChangedArea(picture("a.jpg"), 60).isNull());
    EXPECT_FALSE(ChangedArea(picture("b.jpg"), 60).isNull());
    EXPECT_TRUE(port.reports.isEmpty()) << reports().toStdString();
}

TEST_F(CopyrightJobTest, AJpegNameTakenByAnotherFileIsNeverReplaced)
{
    ASSERT_TRUE(SavePlain(path("a.png"), 100, 80));
    ASSERT_TRUE(SavePlain(path("a.jpg"), 60, 40, QColor(0, 128, 0)));
    ASSERT_TRUE(SavePlain(path("c.png"), 100, 80));
    const QByteArray png = read("a.png"), jpg = read("a.jpg");
    // Only a.png and c.png are the document's pictures.
    MakeDocument({QStringLiteral("a.png"), QStringLiteral("a.jpg"), QStringLiteral("c.png")}, {true, false, true});
    Stamp();
    EXPECT_EQ(read("a.jpg"), jpg);
    EXPECT_EQ(read("a.png"), png);
    EXPECT_FALSE(exists("originals/a.png"));
    EXPECT_FALSE(ChangedArea(picture("c.jpg"), 60).isNull());
    ASSERT_EQ(port.reports.size(), 1) << reports().toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MAKCOP")));
    // a.png got no copyright: no notice says every picture did.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(port.refreshes, 1);  // the document's image list is rebuilt
}

TEST_F(CopyrightJobTest, APictureWhoseBackupFailsIsNotRewritten)
{
    // A file where the originals folder should be: no backup can be made.
    ASSERT_TRUE(write("originals", "a file, not a folder"));
    ASSERT_TRUE(SavePlain(path("a.jpg"), 100, 80));
    ASSERT_TRUE(SavePlain(path("b.png"), 100, 80));
    const auto before = Snapshot(pics);
    Stamp();
    EXPECT_EQ(Snapshot(pics), before);
    ASSERT_EQ(port.reports.size(), 1) << reports().toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MAKCOP")));
}

TEST_F(CopyrightJobTest, AnEmptyCopyrightSettingStartsNothing)
{
    RizadiFichiers::CopyrightString.clear();
    ASSERT_TRUE(SavePlain(path("a.jpg"), 100, 80));
    const auto before = Snapshot(pics);
    RizadiInterface::MakeAddCopyright(folder(), QStringLiteral("Ann"));
    EXPECT_EQ(framework::Thread::ActiveCount(), 0);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(Snapshot(pics), before);
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MKADCP")));
    EXPECT_TRUE(port.reports[0].endsWith(Constantes::ErreurEmptyCopyright()));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(CopyrightJobTest, AnEmptyTextStillRewritesThePicturesWithoutANotice)
{
    ASSERT_TRUE(SavePlain(path("a.png"), 100, 80));
    Stamp(QString());
    EXPECT_TRUE(exists("originals/a.png"));
    ASSERT_TRUE(exists("a.jpg"));
    EXPECT_TRUE(ChangedArea(picture("a.jpg"), 12).isNull());
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(CopyrightJobTest, ACopyrightPictureChosenButNotLoadedStopsBeforeAnyChange)
{
    RizadiFichiers::CopyrightPictureIndex = 2;
    ASSERT_TRUE(SavePlain(path("a.jpg"), 100, 80));
    ASSERT_TRUE(SavePlain(path("b.png"), 100, 80));
    const QByteArray a = read("a.jpg"), b = read("b.png");
    Stamp();
    EXPECT_EQ(read("a.jpg"), a);
    EXPECT_EQ(read("b.png"), b);
    EXPECT_FALSE(exists("b.jpg"));
    EXPECT_FALSE(exists("originals/a.jpg"));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MAKCOP")));
    EXPECT_TRUE(port.reports[0].endsWith(Constantes::ErreurNil()));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(port.progressVisible);
}

TEST_F(CopyrightJobTest, AnEmptyFolderStillEndsWithTheNotice)
{
    Stamp();
    EXPECT_TRUE(QFileInfo(path("originals")).isDir());
    EXPECT_EQ(notices, QStringList{QStringLiteral("Copyrights inserted into images")});
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
}

#include "pictures/PngFile.h"
#include "settings/NamedSettings.h"

// The copyright picture chosen by the settings is read from its name when
// the job needs it: a request with the picture stamp stamps it.
TEST_F(CopyrightJobTest, TheChosenPictureIsReadFromItsName)
{
    const QString copyrights = NamedSettings::SharedResourcesPath() + QStringLiteral("/copyrights");
    ASSERT_TRUE(QDir().mkpath(copyrights));
    ASSERT_TRUE(pictures::writePng(copyrights + QStringLiteral("/Mark.png"), HalfRedOverlay()));
    RizadiFichiers::CopyrightPictureName = QStringLiteral("Mark.png");
    RizadiFichiers::CopyrightPictureIndex = 1;
    RizadiFichiers::CopyrightPicture = QImage();   // never shown in the settings drawer
    RizadiFichiers::CopyrightPosition = 0;
    ASSERT_TRUE(SavePlain(path("a.jpg"), 120, 90));
    Stamp();
    EXPECT_TRUE(port.reports.isEmpty()) << reports().toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Copyrights inserted into images")});
    const QRgb corner = picture("a.jpg").pixel(4, 4);
    EXPECT_TRUE(qRed(corner) > 190 && qGreen(corner) < 70 && qBlue(corner) < 70);
    EXPECT_TRUE(ChangedArea(picture("a.jpg").copy(30, 20, 90, 70), 24).isNull());

    // A chosen picture that is not there is still a reported failure.
    RizadiFichiers::CopyrightPictureName = QStringLiteral("Gone.png");
    RizadiFichiers::CopyrightPicture = QImage();
    port.reports.clear();
    notices.clear();
    Stamp();
    EXPECT_FALSE(port.reports.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

// A new picture whose name already has a backup of another picture is left
// whole and named in the report; a picture stamped before by us is stamped
// again.
TEST_F(CopyrightJobTest, ANewPictureUnderABackedUpNameIsLeftWhole)
{
    ASSERT_TRUE(SavePlain(path("a.jpg"), 160, 120));
    ASSERT_TRUE(SavePlain(path("IMG_1.jpg"), 160, 120));
    Stamp();
    const QByteArray firstOriginal = read("originals/IMG_1.jpg");
    ASSERT_TRUE(SavePlain(path("IMG_1.jpg"), 160, 120, QColor(250, 250, 200)));  // the camera starts again
    const QByteArray newPicture = read("IMG_1.jpg");
    const QByteArray stampedA = read("a.jpg");
    port.reports.clear();
    Stamp();
    EXPECT_EQ(read("IMG_1.jpg"), newPicture);
    EXPECT_EQ(read("originals/IMG_1.jpg"), firstOriginal);
    EXPECT_NE(read("a.jpg"), stampedA);  // ours: stamped again
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("IMG_1.jpg: the originals folder already holds another picture")))
        << reports().toStdString();
    EXPECT_FALSE(port.reports[0].contains(QStringLiteral("a.jpg")));
}

// A phone's portrait photograph, stored on its side: stamped upright, the
// notice in the middle of the picture as it is shown, and written upright
// with the phone's Exif block kept.
TEST_F(CopyrightJobTest, APhonePhotoIsStampedUprightAndKeepsItsExif) {
    QImage stored(160, 120, QImage::Format_RGB32);
    stored.fill(Qt::white);
    testsupport::ExifFields exif;
    exif.orientation = 6;
    exif.make = "Phonemaker";
    const QByteArray app1 = testsupport::jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + testsupport::exifBlock(exif));
    ASSERT_TRUE(write("IMG_0001.jpg", testsupport::cameraJpeg(stored, {app1})));
    Stamp();

    QImageReader reader(path("IMG_0001.jpg"));
    reader.setAutoTransform(false);  // as stored: upright already
    const QImage stamped = reader.read();
    ASSERT_EQ(stamped.size(), QSize(120, 160));
    const QRect area = ChangedArea(stamped, 60);
    ASSERT_FALSE(area.isNull());
    EXPECT_LE(std::abs(area.center().x() - 60), 10);
    EXPECT_LE(std::abs(area.center().y() - 80), 14);
    const QList<QByteArray> blocks = testsupport::jpegSegmentsOf(read("IMG_0001.jpg"), 0xE1, QByteArray("Exif\0\0", 6));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(testsupport::exifText(blocks.first().mid(6), 0x010F), "Phonemaker");
    EXPECT_EQ(testsupport::exifNumber(blocks.first().mid(6), 0x0112), 1);
    EXPECT_TRUE(port.reports.isEmpty()) << reports().toStdString();
}
