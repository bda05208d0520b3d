// Menus as data: the tree, indexed groups, the observer, the menu update
// and the routing of a chosen item by name.
#include "framework/Failure.h"
#include "framework/MenuItem.h"

#include <gtest/gtest.h>

namespace {

using framework::MenuBar;
using framework::MenuCommandTarget;
using framework::MenuItem;

// Uses the name as the text too. With the default index the item stands outside any group, while
// an explicit index such as 0 makes it the first member of one.
std::unique_ptr<MenuItem> Item(const QString& name, bool autoEnable = false, qint32 index = MenuItem::kNoIndex) {
    auto item = std::make_unique<MenuItem>();
    item->SetName(name);
    item->SetText(name);
    item->SetAutoEnable(autoEnable);
    item->SetIndex(index);
    return item;
}

// A bar with one menu: A (auto), B, group G (members 0 and 1), C (auto).
struct SmallBar {
    SmallBar() {
        // Append hands back a pointer to the item now in the tree, so menu can go on filling it.
        menu = bar.Append(Item("Menu"));
        menu->Append(Item("A", true));
        menu->Append(Item("B"));
        menu->Append(Item("G", false, 0));
        // The clone comes without an index. The bar finds the group by the name G, sees the last
        // member at 0 and gives the new one 1.
        bar._InstallClone(Item("G"));
        menu->Append(Item("C", true));
    }
    // Writes the direct children of the menu in position order, each with its index behind the
    // name if it has one: G with index 0 reads G0, A stays A.
    QStringList Order() const {
        QStringList names;
        for (int i = 0; i < menu->Count(); ++i)
            names << menu->Item(i)->Name() + (menu->Item(i)->Index() == MenuItem::kNoIndex
                                                  ? QString()
                                                  : QString::number(menu->Item(i)->Index()));
        return names;
    }
    MenuBar bar;
    MenuItem* menu = nullptr;
};

// Puts all three kinds of notice into one list, marked + for added, - for removed and ~ for
// changed, so a test can check their order across kinds as well.
struct Recorder : framework::MenuObserver {
    void MenuItemAdded(MenuItem& item) override { log << "+" + item.Name(); }
    void MenuItemRemoved(MenuItem& item) override { log << "-" + item.Name(); }
    void MenuItemChanged(MenuItem& item) override { log << "~" + item.Name(); }
    QStringList log;
};

// A target that enables named items and records what it handled.
struct Target : MenuCommandTarget {
    explicit Target(MenuBar& bar, QString who) : bar(bar), who(std::move(who)) {}
    // Notes the call before applying the list from front to back. The result of FindItem is used
    // unchecked, so enable may only name items that are in the bar.
    void Event_EnableMenuItems() override {
        order << who;
        for (const auto& [name, on] : enable) bar.FindItem(name)->SetEnabled(on);
    }
    MenuBar& bar;
    QString who;
    QList<QPair<QString, bool>> enable;
    // Shared by all targets, which shows who ran before whom. It outlives a single test, so clear
    // it before each update that is checked.
    inline static QStringList order;
};

TEST(MenuItemTest, GroupMembersJoinAfterTheLastMemberWithTheNextIndex) {
    SmallBar s;
    EXPECT_EQ(s.Order(), (QStringList{"A", "B", "G0", "G1", "C"}));
    s.bar._InstallClone(Item("G"));
    EXPECT_EQ(s.Order(), (QStringList{"A", "B", "G0", "G1", "G2", "C"}));
    // Item counts positions, not group indexes: A, B, G0 and G1 take 0 to 3, which leaves 4 for
    // G2.
    EXPECT_EQ(s.bar.FindItem("G", 2), s.menu->Item(4));
    EXPECT_EQ(s.bar.FindItem("G", 3), nullptr);
    EXPECT_EQ(s.bar.FindItem("g", 1), s.menu->Item(3)) << "names compare without regard to case";
    EXPECT_THROW(s.bar._InstallClone(Item("NoSuchGroup")), framework::NilObjectException);
}

TEST(MenuItemTest, ClosingAMemberTakesItOutAndTheObserverHearsEveryChange) {
    SmallBar s;
    Recorder recorder;
    // Set only once the bar is built, so the additions made by SmallBar stay out of the log.
    s.bar.SetObserver(&recorder);
    s.bar.FindItem("B")->SetText("Bee");
    s.bar.FindItem("B")->SetText("Bee");  // no change, nothing told
    s.bar.FindItem("A")->SetChecked(true);
    MenuItem* added = s.bar._InstallClone(Item("G"));
    added->SetEnabled(false);
    // Closing G1 does not renumber the group: G2 keeps its index and a gap remains between 0 and
    // 2.
    s.bar.FindItem("G", 1)->Close();
    EXPECT_EQ(recorder.log, (QStringList{"~B", "~A", "+G", "~G", "-G"}));
    EXPECT_EQ(s.Order(), (QStringList{"A", "B", "G0", "G2", "C"}));
    EXPECT_EQ(s.menu->Child("C")->Name(), "C");
    EXPECT_EQ(s.menu->Child("Menu"), nullptr) << "a direct child only";
}

TEST(MenuItemTest, TheUpdateEnablesByAutoEnableThenTheApplicationThenTheFrontWindow) {
    SmallBar s;
    // Starts each item in the opposite of its auto-enable state, so a correct result below must
    // come from the update and not from what was there before.
    for (MenuItem* item : s.bar.AllItems()) item->SetEnabled(!item->AutoEnable());
    s.bar.FindItem("Menu")->SetEnabled(false);
    Target app(s.bar, "app"), window(s.bar, "window");
    // A goes from on by auto-enable to off by the application to on by the window. B takes the
    // reverse path, off, on, off. C is named by neither target and shows the auto-enable step
    // alone.
    app.enable = {{"B", true}, {"A", false}};
    window.enable = {{"A", true}, {"B", false}};  // the window's word is the last
    Target::order.clear();
    framework::UpdateMenuItems(s.bar, &app, &window);
    EXPECT_EQ(Target::order, (QStringList{"app", "window"}));
    EXPECT_TRUE(s.bar.FindItem("A")->Enabled());
    EXPECT_FALSE(s.bar.FindItem("B")->Enabled());
    EXPECT_FALSE(s.bar.FindItem("G", 0)->Enabled()) << "not auto-enabled and enabled by nobody";
    EXPECT_TRUE(s.bar.FindItem("C")->Enabled());
    EXPECT_FALSE(s.bar.FindItem("Menu")->Enabled()) << "the bar's titles are left alone";

    Target::order.clear();
    framework::UpdateMenuItems(s.bar, &app, &app);  // the application in front runs once
    EXPECT_EQ(Target::order, QStringList{"app"});
}

// A handler that returns true ends the routing; false, or no handler for the name, passes the item
// on from the window to the application. The result is true only if one of them returned true.
TEST(MenuItemTest, AChosenItemGoesToTheFrontWindowThenToTheApplication) {
    SmallBar s;
    Target app(s.bar, "app"), window(s.bar, "window");
    QStringList calls;
    app.Handlers().Add("A", [&] {
        calls << "app A";
        return false;
    });
    app.Handlers().Add("B", [&] {
        calls << "app B";
        return false;
    });
    app.Handlers().Add("G", [&](qint32 index) {
        calls << QString("app G%1").arg(index);
        return true;
    });
    window.Handlers().Add("A", [&] {
        calls << "window A";
        return true;
    });
    window.Handlers().Add("B", [&] {
        calls << "window B";
        return false;
    });

    EXPECT_TRUE(framework::RunMenuCommand(*s.bar.FindItem("A"), &app, &window));
    // Both handlers run and both decline, so the log holds window B and then app B while the
    // result is false.
    EXPECT_FALSE(framework::RunMenuCommand(*s.bar.FindItem("B"), &app, &window));
    // The window has no handler for G, so the application gets it, along with the index 1 of the
    // chosen member.
    EXPECT_TRUE(framework::RunMenuCommand(*s.bar.FindItem("G", 1), &app, &window));
    EXPECT_FALSE(framework::RunMenuCommand(*s.bar.FindItem("C"), &app, &window));
    // Without a front window the application is asked directly, and its own false becomes the
    // result.
    EXPECT_FALSE(framework::RunMenuCommand(*s.bar.FindItem("A"), &app, nullptr));
    EXPECT_EQ(calls, (QStringList{"window A", "window B", "app B", "app G1", "app A"}));
}

TEST(MenuItemTest, HandlersAreFoundByNameAndALaterBindingReplacesTheEarlier) {
    framework::MenuHandlers handlers;
    int first = 0, second = 0;
    handlers.Add("FileNew", [&] {
        ++first;
        return false;
    });
    handlers.Add("FileOpen", [&] { return true; });
    // Differs from FileNew only in case, so it takes over that entry. The name keeps its first
    // spelling and its place in the list, and the first handler is never called.
    handlers.Add("filenew", [&] {
        ++second;
        return false;
    });
    EXPECT_EQ(handlers.Names(), (QStringList{"FileNew", "FileOpen"}));
    EXPECT_TRUE(handlers.Handles("FILEOPEN"));
    // An optional holding false means a handler ran and declined; nullopt means that no handler
    // has the name.
    EXPECT_EQ(handlers.Run("FileNew", MenuItem::kNoIndex), std::optional<bool>(false));
    EXPECT_EQ(handlers.Run("FileSave", MenuItem::kNoIndex), std::nullopt);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(MenuItemTest, TheApplicationBarIsForgottenWhenItGoes) {
    {
        // The inner scope destroys the bar while it is still registered, so the null pointer
        // afterwards shows that its end also clears the registration.
        MenuBar bar;
        framework::SetApplicationMenus(&bar, nullptr);
        EXPECT_EQ(framework::ApplicationMenuBar(), &bar);
    }
    EXPECT_EQ(framework::ApplicationMenuBar(), nullptr);
    framework::EnableMenuItems(nullptr);  // no bar: nothing happens
}

}  // namespace
