#include "windows/Backdrop.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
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

void KeepOnScreen(QWidget* window) {
    QRect frame(window->pos(), window->size());
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    if (frame.topLeft() != window->pos()) window->move(frame.topLeft());
}

namespace {
QPointer<QWidget> g_mainWindow;
}  // namespace

void SetMainWindow(QWidget* window) { g_mainWindow = window; }

QWidget* MainWindow() { return g_mainWindow.data(); }

}  // namespace windows
