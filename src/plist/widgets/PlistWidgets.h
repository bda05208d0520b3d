#pragma once
// Keeping windows and the state of controls in a property-list tree.
//
// A window is kept as a dictionary under a key: "windowName" (its title) and
// "WindowPos" with "left", "top", "width" and "height" (its geometry).
// A control is kept under a key made from its object name: list boxes and
// pop-up menus under name + "." + index in their control array (the dynamic
// property "controlIndex"; -1 for a control outside an array) as a
// dictionary with "default" (the selected row's text) and "elements" (the
// rows); edit fields, labels, check boxes and radio buttons under their name
// alone, as a string or a boolean.
//
// Failures are recorded in the owning plist like every node operation; a null
// window or control throws framework::NilObjectException.
#include "plist/plistDict.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QWidget;

namespace PlistWidgets {

inline constexpr const char* kControlIndexProperty = "controlIndex";

// The control's index in its control array (-1 outside one).
int ControlIndex(const QWidget* control);
// name + "." + index: the key of a list box or pop-up menu.
QString ControlKey(const QWidget* control);

// Shows the messages that a plist with `debug` set records, in a message box.
void InstallDebugMessageBox();

// ---- Windows ------------------------------------------------------------------
void SetWindow(plistDict& node, const QString& key, QWidget* window);
// Puts the stored title and geometry into `window`; a missing entry is made
// from the window first, so the window keeps what it has.
void GetWindow(plistDict& node, const QString& key, QWidget* window);
void AppendWindow(plistDict& node, QWidget* window);

// ---- List boxes (one column: QListWidget; several: QTreeWidget, QTableWidget) --
void SetListbox(plistDict& node, QListWidget* listbox);
void SetListbox(plistDict& node, QTreeWidget* listbox);
void SetListbox(plistDict& node, QTableWidget* listbox);
// Adds the stored rows (it removes none); with `select`, selects the row
// whose text equals the stored default.
void GetListbox(plistDict& node, QListWidget* listbox, bool select);
void GetListbox(plistDict& node, QTreeWidget* listbox, bool select);
void GetListbox(plistDict& node, QTableWidget* listbox, bool select);
void AppendListbox(plistDict& node, QListWidget* listbox);
void AppendListbox(plistDict& node, QTreeWidget* listbox);
void AppendListbox(plistDict& node, QTableWidget* listbox);

// ---- Pop-up menus ---------------------------------------------------------------
void SetPopup(plistDict& node, QComboBox* popup);
void GetPopup(plistDict& node, QComboBox* popup, bool select);
void AppendPopup(plistDict& node, QComboBox* popup);

// ---- One value per control ---------------------------------------------------------
void SetEditField(plistDict& node, QLineEdit* field);
void SetEditField(plistDict& node, QPlainTextEdit* field);
void SetEditField(plistDict& node, QTextEdit* field);
void GetEditField(plistDict& node, QLineEdit* field);
void GetEditField(plistDict& node, QPlainTextEdit* field);
void GetEditField(plistDict& node, QTextEdit* field);
void SetStaticText(plistDict& node, QLabel* label);
void GetStaticText(plistDict& node, QLabel* label);
void SetCheckbox(plistDict& node, QCheckBox* box);
void GetCheckbox(plistDict& node, QCheckBox* box);
void SetRadio(plistDict& node, QRadioButton* button);
void GetRadio(plistDict& node, QRadioButton* button);

}  // namespace PlistWidgets
