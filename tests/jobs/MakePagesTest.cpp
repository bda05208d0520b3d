// Making the site: the refusals, and the whole chain of jobs on a fixture
// folder.
#include "JobsFixture.h"

#include "framework/ProgramResources.h"
#include "jobs/JobLaunchers.h"
#include "plist/ListLayouts.h"
#include "generator/RizadiHTML.h"
#include "pictures/RizadiFichiersPictures.h"
#include "texts/Constantes.h"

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
         "The thumbnails could not be generated"},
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

    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return framework::Thread::ActiveCount() == 0 && notices.contains(QStringLiteral("Make all completed")); },
        std::chrono::seconds(30)));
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

TEST_F(MakePagesTest, CurrentThumbnailsAndMetaFolderStartNoThumbnailJob)
{
    for (bool meta : {false, true}) {
        SCOPED_TRACE(meta);
        RizadiStrings::ThumbsAvailable = !meta;
        notices.clear();
        RizadiInterface::MakePages(folder(), meta);
        ASSERT_TRUE(testsupport::waitUntil([this] { return framework::Thread::ActiveCount() == 0; }));
        EXPECT_FALSE(notices.contains(QStringLiteral("Thumbs created")));
        EXPECT_FALSE(exists("mini/alphasmall.jpg"));
    }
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

    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return framework::Thread::ActiveCount() == 0 && notices.count(QStringLiteral("Make all completed")) == 3; },
        std::chrono::seconds(60)))
        << notices.join(QLatin1Char(',')).toStdString();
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
        ASSERT_TRUE(testsupport::waitUntil(
            [this] {
                return framework::Thread::ActiveCount() == 0 && notices.contains(QStringLiteral("Make all completed"));
            },
            std::chrono::seconds(30)));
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
