// Resizing with backups, and restoring the originals.
#include "JobsFixture.h"

#include "jobs/JobLaunchers.h"
#include "jobs/RestoreAllImages.h"

#include <QImageReader>

using framework::FolderItem;

class RestoreTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        RizadiStrings::TailleAll = 50;
        RizadiStrings::Size4Pics = 2;
        ASSERT_TRUE(testsupport::makePicture(path("a.png"), 200, 100));
        ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 120, 160));
        ASSERT_TRUE(write("c.mov", "not really a movie"));
        pngBytes = read("a.png");
        jpgBytes = read("b.jpg");
    }
    void Resize()
    {
        RizadiInterface::MakeResize(folder());
        ASSERT_TRUE(WaitForJobs());
    }
    void Restore()
    {
        RizadiInterface::MakeRestoreAll(folder());
        ASSERT_TRUE(WaitForJobs());
    }
    QByteArray pngBytes, jpgBytes;
};

TEST_F(RestoreTest, RestoreBringsBackTheExactOriginalBytesAfterAResize)
{
    Resize();
    EXPECT_EQ(QImageReader(path("b.jpg")).size(), QSize(37, 50));
    EXPECT_EQ(QImageReader(path("a.png")).size(), QSize(50, 25));
    EXPECT_FALSE(exists("a.jpg"));  // the PNG is rewritten as itself, nothing beside it
    EXPECT_EQ(read("originals/a.png"), pngBytes);
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
    EXPECT_FALSE(exists("originals/c.mov"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("All images resized")});
    EXPECT_TRUE(RizadiStrings::DirtyDoc);

    notices.clear();
    Restore();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_EQ(read("c.mov"), QByteArray("not really a movie"));
    EXPECT_FALSE(exists("originals"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RestoreTest, SecondResizeKeepsTheFirstBackups)
{
    Resize();
    RizadiStrings::TailleAll = 20;
    Resize();
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
    Restore();
    EXPECT_EQ(read("b.jpg"), jpgBytes);
}

TEST_F(RestoreTest, RestoreTwiceChangesNothingTheSecondTime)
{
    Resize();
    Restore();
    const auto after = Snapshot(pics);
    Restore();
    EXPECT_EQ(Snapshot(pics), after);
}

TEST_F(RestoreTest, PicturesWithoutBackupStayAndTheFolderStaysWhileNotEmpty)
{
    ASSERT_TRUE(QDir().mkpath(path("originals")));
    ASSERT_TRUE(write("originals/b.jpg", "old b"));
    ASSERT_TRUE(write("originals/zzz.jpg", "backup of a picture no longer here"));
    Restore();
    EXPECT_EQ(read("b.jpg"), QByteArray("old b"));
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("originals/zzz.jpg"), QByteArray("backup of a picture no longer here"));
}

TEST_F(RestoreTest, OnlyCheckedItemsOfTheDocumentFolder)
{
    Resize();
    const QByteArray resizedB = read("b.jpg");
    MakeDocument({"a.png", "b.jpg"}, {true, false});
    Restore();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("b.jpg"), resizedB);
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
}

TEST_F(RestoreTest, OriginalsFolderThatIsThePictureFolderDeletesNothing)
{
    RizadiFichiers::OriginalsFolderName = QStringLiteral(":");
    const auto before = Snapshot(pics);
    Restore();
    EXPECT_EQ(Snapshot(pics), before);
    EXPECT_TRUE(QFileInfo(pics).isDir());
}

TEST_F(RestoreTest, SharedOriginalsFolderSendsReplacedPicturesToTheTrash)
{
    const QString shared = tmp.path() + QStringLiteral("/Shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(testsupport::writeFile(shared + QStringLiteral("/b.jpg"), "another folder's b"));
    RizadiFichiers::OriginalsFolderName = shared;
    Restore();
    EXPECT_EQ(read("b.jpg"), QByteArray("another folder's b"));
    // The picture it replaced is in the Trash, not gone.
    bool found = false;
    QDirIterator it(framework::SpecialFolder::Trash().AbsolutePath(), QDir::Files);
    while (it.hasNext())
        if (testsupport::readFile(it.next()) == jpgBytes)
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(RestoreTest, FailedBackupStopsThatPicturesRewrite)
{
    // A file where the originals folder should be: no backup can be made.
    ASSERT_TRUE(write("originals", "in the way"));
    Resize();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_FALSE(exists("a.jpg"));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (RSZIMG)")));
    EXPECT_TRUE(port.reports[0].contains(path("originals"))) << port.reports[0].toStdString();
}

TEST_F(RestoreTest, NoBackupsSettingMakesNoFolder)
{
    RizadiStrings::BackupImages = true;
    Resize();
    EXPECT_FALSE(exists("originals"));
    EXPECT_EQ(QImageReader(path("b.jpg")).size(), QSize(37, 50));
    EXPECT_EQ(notices, QStringList{QStringLiteral("All images resized")});
}

TEST_F(RestoreTest, RestoreOneLeavesBothFilesWhenItCannot)
{
    ASSERT_TRUE(QDir().mkpath(path("originals")));
    ASSERT_TRUE(write("originals/b.jpg", "old b"));
    // The picture's folder is gone: nothing moves.
    EXPECT_FALSE(RestoreAllImages::RestoreOne(FolderItem(path("originals/b.jpg")),
                                              FolderItem(tmp.path() + QStringLiteral("/Gone/b.jpg"))));
    EXPECT_EQ(read("originals/b.jpg"), QByteArray("old b"));
    EXPECT_TRUE(RestoreAllImages::RestoreOne(FolderItem(path("originals/b.jpg")), FolderItem(path("b.jpg"))));
    EXPECT_EQ(read("b.jpg"), QByteArray("old b"));
    EXPECT_FALSE(exists("originals/b.jpg"));
}

TEST_F(RestoreTest, ResizeOfTheDocumentFolderSkipsUncheckedItemsAndMovies)
{
    MakeDocument({"a.png", "b.jpg", "c.mov"}, {false, true, true});
    Resize();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_FALSE(exists("a.jpg"));
    EXPECT_FALSE(exists("originals/a.png"));
    EXPECT_EQ(QImageReader(path("b.jpg")).size(), QSize(37, 50));
    EXPECT_EQ(read("c.mov"), QByteArray("not really a movie"));
    EXPECT_FALSE(exists("originals/c.mov"));
}

// The resize tool meets a picture whose name an earlier backup bears (a
// camera's numbering starting again): that picture keeps its full size, the
// others are resized, and the one report names it.
TEST_F(RestoreTest, ANewPictureUnderABackedUpNameIsKeptWholeAndNamed)
{
    Resize();
    ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 120, 160, QColor(10, 200, 30)));
    const QByteArray newB = read("b.jpg");
    ASSERT_TRUE(testsupport::makePicture(path("d.jpg"), 300, 100));
    port.reports.clear();
    RizadiStrings::TailleAll = 40;
    Resize();
    EXPECT_EQ(read("b.jpg"), newB);
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
    EXPECT_EQ(QImageReader(path("a.png")).size(), QSize(40, 20));  // our own copy: resized again
    EXPECT_EQ(QImageReader(path("d.jpg")).size(), QSize(40, 13));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (RSZIMG)|")));
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("b.jpg: the originals folder already holds another picture")))
        << port.reports[0].toStdString();
    EXPECT_FALSE(port.reports[0].contains(QStringLiteral("d.jpg")));

    // Restoring puts the backup back, and the new picture goes to the Trash
    // rather than away.
    Restore();
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_EQ(read("a.png"), pngBytes);
    bool inTrash = false;
    QDirIterator it(framework::SpecialFolder::Trash().AbsolutePath(), QDir::Files);
    while (it.hasNext())
        if (testsupport::readFile(it.next()) == newB)
            inTrash = true;
    EXPECT_TRUE(inTrash);
}

// Empty and damaged pictures are not backed up, and the report of the
// resize tool names them.
TEST_F(RestoreTest, UnreadablePicturesAreNamedAndNotBackedUp)
{
    ASSERT_TRUE(write("empty.jpg", ""));
    QByteArray cut = jpgBytes;
    cut.truncate(60);
    ASSERT_TRUE(write("cut.jpg", cut));
    Resize();
    EXPECT_FALSE(exists("originals/empty.jpg"));
    EXPECT_FALSE(exists("originals/cut.jpg"));
    EXPECT_EQ(read("cut.jpg"), cut);
    ASSERT_EQ(port.reports.size(), 1);
    const QString report = port.reports[0];
    EXPECT_TRUE(report.contains(QStringLiteral("empty.jpg could not be read as a picture"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("cut.jpg could not be read as a picture"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("could not be saved"))) << report.toStdString();
}
