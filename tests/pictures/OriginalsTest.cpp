#include "PicturesTestUtil.h"
#include "pictures/Originals.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

using namespace pictures;
using picturestest::TempFolderTest;
using testsupport::makePicture;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QStringList files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

class ResizeWithBackups : public TempFolderTest {
protected:
    QString pics() const { return path("pics"); }
    QString originals() const { return path("pics/originals"); }
    ResizeSettings settings;
    void SetUp() override {
        TempFolderTest::SetUp();
        settings.size = 100;
        settings.mode = LongestSide;
        QDir().mkpath(pics());
    }
    // One run over the accepted pictures, as the resize job does it.
    std::vector<ResizeStep> run(const QStringList& names) {
        QString error;
        EXPECT_TRUE(prepareOriginalsFolder(originals(), settings.noBackups, &error)) << error.toStdString();
        std::vector<ResizeStep> steps;
        for (const QString& n : names) steps.push_back(resizePicture(pics() + "/" + n, originals(), settings));
        return steps;
    }
};

TEST_F(ResizeWithBackups, BackupsAreKeptAndASecondRunLeavesThemUnchanged) {
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
    ASSERT_TRUE(makePicture(pics() + "/IMG_2.JPG", 300, 600));
    ASSERT_TRUE(makePicture(pics() + "/c.png", 50, 40));
    const QByteArray a0 = readFile(pics() + "/a.jpg"), b0 = readFile(pics() + "/IMG_2.JPG"),
                     c0 = readFile(pics() + "/c.png");

    auto steps = run({"a.jpg", "IMG_2.JPG", "c.png"});
    for (const ResizeStep& s : steps) {
        EXPECT_TRUE(s.rewritten()) << s.picture.toStdString() << ": " << s.error().toStdString();
        EXPECT_EQ(s.backup.result, BackupResult::Made) << s.picture.toStdString();
    }
    // the originals, byte for byte
    EXPECT_EQ(files(originals()), (QStringList{"a.jpg", "c.png", "IMG_2.JPG"}));
    EXPECT_EQ(readFile(originals() + "/a.jpg"), a0);
    EXPECT_EQ(readFile(originals() + "/IMG_2.JPG"), b0);
    EXPECT_EQ(readFile(originals() + "/c.png"), c0);
    // rewritten in place; c.png gets c.jpg beside it and stays itself
    EXPECT_EQ(files(pics()), (QStringList{"a.jpg", "c.jpg", "c.png", "IMG_2.JPG"}));
    EXPECT_EQ(QImageReader(pics() + "/a.jpg").size(), QSize(100, 75));
    EXPECT_EQ(QImageReader(pics() + "/IMG_2.JPG").size(), QSize(50, 100));
    EXPECT_EQ(QImageReader(pics() + "/c.jpg").size(), QSize(50, 40));   // smaller: its own size
    EXPECT_EQ(readFile(pics() + "/c.png"), c0);

    // second run with another size: the backups stay the first originals
    settings.size = 60;
    steps = run({"a.jpg", "IMG_2.JPG"});
    for (const ResizeStep& s : steps) {
        EXPECT_TRUE(s.rewritten());
        EXPECT_EQ(s.backup.result, BackupResult::AlreadyKept);
    }
    EXPECT_EQ(QImageReader(pics() + "/a.jpg").size(), QSize(60, 45));
    EXPECT_EQ(readFile(originals() + "/a.jpg"), a0);
    EXPECT_EQ(readFile(originals() + "/IMG_2.JPG"), b0);
    EXPECT_EQ(files(originals()).size(), 3);
}

TEST_F(ResizeWithBackups, NoBackupsMeansNoFolderAndNoCopy) {
    settings.noBackups = true;
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
    const auto steps = run({"a.jpg"});
    EXPECT_EQ(steps[0].backup.result, BackupResult::Off);
    EXPECT_TRUE(steps[0].rewritten());
    EXPECT_FALSE(QFileInfo::exists(originals()));
}

TEST_F(ResizeWithBackups, EmptyRunStillMakesTheOriginalsFolder) {
    run({});
    EXPECT_TRUE(QFileInfo(originals()).isDir());
}

TEST_F(ResizeWithBackups, CorruptJpegIsSkippedWithItsBytesIntact) {
    ASSERT_TRUE(makePicture(pics() + "/good.jpg", 400, 300));
    QByteArray broken = readFile(pics() + "/good.jpg");
    broken.truncate(40);   // a JPEG header and then nothing
    ASSERT_TRUE(writeFile(pics() + "/bad.jpg", broken));
    ASSERT_TRUE(writeFile(pics() + "/junk.jpg", "not a picture at all"));
    const auto steps = run({"bad.jpg", "junk.jpg", "good.jpg"});
    EXPECT_FALSE(steps[0].rewritten());
    EXPECT_FALSE(steps[0].error().isEmpty());
    EXPECT_FALSE(steps[1].rewritten());
    EXPECT_FALSE(steps[1].error().isEmpty());
    EXPECT_TRUE(steps[2].rewritten());   // the run goes on
    EXPECT_EQ(readFile(pics() + "/bad.jpg"), broken);
    EXPECT_EQ(readFile(pics() + "/junk.jpg"), QByteArray("not a picture at all"));
    EXPECT_EQ(files(pics()), (QStringList{"bad.jpg", "good.jpg", "junk.jpg"}));
}

TEST_F(ResizeWithBackups, FailedBackupStopsThatPicturesRewrite) {
    // The originals name is taken by a file: no backup can be made.
    ASSERT_TRUE(writeFile(originals(), "a file, not a folder"));
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
    const QByteArray a0 = readFile(pics() + "/a.jpg");
    QString error;
    EXPECT_FALSE(prepareOriginalsFolder(originals(), false, &error));
    EXPECT_FALSE(error.isEmpty());
    const ResizeStep s = resizePicture(pics() + "/a.jpg", originals(), settings);
    EXPECT_EQ(s.backup.result, BackupResult::Failed);
    EXPECT_FALSE(s.rewritten());
    EXPECT_FALSE(s.error().isEmpty());
    EXPECT_EQ(readFile(pics() + "/a.jpg"), a0);
    EXPECT_EQ(readFile(originals()), QByteArray("a file, not a folder"));
}

TEST_F(ResizeWithBackups, JpegNameTakenByAnotherFileIsNeverReplaced) {
    ASSERT_TRUE(makePicture(pics() + "/a.png", 400, 300));
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 20, 20, QColor(0, 0, 255)));
    const QByteArray other = readFile(pics() + "/a.jpg"), png = readFile(pics() + "/a.png");
    const auto steps = run({"a.png"});
    EXPECT_FALSE(steps[0].rewritten());
    EXPECT_FALSE(steps[0].error().isEmpty());
    EXPECT_EQ(readFile(pics() + "/a.jpg"), other);
    EXPECT_EQ(readFile(pics() + "/a.png"), png);
}

TEST_F(ResizeWithBackups, BackupIsNeverReplaced) {
    QDir().mkpath(originals());
    ASSERT_TRUE(writeFile(originals() + "/a.jpg", "the first original"));
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 40, 30));
    const BackupOutcome b = backupOriginal(pics() + "/a.jpg", originals(), false);
    EXPECT_EQ(b.result, BackupResult::AlreadyKept);
    EXPECT_EQ(readFile(originals() + "/a.jpg"), QByteArray("the first original"));
    EXPECT_EQ(files(originals()), QStringList{"a.jpg"});   // no temporary file left
}

TEST(SpecialFolder, SettingForms) {
    EXPECT_EQ(specialFolderPath(":", "/p/pics"), QStringLiteral("/p/pics"));
    EXPECT_EQ(specialFolderPath("originals", "/p/pics"), QStringLiteral("/p/pics/originals"));
    EXPECT_EQ(specialFolderPath("/backups/here", "/p/pics"), QStringLiteral("/backups/here"));
    for (const char* bad : {"", ".", "..", "a/b", "x:y"})
        EXPECT_EQ(specialFolderPath(QString::fromUtf8(bad), "/p/pics"), QString()) << bad;
}

}  // namespace

namespace {

// A picture already at the resize size is not written again: each rewrite
// would cost it some quality.
TEST_F(ResizeWithBackups, ASecondRunAtTheSameSizeLeavesThePictureByteForByte) {
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
    ASSERT_TRUE(run({"a.jpg"}).front().rewritten());
    const QByteArray once = readFile(pics() + "/a.jpg");
    const ResizeStep again = run({"a.jpg"}).front();
    EXPECT_TRUE(again.unchanged);
    EXPECT_FALSE(again.rewritten());
    EXPECT_TRUE(again.error().isEmpty()) << again.error().toStdString();
    EXPECT_EQ(readFile(pics() + "/a.jpg"), once);
}

// A new picture that reuses a name whose backup holds an earlier picture
// (a camera's numbering starting again) keeps its full size: rewriting it
// would lose its only original.
TEST_F(ResizeWithBackups, ANewPictureUnderABackedUpNameKeepsItsOriginal) {
    ASSERT_TRUE(makePicture(pics() + "/IMG_1.jpg", 400, 300, QColor(200, 80, 40)));
    const QByteArray first = readFile(pics() + "/IMG_1.jpg");
    ASSERT_TRUE(run({"IMG_1.jpg"}).front().rewritten());
    // Later, another picture of the same camera size under the same name.
    ASSERT_TRUE(makePicture(pics() + "/IMG_1.jpg", 400, 300, QColor(20, 90, 200)));
    const QByteArray second = readFile(pics() + "/IMG_1.jpg");
    const ResizeStep step = run({"IMG_1.jpg"}).front();
    EXPECT_EQ(step.backup.result, BackupResult::Failed);
    EXPECT_FALSE(step.rewritten());
    EXPECT_FALSE(step.error().isEmpty());
    EXPECT_EQ(readFile(pics() + "/IMG_1.jpg"), second);
    EXPECT_EQ(readFile(originals() + "/IMG_1.jpg"), first);
}

// A run cut short after the backup was made: the backup is this picture's
// own, and the next run resizes it.
TEST_F(ResizeWithBackups, ARunCutShortAfterTheBackupResizesNextTime) {
    ASSERT_TRUE(makePicture(pics() + "/b.jpg", 400, 300));
    const QByteArray original = readFile(pics() + "/b.jpg");
    QDir().mkpath(originals());
    ASSERT_TRUE(writeFile(originals() + "/b.jpg", original));
    const ResizeStep step = run({"b.jpg"}).front();
    EXPECT_EQ(step.backup.result, BackupResult::AlreadyKept);
    EXPECT_TRUE(step.rewritten()) << step.error().toStdString();
    EXPECT_EQ(QImageReader(pics() + "/b.jpg").size(), QSize(100, 75));
    EXPECT_EQ(readFile(originals() + "/b.jpg"), original);
}

}  // namespace
