/*
 * Turns sizes and mouse points into preview geometry, with no widget and no state kept between
 * calls. FitPicture builds the PictureFit that PicturePercent, ClampToPicture, OnPicture and
 * CropRectangle then read, so they must be given the fit of the picture on screen. The caption
 * takes part through CaptionBand, whose height is what FitPicture reserves at the canvas's bottom.
 * A drag goes from canvas points, held on the picture by ClampToPicture, to picture pixels in
 * CropRectangle.
 */
#include "windows/main/PreviewGeometry.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

PictureFit FitPicture(qint32 w, qint32 h, qint32 cw, qint32 ch, qint32 captionBand) {
    PictureFit fit;
    fit.w = w;
    fit.h = h;
    fit.ww = w;
    fit.hh = h;
    const qint32 room = ch - std::max(0, captionBand);
    // With nothing to show or no room above the caption, the displayed size is 0 and dratio stays
    // 1, so later divisions and conversions stay defined.
    if (w <= 0 || h <= 0 || cw <= 0 || room <= 0) {
        fit.ww = fit.hh = 0;
        return fit;
    }
    const double rx = double(w) / cw;
    const double ry = double(h) / room;
    if (rx > 1 || ry > 1) {
        // The larger ratio wins, so that both sides fit: 4000 x 3000 in 800 x 640 with a band of
        // 40 leaves a room of 600, a dratio of 5 and 800 x 600 displayed.
        fit.dratio = rx > ry ? rx : ry;
        fit.ww = qint32(w / fit.dratio);
        fit.hh = qint32(h / fit.dratio);
    }
    fit.l = qint32((cw - fit.ww) / 2.0);
    // Centred, that picture would start at 20 and run under the caption; room - hh is 0, so it
    // starts at 0.
    fit.t = std::min(qint32((ch - fit.hh) / 2.0), room - fit.hh);
    return fit;
}

int CaptionBand(int lines, const QFontMetrics& metrics) {
    if (lines <= 0) return 0;
    constexpr int kGap = 4;
    return kCaptionBaseline + (lines - 1) * metrics.lineSpacing() + metrics.ascent() + kGap;
}

MovieFit FitMovie(qint32 mw, qint32 mh, const QRect& canvas) {
    MovieFit fit;
    const qint32 cw = canvas.width(), ch = canvas.height();
    if (mw <= 0 || mh <= 0 || cw <= 0 || ch <= 0) {
        fit.player = QRect(canvas.topLeft(), QSize(qMax(0, mw), qMax(0, mh)));
        return fit;
    }
    // The inverse sense of dratio, displayed pixels per movie pixel: 1280 x 720 in 640 x 480 gives
    // 0.5, a 640 x 360 player 60 pixels down.
    if (!(ch >= mh && cw >= mw)) fit.zoomratio = 1.0 / std::max(double(mh) / ch, double(mw) / cw);
    const qint32 width = qint32(fit.zoomratio * mw);
    const qint32 height = qint32(fit.zoomratio * mh);
    fit.player = QRect(canvas.left() + qint32((cw - width) / 2.0), canvas.top() + qint32((ch - height) / 2.0), width,
                       height);
    return fit;
}

QString PreviewCaption(const QString& name, qint32 row, qint32 count, qint32 w, qint32 h, const QString& size,
                       qint32 percent) {
    return name + QStringLiteral(" (") + QString::number(row + 1) + QLatin1Char('/') + QString::number(count) +
           QStringLiteral(") [") + QString::number(w) + QStringLiteral(" x ") + QString::number(h) +
           QStringLiteral(" pixels - ") + size + QStringLiteral(" ] ") + QString::number(percent) +
           QStringLiteral(" %");
}

QStringList CaptionLines(const QString& caption, const QFontMetrics& metrics, int width) {
    if (caption.isEmpty() || width <= 0) return {};
    if (metrics.horizontalAdvance(caption) <= width) return {caption};
    // The size part begins at the last " [": a name may hold one too.
    const qsizetype split = caption.lastIndexOf(QStringLiteral(" ["));
    QStringList lines;
    if (split > 0)
        lines << caption.left(split) << caption.mid(split + 1);
    else
        lines << caption;
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideMiddle, width);
    return lines;
}

qint32 PicturePercent(const PictureFit& fit) {
    if (fit.w <= 0) return 0;
    // The product is made in 64 bits, as a displayed width above 21,474,836 would overflow 32.
    return qint32(double(qint64(fit.ww) * 100) / fit.w);
}

QPoint ClampToPicture(const QPoint& point, const PictureFit& fit) {
    // The far edge l + ww is allowed, one past the last displayed pixel, so a band can span the
    // full width.
    return {std::max(std::min(point.x(), fit.l + fit.ww), fit.l), std::max(std::min(point.y(), fit.t + fit.hh), fit.t)};
}

bool OnPicture(qint32 x, qint32 y, const PictureFit& fit) {
    return fit.l <= x && x <= fit.l + fit.ww && fit.t <= y && y <= fit.t + fit.hh;
}

bool BandDrawn(const QPoint& anchor, const QPoint& corner) {
    // A flat band drawn leftward or upward counts as drawn, yet CropRectangle answers an empty
    // rectangle for it.
    return corner.x() < anchor.x() || corner.y() < anchor.y() || (corner.x() > anchor.x() && corner.y() > anchor.y());
}

QRect CropRectangle(const QPoint& anchor, const QPoint& corner, const PictureFit& fit) {
    const qint32 left = std::min(anchor.x(), corner.x()), right = std::max(anchor.x(), corner.x());
    const qint32 top = std::min(anchor.y(), corner.y()), bottom = std::max(anchor.y(), corner.y());
    const qint32 width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return {};
    // With dratio 5 and the picture at (0, 0), a band from (100, 50) to (300, 150) gives 1000 x
    // 500 pixels at (500, 250).
    const QRect rect(qint32((left - fit.l) * fit.dratio), qint32((top - fit.t) * fit.dratio),
                     qint32(width * fit.dratio), qint32(height * fit.dratio));
    // The band stays on the picture; rounding never takes it past an edge.
    return rect.intersected(QRect(0, 0, fit.w, fit.h));
}

