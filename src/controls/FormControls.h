#pragma once
// The controls of a window seen the way the window designer places them:
// every control in one flat list (those inside group boxes, tab pages and
// canvases included), each with its kind, its containing control, its tab
// page and its rectangle in window coordinates.
//
// The "form" of a control is the widget whose coordinates are the window's:
// the nearest widget holding it that was marked as a form (the control
// factory marks the widget it makes a window's controls on, so a form
// docked inside another window keeps its own coordinates), else the central
// widget of a QMainWindow, else the top-level widget. Left and
// Top are measured from the form's top-left corner whatever the control's
// Qt parent is, so a list inside a tab page has the same coordinates as in
// the window design.
//
// Geometry kept beside the widget: a control may be given a width or height
// of 0 or below (a splitter shrinks a control past nothing and grows it back
// by the same arithmetic). Qt cannot hold such sizes, so the rectangle that
// was asked for is kept on the widget together with the rectangle Qt
// applied; as long as the widget still stands where it was put, FormRect
// answers the rectangle asked for. A widget moved by anything else is read
// as it stands.
//
// Window properties that Qt has no name for are read from dynamic
// properties of the widget, which the window's builder sets:
//   "LockLeft", "LockTop", "LockRight", "LockBottom" (bool): the edges kept
//     at their distance from the window's edges when the window is resized
//     (unset, a control is locked to the left and the top, as the window
//     designer makes it);
//   "controlKind" (text): the control's kind when its Qt class does not say
//     it (a QLineEdit that is a "TextField", a frame that is a "Placard"...).
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace controls {

// Kinds of control the window designer knows. Class membership counts:
// a TabPanel is also a PagePanel, a SmartSplitter also a Canvas (IsA).
enum class Kind {
    Other,
    Listbox,  // any item view
    CheckBox,
    RadioButton,
    EditField,   // QLineEdit (one line), QTextEdit and QPlainTextEdit (multi-line)
    TextField,   // declared only ("controlKind")
    TextArea,    // declared only
    PopupMenu,   // QComboBox
    StaticText,  // QLabel; multi-line when it wraps words
    GroupBox,
    PagePanel,  // QStackedWidget
    TabPanel,   // QTabWidget
    Canvas,     // controls::Canvas and plain QWidget / frameless QFrame
    SmartSplitter,
    Separator,  // a QFrame drawn as a horizontal or vertical line
    Rectangle,  // a QFrame drawn as a box or panel
    Placard,    // declared only
    ImageWell,  // declared only
    Line,       // declared only
};

inline constexpr const char* kControlKindProperty = "controlKind";
// Marks a widget as a form (bool).
inline constexpr const char* kControlFormProperty = "controlForm";

// The most specific kind of the control.
Kind KindOf(const QWidget* control);
// Class membership: KindOf(control) is `kind` or one of its subclasses.
bool IsA(const QWidget* control, Kind kind);
// The kind named by a "controlKind" text ("Listbox", "TabPanel"...); Other
// for a text that names none.
Kind KindNamed(const QString& name);

// Kind-specific properties read by the splitter bar.
bool MultiLine(const QWidget* control);            // EditField, StaticText
bool ScrollBarHorizontal(const QWidget* control);  // a scroll bar that can show
bool ScrollBarVertical(const QWidget* control);
bool LockLeft(const QWidget* control);
bool LockTop(const QWidget* control);
bool LockRight(const QWidget* control);
bool LockBottom(const QWidget* control);

// The widget whose coordinates are the window's (see above).
QWidget* FormOf(const QWidget* control);

// Every control of the form in window order: a control, then the controls
// embedded in it, then the next one. Qt's own inner widgets (viewports,
// scroll bars, tab bars) and the insides of list boxes, fields and other
// simple controls are not controls.
QList<QWidget*> FormControls(const QWidget* form);

// The control that holds `control` (its group box, tab panel, canvas...);
// nullptr when it lies directly in the form.
QWidget* ParentControl(const QWidget* control);
// The page of its tab panel or page panel that holds the control; -1 when
// its parent control is no panel.
int TabPanelIndex(const QWidget* control);

// Geometry in window coordinates (see the header comment on sizes below 1).
QRect FormRect(const QWidget* control);
void SetFormRect(QWidget* control, const QRect& rect);

// The control's own visibility flag (Visible), whatever its window shows.
bool Visible(const QWidget* control);
void SetVisible(QWidget* control, bool visible);

}  // namespace controls
