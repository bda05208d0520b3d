#pragma once
// The control factory: makes a window's Qt widgets from its rows
// (ControlRow.h), registers them under their names, binds their events and
// gives each an accessible name.
//
// For each row, in order (the order in which a window's creation routines
// make their controls):
//   1. the widget of the row's kind, on its parent (the window, or the named
//      control that holds it, on the row's page of that control);
//   2. registered in the window's ControlSet under its name (and index);
//   3. the texts its code sets: caption (or text), help tag, popup rows;
//      then its icon and its text size;
//   4. the row's other properties, in order;
//   5. placed at its rectangle in window coordinates;
//   6. its events bound, in order, to the handlers "<name>_<event>".
// Then the controls named by a label take the label's text as their
// accessible name (a "..." button: the label's text and its caption), the
// keyboard focus follows each parent's TabIndex order, and every control's
// Open event runs, in creation order.
//
// The widget the controls are placed on is marked as the window's form
// (FormControls.h), so a form shown inside another window (a panel docked
// on a main window) keeps its own coordinates.
//
// Kinds (the window designer's classes) and the widgets they become:
//   StaticText, Label    QLabel              TextField, EditField  QLineEdit
//   TextArea             QPlainTextEdit      EditFieldChiifres     EditFieldChiifres
//   CheckBox             controls::CheckBox  RadioButton           QRadioButton
//   PopupMenu            QComboBox           PushButton            QPushButton
//   BevelButton          controls::BevelButton  Canvas             controls::Canvas
//   UpDownArrows         controls::UpDownArrows
//   CvDblClk             CvDblClk            SmartSplitter         SmartSplitter
//   FilesBox             FilesBox            Listbox, ListBox      QTreeWidget
//   GroupBox             QGroupBox           TabPanel              QTabWidget
//   PagePanel            QStackedWidget      ProgressBar           QProgressBar
//   Slider               QSlider             Separator             QFrame (a line)
//   Rectangle, Placard   QFrame (a box)
// RegisterControlKind adds a kind (a window's own control class).
//
// Events beyond a kind's own signals: "MouseDown" (the handler gets x and y
// and answers through ControlEvent::answer; the press is eaten either way),
// "GotFocus" and "LostFocus", "DropObject" (text and files dropped on a
// control that accepts drops: the handler gets the text, the local paths
// and the drop action, and the control does not take the drop itself).
//
// Lock properties (LockLeft, LockTop, LockRight, LockBottom) keep a
// control's edges at their distance from the window's edges when the window
// is resized, as the window designer's locks do.
//
// A row whose kind, parent or handler cannot be found is a fault of the
// window's declaration: CreateControls throws NilObjectException naming it,
// and the controls made before it stay.
#include "controls/ControlRow.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <span>

class QPainter;

namespace controls {

// What a control's event hands its handler.
struct ControlEvent {
    QWidget* control = nullptr;
    qint32 index = kNoIndex;       // the element's index, for a control array
    QPainter* graphics = nullptr;  // Paint: where to draw
    QVariantList arguments;        // what the event carries (a splitter's distance...)
    bool* answer = nullptr;        // MouseDown: where the handler says whether it takes the press
};
using ControlHandler = std::function<void(const ControlEvent&)>;

// A window's handlers, by "<control name>_<event>".
class ControlHandlers {
public:
    void Add(const QString& name, ControlHandler handler) { handlers_.insert(name, std::move(handler)); }
    const ControlHandler* Find(const QString& name) const;

private:
    QHash<QString, ControlHandler> handlers_;
};

// A window's controls by name, and by name and index for control arrays.
class ControlSet {
public:
    void Add(const QString& name, qint32 index, QWidget* control);
    QWidget* Control(const QString& name, qint32 index = kNoIndex) const;
    template <class W>
    W* As(const QString& name, qint32 index = kNoIndex) const {
        return qobject_cast<W*>(Control(name, index));
    }
    // Every control, in creation order.
    QList<QWidget*> All() const;
    // A control's name and index; an empty name for a widget not in the set.
    QPair<QString, qint32> NameOf(const QWidget* control) const;

private:
    QList<QPair<QPair<QString, qint32>, QPointer<QWidget>>> controls_;
};

using ControlMaker = std::function<QWidget*(QWidget* parent)>;
// Adds (or replaces) the widget a kind of row becomes.
void RegisterControlKind(const QString& kind, ControlMaker maker);
bool IsControlKind(const QString& kind);

// Makes the controls of `rows` on `window` (see above).
void CreateControls(QWidget* window, std::span<const ControlRow> rows, const ControlHandlers& handlers,
                    ControlSet& set);

// The accessible name a control gets: its caption, else its help tag, else
// its name.
QString AccessibleNameOf(const QString& caption, const QString& helpTag, const QString& name);

// A window's own property list (Title, Width, Height, MinWidth...).
void ApplyWindowProperties(QWidget* window, const PropertyList& properties);

}  // namespace controls
