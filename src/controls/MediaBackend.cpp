/*
 * Chooses the media backend through the process environment and ties a player's sound to the
 * default output device. A follower object owned by the player compares the two whenever the
 * devices or the playback state change.
 */
#include "controls/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QByteArray>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QtGlobal>

namespace controls {

void UseFfmpegMediaBackend() {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
}

namespace {

// Keeps a player's audio output in step with the output devices; lives as
// long as the player.
class AudioOutputFollower : public QObject {
public:
    explicit AudioOutputFollower(QMediaPlayer* player)
        : QObject(player), player_(player), devices_(new QMediaDevices(this)) {
        connect(devices_, &QMediaDevices::audioOutputsChanged, this, &AudioOutputFollower::Update);
        // Needed because Update returns early during playback: the signal sent on pause or stop
        // carries out a device change that was put off.
        connect(player, &QMediaPlayer::playbackStateChanged, this, &AudioOutputFollower::Update);
        Update();
    }

private:
    void Update() {
        // A running backend's sound is not rewired under it.
        if (player_->playbackState() == QMediaPlayer::PlayingState) return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioOutput* output = player_->audioOutput();
        if (device.isNull()) {
            if (!output) return;
            // The player lets go of the output before its deletion is scheduled, so it is not left
            // pointing at a deleted object.
            player_->setAudioOutput(nullptr);
            output->deleteLater();
        } else if (!output) {
            player_->setAudioOutput(new QAudioOutput(device, player_));
        } else if (output->device() != device) {
            output->setDevice(device);
        }
    }

    QMediaPlayer* player_;
    QMediaDevices* devices_;
};

}  // namespace

void FollowAudioOutputs(QMediaPlayer* player) {
    if (player) new AudioOutputFollower(player);
}

}  // namespace controls
