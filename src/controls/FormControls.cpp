/*
 * Translates Qt's widget tree into the designer's view of kinds, nesting, pages and window
 * coordinates. KindOf decides what a widget counts as, and the walk behind FormControls uses that
 * answer to choose whether to descend into it. FormOf fixes the origin: ParentControl and
 * TabPanelIndex climb from a control and stop there, while FormRect and SetFormRect measure from
 * it. Those last two share a pair of dynamic properties on the widget, written by SetFormRect and
 * believed by FormRect only while the geometry still matches. Nothing about the tree is cached, so
 * an answer reflects the widgets at the time of the call.
 */
#include "controls/FormControls.h"

#include "controls/Canvas.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>
#include <array>
#include <utility>

namespace controls {

namespace {

// Where the rectangle asked for and the one Qt applied are kept.
constexpr const char* kAskedRect = "quillaryAskedRect";
constexpr const char* kAppliedRect = "quillaryAppliedRect";

// The designer's class names, with the program's own classes under the
// class they derive from.
constexpr std::array<std::pair<const char*, Kind>, 25> kKindNames{{
    {"Other", Kind::Other},
    {"Listbox", Kind::Listbox},
    {"CheckBox", Kind::CheckBox},
    {"RadioButton", Kind::RadioButton},
    {"EditField", Kind::EditField},
    {"TextField", Kind::TextField},
    {"TextArea", Kind::TextArea},
    {"PopupMenu", Kind::PopupMenu},
    {"StaticText", Kind::StaticText},
    {"GroupBox", Kind::GroupBox},
    {"PagePanel", Kind::PagePanel},
    {"TabPanel", Kind::TabPanel},
    {"Canvas", Kind::Canvas},
    {"SmartSplitter", Kind::SmartSplitter},
    {"Separator", Kind::Separator},
    {"Rectangle", Kind::Rectangle},
    {"Placard", Kind::Placard},
    {"ImageWell", Kind::ImageWell},
    {"Line", Kind::Line},
    {"Label", Kind::StaticText},
    {"EditFieldChiifres", Kind::TextField},
    {"CvDblClk", Kind::Canvas},
    {"CanvasSmartSplitterDebugger", Kind::Canvas},
    {"FilesBox", Kind::Listbox},
    {"HTMLViewer", Kind::Other},
}};

// Compares meta-objects, so a subclass with its own Q_OBJECT does not match, as it would with
// qobject_cast. A subclass without that macro shares its base's meta-object and still matches.
bool exactly(const QWidget* widget, const QMetaObject& meta) { return widget->metaObject() == &meta; }

// Qt's own inner widgets carry names beginning with "qt_".
bool isInternal(const QWidget* widget) { return widget->objectName().startsWith(QLatin1String("qt_")); }

// A plain widget that is a page of a stacked or tab widget: the controls on
// it belong to the panel.
bool isPlainPage(const QWidget* widget) {
    // A tab widget's pages have its inner QStackedWidget as parent, so one cast covers both sorts
    // of panel. A null parent casts to null and gives false.
    return exactly(widget, QWidget::staticMetaObject) && qobject_cast<const QStackedWidget*>(widget->parentWidget());
}

bool optionalFlag(const QWidget* control, const char* name, bool fallback) {
    // An unset property reads as an invalid QVariant, which keeps "not set" apart from an explicit
    // false.
    const QVariant value = control->property(name);
    return value.isValid() ? value.toBool() : fallback;
}

// The controls lying directly in `container`, in Qt's child order.
QList<QWidget*> childControls(const QWidget* container) {
    QList<QWidget*> out;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // children() also returns layouts and other plain objects, which the cast drops; isWindow
        // drops dialogs that merely have this widget as owner. Hidden controls stay in.
        if (widget && !widget->isWindow() && !isInternal(widget)) out << widget;
    }
    return out;
}

// Whether the window design lets controls be embedded in this one.
bool holdsControls(const QWidget* control) {
    // Judged by kind, not by Qt class, so a "controlKind" text can close a widget to the walk: a
    // QFrame declared "ImageWell" keeps its children out of the list.
    switch (KindOf(control)) {
    case Kind::GroupBox:
    case Kind::PagePanel:
    case Kind::TabPanel:
    case Kind::Canvas:
    case Kind::SmartSplitter:
    case Kind::Rectangle:
    case Kind::Placard:
        return true;
    default:
        return false;
    }
}

// Declared ahead because add and collect call each other, one level of nesting per round.
void collect(const QWidget* container, QList<QWidget*>& out);

void add(QWidget* control, QList<QWidget*>& out) {
    out << control;
    if (holdsControls(control)) collect(control, out);
}

void collect(const QWidget* container, QList<QWidget*>& out) {
    QList<QWidget*> pages;
    // Pages are taken by index, so they come out in page order even where Qt's child order
    // differs, as it can after a page is inserted in front.
    if (auto* tabs = qobject_cast<const QTabWidget*>(container)) {
        for (int i = 0; i < tabs->count(); ++i) pages << tabs->widget(i);
    } else if (auto* stack = qobject_cast<const QStackedWidget*>(container)) {
        for (int i = 0; i < stack->count(); ++i) pages << stack->widget(i);
    } else {
        for (QWidget* child : childControls(container)) add(child, out);
        return;
    }
    for (QWidget* page : pages) {
        if (!page) continue;
        // A plain page is a mere holder, so its children are listed in its place. A page of
        // another class is a control itself and is listed before its contents.
        if (exactly(page, QWidget::staticMetaObject)) {
            for (QWidget* child : childControls(page)) add(child, out);
        } else {
            add(page, out);
        }
    }
}

QPoint formOrigin(const QWidget* parent, const QWidget* form) {
    // Without a parent, or with the form as parent, positions need no shift. Otherwise mapTo
    // requires `form` to be an ancestor of `parent`.
    if (!parent || parent == form || !form) return {};
    return parent->mapTo(form, QPoint(0, 0));
}

// The rectangle as Qt holds it, moved to form coordinates: a button at (5, 8) in a group box at
// (10, 20) of the form gives (15, 28).
QRect actualFormRect(const QWidget* control) {
    return {formOrigin(control->parentWidget(), FormOf(control)) + control->pos(), control->size()};
}

}  // namespace

Kind KindNamed(const QString& name) {
    for (const auto& [text, kind] : kKindNames)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return kind;
    return Kind::Other;
}

Kind KindOf(const QWidget* control) {
    if (!control) return Kind::Other;
    const QVariant declared = control->property(kControlKindProperty);
    // A declared kind settles the matter: a text that names no kind gives Other, and the class
    // tests below are not tried.
    if (declared.isValid()) return KindNamed(declared.toString());
    // inherits goes by class name at run time, so the headers of these classes are not needed. The
    // test precedes the Qt classes because an EditFieldChiifres built on QLineEdit would otherwise
    // be taken for an EditField.
    if (control->inherits("SmartSplitter")) return Kind::SmartSplitter;
    if (control->inherits("EditFieldChiifres")) return Kind::TextField;
    if (qobject_cast<const Canvas*>(control)) return Kind::Canvas;
    if (qobject_cast<const QAbstractItemView*>(control)) return Kind::Listbox;
    if (qobject_cast<const QCheckBox*>(control)) return Kind::CheckBox;
    if (qobject_cast<const QRadioButton*>(control)) return Kind::RadioButton;
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control) ||
        qobject_cast<const QPlainTextEdit*>(control))
        return Kind::EditField;
    if (qobject_cast<const QComboBox*>(control)) return Kind::PopupMenu;
    if (qobject_cast<const QLabel*>(control)) return Kind::StaticText;
    if (qobject_cast<const QGroupBox*>(control)) return Kind::GroupBox;
    if (qobject_cast<const QTabWidget*>(control)) return Kind::TabPanel;
    if (qobject_cast<const QStackedWidget*>(control)) return Kind::PagePanel;
    // QFrame is the base of many Qt widgets, so only a bare one is judged by its shape.
    if (exactly(control, QFrame::staticMetaObject)) {
        const auto shape = static_cast<const QFrame*>(control)->frameShape();
        if (shape == QFrame::HLine || shape == QFrame::VLine) return Kind::Separator;
        return shape == QFrame::NoFrame ? Kind::Canvas : Kind::Rectangle;
    }
    if (exactly(control, QWidget::staticMetaObject)) return Kind::Canvas;
    return Kind::Other;
}

bool IsA(const QWidget* control, Kind kind) {
    const Kind own = KindOf(control);
    if (own == kind) return true;
    // The relation runs one way: a TabPanel passes as a PagePanel, but a PagePanel does not pass
    // as a TabPanel. TextField has no such pair, so it is not an EditField here.
    if (kind == Kind::PagePanel) return own == Kind::TabPanel;
    if (kind == Kind::Canvas) return own == Kind::SmartSplitter;
    return false;
}

bool MultiLine(const QWidget* control) {
    const QVariant declared = control->property("MultiLine");
    if (declared.isValid()) return declared.toBool();
    if (qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)) return true;
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->wordWrap();
    return false;
}

bool ScrollBarHorizontal(const QWidget* control) {
    const QVariant declared = control->property("ScrollBarHorizontal");
    if (declared.isValid()) return declared.toBool();
    auto* area = qobject_cast<const QAbstractScrollArea*>(control);
    // The policy counts, not what shows at the moment: a bar shown only as needed is one that can
    // appear.
    if (!area || area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return false;
    // Text that wraps at the field's width never needs the horizontal bar.
    if (auto* text = qobject_cast<const QTextEdit*>(control)) return text->lineWrapMode() == QTextEdit::NoWrap;
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->lineWrapMode() == QPlainTextEdit::NoWrap;
    return true;
}

bool ScrollBarVertical(const QWidget* control) {
    const QVariant declared = control->property("ScrollBarVertical");
    if (declared.isValid()) return declared.toBool();
    auto* area = qobject_cast<const QAbstractScrollArea*>(control);
    return area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool LockLeft(const QWidget* control) { return optionalFlag(control, "LockLeft", true); }
bool LockTop(const QWidget* control) { return optionalFlag(control, "LockTop", true); }
bool LockRight(const QWidget* control) { return optionalFlag(control, "LockRight", false); }
bool LockBottom(const QWidget* control) { return optionalFlag(control, "LockBottom", false); }

QWidget* FormOf(const QWidget* control) {
    if (!control) return nullptr;
    // The climb starts at the parent, so a widget marked as a form is itself placed by what holds
    // it. The mark is tested before isWindow, so a marked top-level window is still found.
    for (QWidget* holder = control->parentWidget(); holder; holder = holder->parentWidget()) {
        if (holder->property(kControlFormProperty).toBool()) return holder;
        if (holder->isWindow()) break;
    }
    QWidget* top = control->window();
    if (auto* main = qobject_cast<QMainWindow*>(top)) {
        QWidget* central = main->centralWidget();
        // Tool bars and docks lie outside the central widget, so they are measured from the main
        // window instead.
        if (central && (central == control || central->isAncestorOf(control))) return central;
    }
    return top;
}

QList<QWidget*> FormControls(const QWidget* form) {
    QList<QWidget*> out;
    if (form) collect(form, out);
    return out;
}

QWidget* ParentControl(const QWidget* control) {
    if (!control) return nullptr;
    const QWidget* form = FormOf(control);
    QWidget* parent = control->parentWidget();
    while (parent && parent != form) {
        // From a button on a tab page the climb passes the plain page, meets the inner "qt_" stack
        // and answers the QTabWidget above it. A QStackedWidget used on its own is not internal
        // and is returned by the last test.
        if (isPlainPage(parent)) {
            parent = parent->parentWidget();
            continue;
        }
        if (qobject_cast<QStackedWidget*>(parent) && isInternal(parent)) {
            // The pages of a tab widget live in its inner stack.
            QWidget* owner = parent->parentWidget();
            return qobject_cast<QTabWidget*>(owner) ? owner : parent;
        }
        if (!isInternal(parent)) return parent;
        parent = parent->parentWidget();
    }
    return nullptr;
}

int TabPanelIndex(const QWidget* control) {
    if (!control) return -1;
    const QWidget* form = FormOf(control);
    // `child` trails one step behind `parent`, because indexOf knows only the stack's direct
    // pages, not the controls deeper inside them.
    const QWidget* child = control;
    const QWidget* parent = control->parentWidget();
    while (parent && parent != form) {
        if (auto* stack = qobject_cast<const QStackedWidget*>(parent))
            return stack->indexOf(const_cast<QWidget*>(child));
        // A group box in between ends the search with -1: the page then belongs to the box, which
        // has to be asked itself.
        if (!isPlainPage(parent) && !isInternal(parent)) return -1;
        child = parent;
        parent = parent->parentWidget();
    }
    return -1;
}

QRect FormRect(const QWidget* control) {
    const QRect actual = actualFormRect(control);
    const QVariant asked = control->property(kAskedRect);
    const QVariant applied = control->property(kAppliedRect);
    // After a request for width -5 the widget stands at width 0, yet this answers -5, so growing
    // it by 8 gives 3 and not 8. The match is made in form coordinates, so moving a holder also
    // makes the stored rectangle void.
    if (asked.isValid() && applied.isValid() && applied.toRect() == actual) return asked.toRect();
    return actual;
}

void SetFormRect(QWidget* control, const QRect& rect) {
    const QPoint origin = formOrigin(control->parentWidget(), FormOf(control));
    const QRect inParent(rect.topLeft() - origin, QSize(std::max(0, rect.width()), std::max(0, rect.height())));
    // An unchanged geometry is not set again. The result is then read back, since a minimum or
    // maximum size can make Qt apply something other than what was asked.
    if (control->geometry() != inParent) control->setGeometry(inParent);
    const QRect actual = actualFormRect(control);
    if (actual == rect) {
        if (control->property(kAskedRect).isValid()) {
            // Setting an invalid QVariant removes a dynamic property, so a request met exactly
            // leaves no older one behind for FormRect to find.
            control->setProperty(kAskedRect, QVariant());
            control->setProperty(kAppliedRect, QVariant());
        }
    } else {
        control->setProperty(kAskedRect, rect);
        control->setProperty(kAppliedRect, actual);
    }
}

// isVisible would also be false for a control whose tab page is not in front; isHidden looks at
// the control alone.
bool Visible(const QWidget* control) { return !control->isHidden(); }

void SetVisible(QWidget* control, bool visible) {
    if (Visible(control) != visible) control->setVisible(visible);
}

}  // namespace controls
