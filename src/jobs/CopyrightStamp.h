#pragma once
// Drawing the copyright notice into a picture, as pure functions on values
// (no globals, no widgets): the copyright job runs them on the thread pool,
// and the settings drawer's preview can draw the same overlay.
//
// Places: 0 top left, 1 top middle, 2 top right, 3 bottom left, 4 bottom
// middle, 5 bottom right, 6 centre; any other place draws nothing.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QtGlobal>

namespace CopyrightStamp {

// The point size of the copyright text for the size setting (a row of the
// list "7", "8", "10", "12" ... "100"): 7 for row 0, 6 + 2 x row otherwise;
// never below 1.
int PointSize(qint32 sizeRow);

// The grey of the text's mask for a transparency in percent (clamped to
// 0..100): transparency x 255 / 100, fraction dropped. The text is drawn
// with the opacity (255 - grey) / 255.
int MaskGrey(qint32 transparency);

// The starting point of a text of width w (its advance plus 2) and height h
// in a picture of W x H, y on the baseline:
//   0 (4, h)            1 ((W - w) / 2, h)            2 (W - w, h)
//   3 (4, H - h / 2)    4 ((W - w) / 2, H - h / 2)    5 (W - w, H - h / 2)
//   6 ((W - w) / 2, (H + h) / 2)
// halves worked out in floating point, fractions dropped. False for any
// other place.
bool TextOrigin(qint32 place, int W, int H, int w, int h, QPoint* origin);

// The top-left corner of a copyright picture of P x Q in a picture of W x H:
//   0 (0, 0)   1 ((W - P) / 2, 0)   2 (W - P, 0)   3 (0, H - Q)
//   4 ((W - P) / 2, H - Q)   5 (W - P, H - Q)   6 ((W - P) / 2, (H - Q) / 2)
// False for any other place.
bool PictureOrigin(qint32 place, int W, int H, int P, int Q, QPoint* origin);

struct TextStyle {
    QString family;           // font family ("" for the default font)
    int pointSize = 46;       // taken as pixels, as on a 72 dpi screen
    QColor color{0, 0, 0};
    qint32 transparency = 0;  // percent, 0 opaque .. 100 invisible
    qint32 place = 6;
};

// The picture with `text` drawn on one line at its place, in the style's
// font, size and colour, at the opacity of its transparency; only the text
// changes the picture. A text wider than the picture is cut at its edges.
// The result is 32-bit: RGB32 or ARGB32 as given, ARGB32 for other formats;
// null for a null picture. Drawn into `picture` itself when the caller
// hands it over (std::move), so a large picture is not copied.
QImage StampText(QImage picture, const QString& text, const TextStyle& style);

// The picture with `overlay` drawn over it at its own size, through its own
// transparency, at its place; cut at the picture's edges. Null for a null
// picture; a null overlay or another place leaves the picture as it is.
// Formats and copying as StampText.
QImage StampPicture(QImage picture, const QImage& overlay, qint32 place);

}  // namespace CopyrightStamp
