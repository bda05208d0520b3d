#pragma once
// The full-screen view: the document's items, pictures and movies, one at a
// time on a black screen that covers the screen of the main window, with
// zoom, pan, quarter turns, a caption band, a help overlay and a timed
// slideshow. It changes nothing in the document or on disk: a turn exists
// only in the window's own copy of the picture.
//
// The main window opens it on its current item with ShowPreview (browsing)
// or showAutomaticDiaporama (the slideshow running); both are modal and
// return once the window has closed. Every opening builds a new window, so
// nothing of the last one (zoom, pause, the slideshow's count) survives.
//
// The arithmetic (fit, zoom limits, pans, drags, caption, help, key map,
// slideshow clock) is FullScreenRules.h; this class keeps the state, reads
// the files and places its controls by those rules.
//
// The slideshow clock ticks once a second from the window's creation; what
// starts it can be replaced (SlideshowClock), so that the ticks can be given
// by hand.
#include "controls/Canvas.h"
#include "controls/ControlFactory.h"
#include "framework/MenuItem.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QVideoFrame>
#include <QWidget>

#include <functional>

class QMediaPlayer;
class QVideoSink;
namespace controls {
class MovieController;
}

// The picture canvas: a canvas that tells its window of presses, drags and
// releases, and which button the press was made with.
class FullPreviewCanvas : public controls::Canvas {
    Q_OBJECT
public:
    using Canvas::Canvas;
    std::function<bool(QPoint, bool contextual)> pressed;
    std::function<void(QPoint)> dragged;
    std::function<void(QPoint)> released;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;

private:
    bool contextual_ = false;
};

// The movie's picture: the player's frames drawn into the whole widget. A
// plain widget, stacked among its siblings as they are created, so the
// caption band and the help stay above a zoomed movie (a video widget is a
// window of its own, drawn over every sibling).
class FullPreviewMovie : public QWidget {
    Q_OBJECT
public:
    explicit FullPreviewMovie(QWidget* parent = nullptr);
    QVideoSink* VideoSink() const { return sink_; }
    // Forgets the frame shown.
    void Clear();
    // Frames are turned this far clockwise to be seen upright (a phone's
    // portrait movie: 90).
    void SetTurn(int degrees);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVideoSink* sink_;
    QVideoFrame frame_;
    int turn_ = 0;
};

class DialogFullPreview : public QWidget, public framework::MenuCommandTarget {
    Q_OBJECT
public:
    // The open window, else a new one (shown at once).
    static DialogFullPreview& Get();
    static DialogFullPreview* Existing();
    ~DialogFullPreview() override;

    // The entries: the window on the item `index`, modal; they return once
    // the window has closed.
    static void ShowPreview(qint32 index);
    static void showAutomaticDiaporama(qint32 index);
    // Shows the window on `index` (with the slideshow on when `automatic`)
    // and returns at once.
    void Open(qint32 index, bool automatic);

    // What starts the one-second slideshow clock for a new window: it calls
    // `tick` once a second while `owner` lives. Left empty, a repeating
    // 1000 ms timer of the window.
    using ClockStarter = std::function<void(QObject* owner, std::function<void()> tick)>;
    static inline ClockStarter SlideshowClock;

    // ---- items (next and previous wrap around; each loads its item)
    void Increment();
    void Decrement();
    void GoFirst();
    void GoLast();
    void Rotation();
    void RotationBack();
    // Selects the shown item in the main window's list, then closes.
    void CloseTheWindow();

    // ---- zoom, fit and pan
    void ZoomPlus();
    void ZoomMoins();
    void ZoomZero();
    void ZoomFull();
    void FitToScreen();
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    void GoHome();
    void GoEnd();
    void GoPageUp();
    void GoPageDown();

    // ---- slideshow, movies, help
    void StartStopDiaporama();
    void TimerDiaporamaAuto_Action();
    void MoviePlayerFullPreview_Play();
    void MoviePlayerFullPreview_Stop();
    void ShowHideHelp();

    // A typed key by its character code (controls/KeyCodes.h); 174 is the
    // turn back (Alt+R). Never consumes the key.
    bool Event_KeyDown(int code);

    void Event_EnableMenuItems() override;

    // ---- what is shown
    qint32 IndexPreview() const { return IndexPreview_; }
    double ZoomRatio() const { return zoomratio; }
    QSizeF Shown() const { return {DestW, DestH}; }
    const QImage& Picture() const { return PicPreview; }
    bool ShowsMovie() const { return !MyMovie.isEmpty(); }
    bool Slideshow() const { return IsAutoDiaporama; }
    bool Paused() const { return Pause; }
    qint32 Seconds() const { return secondes; }
    // The caption band's text.
    QString CaptionText() const;

    FullPreviewCanvas* CVPreview() const;
    FullPreviewMovie* MoviePlayerFullPreview() const;
    controls::Canvas* CvLabel() const;
    controls::Canvas* CanvasHelp() const;
    // The movie player, made at the first use.
    QMediaPlayer* Player();
    // The movie's controller bar (play/pause and the position), shown under
    // the movie while one is shown.
    controls::MovieController* MovieController() const { return controller_; }
    const controls::ControlSet& Controls() const { return controls_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DialogFullPreview();
    QSize Screen() const { return size(); }

    // The load step: reads the item at IndexPreview, fits, lays out, repaints.
    void Load();
    // DeltaW and DeltaH from the picture or the movie; false for neither.
    bool ReadNaturalSize();
    void FitToScreenIfPossible();
    void LireImage();
    void Turn(bool clockwise);
    bool Overflows() const;
    void StopMovie();
    void ObscureCursor();
    void ShowPointerIfMoved();
    void ApplyPointer();
    void PlaceHelp();

    void CVPreview_Paint(QPainter& g);
    void CvLabel_Paint(QPainter& g);
    void CanvasHelp_Paint(QPainter& g);
    bool CVPreview_MouseDown(QPoint at, bool contextual);
    void CVPreview_MouseDrag(QPoint at);
    void CVPreview_MouseUp(QPoint at);

    // The state every part of the view shares.
    qint32 IndexPreview_ = 0;
    qint32 l = 0;
    qint32 t = 0;
    double DestW = 0;
    double DestH = 0;
    double zoomratio = 0;
    qint32 DeltaW = 0;
    qint32 DeltaH = 0;
    qint32 OldTop = 0;
    qint32 OldLeft = 0;
    qint32 OldX = 0;
    qint32 OldY = 0;
    bool Pause = false;
    QString MyMovie;  // the movie file shown; empty for none
    bool IsAutoDiaporama = false;
    QImage PicPreview;
    qint32 secondes = 0;
    bool MoovieIsPlaying = false;

    controls::ControlSet controls_;
    QMediaPlayer* player_ = nullptr;
    controls::MovieController* controller_ = nullptr;
    QTimer timerMouse_;
    QTimer clock_;
    bool stoppingMovie_ = false;  // the view itself stops the player
    bool deactivated_ = false;    // the window lost the focus since its last load
    bool obscured_ = false;       // the pointer is hidden until the mouse moves
    QPoint obscuredAt_;           // where the pointer stood when it was hidden
    QSize movieSize_;             // the movie frame's size
    QImage scaled_;               // the picture at its shown size, when smaller
};
