/*
 * Builds the menu bar from one table of rows, and keeps the captions of the two recent groups in
 * step with the lists they show. The constructor turns the rows into items menu by menu, while the
 * accessors look items up by name in the installed application bar at every call, so that bar must
 * be set before they are used. The RecentEntries functions edit a caller's list and the group's
 * captions in the same pass, entry i matching member i. Without a bar they work on the list alone,
 * which is why captions are read through Text and written through SetText.
 */
#include "app/base/Menu.h"

#include "framework/Failure.h"
#include "texts/Constantes.h"

#include <algorithm>
#include <cstring>

using framework::MenuItem;
using Kind = framework::MenuItem::Kind;

namespace {

constexpr Kind P = Kind::Plain;
// A null text function marks a separator row; BuildMenu tests for null before calling it and
// writes "-" instead.
constexpr QString (*Separator)() = nullptr;

// clang-format off
constexpr Menu::Row kRows[] = {
    // File
    {"", "UntitledMenu10", P, Constantes::TextFile, "", false},
    {"UntitledMenu10", "FileNew", P, Constantes::TextNew, "Cmd+N", false},
    {"UntitledMenu10", "FileOpen", P, Constantes::TextOpen, "Cmd+O", false},
    {"UntitledMenu10", "FileHistory", P, Constantes::OpenRecent, "", false},
    {"FileHistory", "LastItem", P, Constantes::NoHistory, "", false},
    {"FileHistory", "UntitledMenu15", P, Separator, "", false},
    {"FileHistory", "LastDirItem", P, Constantes::NoHistory, "", false},
    {"FileHistory", "UntitledMenu14", P, Separator, "", false},
    {"FileHistory", "OpenRecentClearHistory", P, Constantes::ClearHistory, "", false},
    {"UntitledMenu10", "UntitledMenu13", P, Separator, "", false},
    {"UntitledMenu10", "FileClose", P, Constantes::TextClose, "Cmd+W", false},
    {"UntitledMenu10", "FileSave", P, Constantes::TextSave, "Cmd+S", false},
    {"UntitledMenu10", "FileSaveAs", P, Constantes::TextSaveAs, "Cmd+Shift+S", false},
    {"UntitledMenu10", "UntitledMenu12", P, Separator, "", false},
    {"UntitledMenu10", "FileDiaporama", P, Constantes::TextDiaporama, "Cmd+D", false},
    {"UntitledMenu10", "FileTimedSlideshow", P, Constantes::TimedSlideshow, "Cmd+Shift+D", false},
    {"UntitledMenu10", "UntitledMenu11", P, Separator, "", false},
    {"UntitledMenu10", "FileQuit", Kind::Quit, Constantes::TextQuit, "Cmd+Q", true},
    // Edit
    {"", "EditMenu", P, Constantes::TextEdit, "", false},
    {"EditMenu", "EditUndo", P, Constantes::TextUndo, "Cmd+Z", false},
    {"EditMenu", "EditCut", P, Constantes::TextCut, "Cmd+X", false},
    {"EditMenu", "EditCopy", P, Constantes::TextCopy, "Cmd+C", false},
    {"EditMenu", "EditPaste", P, Constantes::TextPaste, "Cmd+V", false},
    {"EditMenu", "UntitledMenu9", P, Separator, "", false},
    {"EditMenu", "EditHelpSelectOrigin", P, Constantes::HelpSelectOrigin, "Cmd+1", false},
    {"EditMenu", "EditHelpReload", P, Constantes::HelpReload, "Cmd+R", false},
    {"EditMenu", "UntitledMenu8", P, Separator, "", false},
    {"EditMenu", "EditMakeAllHTML", P, Constantes::HelpCreateIndexHtml, "Cmd+2", false},
    {"EditMenu", "EditMakeAllHTM", P, Constantes::HelpMakeThumbs, "Cmd+Shift+2", false},
    {"EditMenu", "UntitledMenu7", P, Separator, "", false},
    {"EditMenu", "EditHelpShowPages", P, Constantes::HelpShowPages, "Cmd+3", false},
    {"EditMenu", "UntitledMenu6", P, Separator, "", false},
    {"EditMenu", "Edittitreprefs", Kind::Prefs, Constantes::TitrePrefs, "Cmd+,", false},
    {"EditMenu", "MenuAbout", Kind::Apple, Constantes::AboutQuillary, "", false},
    // View
    {"", "ViewMenu", P, Constantes::TextView, "", true},
    {"ViewMenu", "WindowFloatSettings", P, Constantes::TextFloatSettings, "Cmd+L", true},
    {"ViewMenu", "WindowPreview", P, Constantes::TextPreviewWindow, "Cmd+P", false},
    {"ViewMenu", "UntitledSeparator0", P, Separator, "", true},
    {"ViewMenu", "ViewCustomize", P, Constantes::TextViewCustomize, "", true},
    // Window
    {"", "MenuWindowMenu", P, Constantes::MenuWindow, "", false},
    {"MenuWindowMenu", "MenuWindowMenuMinimize", P, Constantes::MenuMinimize, "Cmd+M", true},
    {"MenuWindowMenu", "UntitledMenu2", P, Separator, "", true},
    {"MenuWindowMenu", "MenuWindowMenuBringAllToFront", P, Constantes::MenuBringAllToFront, "", false},
    {"MenuWindowMenu", "UntitledMenu1", P, Separator, "", true},
    {"MenuWindowMenu", "MenuWindowMenuNoneOpen", P, Constantes::MenuNoneOpen, "", false},
    // Help, last: the help book
    {"", "HelpMenu", P, Constantes::MenuHelp, "", false},
    {"HelpMenu", "HelpBook", P, Constantes::MenuHelpBook, "F1", false},
};
// clang-format on

QString Latin(const char* text) { return QString::fromLatin1(text); }

// These two names are shared by several items, so their members are told apart by an index;
// BuildMenu gives the table's own row of each index 0.
bool IsGroup(const QString& name) { return name == QLatin1String("LastItem") || name == QLatin1String("LastDirItem"); }

// Looks in the installed application bar, not in Menu::Instance(), so a missing bar throws while
// an unknown name is left to the caller as the result of FindItem.
MenuItem* Find(const char* name) {
    framework::MenuBar* bar = framework::ApplicationMenuBar();
    if (!bar) throw framework::NilObjectException(QStringLiteral("no menu bar"));
    return bar->FindItem(Latin(name));
}

MenuItem* FindMember(const char* group, qint32 index) {
    framework::MenuBar* bar = framework::ApplicationMenuBar();
    if (!bar) throw framework::NilObjectException(QStringLiteral("no menu bar"));
    return bar->FindItem(Latin(group), index);
}

// The item is filled in completely before _InstallClone takes ownership of it; index 0 is only its
// starting value, as the bar gives the member its place in the group. The returned pointer is the
// bar's, not the caller's to delete.
MenuItem* NewMember(const char* group) {
    framework::MenuBar* bar = framework::ApplicationMenuBar();
    if (!bar) throw framework::NilObjectException(QStringLiteral("no menu bar"));
    auto item = std::make_unique<MenuItem>();
    item->SetName(Latin(group));
    item->SetAutoEnable(false);
    item->SetIndex(0);
    item->SetText(Constantes::NoHistory());
    item->SetKeyboardShortcut(QString());
    return bar->_InstallClone(std::move(item));
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Menu::Row> Menu::Rows() { return kRows; }

Menu& Menu::Instance() {
    static Menu instance;  // lives until the program ends
    return instance;
}

// The order of these calls is the order of the menus on the bar. Virtual calls made in a
// constructor reach Menu's own versions, so an override in a derived class has no effect here.
Menu::Menu() {
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    BuildMenu("HelpMenu");
}

void Menu::Untitled1() { BuildMenu("UntitledMenu10"); }
void Menu::Untitled2() { BuildMenu("EditMenu"); }
void Menu::Untitled3() { BuildMenu("ViewMenu"); }
void Menu::Untitled4() { BuildMenu("MenuWindowMenu"); }

// Finds the title row (empty menu field) of that name, then adds rows until the next title or the
// end of the table. For "ViewMenu" it takes that row and the four after it, and stops at the title
// "MenuWindowMenu". A menu's rows must therefore stay together, directly after their title.
void Menu::BuildMenu(const char* title) {
    const Row* row = std::begin(kRows);
    while (row != std::end(kRows) && !(row->menu[0] == '\0' && std::strcmp(row->name, title) == 0)) ++row;
    if (row == std::end(kRows)) throw framework::NilObjectException(QStringLiteral("no menu %1").arg(Latin(title)));
    MenuItem* menu = nullptr;
    for (; row != std::end(kRows); ++row) {
        const bool isTitle = row->menu[0] == '\0';
        // The first title met is the menu being built, when `menu` is still null; only a second
        // one ends the loop.
        if (isTitle && menu) break;  // the next menu's title
        auto item = std::make_unique<MenuItem>(row->kind);
        item->SetName(Latin(row->name));
        item->SetAutoEnable(row->autoEnable);
        if (IsGroup(item->Name())) item->SetIndex(0);
        // The text function is called now, so the caption is fixed in the language in force while
        // the bar is built.
        item->SetText(row->text ? row->text() : QStringLiteral("-"));
        item->SetKeyboardShortcut(Latin(row->shortcut));
        if (isTitle) {
            // Append takes the item over and hands back the pointer, which the later rows of this
            // menu need as their parent.
            menu = Append(std::move(item));
            continue;
        }
        // The menu by its name: the title itself, or a submenu of it.
        MenuItem* parent = Child(Latin(row->menu));
        // A submenu is found only once its own row has been appended, so "FileHistory" has to come
        // before the "LastItem" row that names it.
        if (!parent) parent = menu->Child(Latin(row->menu));
        if (!parent) throw framework::NilObjectException(QStringLiteral("no menu %1").arg(Latin(row->menu)));
        parent->Append(std::move(item));
    }
}

// In all these accessors the name must be spelled as in the table; the compiler does not check it,
// and a mismatch shows only when the item is looked up at run time.
MenuItem* Menu::FileNew() { return Find("FileNew"); }
MenuItem* Menu::FileOpen() { return Find("FileOpen"); }
MenuItem* Menu::FileHistory() { return Find("FileHistory"); }
MenuItem* Menu::LastItem(qint32 index) { return FindMember("LastItem", index); }
MenuItem* Menu::LastDirItem(qint32 index) { return FindMember("LastDirItem", index); }
MenuItem* Menu::OpenRecentClearHistory() { return Find("OpenRecentClearHistory"); }
MenuItem* Menu::FileClose() { return Find("FileClose"); }
MenuItem* Menu::FileSave() { return Find("FileSave"); }
MenuItem* Menu::FileSaveAs() { return Find("FileSaveAs"); }
MenuItem* Menu::FileDiaporama() { return Find("FileDiaporama"); }
MenuItem* Menu::FileTimedSlideshow() { return Find("FileTimedSlideshow"); }
MenuItem* Menu::FileQuit() { return Find("FileQuit"); }
MenuItem* Menu::EditUndo() { return Find("EditUndo"); }
MenuItem* Menu::EditHelpSelectOrigin() { return Find("EditHelpSelectOrigin"); }
MenuItem* Menu::EditHelpReload() { return Find("EditHelpReload"); }
MenuItem* Menu::EditMakeAllHTML() { return Find("EditMakeAllHTML"); }
MenuItem* Menu::EditMakeAllHTM() { return Find("EditMakeAllHTM"); }
MenuItem* Menu::EditHelpShowPages() { return Find("EditHelpShowPages"); }
MenuItem* Menu::Edittitreprefs() { return Find("Edittitreprefs"); }
MenuItem* Menu::MenuAbout() { return Find("MenuAbout"); }
MenuItem* Menu::WindowFloatSettings() { return Find("WindowFloatSettings"); }
MenuItem* Menu::WindowPreview() { return Find("WindowPreview"); }
MenuItem* Menu::MenuWindowMenuBringAllToFront() { return Find("MenuWindowMenuBringAllToFront"); }
MenuItem* Menu::MenuWindowMenuNoneOpen() { return Find("MenuWindowMenuNoneOpen"); }
MenuItem* Menu::HelpBook() { return Find("HelpBook"); }

MenuItem* LastItem::New() { return NewMember("LastItem"); }
MenuItem* LastDirItem::New() { return NewMember("LastDirItem"); }

namespace RecentEntries {

// With a bar the caption on screen is the answer and `list` is not consulted; without one the text
// is derived from the entry.
QString Text(const QString& group, const std::vector<framework::FolderItem>& list, int index) {
    if (framework::ApplicationMenuBar()) {
        MenuItem* member = FindMember(group.toLatin1().constData(), index);
        if (!member) throw framework::NilObjectException(QStringLiteral("no %1 %2").arg(group).arg(index));
        return member->Text();
    }
    // The negative test comes first because the cast would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        throw framework::NilObjectException(QStringLiteral("no %1 entry %2").arg(group).arg(index));
    const framework::FolderItem& entry = list[static_cast<size_t>(index)];
    return entry.IsNil() ? Constantes::NoHistory() : entry.AbsolutePath();
}

// Returns quietly without a bar, so the list functions below can call it unconditionally.
void SetText(const QString& group, int index, const QString& text) {
    if (!framework::ApplicationMenuBar()) return;
    MenuItem* member = FindMember(group.toLatin1().constData(), index);
    if (!member) throw framework::NilObjectException(QStringLiteral("no %1 %2").arg(group).arg(index));
    member->SetText(text);
}

void Append(const QString& group) {
    if (framework::ApplicationMenuBar()) NewMember(group.toLatin1().constData());
}

// The nil test keeps an empty placeholder entry from being taken for a match.
int IndexOf(const std::vector<framework::FolderItem>& list, const framework::FolderItem& item) {
    if (item.IsNil()) return -1;
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// With A, B, C, D and index 2 the result is C, A, B, D. The index is not checked here: it must lie
// inside the list, as one from IndexOf that is not -1 does.
void MoveToTop(const QString& group, std::vector<framework::FolderItem>& list, int index) {
    // A copy, since the first step of the loop overwrites this entry.
    const framework::FolderItem chosen = list[static_cast<size_t>(index)];
    // Runs downwards so that each entry and caption is read before it is overwritten; upwards, the
    // first would be copied into all the others.
    for (int j = index; j >= 1; --j) {
        list[static_cast<size_t>(j)] = list[static_cast<size_t>(j - 1)];
        SetText(group, j, Text(group, list, j - 1));
    }
    list[0] = chosen;
    SetText(group, 0, chosen.AbsolutePath());
}

// Four cases are tried in order: already listed, full, still showing "No History", and growing.
// The third is decided by the caption of member 0 when there is a bar, and by a nil entry 0 when
// there is none.
void PutFirst(const QString& group, std::vector<framework::FolderItem>& list, const framework::FolderItem& item) {
    constexpr int kUpper = 9;  // ten entries
    // An empty list gets one nil entry to stand for member 0, so that `t` below is at least 0 and
    // entry 0 can be read.
    if (list.empty()) list.emplace_back();
    // Listed already: it moves up, and no other entry is pushed out.
    if (const int listed = IndexOf(list, item); listed >= 0) {
        MoveToTop(group, list, listed);
        return;
    }
    // The index of the last entry, not the count: a full list of ten has t = 9.
    const int t = static_cast<int>(list.size()) - 1;
    // Entry i and member i take what entry and member i - 1 held, from
    // `from` down to 1.
    const auto shift = [&](int from) {
        for (int i = from; i >= 1; --i) {
            list[static_cast<size_t>(i)] = list[static_cast<size_t>(i - 1)];
            SetText(group, i, Text(group, list, i - 1));
        }
    };
    if (t >= kUpper) {
        // Full: the oldest drops out (and any beyond the tenth, with their
        // members).
        list.resize(kUpper + 1);
        // Walks up from member 10 until no member has that index; members 0 to 9 stay and only
        // have their captions rewritten.
        if (framework::ApplicationMenuBar())
            for (qint32 j = kUpper + 1; MenuItem* member = FindMember(group.toLatin1().constData(), j); ++j)
                member->Close();
        // Entry 8 is copied over entry 9, which is how the oldest is lost, and so on down until
        // entry 0 is free to be replaced.
        shift(kUpper);
    } else if (Text(group, list, 0) == Constantes::NoHistory()) {
        // The list holds nothing yet: entry 0 takes the item.
    } else {
        // With four entries t is 3: the list grows to five, Append adds member 4, and the shift
        // starts at 4. The member has to exist before the shift, because SetText throws for a
        // missing one.
        list.resize(static_cast<size_t>(t) + 2);
        Append(group);
        shift(t + 1);
    }
    list[0] = item;
    SetText(group, 0, item.AbsolutePath());
}

// Works in two passes: the first rewrites the paths, the second removes repeats, and it runs only
// if the first changed something.
bool FollowRename(const QString& group, std::vector<framework::FolderItem>& list, const QString& before,
                  const QString& after) {
    if (before.isEmpty() || after.isEmpty() || before == after) return false;
    bool followed = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const framework::FolderItem moved = framework::ItemAfterRename(list[i], before, after);
        // A nil result means the rename does not concern this entry, which keeps its path and
        // caption.
        if (moved.IsNil()) continue;
        list[i] = moved;
        SetText(group, static_cast<int>(i), moved.AbsolutePath());
        followed = true;
    }
    if (!followed) return false;
    // An entry that named the new place before the rename is a repeat now:
    // the later one goes, the entries after it move up, and so do their
    // captions; the group loses its last member.
    for (size_t i = 1; i < list.size();) {
        // Only the entries before i are searched, so the earliest of two equal ones stays. Nil
        // entries are passed over and never count as repeats. After a removal i is not advanced,
        // because the next entry has moved into its place and needs the same test: with X, X, Y
        // the second X goes and Y is then tested at index 1.
        const auto earlier = list.begin() + static_cast<std::ptrdiff_t>(i);
        if (list[i].IsNil() || std::find(list.begin(), earlier, list[i]) == earlier) {
            ++i;
            continue;
        }
        for (size_t j = i; j + 1 < list.size(); ++j) {
            list[j] = list[j + 1];
            SetText(group, static_cast<int>(j), Text(group, list, static_cast<int>(j + 1)));
        }
        // The member is looked up before pop_back, while size() - 1 is still the index of the last
        // one. Unlike in SetText, a missing member is tolerated here.
        if (framework::ApplicationMenuBar())
            if (MenuItem* last = FindMember(group.toLatin1().constData(), static_cast<int>(list.size()) - 1))
                last->Close();
        list.pop_back();
    }
    return true;
}

}  // namespace RecentEntries
