/*
 * Builds a play button and a position slider and wires them both ways to a media player the bar
 * does not own. User actions go straight to the player, and the player's signals bring the bar up
 * to date. Update derives the button's icon, texts and enabled state afresh from the player and
 * the playable flag.
 */
#include "controls/MovieController.h"

#include "texts/Constantes.h"

#include <QBoxLayout>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace controls {

MovieController::MovieController(QWidget* parent) : QWidget(parent) {
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    play_ = new QToolButton(this);
    play_->setAutoRaise(true);
    position_ = new QSlider(Qt::Horizontal, this);
    position_->setAccessibleName(Constantes::PlayerPosition());
    bar->addWidget(play_);
    bar->addWidget(position_, 1);
    setFixedHeight(BarHeight());
    connect(play_, &QToolButton::clicked, this, [this] {
        if (!player_) return;
        // Pausing does not ask for `playable_`; only starting does.
        if (Playing())
            player_->pause();
        else if (playable_)
            player_->play();
    });
    // sliderMoved is sent for a user's drag and not for setValue, so following the playback does
    // not seek the player in turn.
    connect(position_, &QSlider::sliderMoved, this, [this](int p) {
        if (player_) player_->setPosition(p);
    });
    Update();
}

int MovieController::BarHeight() { return 16; }

void MovieController::SetPlayer(QMediaPlayer* player) {
    if (player_ == player) return;
    // Drops all of the old player's connections to this bar, or it would go on moving the slider.
    if (player_) disconnect(player_, nullptr, this, nullptr);
    player_ = player;
    if (player) {
        connect(player, &QMediaPlayer::playbackStateChanged, this, &MovieController::Update);
        connect(player, &QMediaPlayer::durationChanged, this, [this](qint64 d) { position_->setRange(0, int(d)); });
        connect(player, &QMediaPlayer::positionChanged, this, [this](qint64 p) {
            // During a drag the playback must not pull the handle away.
            if (!position_->isSliderDown()) position_->setValue(int(p));
        });
        connect(player, &QMediaPlayer::sourceChanged, this, [this] { position_->setValue(0); });
        connect(player, &QObject::destroyed, this, [this] {
            // Cleared before Update, which would otherwise query a dying player.
            player_ = nullptr;
            Update();
        });
        // The new player may be loaded already and send no signal, so its state is read once here.
        position_->setRange(0, int(player->duration()));
        position_->setValue(int(player->position()));
    }
    Update();
}

void MovieController::SetPlayable(bool playable) {
    playable_ = playable;
    Update();
}

bool MovieController::Playing() const { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

void MovieController::Update() {
    const bool playing = Playing();
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const QString text = playing ? Constantes::PlayerPause() : Constantes::PlayerPlay();
    play_->setAccessibleName(text);
    play_->setToolTip(text);
    const bool usable = player_ && playable_;
    play_->setEnabled(usable);
    position_->setEnabled(usable);
}

}  // namespace controls
