/*
 * Exercises the RizadiFichiers routines that name and write thumbnails, export JPEGs, draw
 * banners, find and copy decorations, tint pictures and resize them with a backup. The routines
 * take much of their input from global settings in RizadiStrings, RizadiFichiers and RizadiHTML,
 * so a test assigns the settings it cares about, calls a routine on files in its temporary folder,
 * then checks the returned value and what lies on disk. The fixture gives the naming and
 * decoration settings known values before each test. Refusals are checked as closely as successes:
 * nil results, reported codes, exceptions, and source files left byte for byte as they were.
 */
#include "PicturesTestUtil.h"
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"

#include <QDirIterator>
#include <functional>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

using framework::FolderItem;
using picturestest::TempFolderTest;
using testsupport::makePicture;
using testsupport::readFile;

namespace {

// The settings set here are globals that outlive a test, so SetUp assigns them again each time. A
// test that changes a setting missing from this list, such as SelectedFolder or BackupImages, has
// to put it back itself.
class RoutinesTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        RizadiStrings::small = QStringLiteral("small");
        RizadiStrings::after = true;
        RizadiStrings::minidir = QStringLiteral("mini");
        RizadiFichiers::ImagesKind = QStringLiteral("prvw");
        RizadiFichiers::CadreName = QStringLiteral("<none>");
        RizadiFichiers::NextPreviousName = QStringLiteral("<none>");
        RizadiFichiers::FilesFolderName = QStringLiteral("files");
    }
    // Takes a name relative to the temporary folder. The file need not exist, which lets the
    // naming tests work without pictures.
    FolderItem item(const QString& rel) const { return FolderItem(path(rel)); }

    // Copies the shipped decoration sets into this user's shared resources folder.
    static void installDecorations() {
        const QString from = testsupport::sourceDir() + "/resources/TervanePlugins";
        const QString to = RizadiFichiers::DecorationsFolder().AbsolutePath();
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // Cutting off the length of `from` leaves the rest of the path with its leading slash,
            // so `to` needs no separator and each set keeps its subfolder.
            const QString dest = to + f.mid(from.size());
            QDir().mkpath(QFileInfo(dest).absolutePath());
            // QFile::copy refuses to overwrite, so a copy left by an earlier installation has to
            // go first.
            QFile::remove(dest);
            ASSERT_TRUE(QFile::copy(f, dest)) << dest.toStdString();
        }
    }
};

// The name is cut at its first dot, the affix goes after or before it, and the extension becomes
// .jpg. So my.photo.png gives my, then mysmall.jpg. A name whose only dot is the leading one is
// kept whole, since nothing would be left in front of the dot.
TEST_F(RoutinesTest, TheMiniNameCases) {
    struct Case {
        const char* name;
        const char* affix;
        bool after;
        const char* want;
    };
    const Case cases[] = {
        {"IMG_0001.JPG", "small", true, "IMG_0001small.jpg"}, {"my.photo.png", "small", true, "mysmall.jpg"},
        {"README", "small", true, "READMEsmall.jpg"},         {".hidden", "small", true, ".hiddensmall.jpg"},
        {"IMG_0001.JPG", "small", false, "smallIMG_0001.jpg"}, {"photo.png", "", true, "photo.jpg"},
    };
    for (const Case& c : cases) {
        RizadiStrings::small = QString::fromUtf8(c.affix);
        RizadiStrings::after = c.after;
        EXPECT_EQ(RizadiFichiers::TheMiniName(item(c.name)), QString::fromUtf8(c.want)) << c.name;
    }
    RizadiStrings::small = QStringLiteral("small");
    RizadiStrings::after = true;
    // 300 letters with the affix and extension would make 309 characters. The limit of 254 is
    // applied to the finished name, so the cut falls within the letters and the .jpg is lost with
    // the rest.
    const QString longName = QString(300, QLatin1Char('a'));
    const QString cut = RizadiFichiers::TheMiniName(FolderItem("/tmp/" + longName));
    EXPECT_EQ(cut.size(), 254);
    EXPECT_FALSE(cut.endsWith(".jpg"));
}

// TheMini joins the folder setting and TheMiniName into a path and makes nothing on disk; a caller
// that writes there needs the folder first.
TEST_F(RoutinesTest, TheMiniLiesInTheThumbnailsFolderWithoutCreatingIt) {
    ASSERT_TRUE(makePicture(path("a.jpg"), 10, 10));
    EXPECT_EQ(RizadiFichiers::TheMini(item("a.jpg")).AbsolutePath(), path("mini/asmall.jpg"));
    EXPECT_FALSE(QFileInfo::exists(path("mini")));
    // A colon as the folder setting puts the thumbnail beside its picture, where only the affix
    // keeps the two names apart.
    RizadiStrings::minidir = QStringLiteral(":");
    EXPECT_EQ(RizadiFichiers::TheMini(item("a.jpg")).AbsolutePath(), path("asmall.jpg"));
    // an empty affix beside the pictures would name the picture itself
    RizadiStrings::small = QString();
    ASSERT_TRUE(makePicture(path("b.jpg"), 10, 10));
    const QByteArray b = readFile(path("b.jpg"));
    EXPECT_TRUE(RizadiFichiers::TheMini(item("b.jpg")).IsNil());
    // The destination passed here is the nil item from TheMini. The write must be dropped, leaving
    // b.jpg with the bytes read before the call.
    RizadiFichiers::CreateOneMini(RizadiFichiers::TheMini(item("b.jpg")), item("b.jpg"), 512, 4, 2);
    EXPECT_EQ(readFile(path("b.jpg")), b);
    RizadiStrings::small = QStringLiteral("small");
    RizadiStrings::minidir = QStringLiteral("..");   // never a way out of the picture folder
    EXPECT_TRUE(RizadiFichiers::TheMini(item("a.jpg")).IsNil());
}

// TheMini looks at one picture, so plage.2.jpg and plage.jpg would both get plagesmall.jpg.
// TheMinis settles such clashes over the whole list: the first to claim a name keeps it and later
// ones fall back to longer names. The pictures are never created here, so the names come from the
// list alone.
TEST_F(RoutinesTest, ThumbnailsOfAListAreEachAFileOfTheirOwn) {
    ASSERT_TRUE(QDir().mkpath(path("skipped")));
    struct Case {
        const char* picture;
        const char* mini;  // relative to the temporary folder
    };
    // The order of the rows matters. If plage.jpg stood before plage.2.jpg, it would take the
    // short name and plage.2.jpg the long one.
    const Case cases[] = {
        {"plage.2.jpg", "mini/plagesmall.jpg"},
        {"plage.jpg", "mini/plage.jpgsmall.jpg"},     // the later one: its whole name
        {"dune.jpg", "mini/dunesmall.jpg"},
        {"Dune.png", "mini/Dune.pngsmall.jpg"},       // names meet without regard to case
        {"dune.gif", "mini/dune.gifsmall.jpg"},
        {".shore.jpg", "mini/.shore.jpgsmall.jpg"},   // a leading dot keeps the whole name
        {"skipped/plage.jpg", "skipped/mini/plagesmall.jpg"},  // another thumbnails folder
        {"plage.jpg", "mini/plage.jpgsmall.jpg"},     // listed again: the same thumbnail
    };
    std::vector<FolderItem> pictures;
    for (const Case& c : cases)
        pictures.push_back(item(QString::fromLatin1(c.picture)));
    pictures.emplace_back();  // no file, no thumbnail
    const std::vector<FolderItem> minis = RizadiFichiers::TheMinis(pictures);
    // Results match the input by position, so a nil picture still takes up a slot and callers can
    // walk both lists with one index.
    ASSERT_EQ(minis.size(), pictures.size());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(minis[i].AbsolutePath(), path(QString::fromLatin1(cases[i].mini))) << cases[i].picture;
    EXPECT_TRUE(minis.back().IsNil());
    // The same list gives the same names.
    EXPECT_EQ(RizadiFichiers::TheMinis(pictures), minis);

    // The affix before the name, and a whole name that is taken too.
    RizadiStrings::after = false;
    // a.png and a.png.x both shorten to a, which a.jpg has already claimed, so each uses its whole
    // name. The file called small only gets the affix doubled, with no clash.
    const std::vector<FolderItem> before = RizadiFichiers::TheMinis(
        {item("a.jpg"), item("a.png"), item("small"), item("a.png.x")});
    EXPECT_EQ(before[0].Name(), QStringLiteral("smalla.jpg"));
    EXPECT_EQ(before[1].Name(), QStringLiteral("smalla.png.jpg"));
    EXPECT_EQ(before[2].Name(), QStringLiteral("smallsmall.jpg"));
    EXPECT_EQ(before[3].Name(), QStringLiteral("smalla.png.x.jpg"));
    RizadiStrings::after = true;
    // b.PNG finds its short name taken by b.jpg, and its whole name taken by B.png once case is
    // ignored. The last resort is a number, placed before the affix: b.PNG-2small.jpg.
    const std::vector<FolderItem> numbered = RizadiFichiers::TheMinis({item("b.jpg"), item("B.png"), item("b.PNG")});
    EXPECT_EQ(numbered[0].Name(), QStringLiteral("bsmall.jpg"));
    EXPECT_EQ(numbered[1].Name(), QStringLiteral("B.pngsmall.jpg"));
    EXPECT_EQ(numbered[2].Name(), QStringLiteral("b.PNG-2small.jpg"));
}

// The numbers passed are the quality on the 0 to 1024 scale, the size and the size mode. Mode 2
// limits the longest side, so 400x300 at size 100 gives 100x75.
TEST_F(RoutinesTest, CreateOneMiniWritesTheThumbnailAndToleratesBadSources) {
    ASSERT_TRUE(makePicture(path("a.jpg"), 400, 300));
    // TheMini only names this folder, so the test makes it before a thumbnail is written there.
    QDir().mkpath(path("mini"));
    RizadiFichiers::CreateOneMini(RizadiFichiers::TheMini(item("a.jpg")), item("a.jpg"), 512, 100, 2);
    EXPECT_EQ(QImageReader(path("mini/asmall.jpg")).size(), QSize(100, 75));
    // nil source: nothing; unreadable source: nothing, no failure
    RizadiFichiers::CreateOneMini(item("mini/x.jpg"), FolderItem(), 512, 100, 2);
    ASSERT_TRUE(testsupport::writeFile(path("bad.jpg"), "nonsense"));
    RizadiFichiers::CreateOneMini(item("mini/badsmall.jpg"), item("bad.jpg"), 512, 100, 2);
    EXPECT_FALSE(QFileInfo::exists(path("mini/badsmall.jpg")));
    EXPECT_EQ(readFile(path("bad.jpg")), QByteArray("nonsense"));
}

// A movie goes through the same call as a picture. Mode 2 with size 40 turns the 80x60 frame into
// 40x30, and the movie itself must still be there afterwards.
TEST_F(RoutinesTest, CreateOneMiniOfAnAcceptedMovieUsesThePosterFrame) {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) GTEST_SKIP() << "no ffmpeg to make the test movie";
    QProcess p;
    p.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=blue:s=80x60:r=5:d=1",
                     "-c:v", "mpeg4", path("m.mov")});
    ASSERT_TRUE(p.waitForFinished(testsupport::kPatienceMs) && p.exitCode() == 0);
    // The extension has to be switched on in the settings for the movie to count as accepted.
    RizadiStrings::ExtMOV = true;
    RizadiFichiers::CreateOneMini(item("msmall.jpg"), item("m.mov"), 512, 40, 2);
    EXPECT_EQ(QImageReader(path("msmall.jpg")).size(), QSize(40, 30));
    EXPECT_TRUE(QFileInfo::exists(path("m.mov")));
}

// The destination's extension is replaced, so photo.png is written as photo.jpg. A file already
// there under that name, made from something else, must not be overwritten. The last argument
// receives the path in both outcomes, so a caller can name the file in its message.
TEST_F(RoutinesTest, ExportJpegFourArgumentsHandsBackTheFileEvenOnFailure) {
    ASSERT_TRUE(makePicture(path("photo.jpg"), 8, 8, QColor(0, 0, 255)));
    const QByteArray other = readFile(path("photo.jpg"));
    FolderItem written;
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // photo.jpg belongs to another picture: the export refuses, yet names it
    EXPECT_FALSE(RizadiFichiers::ExportJPEG(item("photo.png"), picture, 512, written));
    EXPECT_EQ(written.AbsolutePath(), path("photo.jpg"));
    EXPECT_EQ(readFile(path("photo.jpg")), other);
    // Nothing called other.jpg exists yet, so the same call now succeeds.
    EXPECT_TRUE(RizadiFichiers::ExportJPEG(item("other.png"), picture, 512, written));
    EXPECT_EQ(written.AbsolutePath(), path("other.jpg"));
    if (!written.MacType().isEmpty()) {   // where the file system keeps Finder info
        EXPECT_EQ(written.MacType(), QStringLiteral("JPEG"));
        // This creator code is the ImagesKind value assigned in SetUp, not a constant of the
        // export.
        EXPECT_EQ(written.MacCreator(), QStringLiteral("prvw"));
    }
    // a nil destination is a failure reported under its own code, not a crash
    EXPECT_FALSE(RizadiFichiers::ExportJPEG(FolderItem(), picture, 512));
}

// Records the error reports that reach the window.
class ReportsPort : public RizadiInterface::WindowPort {
public:
    QStringList reports;  // "message|explanation"
    // Answers 1 at once instead of waiting for a user, so a reported error cannot block the test
    // run.
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&, const QString&,
                QObject*, bool) override {
        reports << message + QLatin1Char('|') + explanation;
        return 1;
    }
};

// Each routine given a nil file must raise exactly one report, whose message holds that routine's
// own code and whose explanation is the common nil-file text. The code is what tells a maintainer
// which routine was handed the nil.
TEST_F(RoutinesTest, NilFilesAreReportedUnderEachRoutinesCodeAndNothingIsWritten) {
    ReportsPort port;
    RizadiInterface::SetWindowPort(&port);
    ASSERT_TRUE(makePicture(path("photo.jpg"), 30, 20));
    const QByteArray photo = readFile(path("photo.jpg"));
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    FolderItem written;

    struct Case {
        const char* code;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"EXPJPG", [&] { EXPECT_FALSE(RizadiFichiers::ExportJPEG(FolderItem(), picture, 512)); }},
        {"EXPJPG", [&] { EXPECT_FALSE(RizadiFichiers::ExportJPEG(FolderItem(), picture, 512, written)); }},
        {"CRONMN", [&] { RizadiFichiers::CreateOneMini(FolderItem(), item("photo.jpg"), 512, 10, 0); }},
        {"THMNAM", [&] { EXPECT_EQ(RizadiFichiers::TheMiniName(FolderItem()), QString()); }},
        {"THEMIN", [&] { EXPECT_TRUE(RizadiFichiers::TheMini(FolderItem()).IsNil()); }},
        {"CREBAN", [&] { RizadiFichiers::CreateBanner(FolderItem()); }},
    };
    for (const Case& c : cases) {
        // The port gathers reports across calls, so it is emptied first; otherwise the count of
        // one would hold for the first case alone.
        port.reports.clear();
        c.call();
        ASSERT_EQ(port.reports.size(), 1) << c.code;
        EXPECT_TRUE(port.reports[0].contains(QLatin1String(c.code))) << port.reports[0].toStdString();
        EXPECT_TRUE(port.reports[0].endsWith(QLatin1Char('|') + Constantes::ErreurNil())) << c.code;
    }
    // The port is a local variable, so the interface gives up its pointer before the test ends.
    RizadiInterface::SetWindowPort(nullptr);
    // Nothing was written beside the picture, and the picture is unchanged.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("photo.jpg")});
    EXPECT_EQ(readFile(path("photo.jpg")), photo);
}

// The two sides are applied as given, without keeping proportions: 40x20 becomes 10x30. A null
// source or zero sides give a null image rather than a failure.
TEST_F(RoutinesTest, ReduireImageScalesOrGivesNull) {
    QImage src(40, 20, QImage::Format_ARGB32);
    src.fill(Qt::green);
    EXPECT_EQ(RizadiFichiers::ReduireImage(src, 10, 30).size(), QSize(10, 30));
    EXPECT_TRUE(RizadiFichiers::ReduireImage(QImage(), 10, 10).isNull());
    EXPECT_TRUE(RizadiFichiers::ReduireImage(src, 0, 0).isNull());
}

// The banner text depends on SelectedFolder: the page title for the selected folder, the folder's
// own name for others. The background is either the banner's own colour or left transparent.
TEST_F(RoutinesTest, CreateBannerTakesTheTitleAndBackgroundFromTheSettings) {
    QDir().mkpath(path("Holiday"));
    RizadiFichiers::SelectedFolder = FolderItem();
    RizadiStrings::PageTitle = QStringLiteral("A rather long page title");
    RizadiStrings::TextSize = 1;
    RizadiStrings::PutColorTitle = true;
    RizadiHTML::ColorTitle = QColor(0, 0, 255);
    RizadiFichiers::HTMLBackAsBannerBack = false;
    RizadiFichiers::PutColorBackTitle = true;
    RizadiFichiers::ColorBackTitle = QColor(255, 255, 0);
    RizadiFichiers::CreateBanner(item("Holiday"));
    // not the selected folder: the banner shows the folder's name
    const QImage forFolder(path("Holiday/files/banner.png"));
    ASSERT_FALSE(forFolder.isNull());
    // wBanner and hBanner are compared straight after the call, because the next CreateBanner may
    // draw a banner of another width.
    EXPECT_EQ(forFolder.size(), QSize(RizadiFichiers::wBanner, RizadiFichiers::hBanner));
    EXPECT_EQ(forFolder.pixel(0, 0), qRgb(255, 255, 0));

    RizadiFichiers::SelectedFolder = item("Holiday");
    RizadiFichiers::CreateBanner(item("Holiday"));
    const QImage forTitle(path("Holiday/files/banner.png"));
    EXPECT_GT(forTitle.width(), forFolder.width());   // the longer page title

    // background from the page, but the page colour is off: own colour
    RizadiFichiers::HTMLBackAsBannerBack = true;
    RizadiStrings::PutColorhtml = false;
    RizadiFichiers::CreateBanner(item("Holiday"));
    EXPECT_EQ(QImage(path("Holiday/files/banner.png")).pixel(0, 0), qRgb(255, 255, 0));
    RizadiStrings::PutColorhtml = true;
    RizadiFichiers::CreateBanner(item("Holiday"));
    // With the page colour on, the corner pixel is fully transparent, so the page's background
    // shows through the banner.
    EXPECT_EQ(qAlpha(QImage(path("Holiday/files/banner.png")).pixel(0, 0)), 0);
    // SetUp does not assign SelectedFolder, so it is made nil again for the tests that follow.
    RizadiFichiers::SelectedFolder = FolderItem();
}

// The lookups take a piece name and find the set through CadreName or NextPreviousName. Finding
// nothing yields a null image or nil item, whereas the destination names need a real file and
// throw without one.
TEST_F(RoutinesTest, DecorationLookupsThroughTheChosenNames) {
    installDecorations();
    using namespace RizadiFichiers;
    // nothing chosen: nothing found, and the site names are a failure for the caller
    EXPECT_TRUE(GetCadreFromString("topleft").isNull());
    EXPECT_TRUE(GetExistingCadre("topleft").IsNil());
    EXPECT_THROW(GetDestinationCadreName("topleft"), framework::NilObjectException);
    EXPECT_THROW(GetDestinationNextPreviousName("next"), framework::NilObjectException);

    CadreName = QStringLiteral("gold");   // matched without regard to case
    EXPECT_FALSE(GetCadreFromString("BottomCenterLeft").isNull());
    EXPECT_EQ(GetExistingCadre("top").Name(), QStringLiteral("top.png"));
    // The site name joins the set's own spelling, the piece and the extension of the file found.
    // That is why the setting gold gives Goldtopleft.png with a capital.
    EXPECT_EQ(GetDestinationCadreName("topleft"), QStringLiteral("Goldtopleft.png"));
    EXPECT_TRUE(Has10Sides(DecorationsFolder().Child("Frames").Child("Slate")));
    // Frames holds the sets and is not one itself, so the ten pieces are not found directly in it.
    EXPECT_FALSE(Has10Sides(DecorationsFolder().Child("Frames")));

    NextPreviousName = QStringLiteral("Round");
    EXPECT_FALSE(GetNextFromString(NextPreviousName).isNull());
    EXPECT_FALSE(GetPreviousFromString(NextPreviousName).isNull());
    EXPECT_EQ(GetExistingNextPrevious("previous").Name(), QStringLiteral("previous.jpg"));
    EXPECT_EQ(GetDestinationNextPreviousName("next"), QStringLiteral("Roundnext.jpg"));
    EXPECT_TRUE(Has2Directions(DecorationsFolder().Child("NextPrevious").Child("Classic")));

    EXPECT_FALSE(GetHomeFromString("House.png").isNull());
    EXPECT_TRUE(GetHomeFromString("<none>").isNull());
    EXPECT_FALSE(GetBackPlaneFromString("paper.JPG").isNull());
    EXPECT_TRUE(GetBackPlaneFromString("").isNull());
    EXPECT_TRUE(GetBackPlaneFromString("../copyrights/Circle.png").isNull());
    const QImage mark = GetCopyrightPictureFromString("Circle.png");
    ASSERT_FALSE(mark.isNull());
    EXPECT_EQ(qAlpha(mark.pixel(0, 0)), 0);
    EXPECT_TRUE(GetCopyrightPictureFromString("Missing.png").isNull());   // reported, not fatal
}

TEST_F(RoutinesTest, CopyFileAndRenameDestinationReplacesTheOldCopy) {
    QDir().mkpath(path("files"));
    ASSERT_TRUE(testsupport::writeFile(path("src/topleft.gif"), "new piece"));
    ASSERT_TRUE(testsupport::writeFile(path("files/Goldtopleft.gif"), "old piece"));
    RizadiFichiers::CopyFileAndRenameDestination(item("src/topleft.gif"), item("files"), "Goldtopleft.gif");
    EXPECT_EQ(readFile(path("files/Goldtopleft.gif")), QByteArray("new piece"));
    // Hidden files are listed too, so a temporary file left over from the replacement would fail
    // this check.
    EXPECT_EQ(QDir(path("files")).entryList(QDir::Files | QDir::Hidden), QStringList{"Goldtopleft.gif"});
    EXPECT_EQ(readFile(path("src/topleft.gif")), QByteArray("new piece"));
    // The new name must stay inside the destination folder; one that leaves it designates no file
    // and throws.
    EXPECT_THROW(RizadiFichiers::CopyFileAndRenameDestination(item("src/topleft.gif"), item("files"), "../x.gif"),
                 framework::NilObjectException);
}

TEST_F(RoutinesTest, BlackAndWhiteAndSepiaThroughTheModule) {
    QImage one(1, 1, QImage::Format_ARGB32);
    one.setPixel(0, 0, qRgb(200, 100, 50));
    // The grey agrees with the usual luma weights: 0.299 x 200 + 0.587 x 100 + 0.114 x 50 = 124.2,
    // giving 124 in all three channels.
    EXPECT_EQ(RizadiFichiers::MakeBW(one).pixel(0, 0), qRgb(124, 124, 124));
    EXPECT_EQ(RizadiFichiers::MakeSepia(one).pixel(0, 0), qRgb(156, 146, 72));
    EXPECT_TRUE(RizadiFichiers::MakeSepia(QImage()).isNull());
}

}  // namespace

namespace {

// Resizing overwrites the picture in place, so the backup is the sole copy of the original. Width
// 64 turns 128x96 into 64x48, and width 32 then turns that into 32x24. The second run must not
// replace the backup, or the 64x48 version would take the original's place.
TEST_F(RoutinesTest, ResizeOnePictureFollowsTheResizeSettingsAndKeepsTheFirstBackup) {
    RizadiFichiers::OriginalsFolderName = QStringLiteral("originals");
    // The flag works opposite to its name: false keeps backups, and true, set near the end of this
    // test, makes PrepareOriginalsFolder create no folder.
    RizadiStrings::BackupImages = false;
    RizadiStrings::TailleAll = 64;
    RizadiStrings::Size4Pics = 0;   // fixed width
    RizadiFichiers::ImageQualityAll = 512;
    QDir().mkpath(path("pics"));
    ASSERT_TRUE(makePicture(path("pics/a.jpg"), 128, 96));
    // Read before the first resize, since the picture's bytes are gone from this path afterwards.
    const QByteArray original = readFile(path("pics/a.jpg"));

    const FolderItem originals = RizadiFichiers::PrepareOriginalsFolder(item("pics"));
    EXPECT_EQ(originals.AbsolutePath(), path("pics/originals"));
    EXPECT_TRUE(originals.Directory());
    const pictures::ResizeStep first = RizadiFichiers::ResizeOnePicture(item("pics/a.jpg"), originals);
    EXPECT_TRUE(first.rewritten()) << first.error().toStdString();
    EXPECT_EQ(QImageReader(path("pics/a.jpg")).size(), QSize(64, 48));
    RizadiStrings::TailleAll = 32;
    const pictures::ResizeStep second = RizadiFichiers::ResizeOnePicture(item("pics/a.jpg"), originals);
    EXPECT_EQ(second.backup.result, pictures::BackupResult::AlreadyKept);
    EXPECT_EQ(QImageReader(path("pics/a.jpg")).size(), QSize(32, 24));
    EXPECT_EQ(readFile(path("pics/originals/a.jpg")), original);

    // an originals setting that leaves the picture folder designates no folder
    RizadiFichiers::OriginalsFolderName = QStringLiteral("../elsewhere");
    EXPECT_THROW(RizadiFichiers::PrepareOriginalsFolder(item("pics")), framework::NilObjectException);
    EXPECT_FALSE(QFileInfo::exists(path("elsewhere")));
    // with backups off no folder is made
    RizadiFichiers::OriginalsFolderName = QStringLiteral("kept");
    RizadiStrings::BackupImages = true;
    RizadiFichiers::PrepareOriginalsFolder(item("pics"));
    EXPECT_FALSE(QFileInfo::exists(path("pics/kept")));
    RizadiStrings::BackupImages = false;
}

}  // namespace
