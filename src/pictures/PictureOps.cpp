/*
 * Colour changes, turns, crops and overlays on QImage pictures. The tone, brightness and contrast
 * functions reduce to a per-channel formula that one shared pixel loop runs over a copy, so the
 * caller's picture stays as it was. Results come back as 32-bit ARGB, except that turning upright
 * hands back unaffected pictures as they are and stamping in place paints on the caller's own
 * image. A null picture gives a null result.
 */
#include "pictures/PictureOps.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

int clampChannel(int v) { return std::clamp(v, 0, 255); }

// Runs fn(r, g, b) -> QRgb over a 32-bit copy of the picture, keeping alpha.
template <class Fn>
QImage mapPixels(const QImage& picture, Fn fn) {
    if (picture.isNull()) return {};
    // Not premultiplied, so the formula sees the true colours of translucent pixels. The copy may
    // still share the source's pixels; the non-const scanLine() detaches it before the first
    // write.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const QRgb c = fn(qRed(p), qGreen(p), qBlue(p));
            line[x] = qRgba(qRed(c), qGreen(c), qBlue(c), qAlpha(p));
        }
    }
    return out;
}

}  // namespace

QImage applyTone(const QImage& picture, const ToneFilter& f) {
    // Integer weights in thousandths, so the grey value is exact.
    const int wr = int(std::lround(f.factorRed * 1000));
    const int wg = int(std::lround(f.factorGreen * 1000));
    const int wb = int(std::lround(f.factorBlue * 1000));
    return mapPixels(picture, [&](int r, int g, int b) {
        // Adding 500 rounds to the nearest step: a weighted sum of 127600 gives 128, where plain
        // division would give 127.
        const int grey = clampChannel((wr * r + wg * g + wb * b + 500) / 1000);
        return qRgb(clampChannel(grey + f.tintRed), clampChannel(grey + f.tintGreen),
                    clampChannel(grey + f.tintBlue));
    });
}

QImage makeBlackAndWhite(const QImage& picture) {
    ToneFilter f;
    f.tintRed = int(f.factorRed * 0.23);
    f.tintGreen = int(f.factorGreen * 0.12);
    f.tintBlue = int(f.factorBlue * 0.65);
    return applyTone(picture, f);
}

QImage makeSepia(const QImage& picture) {
    // Taking the mean off leaves tints that add up to no more than the division's remainder, so
    // the picture is coloured with hardly any change in overall lightness.
    const int mean = (kSepiaTintRed + kSepiaTintGreen + kSepiaTintBlue) / 3;
    ToneFilter f;
    f.tintRed = kSepiaTintRed - mean;
    f.tintGreen = kSepiaTintGreen - mean;
    f.tintBlue = kSepiaTintBlue - mean;
    return applyTone(picture, f);
}

QImage adjustBrightness(const QImage& picture, int delta) {
    // A shift of 255 already turns every channel white or black, and the bound keeps the sums
    // below from overflowing.
    delta = std::clamp(delta, -255, 255);
    return mapPixels(picture, [&](int r, int g, int b) {
        return qRgb(clampChannel(r + delta), clampChannel(g + delta), clampChannel(b + delta));
    });
}

QImage adjustContrast(const QImage& picture, double factor) {
    if (!std::isfinite(factor) || factor < 0) factor = 0;
    // Spreads values around 128, which stays fixed: at factor 1.5, 200 becomes 236 and 20 becomes
    // -34, clamped to 0. Factor 0 gives flat grey.
    auto c = [&](int v) { return clampChannel(int(std::lround((v - 128) * factor + 128))); };
    return mapPixels(picture, [&](int r, int g, int b) { return qRgb(c(r), c(g), c(b)); });
}

namespace {
double within(double value, double limit) {
    // Zero is the neutral setting for both callers, so NaN or infinity leaves the colours
    // unchanged.
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, -limit, limit);
}
}  // namespace

QImage changeBrightnessAbsolute(const QImage& picture, double value) {
    // Maps -500..500 onto -255..255: 100 gives a shift of 51.
    return adjustBrightness(picture, int(std::lround(within(value, 500) * 255.0 / 500.0)));
}

QImage changeContrast(const QImage& picture, double value) {
    // Maps -10..10 onto factors 0..2: 5 gives 1.5, and -10 flat grey.
    return adjustContrast(picture, 1.0 + within(value, 10) / 10.0);
}

QImage rotate(const QImage& picture, int degrees) {
    if (picture.isNull()) return {};
    // The remainder of a negative number is negative in C++, hence the second step: -90 becomes
    // 270, and 450 becomes 90.
    const int d = ((degrees % 360) + 360) % 360;
    QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    if (d == 0) return src;
    QTransform t;
    t.rotate(d);
    // Quarter turns move whole pixels and need no smoothing. Other angles enlarge the image to its
    // bounding box, with transparent corners.
    const auto mode = (d % 90 == 0) ? Qt::FastTransformation : Qt::SmoothTransformation;
    return src.transformed(t, mode).convertToFormat(QImage::Format_ARGB32);
}

QImage flipHorizontal(const QImage& picture) {
    if (picture.isNull()) return {};
    return picture.convertToFormat(QImage::Format_ARGB32).mirrored(true, false);
}

QImage flipVertical(const QImage& picture) {
    if (picture.isNull()) return {};
    return picture.convertToFormat(QImage::Format_ARGB32).mirrored(false, true);
}

QImage turnUpright(QImage picture, int orientation) {
    if (picture.isNull() || orientation < 2 || orientation > 8) return picture;
    // Mirrored first, in place (half a turn is both mirrors), then turned
    // clockwise.
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7;
    // For 5, flipping top to bottom and then turning clockwise swaps x and y, which is the
    // mirroring along the diagonal.
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5;
    if (mirror || flip) picture = std::move(picture).mirrored(mirror, flip);
    const int turn = orientation >= 5 && orientation <= 7 ? 90 : orientation == 8 ? 270 : 0;
    if (turn != 0) picture = picture.transformed(QTransform().rotate(turn));
    return picture;
}

QImage crop(const QImage& picture, const QRect& rect) {
    if (picture.isNull()) return {};
    // Accepts a rectangle with negative width or height and cuts it to the picture; without
    // overlap the result is a null image.
    const QRect r = rect.normalized().intersected(picture.rect());
    if (r.isEmpty()) return {};
    return picture.copy(r).convertToFormat(QImage::Format_ARGB32);
}

QImage stamp(const QImage& picture, const QImage& overlay, QPoint at, double opacity) {
    if (picture.isNull()) return {};
    // QPainter cannot paint on indexed images, so the copy is converted first; callers of
    // stampInPlace must bring a paintable format themselves.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    stampInPlace(out, overlay, at, opacity);
    return out;
}

void stampInPlace(QImage& picture, const QImage& overlay, QPoint at, double opacity) {
    if (picture.isNull() || overlay.isNull()) return;
    QPainter painter(&picture);
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter.drawImage(at, overlay);
    painter.end();
}

}  // namespace pictures
