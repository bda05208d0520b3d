#include "windows/main/MoviePlayer.h"

#include "controls/MediaBackend.h"
#include "platform/MovieInfo.h"
#include "texts/Constantes.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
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
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    play_ = new QToolButton(this);
    play_->setAutoRaise(true);
    position_ = new QSlider(Qt::Horizontal, this);
    position_->setAccessibleName(Constantes::PlayerPosition());
    bar->addWidget(play_);
    bar->addWidget(position_, 1);
    column->addLayout(bar);
    connect(play_, &QToolButton::clicked, this, [this] {
        if (Playing())
            player_->pause();
        else
            Play();
    });
    connect(position_, &QSlider::sliderMoved, this, [this](int p) {
        if (player_) player_->setPosition(p);
    });
    updateButton();
}

bool MoviePlayer::makePlayer() {
    if (player_) return true;
    if (!PlaybackAvailable()) return false;
    player_ = new QMediaPlayer(this);
    controls::FollowAudioOutputs(player_);
    player_->setLoops(1);
    if (withPicture_) {
        video_ = new QVideoWidget(this);
        player_->setVideoOutput(video_);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, video_, 1);
        poster_->hide();
    }
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { updateButton(); });
    connect(player_, &QMediaPlayer::audioOutputChanged, this, [this] { updateButton(); });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 d) { position_->setRange(0, int(d)); });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 p) {
        if (!position_->isSliderDown()) position_->setValue(int(p));
    });
    return true;
}

int MoviePlayer::BarHeight() { return 16; }

void MoviePlayer::SetMovie(const QUrl& file) {
    if (file == movie_) return;
    if (player_) player_->stop();
    movie_ = file;
    if (!file.isEmpty() && makePlayer()) {
        player_->setSource(file);
    } else if (player_) {
        player_->setSource(QUrl());
    }
    if (poster_ && !player_) {
        // No playback here: the movie shows its poster frame.
        const QImage frame = file.isEmpty() ? QImage() : platform::moviePosterFrame(file.toLocalFile());
        poster_->setPixmap(frame.isNull() ? QPixmap() : QPixmap::fromImage(frame));
    }
    position_->setValue(0);
    updateButton();
}

void MoviePlayer::Play() {
    if (player_ && !movie_.isEmpty()) player_->play();
}

void MoviePlayer::Stop() {
    if (player_) player_->pause();
}

bool MoviePlayer::Playing() const { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

void MoviePlayer::updateButton() {
    const bool playing = Playing();
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const QString text = playing ? Constantes::PlayerPause() : Constantes::PlayerPlay();
    play_->setAccessibleName(text);
    play_->setToolTip(text);
    // A movie plays silent without a sound output; a sound has nothing to
    // play there.
    const bool playable = player_ && !movie_.isEmpty() && (withPicture_ || player_->audioOutput());
    play_->setEnabled(playable);
    position_->setEnabled(playable);
}
