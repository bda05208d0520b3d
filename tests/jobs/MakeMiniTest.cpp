// The thumbnail job and its launcher.
#include "JobsFixture.h"

#include "jobs/JobLaunchers.h"
#include "jobs/MakeMini.h"
#include "pictures/PictureWork.h"

#include <QImageReader>

using framework::FolderItem;

namespace {
// Reads only the image header, so checking a size decodes no pixels. A missing or unreadable file
// gives an invalid QSize, which equals none of the expected sizes, so the comparison fails.
QSize SizeOf(const QString& file)
{
    return QImageReader(file).size();
}
}  // namespace

// Three pictures and one text file, with sizes picked against a limit of 40: one wide, one tall,
// one already small enough. The expected sizes and file counts in the tests below depend on this
// set.
class MakeMiniTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        // Must come first: it puts all settings back to their defaults, which would undo the
        // values set below, and it fills `pics`, which path() needs.
        JobsTest::SetUp();
        RizadiStrings::minidir = QStringLiteral("mini");
        RizadiStrings::small = QStringLiteral("_s");
        // The affix follows the name: wide.jpg gives wide_s.jpg.
        RizadiStrings::after = true;
        RizadiStrings::Taille = 40;
        // With the longer side brought to 40, 200 x 100 becomes 40 x 20 and 60 x 120 becomes 20 x
        // 40.
        RizadiStrings::Size4Thumbs = 2;  // longer side
        ASSERT_TRUE(testsupport::makePicture(path("wide.jpg"), 200, 100));
        ASSERT_TRUE(testsupport::makePicture(path("tall.png"), 60, 120));
        ASSERT_TRUE(testsupport::makePicture(path("two.dots.png"), 30, 20));
        ASSERT_TRUE(write("readme.txt", "not a picture"));
    }
};

TEST_F(MakeMiniTest, ThumbnailsOfAFolderThatIsNotTheDocuments)
{
    // The base set-up left SelectedFolder empty and no items, so this folder is not the document's
    // and the job works from the files on disk.
    RizadiInterface::MakeThumbs(folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SizeOf(path("mini/wide_s.jpg")), QSize(40, 20));
    EXPECT_EQ(SizeOf(path("mini/tall_s.jpg")), QSize(20, 40));
    // Smaller than the size: kept at its own size; named up to the first dot.
    EXPECT_EQ(SizeOf(path("mini/two_s.jpg")), QSize(30, 20));
    // One for each picture; readme.txt gets none.
    EXPECT_EQ(QDir(path("mini")).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(notices, QStringList{QStringLiteral("Thumbs created")});
    // The launcher marks the document changed; the thumbnails of another
    // folder are not the document's.
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(port.modified);
    EXPECT_FALSE(RizadiStrings::ThumbsAvailable);
    // The pictures themselves are untouched.
    EXPECT_EQ(SizeOf(path("wide.jpg")), QSize(200, 100));
}

TEST_F(MakeMiniTest, AffixBeforeAndThumbnailsBesideThePictures)
{
    // ":" puts the thumbnails in the picture folder itself, so only the affix keeps their names
    // apart from the pictures'.
    RizadiStrings::minidir = QStringLiteral(":");
    RizadiStrings::small = QStringLiteral("t-");
    RizadiStrings::after = false;
    const QByteArray original = read("wide.jpg");
    RizadiInterface::MakeThumbs(folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(SizeOf(path("t-wide.jpg")), QSize(40, 20));
    EXPECT_EQ(SizeOf(path("t-two.jpg")), QSize(30, 20));
    EXPECT_EQ(read("wide.jpg"), original);
}

TEST_F(MakeMiniTest, DocumentFolderRecordsThumbnailsOfCheckedItems)
{
    // tall.png is unchecked, so it gets no thumbnail and its item must keep the Mini it had.
    MakeDocument({"wide.jpg", "tall.png", "two.dots.png"}, {true, false, true});
    // No file of this name is made; it only marks the old value, to be compared after the job.
    const FolderItem oldMini(path("keep.jpg"));
    RizadiFichiers::MyImageFiles[1]->Mini = oldMini;
    RizadiInterface::MakeThumbs(folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(exists("mini/wide_s.jpg"));
    EXPECT_FALSE(exists("mini/tall_s.jpg"));
    EXPECT_TRUE(exists("mini/two_s.jpg"));
    EXPECT_TRUE(RizadiStrings::ThumbsAvailable);
    EXPECT_EQ(RizadiFichiers::MyImageFiles[0]->Mini.AbsolutePath(), path("mini/wide_s.jpg"));
    EXPECT_EQ(RizadiFichiers::MyImageFiles[1]->Mini, oldMini);
    EXPECT_EQ(RizadiFichiers::MyImageFiles[2]->Mini.AbsolutePath(), path("mini/two_s.jpg"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Thumbs created")});
}

TEST_F(MakeMiniTest, SecondRunRewritesTheSameFiles)
{
    RizadiInterface::MakeThumbs(folder());
    ASSERT_TRUE(WaitForJobs());
    // A different size shows that the files were really written again: 200 x 100 now gives 10 x 5,
    // where a skipped file would still be 40 x 20.
    RizadiStrings::Taille = 10;
    RizadiInterface::MakeThumbs(folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(SizeOf(path("mini/wide_s.jpg")), QSize(10, 5));
    // Hidden files are counted too, so a dot-named temporary file left by either run would raise
    // the count above 3.
    EXPECT_EQ(QDir(path("mini")).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(MakeMiniTest, EmptyFolderStillPostsTheNotice)
{
    const QString empty = tmp.path() + QStringLiteral("/Empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    RizadiInterface::MakeThumbs(FolderItem(empty));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(QFileInfo(empty + QStringLiteral("/mini")).isDir());
    EXPECT_EQ(notices, QStringList{QStringLiteral("Thumbs created")});
}

TEST_F(MakeMiniTest, LauncherRefusalsStartNothingButMarkTheDocument)
{
    struct Case {
        const char* name;
        QString minidir, small;
        bool creaMin;
        QString longName;  // an extra picture with this name
        QString explanationStart;
        bool namesIt;  // the report ends with that picture's name
    };
    // 254 characters, which still makes a valid file name; "_s" brings it to 256, which is
    // refused.
    const QString longName = QString(250, QLatin1Char('x')) + QStringLiteral(".jpg");
    // The long-named picture stays in the folder once made. Its case is the last, so the other two
    // run without it.
    const std::vector<Case> cases = {
        {"over the pictures", ":", "", true, {}, "Images and thumbnails can not", false},
        {"over the pictures, thumbnails not wanted", ":", "", false, {}, "Images and thumbnails can not", false},
        {"names too long", "mini", "_s", true, longName,
         "The thumbnails could not be generated, their names would be too long. Try to rename the images and "
         "retry.\n" + longName,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.longName.isEmpty()) {
            ASSERT_TRUE(testsupport::makePicture(path(c.longName), 8, 8));
        }
        RizadiStrings::minidir = c.minidir;
        RizadiStrings::small = c.small;
        RizadiStrings::CreaMin = c.creaMin;
        RizadiStrings::DirtyDoc = false;
        port.reports.clear();
        // Taken after the extra picture is made, or that picture would count as a change.
        const auto before = Snapshot(pics);
        RizadiInterface::MakeThumbs(folder());
        // Checked before the wait, since afterwards the count would be 0 even if a job had been
        // started and had ended.
        EXPECT_EQ(framework::Thread::ActiveCount(), 0);
        ASSERT_TRUE(WaitForJobs());
        ASSERT_EQ(port.reports.size(), 1);
        EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (MAKTMB)|") + c.explanationStart))
            << port.reports[0].toStdString();
        if (c.namesIt) {
            EXPECT_TRUE(port.reports[0].endsWith(QLatin1Char('\n') + c.longName)) << port.reports[0].toStdString();
        }
        EXPECT_EQ(Snapshot(pics), before);
        // Set even though the launcher refused; it was cleared above, so this run set it.
        // MakePages differs: its refusals leave the document unmarked.
        EXPECT_TRUE(RizadiStrings::DirtyDoc);
        EXPECT_TRUE(notices.isEmpty());
    }
}

// They have no thumbnail: no notice says every thumbnail was made.
TEST_F(MakeMiniTest, UnreadablePicturesAreSkippedAndNamedInOneReport)
{
    ASSERT_TRUE(write("broken.jpg", "this is no JPEG"));
    ASSERT_TRUE(write("empty.jpg", ""));
    QByteArray cut = read("wide.jpg");
    cut.truncate(60);  // the header, cut before the picture itself
    ASSERT_TRUE(write("cut.jpg", cut));
    RizadiInterface::MakeThumbs(folder());
    ASSERT_TRUE(WaitForJobs());
    // Not even an empty or partial file may stand in for a thumbnail that could not be made.
    for (const char* name : {"mini/broken_s.jpg", "mini/empty_s.jpg", "mini/cut_s.jpg"})
        EXPECT_FALSE(exists(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(exists("mini/wide_s.jpg"));
    EXPECT_EQ(read("broken.jpg"), QByteArray("this is no JPEG"));
    EXPECT_EQ(read("cut.jpg"), cut);
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
    const QString report = port.reports[0];
    // The code is the job's own, not the launcher's MAKTMB: these pictures are found out only
    // while the job works.
    EXPECT_TRUE(report.startsWith(QStringLiteral("An error has occured (CRONMN)|"))) << report.toStdString();
    for (const char* name : {"broken.jpg", "empty.jpg", "cut.jpg"})
        EXPECT_TRUE(report.contains(QStringLiteral("%1 could not be read as a picture").arg(QLatin1String(name))))
            << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("wide.jpg")));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();
}

TEST_F(MakeMiniTest, JobWithoutFolderEndsWithTheNilReport)
{
    // Set beforehand because it is false by default; the check below then shows that the job
    // itself hid the progress area.
    port.progressVisible = true;
    // Made directly, without the launcher and with no folder given, so the job itself has to deal
    // with the null folder.
    auto job = std::make_shared<MakeMini>();
    job->Run();
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (MAKMIN)|A null error")));
    EXPECT_FALSE(port.progressVisible);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(RizadiStrings::ThumbsAvailable);
}

// The thumbnails are made as many at once as the pool takes, and finish in
// any order: the report names the pictures in the folder's order all the
// same, however long each took. The large pictures come first in the
// folder, so that the small ones after them are done before them.
TEST_F(MakeMiniTest, TheReportNamesThePicturesInTheFoldersOrder)
{
    // This call also writes the sixteen files, so it must come before the job starts. The text is
    // the heading, then cut00.jpg to cut15.jpg.
    const QStringList expected =
        QStringList{QStringLiteral("These thumbnails show only part of their picture:")} + MakeCutPicturesThatFinishOutOfOrder();
    RizadiInterface::MakeThumbs(folder());
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
    // Matching from the "|" to the end compares the whole explanation, so a line out of order,
    // missing or added fails, as would any mention of the three good pictures.
    EXPECT_TRUE(port.reports[0].endsWith(QLatin1Char('|') + expected.join(QLatin1Char('\n'))))
        << port.reports[0].toStdString();
}
