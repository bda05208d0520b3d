#pragma once
// A movie or sound player with its controller bar (a play/pause button and
// the position), playing through Qt Multimedia. A player made for movies
// shows the picture above the bar; one for sounds is the bar alone. It never
// starts by itself, never loops and keeps the size it is given.
//
// A movie shows its poster frame (its first frame, read through FFmpeg as
// soon as it is given) until it plays; then the player's frames.
//
// The media player is made when the first file is given, and only when a
// media backend can play here (the FFmpeg backend the windows choose, or
// GStreamer with its playback elements); otherwise a movie shows its poster
// frame and the bar stays disabled. With no sound output device, movies
// play silent and a sound's bar stays disabled until a device comes.
#include <QUrl>
#include <QWidget>

class QMediaPlayer;
class QVideoWidget;
namespace controls {
class MovieController;
}

class MoviePlayer : public QWidget {
    Q_OBJECT
public:
    explicit MoviePlayer(bool withPicture, QWidget* parent = nullptr);

    // The file played; an empty URL takes the movie away.
    void SetMovie(const QUrl& file);
    QUrl Movie() const { return movie_; }
    void Play();
    void Stop();
    bool Playing() const;
    // The height of the controller bar, not counted in a movie's height.
    static int BarHeight();
    // Whether the system can play movies and sounds here.
    static bool PlaybackAvailable();

private:
    void updateBar();
    bool makePlayer();
    void ShowPoster(bool poster);

    bool withPicture_;
    QMediaPlayer* player_ = nullptr;
    QVideoWidget* video_ = nullptr;
    // The frames pass here to be turned upright (a phone's portrait movie).
    class QVideoSink* frames_ = nullptr;
    int turn_ = 0;
    class QLabel* poster_ = nullptr;
    controls::MovieController* bar_;
    QUrl movie_;
};
