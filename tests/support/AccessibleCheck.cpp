/*
 * Finds the controls a user can reach in a window and the names assistive software would read for
 * them. ReachableControls walks the widget tree and filters it, AccessibleName asks Qt's
 * accessibility layer for a name, and UnnamedControls joins the two into a list of failures. Menus
 * take a separate path, because their items are actions and not widgets: they are walked through
 * QAction for missing texts, or through the accessible tree when an item is to be pressed.
 */
#include "support/AccessibleCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextEdit>

namespace testsupport {

namespace {

// A widget that Qt makes inside another control (a list's viewport and
// scroll bars, a pop-up menu's text field) is part of that control.
bool InsideAControl(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (!parent) return false;
    // The viewport is recognised by identity, so a real control placed inside a scroll area's
    // content is still checked.
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent); area && area->viewport() == widget) return true;
    if (qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QHeaderView*>(widget)) return true;
    // Starts at the parent, so a combo box or spin box is not taken as part of itself, while its
    // inner text field is, at whatever depth.
    for (const QWidget* up = parent; up; up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up)) return true;
    return false;
}

bool IsControl(const QWidget* widget) {
    if (InsideAControl(widget)) return false;
    // A widget that hands its focus on (a tab panel to its tab bar) is
    // reached as the one it hands it to.
    if (widget->focusProxy()) return false;
    // The last test catches custom widgets of no known class: a focus policy holding the Tab bit,
    // as StrongFocus does, counts, and ClickFocus alone does not. A progress bar is listed by
    // class because it has to be named although it takes no focus.
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QProgressBar*>(widget) || (widget->focusPolicy() & Qt::TabFocus);
}

// The text of a label that names the control (its buddy), without the
// mnemonic's "&".
QString LabelNaming(const QWidget* control) {
    // Searches the whole window, since a label is usually a sibling of its control and not a
    // child.
    const QWidget* top = control->window();
    for (const QLabel* label : top->findChildren<QLabel*>())
        if (label->buddy() == control) return QString(label->text()).remove(QLatin1Char('&'));
    return {};
}

void CollectMenu(const QMenu* menu, const QString& path, QStringList& unnamed) {
    for (QAction* action : menu->actions()) {
        // Skipping a hidden item also skips its submenu, which a user cannot open either.
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString here = path + QStringLiteral(" > ") + action->text();
        if (action->text().trimmed().isEmpty()) unnamed << here;
        if (action->menu()) CollectMenu(action->menu(), here, unnamed);
    }
}

}  // namespace

QList<QWidget*> ReachableControls(const QWidget* root) {
    QList<QWidget*> controls;
    // findChildren goes through all levels but leaves out the root, which is therefore put in
    // front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(root));
    for (QWidget* widget : widgets) {
        // Visibility is asked relative to the root, so the check also works on a window that has
        // not been shown yet.
        if (!widget->isVisibleTo(root) && widget != root) continue;
        if (widget->isWindow() && widget != root) continue;  // a window of its own is checked on its own
        if (IsControl(widget)) controls << widget;
    }
    return controls;
}

QString AccessibleName(const QWidget* control) {
    QString name;
    // A combo box is never asked through its interface: only its own accessibleName counts, then
    // the label whose buddy it is.
    if (qobject_cast<const QComboBox*>(control)) {
        name = control->accessibleName();
        if (name.trimmed().isEmpty()) name = LabelNaming(control);
    } else if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(control))) {
        name = face->text(QAccessible::Name);
    }
    name = name.trimmed();
    // With object name "PushAdd", a name "PushAdd" counts as none, while "Add" is kept.
    if (!control->objectName().isEmpty() && name == control->objectName()) return {};
    return name;
}

QString Describe(const QWidget* control) {
    return QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') + control->objectName();
}

QStringList UnnamedControls(const QWidget* root) {
    QStringList unnamed;
    for (const QWidget* control : ReachableControls(root))
        if (AccessibleName(control).isEmpty()) unnamed << Describe(control);
    return unnamed;
}

namespace {

// Searches depth first and matches an item by the action behind it. The depth limit ends the walk
// should the accessible tree be very deep or lead back to itself.
QAccessibleInterface* FindBelow(QAccessibleInterface* face, const QAction* action, int depth) {
    if (!face || depth > 8) return nullptr;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (!child) continue;
        if (child->object() == action) return child;
        if (QAccessibleInterface* found = FindBelow(child, action, depth + 1)) return found;
    }
    return nullptr;
}

}  // namespace

QAccessibleInterface* MenuItemAsRead(const QMenuBar* bar, const QAction* action) {
    return FindBelow(QAccessible::queryAccessibleInterface(const_cast<QMenuBar*>(bar)), action, 0);
}

// Returns true once the action has been asked for; whether it had an effect is for the caller to
// check.
bool PressAsReader(QAccessibleInterface* face) {
    QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
    if (!actions || actions->actionNames().isEmpty()) return false;
    actions->doAction(actions->actionNames().first());
    return true;
}

bool PressAsReader(QWidget* control) { return PressAsReader(QAccessible::queryAccessibleInterface(control)); }

// The menu titles are checked here and the items below them by CollectMenu, whose paths start with
// the title, as in "File > Open".
QStringList UnnamedMenuItems(const QMenuBar* bar) {
    QStringList unnamed;
    for (QAction* title : bar->actions()) {
        if (title->text().trimmed().isEmpty()) unnamed << QStringLiteral("(a menu without a title)");
        if (title->menu()) CollectMenu(title->menu(), title->text(), unnamed);
    }
    return unnamed;
}

}  // namespace testsupport
