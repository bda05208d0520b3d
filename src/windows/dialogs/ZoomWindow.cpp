/*
 * Draws an enlarged cut of the edited picture in a small tool window. The main window drives it
 * through static calls: ToggleFromToolbar resets the zoom and opens it, Follow stores the picture
 * pixel under the mouse and asks for a repaint, and ZoomCanvas_Paint turns that pixel, the zoom
 * and the canvas size into a source rectangle stretched over the canvas.
 * RizadiInterface::ZoomWindowVisible is kept apart from the window's existence and decides whether
 * clicks and mouse moves count, so a window can be open yet idle.
 */
#include "windows/dialogs/ZoomWindow.h"

#include "controls/Canvas.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "windows/Backdrop.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A QPointer turns null by itself when the window is destroyed, so Get() then builds a new one and
// Existing() returns nullptr.
QPointer<ZoomWindow> g_instance;

// Truncates toward zero (2.9 gives 2, -1.6 gives -1). The clamp comes before the cast because
// casting a double outside the 32-bit range is undefined; NaN passes through a clamp, so it is
// turned into 0 first.
qint32 Whole(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(std::clamp(std::trunc(value), lowest, highest));
}

const controls::ControlRow kCanvas = {
    .kind = QStringLiteral("Canvas"),
    .name = QStringLiteral("ZoomCanvas"),
    .geometry = {0, 0, 200, 200},
    .events = {QStringLiteral("Paint")},
    .properties = {{QStringLiteral("LockLeft"), true},
                   {QStringLiteral("LockTop"), true},
                   {QStringLiteral("LockRight"), true},
                   {QStringLiteral("LockBottom"), true},
                   {QStringLiteral("AcceptFocus"), false}},
};

}  // namespace

// ---------------------------------------------------------------- arithmetic

qint32 ZoomWindow::Larger(qint32 zoom) { return std::clamp<qint64>(qint64(zoom) * 2, 1, kMaxZoom); }

// Halves and drops the fraction: 5 gives 2, while 1 gives 0.5, then 0, which the clamp lifts back
// to 1.
qint32 ZoomWindow::Smaller(qint32 zoom) { return std::clamp<qint32>(Whole(zoom / 2.0), 1, kMaxZoom); }

// With a 200 x 200 canvas, zoom 4 and centre (100, 100), half the width in picture pixels is 200 /
// 8 = 25, so the result starts at (75, 75) and is 50 x 50. Near the picture's edge the origin can
// be negative: centre 0 gives -25.
QRect ZoomWindow::SourceRect(QSize canvas, qint32 zoom, QPoint centre) {
    // A zoom below 1 counts as 1, which keeps the divisions below from dividing by zero.
    const double z = std::max<qint32>(zoom, 1);
    const double w = canvas.width(), h = canvas.height();
    return QRect(Whole(centre.x() - w / (2 * z)), Whole(centre.y() - h / (2 * z)), Whole(w / z), Whole(h / z));
}

QString ZoomWindow::TitleFor(qint32 zoom) { return Constantes::ZoomWindowTitle() + QString::number(zoom); }

// ---------------------------------------------------------------- the window

ZoomWindow& ZoomWindow::Get() {
    if (!g_instance) g_instance = new ZoomWindow();
    return *g_instance;
}

ZoomWindow* ZoomWindow::Existing() { return g_instance.data(); }

ZoomWindow::ZoomWindow() : QWidget(windows::MainWindow(), Qt::Tool) {
    // Closing deletes the window, so the pixel followed and the blank state start afresh in the
    // next one.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setObjectName(QStringLiteral("ZoomWindow"));
    controls::ApplyWindowProperties(this, {{QStringLiteral("Title"), Constantes::CaptionZoom()},
                                           {QStringLiteral("Width"), 200},
                                           {QStringLiteral("Height"), 200},
                                           {QStringLiteral("MinWidth"), 64},
                                           {QStringLiteral("MinHeight"), 64},
                                           {QStringLiteral("MaxWidth"), 32000},
                                           {QStringLiteral("MaxHeight"), 32000}});
    controls::ControlHandlers handlers;
    // The key is the row's name and its event joined by an underscore; it has to change together
    // with kCanvas.
    handlers.Add(QStringLiteral("ZoomCanvas_Paint"), [this](const controls::ControlEvent& e) {
        if (e.graphics) ZoomCanvas_Paint(*e.graphics);
    });
    controls::CreateControls(this, std::span(&kCanvas, 1), handlers, controls_);
    ZoomCanvas()->setAccessibleName(Constantes::ZoomWindowPicture());
    ZoomCanvas()->setMouseTracking(false);
    // The canvas is cleared to the window's colour before each paint.
    ZoomCanvas()->setAutoFillBackground(true);
    // Placed before it is shown, so that it does not appear elsewhere first and then jump.
    Event_Open();
    show();
}

ZoomWindow::~ZoomWindow() = default;

controls::Canvas* ZoomWindow::ZoomCanvas() const {
    return controls_.As<controls::Canvas>(QStringLiteral("ZoomCanvas"));
}

void ZoomWindow::Event_Open() {
    // Both values at or below 0 mean that no place is remembered; one positive value is enough to
    // keep the pair. For an available area starting at (0, 25) and 1920 wide, the default is top
    // 175, left 1520.
    if (RizadiInterface::ZoomWindowTop <= 0 && RizadiInterface::ZoomWindowLeft <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        RizadiInterface::ZoomWindowTop = available.top() + 150;
        RizadiInterface::ZoomWindowLeft = available.left() + available.width() - 400;
    }
    move(RizadiInterface::ZoomWindowLeft, RizadiInterface::ZoomWindowTop);
}

void ZoomWindow::Refresh() {
    // The canvas covers the window and paints its whole area, so an update
    // of the window alone paints nothing: the title and the canvas are
    // refreshed themselves.
    setWindowTitle(TitleFor(RizadiStrings::ZoomInTheZoomWindow));
    ZoomCanvas()->update();
}

void ZoomWindow::paintEvent(QPaintEvent* event) {
    setWindowTitle(TitleFor(RizadiStrings::ZoomInTheZoomWindow));
    QWidget::paintEvent(event);
}

void ZoomWindow::ZoomCanvas_Paint(QPainter& g) {
    // The title follows every repaint, also one of the canvas alone.
    setWindowTitle(TitleFor(RizadiStrings::ZoomInTheZoomWindow));
    const QImage& picture = RizadiStrings::PicPreview;
    // Returning without drawing leaves just the cleared background, which is how the magnifier
    // goes blank.
    if (picture.isNull() || blank_) return;
    const QSize size = ZoomCanvas()->size();
    const QRect source = SourceRect(size, RizadiStrings::ZoomInTheZoomWindow, {XatThatMoment, YatThatMoment});
    // A canvas side shorter than the zoom leaves no whole picture pixel to show: 50 / 64 truncates
    // to 0.
    if (source.width() <= 0 || source.height() <= 0) return;
    // Each picture pixel a Z x Z square: no smoothing.
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    g.drawImage(QRect(QPoint(0, 0), size), picture, source);
}

void ZoomWindow::closeEvent(QCloseEvent* event) {
    // Runs while ZoomWindowVisible is still true; the flag is cleared further down.
    if (Closed) Closed();
    // x() and y() include the window frame, as move() in Event_Open does, so the window reopens
    // exactly where it was closed. Closing from the title bar and from the toolbar both pass here.
    RizadiInterface::ZoomWindowTop = y();
    RizadiInterface::ZoomWindowLeft = x();
    RizadiInterface::ZoomWindowVisible = false;
    event->accept();
}

// ---------------------------------------------------------------- what the main window asks

ZoomWindow::PreviewPointer ZoomWindow::ToggleFromToolbar() {
    if (RizadiStrings::PicPreview.isNull()) {
        RizadiInterface::ZoomWindowVisible = false;
        return PreviewPointer::Unchanged;
    }
    if (RizadiInterface::ZoomWindowVisible) {
        RizadiInterface::ZoomWindowVisible = false;
        if (ZoomWindow* window = Existing()) window->close();
        return PreviewPointer::Arrow;
    }
    // The zoom is set before Get(), because a new window shows itself in its constructor and its
    // title and canvas read this value.
    RizadiStrings::ZoomInTheZoomWindow = 2;
    ZoomWindow& window = Get();
    window.show();
    window.raise();
    window.Refresh();
    RizadiInterface::ZoomWindowVisible = true;
    return PreviewPointer::MagnifyLarger;
}

ZoomWindow::PreviewPointer ZoomWindow::PreviewClicked(bool smaller) {
    if (!RizadiInterface::ZoomWindowVisible) return PreviewPointer::Unchanged;
    // A reference to the shared setting, so the assignment below changes the zoom that painting
    // and the title read.
    qint32& zoom = RizadiStrings::ZoomInTheZoomWindow;
    zoom = smaller ? Smaller(zoom) : Larger(zoom);
    if (ZoomWindow* window = Existing()) window->Refresh();
    return smaller ? PreviewPointer::MagnifySmaller : PreviewPointer::MagnifyLarger;
}

void ZoomWindow::Follow(QPoint picturePixel) {
    ZoomWindow* window = Existing();
    if (!window || !RizadiInterface::ZoomWindowVisible) return;
    window->XatThatMoment = picturePixel.x();
    window->YatThatMoment = picturePixel.y();
    // The first pixel followed after Clear() ends the blank state.
    window->blank_ = false;
    window->ZoomCanvas()->update();
}

void ZoomWindow::Clear() {
    ZoomWindow* window = Existing();
    if (!window || !RizadiInterface::ZoomWindowVisible) return;
    window->blank_ = true;
    window->ZoomCanvas()->update();
}
