// One decode for the thumbnail and the resize: the kept decode is handed out
// only for the file version it came from, and the resize made from it is the
// same picture as the one made by reading the file again.
#include "pictures/DecodeCache.h"
#include "pictures/Originals.h"
#include "pictures/PictureWork.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dc = pictures::decodecache;

namespace {

class DecodeCache : public ::testing::Test {
protected:
    void SetUp() override {
        dc::Discard();
        ASSERT_TRUE(dir.isValid());
        picture = dir.path() + "/IMG_1.jpg";
        ASSERT_TRUE(testsupport::makePicture(picture, 1600, 1200));
    }
    void TearDown() override { dc::Discard(); }
    QTemporaryDir dir;
    QString picture;
};

TEST_F(DecodeCache, TakenOnceForTheSameFileVersionAndSize) {
    dc::Offer(picture, QImage(400, 300, QImage::Format_ARGB32));
    EXPECT_TRUE(dc::Take(picture, QSize(500, 300)).isNull()) << "too small a decode is not handed out";
    dc::Offer(picture, QImage(400, 300, QImage::Format_ARGB32));
    EXPECT_EQ(dc::Take(picture, QSize(400, 300)).size(), QSize(400, 300));
    EXPECT_TRUE(dc::Take(picture, QSize(400, 300)).isNull()) << "an entry is taken once";
    EXPECT_EQ(dc::BytesHeld(), 0);
}

TEST_F(DecodeCache, AChangedFileNeverGetsTheOldDecode) {
    dc::Offer(picture, QImage(400, 300, QImage::Format_ARGB32));
    // The picture is rewritten (new file under the same name, as every rewrite does).
    ASSERT_TRUE(testsupport::makePicture(dir.path() + "/other.jpg", 800, 600));
    ASSERT_TRUE(QFile::remove(picture));
    ASSERT_TRUE(QFile::rename(dir.path() + "/other.jpg", picture));
    EXPECT_TRUE(dc::Take(picture, QSize(1, 1)).isNull());
}

TEST_F(DecodeCache, OldestEntriesLeavePastTheBudget) {
    // Entries of 1 MiB each under a budget of 8 MiB: the first ones leave.
    dc::SetBudgetBytesForTesting(8 * 1024 * 1024);
    const int side = 512;
    const int count = 10;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files << dir.path() + QStringLiteral("/f%1.jpg").arg(i);
        ASSERT_TRUE(testsupport::writeFile(files.last(), "x"));
        dc::Offer(files.last(), QImage(side, side, QImage::Format_ARGB32));
        EXPECT_LE(dc::BytesHeld(), dc::BudgetBytes());
    }
    EXPECT_TRUE(dc::Take(files.first(), QSize(1, 1)).isNull());
    EXPECT_FALSE(dc::Take(files.last(), QSize(1, 1)).isNull());
    dc::Discard(dir.path());
    EXPECT_EQ(dc::BytesHeld(), 0);
    dc::SetBudgetBytesForTesting(0);
    EXPECT_GE(dc::BudgetBytes(), qint64(256) * 1024 * 1024);
}

TEST_F(DecodeCache, ResizeFromTheKeptDecodeEqualsResizeFromTheFile) {
    // A second copy of the same picture, resized without any kept decode.
    const QString twin = dir.path() + "/twin/IMG_1.jpg";
    QDir().mkpath(dir.path() + "/twin");
    ASSERT_TRUE(QFile::copy(picture, twin));

    pictures::ResizeSettings settings;
    settings.size = 512;
    settings.noBackups = true;

    // The thumbnail request with the resize hint keeps its decode...
    pictures::ThumbnailRequest thumb;
    thumb.source = picture;
    thumb.destination = dir.path() + "/mini/IMG_1.jpg";
    QDir().mkpath(dir.path() + "/mini");
    thumb.size = 100;
    thumb.keepForSize = settings.size;
    thumb.keepForMode = settings.mode;
    const pictures::ThumbnailJob made = pictures::makeThumbnail(thumb);
    ASSERT_TRUE(made.written) << made.error.toStdString();
    EXPECT_GT(dc::BytesHeld(), 0);

    // ...which the resize takes instead of reading the file.
    const pictures::ResizeStep fromCache = pictures::resizePicture(picture, dir.path() + "/originals", settings);
    EXPECT_EQ(dc::BytesHeld(), 0);
    const pictures::ResizeStep fromFile = pictures::resizePicture(twin, dir.path() + "/originals2", settings);
    ASSERT_TRUE(fromCache.rewrite.written) << fromCache.rewrite.error.toStdString();
    ASSERT_TRUE(fromFile.rewrite.written) << fromFile.rewrite.error.toStdString();
    EXPECT_EQ(testsupport::readFile(picture), testsupport::readFile(twin));
    EXPECT_EQ(QImage(picture).size(), QSize(512, 384));
}

TEST_F(DecodeCache, ProducersAreCountedPerFolder) {
    const QString folder = dir.path();
    EXPECT_FALSE(dc::ProducerActive(folder));
    {
        dc::ProducerScope a(folder);
        dc::ProducerScope b(folder + "/");
        EXPECT_TRUE(dc::ProducerActive(folder));
        EXPECT_FALSE(dc::ProducerActive(folder + "/other"));
    }
    EXPECT_FALSE(dc::ProducerActive(folder));
}

}  // namespace
