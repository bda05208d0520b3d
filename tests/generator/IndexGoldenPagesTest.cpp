// Whole index pages written by the generation job's index run, compared
// byte for byte with pages written by hand (tests/generator/data/index/).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "framework/ProgramResources.h"
#include "IndexTestSupport.h"
#include "document/DocumentState.h"
#include "generator/IndexPages.h"
#include "generator/MakeAllHTML.h"
#include "pictures/Decorations.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace indextest;

namespace {

// Unlike IndexFixture, this one drives a whole MakeAllHTML job on real folders, so nothing in the
// index run is replaced by lambdas. The tests call MakeFolder first, then Add for each picture,
// then set NumberPages, and only then write the pages.
class IndexGoldenPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its temporary folder.
        ASSERT_TRUE(tmp.isValid());
        ResetSettings();
        // The made-with badge of the program's resources (88 by 31 pixels).
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        // This image is a global that outlives a single test; a null image keeps one set elsewhere
        // in the same process out of the pages.
        RizadiFichiers::SupportImage = QImage();
    }

    // A picture folder with its thumbnails folder and a 200 by 40 banner.
    void MakeFolder(const QString& name)
    {
        const QString root = tmp.path() + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/mini")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/files")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/html")));
        ASSERT_TRUE(testsupport::makePicture(root + QStringLiteral("/files/banner.png"), 200, 40));
        folder = framework::FolderItem(root);
        // Pictures and index share one folder, so a link from an index page to a picture needs no
        // path in front of the name.
        job.MyImagesFolder = folder;
        job.MyIndexFolder = folder;
        job.MyHTMLFolder = folder.Child(QStringLiteral("html"));
        job.FilesFolder = folder.Child(QStringLiteral("files"));
        // The same folders go into the global settings as well as into the job. Keep the two in
        // step when changing either.
        RizadiFichiers::SelectedFolder = folder;
        RizadiFichiers::FilesFolderItem = job.FilesFolder;
        // These relative links are typed in, not worked out from the folders, so they must match
        // the html and files subfolders made above.
        job.Dif_IdxF_HTMLF = QStringLiteral("html/");
        job.Dif_IdxF_PictF = QStringLiteral("files/");
        job.PageNum.clear();
    }

    // Call this after MakeFolder, since the item's path is built from the folder. Only the item is
    // made here, with its sizes given as numbers; no picture file is written.
    void Add(const QString& name, const QString& description, qint32 w, qint32 h, qint32 wm, qint32 hm,
             const QString& size)
    {
        job.MyImgFiles.push_back(
            MakeItem(folder.AbsolutePath() + QLatin1Char('/') + name, description, w, h, wm, hm, size));
        // z is the index of the last picture, not the count: after three calls it is 2.
        job.z = static_cast<qint32>(job.MyImgFiles.size()) - 1;
        // Width and height are kept as separate maxima and may come from different pictures. The
        // small gallery ends with 800 from my photo.jpg and 640 from dune.png.
        job.MaxWidth = std::max(job.MaxWidth, w);
        job.MaxHeight = std::max(job.MaxHeight, h);
    }

    void ExpectPage(const QString& page, const QString& golden)
    {
        const QByteArray written = testsupport::readFile(folder.AbsolutePath() + QLatin1Char('/') + page);
        const QByteArray expected = testsupport::readFile(testsupport::testDataPath("generator/data/index/" + golden));
        // Without this check an empty expected page would match an empty written one and the test
        // would pass. It ends only this comparison, so the caller goes on to its next page.
        ASSERT_FALSE(expected.isEmpty()) << golden.toStdString();
        EXPECT_EQ(written.toStdString(), expected.toStdString()) << page.toStdString();
    }

    // Declared first and so destroyed last; the temporary folder and the pages in it are deleted
    // when the test ends.
    QTemporaryDir tmp;
    framework::FolderItem folder;
    MakeAllHTML job;
};

} // namespace

TEST_F(IndexGoldenPages, SmallGalleryUnderTheDefaultSettings)
{
    PortScope scope;
    MakeFolder(QStringLiteral("Trip"));
    RizadiStrings::PageTitle = QStringLiteral("A\u00f1o");
    // The three pictures differ in what the writer must handle: an ampersand to escape, a missing
    // description on an upright picture, and a file name with a blank whose description has
    // characters outside ASCII.
    Add(QStringLiteral("beach.jpg"), QStringLiteral("Sun & sea"), 640, 480, 100, 75, QStringLiteral("56 K"));
    Add(QStringLiteral("dune.png"), QString(), 480, 640, 75, 100, QStringLiteral("12 K"));
    Add(QStringLiteral("my photo.jpg"), QStringLiteral("Caf\u00e9 \u2600"), 800, 600, 100, 75,
        QStringLiteral("1 MB"));
    job.NumberPages = 1;

    IndexPages::MakeIndexPages(job);

    EXPECT_TRUE(scope.port.reports.empty());
    ExpectPage(QStringLiteral("index.html"), QStringLiteral("small-default.html"));
    // A single page leaves the page number empty, whereas the run over three pages below ends with
    // 3.
    EXPECT_EQ(job.PageNum, QString());
}

TEST_F(IndexGoldenPages, TenPieceFrameOnABackplane)
{
    PortScope scope;
    MakeFolder(QStringLiteral("Dunes"));
    // A frame set "Gold" in the shared resources folder, each piece its own size.
    const QString set = pictures::sharedResourcesFolder() + QStringLiteral("/Frames/Gold");
    ASSERT_TRUE(QDir().mkpath(set));
    // All twenty numbers are different, so a swapped piece, or a width taken for a height, changes
    // the page. The last column points to the global image for each piece, which lets one loop
    // fill them all.
    const std::vector<std::tuple<QString, int, int, QImage*>> pieces = {
        {"topleft", 11, 12, &RizadiFichiers::FrameTopLeft},
        {"top", 3, 13, &RizadiFichiers::FrameTop},
        {"topright", 14, 15, &RizadiFichiers::FrameTopRight},
        {"left", 16, 4, &RizadiFichiers::FrameLeft},
        {"right", 17, 5, &RizadiFichiers::FrameRight},
        {"bottomleft", 18, 19, &RizadiFichiers::FrameBottomLeft},
        {"bottomcenterleft", 20, 21, &RizadiFichiers::FrameBottomCenterLeft},
        {"bottom", 6, 22, &RizadiFichiers::FrameBottom},
        {"bottomcenterright", 23, 24, &RizadiFichiers::FrameBottomCenterRight},
        {"bottomright", 25, 26, &RizadiFichiers::FrameBottomRight},
    };
    // Each piece has to exist twice: as a file in the set's folder and as a loaded image in its
    // global, read back from that same file.
    for (const auto& [piece, w, h, global] : pieces) {
        const QString path = set + QLatin1Char('/') + piece + QStringLiteral(".png");
        ASSERT_TRUE(testsupport::makePicture(path, w, h));
        *global = pictures::loadPicture(path);
    }
    // This must be the name of the folder made above, because it is what ties the settings to the
    // set.
    RizadiFichiers::CadreName = QStringLiteral("Gold");
    // Only the name is set; this test makes no paper.jpg.
    RizadiFichiers::BackPlaneName = QStringLiteral("paper.jpg");
    RizadiStrings::PageTitle = QStringLiteral("Dunes");
    Add(QStringLiteral("beach.jpg"), QStringLiteral("Sun & sea"), 640, 480, 100, 75, QStringLiteral("56 K"));
    Add(QStringLiteral("dune.png"), QString(), 480, 640, 75, 100, QStringLiteral("12 K"));
    job.NumberPages = 1;

    IndexPages::MakeIndexPages(job);

    EXPECT_TRUE(scope.port.reports.empty());
    ExpectPage(QStringLiteral("index.html"), QStringLiteral("frame-backplane.html"));
}

TEST_F(IndexGoldenPages, ListLayoutOverThreePages)
{
    PortScope scope;
    MakeFolder(QStringLiteral("Walk"));
    RizadiStrings::PageTitle = QStringLiteral("Walk");
    RizadiStrings::ThumbsInTable = false;
    RizadiStrings::ThumbsAvailable = true;
    // Five pictures at two per page need three pages, holding 2, 2 and 1. NumberPages is set by
    // hand below, so change it together with this value or with the number of pictures.
    RizadiStrings::NumberImagePage = 2;
    Add(QStringLiteral("a.jpg"), QStringLiteral("Alpha"), 640, 480, 100, 75, QStringLiteral("5 K"));
    Add(QStringLiteral("b.jpg"), QString(), 640, 480, 100, 75, QStringLiteral("5 K"));
    Add(QStringLiteral("c d.jpg"), QStringLiteral("Gamma"), 640, 480, 100, 75, QStringLiteral("5 K"));
    Add(QStringLiteral("e.jpg"), QStringLiteral("Epsilon"), 640, 480, 100, 75, QStringLiteral("5 K"));
    Add(QStringLiteral("f.jpg"), QString(), 640, 480, 100, 75, QStringLiteral("5 K"));
    job.NumberPages = 3;

    IndexPages::MakeIndexPages(job);

    EXPECT_TRUE(scope.port.reports.empty());
    // The first page carries no number in its file name; the following ones count from 2, without
    // a leading zero for so few pages.
    ExpectPage(QStringLiteral("index.html"), QStringLiteral("list-page1.html"));
    ExpectPage(QStringLiteral("index2.html"), QStringLiteral("list-page2.html"));
    ExpectPage(QStringLiteral("index3.html"), QStringLiteral("list-page3.html"));
    // The run leaves the number of the last page it wrote in the job.
    EXPECT_EQ(job.PageNum, QStringLiteral("3"));
}
