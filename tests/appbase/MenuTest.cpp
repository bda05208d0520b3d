// The program's menu bar: its items, in order, with their captions,
// shortcuts, kinds and automatic enabling; the item accessors; the two
// recent groups.
#include "QStringPrinter.h"

#include "app/base/Menu.h"
#include "framework/Failure.h"
#include "texts/Localized.h"

#include <gtest/gtest.h>

namespace {

using framework::MenuItem;
using Kind = framework::MenuItem::Kind;

// Builds a menu bar and compares it with a table, then works it through the static accessors and
// the recent-group helpers. Those take no bar argument: they find the one handed to
// framework::SetApplicationMenus, so the fixture installs its own bar before a test and takes it
// out afterwards. Tests of the missing-bar behaviour uninstall it again as their first step. The
// caption test at the end stands outside the fixture and asks its bars directly, because it needs
// two bars built under different languages.
struct Expected {
    const char* menu;  // the name of the menu (or submenu) holding the item; "" for a title
    const char* name;
    Kind kind;
    // Held as UTF-8 and converted with fromUtf8 when compared, which the ellipsis in "Save As"
    // needs. Separators are ordinary items whose caption is "-".
    const char* caption;
    // Empty when the item has no shortcut.
    const char* shortcut;
    bool autoEnable;
};

// The whole bar, item by item, as the program shows it in English.
// clang-format off
const Expected kBar[] = {
    {"", "UntitledMenu10", Kind::Plain, "File", "", false},
    {"UntitledMenu10", "FileNew", Kind::Plain, "New", "Cmd+N", false},
    {"UntitledMenu10", "FileOpen", Kind::Plain, "Open", "Cmd+O", false},
    {"UntitledMenu10", "FileHistory", Kind::Plain, "Open recent", "", false},
    {"FileHistory", "LastItem", Kind::Plain, "No History", "", false},
    {"FileHistory", "UntitledMenu15", Kind::Plain, "-", "", false},
    {"FileHistory", "LastDirItem", Kind::Plain, "No History", "", false},
    {"FileHistory", "UntitledMenu14", Kind::Plain, "-", "", false},
    {"FileHistory", "OpenRecentClearHistory", Kind::Plain, "Clear history", "", false},
    {"UntitledMenu10", "UntitledMenu13", Kind::Plain, "-", "", false},
    {"UntitledMenu10", "FileClose", Kind::Plain, "Close", "Cmd+W", false},
    {"UntitledMenu10", "FileSave", Kind::Plain, "Save", "Cmd+S", false},
    {"UntitledMenu10", "FileSaveAs", Kind::Plain, "Save As\u2026", "Cmd+Shift+S", false},
    {"UntitledMenu10", "UntitledMenu12", Kind::Plain, "-", "", false},
    {"UntitledMenu10", "FileDiaporama", Kind::Plain, "Slideshow", "Cmd+D", false},
    {"UntitledMenu10", "FileTimedSlideshow", Kind::Plain, "Automatic Slideshow", "Cmd+Shift+D", false},
    {"UntitledMenu10", "UntitledMenu11", Kind::Plain, "-", "", false},
    {"UntitledMenu10", "FileQuit", Kind::Quit, "Quit", "Cmd+Q", true},
    {"", "EditMenu", Kind::Plain, "Edit", "", false},
    {"EditMenu", "EditUndo", Kind::Plain, "Cancel", "Cmd+Z", false},
    {"EditMenu", "EditCut", Kind::Plain, "Cut", "Cmd+X", false},
    {"EditMenu", "EditCopy", Kind::Plain, "Copy", "Cmd+C", false},
    {"EditMenu", "EditPaste", Kind::Plain, "Paste", "Cmd+V", false},
    {"EditMenu", "UntitledMenu9", Kind::Plain, "-", "", false},
    {"EditMenu", "EditHelpSelectOrigin", Kind::Plain, "Select a folder that contains images", "Cmd+1", false},
    {"EditMenu", "EditHelpReload", Kind::Plain, "Reload the current folder", "Cmd+R", false},
    {"EditMenu", "UntitledMenu8", Kind::Plain, "-", "", false},
    {"EditMenu", "EditMakeAllHTML", Kind::Plain, "Create web pages", "Cmd+2", false},
    {"EditMenu", "EditMakeAllHTM", Kind::Plain, "Generate the thumbs only", "Cmd+Shift+2", false},
    {"EditMenu", "UntitledMenu7", Kind::Plain, "-", "", false},
    {"EditMenu", "EditHelpShowPages", Kind::Plain, "View the created pages", "Cmd+3", false},
    {"EditMenu", "UntitledMenu6", Kind::Plain, "-", "", false},
    {"EditMenu", "Edittitreprefs", Kind::Prefs, "Preferences", "Cmd+,", false},
    {"EditMenu", "MenuAbout", Kind::Apple, "About Quillary Pro", "", false},
    {"", "ViewMenu", Kind::Plain, "View", "", true},
    {"ViewMenu", "WindowFloatSettings", Kind::Plain, "Document parameters", "Cmd+L", true},
    {"ViewMenu", "WindowPreview", Kind::Plain, "HTML preview", "Cmd+P", false},
    {"ViewMenu", "UntitledSeparator0", Kind::Plain, "-", "", true},
    {"ViewMenu", "ViewCustomize", Kind::Plain, "Customize toolbar", "", true},
    {"", "MenuWindowMenu", Kind::Plain, "Window", "", false},
    {"MenuWindowMenu", "MenuWindowMenuMinimize", Kind::Plain, "Minimize", "Cmd+M", true},
    {"MenuWindowMenu", "UntitledMenu2", Kind::Plain, "-", "", true},
    {"MenuWindowMenu", "MenuWindowMenuBringAllToFront", Kind::Plain, "Bring all to front", "", false},
    {"MenuWindowMenu", "UntitledMenu1", Kind::Plain, "-", "", true},
    {"MenuWindowMenu", "MenuWindowMenuNoneOpen", Kind::Plain, "None", "", false},
    {"", "HelpMenu", Kind::Plain, "Help", "", false},
    {"HelpMenu", "HelpBook", Kind::Plain, "Quillary Pro Help", "F1", false},
};
// clang-format on

class MenuTest : public ::testing::Test {
protected:
    // The framework is given the bar's address, so the bar has to stay alive for as long as it is
    // installed.
    void SetUp() override { framework::SetApplicationMenus(&bar, nullptr); }
    // Runs before the fixture's members are destroyed, so no pointer to a dead bar is left
    // installed. Clearing twice does no harm to the tests that have already uninstalled it.
    void TearDown() override { framework::SetApplicationMenus(nullptr, nullptr); }
    // GoogleTest makes a new fixture object for each test, so members added to a group in one test
    // are not there in the next.
    Menu bar;
};

// The table follows the order of AllItems: a title comes before its items, and a submenu's items
// come straight after the item that holds them. The five entries of FileHistory therefore stand
// between FileHistory and UntitledMenu13.
TEST_F(MenuTest, TheBarHoldsEveryItemInOrderWithItsCaptionShortcutKindAndEnabling) {
    const std::vector<MenuItem*> items = bar.AllItems();
    // Stops the test on a mismatch, since the loop uses the bar's size to index the table and a
    // longer bar would read past its end.
    ASSERT_EQ(items.size(), std::size(kBar));
    for (size_t i = 0; i < items.size(); ++i) {
        const Expected& want = kBar[i];
        const MenuItem& got = *items[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.Name(), want.name);
        const MenuItem* holder = got.Parent();
        // An assertion, not an expectation, because the holder is dereferenced on the next line.
        ASSERT_NE(holder, nullptr);
        // A title's parent is the bar itself, which the table writes as "". So UntitledMenu10
        // compares as "", and FileNew as "UntitledMenu10".
        EXPECT_EQ(holder == &bar ? QString() : holder->Name(), want.menu);
        EXPECT_EQ(got.ItemKind(), want.kind);
        EXPECT_EQ(got.Text(), QString::fromUtf8(want.caption));
        EXPECT_EQ(got.KeyboardShortcut(), want.shortcut);
        EXPECT_EQ(got.AutoEnable(), want.autoEnable);
        // These two items are the first members of the recent groups, so they start at index 0;
        // the rest carry kNoIndex. An item given an index by mistake would fail here.
        const bool group = got.Name() == "LastItem" || got.Name() == "LastDirItem";
        EXPECT_EQ(got.Index(), group ? 0 : MenuItem::kNoIndex);
    }
}

TEST_F(MenuTest, MenuSizesAsTheProgramShowsThem) {
    // Checked first because Item(3) and Item(4) are dereferenced below.
    ASSERT_EQ(bar.Count(), 5);
    const struct {
        const char* menu;
        int items;
    } sizes[] = {{"UntitledMenu10", 12}, {"FileHistory", 5},    {"EditMenu", 15},
                 {"ViewMenu", 4},        {"MenuWindowMenu", 5}, {"HelpMenu", 1}};
    // Count takes in direct children alone: UntitledMenu10 has 12, with FileHistory counted as one
    // and its five entries left out. FindItem also reaches below the titles, as FileHistory shows.
    for (const auto& size : sizes) EXPECT_EQ(bar.FindItem(size.menu)->Count(), size.items) << size.menu;
    // The six sizes above add up to 42, and the five titles make 47.
    EXPECT_EQ(bar.AllItems().size(), 47u);
    EXPECT_EQ(bar.Item(0)->Name(), "UntitledMenu10");
    EXPECT_EQ(bar.Item(3)->Name(), "MenuWindowMenu");
    EXPECT_EQ(bar.Item(4)->Name(), "HelpMenu");  // last, as a desktop's Help menu is
}

TEST_F(MenuTest, OpenRecentBeforeAnyHistory) {
    QStringList shown;
    for (int i = 0; i < Menu::FileHistory()->Count(); ++i) shown << Menu::FileHistory()->Item(i)->Text();
    // The first "No History" is the document group's member and the second the folder group's;
    // both show the same placeholder until a path is set.
    EXPECT_EQ(shown, (QStringList{"No History", "-", "No History", "-", "Clear history"}));
}

TEST_F(MenuTest, AccessorsFindTheirItemAndGroupMembersByIndex) {
    EXPECT_EQ(Menu::EditMakeAllHTML()->KeyboardShortcut(), "Cmd+2");
    EXPECT_EQ(Menu::EditMakeAllHTM()->KeyboardShortcut(), "Cmd+Shift+2");
    EXPECT_EQ(Menu::Edittitreprefs()->KeyboardShortcut(), "Cmd+,");
    EXPECT_EQ(Menu::FileQuit()->ItemKind(), Kind::Quit);
    EXPECT_EQ(Menu::MenuAbout()->ItemKind(), Kind::Apple);
    ASSERT_NE(Menu::LastItem(0), nullptr);
    // With a bar installed, an index that no member has gives null and does not throw, so callers
    // have to check the result.
    EXPECT_EQ(Menu::LastItem(3), nullptr);
    EXPECT_EQ(Menu::LastDirItem(1), nullptr);
}

TEST_F(MenuTest, AccessorsWithoutAnInstalledBarAreNilObjectFailures) {
    // Undoes what SetUp installed; the accessors below then have no bar to search.
    framework::SetApplicationMenus(nullptr, nullptr);
    EXPECT_THROW(Menu::FileNew(), framework::NilObjectException);
    // Differs from a missing index on an installed bar, which gives null: here the bar itself is
    // missing, and that throws.
    EXPECT_THROW(Menu::LastItem(0), framework::NilObjectException);
    EXPECT_THROW(LastDirItem::New(), framework::NilObjectException);
}

TEST_F(MenuTest, NewMembersJoinTheirGroupAfterItsLastMember) {
    MenuItem* second = LastItem::New();
    MenuItem* third = LastItem::New();
    MenuItem* folder = LastDirItem::New();
    // The member built with the bar has index 0, so the two new ones get 1 and 2. The folder group
    // numbers its members separately, and its first new one gets 1 again.
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(third->Index(), 2);
    EXPECT_EQ(folder->Index(), 1);
    EXPECT_EQ(Menu::LastItem(2), third);
    // A new member starts with its group's placeholder caption, and with automatic enabling off
    // like the first member.
    EXPECT_EQ(third->Text(), "No History");
    EXPECT_FALSE(third->AutoEnable());
    // Documents stay above the first separator, folders between the two.
    QStringList order;
    for (int i = 0; i < Menu::FileHistory()->Count(); ++i) order << Menu::FileHistory()->Item(i)->Name();
    // Members of a group share one name and differ by index alone, which is why LastItem appears
    // three times.
    EXPECT_EQ(order, (QStringList{"LastItem", "LastItem", "LastItem", "UntitledMenu15", "LastDirItem", "LastDirItem",
                                  "UntitledMenu14", "OpenRecentClearHistory"}));
}

TEST_F(MenuTest, RecentEntriesFollowTheGroupAndFailOnAMissingMember) {
    const std::vector<framework::FolderItem> list{framework::FolderItem("/p/a"), framework::FolderItem("/p/b")};
    RecentEntries::SetText("LastDirItem", 0, "/p/a");
    // Both the menu item and the list hold "/p/a" here, so this line cannot tell which of them
    // answered; the check after Append can.
    EXPECT_EQ(RecentEntries::Text("LastDirItem", list, 0), "/p/a");
    // The list has two entries but the group one member: the bar is asked.
    EXPECT_THROW(RecentEntries::Text("LastDirItem", list, 1), framework::NilObjectException);
    RecentEntries::Append("LastDirItem");
    // Entry 1 of the list is "/p/b", yet the new member's placeholder comes back: while a bar is
    // installed, its item is read and not the list.
    EXPECT_EQ(RecentEntries::Text("LastDirItem", list, 1), "No History");
    // The group now has members 0 and 1, so index 2 is the first one missing.
    EXPECT_THROW(RecentEntries::SetText("LastDirItem", 2, "x"), framework::NilObjectException);
}

TEST_F(MenuTest, WithoutABarTheRecentListStandsInForTheGroup) {
    framework::SetApplicationMenus(nullptr, nullptr);
    // The second entry is a nil folder item, to show what an entry without a path gives.
    const std::vector<framework::FolderItem> list{framework::FolderItem("/p/a"), framework::FolderItem()};
    EXPECT_EQ(RecentEntries::Text("LastItem", list, 0), "/p/a");
    // A nil entry reads as the placeholder, just as an unused menu item would.
    EXPECT_EQ(RecentEntries::Text("LastItem", list, 1), "No History");
    // With two entries, index 2 is past the end, and this fails in the same way as a missing
    // member does on an installed bar.
    EXPECT_THROW(RecentEntries::Text("LastItem", list, 2), framework::NilObjectException);
    RecentEntries::SetText("LastItem", 5, "ignored");  // nothing to fail on
}

// Captions are fixed while a Menu is constructed. The language is switched around the two
// constructions and once more before the checks, so a caption looked up late would show the wrong
// language.
TEST(MenuCaptions, AreLookedUpOnceWhenTheBarIsBuilt) {
    texts::SetTranslation("fr", {{"Constantes.TextQuit", "Quitter"}, {"Constantes.TextFile", "Fichier"}});
    texts::SetUserLanguages({"fr"});
    Menu french;
    texts::SetUserLanguages({"en"});
    Menu english;
    texts::SetUserLanguages({"fr"});
    EXPECT_EQ(french.FindItem("FileQuit")->Text(), "Quitter");
    EXPECT_EQ(french.Item(0)->Text(), "Fichier");
    EXPECT_EQ(english.FindItem("FileQuit")->Text(), "Quit") << "a later change of language changes no bar";
    // Languages and translations are global to the process; they are put back so that later tests
    // see the built-in English texts.
    texts::SetUserLanguages({});
    texts::ClearTranslations();
}

}  // namespace
