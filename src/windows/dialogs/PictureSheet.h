#pragma once
// What the picture sheets (crop, brightness and contrast) share: the main
// window's three services they call, the commit that ends every correction,
// and the way a sheet is shown on its window.
#include "controls/ControlFactory.h"

#include <QDialog>
#include <QList>

class PictureSheetHost {
public:
    virtual ~PictureSheetHost() = default;
    // Refits the preview picture (RizadiStrings::PicPreview) to the preview
    // area and repaints it.
    virtual void ResizeThenRefreshPicture() = 0;
    // Writes the corrected picture into the shown item's file. False when
    // nothing was written: the picture and its corrections then stay.
    virtual bool SavePreviewImage() = 0;
    // Sets the corrected-picture flag (RizadiStrings::Dirty) and the toolbar
    // items that follow it.
    virtual void MakeDirty(bool dirty) = 0;
};

// The end of every correction: with automatic saving the picture is saved
// at once and marked clean, else it is marked unsaved. A save that fails
// leaves it marked unsaved, so the correction is never lost silently.
void CommitCorrection(PictureSheetHost& host);

// Shows `sheet` as a sheet of `window` (modal to that window alone) and
// returns when it has closed. Without a window the sheet is modal to the
// program.
int RunSheet(QDialog& sheet, QWidget* window);

// The rows the sheets declare their controls with.
namespace sheetrows {
// Locked to the sheet's top and left edges, then `more`.
controls::PropertyList Locked(controls::PropertyList more = {});
// A label: designer alignment 1 left, 2 centred; in `parent` (a group box)
// when given.
controls::ControlRow Label(const char* name, QRect at, controls::TextSource text, int align, double size,
                           const QString& parent = {});
// The sheet's bold, centred title line.
controls::ControlRow Title(QRect at, controls::TextSource text, double size);
// Makes the sheet's controls from its rows.
void Create(QDialog* sheet, const QList<controls::ControlRow>& rows, const controls::ControlHandlers& handlers,
            controls::ControlSet& set);
}  // namespace sheetrows
