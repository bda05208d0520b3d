#include "jobs/CopyrightStamp.h"

#include "pictures/PictureOps.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CopyrightStamp {

namespace {

// A floating-point value taken as a whole number: fraction dropped, kept
// inside the range of int.
int Whole(double value)
{
    // NaN would pass through the clamp below, and casting it, or a value beyond int, is undefined
    // in C++.
    if (std::isnan(value))
        return 0;
    value = std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return static_cast<int>(value);
}

// The picture in a 32-bit form that can be drawn into: as it is when it is
// RGB32 or ARGB32, else converted to ARGB32.
QImage Drawable(QImage picture)
{
    if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32)
        return picture;
    return std::move(picture).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int PointSize(qint32 sizeRow)
{
    if (sizeRow == 0)
        return 7;
    // Widened to 64 bits so that doubling an extreme row cannot overflow. Row 3 gives 12; row -5
    // gives -4, raised to 1.
    const qint64 size = 6 + 2 * qint64(sizeRow);
    return int(std::clamp<qint64>(size, 1, 10000));
}

int MaskGrey(qint32 transparency)
{
    // Integer division drops the fraction: 50 gives 12750 / 100 = 127.
    return std::clamp(transparency, 0, 100) * 255 / 100;
}

bool TextOrigin(qint32 place, int W, int H, int w, int h, QPoint* origin)
{
    // Negative when the text is wider than the picture, so both its ends are cut.
    const double middle = (double(W) - w) / 2.0;
    const double bottom = double(H) - double(h) / 2.0;
    QPoint p;
    switch (place) {
    case 0: p = QPoint(4, h); break;
    case 1: p = QPoint(Whole(middle), h); break;
    case 2: p = QPoint(W - w, h); break;
    case 3: p = QPoint(4, Whole(bottom)); break;
    case 4: p = QPoint(Whole(middle), Whole(bottom)); break;
    case 5: p = QPoint(W - w, Whole(bottom)); break;
    case 6: p = QPoint(Whole(middle), Whole((double(H) + h) / 2.0)); break;
    default: return false;
    }
    if (origin)
        *origin = p;
    return true;
}

bool PictureOrigin(qint32 place, int W, int H, int P, int Q, QPoint* origin)
{
    // Truncation is towards zero: W 100 and P 131 give -15.5, hence -15.
    const int middle = Whole((double(W) - P) / 2.0);
    QPoint p;
    switch (place) {
    case 0: p = QPoint(0, 0); break;
    case 1: p = QPoint(middle, 0); break;
    case 2: p = QPoint(W - P, 0); break;
    case 3: p = QPoint(0, H - Q); break;
    case 4: p = QPoint(middle, H - Q); break;
    case 5: p = QPoint(W - P, H - Q); break;
    case 6: p = QPoint(middle, Whole((double(H) - Q) / 2.0)); break;
    default: return false;
    }
    if (origin)
        *origin = p;
    return true;
}

QImage StampText(QImage picture, const QString& text, const TextStyle& style)
{
    if (picture.isNull())
        return {};
    QImage out = Drawable(std::move(picture));
    if (text.isEmpty())
        return out;
    QFont font;
    if (!style.family.isEmpty())
        font.setFamily(style.family);
    // Qt accepts only pixel sizes above zero.
    font.setPixelSize(std::max(style.pointSize, 1));
    const QFontMetricsF metrics(font, &out);
    // The 2 extra pixels keep right-aligned text slightly off the edge, since its start is W - w.
    const int w = Whole(metrics.horizontalAdvance(text) + 2);
    const int h = Whole(std::ceil(metrics.height()));
    QPoint origin;
    if (!TextOrigin(style.place, out.width(), out.height(), w, h, &origin))
        return out;
    QColor color = style.color;
    // Transparency 50 gives grey 127, so alpha 128.
    color.setAlpha(255 - MaskGrey(style.transparency));
    if (color.alpha() == 0)
        return out;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(origin, text);
    // Ends painting before the image is handed back, so no painter is still active on it.
    painter.end();
    return out;
}

QImage StampPicture(QImage picture, const QImage& overlay, qint32 place)
{
    if (picture.isNull())
        return {};
    QImage out = Drawable(std::move(picture));
    QPoint origin;
    // The null test comes first, so origin is computed only for a real overlay.
    if (overlay.isNull() || !PictureOrigin(place, out.width(), out.height(), overlay.width(), overlay.height(), &origin))
        return out;
    pictures::stampInPlace(out, overlay, origin, 1.0);
    return out;
}

}  // namespace CopyrightStamp
