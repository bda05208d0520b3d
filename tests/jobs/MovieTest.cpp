// The slideshow movie: frame counts, frame pictures, the movie writer and the
// job, with every movie read back through FFmpeg's decoders.
#include "JobsFixture.h"
#include "MovieReadBack.h"

#include "framework/Thread.h"
#include "jobs/MakeMovie.h"
#include "jobs/MovieCompression.h"
#include "jobs/MovieFrames.h"
#include "platform/MovieWriter.h"
#include "texts/Constantes.h"

#include <QBuffer>
#include <QDir>

#include <cstdlib>

using framework::FolderItem;
using platform::MovieCodec;

namespace {

// A picture of one colour, written as the path's extension says.
bool Plain(const QString& path, int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    // Quality 95 keeps a JPEG close to the colour asked for; a PNG is lossless at any value.
    return image.save(path, nullptr, 95);
}

// Compares each channel on its own, both bounds included, because lossy codecs and colour
// conversion shift values. With the default tolerance an expected 200 accepts 152 to 248.
bool Near(QRgb pixel, QColor expected, int tolerance = 48)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance
           && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Hidden entries are listed too, so a dot-named leftover would show. A folder that does not exist
// gives the same empty list as an empty one.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace

// ------------------------------------------------------------ frame counts

TEST(MovieFramesTest, FramesPerStillIsTwelvePerHalfSecondRow)
{
    // Row r gives (r + 1) * 12 frames, so row 19 gives 240, ten seconds at 24 frames a second. A
    // negative row gives none.
    const struct { qint32 row; int frames; } cases[] = {{0, 12}, {1, 24}, {19, 240}, {-1, 0}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MovieFrames::FramesPerStill(c.row), c.frames) << c.row;
}

TEST(MovieFramesTest, FramesPerEffectTakesTheLeadingNumberOfTheText)
{
    // Reading stops at the first character that does not belong to the integer, so "2.7" gives 2.
    // Text without a leading number and negative numbers give 0, and a number too large is held at
    // the 32-bit maximum.
    const struct { const char* text; int frames; } cases[] = {
        {"10", 10}, {"0", 0}, {" 12", 12}, {"5x", 5}, {"2.7", 2}, {"+4", 4},
        {"abc", 0}, {"", 0}, {"-3", 0}, {"x5", 0}, {"99999999999999", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovieFrames::FramesPerEffect(QString::fromLatin1(c.text)), c.frames) << c.text;
}

TEST(MovieFramesTest, TotalFramesCountsStillsAndTheFadesBetweenThem)
{
    // There is one fade fewer than there are stills: 3 * 12 + 2 * 10 = 56. With no pictures the
    // result is 0, not a negative fade count.
    EXPECT_EQ(MovieFrames::TotalFrames(3, 12, 10), 56);
    EXPECT_EQ(MovieFrames::TotalFrames(1, 12, 10), 12);
    EXPECT_EQ(MovieFrames::TotalFrames(2, 24, 0), 48);
    EXPECT_EQ(MovieFrames::TotalFrames(0, 12, 10), 0);
}

// ---------------------------------------------------------- frame pictures

TEST(MovieFramesTest, StillCentresThePictureAtItsOwnSizeOnBlack)
{
    QImage red(40, 60, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QImage still = MovieFrames::Still(red, QSize(65, 70));
    ASSERT_EQ(still.size(), QSize(65, 70));
    // Offsets (65 - 40) / 2 = 12 and (70 - 60) / 2 = 5, fractions dropped.
    EXPECT_EQ(still.pixel(11, 30), qRgb(0, 0, 0));
    // The 40 columns run from 12 to 51 and the 60 rows from 5 to 64. The checks sit on both sides
    // of each edge, so a shift by a single pixel fails.
    EXPECT_EQ(still.pixel(12, 30), qRgb(255, 0, 0));
    EXPECT_EQ(still.pixel(51, 30), qRgb(255, 0, 0));
    EXPECT_EQ(still.pixel(52, 30), qRgb(0, 0, 0));
    EXPECT_EQ(still.pixel(30, 4), qRgb(0, 0, 0));
    EXPECT_EQ(still.pixel(30, 5), qRgb(255, 0, 0));
    EXPECT_EQ(still.pixel(30, 64), qRgb(255, 0, 0));
    EXPECT_EQ(still.pixel(30, 65), qRgb(0, 0, 0));
    // A null picture or a frame size with an empty side gives a null image.
    EXPECT_TRUE(MovieFrames::Still(QImage(), QSize(10, 10)).isNull());
    EXPECT_TRUE(MovieFrames::Still(red, QSize(0, 10)).isNull());
}

TEST(MovieFramesTest, CrossFadeLiesStrictlyBetweenTheTwoStills)
{
    QImage black(8, 8, QImage::Format_ARGB32);
    black.fill(QColor(0, 0, 0));
    QImage white(8, 8, QImage::Format_ARGB32);
    white.fill(QColor(255, 255, 255));
    // Ten steps: step f shows f / 11 of the second still, rounded.
    const struct { int step; int grey; } cases[] = {{1, 23}, {5, 116}, {10, 232}};
    // Step 1 gives 255 / 11 = 23.18, so 23; step 5 gives 115.9, so 116; step 10 gives 231.8, so
    // 232. Neither 0 nor 255 appears, so a fade repeats neither of its stills.
    for (const auto& c : cases) {
        const QImage frame = MovieFrames::CrossFade(black, white, c.step, 10);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.pixel(3, 3), qRgb(c.grey, c.grey, c.grey)) << c.step;
    }
    // Stills of different sizes and a fade of zero steps both give a null image.
    EXPECT_TRUE(MovieFrames::CrossFade(black, white.scaled(4, 4), 1, 10).isNull());
    EXPECT_TRUE(MovieFrames::CrossFade(black, white, 1, 0).isNull());
}

// ------------------------------------------------------------ the writer

TEST(MovieWriterTest, EveryAvailableCodecWritesAMovieThatReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int tried = 0;
    // Codecs that have no encoder on this system are passed over, and the count of those tried
    // fails the test if none is left.
    for (MovieCodec codec : {MovieCodec::H264, MovieCodec::Mpeg4, MovieCodec::MotionJpeg}) {
        if (!platform::movieCodecAvailable(codec))
            continue;
        ++tried;
        const QString path = dir.filePath(platform::movieCodecName(codec) + QStringLiteral(".mov"));
        platform::MovieWriter writer;
        platform::MovieFormat format;
        format.width = 33;  // odd sides are brought up to even ones
        format.height = 21;
        format.codec = codec;
        QString error;
        ASSERT_TRUE(writer.Open(path, format, &error)) << error.toStdString();
        EXPECT_EQ(writer.EncodedSize(), QSize(34, 22));
        QImage frame(33, 21, QImage::Format_RGB32);
        for (int i = 0; i < 5; ++i) {
            // Each frame has its own colour, so the picture read back also proves the order. Frame
            // 4, the last, is (160, 200, 95).
            frame.fill(QColor(40 * i, 200, 255 - 40 * i));
            ASSERT_TRUE(writer.Append(frame, &error)) << error.toStdString();
        }
        ASSERT_TRUE(writer.Finish(&error)) << error.toStdString();
        EXPECT_EQ(writer.FramesWritten(), 5);

        const movietest::ReadBack back = movietest::ReadMovie(path, {4});
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.codec, platform::movieCodecName(codec));
        EXPECT_EQ(back.decodedFrames, 5);
        // No rate is set in the format, so 24 is what the writer uses by itself. The quotient is
        // compared because the fraction may come back in other terms.
        EXPECT_EQ(back.rateNum * 1.0 / back.rateDen, 24.0);
        EXPECT_EQ(back.width, 34);
        EXPECT_EQ(back.height, 22);
        EXPECT_TRUE(Near(back.frames.value(0).pixel(16, 10), QColor(160, 200, 95)));
    }
    EXPECT_GT(tried, 0) << "no movie encoder at all";
}

TEST(MovieWriterTest, RefusesEmptySizesAndFramesBeforeOpening)
{
    QTemporaryDir dir;
    platform::MovieWriter writer;
    platform::MovieFormat format;
    format.width = 0;
    format.height = 10;
    QString error;
    EXPECT_FALSE(writer.Open(dir.filePath(QStringLiteral("x.mov")), format, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.mov"))));
    // After the refused Open the writer has no movie to work on, so Append and Finish must fail as
    // well.
    EXPECT_FALSE(writer.Append(QImage(4, 4, QImage::Format_RGB32), &error));
    EXPECT_FALSE(writer.Finish(&error));
}

TEST(MovieWriterTest, UsableCodecFallsBackToOneThisSystemHas)
{
    for (MovieCodec codec : {MovieCodec::H264, MovieCodec::Mpeg4, MovieCodec::MotionJpeg}) {
        // An available codec must be returned unchanged. For a missing one any available
        // substitute will do, so the test needs at least one encoder on the system.
        const MovieCodec used = platform::usableMovieCodec(codec);
        if (platform::movieCodecAvailable(codec))
            EXPECT_EQ(used, codec);
        else
            EXPECT_TRUE(platform::movieCodecAvailable(used));
    }
    // Starting from another codec shows that the parser really writes its result. The name is
    // given in capitals, although the codec's own name is in small letters.
    MovieCodec parsed = MovieCodec::H264;
    EXPECT_TRUE(platform::movieCodecFromName(QStringLiteral("MJPEG"), &parsed));
    EXPECT_EQ(parsed, MovieCodec::MotionJpeg);
    EXPECT_FALSE(platform::movieCodecFromName(QStringLiteral("theora"), &parsed));
}

// ---------------------------------------------------------------- the job

class MovieJobTest : public jobtest::JobsTest {
protected:
    // The compression settings and both hooks are static and outlive a test, so each test starts
    // from the same values. With Ask null the job goes ahead without a question; tests that need
    // an answer install their own hook before calling Make.
    void SetUp() override
    {
        JobsTest::SetUp();
        MovieCompression::Codec = MovieCodec::H264;
        MovieCompression::Quality = 512;
        MovieCompression::Ask = nullptr;
        // Records the path instead of opening the movie. The lambda holds this fixture's address,
        // so TearDown must clear the hook before the fixture is destroyed.
        MakeMovie::OpenMovie = [this](const FolderItem& movie) { opened << movie.AbsolutePath(); };
    }
    void TearDown() override
    {
        JobsTest::TearDown();
        MovieCompression::Ask = nullptr;
        MakeMovie::OpenMovie = nullptr;
    }
    // Three pictures of different sizes: frames of 64 x 60.
    void ThreePictures()
    {
        // The frame takes the largest width and the largest height, here from different pictures:
        // 64 from b.png and 60 from a.png.
        ASSERT_TRUE(Plain(path("a.png"), 40, 60, QColor(255, 0, 0)));
        ASSERT_TRUE(Plain(path("b.png"), 64, 40, QColor(0, 255, 0)));
        ASSERT_TRUE(Plain(path("c.jpg"), 20, 20, QColor(0, 0, 255)));
    }
    // Starts the job on the fixture's folder and waits until it has ended, so the checks that
    // follow see its final state. A failed ASSERT in here leaves only this helper; the calling
    // test goes on.
    void Make()
    {
        RizadiInterface::MakeQuicktime(folder());
        ASSERT_TRUE(WaitForJobs());
    }
    QString moviePath() const { return path(QStringLiteral("Movies/Pics.mov")); }
    QStringList opened;
};

TEST_F(MovieJobTest, ThreePicturesWithTheDefaultsMake56FramesAt24PerSecond)
{
    ThreePictures();
    Make();
    // The stills fill frames 0 to 11, 22 to 33 and 44 to 55, with fades of 10 frames between them.
    // The numbers asked for are the first still's two ends, the second still's first frame and the
    // movie's last frame.
    const movietest::ReadBack back = movietest::ReadMovie(moviePath(), {0, 11, 22, 55});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.streams, 1);
    EXPECT_EQ(back.decodedFrames, 56);
    EXPECT_EQ(back.rateNum, 24);
    EXPECT_EQ(back.rateDen, 1);
    EXPECT_EQ(back.realRateNum * 1.0 / back.realRateDen, 24.0);
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.height, 60);
    if (platform::movieCodecAvailable(MovieCodec::H264)) {
        EXPECT_EQ(back.codec, QStringLiteral("h264"));
    }

    // Each picture at its own size, centred on black.
    const QImage first = back.frames.value(0);
    ASSERT_FALSE(first.isNull());
    // The red picture is 40 wide and starts at column (64 - 40) / 2 = 12, so column 4 is still
    // black.
    EXPECT_TRUE(Near(first.pixel(32, 30), QColor(255, 0, 0)));
    EXPECT_TRUE(Near(first.pixel(4, 30), QColor(0, 0, 0)));
    EXPECT_TRUE(Near(back.frames.value(1).pixel(32, 30), QColor(255, 0, 0)));  // still the first still
    const QImage second = back.frames.value(2);                                 // 12 + 10: the second still
    EXPECT_TRUE(Near(second.pixel(32, 30), QColor(0, 255, 0)));
    // b.png is as wide as the frame but 40 high, so it starts at row 10 and row 4 is black.
    EXPECT_TRUE(Near(second.pixel(32, 4), QColor(0, 0, 0)));
    const QImage last = back.frames.value(3);
    EXPECT_TRUE(Near(last.pixel(32, 30), QColor(0, 0, 255)));
    // c.jpg is 20 wide and starts at column 22, which leaves column 10 black.
    EXPECT_TRUE(Near(last.pixel(10, 30), QColor(0, 0, 0)));

    // The movie must be the only entry: a working file left beside it would fail here.
    EXPECT_EQ(Entries(path("Movies")), QStringList{QStringLiteral("Pics.mov")});
    EXPECT_EQ(opened, QStringList{moviePath()});
    EXPECT_EQ(notices, QStringList{QStringLiteral("Quicktime movie created")});
    EXPECT_FALSE(port.progressVisible);
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_EQ(RizadiFichiers::MovieDir, QStringLiteral("Movies"));
}

TEST_F(MovieJobTest, StillTimeAndFadeSettingsGiveTheirFrameCounts)
{
    // Row 1 gives 24 frames a still, so two pictures without a fade make 48. Three stills of 12
    // with two fades of 4 make 36 + 8 = 44.
    const struct { qint32 duration; const char* effect; int pictures; int frames; } cases[] = {
        {1, "abc", 2, 48},  // no fade: the stills follow one another
        {0, "3", 1, 12},    // one picture: no fade at all
        {0, "4", 3, 44},
    };
    for (const auto& c : cases) {
        // The folder is rebuilt for each case, so neither the pictures nor the movie of the case
        // before it can count.
        QDir(pics).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pics));
        for (int i = 0; i < c.pictures; ++i)
            ASSERT_TRUE(Plain(path(QStringLiteral("p%1.png").arg(i)), 16, 12, QColor(30 * i, 90, 200)));
        RizadiStrings::QuicktimeDuration = c.duration;
        RizadiStrings::QuicktimeFramePerEffect = QString::fromLatin1(c.effect);
        Make();
        const movietest::ReadBack back = movietest::ReadMovie(moviePath());
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.decodedFrames, c.frames) << c.duration << " " << c.effect << " " << c.pictures;
    }
}

TEST_F(MovieJobTest, TheDocumentsFolderTakesOnlyTheCheckedItems)
{
    ThreePictures();
    MakeDocument({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.jpg")}, {true, false, true});
    Make();
    // With b.png left out, c.jpg is the second still and begins at frame 22.
    const movietest::ReadBack back = movietest::ReadMovie(moviePath(), {12 + 10});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.decodedFrames, 2 * 12 + 10);
    EXPECT_EQ(back.width, 40);  // b.png, unchecked, does not widen the frames
    EXPECT_EQ(back.height, 60);
    EXPECT_TRUE(Near(back.frames.value(0).pixel(20, 30), QColor(0, 0, 255)));
}

TEST_F(MovieJobTest, AMovieOfTheFolderShowsItsPosterFrame)
{
    ASSERT_TRUE(Plain(path("a.png"), 20, 16, QColor(255, 0, 0)));
    {
        // The block ends the writer's life before the job reads the clip.
        platform::MovieWriter clip;
        platform::MovieFormat format;
        // The clip is larger than a.png on both sides, so the frame size checked below can only
        // come from the movie.
        format.width = 48;
        format.height = 32;
        format.codec = MovieCodec::Mpeg4;
        ASSERT_TRUE(clip.Open(path("clip.mov"), format));
        QImage frame(48, 32, QImage::Format_RGB32);
        frame.fill(QColor(255, 255, 0));
        ASSERT_TRUE(clip.Append(frame));
        ASSERT_TRUE(clip.Append(frame));
        ASSERT_TRUE(clip.Finish());
    }
    Make();
    const movietest::ReadBack back = movietest::ReadMovie(moviePath(), {12 + 10});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // The clip has two frames but counts as one still of 12, like a picture.
    EXPECT_EQ(back.decodedFrames, 12 + 10 + 12);
    EXPECT_EQ(back.width, 48);
    EXPECT_EQ(back.height, 32);
    // a.png comes first, then the movie's still.
    EXPECT_TRUE(Near(back.frames.value(0).pixel(24, 16), QColor(255, 255, 0)));
}

TEST_F(MovieJobTest, TheCompressionChoiceIsAskedAndFollowed)
{
    ThreePictures();
    int asked = 0;
    // The hook changes the choice through the reference, and returning true lets the job go on
    // with it. The counter shows that one movie asks once, not once for each picture.
    MovieCompression::Ask = [&asked](MovieCompression::Choice& choice) {
        ++asked;
        choice.codec = MovieCodec::MotionJpeg;
        return true;
    };
    Make();
    EXPECT_EQ(asked, 1);
    const movietest::ReadBack back = movietest::ReadMovie(moviePath());
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // Without a Motion JPEG encoder the job may use another codec, so the name is checked only
    // where the encoder exists; the frame count must hold either way.
    if (platform::movieCodecAvailable(MovieCodec::MotionJpeg)) {
        EXPECT_EQ(back.codec, QStringLiteral("mjpeg"));
    }
    EXPECT_EQ(back.decodedFrames, 56);
}

TEST_F(MovieJobTest, ACancelledMovieLeavesNoFileAndNoNotice)
{
    ThreePictures();
    // Returning false cancels the movie. That is not an error, so neither a report nor a notice
    // may follow.
    MovieCompression::Ask = [](MovieCompression::Choice&) { return false; };
    Make();
    EXPECT_TRUE(Entries(path("Movies")).isEmpty()) << Entries(path("Movies")).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(port.progressVisible);
    EXPECT_TRUE(port.reports.isEmpty());
}

TEST_F(MovieJobTest, AMovieKilledWhileWritingLeavesNoFile)
{
    ThreePictures();
    ASSERT_TRUE(QDir().mkpath(path("Movies")));
    // The earlier movie's bytes must survive, so the job may not write over the final name before
    // the new movie is complete.
    ASSERT_TRUE(write("Movies/Pics.mov", "earlier movie"));
    MovieCompression::Ask = [](MovieCompression::Choice&) {
        // Ends the job at its next yield, the first frame's.
        framework::Thread::Current()->Kill();
        return true;
    };
    Make();
    // A single entry also shows that the unfinished movie was removed.
    EXPECT_EQ(Entries(path("Movies")), QStringList{QStringLiteral("Pics.mov")});
    EXPECT_EQ(read("Movies/Pics.mov"), QByteArray("earlier movie"));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MovieJobTest, AnUnreadablePictureIsSkippedAndTheOthersMakeTheMovie)
{
    // The signature and header chunk of a 30 x 30 PNG without its pixels:
    // its size can be read, its picture cannot.
    QByteArray headerOnly;
    {
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        // 8 bytes of signature, then the header chunk: 4 for its length, 4 for its type, 13 of
        // data and 4 of checksum, 25 in all.
        headerOnly = png.left(8 + 25);
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray("this is not a picture")},
        {"header only", headerOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        opened.clear();
        port.reports.clear();
        // Both good pictures and the earlier movie are written again for each case, so the second
        // case cannot pass on the first one's result. The bad file sorts between the good ones, so
        // the fade has to join its two neighbours.
        ASSERT_TRUE(Plain(path("a.png"), 20, 16, QColor(255, 0, 0)));
        ASSERT_TRUE(write("b.png", c.bytes));
        ASSERT_TRUE(Plain(path("c.png"), 20, 16, QColor(0, 0, 255)));
        ASSERT_TRUE(QDir().mkpath(path("Movies")));
        ASSERT_TRUE(write("Movies/Pics.mov", "earlier movie"));
        Make();
        // The movie is made of the others, and the report names the one left
        // out in place of the notice.
        ASSERT_EQ(port.reports.size(), 1) << port.reports.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(port.reports[0], QStringLiteral("An error has occured (MAKMOV)|These pictures are not in the "
                                                  "movie:\nb.png could not be read as a picture."));
        // Two stills and the one cross-fade between them: red, then blue.
        const movietest::ReadBack back = movietest::ReadMovie(moviePath(), {0, 33});
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.decodedFrames, 2 * 12 + 10);
        // The header-only file declares 30 x 30, yet the frame stays 20 x 16: a picture that is
        // left out must not count towards the size.
        EXPECT_EQ(back.width, 20);
        EXPECT_EQ(back.height, 16);
        EXPECT_TRUE(Near(back.frames.value(0).pixel(10, 8), QColor(255, 0, 0)));
        EXPECT_TRUE(Near(back.frames.value(1).pixel(10, 8), QColor(0, 0, 255)));
        EXPECT_EQ(Entries(path("Movies")), QStringList{QStringLiteral("Pics.mov")});
        EXPECT_EQ(read("b.png"), c.bytes);
        // The movie is still opened, although the report takes the notice's place.
        EXPECT_EQ(opened, QStringList{moviePath()});
        EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(port.progressVisible);
    }
}

TEST_F(MovieJobTest, OnlyUnreadablePicturesMakeNoMovieAndKeepTheEarlierOne)
{
    ASSERT_TRUE(write("a.jpg", "this is not a picture"));
    ASSERT_TRUE(write("b.png", "nor is this"));
    ASSERT_TRUE(QDir().mkpath(path("Movies")));
    ASSERT_TRUE(write("Movies/Pics.mov", "earlier movie"));
    Make();
    // Two bad files still make one report, not one for each file.
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MAKMOV")));
    EXPECT_EQ(Entries(path("Movies")), QStringList{QStringLiteral("Pics.mov")});
    EXPECT_EQ(read("Movies/Pics.mov"), QByteArray("earlier movie"));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(port.progressVisible);
}

TEST_F(MovieJobTest, AMovieThatCannotTakeItsNameLeavesNoFileAndNoNotice)
{
    ThreePictures();
    // A folder stands where the movie would go: the written movie cannot
    // take its name.
    ASSERT_TRUE(QDir().mkpath(path("Movies/Pics.mov")));
    // The file inside shows afterwards that the job did not clear the folder to make room for its
    // movie.
    ASSERT_TRUE(write("Movies/Pics.mov/keep.txt", "kept"));
    Make();
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MAKMOV")));
    // The finished movie that could not be renamed must not stay behind under a working name.
    EXPECT_EQ(Entries(path("Movies")), QStringList{QStringLiteral("Pics.mov")});
    EXPECT_EQ(Entries(path("Movies/Pics.mov")), QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(read("Movies/Pics.mov/keep.txt"), QByteArray("kept"));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(port.progressVisible);
}

TEST_F(MovieJobTest, AFolderWithoutPicturesGetsNoMovieAndSaysSo)
{
    ASSERT_TRUE(write("notes.txt", "no pictures here"));
    Make();
    // The Movies folder is created even though no movie follows; only its content must be empty.
    EXPECT_TRUE(QFileInfo(path("Movies")).isDir());
    EXPECT_TRUE(Entries(path("Movies")).isEmpty());
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MAKMOV")));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MovieJobTest, ASecondRunReplacesTheMovieOfTheFirst)
{
    ThreePictures();
    Make();
    ASSERT_EQ(movietest::ReadMovie(moviePath()).decodedFrames, 56);
    ASSERT_TRUE(QFile::remove(path("c.jpg")));
    Make();
    // Two pictures remain, so 24 + 10 = 34 frames: the new movie replaces the old one and adds
    // nothing to it. The movie of the first run, inside the Movies folder, is not taken as a
    // picture either.
    EXPECT_EQ(movietest::ReadMovie(moviePath()).decodedFrames, 2 * 12 + 10);
    EXPECT_EQ(Entries(path("Movies")), QStringList{QStringLiteral("Pics.mov")});
    // The notices are not cleared between the runs, so each run has posted one.
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(MovieJobTest, ANilFolderIsReportedAsANilObject)
{
    // The job is started directly because Make always passes the fixture's folder. The job must
    // still end normally, with one report that closes with the nil-object text.
    RizadiInterface::MakeQuicktime(FolderItem());
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MAKMOV")));
    EXPECT_TRUE(port.reports[0].endsWith(Constantes::ErreurNil()));
    EXPECT_TRUE(notices.isEmpty());
}
