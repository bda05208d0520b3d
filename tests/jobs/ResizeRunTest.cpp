// The resize tool on a whole folder: each picture's original is in place in
// the originals folder before the picture is written again, a backup that
// fails keeps its picture whole while the others go on, and the progress bar
// moves through both halves of the run.
#include "JobsFixture.h"

#include "framework/AtomicFile.h"
#include "jobs/JobLaunchers.h"
#include "pictures/PictureWork.h"

#include <QImageReader>

#include <atomic>
#include <mutex>

class ResizeRunTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        RizadiStrings::TailleAll = 60;
        RizadiStrings::Size4Pics = 2;
    }
    void TearDown() override
    {
        framework::SetAtomicWriteFaultForTesting({});
        JobsTest::TearDown();
    }
    // `count` pictures larger than the resize size, with their bytes.
    QMap<QString, QByteArray> MakePictures(int count)
    {
        QMap<QString, QByteArray> originals;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            EXPECT_TRUE(testsupport::makePicture(path(name), 160, 120, QColor(10 + i, 80, 200 - i)));
            originals[name] = read(name);
        }
        return originals;
    }
};

TEST_F(ResizeRunTest, EachOriginalIsInPlaceBeforeItsPictureIsWrittenAgain)
{
    // More pictures than one batch of backups.
    const QMap<QString, QByteArray> originals = MakePictures(70);
    std::mutex seenMutex;
    QSet<QString> backupsNamed, picturesWritten;  // the hook is asked again for each file's Finder info
    QStringList tooEarly;
    const QString folderPath = pics;
    // Called as each file written takes its name.
    framework::SetAtomicWriteFaultForTesting([&, folderPath](const QString& target) {
        const QFileInfo info(target);
        std::lock_guard<std::mutex> lock(seenMutex);
        if (info.absolutePath() == folderPath + QStringLiteral("/originals") && originals.contains(info.fileName())) {
            backupsNamed << info.fileName();
        } else if (info.absolutePath() == folderPath && originals.contains(info.fileName())) {
            picturesWritten << info.fileName();
            if (testsupport::readFile(folderPath + QStringLiteral("/originals/") + info.fileName()) !=
                originals[info.fileName()])
                tooEarly << info.fileName();
        }
        return false;
    });
    RizadiInterface::MakeResize(folder());
    ASSERT_TRUE(WaitForJobs());

    EXPECT_EQ(backupsNamed.size(), 70);
    EXPECT_EQ(picturesWritten.size(), 70);
    EXPECT_TRUE(tooEarly.isEmpty()) << tooEarly.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
        EXPECT_EQ(QImageReader(path(it.key())).size(), QSize(60, 45)) << it.key().toStdString();
        EXPECT_EQ(read(QStringLiteral("originals/") + it.key()), it.value()) << it.key().toStdString();
    }
    // Nothing but the backups (and the record of our rewrites) in the originals folder.
    EXPECT_EQ(QDir(path("originals")).entryList(QDir::Files | QDir::Hidden).size(), 71);
    // The bar went through both halves: the backups, then the rewrites.
    ASSERT_FALSE(port.values.empty());
    EXPECT_EQ(*std::max_element(port.values.begin(), port.values.end()), 2 * 70 - 1);
    EXPECT_GE(std::count_if(port.values.begin(), port.values.end(), [](int v) { return v < 70; }), 70);
    EXPECT_EQ(notices, QStringList{QStringLiteral("All images resized")});
}

TEST_F(ResizeRunTest, APictureWhoseBackupFailsStaysWholeAndTheOthersGoOn)
{
    const QMap<QString, QByteArray> originals = MakePictures(5);
    const QString failing = pics + QStringLiteral("/originals/p002.jpg");
    framework::SetAtomicWriteFaultForTesting([failing](const QString& target) { return target == failing; });
    RizadiInterface::MakeResize(folder());
    ASSERT_TRUE(WaitForJobs());

    EXPECT_EQ(read("p002.jpg"), originals["p002.jpg"]);
    EXPECT_FALSE(exists("originals/p002.jpg"));
    for (const QString& name : QStringList{"p000.jpg", "p001.jpg", "p003.jpg", "p004.jpg"}) {
        EXPECT_EQ(QImageReader(path(name)).size(), QSize(60, 45)) << name.toStdString();
        EXPECT_EQ(read(QStringLiteral("originals/") + name), originals[name]) << name.toStdString();
    }
    // Nothing half made is left among the originals: four backups and the record.
    EXPECT_EQ(QDir(path("originals")).entryList(QDir::Files | QDir::Hidden).size(), 5);
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("RSZIMG"))) << port.reports[0].toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("p002.jpg"))) << port.reports[0].toStdString();
    EXPECT_TRUE(notices.isEmpty());  // not all pictures were resized: no success notice
}

// The pictures are made as many at once as the pool takes, and finish in
// any order: the report names them in the folder's order all the same,
// however long each took. The large pictures come first in the folder, so
// that the small ones after them are done before them.
TEST_F(ResizeRunTest, TheReportNamesThePicturesInTheFoldersOrder)
{
    const QStringList expected =
        QStringList{QStringLiteral("These pictures were not resized and are as they were:")} + MakeCutPicturesThatFinishOutOfOrder();
    RizadiInterface::MakeResize(folder());
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
    EXPECT_TRUE(port.reports[0].endsWith(QLatin1Char('|') + expected.join(QLatin1Char('\n'))))
        << port.reports[0].toStdString();
}
