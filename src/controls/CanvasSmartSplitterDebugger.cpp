/*
 * Draws a splitter's geometry into two off-screen images of equal size, one with the colours and
 * one with the grey that sets their opacity, and joins the two when painting. clearP has to come
 * first: it makes the images while debug is set and blanks them, and the mark methods do nothing
 * while there is no picture. Each rectangle drawn widens the bounds that Event_Paint copies. An
 * event filter on the form keeps the overlay at the form's size.
 */
#include "controls/CanvasSmartSplitterDebugger.h"

#include "app/base/RizadiInterface.h"
#include "controls/FormControls.h"
#include "controls/SmartSplitter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kStrokeOpacity(68, 68, 68);  // mask grey of lines and outlines
const QColor kLabelOpacity(34, 34, 34);   // mask grey of label boxes
const QColor kLimitColour(0, 150, 0);
const QColor kOffsetColour(0, 0, 150);
const QColor kControlColour(200, 0, 0);

qint32 Whole(double value) { return static_cast<qint32>(value); }

// The colours with the mask's opacity: white in the mask is transparent.
QImage WithOpacity(const QImage& colours, const QImage& mask) {
    // ARGB32 is not premultiplied, so the colour channels stay unchanged beside any alpha. A mask
    // grey of 68 gives alpha 187, 34 gives 221 and white gives 0. Both images must have the same
    // size, because the mask is read at the same row and column.
    QImage out = colours.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* opacity = mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - opacity[x]);
    }
    return out;
}

QFont LabelFont() {
    QFont font(QStringLiteral("Geneva"));
    font.setPixelSize(9);
    font.setBold(true);
    return font;
}

}  // namespace

CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger(QWidget* parent) : controls::Canvas(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(false);
}

void CanvasSmartSplitterDebugger::showEvent(QShowEvent* event) {
    controls::Canvas::showEvent(event);
    Event_Open();
}

void CanvasSmartSplitterDebugger::Event_Open() {
    for (const char* lock : {"LockLeft", "LockTop", "LockRight", "LockBottom"}) setProperty(lock, true);
    boxHeight = 11;
    followForm();
}

// The overlay covers the window from its top-left corner and follows its size.
void CanvasSmartSplitterDebugger::followForm() {
    QWidget* form = controls::FormOf(this);
    if (!form || form == this) return;
    // The filter is installed once for each form followed. When the overlay has moved to another
    // form, the old one loses the filter first, so its resizes no longer reach this overlay.
    if (followed_ != form) {
        if (followed_) followed_->removeEventFilter(this);
        followed_ = form;
        form->installEventFilter(this);
    }
    controls::SetFormRect(this, QRect(QPoint(0, 0), form->size()));
}

bool CanvasSmartSplitterDebugger::eventFilter(QObject* watched, QEvent* event) {
    if (watched == followed_ && event->type() == QEvent::Resize) followForm();
    return controls::Canvas::eventFilter(watched, event);
}

bool CanvasSmartSplitterDebugger::createP() {
    // Answers true when there is no picture to draw on. Both images exist or neither does: if one
    // cannot be made, both are reset, so callers need to test only p. Later calls try again, but
    // the message is shown once for each overlay.
    if (debug && p.isNull()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->size() : QSize();
        if (!size.isEmpty()) {
            p = QImage(size, QImage::Format_RGB32);
            mask = QImage(size, QImage::Format_Grayscale8);
        }
        if (p.isNull() || mask.isNull()) {
            p = QImage();
            mask = QImage();
            if (!alreadyWarned) {
                alreadyWarned = true;
                RizadiInterface::MsgBox(QStringLiteral(
                    "CanvasSmartSplitterDebugger can not be initialized.   Not enough available memory."));
            }
        } else {
            p.fill(Qt::white);
            mask.fill(Qt::white);
        }
    }
    return p.isNull();
}

void CanvasSmartSplitterDebugger::clearP() {
    if (createP()) return;
    const QRect area(0, 0, width(), height());
    QPainter(&p).fillRect(area, Qt::white);
    QPainter(&mask).fillRect(area, Qt::white);
    // The bounds start inverted, so that the first rectangle sets them. With a width of 800, a
    // rectangle at x 100 that is 8 wide gives a minimum of 100 and a maximum of 108. Until then
    // the difference is not positive, and Event_Paint copies nothing.
    minXdrawn = width();
    minYdrawn = height();
    maxXdrawn = 0;
    maxYdrawn = 0;
}

void CanvasSmartSplitterDebugger::stroke(const std::function<void(QPainter&)>& draw) {
    // The same stroke in the picture, in the mark's colour, and in the mask.
    QPainter picture(&p);
    picture.setPen(QPen(colour_, 2));
    draw(picture);
    QPainter opacity(&mask);
    opacity.setPen(QPen(kStrokeOpacity, 2));
    draw(opacity);
}

void CanvasSmartSplitterDebugger::drawLine(qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
    // A line leaves the drawn bounds alone, so a paint shows only what lies inside the bounding
    // box of the rectangles.
    stroke([&](QPainter& g) { g.drawLine(x1, y1, x2, y2); });
}

void CanvasSmartSplitterDebugger::drawRect(qint32 x, qint32 y, qint32 width, qint32 height) {
    stroke([&](QPainter& g) { g.drawRect(x, y, width, height); });
    minXdrawn = std::min(minXdrawn, x);
    minYdrawn = std::min(minYdrawn, y);
    maxXdrawn = std::max(maxXdrawn, x + width);
    maxYdrawn = std::max(maxYdrawn, y + height);
}

void CanvasSmartSplitterDebugger::drawX(QWidget* control) {
    const QRect r = controls::FormRect(control);
    const qint32 l = r.x(), t = r.y(), w = r.width(), h = r.height();
    drawLine(l, t, l + w - 2, t + h - 2);
    drawLine(l, t + h - 2, l + w - 2, t);
}

void CanvasSmartSplitterDebugger::drawBox(QWidget* control) {
    const QRect r = controls::FormRect(control);
    drawRect(r.x(), r.y(), r.width(), r.height());
    if (!controls::Visible(control)) drawX(control);
}

// Alignment says what x stands for: 0 the left edge, 1 the centre, 2 the right edge. A box 60 wide
// at x 200 therefore starts at 200, 170 or 140. The width includes one spare pixel on either side
// of the text, and the text's baseline lies 9 pixels below the box's top.
void CanvasSmartSplitterDebugger::drawBoxedString(const QString& text, qint32 x, qint32 y, qint32 alignment) {
    const QFont font = LabelFont();
    const qint32 w = QFontMetrics(font).horizontalAdvance(text) + 2;
    if (alignment == 1)
        x = Whole(x - w / 2.0);
    else if (alignment == 2)
        x -= w;
    QPainter picture(&p);
    picture.fillRect(x, y, w, boxHeight, colour_);
    QPainter(&mask).fillRect(x, y, w, boxHeight, kLabelOpacity);
    picture.setFont(font);
    picture.setPen(QColor::fromHsvF(0, 0, 0.94));
    picture.drawText(x + 1, y + 9, text);
}

void CanvasSmartSplitterDebugger::markControl(QWidget* control) {
    if (p.isNull() || !control) return;
    colour_ = kControlColour;
    drawBox(control);
}

void CanvasSmartSplitterDebugger::markSplitter(SmartSplitter* splitter, qint32 low, qint32 high, bool vertical) {
    if (p.isNull() || !splitter) return;
    const QRect r = controls::FormRect(splitter);
    const qint32 l = r.x(), t = r.y(), w = r.width(), h = r.height();
    const qint32 m = splitter->MinLimitOffset, n = splitter->MaxLimitOffset, b = boxHeight;
    // The offsets count inwards from the limits: limits 100 and 500 with offsets 20 and 30 put the
    // lines at 120 and 470.
    const qint32 a = low + m, c = high - n;
    const QString minOffset = QStringLiteral("minLOffset=") + QString::number(m);
    const QString maxOffset = QStringLiteral("maxLOffset=") + QString::number(n);
    const QString minLimit = QStringLiteral("minLimit=") + QString::number(low);
    const QString maxLimit = QStringLiteral("maxLimit=") + QString::number(high);

    colour_ = kLimitColour;
    drawBox(splitter);
    colour_ = kOffsetColour;
    if (vertical) {
        drawLine(a, t, a, t + h - 2);
        // The two offset labels meet at the bar's middle without overlapping: for t 0 and h 200
        // this one covers 89 to 99 and the other starts at 100.
        drawBoxedString(minOffset, a, Whole(t + h / 2.0 - b), 0);
        drawLine(c, t, c, t + h - 2);
        drawBoxedString(maxOffset, c, Whole(t + h / 2.0), 2);
        colour_ = kLimitColour;
        drawRect(low, t, high - low, h);
        drawLine(low + 20, t, high - 22, t + h - 2);
        drawBoxedString(minLimit, low, t, 0);
        drawBoxedString(maxLimit, high, t + h - b, 2);
    } else {
        drawLine(l, a, l + w - 2, a);
        drawBoxedString(minOffset, Whole(l + w / 2.0), a, 1);
        drawLine(l, c, l + w - 2, c);
        drawBoxedString(maxOffset, Whole(l + w / 2.0), c - b + 2, 1);
        colour_ = kLimitColour;
        drawRect(l, low, w, high - low);
        drawLine(l + 20, low, l + w - 22, high - 2);
        drawBoxedString(minLimit, l, low, 0);
        drawBoxedString(maxLimit, l + w, high - b, 2);
    }
}

QImage CanvasSmartSplitterDebugger::marks() const {
    if (p.isNull()) return {};
    return WithOpacity(p, mask);
}

void CanvasSmartSplitterDebugger::Event_Paint(QPainter& g) {
    if (debug && !p.isNull()) {
        const QRect area(minXdrawn, minYdrawn, maxXdrawn - minXdrawn, maxYdrawn - minYdrawn);
        if (area.width() > 0 && area.height() > 0)
            g.drawImage(area.topLeft(), WithOpacity(p.copy(area), mask.copy(area)));
    }
    // Compared after drawing, so the marks made so far are shown once more before they are
    // blanked. The remembered size starts at 0, so the first paint of an overlay that has a size
    // clears too.
    if (width() != lastWidth || height() != lastHeight) clearP();
    lastWidth = width();
    lastHeight = height();
}
