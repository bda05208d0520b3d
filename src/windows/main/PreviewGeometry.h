#pragma once
// The arithmetic of the main window's preview, kept apart from the widgets
// so that it can be checked on its own: fitting a picture or a movie into
// the preview, the caption under it and the crop band.
//
// A picture is fitted into the canvas, never enlarged, and centred: a canvas
// point (x, y) shows the picture pixel ((x - l) * dratio, (y - t) * dratio).
// Every conversion of a real to a whole number drops the fraction.
#include <QRect>
#include <QString>
#include <QStringList>

class QFontMetrics;

struct PictureFit {
    qint32 w = 0, h = 0;    // the picture's own size
    qint32 ww = 0, hh = 0;  // its size as displayed
    qint32 l = 0, t = 0;    // its top-left corner in the canvas
    double dratio = 1.0;    // picture pixels per displayed pixel, 1 or more
};

// Fits a w x h picture into a cw x ch canvas whose bottom `captionBand`
// pixels hold the caption: the picture is fitted into the room above the
// caption and centred in the canvas, or raised to stand just above the
// caption when centred it would run under it.
PictureFit FitPicture(qint32 w, qint32 h, qint32 cw, qint32 ch, qint32 captionBand = 0);

// A movie's display scale (1 when it fits) and the player's rectangle,
// centred over the canvas's rectangle.
struct MovieFit {
    double zoomratio = 1.0;
    QRect player;
};
MovieFit FitMovie(qint32 mw, qint32 mh, const QRect& canvas);

// The caption of the shown item: "name (row/count) [w x h pixels - size ] percent %",
// row counted from 1.
QString PreviewCaption(const QString& name, qint32 row, qint32 count, qint32 w, qint32 h, const QString& size,
                       qint32 percent);
// The caption as drawn under the preview, in lines that each fit `width`
// pixels: the whole caption on one line when it fits; else the name and
// its place in the list on a first line, the size and scale on a second.
// A line still too wide loses characters from its middle, so the start of
// the name and the end of the line stay in view.
QStringList CaptionLines(const QString& caption, const QFontMetrics& metrics, int width);
// The caption's last line stands with its base this many pixels above the
// canvas's bottom, the lines above it one line spacing apart.
constexpr int kCaptionBaseline = 10;
// The room at the canvas's bottom that `lines` lines of caption take, with
// a small gap above them; 0 for no line.
int CaptionBand(int lines, const QFontMetrics& metrics);
// The displayed share of a picture, in whole percent rounded down.
qint32 PicturePercent(const PictureFit& fit);

// The crop band's moving corner, kept on the displayed picture.
QPoint ClampToPicture(const QPoint& point, const PictureFit& fit);
// Whether a press at (x, y) lies on the displayed picture (far edges included).
bool OnPicture(qint32 x, qint32 y, const PictureFit& fit);
// Whether the band between the anchor and the moving corner is drawn: not
// when the corner lies on the anchor, right of it on its row or below it in
// its column.
bool BandDrawn(const QPoint& anchor, const QPoint& corner);
// The picture pixels the band between two canvas corners covers, whatever
// the direction of the drag; an empty rectangle when the band has no width
// or no height.
QRect CropRectangle(const QPoint& anchor, const QPoint& corner, const PictureFit& fit);

