#pragma once
// Menus as the program sees them: a tree of named items with their caption,
// shortcut, automatic enabling, group index, enabled state and check mark.
// No widget here: the window layer shows the running application's bar as a
// QMenuBar (windows/MenuBarView.h) and keeps it in step through the bar's
// observer, so the core builds, reads and changes its menus, and tests check
// them, without a display.
//
// Commands are bound by item name: an application or a window is a
// MenuCommandTarget whose handlers are found by the chosen item's name; the
// members of an indexed group (items of one name told apart by Index) get
// their index. A menu update enables each item as its AutoEnable says, then
// runs the enabling event of the application and after it that of the front
// window, so what the window sets wins.
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace framework {

class MenuBar;

class MenuItem {
public:
    // The item's class: plain, or one of the application-menu kinds.
    enum class Kind { Plain, Apple, Prefs, Quit };
    // Index of an item that belongs to no indexed group.
    static constexpr qint32 kNoIndex = std::numeric_limits<qint32>::min();

    explicit MenuItem(Kind kind = Kind::Plain) : kind_(kind) {}
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    Kind ItemKind() const { return kind_; }
    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    // The caption; "-" makes the item a separator line.
    const QString& Text() const { return text_; }
    void SetText(const QString& text);
    bool IsSeparator() const { return text_ == QLatin1String("-"); }
    // "Cmd+" or "Cmd+Shift+" followed by the key; empty for none.
    const QString& KeyboardShortcut() const { return shortcut_; }
    void SetKeyboardShortcut(const QString& shortcut) { shortcut_ = shortcut; }
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool autoEnable) { autoEnable_ = autoEnable; }
    qint32 Index() const { return index_; }
    void SetIndex(qint32 index) { index_ = index; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    // ---- the tree
    MenuItem* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    MenuItem* Item(int i) const;
    // Adds `item` as the last child; answers it.
    MenuItem* Append(std::unique_ptr<MenuItem> item);
    // The direct child of that name; nullptr when none.
    MenuItem* Child(const QString& name) const;
    // Takes the item out of its menu and destroys it: the item is gone
    // when this returns.
    void Close();
    // The bar the item stands in; nullptr while it is in none.
    MenuBar* Bar();

protected:
    // Tells the bar's observer.
    void Changed();

private:
    friend class MenuBar;
    MenuItem* Insert(int position, std::unique_ptr<MenuItem> item);

    Kind kind_;
    QString name_;
    QString text_;
    QString shortcut_;
    bool autoEnable_ = false;
    qint32 index_ = kNoIndex;
    bool enabled_ = true;
    bool checked_ = false;
    MenuItem* parent_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

// Told of every change to a bar, so that what shows the bar follows it.
class MenuObserver {
public:
    virtual ~MenuObserver() = default;
    virtual void MenuItemAdded(MenuItem& item) = 0;
    // Before the item is destroyed.
    virtual void MenuItemRemoved(MenuItem& item) = 0;
    // Caption, enabled state or check mark.
    virtual void MenuItemChanged(MenuItem& item) = 0;
};

class MenuBar : public MenuItem {
public:
    MenuBar() = default;
    ~MenuBar() override;

    // The first item of that name, anywhere in the bar, in menu order;
    // nullptr when none.
    MenuItem* FindItem(const QString& name) const;
    // The member of the indexed group of that name with that index.
    MenuItem* FindItem(const QString& name, qint32 index) const;
    // Every item in menu order (titles, submenus and their items).
    std::vector<MenuItem*> AllItems() const;

    // Adds `item` to the indexed group of its name: right after the group's
    // last member, in the same menu, with the index one above that member's.
    // Throws NilObjectException when the bar has no member of that name.
    MenuItem* _InstallClone(std::unique_ptr<MenuItem> item);

    void SetObserver(MenuObserver* observer) { observer_ = observer; }
    MenuObserver* Observer() const { return observer_; }

private:
    MenuObserver* observer_ = nullptr;
};

// The handlers an application or a window binds to item names.
class MenuHandlers {
public:
    // A handler answers true when it consumed the command, false to let it
    // go on (for the quit item, to quitting). `index` is the chosen member's
    // index for the members of an indexed group, else MenuItem::kNoIndex.
    using Handler = std::function<bool(qint32 index)>;

    // Binds `handler` to the item name (the framework's _AddMenuHandler);
    // a later binding of the same name replaces the earlier one.
    void Add(const QString& itemName, Handler handler);
    void Add(const QString& itemName, std::function<bool()> handler);
    bool Handles(const QString& itemName) const;
    // The bound names, in binding order.
    QStringList Names() const;
    // Runs the handler bound to the name; nothing when none is bound.
    std::optional<bool> Run(const QString& itemName, qint32 index) const;

private:
    std::vector<std::pair<QString, Handler>> handlers_;
};

// The application object or a window, as the menus see it.
class MenuCommandTarget {
public:
    virtual ~MenuCommandTarget() = default;
    MenuHandlers& Handlers() { return handlers_; }
    const MenuHandlers& Handlers() const { return handlers_; }
    // The enabling event, raised at every menu update.
    virtual void Event_EnableMenuItems() {}
    // What the application does with a chosen item (its name and kind)
    // that no handler consumed: the framework's default for the item.
    virtual void MenuItemNotConsumed(const QString& name, MenuItem::Kind kind) {
        (void)name;
        (void)kind;
    }

private:
    MenuHandlers handlers_;
};

// The running application's menu bar and the object that answers its
// commands (the framework's Application.MenuBar). Not owned.
void SetApplicationMenus(MenuBar* bar, MenuCommandTarget* application);
MenuBar* ApplicationMenuBar();
MenuCommandTarget* ApplicationMenuTarget();

// A menu update of `bar`: every item below the bar's titles is enabled
// exactly when its AutoEnable is set, then the application's enabling event
// runs, then the front window's (when there is one and it is not the
// application). The titles themselves stay as they are.
void UpdateMenuItems(MenuBar& bar, MenuCommandTarget* application, MenuCommandTarget* front);
// The same for the application's bar; nothing when there is none.
void EnableMenuItems(MenuCommandTarget* front);

// A chosen item: the front window's handler of its name, then the
// application's; true when one of them consumed the command.
bool RunMenuCommand(const MenuItem& item, MenuCommandTarget* application, MenuCommandTarget* front);
// The user chose `item`: RunMenuCommand with the application's target, and
// when no handler consumed it, the application's default for the item.
void ChooseMenuItem(const MenuItem& item, MenuCommandTarget* front);

}  // namespace framework
