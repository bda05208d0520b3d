/*
 * Runs the movie reader, the poster frame grabber and the thumbnail maker against small real clips
 * and checks sizes, colours and errors. The clips are made at run time by the ffmpeg program in
 * the fixture's folder, so nothing binary is stored with the tests. Tests that need a clip skip
 * when ffmpeg is not found, while the test of unreadable input runs without it. Flat colours with
 * known positions let a few sampled pixels prove scaling, filling and turning.
 */
#include "PicturesTestUtil.h"
#include "pictures/PictureWork.h"
#include "platform/MovieInfo.h"
#include "support/PhotoFixture.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

using picturestest::TempFolderTest;

namespace {

class Movies : public TempFolderTest {
protected:
    // A one-second movie of 64x48 coded pixels with a 2:1 sample aspect
    // ratio (so 128x48 on screen), solid red, made by FFmpeg.
    QString makeMovie(const QString& name) {
        // An empty result stands for both a missing ffmpeg and a failed run, and callers skip on
        // either.
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty()) return {};
        const QString out = path(name);
        QProcess p;
        // The arguments go as a list without a shell, so the path needs no quoting. The setsar
        // filter changes only the declared pixel shape; the frames stay 64x48.
        p.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "color=c=red:s=64x48:r=10:d=1", "-vf", "setsar=2/1", "-c:v", "mpeg4", "-q:v", "2",
                         "-pix_fmt", "yuv420p", out});
        // The wait comes first because the exit code means something only once the process has
        // ended; it also fails when ffmpeg did not start.
        if (!p.waitForFinished(testsupport::kPatienceMs) || p.exitCode() != 0) return {};
        return out;
    }
};

TEST_F(Movies, SizeDurationAndPosterFrame) {
    const QString movie = makeMovie("clip.mov");
    if (movie.isEmpty()) GTEST_SKIP() << "ffmpeg could not make the test movie";
    const platform::MovieInfo info = platform::readMovieInfo(movie);
    ASSERT_TRUE(info.ok) << info.error.toStdString();
    EXPECT_EQ(info.width, 128);   // display width: 64 * 2/1
    EXPECT_EQ(info.height, 48);
    // At 10 frames a second one frame lasts 0.1 s, so the tolerance allows for a frame more or
    // less.
    EXPECT_NEAR(info.durationSeconds, 1.0, 0.15);

    QString error;
    const QImage poster = platform::moviePosterFrame(movie, &error);
    ASSERT_FALSE(poster.isNull()) << error.toStdString();
    EXPECT_EQ(poster.size(), QSize(128, 48));
    // The middle of the widened picture. Limits are used instead of exact values because the
    // encoding is lossy.
    const QColor c = poster.pixelColor(64, 24);
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 50);
    EXPECT_LT(c.blue(), 50);
    EXPECT_EQ(c.alpha(), 255);
}

// Widths that are not a multiple of the scaler's block width: the whole
// poster, up to its last row and column, is the movie's picture (and under
// the sanitizer build nothing is written past the picture's buffer).
TEST_F(Movies, PosterFramesOfOddWidths) {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the test movies";
    // The sizes are all even because yuv420p shares one colour sample among 2x2 pixels. Divided by
    // 16, the widths leave 8, 6, 10 and 2.
    for (const QSize size : {QSize(40, 30), QSize(38, 22), QSize(42, 26), QSize(18, 10)}) {
        const QString out = path(QStringLiteral("odd%1x%2.mov").arg(size.width()).arg(size.height()));
        QProcess p;
        // No sample aspect ratio is set here, so the poster must have exactly the coded size. 0.4
        // s at 5 frames a second gives two frames.
        p.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         QStringLiteral("color=c=blue:s=%1x%2:r=5:d=0.4").arg(size.width()).arg(size.height()),
                         "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", out});
        ASSERT_TRUE(p.waitForFinished(testsupport::kPatienceMs) && p.exitCode() == 0);
        QString error;
        const QImage poster = platform::moviePosterFrame(out, &error);
        ASSERT_EQ(poster.size(), size) << error.toStdString();
        for (const QPoint at : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1),
                                QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1)}) {
            const QColor c = poster.pixelColor(at);
            EXPECT_GT(c.blue(), 200) << size.width() << "x" << size.height();
            EXPECT_LT(c.red(), 50);
        }
    }
}

TEST_F(Movies, ThumbnailOfAMovieIsItsPosterFrame) {
    const QString movie = makeMovie("clip.mov");
    if (movie.isEmpty()) GTEST_SKIP() << "ffmpeg could not make the test movie";
    pictures::ThumbnailRequest r;
    r.source = movie;
    r.destination = path("clipsmall.jpg");
    // Halving 128x48 gives 64x24. Measured by its coded 64x48 the movie would already fit and come
    // out 64x48, so this size shows that the display width was used.
    r.size = 64;
    r.mode = pictures::LongestSide;
    r.sourceIsMovie = true;
    const pictures::ThumbnailJob job = pictures::makeThumbnail(r);
    ASSERT_TRUE(job.written) << job.error.toStdString();
    EXPECT_EQ(job.sourceSize, (pictures::PictureSize{128, 48}));
    EXPECT_EQ(QImageReader(path("clipsmall.jpg")).size(), QSize(64, 24));
    EXPECT_TRUE(QFileInfo::exists(movie));
}

// A phone's portrait movie: stored 64x48 on its side (left half red, right
// half blue) with a display matrix that turns it a quarter clockwise. It is
// measured, shown and thumbnailed upright: 48x64, red on top.
TEST_F(Movies, PortraitPhoneMovieStandsUpright) {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) GTEST_SKIP() << "ffmpeg is needed to make the test movie";
    const QString movie = path("VID_0001.mp4");
    QProcess p;
    p.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=64x48:r=10:d=1",
                     "-vf", "drawbox=x=32:y=0:w=32:h=48:color=blue:t=fill", "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt",
                     "yuv420p", movie});
    ASSERT_TRUE(p.waitForFinished(testsupport::kPatienceMs) && p.exitCode() == 0)
        << p.readAllStandardError().constData();
    ASSERT_TRUE(testsupport::turnMovieAsAPhoneDoes(movie));

    const platform::MovieInfo info = platform::readMovieInfo(movie);
    ASSERT_TRUE(info.ok) << info.error.toStdString();
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(info.height, 64);
    EXPECT_EQ(info.turn, 90);
    QString error;
    const QImage poster = platform::moviePosterFrame(movie, &error);
    ASSERT_EQ(poster.size(), QSize(48, 64)) << error.toStdString();
    // A clockwise quarter turn takes stored (x, y) to (47 - y, x): this pixel comes from (8, 23),
    // in the red half, and the next from (56, 23), in the blue. A turn the other way would give
    // the same size but swap the colours.
    EXPECT_GT(poster.pixelColor(24, 8).red(), 200);
    EXPECT_GT(poster.pixelColor(24, 56).blue(), 200);

    pictures::ThumbnailRequest r;
    r.source = movie;
    r.destination = path("VID_0001small.jpg");
    // The mode keeps its default here; the longest side goes from 64 to 32, and 48 becomes 24.
    r.size = 32;
    r.sourceIsMovie = true;
    ASSERT_TRUE(pictures::makeThumbnail(r).written);
    EXPECT_EQ(QImageReader(path("VID_0001small.jpg")).size(), QSize(24, 32));
}

TEST_F(Movies, UnreadableMovieIsAClearErrorAndNoThumbnail) {
    // This file exists but holds no movie, whereas missing.mov below is never created, so two
    // kinds of failure are covered.
    ASSERT_TRUE(testsupport::writeFile(path("bad.mov"), QByteArray(2000, 'x')));
    const platform::MovieInfo info = platform::readMovieInfo(path("bad.mov"));
    EXPECT_FALSE(info.ok);
    EXPECT_FALSE(info.error.isEmpty());
    QString error;
    EXPECT_TRUE(platform::moviePosterFrame(path("missing.mov"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    pictures::ThumbnailRequest r;
    r.source = path("bad.mov");
    r.destination = path("badsmall.jpg");
    r.sourceIsMovie = true;
    EXPECT_FALSE(pictures::makeThumbnail(r).written);
    // Checked apart from the written flag, which would not reveal a partial file left behind.
    EXPECT_FALSE(QFileInfo::exists(path("badsmall.jpg")));
}

}  // namespace
