#include "windows/Backdrop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

QRect FitInArea(const QRect& client, const QMargins& frame, const QRect& area, const QSize& minimum) {
    QRect fitted = client;
    const QSize room = area.marginsRemoved(frame).size();
    if (fitted.width() > room.width()) fitted.setWidth(qMax(minimum.width(), room.width()));
    if (fitted.height() > room.height()) fitted.setHeight(qMax(minimum.height(), room.height()));
    QRect outer = fitted.marginsAdded(frame);
    if (outer.right() > area.right()) outer.moveRight(area.right());
    if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
    if (outer.left() < area.left()) outer.moveLeft(area.left());
    if (outer.top() < area.top()) outer.moveTop(area.top());
    return outer.marginsRemoved(frame);
}

namespace {

QMargins FrameOf(const QWidget* window) {
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()};
}

// The available area of the screen that holds the window's centre, or of
// the main screen; empty without a screen.
QRect AreaFor(const QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Refits a window at each showing, and once more at the first exposure
// after it, when the window manager has framed it.
class ShowingFitter : public QObject {
public:
    explicit ShowingFitter(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            FitOnScreen(window_);
            QWindow* handle = window_->windowHandle();
            if (handle && handle != watching_) {
                handle->installEventFilter(this);
                watching_ = handle;
            }
            awaitingFrame_ = true;
        } else if (awaitingFrame_ && watched == watching_ && event->type() == QEvent::Expose &&
                   watching_->isExposed()) {
            awaitingFrame_ = false;
            FitOnScreen(window_);
        }
        return false;
    }

private:
    QWidget* window_;
    QPointer<QWindow> watching_;
    bool awaitingFrame_ = false;
};

}  // namespace

void KeepOnScreen(QWidget* window) {
    const QRect area = AreaFor(window);
    if (area.isEmpty()) return;
    const QRect client = window->geometry();
    const QRect fitted = FitInArea(client, FrameOf(window), area, client.size());
    if (fitted.topLeft() != client.topLeft()) window->move(window->pos() + (fitted.topLeft() - client.topLeft()));
}

void FitOnScreen(QWidget* window) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    const QRect area = AreaFor(window);
    if (area.isEmpty()) return;
    const QRect client = window->geometry();
    const QRect fitted = FitInArea(client, FrameOf(window), area, window->minimumSize());
    if (fitted != client) window->setGeometry(fitted);
}

void FitOnScreenWhenShown(QWidget* window) { new ShowingFitter(window); }

namespace {
QPointer<QWidget> g_mainWindow;
}  // namespace

void SetMainWindow(QWidget* window) { g_mainWindow = window; }

QWidget* MainWindow() { return g_mainWindow.data(); }

}  // namespace windows
