#include "windows/Backdrop.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace windows {

void DrawBackdrop(const controls::ControlEvent& e, const QImage& picture) {
    if (e.graphics && !picture.isNull()) e.graphics->drawImage(QPoint(0, 0), picture);
}

void CentreOnScreen(QWidget* window, QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace windows
