// Making the site keeps a thumbnail only while it shows its picture as it is
// now, whatever folder the program has open: the picture's size and date as
// they were when the thumbnail was made, the thumbnail settings, and a
// thumbnail file that is whole.
#include "JobsFixture.h"

#include "framework/ProgramResources.h"
#include "jobs/JobLaunchers.h"
#include "jobs/ModifyCreator.h"
#include "pictures/RizadiFichiersPictures.h"
#include "pictures/ThumbnailRecord.h"
#include "support/PhotoFixture.h"

#include <QDateTime>
#include <QFile>
#include <QImage>

#include <functional>

using framework::FolderItem;

namespace {

// Which file each thumbnail of the folder is.
testsupport::FileIdentities ThumbnailFiles(const QString& folder)
{
    return testsupport::fileIdentities(folder + QStringLiteral("/mini"));
}

bool SetModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

// `cp -p from to`: the bytes written into the file `to` in its own place,
// and the date of `from` given to it.
bool CopyKeepingDate(const QString& from, const QString& to)
{
    QFile f(to);
    const QByteArray bytes = testsupport::readFile(from);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return SetModified(to, QFileInfo(from).lastModified());
}

const QDateTime kIn2020(QDate(2020, 6, 1), QTime(12, 0));

}  // namespace

class CurrentThumbnailsTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        // The default settings: the site resizes the pictures first.
        RizadiStrings::ResizeImagesWhileAll = true;
        RizadiStrings::TailleAll = 200;
        RizadiStrings::Taille = 100;
        other = tmp.path() + QStringLiteral("/Other");
        MakePictures();
    }

    // Four photographs of their own (three larger than the resize size) in
    // the folder, two in the other folder.
    void MakePictures()
    {
        QDir(pics).removeRecursively();
        QDir(other).removeRecursively();
        const struct {
            const char* name;
            int width, height;
        } photographs[] = {{"p01.jpg", 320, 240}, {"p02.jpg", 240, 320}, {"p03.jpg", 300, 200}, {"p04.jpg", 150, 100}};
        quint32 seed = 1;
        for (const auto& p : photographs)
            ASSERT_TRUE(testsupport::makePhotograph(path(QLatin1String(p.name)), p.width, p.height, seed++));
        ASSERT_TRUE(testsupport::makePhotograph(other + QStringLiteral("/b1.jpg"), 320, 240, 11));
        ASSERT_TRUE(testsupport::makePhotograph(other + QStringLiteral("/b2.jpg"), 240, 320, 12));
    }

    // What the program has open: the folder, nothing, or the other folder.
    enum class Open { TheFolder, Nothing, AnotherFolder };
    void OpenAs(Open open)
    {
        RizadiStrings::ThumbsAvailable = false;
        if (open == Open::TheFolder) {
            MakeDocument({"p01.jpg", "p02.jpg", "p03.jpg", "p04.jpg"}, {});
        } else if (open == Open::AnotherFolder) {
            RizadiFichiers::SelectedFolder = FolderItem(other);
            RizadiFichiers::MyImageFiles.clear();
            for (const char* name : {"b1.jpg", "b2.jpg"}) {
                auto item = std::make_shared<MyImageItemType>();
                item->Chemin = FolderItem(other + QLatin1Char('/') + QLatin1String(name));
                item->Checked = true;
                RizadiFichiers::MyImageFiles.push_back(item);
            }
            RizadiFichiers::n = 1;
        } else {
            RizadiFichiers::SelectedFolder = FolderItem();
            RizadiFichiers::MyImageFiles.clear();
            RizadiFichiers::n = -1;
        }
    }

    // Makes the site of `folder` and waits for its end.
    void Site(const QString& folder)
    {
        port.reports.clear();
        notices.clear();
        RizadiInterface::MakePages(FolderItem(folder), false);
        ASSERT_TRUE(WaitForJobs());
    }
    QString Reports() const { return port.reports.join(QLatin1Char('\n')); }

    // The thumbnail report of the run (empty when there was none).
    QString ThumbnailReport() const
    {
        for (const QString& report : port.reports)
            if (report.startsWith(QStringLiteral("An error has occured (CRONMN)|")))
                return report;
        return {};
    }

    // Every picture of the folder has a whole thumbnail that shows it.
    void ExpectEveryThumbnailShowsItsPicture(const QString& folder)
    {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            const QString thumbnail = folder + QStringLiteral("/mini/") + QFileInfo(name).baseName() + "small.jpg";
            EXPECT_TRUE(testsupport::wholeJpeg(thumbnail)) << thumbnail.toStdString();
            EXPECT_LT(testsupport::pictureDistance(thumbnail, folder + QLatin1Char('/') + name), 10)
                << thumbnail.toStdString();
        }
    }

    // `cp -p` of another photograph of `width` x `height`, dated 2020, over
    // the picture `name`.
    bool ReplaceByAnotherDatedEarlier(const char* name, int width, int height, quint32 seed)
    {
        const QString replacement = tmp.path() + QStringLiteral("/replacement.jpg");
        return testsupport::makePhotograph(replacement, width, height, seed) && SetModified(replacement, kIn2020) &&
               CopyKeepingDate(replacement, path(QLatin1String(name)));
    }

    static const char* Named(Open open)
    {
        return open == Open::TheFolder ? "started on the folder"
               : open == Open::Nothing ? "started on nothing"
                                       : "started on another folder";
    }

    QString other;
};

// The second site of a folder left as it was remakes no thumbnail, whatever
// is open, though the first one resized the pictures after their
// thumbnails were made; every thumbnail shows its picture, and the
// document's items get their thumbnails.
TEST_F(CurrentThumbnailsTest, ASecondSiteOfAnUnchangedFolderRemakesNoThumbnail)
{
    for (const Open open : {Open::TheFolder, Open::Nothing, Open::AnotherFolder}) {
        SCOPED_TRACE(Named(open));
        MakePictures();
        OpenAs(open);
        Site(pics);
        EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
        EXPECT_TRUE(notices.contains(QStringLiteral("All images resized")));
        EXPECT_EQ(QImage(path("p01.jpg")).size(), QSize(200, 150));
        const testsupport::FileIdentities first = ThumbnailFiles(pics);
        ASSERT_EQ(first.size(), 4);
        const QByteArray resized = read("p01.jpg");
        // Each record follows its picture as the resize left it, change
        // time and all: the next site need not read any picture again.
        for (const char* name : {"p01", "p02", "p03", "p04"}) {
            pictures::ThumbnailShape shape;
            shape.size = RizadiStrings::Taille;
            shape.mode = RizadiStrings::Size4Thumbs;
            shape.quality = RizadiFichiers::ImageQuality;
            EXPECT_EQ(pictures::thumbnailState(path(QStringLiteral("mini/%1small.jpg").arg(QLatin1String(name))),
                                               path(QStringLiteral("%1.jpg").arg(QLatin1String(name))), shape),
                      pictures::ThumbnailState::Current)
                << name;
        }

        Site(pics);
        EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
        EXPECT_TRUE(notices.contains(QStringLiteral("Thumbs created")));
        EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
        EXPECT_EQ(testsupport::filesChanged(first, ThumbnailFiles(pics)), QStringList());
        EXPECT_EQ(read("p01.jpg"), resized);
        ExpectEveryThumbnailShowsItsPicture(pics);
        if (open == Open::TheFolder) {
            EXPECT_TRUE(RizadiStrings::ThumbsAvailable);
            for (const MyImageItemRef& item : RizadiFichiers::MyImageFiles)
                EXPECT_EQ(item->Mini.AbsolutePath(), RizadiFichiers::TheMini(item->Chemin).AbsolutePath());
        }
    }
}

// A thumbnail that no longer shows its picture as it is now, or that is no
// longer the thumbnail it was written as (damaged in place), is made again,
// and only that one: whatever its date says, on the open folder and on
// another.
TEST_F(CurrentThumbnailsTest, EachThumbnailThatNoLongerShowsItsPictureIsMadeAgain)
{
    const struct {
        const char* what;
        std::function<bool()> change;
        QString remade;
    } changes[] = {
        // (Of the resize size: a larger one would not be resized over the
        // original the folder keeps of that name.)
        {"a picture replaced by another photograph dated earlier (cp -p)",
         [this] { return ReplaceByAnotherDatedEarlier("p02.jpg", 150, 200, 99); }, "p02small.jpg"},
        {"a thumbnail cut in half (newer than its picture)",
         [this] {
             const QString thumbnail = path("mini/p01small.jpg");
             return QFile::resize(thumbnail, QFileInfo(thumbnail).size() / 2);
         },
         "p01small.jpg"},
        {"a picture kept at its size replaced by another photograph dated earlier",
         [this] { return ReplaceByAnotherDatedEarlier("p04.jpg", 150, 100, 98); }, "p04small.jpg"},
        {"a thumbnail with 400 zero bytes in its middle, its length, end and record as they were",
         [this] {
             QByteArray bytes = read("mini/p02small.jpg");
             bytes.replace(bytes.size() / 2 - 200, 400, QByteArray(400, '\0'));
             return write("mini/p02small.jpg", bytes);
         },
         "p02small.jpg"},
        {"a thumbnail of random bytes but its first 300 and last 2",
         [this] {
             QByteArray bytes = read("mini/p03small.jpg");
             quint32 state = 77;
             for (qsizetype i = 300; i < bytes.size() - 2; ++i)
                 bytes[i] = char((state = state * 1664525u + 1013904223u) >> 24);
             return write("mini/p03small.jpg", bytes);
         },
         "p03small.jpg"},
    };
    for (const Open open : {Open::TheFolder, Open::Nothing}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(Named(open)) + ", " + c.what);
            MakePictures();
            OpenAs(open);
            Site(pics);
            Site(pics);
            const testsupport::FileIdentities before = ThumbnailFiles(pics);
            ASSERT_TRUE(c.change());
            Site(pics);
            EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
            EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
            EXPECT_EQ(testsupport::filesChanged(before, ThumbnailFiles(pics)), QStringList{c.remade});
            ExpectEveryThumbnailShowsItsPicture(pics);
        }
    }
}

// A picture cut short gets a thumbnail of what can be read of it, named on
// every run while it stays so, its thumbnail kept; copied back whole with a
// date older than the thumbnail's, it gets a whole thumbnail again.
TEST_F(CurrentThumbnailsTest, AThumbnailOfAPictureReadInPartIsNamedUntilThePictureIsWholeAgain)
{
    for (const Open open : {Open::TheFolder, Open::Nothing}) {
        SCOPED_TRACE(Named(open));
        MakePictures();
        const QString whole = tmp.path() + QStringLiteral("/p03-whole.jpg");
        QFile::remove(whole);
        ASSERT_TRUE(QFile::copy(path("p03.jpg"), whole));
        ASSERT_TRUE(SetModified(whole, kIn2020));
        ASSERT_TRUE(QFile::resize(path("p03.jpg"), QFileInfo(whole).size() / 2));
        OpenAs(open);
        testsupport::FileIdentities before;
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            Site(pics);
            const QString report = ThumbnailReport();
            EXPECT_TRUE(report.contains(QStringLiteral("These thumbnails show only part of their picture:")))
                << Reports().toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("p03.jpg is damaged"))) << Reports().toStdString();
            EXPECT_FALSE(notices.contains(QStringLiteral("Thumbs created")));
            if (run == 2) {
                EXPECT_EQ(testsupport::filesChanged(before, ThumbnailFiles(pics)), QStringList());
            }
            before = ThumbnailFiles(pics);
        }
        // The half-grey thumbnail is far from the whole picture.
        EXPECT_GT(testsupport::pictureDistance(path("mini/p03small.jpg"), whole), 10);

        ASSERT_TRUE(CopyKeepingDate(whole, path("p03.jpg")));
        Site(pics);
        EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
        EXPECT_EQ(testsupport::filesChanged(before, ThumbnailFiles(pics)), QStringList{QStringLiteral("p03small.jpg")});
        ExpectEveryThumbnailShowsItsPicture(pics);
    }
}

// A change of the thumbnail size reaches every folder's next site, the open
// one and the others, and back again; the index gives the size of the
// thumbnails it shows.
TEST_F(CurrentThumbnailsTest, AThumbnailSizeChangeReachesEveryFolder)
{
    RizadiStrings::ResizeImagesWhileAll = false;
    OpenAs(Open::TheFolder);
    const struct {
        qint64 size;  // the thumbnail size set before the site, 0 for as it is
        QString folder;
        QSize thumbnail;  // of b1.jpg / p01.jpg, 320 x 240
    } runs[] = {
        {150, other, {150, 112}}, {0, pics, {150, 112}},  {100, pics, {100, 75}},
        {0, other, {100, 75}},    {150, pics, {150, 112}}, {0, other, {150, 112}},
    };
    for (const auto& r : runs) {
        const QString first = r.folder == pics ? QStringLiteral("p01") : QStringLiteral("b1");
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(first).arg(RizadiStrings::Taille).toStdString());
        if (r.size > 0) {
            // As the settings panel does it.
            RizadiStrings::Taille = r.size;
            RizadiStrings::ThumbsAvailable = false;
        }
        Site(r.folder);
        EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
        EXPECT_EQ(QImage(r.folder + QStringLiteral("/mini/") + first + "small.jpg").size(), r.thumbnail);
        const QByteArray index = testsupport::readFile(r.folder + QStringLiteral("/index.html"));
        EXPECT_TRUE(index.contains(" width=\"" + QByteArray::number(r.thumbnail.width()) + "\""));
        EXPECT_FALSE(index.contains(" width=\"" + QByteArray::number(r.thumbnail.width() == 150 ? 100 : 150) + "\""));
        ExpectEveryThumbnailShowsItsPicture(r.folder);
    }
}

// Thumbnails kept while their pictures are resized by a later site (the
// resize step then reads those pictures itself) show the smaller pictures
// too: they are kept as they are, and stay current for the site after.
TEST_F(CurrentThumbnailsTest, KeptThumbnailsOfPicturesResizedLaterStayCurrent)
{
    for (const Open open : {Open::TheFolder, Open::Nothing}) {
        SCOPED_TRACE(Named(open));
        MakePictures();
        OpenAs(open);
        RizadiStrings::ResizeImagesWhileAll = false;
        Site(pics);
        EXPECT_EQ(QImage(path("p01.jpg")).size(), QSize(320, 240));
        QMap<QString, QImage> shown;
        for (const QString& name : ThumbnailFiles(pics).keys())
            shown.insert(name, QImage(path(QStringLiteral("mini/") + name)));
        ASSERT_EQ(shown.size(), 4);

        RizadiStrings::ResizeImagesWhileAll = true;
        Site(pics);
        EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
        EXPECT_TRUE(notices.contains(QStringLiteral("All images resized")));
        EXPECT_EQ(QImage(path("p01.jpg")).size(), QSize(200, 150));
        EXPECT_EQ(QImage(path("p02.jpg")).size(), QSize(150, 200));
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            EXPECT_EQ(QImage(path(QStringLiteral("mini/") + it.key())), it.value()) << it.key().toStdString();
        ExpectEveryThumbnailShowsItsPicture(pics);

        const testsupport::FileIdentities before = ThumbnailFiles(pics);
        Site(pics);
        EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed"))) << Reports().toStdString();
        EXPECT_EQ(testsupport::filesChanged(before, ThumbnailFiles(pics)), QStringList());
        if (open == Open::TheFolder) {
            for (const MyImageItemRef& item : RizadiFichiers::MyImageFiles)
                EXPECT_EQ(item->Mini.AbsolutePath(), RizadiFichiers::TheMini(item->Chemin).AbsolutePath());
        }
    }
}

// A picture whose orientation tag is set in place (as exiftool -P does),
// its size and its date (a whole second, as camera cards and archives
// leave dates) kept, gets a thumbnail that shows it upright; a garbled copy
// later replaced by the good one the same way gets a whole thumbnail, is
// named no more, and the site is whole again. For the open folder and with
// another folder open.
TEST_F(CurrentThumbnailsTest, APictureChangedWithItsSizeAndDateKeptGetsANewThumbnail)
{
    const QImage landscape = testsupport::photographPicture(150, 100, 21);
    const auto camera = [&landscape](int orientation) {
        testsupport::ExifFields fields;
        fields.orientation = orientation;
        return testsupport::cameraJpeg(landscape, {testsupport::jpegSegment(0xE1, QByteArray("Exif\0\0", 6) +
                                                                                    testsupport::exifBlock(fields))});
    };
    const QByteArray upright = camera(1), turned = camera(6);
    ASSERT_EQ(upright.size(), turned.size());
    const QByteArray good = read("p04.jpg");
    const QByteArray garbled = testsupport::garbledInTheMiddle(good, 200, 3);
    const QString replacement = tmp.path() + QStringLiteral("/replacement.jpg");
    // The picture as it is shown once turned: a quarter clockwise.
    const QString shownUpright = tmp.path() + QStringLiteral("/upright.png");
    ASSERT_TRUE(landscape.transformed(QTransform().rotate(90)).save(shownUpright));
    for (const Open open : {Open::TheFolder, Open::AnotherFolder}) {
        SCOPED_TRACE(Named(open));
        MakePictures();
        ASSERT_TRUE(write("p05.jpg", upright) && SetModified(path("p05.jpg"), kIn2020));
        ASSERT_TRUE(write("p04.jpg", garbled) && SetModified(path("p04.jpg"), kIn2020));
        OpenAs(open);
        if (open == Open::TheFolder)
            MakeDocument({"p01.jpg", "p02.jpg", "p03.jpg", "p04.jpg", "p05.jpg"}, {});
        for (int run = 1; run <= 2; ++run) {
            Site(pics);
            EXPECT_TRUE(ThumbnailReport().contains(QStringLiteral("p04.jpg is damaged"))) << Reports().toStdString();
            EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed")));
        }
        EXPECT_EQ(QImage(path("mini/p05small.jpg")).size(), QSize(100, 66));
        const testsupport::FileIdentities before = ThumbnailFiles(pics);

        ASSERT_TRUE(testsupport::writeFile(replacement, turned) && SetModified(replacement, kIn2020) &&
                    CopyKeepingDate(replacement, path("p05.jpg")));
        ASSERT_TRUE(testsupport::writeFile(replacement, good) && SetModified(replacement, kIn2020) &&
                    CopyKeepingDate(replacement, path("p04.jpg")));
        ASSERT_EQ(QFileInfo(path("p04.jpg")).lastModified(), kIn2020);
        Site(pics);
        EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
        EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
        EXPECT_EQ(testsupport::filesChanged(before, ThumbnailFiles(pics)),
                  (QStringList{QStringLiteral("p04small.jpg"), QStringLiteral("p05small.jpg")}));
        EXPECT_EQ(QImage(path("mini/p05small.jpg")).size(), QSize(66, 100));
        EXPECT_LT(testsupport::pictureDistance(path("mini/p05small.jpg"), shownUpright), 10);
        EXPECT_LT(testsupport::pictureDistance(path("mini/p04small.jpg"), path("p04.jpg")), 10);
        EXPECT_TRUE(testsupport::wholeJpeg(path("mini/p04small.jpg")));
    }
}

// Pictures whose change time alone moved (a creator code set on each by
// the creator-code job, a change of permissions) keep their thumbnails:
// their bytes are those the thumbnails were made from.
TEST_F(CurrentThumbnailsTest, PicturesWhoseChangeTimeAloneMovedKeepTheirThumbnails)
{
    Site(pics);
    Site(pics);
    const testsupport::FileIdentities before = ThumbnailFiles(pics);
    ASSERT_EQ(before.size(), 4);
    RizadiInterface::MakeChangeCreator(FolderItem(pics), QStringLiteral("QuLa"));
    ASSERT_TRUE(WaitForJobs());
    ASSERT_TRUE(QFile::setPermissions(path("p02.jpg"), QFile::ReadOwner | QFile::WriteOwner));
    Site(pics);
    EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
    EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
    EXPECT_EQ(testsupport::filesChanged(before, ThumbnailFiles(pics)), QStringList());
    ExpectEveryThumbnailShowsItsPicture(pics);
}
