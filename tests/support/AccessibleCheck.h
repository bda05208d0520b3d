#pragma once
// What screen readers and UI automation see of a window: every control a
// user can reach has an accessible name (its caption, else its help tag).
#include <QStringList>

class QMenuBar;
class QWidget;

namespace testsupport {

// The controls shown under `root` (itself included) that have no accessible
// name, each as its class and object name ("QToolButton PushAdd").
QStringList UnnamedControls(const QWidget* root);

// The items of the bar's menus and submenus that have no accessible name,
// separators left aside, each as the texts of the menus leading to it.
QStringList UnnamedMenuItems(const QMenuBar* bar);

}  // namespace testsupport
