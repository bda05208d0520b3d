#pragma once
// The standard controller bar of a movie or a sound: a play/pause button and
// the position, driving a media player. The button pauses a playing player
// and plays a paused or stopped one (from the start again after the end);
// dragging the position seeks. The bar follows the player's state, length
// and position, and is disabled while there is nothing to play.
#include <QWidget>

class QMediaPlayer;
class QSlider;
class QToolButton;

namespace controls {

class MovieController : public QWidget {
    Q_OBJECT
public:
    explicit MovieController(QWidget* parent = nullptr);

    // The player the bar drives and follows; null for none.
    void SetPlayer(QMediaPlayer* player);
    // Whether the player has something to play; false disables the bar.
    void SetPlayable(bool playable);
    bool Playing() const;

    // The bar's height.
    static int BarHeight();

    QToolButton* PlayButton() const { return play_; }
    QSlider* Position() const { return position_; }

private:
    void Update();

    QMediaPlayer* player_ = nullptr;
    bool playable_ = false;
    QToolButton* play_;
    QSlider* position_;
};

}  // namespace controls
