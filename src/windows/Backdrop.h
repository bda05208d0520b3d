#pragma once
// Small pieces the windows share: a canvas's backdrop picture, a window
// centred on a screen, a window kept on its screen, and the main window
// that floating windows stay above.
#include "controls/ControlFactory.h"

#include <QImage>

class QScreen;
class QWidget;

namespace windows {

// Draws `picture` at its own size at the canvas's top left corner, from
// the canvas's Paint event; a missing picture leaves the canvas as it is.
void DrawBackdrop(const controls::ControlEvent& e, const QImage& picture);

// Moves `window` so that it stands in the middle of the screen's available
// area (the main screen when `screen` is nullptr).
void CentreOnScreen(QWidget* window, QScreen* screen = nullptr);

// Moves `window` the least distance that brings it whole inside the
// available area of the screen that holds its centre (the main screen when
// none does); a window larger than the area keeps its top left corner in it.
void KeepOnScreen(QWidget* window);

// The program's main window, as the main window tells it when it is made;
// nullptr before and after. Floating windows (the magnifier, the HTML
// preview) are tool windows with it as their parent: they stay above it, as
// floating windows do, and go with it when it is minimized.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

}  // namespace windows
