#pragma once
// Small pieces the windows share: a canvas's backdrop picture, a window
// centred on a screen, a window kept on its screen (every window of the
// program, once the layer is installed), and the main window that floating
// windows stay above.
//
// A window's place is its own area without the frame that the window
// manager puts around it (QWidget::geometry); the frame is known only once
// the window manager has framed the shown window, and is nothing before or
// without one.
#include "controls/ControlFactory.h"

#include <QImage>
#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace windows {

// Draws `picture` at its own size at the canvas's top left corner, from
// the canvas's Paint event; a missing picture leaves the canvas as it is.
void DrawBackdrop(const controls::ControlEvent& e, const QImage& picture);

// Moves `window` so that it stands in the middle of the screen's available
// area (the main screen when `screen` is nullptr).
void CentreOnScreen(QWidget* window, QScreen* screen = nullptr);

// The window's area `client`, with `frame` around it, brought inside `area`:
// first made no larger than the area holds, though never smaller than
// `minimum`, then moved the least distance that brings it whole inside; a
// window still larger than the area keeps the top left corner of its frame
// in it, so its title bar stays within reach. Answers the new window area.
QRect FitInArea(const QRect& client, const QMargins& frame, const QRect& area, const QSize& minimum);

// Moves `window` the least distance that brings it whole, frame included,
// inside the available area of the screen that holds its centre (the main
// screen when none does); a window larger than the area keeps its top left
// corner in it.
void KeepOnScreen(QWidget* window);

// Like KeepOnScreen, but a window too large for the area is first made
// smaller, down to its minimum size. A maximized, full-screen or minimized
// window is left alone.
void FitOnScreen(QWidget* window);

// From now on, each time `window` is shown it is fitted on its screen
// (FitOnScreen): before it appears, and again once the window manager has
// framed it, when the frame's size is known.
void FitOnScreenWhenShown(QWidget* window);

// The layer's one rule for where a window opens: from now on every window
// of the program (a document, tool or dialog window; not a menu, a tip or
// another pop-up) is fitted on its screen at each showing, as
// FitOnScreenWhenShown does, whether its place is the program's own first
// place or one stored at an earlier run, perhaps on a larger screen.
// InstallWindowLayer() installs it for the run; a second call changes
// nothing.
void FitEveryWindowOnScreen();

// The program's main window, as the main window tells it when it is made;
// nullptr before and after. Floating windows (the magnifier, the HTML
// preview) are tool windows with it as their parent: they stay above it, as
// floating windows do, and go with it when it is minimized.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

}  // namespace windows
