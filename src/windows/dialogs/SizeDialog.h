#pragma once
// The resize sheet: a new width and height, in pixels, for the picture being
// corrected in the main window (RizadiStrings::PicPreview). It opens on the
// picture's size; while the keep-proportions toggle is on, typing in one
// field rewrites the other from the picture's own ratio (multiplied first,
// divided second, rounded down). OK replaces the picture by a copy scaled to
// the two values and commits it: the main window refits its preview, then
// the picture is written to its file at once (automatic saving) or marked
// changed. Cancel changes nothing.
//
// OK is refused while either value is below 1; when no picture can be made
// at the size asked (a side beyond what the picture routines make), the
// picture stays as it was and nothing is marked changed.
#include "controls/ControlFactory.h"

#include <QDialog>

class EditFieldChiifres;
class QLineEdit;
class QPushButton;

namespace controls {
class BevelButton;
}

class SizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit SizeDialog(QWidget* parent = nullptr);

    // Opens the sheet on `parent` (modal within it) with the edited
    // picture's size and returns once it has closed: true when OK replaced
    // the picture. Nothing opens without an edited picture.
    static bool Run(QWidget* parent);

    // The number at the start of a text ("640", "12px" -> 12, "2.9" -> 2.9,
    // "" or "px" -> 0), as the fields are read.
    static double Val(const QString& text);
    // A field's value as a whole number: truncated toward zero, held in the
    // 32-bit range.
    static qint32 WholeValue(const QString& text);
    // The side that keeps the picture's ratio when the other side is typed:
    // floor(pictureOther * typed / pictureTyped); 0 for a picture without
    // size.
    static qint32 ProportionalSide(qint32 pictureTyped, qint32 pictureOther, double typed);

    EditFieldChiifres* EditWidth() const;
    EditFieldChiifres* EditHeight() const;
    controls::BevelButton* BevelProportionnel() const;
    QPushButton* PushOk() const;
    QPushButton* PushCancel() const;
    const controls::ControlSet& Controls() const { return controls_; }

    // Whether OK applied a new picture.
    bool Applied() const { return applied_; }

private:
    void Event_Open();
    void EditWidth_TextChange();
    void EditHeight_TextChange();
    // The proportion rule: a change of `typed` rewrites `other` from the
    // picture's own ratio while the toggle is on.
    void KeepRatio(QLineEdit* typed, QLineEdit* other, qint32 pictureTyped, qint32 pictureOther);
    void PushOk_Action();
    // OK takes only sizes of at least one pixel each way.
    void UpdateOk();

    qint32 PicWidth = 0;
    qint32 PicHeight = 0;
    bool Warmingup = false;
    bool applied_ = false;
    controls::ControlSet controls_;
};
