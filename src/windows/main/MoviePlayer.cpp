#include "windows/main/MoviePlayer.h"

#include "controls/MediaBackend.h"
#include "controls/MovieController.h"
#include "framework/RegularFiles.h"
#include "platform/MovieInfo.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// The folders GStreamer takes its elements from.
QStringList PluginFolders() {
    QStringList folders;
    for (const char* variable : {"GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0",
                                 "GST_PLUGIN_SYSTEM_PATH"})
        folders << qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/lib/x86_64-linux-gnu/gstreamer-1.0") << QStringLiteral("/usr/lib/gstreamer-1.0")
            << QStringLiteral("/usr/lib64/gstreamer-1.0") << QStringLiteral("/usr/lib/aarch64-linux-gnu/gstreamer-1.0");
    return folders;
}

}  // namespace

bool MoviePlayer::PlaybackAvailable() {
    // The FFmpeg backend the windows choose plays with the libraries the
    // program reads movies with. Qt's GStreamer backend needs GStreamer's
    // playback elements ("playbin"); without them making a player fails, so
    // they are looked for first.
    if (qEnvironmentVariable("QT_MEDIA_BACKEND") == QLatin1String("ffmpeg")) return true;
    static const bool available = [] {
        for (const QString& folder : PluginFolders())
            if (QFileInfo(QDir(folder).filePath(QStringLiteral("libgstplayback.so"))).isFile()) return true;
        return false;
    }();
    return available;
}

MoviePlayer::MoviePlayer(bool withPicture, QWidget* parent) : QWidget(parent), withPicture_(withPicture) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (withPicture) {
        poster_ = new QLabel(this);
        poster_->setAlignment(Qt::AlignCenter);
        poster_->setScaledContents(true);
        column->addWidget(poster_, 1);
    }
    bar_ = new controls::MovieController(this);
    column->addWidget(bar_);
}

bool MoviePlayer::makePlayer() {
    if (player_) return true;
    if (!PlaybackAvailable()) return false;
    player_ = new QMediaPlayer(this);
    controls::FollowAudioOutputs(player_);
    player_->setLoops(1);
    if (withPicture_) {
        video_ = new QVideoWidget(this);
        frames_ = new QVideoSink(this);
        player_->setVideoSink(frames_);
        connect(frames_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            QVideoFrame upright = frame;
            upright.setRotationAngle(QVideoFrame::RotationAngle(turn_));
            video_->videoSink()->setVideoFrame(upright);
            // The poster gives way to the movie's own frames once it plays.
            if (frame.isValid() && player_->playbackState() != QMediaPlayer::StoppedState) ShowPoster(false);
        });
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, video_, 1);
        video_->hide();
    }
    bar_->SetPlayer(player_);
    connect(player_, &QMediaPlayer::audioOutputChanged, this, &MoviePlayer::updateBar);
    return true;
}

int MoviePlayer::BarHeight() { return controls::MovieController::BarHeight(); }

void MoviePlayer::SetMovie(const QUrl& given) {
    // The media library opens the file itself: only a regular file is given
    // to it (a pipe or a device would hold it up).
    const QUrl file = given.isLocalFile() && !framework::IsRegularFile(given.toLocalFile()) ? QUrl() : given;
    if (file == movie_) return;
    if (player_) player_->stop();
    movie_ = file;
    turn_ = withPicture_ && !file.isEmpty() ? platform::readMovieInfo(file.toLocalFile()).turn : 0;
    if (!file.isEmpty() && makePlayer()) {
        player_->setSource(file);
    } else if (player_) {
        player_->setSource(QUrl());
    }
    if (poster_) {
        // Until it plays (or where it cannot), the movie shows its poster
        // frame, read without the media player: nothing plays or sounds.
        const QImage frame = file.isEmpty() ? QImage() : platform::moviePosterFrame(file.toLocalFile());
        poster_->setPixmap(frame.isNull() ? QPixmap() : QPixmap::fromImage(frame));
        ShowPoster(true);
    }
    updateBar();
}

void MoviePlayer::ShowPoster(bool poster) {
    if (!poster_) return;
    // The one picture shown; without a media player, the poster.
    poster = poster || !video_;
    if (video_) video_->setVisible(!poster);
    poster_->setVisible(poster);
}

void MoviePlayer::Play() {
    if (player_ && !movie_.isEmpty()) player_->play();
}

void MoviePlayer::Stop() {
    if (player_) player_->pause();
}

bool MoviePlayer::Playing() const { return bar_->Playing(); }

void MoviePlayer::updateBar() {
    // A movie plays silent without a sound output; a sound has nothing to
    // play there.
    bar_->SetPlayable(player_ && !movie_.isEmpty() && (withPicture_ || player_->audioOutput()));
}
