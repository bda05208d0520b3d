#pragma once
// The program's menu bar on screen: one QMenuBar, on the main window, that
// shows the application's bar (framework::MenuBar, built by app/base/Menu.h)
// and follows it: captions, enabled states, check marks and the members the
// recent groups gain and lose.
//
// A chosen item goes to its handlers by name, the front window's first, then
// the application's (framework::ChooseMenuItem). The menu update (the
// application's enabling event, then the front window's) runs before a menu
// opens and before a shortcut fires, and again whenever what it depends on
// may have changed: another window in front, a window shown or hidden, the
// user's input, the core's request. So every item's state is true whenever it
// is read, menus closed: a screen reader reads it and presses the item
// without opening its menu. Shortcuts work in every window of the program,
// a modal window's own commands included, and the help's from every window
// whatever is in front of it; the written "Cmd" is Ctrl here.
#include "framework/MenuItem.h"

#include <QHash>
#include <QKeySequence>
#include <QMenuBar>
#include <QSet>

class QTimer;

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
    // The same from the event loop, once for a burst of requests.
    void ScheduleUpdate();
    // The view that shows the running application's bar; nullptr when none.
    static MenuBarView* Shown();

    // A written shortcut ("Cmd+Shift+S") as a key sequence (Ctrl+Shift+S).
    static QKeySequence Shortcut(const QString& written);
    // The window in front as the menus see it, when it answers menu
    // commands (else nullptr): a modal window of the program, whether the
    // desktop made it active or not, else the active window.
    static framework::MenuCommandTarget* FrontTarget();
    // The same, or the bar's own window while no window is active.
    framework::MenuCommandTarget* FrontTargetOrOwn() const;
    // A key that the bar's shortcuts cannot take because a modal window
    // blocks them: the modal window's own command of that shortcut, chosen
    // when it is enabled. Answers whether the key was taken.
    bool ChooseForModalWindow(const QKeyCombination& keys);
    // The items that every window offers, modal ones and the windows shown
    // without the main window included: the help book. The item of these
    // with the shortcut `keys`, nullptr for none.
    static constexpr const char* kEveryWindowItems[] = {"HelpBook"};
    const framework::MenuItem* EveryWindowItem(const QKeyCombination& keys) const;
    // A key that no shortcut of the bar took (a modal window blocks the bar,
    // or the main window is hidden): the item of kEveryWindowItems with that
    // shortcut, chosen when it is enabled. Answers whether the key was taken.
    bool ChooseFromAnyWindow(const QKeyCombination& keys);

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
    // The menu update, then the item chosen when it is enabled.
    void ChooseWhenEnabled(const framework::MenuItem& item);

    framework::MenuBar& model_;
    // While the update runs, the items it changed: shown once it ends, so an
    // item that the update turns off and on again never flickers.
    bool updating_ = false;
    QSet<framework::MenuItem*> changedDuringUpdate_;
    QTimer* updateLater_ = nullptr;
    QHash<const framework::MenuItem*, QAction*> actions_;
    QHash<const framework::MenuItem*, QMenu*> menus_;
    QHash<const QAction*, framework::MenuItem*> items_;
};
