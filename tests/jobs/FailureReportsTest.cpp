// A folder where nothing can be written (a full disk, a folder the user may
// not write in): each job tells the real cause once, and no job says it
// succeeded. The failure is injected in the one atomic writer, so the test
// means the same when it runs as root.
#include "JobsFixture.h"
#include "framework/TemporaryFiles.h"

#include "framework/AtomicFile.h"
#include "jobs/CopyrightJob.h"
#include "jobs/JobLaunchers.h"
#include "jobs/MakeIconsNew.h"
#include "jobs/MakeMovie.h"
#include "jobs/MovieCompression.h"
#include "pictures/PictureWork.h"
#include "support/PhotoFixture.h"
#include "texts/Constantes.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <functional>
#include <mutex>

namespace {

class FailureReportsTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(testsupport::makePhotograph(path(QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0'))),
                                                    700, 520, quint32(300 + i)));
        qputenv("QUILLARY_RESOURCES", (testsupport::sourceDir() + QStringLiteral("/resources")).toUtf8());
    }
    void TearDown() override
    {
        framework::SetAtomicWriteFaultForTesting({});
        qunsetenv("QUILLARY_RESOURCES");
        JobsTest::TearDown();
        MakeMovie::OpenMovie = nullptr;
    }
    // The job requests of the table tests below, each with the notice it
    // posts when every file succeeded.
    struct Request {
        const char* name;
        std::function<void(const framework::FolderItem&)> send;
        QString notice;
    };
    static Request Thumbnails()
    {
        return {"thumbnails", [](const framework::FolderItem& f) { RizadiInterface::MakeThumbs(f); },
                QStringLiteral("Thumbs created")};
    }
    static Request Resize()
    {
        return {"resize", [](const framework::FolderItem& f) { RizadiInterface::MakeResize(f); },
                QStringLiteral("All images resized")};
    }
    static Request Copyright()
    {
        return {"copyright",
                [](const framework::FolderItem& f) {
                    RizadiFichiers::CopyrightString = QStringLiteral("(c) Ann");
                    RizadiInterface::MakeAddCopyright(f, QStringLiteral("(c) Ann"));
                },
                QStringLiteral("Copyrights inserted into images")};
    }
    static Request AddIcons()
    {
        return {"add icons", [](const framework::FolderItem& f) { RizadiInterface::MakeAddIcons(f); },
                QStringLiteral("All icons created")};
    }
    Request Movie()
    {
        MovieCompression::Ask = nullptr;
        MakeMovie::OpenMovie = [](const framework::FolderItem&) {};
        return {"movie", [](const framework::FolderItem& f) { RizadiInterface::MakeQuicktime(f); },
                QStringLiteral("Quicktime movie created")};
    }
    QString Reports() const { return port.reports.join(QLatin1Char('\n')); }

    // Every file written under the picture folder fails as on a full disk.
    void FillTheDisk()
    {
        const QString root = pics + QLatin1Char('/');
        framework::SetAtomicWriteFaultForTesting([root](const QString& target) { return target.startsWith(root); });
    }
};

TEST_F(FailureReportsTest, FullDiskGivesOneReportPerJobWithTheRealCauseAndNoSuccessNotice)
{
    struct Case {
        const char* request;
        std::function<void(const framework::FolderItem&)> send;
        // The reports expected, by location code, in order: one per job
        // (and the banner, which making the site draws before its jobs).
        QStringList codes;
    };
    const Case cases[] = {
        {"thumbnails", [](const framework::FolderItem& f) { RizadiInterface::MakeThumbs(f); }, {QStringLiteral("CRONMN")}},
        {"resize", [](const framework::FolderItem& f) { RizadiInterface::MakeResize(f); }, {QStringLiteral("RSZIMG")}},
        // The pictures, left without thumbnails, are left out of the pages
        // with why: none is resized, and the pages' first failure is told.
        {"site", [](const framework::FolderItem& f) { RizadiInterface::MakePages(f, false); },
         {QStringLiteral("CREBAN"), QStringLiteral("CRONMN"), QStringLiteral("EXPJPG"), QStringLiteral("MKALHT")}},
    };
    const auto before = Snapshot(pics);
    FillTheDisk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        port.reports.clear();
        notices.clear();
        c.send(folder());
        ASSERT_TRUE(WaitForJobs());
        QStringList codes;
        for (const QString& report : port.reports) {
            codes << report.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
            // The system's reason and the file it refused, never the
            // "null error" explanation.
            EXPECT_TRUE(report.contains(QStringLiteral("No space left on device"))) << report.toStdString();
            EXPECT_TRUE(report.contains(pics)) << report.toStdString();
            EXPECT_FALSE(report.contains(Constantes::ErreurNil())) << report.toStdString();
        }
        EXPECT_EQ(codes, c.codes) << port.reports.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();
    }
    // Nothing of the user's changed, and no half-written file was left.
    framework::SetAtomicWriteFaultForTesting({});
    const auto after = Snapshot(pics);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    for (const QString& name : after.keys())
        EXPECT_FALSE(framework::IsTemporaryName(QFileInfo(name).fileName())) << name.toStdString();
}

TEST_F(FailureReportsTest, PagesThatCannotBeWrittenAreToldOnceByTheirOwnCause)
{
    // No thumbnails, no resize, no banner: only the pages are written.
    RizadiStrings::CreaMin = false;
    RizadiStrings::ResizeImagesWhileAll = false;
    RizadiStrings::TitleAsBanner = false;
    FillTheDisk();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("No space left on device"))) << port.reports[0].toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral(".html"))) << port.reports[0].toStdString();
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();

    // With room again the same request makes the site and says so.
    framework::SetAtomicWriteFaultForTesting({});
    port.reports.clear();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Make all completed")});
    EXPECT_TRUE(exists("index.html"));
}

// A plain file where the pages' folder or the index pages' folder should be
// (a file named "html"): the site is not made, the report names the file and
// what to do about it, no picture is resized, and the file is as it was.
TEST_F(FailureReportsTest, APlainFileWhereThePagesFolderShouldBeIsNamedWithWhatToDo)
{
    const struct {
        const char* setting;
        QString* folderName;
    } cases[] = {
        {"pages folder", &RizadiStrings::htmldir},
        {"index pages folder", &RizadiFichiers::IndexFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        *c.folderName = QStringLiteral("web");
        ASSERT_TRUE(write("web", "my notes, not a folder"));
        const QByteArray picture = read("P00.jpg");
        port.reports.clear();
        notices.clear();
        RizadiInterface::MakePages(folder(), false);
        ASSERT_TRUE(WaitForJobs());
        const QString told = QStringLiteral("(MKALHT)|The site was not made: \"%1\" is a file, not a folder. Move or "
                                            "rename it, or name another folder for the pages in the settings. No "
                                            "page was written, and no picture was resized.")
                                 .arg(path("web"));
        EXPECT_TRUE(Reports().contains(told)) << Reports().toStdString();
        EXPECT_FALSE(Reports().contains(Constantes::ErreurNil())) << Reports().toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed")));
        EXPECT_EQ(read("web"), QByteArray("my notes, not a folder"));
        EXPECT_EQ(read("P00.jpg"), picture);
        EXPECT_FALSE(exists("index.html"));
        *c.folderName = c.folderName == &RizadiStrings::htmldir ? QStringLiteral("html") : QStringLiteral(":");
        QDir(pics).remove(QStringLiteral("web"));
    }
}

// The site made again on a full disk: the banner, the badge and the pages
// of the earlier run stay whole (each is written to a temporary file and
// named only once complete), and with room again each is written anew.
TEST_F(FailureReportsTest, ASiteMadeAgainOnAFullDiskKeepsItsBannerBadgeAndPages)
{
    RizadiStrings::PageTitle = QStringLiteral("Summer");
    RizadiStrings::TextSize = 3;
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    ASSERT_TRUE(notices.contains(QStringLiteral("Make all completed"))) << port.reports.join('\n').toStdString();
    const QStringList site = {QStringLiteral("files/banner.png"), QStringLiteral("files/support.jpg"),
                              QStringLiteral("index.html")};
    QMap<QString, QByteArray> before;
    for (const QString& file : site) {
        before[file] = read(file);
        ASSERT_FALSE(before[file].isEmpty()) << file.toStdString();
    }
    const auto all = Snapshot(pics);

    RizadiStrings::PageTitle = QStringLiteral("Winter, a longer title");
    RizadiStrings::TextSize = 5;  // a larger banner
    QStringList attempts;  // the files the run tried to write (pictures on the pool too)
    std::mutex attemptsMutex;
    const QString root = pics + QLatin1Char('/');
    framework::SetAtomicWriteFaultForTesting([&attempts, &attemptsMutex, root](const QString& target) {
        const std::lock_guard lock(attemptsMutex);
        attempts << target.mid(root.size());
        return target.startsWith(root);
    });
    port.reports.clear();
    notices.clear();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_FALSE(port.reports.isEmpty());
    // (The pictures are at their size already: the resize step has nothing
    // to write and may say it is done; the site is not.)
    EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed")));
    framework::SetAtomicWriteFaultForTesting({});
    for (const QString& file : site) EXPECT_TRUE(attempts.contains(file)) << file.toStdString();
    EXPECT_EQ(Snapshot(pics), all) << "every file as the earlier run left it, no temporary file left";

    // Room again: the larger text makes a new banner, the new title new pages.
    port.reports.clear();
    notices.clear();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed"))) << port.reports.join('\n').toStdString();
    EXPECT_NE(read(QStringLiteral("files/banner.png")), before[QStringLiteral("files/banner.png")]);
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains("Winter, a longer title"));
    EXPECT_FALSE(QImage(path(QStringLiteral("files/support.jpg"))).isNull());
}

// A file that reads but holds no picture gets nothing from any job: the job
// names it, and no notice says that every file was done. Of a picture whose
// size can be read and its pixels not, the site makes a page, and its resize
// step leaves the naming to the thumbnails' report and says nothing either.
TEST_F(FailureReportsTest, AFileThatIsNoPictureKeepsEveryJobFromSayingItSucceeded)
{
    ASSERT_TRUE(write("broken.jpg", "this is no JPEG"));
    // The signature and header chunk of a 30 x 30 PNG without its pixels.
    QImage white(30, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && white.save(&buffer, "PNG"));
    const QByteArray headerOnly = png.left(8 + 25);
    ASSERT_TRUE(write("cut.png", headerOnly));
    const Request site = {"site", [](const framework::FolderItem& f) { RizadiInterface::MakePages(f, false); },
                          QStringLiteral("All images resized")};
    for (const Request& r : {Thumbnails(), Resize(), site, Copyright(), Movie()}) {
        SCOPED_TRACE(r.name);
        port.reports.clear();
        notices.clear();
        r.send(folder());
        ASSERT_TRUE(WaitForJobs());
        for (const char* name : {"broken.jpg", "cut.png"})
            EXPECT_TRUE(Reports().contains(QStringLiteral("\n%1 could not be read as a picture.").arg(name)))
                << Reports().toStdString();
        EXPECT_FALSE(notices.contains(r.notice)) << notices.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(read("broken.jpg"), QByteArray("this is no JPEG"));
        EXPECT_EQ(read("cut.png"), headerOnly);
    }
    // The site itself is made without it, and says so; its thumbnails do not.
    EXPECT_FALSE(notices.contains(QStringLiteral("Thumbs created")));
}

// The site made in a folder the user may not write: each part that could
// not be made says what it is and the system's reason (the thumbnails, the
// banner, the pages), the run stops before it resizes any picture for pages
// that would not be there, no notice says it succeeded, and nothing in the
// folder changed.
TEST_F(FailureReportsTest, ASiteInAFolderThatCannotBeWrittenSaysWhatWasNotMadeAndWhy)
{
    if (testsupport::ranWherePermissionsBind())
        return;
    const auto before = Snapshot(pics);
    ASSERT_TRUE(QFile::setPermissions(pics, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    ASSERT_TRUE(QFile::setPermissions(pics, QFile::permissions(pics) | QFileDevice::WriteOwner));
    const QString denied = QStringLiteral("\": Permission denied");
    const QStringList told = {
        QStringLiteral("(CRONMN)|These files have no thumbnail:\nP00.jpg: its thumbnail could not be written "
                       "(cannot create the folder \"%1")
                .arg(path("mini")) + denied,
        QStringLiteral("(CREBAN)|The banner %1 was not made (cannot create the folder \"%2")
                .arg(path("files/banner.png"), path("files")) + denied + QStringLiteral(")."),
        QStringLiteral("(MKALHT)|The site was not made: cannot create the folder \"%1").arg(path("html")) + denied +
            QStringLiteral(". No page was written, and no picture was resized."),
    };
    for (const QString& report : told)
        EXPECT_TRUE(Reports().contains(report)) << report.toStdString() << "\nin\n" << Reports().toStdString();
    EXPECT_EQ(port.reports.size(), told.size()) << Reports().toStdString();
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(Snapshot(pics), before);
}

// A picture that can be read only in part (a JPEG or PNG cut short) and one
// larger than a picture may be (20000 x 20000 pixels declared in 69 bytes):
// every job that reads pictures names each (as damaged, as too large), no
// notice says the job succeeded, and neither file is written over or backed
// up, with backups or without (then the file is the user's only copy). A
// damaged picture's thumbnail and icon show what could be read of it; its
// resize, copyright and movie still leave it out.
TEST_F(FailureReportsTest, APictureReadOnlyInPartOrTooLargeIsNamedSoAndNeverWrittenOver)
{
    QImage photo(path("P00.jpg"));
    ASSERT_FALSE(photo.isNull());
    QByteArray pngPhoto;
    QBuffer buffer(&pngPhoto);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && QImageWriter(&buffer, "png").write(photo));
    const QByteArray jpegPhoto = read("P01.jpg");
    QByteArray big = QByteArrayLiteral("\x89PNG\r\n\x1A\n") +
                     testsupport::pngChunk("IHDR", QByteArray::fromHex("00004e2000004e200802000000")) +
                     testsupport::pngChunk("IDAT", qCompress(QByteArray(10, '\0')).mid(4)) +
                     testsupport::pngChunk("IEND", {});
    const QMap<QString, QByteArray> odd = {{QStringLiteral("cut.jpg"), jpegPhoto.left(jpegPhoto.size() * 3 / 10)},
                                           {QStringLiteral("cut.png"), pngPhoto.left(pngPhoto.size() * 3 / 10)},
                                           {QStringLiteral("big.png"), big}};
    for (auto it = odd.cbegin(); it != odd.cend(); ++it)
        ASSERT_TRUE(write(it.key(), it.value()));
    const QString tooLarge = QStringLiteral("big.png could not be read (it is too large: 20000 x 20000 pixels, more "
                                            "than the 250 megapixels a picture may have)");
    const QString cutJpeg = pictures::damagedLine(QStringLiteral("cut.jpg"));
    const QString cutPng = pictures::damagedLine(QStringLiteral("cut.png"));
    ASSERT_EQ(cutJpeg, QStringLiteral("cut.jpg is damaged: only part of the picture could be read."));
    const Request site = {"site", [](const framework::FolderItem& f) { RizadiInterface::MakePages(f, false); },
                          QStringLiteral("Make all completed")};
    Request withoutBackups = Resize();
    withoutBackups.name = "resize without backups";
    withoutBackups.send = [](const framework::FolderItem& f) {
        RizadiStrings::BackupImages = true;  // the setting "no backups"
        RizadiInterface::MakeResize(f);
    };
    // Each heading with the first line under it (the job's first result), and
    // the other lines (in the order the pictures were done).
    const QString notThumbnailed = QStringLiteral("These files have no thumbnail:\n");
    const QString partThumbnailed = QStringLiteral("These thumbnails show only part of their picture:\n");
    const QString notResized = QStringLiteral("These pictures were not resized and are as they were:\n");
    const struct Case {
        Request request;
        QStringList told;  // in the reports, each as it stands
    } cases[] = {
        {Thumbnails(), {notThumbnailed + tooLarge + QLatin1Char('.'), partThumbnailed, cutJpeg, cutPng}},
        {Resize(), {notResized + tooLarge + QLatin1Char('.'), cutJpeg, cutPng}},
        {withoutBackups, {notResized, tooLarge, cutJpeg, cutPng}},
        {Copyright(),
         {QStringLiteral("These pictures were left as they were:\n") + tooLarge + QStringLiteral(".\n") + cutJpeg +
          QLatin1Char('\n') + cutPng}},
        {Movie(), {QStringLiteral("These pictures are not in the movie:\n") + tooLarge, cutJpeg, cutPng}},
        {site,
         {partThumbnailed, notResized, cutJpeg, cutPng,
          QStringLiteral("These files could not be read and were left out: big.png (it is too large: 20000 x 20000 "
                         "pixels")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.name);
        port.reports.clear();
        notices.clear();
        RizadiStrings::BackupImages = false;
        c.request.send(folder());
        ASSERT_TRUE(WaitForJobs());
        for (const QString& line : c.told)
            EXPECT_TRUE(Reports().contains(line)) << line.toStdString() << "\nin\n" << Reports().toStdString();
        EXPECT_FALSE(notices.contains(c.request.notice)) << notices.join(QStringLiteral(", ")).toStdString();
        for (auto it = odd.cbegin(); it != odd.cend(); ++it) {
            EXPECT_EQ(read(it.key()), it.value()) << it.key().toStdString();
            EXPECT_FALSE(exists(QStringLiteral("originals/") + it.key())) << it.key().toStdString();
        }
    }
    // What could be read of them is shown in their thumbnails.
    for (const char* thumbnail : {"mini/cutsmall.jpg", "mini/cut.pngsmall.jpg"})
        EXPECT_FALSE(QImage(path(QLatin1String(thumbnail))).isNull()) << thumbnail;
    EXPECT_FALSE(exists(QStringLiteral("mini/bigsmall.jpg")));

    // Their icons too, and the job says so.
    for (const QString& name : {QStringLiteral("big.png"), QStringLiteral("P00.jpg")})
        ASSERT_TRUE(QFile::remove(path(name)));
    port.reports.clear();
    notices.clear();
    RizadiInterface::MakeAddIcons(folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(Reports().contains(QStringLiteral("These icons show only part of their picture:\n") + cutJpeg +
                                   QLatin1Char('\n') + cutPng))
        << Reports().toStdString();
    EXPECT_FALSE(notices.contains(AddIcons().notice));
}

// A PNG that can be read only in part, cut short or damaged in its pixels,
// larger than the resize size or already within it: the resize job and the
// site's resize step both leave it as it is and make no backup of it, name
// it as damaged, and post no notice that the pictures were resized.
TEST_F(FailureReportsTest, EveryResizeNamesADamagedPictureItLeavesAsItIs)
{
    RizadiStrings::TailleAll = 512;
    const Request site = {"site", [](const framework::FolderItem& f) { RizadiInterface::MakePages(f, false); },
                          QStringLiteral("All images resized")};
    const auto png = [this](int width, int height) {
        const QImage photo = testsupport::photographPicture(width, height, 12);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(photo);
        return bytes;
    };
    // Damaged in its pixels: a stretch of its compressed data written over.
    const auto overwritten = [](QByteArray bytes) {
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 200; ++i)
            bytes[i] = char(i * 7);
        return bytes;
    };
    const auto cut = [](const QByteArray& bytes) { return bytes.left(bytes.size() * 3 / 10); };
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"cut short, within the size", cut(png(300, 200))},
        {"cut short, over the size", cut(png(900, 600))},
        {"damaged in its pixels, within the size", overwritten(png(300, 200))},
        {"damaged in its pixels, over the size", overwritten(png(900, 600))},
    };
    for (const Request& request : {Resize(), site}) {
        for (const auto& d : damaged) {
            SCOPED_TRACE(std::string(request.name) + ", " + d.what);
            QDir(pics).removeRecursively();
            ASSERT_TRUE(testsupport::makePhotograph(path("whole.jpg"), 300, 200, 3));
            ASSERT_TRUE(write("part.png", d.bytes));
            port.reports.clear();
            notices.clear();
            request.send(folder());
            ASSERT_TRUE(WaitForJobs());
            EXPECT_TRUE(Reports().contains(QStringLiteral("(RSZIMG)|These pictures were not resized and are as "
                                                          "they were:\n") +
                                           pictures::damagedLine(QStringLiteral("part.png"))))
                << Reports().toStdString();
            EXPECT_FALSE(notices.contains(request.notice)) << notices.join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(read("part.png"), d.bytes);
            EXPECT_FALSE(exists(QStringLiteral("originals/part.png")));
            EXPECT_TRUE(exists(QStringLiteral("originals/whole.jpg")));
        }
    }
}

// Files and folders the system will not let the job read or write: each
// report gives the system's reason of the call that failed, never a reason
// that follows from it ("No such file or directory" for a folder that could
// not be made) nor "could not be read as a picture" or the null-error text,
// and no notice says the job succeeded. Run where permissions bind (as root:
// in a process that cannot pass over them).
TEST_F(FailureReportsTest, FilesTheSystemRefusesAreReportedWithItsReason)
{
    if (testsupport::ranWherePermissionsBind())
        return;
    const QString denied = QStringLiteral("Permission denied");
    const auto unreadablePicture = [this] { return QFile::setPermissions(path("P03.jpg"), QFileDevice::WriteOwner); };
    const auto readOnlyFolder = [this] {
        return QFile::setPermissions(pics, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    // What each report says, with the system's reason after it: %1 is the
    // path of `named` in the case's folder.
    const QString notRead = QStringLiteral("P03.jpg could not be read (\"%1\" cannot be read: ");
    const QString notMade = QStringLiteral("cannot create the folder \"%1\": ");
    const struct Case {
        const char* what;
        std::function<bool()> refuse;
        Request request;
        QString told;
        const char* named;
    } cases[] = {
        {"a picture without read permission", unreadablePicture, Thumbnails(), notRead, "P03.jpg"},
        {"a picture without read permission", unreadablePicture, Resize(), notRead, "P03.jpg"},
        {"a picture without read permission", unreadablePicture, Copyright(), notRead, "P03.jpg"},
        {"a picture without read permission", unreadablePicture, AddIcons(),
         QStringLiteral("error -50 while creating custom icon3\n") + notRead, "P03.jpg"},
        {"a picture without read permission", unreadablePicture, Movie(),
         QStringLiteral("These pictures are not in the movie:\n") + notRead, "P03.jpg"},
        {"a folder without write permission", readOnlyFolder, Thumbnails(), notMade, "mini"},
        {"a folder without write permission", readOnlyFolder, Copyright(), notMade, "originals"},
        {"a folder without write permission", readOnlyFolder, Resize(), notMade, "originals"},
        {"a folder without write permission", readOnlyFolder, Movie(), notMade, "Movies"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request.name) + ", " + c.what);
        // A folder of its own for each case, nothing made in it yet.
        pics = tmp.path() + QStringLiteral("/Case%1").arg(++n);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(testsupport::makePhotograph(path(QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0'))),
                                                    300, 200, quint32(40 + i)));
        const QByteArray refused = read("P03.jpg");
        port.reports.clear();
        notices.clear();
        ASSERT_TRUE(c.refuse());
        c.request.send(folder());
        ASSERT_TRUE(WaitForJobs());
        ASSERT_TRUE(QFile::setPermissions(pics, QFile::permissions(pics) | QFileDevice::WriteOwner));
        ASSERT_TRUE(QFile::setPermissions(path("P03.jpg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_EQ(port.reports.size(), 1) << Reports().toStdString();
        EXPECT_TRUE(Reports().contains(c.told.arg(path(QString::fromLatin1(c.named))) + denied))
            << Reports().toStdString();
        for (const QString& hidden : {QStringLiteral("No such file or directory"),
                                      QStringLiteral("could not be read as a picture"), Constantes::ErreurNil()})
            EXPECT_FALSE(Reports().contains(hidden)) << Reports().toStdString();
        EXPECT_FALSE(notices.contains(c.request.notice)) << notices.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(read("P03.jpg"), refused);
    }
}

}  // namespace
