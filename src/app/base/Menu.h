#pragma once
// The program's one menu bar, shared by all its windows: File, Edit, View,
// Window and Help, built once from the table of rows below. Item names are the
// keys of the program's commands: handlers are bound to a name (App binds
// the application's, a window its own), and code finds an item by its name
// through the accessors here. Captions are the localized texts, looked up
// once while the bar is built; shortcuts are fixed, written with "Cmd" (the
// window layer makes it Ctrl on Linux).
//
// The Open Recent submenu holds two indexed groups: the recent documents
// (items named "LastItem") and the recent folders ("LastDirItem"). Member i
// of a group shows entry i of its list (RizadiFichiers::LastFile and
// LastFolder); member 0 always exists and reads "No History" while its list
// is empty; the members beyond are made by LastItem::New() and
// LastDirItem::New() and removed only by the clear-history command.
#include "framework/FolderItem.h"
#include "framework/MenuItem.h"

#include <QString>

#include <span>
#include <vector>

class Menu : public framework::MenuBar {
public:
    // One row of the bar: an item, or a menu's title (menu empty). The
    // caption is the named text (nullptr: the separator "-"); the shortcut
    // is the written one ("Cmd+Shift+S"), empty for none.
    struct Row {
        const char* menu;  // name of the menu (or submenu) the item goes in
        const char* name;
        framework::MenuItem::Kind kind;
        QString (*text)();
        const char* shortcut;
        bool autoEnable;
    };
    // Every row, menu by menu, each menu's title first.
    static std::span<const Row> Rows();

    // The bar (the framework's implicit instance): built at the first call.
    static Menu& Instance();

    Menu();
    // Each builds one menu from its rows and appends it to the bar.
    virtual void Untitled1();  // File
    virtual void Untitled2();  // Edit
    virtual void Untitled3();  // View
    virtual void Untitled4();  // Window

    // ---- item accessors
    // Each finds its item in the running application's bar; nullptr when
    // the bar has none. Throws NilObjectException when no application bar
    // is installed (framework::SetApplicationMenus).
    static framework::MenuItem* FileNew();
    static framework::MenuItem* FileOpen();
    static framework::MenuItem* FileHistory();
    static framework::MenuItem* LastItem(qint32 index);
    static framework::MenuItem* LastDirItem(qint32 index);
    static framework::MenuItem* OpenRecentClearHistory();
    static framework::MenuItem* FileClose();
    static framework::MenuItem* FileSave();
    static framework::MenuItem* FileSaveAs();
    static framework::MenuItem* FileDiaporama();
    static framework::MenuItem* FileTimedSlideshow();
    static framework::MenuItem* FileQuit();
    static framework::MenuItem* EditUndo();
    static framework::MenuItem* EditHelpSelectOrigin();
    static framework::MenuItem* EditHelpReload();
    static framework::MenuItem* EditMakeAllHTML();
    static framework::MenuItem* EditMakeAllHTM();
    static framework::MenuItem* EditHelpShowPages();
    static framework::MenuItem* Edittitreprefs();
    static framework::MenuItem* MenuAbout();
    static framework::MenuItem* WindowFloatSettings();
    static framework::MenuItem* WindowPreview();
    static framework::MenuItem* MenuWindowMenuBringAllToFront();
    static framework::MenuItem* MenuWindowMenuNoneOpen();
    // The help book's item (F1) in the Help menu.
    static framework::MenuItem* HelpBook();

private:
    void BuildMenu(const char* title);
};

// The further members of the two recent groups. New() makes one, with the
// caption "No History", and installs it after the last member of its group
// with the next index; the bar owns it. Throws NilObjectException when no
// application bar is installed.
class LastItem : public framework::MenuItem {
public:
    static framework::MenuItem* New();
};

class LastDirItem : public framework::MenuItem {
public:
    static framework::MenuItem* New();
};

// What the code that keeps the recent lists reads and writes of the
// groups. `group` is "LastItem" or "LastDirItem". With an application bar
// these act on the group's members (a missing member is a
// NilObjectException); without one (a run with no menus) the list itself
// stands in: Text is entry i's path (or "No History" for an empty entry)
// and the others do nothing.
namespace RecentEntries {
QString Text(const QString& group, const std::vector<framework::FolderItem>& list, int index);
void SetText(const QString& group, int index, const QString& text);
void Append(const QString& group);
// The place of the entry that names `item` (the same absolute path), or -1;
// a nil item is never listed.
int IndexOf(const std::vector<framework::FolderItem>& list, const framework::FolderItem& item);
// Moves entry `index` to the top: the entries before it shift down by one
// and the captions of the group's members follow; the list keeps its length.
void MoveToTop(const QString& group, std::vector<framework::FolderItem>& list, int index);
// Puts `item` first in `list` and in the group. An item already listed moves
// to the top (the list and the group keep their length). Otherwise entries
// and captions move down by one, the list growing by one entry and the group
// by one member up to ten entries, beyond which the oldest drops out; a list
// whose member 0 shows "No History" counts as empty: entry 0 takes the item.
void PutFirst(const QString& group, std::vector<framework::FolderItem>& list, const framework::FolderItem& item);
// A folder was renamed from `before` to `after` (absolute paths): the entries
// that name it or lie inside it take their paths under the new name, and
// their captions follow. An entry that comes to name what an earlier one
// names goes, with the last member of the group. True when an entry changed.
bool FollowRename(const QString& group, std::vector<framework::FolderItem>& list, const QString& before,
                  const QString& after);
}  // namespace RecentEntries
