// The movie and sound player plays a movie with a sound track to its end
// when its Play button is pressed, on a machine with a sound output or
// without one (the test machines have none; there the movie plays silent
// and a sound's Play button stays off): it gets an audio output only where
// a device exists, and the media backend never ends the program.
#include "controls/MediaBackend.h"
#include "document/TinyMovie.h"
#include "platform/MovieInfo.h"
#include "support/PhotoFixture.h"
#include "support/TestSupport.h"
#include "windows/main/MoviePlayer.h"

#include <gtest/gtest.h>
#include <QAudioDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

struct PlayerCase {
    const char* name;
    bool withPicture;  // a movie's player, or a sound's bar alone
};

class MoviePlayerSound : public ::testing::TestWithParam<PlayerCase> {};

}  // namespace

TEST_P(MoviePlayerSound, AMovieWithASoundTrackPlaysToItsEndWithSoundOnlyWhereThereIsAnOutput) {
    controls::UseFfmpegMediaBackend();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString movie = tmp.filePath(QStringLiteral("tone.mov"));
    ASSERT_TRUE(doctest::MakeTinyMovie(movie, 64, 48, 5, true));

    MoviePlayer player(GetParam().withPicture);
    player.resize(200, 180);
    player.show();
    player.SetMovie(QUrl::fromLocalFile(movie));
    auto* media = player.findChild<QMediaPlayer*>();
    ASSERT_NE(media, nullptr);
    const bool sound = !QMediaDevices::defaultAudioOutput().isNull();
    EXPECT_EQ(media->audioOutput() != nullptr, sound);

    auto* play = player.findChild<QToolButton*>();
    ASSERT_NE(play, nullptr);
    if (!GetParam().withPicture && !sound) {
        // A sound has nothing to play without an output.
        EXPECT_FALSE(play->isEnabled());
        return;
    }
    ASSERT_TRUE(play->isEnabled());
    qint64 furthest = 0;
    QObject::connect(media, &QMediaPlayer::positionChanged, [&](qint64 p) { furthest = std::max(furthest, p); });
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return media->mediaStatus() == QMediaPlayer::EndOfMedia; }));
    EXPECT_FALSE(player.Playing());
    // The movie went on, and the bar with it.
    EXPECT_GT(furthest, 0);
    EXPECT_GT(player.findChild<QSlider*>()->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Players, MoviePlayerSound,
                         ::testing::Values(PlayerCase{"Movie", true}, PlayerCase{"Sound", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A phone's portrait movie, stored on its side: the frames reach the
// picture turned a quarter clockwise, so it plays standing.
TEST(MoviePlayer, APortraitPhoneMoviePlaysStanding) {
    controls::UseFfmpegMediaBackend();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString movie = tmp.filePath(QStringLiteral("VID_0001.mp4"));
    ASSERT_TRUE(doctest::MakeTinyMovie(movie, 64, 48, 5));
    ASSERT_TRUE(testsupport::turnMovieAsAPhoneDoes(movie));

    MoviePlayer player(true);
    player.resize(48, 64 + MoviePlayer::BarHeight());
    player.show();
    player.SetMovie(QUrl::fromLocalFile(movie));
    auto* video = player.findChild<QVideoWidget*>();
    ASSERT_NE(video, nullptr);
    player.Play();
    ASSERT_TRUE(testsupport::waitUntil([&] { return video->videoSink()->videoFrame().isValid(); }));
    EXPECT_EQ(video->videoSink()->videoFrame().rotationAngle(), QVideoFrame::Rotation90);
    EXPECT_EQ(video->videoSink()->videoFrame().size(), QSize(64, 48)) << "the frame as stored, shown turned";
}

// Given a movie (one with a sound track), the player shows its first frame at
// once, before Play, with nothing playing and nothing to hear; Play gives the
// picture over to the movie's own frames, and the next movie given shows its
// first frame again.
TEST(MoviePlayer, AMovieShowsItsFirstFrameBeforePlayWithoutPlaying) {
    controls::UseFfmpegMediaBackend();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString first = tmp.filePath(QStringLiteral("first.mov"));
    const QString second = tmp.filePath(QStringLiteral("second.mov"));
    ASSERT_TRUE(doctest::MakeTinyMovie(first, 64, 48, 5, true));
    ASSERT_TRUE(doctest::MakeTinyMovie(second, 64, 48, 5));
    // The second, a phone's portrait movie, shows standing: 48 x 64.
    ASSERT_TRUE(testsupport::turnMovieAsAPhoneDoes(second));

    MoviePlayer player(true);
    player.resize(64, 48 + MoviePlayer::BarHeight());
    player.show();
    // Near enough to the first frame read from the file, pixel by pixel.
    const auto showsFirstFrame = [&](const QString& movie, QSize size) {
        const QImage expected = platform::moviePosterFrame(movie).scaled(size).convertToFormat(QImage::Format_RGB32);
        const QImage shown =
            player.grab().toImage().copy(QRect(QPoint(0, 0), size)).convertToFormat(QImage::Format_RGB32);
        if (expected.isNull() || shown.size() != expected.size()) return false;
        for (const QPoint p :
             {QPoint(size.width() / 2, size.height() / 2), QPoint(4, 4), QPoint(size.width() - 5, size.height() - 5)}) {
            const QColor a = shown.pixelColor(p), b = expected.pixelColor(p);
            if (std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8 ||
                std::abs(a.blue() - b.blue()) > 8)
                return false;
        }
        return true;
    };

    player.SetMovie(QUrl::fromLocalFile(first));
    auto* media = player.findChild<QMediaPlayer*>();
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE(showsFirstFrame(first, {64, 48}));
    QCoreApplication::processEvents();
    EXPECT_EQ(media->playbackState(), QMediaPlayer::StoppedState);
    EXPECT_EQ(media->position(), 0);
    EXPECT_FALSE(player.Playing());

    // Play: the movie's frames take the poster's place.
    auto* video = player.findChild<QVideoWidget*>();
    auto* poster = player.findChild<QLabel*>();
    ASSERT_TRUE(video && poster);
    player.Play();
    ASSERT_TRUE(testsupport::waitUntil([&] { return video->isVisible(); }));
    EXPECT_FALSE(poster->isVisible());

    // Another movie: its own first frame, before Play.
    player.resize(48, 64 + MoviePlayer::BarHeight());
    player.SetMovie(QUrl::fromLocalFile(second));
    EXPECT_FALSE(video->isVisible());
    EXPECT_TRUE(showsFirstFrame(second, {48, 64}));
    EXPECT_EQ(media->playbackState(), QMediaPlayer::StoppedState);
}
