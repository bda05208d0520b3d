#pragma once
// The program's menu bar on screen: one QMenuBar, on the main window, that
// shows the application's bar (framework::MenuBar, built by app/base/Menu.h)
// and follows it: captions, enabled states, check marks and the members the
// recent groups gain and lose.
//
// A chosen item goes to its handlers by name, the front window's first, then
// the application's (framework::ChooseMenuItem). Before a menu opens and before a
// shortcut fires, the menu update runs (the application's enabling event,
// then the front window's), so an item is available exactly when the Parts'
// enabling code says. Shortcuts work in every window of the program; the
// written "Cmd" is Ctrl here.
#include "framework/MenuItem.h"

#include <QHash>
#include <QKeySequence>
#include <QMenuBar>

class QMenu;

class MenuBarView : public QMenuBar, private framework::MenuObserver {
    Q_OBJECT
public:
    // Shows `model` in `window` (which takes the view as its menu bar).
    MenuBarView(framework::MenuBar& model, QWidget* window);
    ~MenuBarView() override;

    // The action of an item (a menu's or submenu's own action for those);
    // nullptr when the item is not shown.
    QAction* ActionOf(const framework::MenuItem& item) const;
    // The action of the first item of that name (and index).
    QAction* Action(const QString& name, qint32 index = framework::MenuItem::kNoIndex) const;
    // The menu of a title or a submenu item; nullptr for other items.
    QMenu* MenuOf(const framework::MenuItem& item) const;

    // The menu update, with the window in front.
    void UpdateMenus();

    // A written shortcut ("Cmd+Shift+S") as a key sequence (Ctrl+Shift+S).
    static QKeySequence Shortcut(const QString& written);
    // The window in front as the menus see it: the active window when it
    // answers menu commands, else nullptr.
    static framework::MenuCommandTarget* FrontTarget();
    // The same, or the bar's own window while no window is active.
    framework::MenuCommandTarget* FrontTargetOrOwn() const;

private:
    void MenuItemAdded(framework::MenuItem& item) override;
    void MenuItemRemoved(framework::MenuItem& item) override;
    void MenuItemChanged(framework::MenuItem& item) override;

    // Makes the action (and menu) of `item` and of everything below it.
    void Show(framework::MenuItem& item);
    QMenu* MenuFor(framework::MenuItem& item);
    void Forget(framework::MenuItem& item);
    void Sync(framework::MenuItem& item);
    void Choose(QAction* action);

    framework::MenuBar& model_;
    QHash<const framework::MenuItem*, QAction*> actions_;
    QHash<const framework::MenuItem*, QMenu*> menus_;
    QHash<const QAction*, framework::MenuItem*> items_;
};
