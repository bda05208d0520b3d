/*
 * Keeps the menu tree, reports its changes to the bar's observer, and routes a chosen item to the
 * handlers bound to its name. Parents own their children; the parent pointers lead back up to the
 * bar, which is how an item finds the observer. Two file-wide pointers hold the running
 * application's bar and target. A command goes to the front target, then to the application, and
 * last to the application's default.
 */
#include "framework/MenuItem.h"

#include "framework/Failure.h"
#include "framework/TextCompare.h"

#include <algorithm>

namespace framework {

namespace {

// The bar's destructor resets this pointer; the target below stays set until SetApplicationMenus
// is called again.
MenuBar* g_bar = nullptr;
MenuCommandTarget* g_application = nullptr;

// Depth first, each item ahead of its own children; the starting item itself is left out. The
// pointers do not own, so they hold only until an item is closed.
void Collect(const MenuItem& item, std::vector<MenuItem*>& into) {
    for (int i = 0; i < item.Count(); ++i) {
        into.push_back(item.Item(i));
        Collect(*item.Item(i), into);
    }
}

}  // namespace

// ---------------------------------------------------------------- MenuItem

MenuItem::~MenuItem() = default;

void MenuItem::SetText(const QString& text) {
    // An unchanged value returns early, so the observer hears of real changes only; the two
    // setters below do the same.
    if (text_ == text) return;
    text_ = text;
    Changed();
}

void MenuItem::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Changed();
}

void MenuItem::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Changed();
}

MenuItem* MenuItem::Item(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return children_[static_cast<size_t>(i)].get();
}

MenuItem* MenuItem::Append(std::unique_ptr<MenuItem> item) { return Insert(Count(), std::move(item)); }

// `position` must lie in 0..Count(). An item that arrives with children is reported once, for
// itself, so an observer has to walk its children.
MenuItem* MenuItem::Insert(int position, std::unique_ptr<MenuItem> item) {
    if (!item) throw NilObjectException(QStringLiteral("no menu item to add"));
    // Set before the observer is looked up and told, so that the item already knows its place in
    // the tree.
    item->parent_ = this;
    MenuItem* added = item.get();
    children_.insert(children_.begin() + position, std::move(item));
    if (MenuBar* bar = Bar(); bar && bar->Observer()) bar->Observer()->MenuItemAdded(*added);
    return added;
}

MenuItem* MenuItem::Child(const QString& name) const {
    for (const auto& child : children_)
        if (EqualsIgnoreCase(child->Name(), name)) return child.get();
    return nullptr;
}

void MenuItem::Close() {
    MenuItem* parent = parent_;
    if (!parent) return;
    // Told while the parent link and the child list are still intact, so the observer can still
    // see where the item stood. An item without a parent never gets here.
    if (MenuBar* bar = Bar(); bar && bar->Observer()) bar->Observer()->MenuItemRemoved(*this);
    auto& siblings = parent->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Ownership moves to a local first, so the parent's list is already without the item when its
    // destructor runs. No member may be touched after that.
    std::unique_ptr<MenuItem> gone = std::move(*it);
    siblings.erase(it);
    gone->parent_ = nullptr;
    // `gone` (this item) is destroyed here.
}

// Climbs to the root; the cast gives nullptr when that root is a plain item, as in a menu built
// before it is added to a bar. Changes made there are not reported.
MenuBar* MenuItem::Bar() {
    MenuItem* item = this;
    while (item->parent_) item = item->parent_;
    return dynamic_cast<MenuBar*>(item);
}

void MenuItem::Changed() {
    if (MenuBar* bar = Bar(); bar && bar->Observer()) bar->Observer()->MenuItemChanged(*this);
}

// ---------------------------------------------------------------- MenuBar

MenuBar::~MenuBar() {
    // Destroying some other bar leaves the application's bar registered.
    if (g_bar == this) g_bar = nullptr;
}

std::vector<MenuItem*> MenuBar::AllItems() const {
    std::vector<MenuItem*> items;
    Collect(*this, items);
    return items;
}

MenuItem* MenuBar::FindItem(const QString& name) const {
    for (MenuItem* item : AllItems())
        if (EqualsIgnoreCase(item->Name(), name)) return item;
    return nullptr;
}

MenuItem* MenuBar::FindItem(const QString& name, qint32 index) const {
    for (MenuItem* item : AllItems())
        if (item->Index() == index && EqualsIgnoreCase(item->Name(), name)) return item;
    return nullptr;
}

MenuItem* MenuBar::_InstallClone(std::unique_ptr<MenuItem> item) {
    if (!item) throw NilObjectException(QStringLiteral("no menu item to install"));
    MenuItem* last = nullptr;
    // No early exit: the last match in menu order decides the menu and the place, even if the
    // group is spread over several menus.
    for (MenuItem* member : AllItems())
        if (EqualsIgnoreCase(member->Name(), item->Name())) last = member;
    if (!last || !last->Parent()) throw NilObjectException(QStringLiteral("no menu group named %1").arg(item->Name()));
    MenuItem* menu = last->Parent();
    int position = 0;
    while (menu->Item(position) != last) ++position;
    // After a member with index 4 the new one gets 5; after one with kNoIndex it gets 1, as adding
    // one to that minimum would give a useless index. Set before Insert, so the observer sees the
    // final index.
    item->SetIndex(last->Index() == kNoIndex ? 1 : last->Index() + 1);
    return menu->Insert(position + 1, std::move(item));
}

// ---------------------------------------------------------------- handlers

void MenuHandlers::Add(const QString& itemName, Handler handler) {
    for (auto& [name, bound] : handlers_)
        if (EqualsIgnoreCase(name, itemName)) {
            // Replaced in place, so the name keeps its position in Names().
            bound = std::move(handler);
            return;
        }
    handlers_.emplace_back(itemName, std::move(handler));
}

void MenuHandlers::Add(const QString& itemName, std::function<bool()> handler) {
    // Wraps a handler that has no use for the index, so both kinds are stored as one type.
    Add(itemName, Handler([handler = std::move(handler)](qint32) { return handler(); }));
}

bool MenuHandlers::Handles(const QString& itemName) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const auto& bound) { return EqualsIgnoreCase(bound.first, itemName); });
}

QStringList MenuHandlers::Names() const {
    QStringList names;
    for (const auto& bound : handlers_) names << bound.first;
    return names;
}

// An empty result means no binding, while false means a handler ran and let the command go on.
std::optional<bool> MenuHandlers::Run(const QString& itemName, qint32 index) const {
    for (const auto& [name, handler] : handlers_)
        if (EqualsIgnoreCase(name, itemName)) return handler(index);
    return std::nullopt;
}

// ---------------------------------------------------------------- the application

void SetApplicationMenus(MenuBar* bar, MenuCommandTarget* application) {
    g_bar = bar;
    g_application = application;
}

MenuBar* ApplicationMenuBar() { return g_bar; }
MenuCommandTarget* ApplicationMenuTarget() { return g_application; }

void UpdateMenuItems(MenuBar& bar, MenuCommandTarget* application, MenuCommandTarget* front) {
    // An item without AutoEnable is disabled here and stays so unless an event below enables it
    // again, in which case the observer hears of both changes. The events run after this loop, so
    // they may add or close items.
    for (MenuItem* item : bar.AllItems())
        if (item->Parent() != &bar) item->SetEnabled(item->AutoEnable());
    if (application) application->Event_EnableMenuItems();
    if (front && front != application) front->Event_EnableMenuItems();
}

void EnableMenuItems(MenuCommandTarget* front) {
    if (g_bar) UpdateMenuItems(*g_bar, g_application, front);
}

bool RunMenuCommand(const MenuItem& item, MenuCommandTarget* application, MenuCommandTarget* front) {
    // Copied: a handler may close the item.
    const QString name = item.Name();
    const qint32 index = item.Index();
    // A missing handler and one that answers false both fall through to the application. When
    // front and application are one object, its handler runs once, below.
    if (front && front != application)
        if (const std::optional<bool> consumed = front->Handlers().Run(name, index); consumed && *consumed) return true;
    if (application)
        if (const std::optional<bool> consumed = application->Handlers().Run(name, index); consumed && *consumed)
            return true;
    return false;
}

void ChooseMenuItem(const MenuItem& item, MenuCommandTarget* front) {
    // Read before any handler runs, so the default goes to the target that was set when the item
    // was chosen.
    MenuCommandTarget* application = g_application;
    // Kept before the handlers run: a handler may close the item.
    const QString name = item.Name();
    const MenuItem::Kind kind = item.ItemKind();
    if (RunMenuCommand(item, application, front) || !application) return;
    application->MenuItemNotConsumed(name, kind);
}

}  // namespace framework
