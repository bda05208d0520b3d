#pragma once
// What screen readers and UI automation see of a window: every control a
// user can reach has an accessible name (its caption, else its help tag).
#include <QList>
#include <QStringList>

class QAccessibleInterface;
class QAction;
class QMenuBar;
class QWidget;

namespace testsupport {

// The controls a user can reach under `root` (itself included): shown, not
// part of another control, not in a window of their own.
QList<QWidget*> ReachableControls(const QWidget* root);

// The name a screen reader gives the control, trimmed; empty when it has
// none. A pop-up menu answers its own name, never the row it shows (Qt on
// Linux answers the row), and a name that is only the control's object name
// is no name a user would understand.
QString AccessibleName(const QWidget* control);

// The control as its class and object name ("QToolButton PushAdd").
QString Describe(const QWidget* control);

// The controls reachable under `root` that have no accessible name, each as
// Describe gives it.
QStringList UnnamedControls(const QWidget* root);

// The items of the bar's menus and submenus that have no accessible name,
// separators left aside, each as the texts of the menus leading to it.
QStringList UnnamedMenuItems(const QMenuBar* bar);

// A menu item as a screen reader reaches it, walking down from the bar
// through the menus without opening them; nullptr when the bar's menus do not
// hold `action`.
QAccessibleInterface* MenuItemAsRead(const QMenuBar* bar, const QAction* action);

// Presses what `face` stands for as a screen reader does: its first
// accessible action ("Press", "Toggle"). False when it offers none.
bool PressAsReader(QAccessibleInterface* face);
bool PressAsReader(QWidget* control);

}  // namespace testsupport
