// The menu bar on screen: built from the program's bar, following it, and
// running the menu update before a menu opens and before a shortcut fires.
#include "app/base/Menu.h"
#include "support/TestSupport.h"
#include "windows/MenuBarView.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

namespace {

using framework::MenuItem;

// The application as the menus see it: enables the preview item, counts
// what it handled.
struct TestApplication : framework::MenuCommandTarget {
    TestApplication() {
        // Returning false leaves the command unconsumed, so its name goes on to
        // MenuItemNotConsumed although the handler ran. The other handlers here return true, which
        // ends the command's way.
        Handlers().Add("WindowPreview", [this] {
            ++previews;
            return false;
        });
        Handlers().Add("HelpBook", [this] {
            ++helps;
            return true;
        });
    }
    // Saving and closing are left out on purpose of this enabling: those items come on only when a
    // window in front enables them, which lets the tests tell whose enabling ran.
    void Event_EnableMenuItems() override {
        ++updates;
        Menu::WindowPreview()->SetEnabled(true);
        Menu::HelpBook()->SetEnabled(helpOn);
    }
    void MenuItemNotConsumed(const QString& name, MenuItem::Kind) override { notConsumed << name; }
    int updates = 0;
    int previews = 0;
    int helps = 0;
    bool helpOn = true;
    QStringList notConsumed;
};

// A window in front that serves the save command.
class SavingWindow : public QMainWindow, public framework::MenuCommandTarget {
public:
    SavingWindow() {
        Handlers().Add("FileSave", [this] {
            ++saves;
            return true;
        });
    }
    void Event_EnableMenuItems() override { Menu::FileSave()->SetEnabled(canSave); }
    bool canSave = true;
    int saves = 0;
};

// The members are destroyed in reverse order: the window goes first and takes its menu bar with
// it, while the model and the application that the bar works with still exist. Keep the window
// declared after them.
class MenuBarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The enabling functions reach the items through Menu's static functions, with no model
        // passed, so the model is registered before a window can be activated.
        framework::SetApplicationMenus(&model, &application);
        // The window owns the view as its menu bar, so the fixture never deletes it.
        view = new MenuBarView(model, &window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kPatienceMs));
    }
    // The registered pointers lead to members of this fixture, so they are cleared before those
    // members are destroyed.
    void TearDown() override { framework::SetApplicationMenus(nullptr, nullptr); }
    // Object names are listed rather than texts because separators have a name but no text to tell
    // them apart.
    QStringList ActionNames(QMenu* menu) const {
        QStringList names;
        for (QAction* action : menu->actions()) names << action->objectName();
        return names;
    }
    Menu model;
    TestApplication application;
    SavingWindow window;
    MenuBarView* view = nullptr;
};

TEST_F(MenuBarViewTest, OneBarOnTheWindowWithTheMenusAndItemsOfTheModel) {
    EXPECT_EQ(window.menuBar(), view);
    QStringList titles;
    for (QAction* action : view->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Window", "Help"}));
    for (MenuItem* item : model.AllItems()) {
        QAction* action = view->ActionOf(*item);
        ASSERT_NE(action, nullptr) << item->Name().toStdString();
        EXPECT_EQ(action->objectName(), item->Name());
        EXPECT_EQ(action->isSeparator(), item->IsSeparator()) << item->Name().toStdString();
        EXPECT_EQ(action->iconText(), item->IsSeparator() ? QString() : item->Text()) << "what is shown";
    }
    QMenu* file = view->MenuOf(*model.FindItem("UntitledMenu10"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ActionNames(file), (QStringList{"FileNew", "FileOpen", "FileHistory", "UntitledMenu13", "FileClose",
                                              "FileSave", "FileSaveAs", "UntitledMenu12", "FileDiaporama",
                                              "FileTimedSlideshow", "UntitledMenu11", "FileQuit"}));
    // A submenu hangs on the action of its own item, so both ways of finding it must give the same
    // menu.
    EXPECT_EQ(view->Action("FileHistory")->menu(), view->MenuOf(*model.FindItem("FileHistory")));
}

TEST_F(MenuBarViewTest, ShortcutsAreCtrlAndWorkInEveryWindow) {
    const struct {
        const char* item;
        const char* keys;
    } cases[] = {{"FileSaveAs", "Ctrl+Shift+S"},
                 {"EditMakeAllHTML", "Ctrl+2"},
                 {"EditMakeAllHTM", "Ctrl+Shift+2"},
                 {"Edittitreprefs", "Ctrl+,"},
                 {"FileQuit", "Ctrl+Q"},
                 {"MenuAbout", ""},
                 {"HelpBook", "F1"}};
    for (const auto& c : cases) {
        QAction* action = view->Action(c.item);
        ASSERT_NE(action, nullptr) << c.item;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.keys))) << c.item;
        // With this context a key works whichever of the program's windows is active. Items
        // without a key, such as MenuAbout, are held to it too.
        EXPECT_EQ(action->shortcutContext(), Qt::ApplicationShortcut) << c.item;
    }
    // On macOS, Qt moves items with the quit and about roles to the application menu. NoRole keeps
    // an item where it is, whatever its text.
    EXPECT_EQ(view->Action("FileQuit")->menuRole(), QAction::QuitRole);
    EXPECT_EQ(view->Action("MenuAbout")->menuRole(), QAction::AboutRole);
    EXPECT_EQ(view->Action("FileNew")->menuRole(), QAction::NoRole);
}

TEST_F(MenuBarViewTest, OpeningAMenuRunsTheUpdateApplicationThenFrontWindow) {
    framework::UpdateMenuItems(model, &application, nullptr);  // nobody in front: no save
    EXPECT_FALSE(view->Action("FileSave")->isEnabled());
    // The count is taken after the explicit update above, so a higher one can come only from
    // opening the menu.
    const int before = application.updates;
    QMenu* file = view->MenuOf(*model.FindItem("UntitledMenu10"));
    // popup() returns at once, where exec() would block until the menu closed, so the states can
    // be read while it is open.
    file->popup(QPoint(0, 0));
    EXPECT_GT(application.updates, before);
    EXPECT_TRUE(view->Action("FileSave")->isEnabled()) << "the window in front enabled it";
    EXPECT_TRUE(view->Action("WindowPreview")->isEnabled());
    EXPECT_FALSE(view->Action("FileClose")->isEnabled()) << "enabled by nobody";
    EXPECT_TRUE(view->Action("FileQuit")->isEnabled()) << "enabled by itself";
    file->hide();
}

TEST_F(MenuBarViewTest, TheUpdateRunsBeforeAShortcutFires) {
    // Qt does not fire the shortcut of a disabled action. With the item off when the key is
    // pressed, a save can happen only if an update turns it on first.
    framework::UpdateMenuItems(model, &application, nullptr);
    ASSERT_FALSE(view->Action("FileSave")->isEnabled());
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window.saves, 1) << "the window enabled it during the update the key started";

    // The reverse case: the first key left the item enabled, so the second key must run an update
    // that turns it off before the shortcut is matched. The count then stays at 1.
    window.canSave = false;
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window.saves, 1) << "disabled by the update: the key does nothing";
}

TEST_F(MenuBarViewTest, StatesFollowTheWindowInFrontWithTheMenusClosed) {
    // Nothing opens a menu here: the states must be true when read.
    EXPECT_TRUE(testsupport::waitUntil([&] { return view->Action("FileSave")->isEnabled(); }));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testsupport::kPatienceMs));
    // Activation arrives through the event loop, so the state is waited for rather than read at
    // once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !view->Action("FileSave")->isEnabled(); }))
        << "a window that serves no save is in front";
    EXPECT_TRUE(view->Action("WindowPreview")->isEnabled()) << "the application's item stays";
    other.hide();
    EXPECT_TRUE(testsupport::waitUntil([&] { return view->Action("FileSave")->isEnabled(); }));

    // A modal window is in front whether the desktop activated it or not.
    QDialog modal(&window);
    // Modality is set before show(), since Qt does not apply a change of it to a window already
    // visible.
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !view->Action("FileSave")->isEnabled(); }));
    modal.hide();
    EXPECT_TRUE(testsupport::waitUntil([&] { return view->Action("FileSave")->isEnabled(); }));

    // The core's request reaches the bar on screen, which updates at once.
    EXPECT_EQ(MenuBarView::Shown(), view);
    // Changing this field raises no event, so the bar learns of it only through the update asked
    // for next, and the state is read without waiting.
    window.canSave = false;
    MenuBarView::Shown()->UpdateMenus();
    EXPECT_FALSE(view->Action("FileSave")->isEnabled());
}

TEST_F(MenuBarViewTest, AnUpdateThatChangesNothingChangesNoAction) {
    // This first update brings the actions up to date, so the second one has nothing left to
    // change.
    view->UpdateMenus();
    int changes = 0;
    for (MenuItem* item : model.AllItems())
        if (QAction* action = view->ActionOf(*item)) QObject::connect(action, &QAction::changed, [&] { ++changes; });
    view->UpdateMenus();
    EXPECT_EQ(changes, 0) << "no item is turned off and on again on its way";
    window.canSave = false;
    view->UpdateMenus();
    // Only FileSave differs, going from enabled to disabled. An update that first turned
    // everything off would also signal for the items it turned back on.
    EXPECT_EQ(changes, 1);
}

// A modal window that closes by the File menu's Close.
class ModalWindow : public QDialog, public framework::MenuCommandTarget {
public:
    ModalWindow() {
        setWindowModality(Qt::ApplicationModal);
        // reject() hides the dialog while the command is still being handled, so a working Ctrl+W
        // shows both in the count and in the window's visibility.
        Handlers().Add("FileClose", [this] {
            ++closes;
            reject();
            return true;
        });
    }
    void Event_EnableMenuItems() override { Menu::FileClose()->SetEnabled(enabled); }
    bool enabled = true;
    int closes = 0;
};

TEST_F(MenuBarViewTest, AModalWindowTakesTheShortcutsOfItsOwnCommands) {
    ModalWindow modal;
    // The keys go to a child field, as when a user is typing, so the shortcut must be found from
    // the focused control and not just from the window itself.
    auto* field = new QLineEdit(&modal);
    modal.show();
    field->setFocus();
    // The wait is for the modal state and not for activation, which the desktop may withhold.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeModalWidget() == &modal; }));
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window.saves, 0) << "the window behind the modal one is out of reach";
    modal.enabled = false;
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(modal.closes, 0) << "disabled by its own enabling";
    modal.enabled = true;
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(modal.closes, 1);
    EXPECT_FALSE(modal.isVisible());
}

TEST_F(MenuBarViewTest, TheHelpOpensFromEveryWindow) {
    QDialog plainModal;  // serves no command of the bar
    plainModal.setWindowModality(Qt::ApplicationModal);
    ModalWindow modal;
    QWidget alone;  // a window of its own, the bar's window hidden behind it
    const struct {
        const char* what;
        QWidget* front;
        bool hideTheBarsWindow;
    } cases[] = {
        {"the bar's own window", &window, false},
        {"a modal dialog", &plainModal, false},
        {"a modal window with commands of its own", &modal, false},
        {"a window shown while the bar's window is hidden", &alone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own field, because the key must be sent to a control that has the
        // focus in the window under test.
        auto* field = new QLineEdit(c.front);
        field->show();
        window.setVisible(!c.hideTheBarsWindow);
        c.front->show();
        c.front->activateWindow();
        field->setFocus();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == field; }));
        // The application is shared by the cases, so its count starts again from zero in each.
        application.helps = 0;
        // No update is called after this change: the F1 key itself must run one that reads the new
        // value, both here and when the help is turned on below.
        application.helpOn = false;
        QTest::keyClick(field, Qt::Key_F1);
        EXPECT_EQ(application.helps, 0) << "off while the book is not there";
        application.helpOn = true;
        QTest::keyClick(field, Qt::Key_F1);
        EXPECT_EQ(application.helps, 1);
        // A modal window left visible would block the window of the next case. The bar's own
        // window stays, and the next case sets its visibility.
        if (c.front != &window) c.front->hide();
        delete field;
    }
    window.show();
}

TEST_F(MenuBarViewTest, AChosenItemGoesToTheFrontWindowThenTheApplication) {
    // trigger() does nothing on a disabled action, so the items are enabled first.
    view->UpdateMenus();
    view->Action("FileSave")->trigger();
    EXPECT_EQ(window.saves, 1);
    // The window has no handler for this command, so it passes to the application, whose handler
    // counts it and returns false. The exact list below also proves that the consumed FileSave
    // never got that far.
    view->Action("WindowPreview")->trigger();
    EXPECT_EQ(application.previews, 1);
    EXPECT_EQ(application.notConsumed, QStringList{"WindowPreview"});
}

TEST_F(MenuBarViewTest, TheCheckMarkIsTheModels) {
    QAction* preview = view->Action("WindowPreview");
    EXPECT_FALSE(preview->isCheckable());
    // The mark reaches the action at once, with no UpdateMenus call between.
    Menu::WindowPreview()->SetChecked(true);
    EXPECT_TRUE(preview->isCheckable());
    EXPECT_TRUE(preview->isChecked());
    view->UpdateMenus();
    // Qt toggles a checkable action by itself when triggered, which would clear the mark here. The
    // view has to put the model's mark back.
    preview->trigger();  // the handler leaves the mark as it was
    EXPECT_TRUE(preview->isChecked());
    Menu::WindowPreview()->SetChecked(false);
    EXPECT_FALSE(preview->isChecked());
}

TEST_F(MenuBarViewTest, RecentMembersAppearInTheirGroupAndGoWithIt) {
    QMenu* history = view->MenuOf(*model.FindItem("FileHistory"));
    ASSERT_NE(history, nullptr);
    // The model starts with one LastItem and one LastDirItem, so each New() makes a second, placed
    // right after the first and ahead of the separator that follows.
    MenuItem* second = LastItem::New();
    second->SetText("/docs/b.quillary");
    LastDirItem::New()->SetText("/pictures/b");
    EXPECT_EQ(ActionNames(history), (QStringList{"LastItem", "LastItem", "UntitledMenu15", "LastDirItem", "LastDirItem",
                                                 "UntitledMenu14", "OpenRecentClearHistory"}));
    EXPECT_EQ(view->Action("LastItem", 1)->text(), "/docs/b.quillary");
    EXPECT_EQ(history->actions().at(1), view->Action("LastItem", 1));
    // Members of a group share a name and are told apart by index: 0 is the one the model began
    // with, 1 the one added above.
    model.FindItem("LastDirItem", 1)->Close();
    second->Close();
    EXPECT_EQ(ActionNames(history),
              (QStringList{"LastItem", "UntitledMenu15", "LastDirItem", "UntitledMenu14", "OpenRecentClearHistory"}));
    // Qt takes a single "&" in an action's text as a mnemonic mark and would drop it from the icon
    // text, so a name holding one shows whether the view escapes it.
    Menu::MenuWindowMenuNoneOpen()->SetText("Trips & Walks.quillary");
    EXPECT_EQ(view->Action("MenuWindowMenuNoneOpen")->iconText(), "Trips & Walks.quillary") << "no mnemonic";
}

}  // namespace

namespace {

// This test does without the fixture, which activates its window. Here the window is never shown,
// so the bar has to fall back on the window it belongs to.
TEST(MenuBarViewFront, WhileNoWindowIsActiveTheMenusOwnWindowIsInFront) {
    Menu model;
    TestApplication application;
    framework::SetApplicationMenus(&model, &application);
    {
        // The inner block destroys the window and its bar while the menus are still registered and
        // the model still exists.
        SavingWindow window;
        auto* view = new MenuBarView(model, &window);
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        view->UpdateMenus();
        EXPECT_TRUE(view->Action("FileSave")->isEnabled()) << "the window's enabling ran";
        view->Action("FileSave")->trigger();
        EXPECT_EQ(window.saves, 1);
    }
    // The model and the application are locals, so their registration is cleared before they go
    // out of scope.
    framework::SetApplicationMenus(nullptr, nullptr);
}

}  // namespace
