#include "windows/MenuBarView.h"

#include "app/App.h"
#include "framework/Commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <utility>

using framework::MenuItem;

namespace {

QAction::MenuRole RoleOf(MenuItem::Kind kind) {
    switch (kind) {
    case MenuItem::Kind::Apple:
        return QAction::AboutRole;
    case MenuItem::Kind::Prefs:
        return QAction::PreferencesRole;
    case MenuItem::Kind::Quit:
        return QAction::QuitRole;
    case MenuItem::Kind::Plain:
        break;
    }
    return QAction::NoRole;
}

// Keeps the bar's states true: the menu update runs before a shortcut fires
// (Qt sends the shortcut override to the focused widget before it looks for
// an enabled action with that shortcut; every shortcut of the bar but the
// help's is a Ctrl one), and once more from the event loop whenever the
// window in front may have changed or the user did something. A key that a
// modal window blocks from the bar goes to that window's own command of that
// shortcut; the help's key opens the help from whatever window is in front.
class FollowTheProgram : public QObject {
public:
    explicit FollowTheProgram(MenuBarView* view) : QObject(view), view_(view) {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, view, &MenuBarView::ScheduleUpdate);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & Qt::ControlModifier) || view_->EveryWindowItem(key->keyCombination()))
                view_->UpdateMenus();
            break;
        }
        case QEvent::KeyPress: {
            // A key that reaches a window here is one no shortcut of the bar took.
            auto* key = static_cast<QKeyEvent*>(event);
            const bool taken = ((key->modifiers() & Qt::ControlModifier) && QApplication::activeModalWidget() &&
                                view_->ChooseForModalWindow(key->keyCombination())) ||
                               view_->ChooseFromAnyWindow(key->keyCombination());
            if (taken) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::Show:
        case QEvent::Hide:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) view_->ScheduleUpdate();
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationStateChange:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            view_->ScheduleUpdate();
            break;
        default:
            break;
        }
        return false;
    }

private:
    MenuBarView* view_;
};

QList<MenuBarView*>& Views() {
    static QList<MenuBarView*> views;
    return views;
}

// A caption as Qt shows it: an "&" of the text is no mnemonic mark.
QString Caption(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

MenuBarView::MenuBarView(framework::MenuBar& model, QWidget* window) : QMenuBar(window), model_(model) {
    setObjectName(QStringLiteral("MenuBar"));
    for (int i = 0; i < model_.Count(); ++i) Show(*model_.Item(i));
    model_.SetObserver(this);
    if (auto* main = qobject_cast<QMainWindow*>(window)) main->setMenuBar(this);
    updateLater_ = new QTimer(this);
    updateLater_->setSingleShot(true);
    updateLater_->setInterval(0);
    connect(updateLater_, &QTimer::timeout, this, &MenuBarView::UpdateMenus);
    new FollowTheProgram(this);
    Views().append(this);
    ScheduleUpdate();
}

MenuBarView::~MenuBarView() {
    Views().removeAll(this);
    if (model_.Observer() == this) model_.SetObserver(nullptr);
}

MenuBarView* MenuBarView::Shown() {
    for (MenuBarView* view : Views())
        if (&view->model_ == framework::ApplicationMenuBar()) return view;
    return nullptr;
}

QKeySequence MenuBarView::Shortcut(const QString& written) {
    if (written.isEmpty()) return {};
    QString text = written;
    text.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}

namespace {

QWidget* FrontWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

framework::MenuCommandTarget* MenuBarView::FrontTarget() {
    return dynamic_cast<framework::MenuCommandTarget*>(FrontWindow());
}

framework::MenuCommandTarget* MenuBarView::FrontTargetOrOwn() const {
    // No window is in front (none has been activated yet, the desktop has no
    // window manager, or another program is active): the menu's own window
    // is the one in front.
    if (!FrontWindow()) return dynamic_cast<framework::MenuCommandTarget*>(window());
    return FrontTarget();
}

QAction* MenuBarView::ActionOf(const MenuItem& item) const { return actions_.value(&item, nullptr); }

QAction* MenuBarView::Action(const QString& name, qint32 index) const {
    const MenuItem* item = index == MenuItem::kNoIndex ? model_.FindItem(name) : model_.FindItem(name, index);
    return item ? ActionOf(*item) : nullptr;
}

QMenu* MenuBarView::MenuOf(const MenuItem& item) const { return menus_.value(&item, nullptr); }

void MenuBarView::UpdateMenus() {
    if (updating_) return;
    updateLater_->stop();
    updating_ = true;
    App::RunGuarded(
        [this] { framework::UpdateMenuItems(model_, framework::ApplicationMenuTarget(), FrontTargetOrOwn()); });
    updating_ = false;
    for (MenuItem* item : std::exchange(changedDuringUpdate_, {})) Sync(*item);
}

void MenuBarView::ScheduleUpdate() {
    if (!updating_) updateLater_->start();
}

bool MenuBarView::ChooseForModalWindow(const QKeyCombination& keys) {
    auto* modal = dynamic_cast<framework::MenuCommandTarget*>(QApplication::activeModalWidget());
    if (!modal) return false;
    const QKeySequence pressed(keys);
    for (const MenuItem* item : model_.AllItems()) {
        if (item->Count() > 0 || item->IsSeparator() || Shortcut(item->KeyboardShortcut()) != pressed ||
            !modal->Handlers().Handles(item->Name()))
            continue;
        ChooseWhenEnabled(*item);
        return true;
    }
    return false;
}

void MenuBarView::ChooseWhenEnabled(const MenuItem& item) {
    // The update may remake the recent groups: the item is found again.
    const QString name = item.Name();
    const qint32 index = item.Index();
    UpdateMenus();
    const MenuItem* chosen = model_.FindItem(name, index);
    if (!chosen) chosen = model_.FindItem(name);
    if (chosen && chosen->Enabled())
        if (QAction* action = ActionOf(*chosen)) Choose(action);
}

const MenuItem* MenuBarView::EveryWindowItem(const QKeyCombination& keys) const {
    const QKeySequence pressed(keys);
    for (const char* name : kEveryWindowItems)
        if (const MenuItem* item = model_.FindItem(QString::fromLatin1(name));
            item && Shortcut(item->KeyboardShortcut()) == pressed)
            return item;
    return nullptr;
}

bool MenuBarView::ChooseFromAnyWindow(const QKeyCombination& keys) {
    const MenuItem* item = EveryWindowItem(keys);
    if (!item) return false;
    ChooseWhenEnabled(*item);
    return true;
}

// ---------------------------------------------------------------- building

QMenu* MenuBarView::MenuFor(MenuItem& item) {
    if (QMenu* menu = menus_.value(&item, nullptr)) return menu;
    // A plain item that gains its first item becomes a submenu.
    auto* menu = new QMenu(item.Text(), this);
    menu->setObjectName(item.Name());
    connect(menu, &QMenu::aboutToShow, this, &MenuBarView::UpdateMenus);
    menus_.insert(&item, menu);
    if (QAction* action = actions_.value(&item, nullptr)) action->setMenu(menu);
    return menu;
}

void MenuBarView::Show(MenuItem& item) {
    MenuItem* parent = item.Parent();
    if (!parent) return;
    // Before the action of the next item already shown, else at the end.
    QAction* before = nullptr;
    for (int i = 0; i < parent->Count(); ++i)
        if (parent->Item(i) == &item) {
            if (MenuItem* next = parent->Item(i + 1)) before = actions_.value(next, nullptr);
            break;
        }

    QAction* action = nullptr;
    if (parent == &model_) {
        // A menu title.
        QMenu* menu = MenuFor(item);
        action = insertMenu(before, menu);
    } else {
        QMenu* into = MenuFor(*parent);
        if (item.Count() > 0) {
            action = into->insertMenu(before, MenuFor(item));
        } else {
            action = new QAction(item.IsSeparator() ? QString() : Caption(item.Text()), into);
            if (item.IsSeparator()) {
                action->setSeparator(true);
            } else {
                action->setShortcut(Shortcut(item.KeyboardShortcut()));
                action->setShortcutContext(Qt::ApplicationShortcut);
                action->setMenuRole(RoleOf(item.ItemKind()));
                connect(action, &QAction::triggered, this, [this, action] { Choose(action); });
            }
            into->insertAction(before, action);
        }
    }
    action->setObjectName(item.Name());
    actions_.insert(&item, action);
    items_.insert(action, &item);
    Sync(item);
    for (int i = 0; i < item.Count(); ++i) Show(*item.Item(i));
}

void MenuBarView::Sync(MenuItem& item) {
    QAction* action = actions_.value(&item, nullptr);
    if (!action) return;
    if (!action->isSeparator()) action->setText(Caption(item.Text()));
    if (QMenu* menu = menus_.value(&item, nullptr)) menu->setTitle(Caption(item.Text()));
    // The bar's own menus always open; their items carry the enabling.
    action->setEnabled(item.Parent() == &model_ || item.Enabled());
    if (item.Checked()) action->setCheckable(true);
    if (action->isCheckable()) action->setChecked(item.Checked());
}

void MenuBarView::Forget(MenuItem& item) {
    for (int i = 0; i < item.Count(); ++i) Forget(*item.Item(i));
    changedDuringUpdate_.remove(&item);
    if (QAction* action = actions_.take(&item)) {
        items_.remove(action);
        if (QMenu* menu = menus_.take(&item))
            delete menu;  // takes its action out of the parent menu
        else
            delete action;
    }
}

// ---------------------------------------------------------------- following the model

void MenuBarView::MenuItemAdded(MenuItem& item) { Show(item); }
void MenuBarView::MenuItemRemoved(MenuItem& item) { Forget(item); }

void MenuBarView::MenuItemChanged(MenuItem& item) {
    if (updating_)
        changedDuringUpdate_.insert(&item);
    else
        Sync(item);
}

// ---------------------------------------------------------------- commands

void MenuBarView::Choose(QAction* action) {
    framework::RunCommand(this, [this, chosen = QPointer<QAction>(action)] {
        MenuItem* item = chosen ? items_.value(chosen.data(), nullptr) : nullptr;
        if (!item) return;
        framework::MenuCommandTarget* front = FrontTargetOrOwn();
        App::RunGuarded([item, front] { framework::ChooseMenuItem(*item, front); });
        // The check mark is the model's, not the click's.
        if (chosen)
            if (MenuItem* still = items_.value(chosen.data(), nullptr)) Sync(*still);
    });
}
