#include "windows/Backdrop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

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

// Brings `window` within its screen's available area, made no smaller than
// `minimum`. It is moved by the distance its area moves, so that a place
// given to it as its frame's (before the window manager has framed it)
// stays its frame's.
void FitWithin(QWidget* window, const QSize& minimum) {
    const QRect area = AreaFor(window);
    if (area.isEmpty()) return;
    const QRect client = window->geometry();
    const QRect fitted = FitInArea(client, FrameOf(window), area, minimum);
    if (fitted.size() != client.size()) window->resize(fitted.size());
    if (fitted.topLeft() != client.topLeft()) window->move(window->pos() + (fitted.topLeft() - client.topLeft()));
}

// Whether the window manager places `widget` as a window of its own: a
// document, tool or dialog window, not a pop-up (a menu, a tip, a list's
// drop-down), which Qt places itself.
bool OpensAsWindow(const QWidget* widget) {
    if (!widget->isWindow()) return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// Refits windows at each showing, and once more at the first exposure
// after it, when the window manager has framed them: the windows given to
// it, or every window of the program. It watches the application's events,
// since a window's handle may be made anew before it appears (a window that
// comes to hold a web view).
class ShowingFitter : public QObject {
public:
    static ShowingFitter* Instance() {
        static QPointer<ShowingFitter> fitter;
        if (!fitter && QCoreApplication::instance()) fitter = new ShowingFitter();
        return fitter;
    }
    void Add(QWidget* window) { given_.push_back(window); }
    void AddEveryWindow() { everyWindow_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* shown = qobject_cast<QWidget*>(watched);
            if (shown && Fits(shown)) {
                FitOnScreen(shown);
                if (std::find(awaitingFrame_.begin(), awaitingFrame_.end(), shown) == awaitingFrame_.end())
                    awaitingFrame_.push_back(shown);
            }
        } else if (event->type() == QEvent::Expose && watched->isWindowType() &&
                   static_cast<QWindow*>(watched)->isExposed()) {
            const auto framed = std::find_if(awaitingFrame_.begin(), awaitingFrame_.end(), [&](const auto& window) {
                return window && window->windowHandle() == watched;
            });
            if (framed != awaitingFrame_.end()) {
                const QPointer<QWidget> window = *framed;
                awaitingFrame_.erase(framed);
                FitOnScreen(window);
            }
        }
        return false;
    }

private:
    ShowingFitter() : QObject(QCoreApplication::instance()) { parent()->installEventFilter(this); }

    bool Fits(QWidget* window) {
        std::erase_if(given_, [](const auto& w) { return !w; });
        std::erase_if(awaitingFrame_, [](const auto& w) { return !w; });
        if (everyWindow_ && OpensAsWindow(window)) return true;
        return std::find(given_.begin(), given_.end(), window) != given_.end();
    }

    bool everyWindow_ = false;
    std::vector<QPointer<QWidget>> given_;
    std::vector<QPointer<QWidget>> awaitingFrame_;
};

}  // namespace

void KeepOnScreen(QWidget* window) { FitWithin(window, window->size()); }

void FitOnScreen(QWidget* window) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    FitWithin(window, window->minimumSize());
}

void FitOnScreenWhenShown(QWidget* window) {
    if (ShowingFitter* fitter = ShowingFitter::Instance()) fitter->Add(window);
}

void FitEveryWindowOnScreen() {
    if (ShowingFitter* fitter = ShowingFitter::Instance()) fitter->AddEveryWindow();
}

namespace {
QPointer<QWidget> g_mainWindow;
}  // namespace

void SetMainWindow(QWidget* window) { g_mainWindow = window; }

QWidget* MainWindow() { return g_mainWindow.data(); }

}  // namespace windows
