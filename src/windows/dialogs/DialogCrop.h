#pragma once
// The crop sheet: cuts the picture being corrected (RizadiStrings::PicPreview)
// down to a typed width and height. A 3 x 3 grid of buttons chooses the part
// that remains (anchor 0 the top-left cell, 4 the centre, 8 the bottom-right;
// row * 3 + column); the buttons around the anchor show arrows pointing away
// from it, the way the picture shrinks.
//
// OK cuts the picture (only when the typed size fits inside it), refits the
// preview and commits the correction (PictureSheet.h); Cancel changes
// nothing. Each opening builds a new sheet with the picture's size in both
// fields and the centre anchor.
//
// The cut is taken from the picture itself, never from what the preview
// shows over it (the crop band's outline), so no mark of the preview ever
// reaches the file.
#include "controls/ControlFactory.h"
#include "windows/dialogs/PictureSheet.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>

class DialogCrop : public QDialog {
    Q_OBJECT
public:
    // Builds the sheet for the current picture (Event_Open runs).
    explicit DialogCrop(PictureSheetHost& host, QWidget* parent = nullptr);

    // Builds the sheet and shows it on `window` until OK or Cancel.
    static void ShowOn(PictureSheetHost& host, QWidget* window);

    // The anchor cell, 0..8.
    qint32 SelectedBevel = 4;
    // The picture's size when the sheet opened.
    qint32 PicWidth = 0;
    qint32 PicHeight = 0;

    const controls::ControlSet& Controls() const { return controls_; }

    // The icon of each grid button around an anchor: the number of the
    // program's arrow icon (240 up, then an eighth of a turn clockwise each,
    // to 247 up-left), 0 for a button without one.
    static std::array<qint32, 9> ArrowsAround(qint32 anchor);
    // The top-left corner of the part kept of a picture of `picture` pixels
    // cut to `kept` pixels with that anchor; half a difference is truncated.
    static QPoint CropOrigin(qint32 anchor, QSize picture, QSize kept);
    // A new 32-bit picture of `kept` pixels copied from `picture` at the
    // anchor's origin; null when `kept` is empty or does not fit.
    static QImage CutPicture(const QImage& picture, qint32 anchor, QSize kept);
    // A typed number read as the framework reads one: the longest leading
    // number (blanks before it skipped), 0 when there is none, truncated to
    // a 32-bit integer.
    static qint32 Val(const QString& text);

    // Shows the arrows around SelectedBevel.
    void PutArrows();

private:
    void Event_Open();
    void BevelPosition_Action(qint32 index);
    void PushOk_Action();

    PictureSheetHost& host_;
    controls::ControlSet controls_;
};
