#pragma once
// Small pure picture operations, each from a picture to a new picture.
// A null picture gives a null picture.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

namespace pictures {

// The tone filter behind black and white and sepia: every pixel becomes its
// grey value  (299*red + 587*green + 114*blue + 500) / 1000  (whole part),
// plus the tint of each channel, clamped to 0..255. Alpha is kept.
struct ToneFilter {
    double factorRed = 0.299;
    double factorGreen = 0.587;
    double factorBlue = 0.114;
    int tintRed = 0;
    int tintGreen = 0;
    int tintBlue = 0;
};
QImage applyTone(const QImage& picture, const ToneFilter& filter);

// Black and white: the tints are the grey factors times 0.23, 0.12 and 0.65,
// fraction dropped (all 0 with the factors above).
QImage makeBlackAndWhite(const QImage& picture);

// The sepia tint colour and the tints taken from it: each component less the
// mean of the three (223): 32, 22 and -52.
inline constexpr int kSepiaTintRed = 255, kSepiaTintGreen = 245, kSepiaTintBlue = 171;
QImage makeSepia(const QImage& picture);

// Adds `delta` (-255..255) to the three colour channels, clamped.
QImage adjustBrightness(const QImage& picture, int delta);
// Scales each colour channel's distance from 128 by `factor` (1 = unchanged), clamped.
QImage adjustContrast(const QImage& picture, double factor);

// The brightness and contrast sheet's corrections. Brightness `value` runs
// from -500 (black) to 500 (white): each colour channel gets value * 255 / 500
// added, rounded. Contrast `value` runs from -10 (flat grey) to 10 (twice
// the contrast): the factor of adjustContrast is 1 + value / 10. Both give
// an exact copy at 0; values outside their range are taken at its ends.
QImage changeBrightnessAbsolute(const QImage& picture, double value);
QImage changeContrast(const QImage& picture, double value);
// Rotates by a multiple of 90 degrees, clockwise (other angles: rotated smoothly, corners transparent).
QImage rotate(const QImage& picture, int degrees);
QImage flipHorizontal(const QImage& picture);
QImage flipVertical(const QImage& picture);
// The picture as its Exif orientation (1..8) says it is shown: mirrored
// and turned a quarter or half a turn, in its own format. Other values
// leave it as it is.
QImage turnUpright(QImage picture, int orientation);
// The part of the picture inside `rect` (clipped to the picture); null when nothing is left.
QImage crop(const QImage& picture, const QRect& rect);
// `overlay` drawn onto a copy of `picture` at `at`, with its transparency, at `opacity` (0..1).
QImage stamp(const QImage& picture, const QImage& overlay, QPoint at, double opacity = 1.0);
// The same drawn into `picture` itself, which keeps its format.
void stampInPlace(QImage& picture, const QImage& overlay, QPoint at, double opacity = 1.0);

}  // namespace pictures
