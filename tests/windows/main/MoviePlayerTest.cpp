// The movie and sound player plays a movie with a sound track to its end
// when its Play button is pressed, on a machine with a sound output or
// without one (the test machines have none; there the movie plays silent
// and a sound's Play button stays off): it gets an audio output only where
// a device exists, and the media backend never ends the program.
#include "controls/MediaBackend.h"
#include "document/TinyMovie.h"
#include "support/PhotoFixture.h"
#include "support/TestSupport.h"
#include "windows/main/MoviePlayer.h"

#include <gtest/gtest.h>
#include <QAudioDevice>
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
