#pragma once
// The arithmetic of the full-screen view, apart from its widgets: which item
// comes next, the scale a new item is shown at, where it stands, how the
// zoom, the pans and the drags move it, the caption, the help text, the
// slideshow clock, the key map and the pointer shape. DialogFullPreview
// (DialogFullPreview.h) keeps the state and places its controls by these
// rules; each rule is a plain function, so the rules are checked without a
// screen.
//
// Sizes: W and H are the window's width and height (the screen's); the
// natural size is the picture's or the movie frame's. Shown sizes are
// Doubles; every conversion to whole pixels is Pixels().
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace fullscreen {

// A Double position or size in whole pixels: truncated toward zero, held
// within the 32-bit range (a NaN is 0).
qint32 Pixels(double value);

// ---------------------------------------------------------------- items

// The next and the previous index among 0..n, wrapping at both ends; 0 when
// the document is empty (n < 0).
qint32 Next(qint32 index, qint32 n);
qint32 Previous(qint32 index, qint32 n);

// ---------------------------------------------------------------- scale and place

// The fitting preferences (RizadiInterface::ShowDiaporamaFitToScreen,
// FitIfBigger, FitIfSmaller).
struct FitPrefs {
    bool fitToScreen = true;
    bool fitIfBigger = true;
    bool fitIfSmaller = false;
};
FitPrefs CurrentFitPrefs();

// The scale that fits the whole item in the window: the smaller of W / width
// and H / height. An item without a size (a movie without a picture track)
// has none and is shown at 1.0.
double FitRatio(QSize window, QSize natural);
// Wider or taller than the window, whole pixels, strictly.
bool LargerThan(QSize window, QSize natural);
// The scale a freshly loaded item is shown at, by the fitting preferences.
double InitialZoom(QSize window, QSize natural, const FitPrefs& prefs);

// Where an item stands: its shown size and its centred top-left corner
// (negative when it overflows the window; nothing is clamped).
struct Shown {
    double width = 0;
    double height = 0;
    qint32 left = 0;
    qint32 top = 0;
};
Shown Place(QSize window, QSize natural, double zoom);

// Whether a shown item is wider or taller than the window (strictly).
bool Overflows(QSize window, double shownWidth, double shownHeight);

// Where a movie's controller bar stands: under the movie's rectangle
// `movie`, as wide as the part of it on screen but at least
// kControllerMinWidth (and at most the window), centred under that part,
// and held within the window, over the movie's bottom when the movie
// reaches the window's.
inline constexpr int kControllerMinWidth = 240;
QRect ControllerPlace(QSize window, const QRect& movie, int barHeight);

// ---------------------------------------------------------------- zoom

inline constexpr double kZoomMax = 16.0;
inline constexpr double kZoomMin = 0.0625;
// Twice the scale, at most kZoomMax; half of it, at least kZoomMin. The
// limits hold for the result, so a scale beyond them comes back to them.
double ZoomIn(double zoom);
double ZoomOut(double zoom);

// ---------------------------------------------------------------- pans

// One step of a pan along one axis: `position` is the canvas's Left (or
// Top), `window` the window's width (or height), `shown` the item's shown
// width (or height). A step is a twentieth of the window. Towards the start
// (left arrow, up arrow) the coordinate grows and more of the picture's left
// (top) part shows; towards the end it shrinks. An overflowing picture stays
// between window - shown and 0; a picture that fits goes back to the centre.
qint32 StepTowardsStart(qint32 position, qint32 window, double shown);
qint32 StepTowardsEnd(qint32 position, qint32 window, double shown);
// The jumps to an edge: only along an axis on which the picture overflows
// (no value otherwise). Start: its left (top) edge at the window's; end: its
// right (bottom) edge at the window's.
std::optional<qint32> EdgeStart(qint32 window, double shown);
std::optional<qint32> EdgeEnd(qint32 window, double shown);
// A drag along one axis on which the picture overflows: the picture follows
// the pointer from where it stood at the press, held so that it covers the
// window.
qint32 DragTo(qint32 positionAtPress, qint32 pointer, qint32 pointerAtPress, qint32 window, double shown);
// A drag counts as moved only when the pointer left both the row and the
// column of the press.
bool MovedFrom(QPoint pointer, QPoint pointerAtPress);

// ---------------------------------------------------------------- texts

// The caption band: the item's path, its place "(i/count)", then the
// unreadable mark or, when the scale is not 1, the scale, then the
// slideshow and pause marks.
struct CaptionState {
    QString path;          // the item's absolute path
    qint32 index = 0;      // 0-based
    qint32 n = -1;         // the document's upper index
    bool readable = true;  // a picture or a movie is loaded
    double zoom = 1.0;
    bool slideshow = false;
    bool paused = false;
};
QString Caption(const CaptionState& state);
// The scale as the caption writes it ("2", "0.5", "1.28", "0.0625").
QString RatioText(double zoom);

// The help overlay's lines, first the H line, then an empty line, then the
// keys.
QStringList HelpLines();

// ---------------------------------------------------------------- slideshow

// The period in seconds of the stored slideshow choice: the rows 1 to 7 of
// the preferences stand for 1, 2, 3, 4, 5, 10 and 20 seconds; a stored
// value above 7 is the longest row; 0 or below (a damaged preferences file)
// has no period: the slideshow then never moves on by itself.
qint32 SlideshowSeconds(qint32 stored);
// One tick of the slideshow's one-second clock while it runs (not paused,
// no movie playing): counts the tick and answers whether the item changes
// now, every `seconds` ticks; the caller then shows the next item and sets
// `ticks` back to 0.
bool SlideshowTick(qint32& ticks, qint32 seconds);

// ---------------------------------------------------------------- commands

enum class Command {
    None,
    Next,
    Previous,
    MoveLeft,
    MoveRight,
    MoveUp,
    MoveDown,
    GoHome,
    GoEnd,
    GoPageUp,
    GoPageDown,
    ZoomIn,
    ZoomOut,
    ActualSize,
    Close,
    Help,
    Fit,
    Slideshow,
    RotateClockwise,
    RotateBack,
};
// The command of a typed key by its character code (controls/KeyCodes.h:
// 3 Enter, 13 Return, 8 Backspace, 27 Escape, 28..31 arrows, 1 Home, 4 End,
// 11 and 12 Page Up and Down, else the character; 174, the character ®, is
// the rotation back, typed as Alt+R).
Command CommandForKey(int code);

enum class Pointer { Arrow, OpenHand, ClosedHand, MagnifyLarger, MagnifySmaller };
// The pointer over the picture: the zoom-in pointer while the command key
// (Ctrl) is down, the zoom-out pointer while the option key (Alt) is down,
// the open hand over a picture that overflows the window, else the arrow.
Pointer PointerFor(bool command, bool option, bool overflows);

}  // namespace fullscreen
