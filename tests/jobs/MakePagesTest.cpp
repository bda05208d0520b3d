// Making the site: the refusals, and the whole chain of jobs on a fixture
// folder.
#include "JobsFixture.h"

#include "document/OperationLayer.h"
#include "framework/ProgramResources.h"
#include "jobs/JobLaunchers.h"
#include "support/HtmlCheck.h"
#include "support/PhotoFixture.h"
#include "plist/ListLayouts.h"
#include "generator/RizadiHTML.h"
#include "pictures/PictureWork.h"
#include "pictures/RizadiFichiersPictures.h"
#include "platform/TrashCan.h"
#include "texts/Constantes.h"

#include <fcntl.h>
#include <unistd.h>

using framework::FolderItem;

class MakePagesTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        shared = framework::SpecialFolder::ApplicationData().AbsolutePath() +
                 QStringLiteral("/Tervane/Quillary/TervanePlugins");
        QDir(shared).removeRecursively();
        ASSERT_TRUE(testsupport::makePicture(path("alpha.jpg"), 160, 120));
        ASSERT_TRUE(testsupport::makePicture(path("beta.png"), 90, 140));
        ASSERT_TRUE(testsupport::makePicture(path("gamma.jpg"), 300, 200));
        RizadiStrings::ResizeImagesWhileAll = false;
        // The program's own pictures (the made-with badge) from the source tree.
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
    }
    void TearDown() override
    {
        JobsTest::TearDown();
        using namespace RizadiFichiers;
        for (QImage* picture : {&FrameTop, &FrameLeft, &FrameRight, &FrameBottom, &FrameTopLeft, &FrameTopRight,
                                &FrameBottomLeft, &FrameBottomRight, &FrameBottomCenterLeft, &FrameBottomCenterRight,
                                &NextPicture, &PreviousPicture, &HomePicture, &BackPlane})
            *picture = QImage();
        QDir(shared).removeRecursively();
    }
    bool put(const QString& rel, const QByteArray& bytes)
    {
        const QString p = shared + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(p).path());
        return testsupport::writeFile(p, bytes);
    }
    QString shared;
};

TEST_F(MakePagesTest, RefusalsChangeNothingOnDisk)
{
    struct Case {
        const char* name;
        QString minidir, small;
        QString longName;
        QString explanationStart;
    };
    const std::vector<Case> cases = {
        {"thumbnails over the pictures", ":", "", {}, "Images and thumbnails can not have the same names"},
        {"thumbnails folder naming the picture folder", "", "", {}, "Images and thumbnails can not have the same names"},
        {"name plus affix too long", "mini", "small", QString(247, QLatin1Char('n')) + QStringLiteral(".jpg"),
         "The thumbnails could not be generated, their names would be too long. Try to rename the images and "
         "retry.\n" + QString(247, QLatin1Char('n')) + QStringLiteral(".jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.longName.isEmpty()) {
            ASSERT_TRUE(testsupport::makePicture(path(c.longName), 8, 8));
        }
        RizadiStrings::minidir = c.minidir.isEmpty() ? pics : c.minidir;
        RizadiStrings::small = c.small;
        RizadiStrings::DirtyDoc = false;
        port.modified = false;
        port.reports.clear();
        const auto before = Snapshot(tmp.path());
        RizadiInterface::MakePages(folder(), false);
        EXPECT_EQ(framework::Thread::ActiveCount(), 0);
        ASSERT_TRUE(WaitForJobs());
        ASSERT_EQ(port.reports.size(), 1);
        EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (MAKPAG)|") + c.explanationStart))
            << port.reports[0].toStdString();
        if (!c.longName.isEmpty()) {
            EXPECT_TRUE(port.reports[0].endsWith(QLatin1Char('\n') + c.longName)) << port.reports[0].toStdString();
        }
        EXPECT_EQ(Snapshot(tmp.path()), before);
        EXPECT_FALSE(RizadiStrings::DirtyDoc);
        EXPECT_FALSE(port.modified);
        EXPECT_TRUE(notices.isEmpty());
    }
}

TEST_F(MakePagesTest, NameOfExactlyTheLimitIsAccepted)
{
    // 249 + "small" = 254 characters: not too long.
    ASSERT_TRUE(testsupport::makePicture(path(QString(245, QLatin1Char('n')) + QStringLiteral(".jpg")), 8, 8));
    RizadiStrings::small = QStringLiteral("small");
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notices.contains(QStringLiteral("Thumbs created")));
}

TEST_F(MakePagesTest, OverThePicturesIsNoRefusalWhenThumbnailsAreNotWanted)
{
    RizadiStrings::minidir = QStringLiteral(":");
    RizadiStrings::small.clear();
    RizadiStrings::CreaMin = false;
    const QByteArray alpha = read("alpha.jpg");
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(notices.contains(QStringLiteral("Thumbs created")));
    EXPECT_TRUE(exists("index.html"));
    EXPECT_EQ(read("alpha.jpg"), alpha);
}

TEST_F(MakePagesTest, StartsTheJobsBackToBackAndTheWholeSiteAppears)
{
    for (const char* piece : {"top", "left", "right", "bottom", "topleft", "topright", "bottomcenterleft",
                              "bottomleft", "bottomcenterright", "bottomright"})
        ASSERT_TRUE(testsupport::makePicture(shared + QStringLiteral("/Frames/Wood/") + QString::fromLatin1(piece) +
                                                 QStringLiteral(".png"),
                                             8, 8));
    ASSERT_TRUE(testsupport::makePicture(shared + QStringLiteral("/NextPrevious/Arrows/next.jpg"), 12, 12));
    ASSERT_TRUE(testsupport::makePicture(shared + QStringLiteral("/NextPrevious/Arrows/previous.jpg"), 12, 12));
    ASSERT_TRUE(testsupport::makePicture(shared + QStringLiteral("/backplanes/paper.jpg"), 16, 16));
    ASSERT_TRUE(testsupport::makePicture(shared + QStringLiteral("/Home/house.png"), 16, 16));
    RizadiFichiers::CadreName = QStringLiteral("Wood");
    RizadiFichiers::NextPreviousName = QStringLiteral("Arrows");
    RizadiFichiers::BackPlaneName = QStringLiteral("paper.jpg");
    RizadiFichiers::HomeName = QStringLiteral("house.png");
    // The pictures the settings drawer loads when a decoration is chosen.
    using namespace RizadiFichiers;
    FrameTop = GetCadreFromString(QStringLiteral("top"));
    FrameLeft = GetCadreFromString(QStringLiteral("left"));
    FrameRight = GetCadreFromString(QStringLiteral("right"));
    FrameBottom = GetCadreFromString(QStringLiteral("bottom"));
    FrameTopLeft = GetCadreFromString(QStringLiteral("topleft"));
    FrameTopRight = GetCadreFromString(QStringLiteral("topright"));
    FrameBottomLeft = GetCadreFromString(QStringLiteral("bottomleft"));
    FrameBottomRight = GetCadreFromString(QStringLiteral("bottomright"));
    FrameBottomCenterLeft = GetCadreFromString(QStringLiteral("bottomcenterleft"));
    FrameBottomCenterRight = GetCadreFromString(QStringLiteral("bottomcenterright"));
    NextPicture = GetNextFromString(NextPreviousName);
    PreviousPicture = GetPreviousFromString(NextPreviousName);
    HomePicture = GetHomeFromString(HomeName);
    BackPlane = GetBackPlaneFromString(BackPlaneName);
    ASSERT_FALSE(FrameBottomCenterLeft.isNull());
    ASSERT_FALSE(HomePicture.isNull());

    RizadiInterface::MakePages(folder(), false);
    // The operation returns before the jobs have done their work: the
    // thumbnails, 14 copies and the generation are queued on the folder and
    // work one at a time.
    EXPECT_EQ(FolderJobs::Pending(folder()), 16);
    EXPECT_EQ(framework::Thread::ActiveCount(), 1);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(port.modified);
    // The banner is made at once.
    EXPECT_TRUE(exists("files/banner.png"));

    ASSERT_TRUE(testsupport::waitUntil([this] {
        return framework::Thread::ActiveCount() == 0 && notices.contains(QStringLiteral("Make all completed"));
    }));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notices.contains(QStringLiteral("Thumbs created")));
    // In the order they were started: the pages come after the thumbnails.
    EXPECT_LT(notices.indexOf(QStringLiteral("Thumbs created")), notices.indexOf(QStringLiteral("Make all completed")));
    for (const char* name : {"mini/alphasmall.jpg", "mini/betasmall.jpg", "mini/gammasmall.jpg", "files/Woodtop.png",
                             "files/Woodbottomcenterleft.png", "files/Woodbottomright.png", "files/Arrowsnext.jpg",
                             "files/Arrowsprevious.jpg", "files/paper.jpg", "files/house.png", "index.html"})
        EXPECT_TRUE(exists(QString::fromLatin1(name))) << name;
    const QByteArray index = read("index.html");
    EXPECT_TRUE(index.contains("alphasmall.jpg"));
    EXPECT_TRUE(index.contains("gammasmall.jpg"));
}

TEST_F(MakePagesTest, AMetaFolderRequestStartsNoThumbnailJob)
{
    for (bool current : {false, true}) {
        SCOPED_TRACE(current);
        RizadiStrings::ThumbsAvailable = current;
        notices.clear();
        RizadiInterface::MakePages(folder(), true);
        ASSERT_TRUE(WaitForJobs());
        EXPECT_FALSE(notices.contains(QStringLiteral("Thumbs created")));
        EXPECT_FALSE(exists("mini/alphasmall.jpg"));
    }
}

// Whether a folder's thumbnails are there is a fact of its files: the site
// of the document's folder, then of another folder, then of the document's
// folder again once its thumbnails were deleted, each get a thumbnail for
// every picture, and every address of every page of both sites leads to a
// file that is there.
TEST_F(MakePagesTest, EveryFolderGetsTheThumbnailsItsPagesShowWhateverIsOpen)
{
    const QString other = tmp.path() + QStringLiteral("/Other");
    ASSERT_TRUE(testsupport::makePicture(other + QStringLiteral("/b1.jpg"), 200, 150));
    ASSERT_TRUE(testsupport::makePicture(other + QStringLiteral("/b2.png"), 120, 160));
    MakeDocument({"alpha.jpg", "beta.png", "gamma.jpg"}, {true, true, true});
    const struct {
        const char* what;
        QString folder;
        QStringList thumbnails;
        bool deleteThumbnailsFirst;
    } runs[] = {
        {"the document's folder", pics, {"alphasmall.jpg", "betasmall.jpg", "gammasmall.jpg"}, false},
        {"another folder", other, {"b1small.jpg", "b2small.jpg"}, false},
        {"the document's folder without its thumbnails", pics,
         {"alphasmall.jpg", "betasmall.jpg", "gammasmall.jpg"}, true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        if (run.deleteThumbnailsFirst) {
            ASSERT_TRUE(QDir(run.folder + QStringLiteral("/mini")).removeRecursively());
        }
        notices.clear();
        RizadiInterface::MakePages(FolderItem(run.folder), false);
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
        // The thumbnails of the document's folder are current from its first site on.
        EXPECT_TRUE(RizadiStrings::ThumbsAvailable);
        EXPECT_EQ(QDir(run.folder + QStringLiteral("/mini")).entryList(QDir::Files), run.thumbnails);
        const QByteArray index = testsupport::readFile(run.folder + QStringLiteral("/index.html"));
        for (const QString& thumbnail : run.thumbnails)
            EXPECT_TRUE(index.contains("SRC=\"mini/" + thumbnail.toLatin1() + "\"")) << thumbnail.toStdString();
        for (const QString& site : {pics, other}) {
            if (!QFileInfo::exists(site + QStringLiteral("/index.html")))
                continue;
            const htmlcheck::Findings found = htmlcheck::CheckSite(site);
            EXPECT_TRUE(found.problems.isEmpty()) << site.toStdString() << ":\n"
                                                  << found.problems.join(QLatin1Char('\n')).toStdString();
            EXPECT_GT(found.localLinks, 10);
        }
    }
    // The document's items show the thumbnails of its folder.
    for (const MyImageItemRef& item : RizadiFichiers::MyImageFiles)
        EXPECT_EQ(item->Mini.AbsolutePath(), RizadiFichiers::TheMini(item->Chemin).AbsolutePath());
}

// The site of the document's folder asked while the folder is still being
// read into the document (the folder the program was started on): the jobs
// take the document's items once it is read whole, so every picture gets its
// thumbnail and its page.
TEST_F(MakePagesTest, ASiteAskedWhileItsFolderIsStillBeingReadTakesEveryPicture)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(testsupport::makePicture(path(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'))), 40, 30));
    RizadiFichiers::SelectedFolder = folder();
    RizadiInterface::LoadOrigin();
    ASSERT_EQ(framework::Thread::ActiveCount(), 1) << "the folder is being read";
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(RizadiFichiers::n, 22);
    EXPECT_EQ(QDir(path("mini")).entryList(QDir::Files).size(), 23);
    EXPECT_EQ(QDir(path("html")).entryList({QStringLiteral("p*.html")}, QDir::Files).size(), 20);
    const htmlcheck::Findings site = htmlcheck::CheckSite(pics);
    EXPECT_TRUE(site.problems.isEmpty()) << site.problems.join(QLatin1Char('\n')).toStdString();
    for (const MyImageItemRef& item : RizadiFichiers::MyImageFiles)
        EXPECT_EQ(item->Mini.AbsolutePath(), RizadiFichiers::TheMini(item->Chemin).AbsolutePath());
}

// A camera's photograph cut short (its first 20,000 bytes, in 4:4:4 and in
// 4:2:0), an empty file and a file of a photograph's header and a few coded
// bytes: what the thumbnail step makes, the pages show, and what it cannot
// make the pages leave out and name. The thumbnails, the pages and the
// left-out list agree, and every address of every page leads to a file.
TEST_F(MakePagesTest, ThePagesTheThumbnailsAndTheLeftOutListAgree)
{
    const QImage photo = testsupport::photographPicture(2560, 1600, 77);
    const QByteArray fine = testsupport::jpegSampled(photo, true);
    const QByteArray halfColour = testsupport::jpegSampled(photo, false);
    const qsizetype scan = fine.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    ASSERT_TRUE(write("cut 444.jpg", fine.left(20000)));
    ASSERT_TRUE(write("cut 420.jpg", halfColour.left(20000)));
    ASSERT_TRUE(write("empty.jpg", {}));
    ASSERT_TRUE(write("header.jpg", fine.left(scan + 14 + 100)));
    const QStringList shown = {"alpha.jpg", "beta.png", "cut 420.jpg", "cut 444.jpg", "gamma.jpg"};
    const QStringList leftOut = {"empty.jpg", "header.jpg"};
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    const QString reports = port.reports.join(QLatin1Char('\n'));
    EXPECT_TRUE(reports.contains(QStringLiteral("These files cannot be read as pictures or movies and were left out: "
                                                "empty.jpg, header.jpg.")))
        << reports.toStdString();
    EXPECT_TRUE(reports.contains(QStringLiteral("These thumbnails show only part of their picture:")))
        << reports.toStdString();
    for (const char* cut : {"cut 420.jpg", "cut 444.jpg"})
        EXPECT_TRUE(reports.contains(pictures::damagedLine(QLatin1String(cut)))) << cut;
    for (const QString& name : leftOut)
        EXPECT_TRUE(reports.contains(name + QStringLiteral(" could not be read as a picture."))) << name.toStdString();
    EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed")));

    QStringList thumbnails, pages;
    for (const QString& name : QDir(path("mini")).entryList(QDir::Files))
        thumbnails << name.chopped(int(qstrlen("small.jpg")));
    for (const QString& name : QDir(path("html")).entryList({QStringLiteral("*.html")}, QDir::Files))
        if (!name.startsWith(QLatin1String("Slideshow")))
            pages << name.chopped(int(qstrlen(".html")));
    QStringList bodies;
    for (const QString& name : shown)
        bodies << name.section(QLatin1Char('.'), 0, 0);
    EXPECT_EQ(thumbnails, bodies);
    EXPECT_EQ(pages, bodies);
    for (const QString& name : bodies)
        EXPECT_FALSE(QImage(path(QStringLiteral("mini/%1small.jpg").arg(name))).isNull()) << name.toStdString();
    const htmlcheck::Findings site = htmlcheck::CheckSite(pics);
    EXPECT_TRUE(site.problems.isEmpty()) << site.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(site.localLinks, 20);
}

// One folder each with a picture the site cannot show whole beside three
// good ones: a GIF cut in half, a JPEG cut short while the pictures are
// kept as they are, a picture named in Latin-1, a JPEG garbled in its
// middle, a thumbnail slot that is a folder or a link, a JPEG of more scans
// than a reader goes through (named before any decoder goes over them, so
// the site ends within moments). Each site is made
// twice: no run says the thumbnails, the resize or the pages were all
// done; each run names the picture; a damaged picture stays byte for byte
// and is shown by a thumbnail of what could be read; a picture whose
// thumbnail could not be written is left out of the pages, its slot left as
// it is; and every thumbnail a page shows is a whole picture of the
// program's own.
TEST_F(MakePagesTest, NoSuccessNoticeWhileAPictureIsNotOnTheSiteWhole)
{
    const QImage photo = testsupport::photographPicture(1200, 900, 5);
    const QByteArray photoJpeg = testsupport::jpegSampled(photo, false, 88);
    const QByteArray manyScans = testsupport::jpegOfManyScans(12000, 8000, 2000);
    const QByteArray gif = testsupport::plainGif(photo.scaled(300, 225));
    const QString slotNotWritten = QStringLiteral("gamma.jpg: its thumbnail could not be written");
    const QString slotLeftOut = QStringLiteral("These pictures have no thumbnail and were left out of the pages: "
                                               "gamma.jpg (");
    const struct {
        const char* what;
        bool resize;
        std::function<bool(const QString& folder)> make;
        QStringList named;         // in the reports of every run
        QStringList shown;         // the pictures with a page
        QString kept;              // a file that stays byte for byte
        QByteArray keptBytes;
    } cases[] = {
        {"a GIF cut in half", true,
         [&](const QString& f) { return testsupport::writeFile(f + QStringLiteral("/cut.gif"), gif.left(gif.size() / 2)); },
         {pictures::damagedLine(QStringLiteral("cut.gif"))},
         {"alpha", "beta", "cut", "gamma"}, QStringLiteral("cut.gif"), gif.left(gif.size() / 2)},
        {"a JPEG cut short, the pictures kept as they are", false,
         [&](const QString& f) {
             return testsupport::writeFile(f + QStringLiteral("/cut.jpg"), photoJpeg.left(photoJpeg.size() * 2 / 5));
         },
         {pictures::damagedLine(QStringLiteral("cut.jpg"))},
         {"alpha", "beta", "cut", "gamma"}, QStringLiteral("cut.jpg"), photoJpeg.left(photoJpeg.size() * 2 / 5)},
        {"a picture named in Latin-1", true,
         [&](const QString& f) {
             const QByteArray name = QFile::encodeName(f) + "/caf\xE9.jpg";
             const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             const bool written = fd >= 0 && ::write(fd, photoJpeg.constData(), size_t(photoJpeg.size())) ==
                                                 ssize_t(photoJpeg.size());
             return fd >= 0 && ::close(fd) == 0 && written;
         },
         {QStringLiteral("caf\uFFFD.jpg")},
         {"alpha", "beta", "gamma"}, {}, {}},
        {"a JPEG garbled in its middle", true,
         [&](const QString& f) {
             return testsupport::writeFile(f + QStringLiteral("/garbled.jpg"),
                                           testsupport::garbledInTheMiddle(photoJpeg, 300, 1));
         },
         {pictures::damagedLine(QStringLiteral("garbled.jpg"))},
         {"alpha", "beta", "gamma", "garbled"}, QStringLiteral("garbled.jpg"),
         testsupport::garbledInTheMiddle(photoJpeg, 300, 1)},
        {"a thumbnail slot that is a folder", true,
         [&](const QString& f) { return QDir().mkpath(f + QStringLiteral("/mini/gammasmall.jpg")); },
         {slotNotWritten, slotLeftOut},
         {"alpha", "beta"}, {}, {}},
        {"a thumbnail slot that is a link", true,
         [&](const QString& f) {
             return QDir().mkpath(f + QStringLiteral("/mini")) &&
                    QFile::link(QStringLiteral("../alpha.jpg"), f + QStringLiteral("/mini/gammasmall.jpg"));
         },
         {slotNotWritten, slotLeftOut},
         {"alpha", "beta"}, {}, {}},
        {"a JPEG of 2,000 scans, each over every block of 12000 x 8000", true,
         [&](const QString& f) { return testsupport::writeFile(f + QStringLiteral("/scans.jpg"), manyScans); },
         {QStringLiteral("scans.jpg could not be read (it is damaged: it has 2001 scans, more than the 500")},
         {"alpha", "beta", "gamma"}, QStringLiteral("scans.jpg"), manyScans},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString f = tmp.path() + QStringLiteral("/site%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(f));
        for (const char* name : {"alpha.jpg", "beta.png", "gamma.jpg"})
            ASSERT_TRUE(QFile::copy(path(QLatin1String(name)), f + QLatin1Char('/') + QLatin1String(name)));
        ASSERT_TRUE(c.make(f));
        RizadiStrings::ResizeImagesWhileAll = c.resize;
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            port.reports.clear();
            notices.clear();
            RizadiInterface::MakePages(FolderItem(f), false);
            ASSERT_TRUE(WaitForJobs());
            ASSERT_TRUE(QFileInfo::exists(f + QStringLiteral("/index.html")));
            EXPECT_TRUE(notices.isEmpty()) << notices.join(u',').toStdString();
            const QString reports = port.reports.join(QLatin1Char('\n'));
            for (const QString& named : c.named)
                EXPECT_TRUE(reports.contains(named)) << named.toStdString() << " in:\n" << reports.toStdString();
            if (!c.kept.isEmpty()) {
                EXPECT_EQ(testsupport::readFile(f + QLatin1Char('/') + c.kept), c.keptBytes);
            }
            QStringList pages;
            for (const QString& name : QDir(f + QStringLiteral("/html")).entryList({QStringLiteral("*.html")}, QDir::Files))
                if (!name.startsWith(QLatin1String("Slideshow")))
                    pages << name.chopped(int(qstrlen(".html")));
            EXPECT_EQ(pages, c.shown);
            // Every thumbnail the index shows is a whole picture the program wrote.
            int thumbnails = 0;
            const QString index = f + QStringLiteral("/index.html");
            for (const htmlcheck::Address& a : htmlcheck::Addresses(htmlcheck::Elements(testsupport::readFile(index)))) {
                if (a.element != QLatin1String("img") || !a.value.startsWith(QLatin1String("mini/")))
                    continue;
                ++thumbnails;
                const QFileInfo thumbnail(htmlcheck::LocalFile(index, a.value));
                EXPECT_TRUE(thumbnail.isFile() && !thumbnail.isSymLink()) << a.value.toStdString();
                bool damaged = true;
                EXPECT_FALSE(pictures::decodePicture(thumbnail.filePath(), QSize(), nullptr, nullptr, &damaged).isNull())
                    << a.value.toStdString();
                EXPECT_FALSE(damaged) << a.value.toStdString();
            }
            EXPECT_EQ(thumbnails, c.shown.size());
            const htmlcheck::Findings site = htmlcheck::CheckSite(f);
            EXPECT_TRUE(site.problems.isEmpty()) << site.problems.join(QLatin1Char('\n')).toStdString();
        }
    }
    // The slots in the way are left as they are.
    EXPECT_TRUE(QFileInfo(tmp.path() + QStringLiteral("/site5/mini/gammasmall.jpg")).isDir());
    EXPECT_EQ(QFileInfo(tmp.path() + QStringLiteral("/site6/mini/gammasmall.jpg")).symLinkTarget(),
              tmp.path() + QStringLiteral("/site6/alpha.jpg"));
}

// Files of the user's that bear the names of pages of the site (an index
// page and a picture page written by hand): each goes to the Trash before
// its page is written, whole, and the run's report says so, with where each
// is now; a page of an earlier run is written over in its place, unnamed.
TEST_F(MakePagesTest, FilesMovedOutOfThePagesWayAreNamedWithWhereTheyWent)
{
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    ASSERT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    const QString trash = TrashCan::FilesFolder();
    const QStringList inTrashBefore = QDir(trash).entryList(QDir::Files);
    ASSERT_TRUE(write("index.html", "<html>my own home page</html>"));
    ASSERT_TRUE(write("html/beta.html", "<html>notes on beta</html>"));
    notices.clear();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());

    ASSERT_EQ(port.reports.size(), 1) << port.reports.join(QLatin1Char('\n')).toStdString();
    const QString report = port.reports[0];
    EXPECT_TRUE(report.startsWith(QStringLiteral("An error has occured (MKALHT)|These files bore the names of pages "
                                                 "of the site and were not made by this program: they were moved to "
                                                 "the Trash.\n")))
        << report.toStdString();
    const QStringList inTrash = QDir(trash).entryList(QDir::Files);
    for (const auto& [file, bytes] : {std::pair{"index.html", QByteArray("<html>my own home page</html>")},
                                      std::pair{"html/beta.html", QByteArray("<html>notes on beta</html>")}}) {
        SCOPED_TRACE(file);
        QString where;
        for (const QString& name : inTrash)
            if (!inTrashBefore.contains(name) && testsupport::readFile(trash + QLatin1Char('/') + name) == bytes)
                where = trash + QLatin1Char('/') + name;
        ASSERT_FALSE(where.isEmpty()) << "not in the Trash";
        EXPECT_TRUE(report.contains(QStringLiteral("%1: now %2").arg(path(QString::fromLatin1(file)), where)))
            << report.toStdString();
        EXPECT_TRUE(read(QString::fromLatin1(file)).contains("<META name=\"generator\" content=\"Quillary\">"));
    }
    // Nothing else was moved: the pages of the first run were the program's own.
    EXPECT_EQ(inTrash.size(), inTrashBefore.size() + 2);
    // Moved away whole, nothing is missing from the site.
    EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
}

TEST_F(MakePagesTest, AFolderThatDidNotResolveIsReportedAsANilObjectAndStartsNothing)
{
    const auto before = Snapshot(tmp.path());
    RizadiInterface::MakePages(framework::FolderItem(), false);
    EXPECT_EQ(framework::Thread::ActiveCount(), 0);
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (MAKPAG)|"))) << port.reports[0].toStdString();
    EXPECT_TRUE(port.reports[0].endsWith(Constantes::ErreurNil())) << port.reports[0].toStdString();
    EXPECT_EQ(Snapshot(tmp.path()), before);
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(port.modified);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(port.progressVisible);
}

TEST_F(MakePagesTest, SitesOfSeveralFoldersAtOnceAreFinishedByASinglePoolThread)
{
    // As on a machine with one core: one pool thread. Three sites with the
    // resize step, asked for at once; none may wait for work queued behind
    // its own.
    const int savedThreads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    struct RestoreThreads {
        int count;
        ~RestoreThreads() { QThreadPool::globalInstance()->setMaxThreadCount(count); }
    } restore{savedThreads};
    RizadiStrings::ResizeImagesWhileAll = true;
    RizadiStrings::TailleAll = 200;
    const QStringList folders = {pics, tmp.path() + QStringLiteral("/Second"), tmp.path() + QStringLiteral("/Third")};
    for (const QString& f : folders.mid(1)) {
        ASSERT_TRUE(testsupport::makePicture(f + QStringLiteral("/one.jpg"), 400, 300));
        ASSERT_TRUE(testsupport::makePicture(f + QStringLiteral("/two.jpg"), 250, 500));
    }
    QMap<QString, QStringList> before;
    QMap<QString, QStringList> large;  // JPEGs larger than the resize size
    for (const QString& f : folders) {
        before[f] = QDir(f).entryList(QDir::Files);
        for (const QString& name : before[f]) {
            const QImage picture(f + QLatin1Char('/') + name);
            if (name.endsWith(QStringLiteral(".jpg")) && std::max(picture.width(), picture.height()) > 200)
                large[f] << name;
        }
    }
    ASSERT_EQ(large[pics], QStringList{QStringLiteral("gamma.jpg")});
    for (const QString& f : folders)
        RizadiInterface::MakePages(FolderItem(f), false);

    ASSERT_TRUE(testsupport::waitUntil([this] {
        return framework::Thread::ActiveCount() == 0 && notices.count(QStringLiteral("Make all completed")) == 3;
    })) << notices.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    for (const QString& f : folders) {
        SCOPED_TRACE(f.toStdString());
        const QStringList pictures = before[f];
        EXPECT_TRUE(QFileInfo::exists(f + QStringLiteral("/index.html")));
        EXPECT_EQ(QDir(f + QStringLiteral("/mini")).entryList(QDir::Files).size(), pictures.size());
        for (const QString& name : pictures)
            EXPECT_TRUE(QFileInfo::exists(f + QStringLiteral("/html/") + RizadiHTML::NewNameHTML(name)))
                << name.toStdString();
        // Every JPEG picture larger than the size was brought to it after its backup.
        for (const QString& name : large[f]) {
            const QImage picture(f + QLatin1Char('/') + name);
            EXPECT_EQ(std::max(picture.width(), picture.height()), 200) << name.toStdString();
            EXPECT_TRUE(QFileInfo::exists(f + QStringLiteral("/originals/") + name)) << name.toStdString();
        }
    }
}

TEST_F(MakePagesTest, PicturesWhoseNamesMeetGetPagesAndThumbnailsOfTheirOwn)
{
    // Pictures of five colours whose page and thumbnail names meet, and one
    // whose name begins with a dot.
    const struct {
        const char* picture;
        QColor colour;
        const char* page;       // in the folder's order, the later of two
        const char* thumbnail;  // names that meet gets a name of its own
    } cases[] = {
        {".shore.jpg", QColor(0, 250, 250), ".shore.jpg.html", ".shore.jpgsmall.jpg"},
        {"dune.jpg", QColor(250, 250, 0), "dune.html", "dunesmall.jpg"},
        {"dune.png", QColor(0, 0, 250), "dune.png.html", "dune.pngsmall.jpg"},
        {"plage.2.jpg", QColor(0, 250, 0), "plage.html", "plagesmall.jpg"},
        {"plage.jpg", QColor(250, 0, 0), "plage.jpg.html", "plage.jpgsmall.jpg"},
    };
    QDir(pics).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pics));
    for (const auto& c : cases)
        ASSERT_TRUE(testsupport::makePicture(path(QString::fromLatin1(c.picture)), 60, 40, c.colour));
    // Twice: the names are the same at every run.
    for (int run = 0; run < 2; ++run) {
        notices.clear();
        RizadiInterface::MakePages(folder(), false);
        ASSERT_TRUE(testsupport::waitUntil([this] {
            return framework::Thread::ActiveCount() == 0 && notices.contains(QStringLiteral("Make all completed"));
        }));
    }
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();

    const QByteArray index = read("index.html");
    for (const auto& c : cases) {
        const QString page = QString::fromLatin1(c.page);
        const QString thumbnail = QString::fromLatin1(c.thumbnail);
        // The page shows its own picture.
        EXPECT_TRUE(read(QStringLiteral("html/") + page).contains("SRC=\"../" + QByteArray(c.picture) + "\""))
            << c.picture;
        // The thumbnail shows the picture's colour.
        const QImage mini(path(QStringLiteral("mini/") + thumbnail));
        ASSERT_FALSE(mini.isNull()) << c.thumbnail;
        const QColor seen = mini.pixelColor(2, 2);  // the background, outside the drawn disc
        EXPECT_LT(std::abs(seen.red() - c.colour.red()) + std::abs(seen.green() - c.colour.green()) +
                      std::abs(seen.blue() - c.colour.blue()),
                  60)
            << c.picture;
        // The index links that thumbnail to that page.
        EXPECT_TRUE(index.contains("<A HREF=\"html/" + page.toLatin1() + "\"")) << c.page;
        EXPECT_TRUE(index.contains("SRC=\"mini/" + thumbnail.toLatin1() + "\"")) << c.thumbnail;
    }
    // Nothing else: one thumbnail and one page per picture, and the slideshow.
    EXPECT_EQ(QDir(path("mini")).entryList(QDir::Files | QDir::Hidden).size(), 5);
    EXPECT_EQ(QDir(path("html")).entryList(QDir::Files | QDir::Hidden).size(), 10);
}

// The site of a folder whose descriptions file is no property list (a typo,
// a broken tag, one cut short...): the file is left byte for byte, the
// report names it with what is wrong, the pages are made, and the notice
// that all pages were made is not posted.
TEST_F(MakePagesTest, ADamagedDescriptionsFileIsNamedAndLeftAsItIs)
{
    RizadiStrings::PutDescription = true;
    for (const plisttest::DamagedList& c : plisttest::DamagedDescriptions()) {
        SCOPED_TRACE(c.label);
        port.reports.clear();
        notices.clear();
        ASSERT_TRUE(write("descriptions.plist", c.bytes));
        RizadiInterface::MakePages(folder(), false);
        ASSERT_TRUE(WaitForJobs());
        EXPECT_EQ(read("descriptions.plist"), c.bytes);
        ASSERT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
        const QString report = port.reports[0];
        EXPECT_TRUE(report.contains(QStringLiteral("MKALHT")));
        EXPECT_TRUE(report.contains(QStringLiteral("\"") + path("descriptions.plist") + QStringLiteral("\"")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(c.cutShort ? QStringLiteral("cut short") : QStringLiteral("line %1: ").arg(c.line)))
            << report.toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed"))) << notices.join(u',').toStdString();
        EXPECT_TRUE(exists("index.html"));
    }
}

// A descriptions file in any layout of a valid list gives the pages their
// descriptions, and the site is made without a report.
TEST_F(MakePagesTest, DescriptionsInAnyLayoutAreOnThePages)
{
    RizadiStrings::PutDescription = true;
    ASSERT_TRUE(QFile::rename(path("alpha.jpg"), path("a.jpg")));
    ASSERT_TRUE(QFile::rename(path("gamma.jpg"), path("Tom & Jerry.jpg")));
    for (const plisttest::Layout& layout : plisttest::DescriptionsLayouts()) {
        SCOPED_TRACE(layout.label);
        port.reports.clear();
        notices.clear();
        ASSERT_TRUE(write("descriptions.plist", layout.bytes));
        RizadiInterface::MakePages(folder(), false);
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
        EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
        const QByteArray index = read("index.html");
        EXPECT_TRUE(index.contains("Sunset")) << index.toStdString();
        EXPECT_TRUE(index.contains("Cat &amp; mouse &lt;1&gt;")) << index.toStdString();
        EXPECT_EQ(read("descriptions.plist"), layout.bytes);
    }
}
