#pragma once
// The settings drawer's form as data: its 217 controls in the order the
// drawer makes them, and the designer property lists they are made from.
//
// Each control is declared once, as a row that gives its kind, name (and
// index for the members of the two control arrays), page, rectangle in the
// drawer's coordinates, keyboard order, text size, the texts and icon its
// code sets, the events it reports and only those designer values that
// differ from its kind's. DesignerList() completes a row with its kind's
// values into the control's whole property list; the drawer writes that
// list out, reads it back into the row the control factory makes the
// control from, and adds what the code sets (texts, icon, text size,
// events). The drawer's own frame is a property list as well.
//
// Pages: a control on the page panel "TabPanelSection" is on page 1 to 8;
// page 0 is the drawer itself, outside the panel. The panel shows page
// v + 1 while its value is v.
#include "controls/ControlRow.h"
#include "controls/PropertyList.h"

#include <QByteArray>
#include <QString>

#include <span>

namespace FloatSettingsForm {

inline constexpr int kPageCount = 8;
inline constexpr int kControlCount = 217;
// The drawer makes its controls in groups of 30 (the last holds 7).
inline constexpr int kGroupSize = 30;

// Every control, in creation order. A row's kind is the class the control
// is made as; the members of the two control arrays are made as the arrays'
// classes, "FloatSettings.BevelSettings" and "FloatSettings.SeparatorSettings".
std::span<const controls::ControlRow> Rows();
// The row of a control; nullptr for a name (and index) the drawer has not.
const controls::ControlRow* Find(const QString& name, qint32 index = controls::kNoIndex);

// A control's whole designer property list: its row with its kind's values.
// A property that the code sets (a caption, text, help tag or popup rows
// from the localized texts) is left out, so the list never undoes it.
controls::PropertyList DesignerList(const controls::ControlRow& row);
// The same list in its byte form.
QByteArray DesignerBytes(const controls::ControlRow& row);

// The drawer's own frame.
controls::PropertyList WindowList();
QByteArray WindowBytes();

// The row the control factory makes a control from: the row read back from
// the control's designer bytes, with what the code sets. `error` says what
// could not be read.
controls::ControlRow FactoryRow(const controls::ControlRow& row, QString* error = nullptr);

// The page buttons' pictures, by their file names in the program's
// resources folder ("html.png"...). A picture that cannot be read is null.
QImage DrawerPicture(const QString& fileName);

}  // namespace FloatSettingsForm
