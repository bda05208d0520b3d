// The application's menu commands: the handlers it binds by item name, its
// enabling event and the routing of a chosen item.
#include "app/App.h"
#include "app/base/Menu.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentJobs.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/AppleEvent.h"
#include "framework/Failure.h"
#include "platform/HelpRunner.h"
#include "settings/RecentDocuments.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QFileInfo>
#include <QScopedValueRollback>

using framework::FolderItem;
using framework::MenuItem;

namespace {

const QString kDocuments = QStringLiteral("LastItem");
const QString kFolders = QStringLiteral("LastDirItem");

void Enable(MenuItem* item) {
    if (!item) throw framework::NilObjectException(QStringLiteral("menu item missing"));
    item->SetEnabled(true);
}

// Each entry of `list` gets its member of `group`, captioned with the
// entry's path and enabled; an empty entry leaves its member as it is.
void FillGroup(const QString& group, const std::vector<FolderItem>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].IsNil()) continue;
        const qint32 index = static_cast<qint32>(i);
        MenuItem* member = group == kDocuments ? Menu::LastItem(index) : Menu::LastDirItem(index);
        if (!member && index > 0) member = group == kDocuments ? LastItem::New() : LastDirItem::New();
        if (!member) continue;
        member->SetEnabled(true);
        member->SetText(list[i].AbsolutePath());
    }
}

// A recent list and its group hold history: an entry, and member 0 no
// longer shows the empty marker.
bool HasHistory(const QString& group, const std::vector<FolderItem>& list) {
    if (list.empty()) return false;
    MenuItem* first = group == kDocuments ? Menu::LastItem(0) : Menu::LastDirItem(0);
    if (!first) throw framework::NilObjectException(QStringLiteral("no %1 0").arg(group));
    return first->Text() != Constantes::NoHistory();
}

// Whether what a recent entry names is there: the file or folder itself or,
// for a symbolic link, the item it leads to (a link whose target moved
// leads nowhere).
bool Reachable(const FolderItem& item) { return !item.IsNil() && QFileInfo::exists(item.AbsolutePath()); }

// The recent entry `index`, or nil when the list has none there.
FolderItem Entry(const std::vector<FolderItem>& list, qint32 index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        throw framework::OutOfBoundsException(QStringLiteral("no recent entry %1").arg(index));
    return list[static_cast<size_t>(index)];
}

// Closes every member of the group but member 0, which shows the empty
// marker again; the list keeps one nil entry.
void ClearGroup(const QString& group, std::vector<FolderItem>& list) {
    if (framework::ApplicationMenuBar())
        for (qint32 j = 1; MenuItem* member = group == kDocuments ? Menu::LastItem(j) : Menu::LastDirItem(j); ++j)
            member->Close();
    list.assign(1, FolderItem());
    RecentEntries::SetText(group, 0, Constantes::NoHistory());
}

bool SendGalleryEvent(const QString& eventID) {
    if (RizadiFichiers::SelectedFolder.IsNil()) return false;
    framework::AppleEvent event(QStringLiteral("QuLa"), eventID);
    event.SetStringParam(QStringLiteral("----"), RizadiFichiers::SelectedFolder.AbsolutePath());
    if (!event.Send())
        RizadiInterface::AskUser(
            QStringLiteral("Error while sending Apple Event. Something went wrong with Apple Scripting"), QString(),
            QStringLiteral("OK"), QString(), QString());
    return false;
}

}  // namespace

void App::_ApplicationAddMenuHandlers() {
    framework::MenuHandlers& bind = Handlers();
    bind.Add(QStringLiteral("Edittitreprefs"), [this] { return _Edittitreprefs_Action(); });
    bind.Add(QStringLiteral("MenuAbout"), [this] { return _MenuAbout_Action(); });
    bind.Add(QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    bind.Add(QStringLiteral("WindowPreview"), [this] { return _WindowPreview_Action(); });
    bind.Add(QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    bind.Add(QStringLiteral("FileQuit"), [this] { return _FileQuit_Action(); });
    bind.Add(QStringLiteral("EditMakeAllHTM"), [this] { return _EditMakeAllHTM_Action(); });
    bind.Add(QStringLiteral("EditMakeAllHTML"), [this] { return _EditMakeAllHTML_Action(); });
    bind.Add(kDocuments, [this](qint32 index) { return _LastItem_Action(index); });
    bind.Add(QStringLiteral("OpenRecentClearHistory"), [this] { return _OpenRecentClearHistory_Action(); });
    bind.Add(QStringLiteral("EditHelpShowPages"), [this] { return _EditHelpShowPages_Action(); });
    bind.Add(QStringLiteral("EditHelpSelectOrigin"), [this] { return _EditHelpSelectOrigin_Action(); });
    bind.Add(kFolders, [this](qint32 index) { return _LastDirItem_Action(index); });
    bind.Add(QStringLiteral("EditHelpReload"), [this] { return _EditHelpReload_Action(); });
    bind.Add(QStringLiteral("MenuWindowMenuBringAllToFront"),
             [this] { return _MenuWindowMenuBringAllToFront_Action(); });
    bind.Add(QStringLiteral("MenuWindowMenuMinimize"), [this] { return _MenuWindowMenuMinimize_Action(); });
    bind.Add(QStringLiteral("MenuWindowMenuNoneOpen"), [this] { return _MenuWindowMenuNoneOpen_Action(); });
    bind.Add(QStringLiteral("HelpBook"), [this] { return _HelpBook_Action(); });
}

void App::Event_EnableMenuItems() {
    for (MenuItem* item : {Menu::MenuAbout(), Menu::FileNew(), Menu::FileOpen(), Menu::EditMakeAllHTM(),
                           Menu::EditMakeAllHTML(), Menu::EditHelpShowPages(), Menu::EditHelpSelectOrigin(),
                           Menu::Edittitreprefs(), Menu::EditHelpReload(), Menu::WindowPreview()})
        Enable(item);
    Menu::WindowPreview()->SetChecked(RizadiStrings::ShowPreviewWindow);
    Enable(Menu::FileHistory());
    FillGroup(kDocuments, RizadiFichiers::LastFile);
    FillGroup(kFolders, RizadiFichiers::LastFolder);
    MenuItem* clear = Menu::OpenRecentClearHistory();
    if (!clear) throw framework::NilObjectException(QStringLiteral("menu item missing"));
    clear->SetEnabled(HasHistory(kFolders, RizadiFichiers::LastFolder) ||
                      HasHistory(kDocuments, RizadiFichiers::LastFile));
    MenuItem* help = Menu::HelpBook();
    if (!help) throw framework::NilObjectException(QStringLiteral("menu item missing"));
    help->SetEnabled(HelpRunner::AHRegistered);
}

void App::MenuItemNotConsumed(const QString& name, MenuItem::Kind kind) {
    (void)name;
    if (kind == MenuItem::Kind::Quit) Quit(0);
}

// ---------------------------------------------------------------- handlers

bool App::_Edittitreprefs_Action() {
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->showPreferences();
    return false;
}

bool App::_MenuAbout_Action() {
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->showAbout();
    return false;
}

bool App::_FileOpen_Action() {
    RizadiFichiers::OpenDoc();
    return false;
}

bool App::_FileNew_Action() {
    RizadiFichiers::NewDoc();
    return false;
}

bool App::_EditMakeAllHTM_Action() { return SendGalleryEvent(QStringLiteral("MKTS")); }

bool App::_EditMakeAllHTML_Action() { return SendGalleryEvent(QStringLiteral("MKPG")); }

bool App::_LastItem_Action(qint32 index) {
    const FolderItem chosen = Entry(RizadiFichiers::LastFile, index);
    if (!Reachable(chosen)) {
        RizadiErreurs::Message(1, Constantes::ErreurNoFile(), QStringLiteral("LSTITM"));
        return false;
    }
    // The questions that Open asks when the document holds changes of the
    // user's (a folder just read is none): cancelled, nothing changes, the
    // list included.
    if (!RizadiFichiers::MayLeaveDocument(QStringLiteral(" ?"), RizadiFichiers::DocumentChangedByUser())) return false;
    RecentEntries::MoveToTop(kDocuments, RizadiFichiers::LastFile, index);
    const FolderItem previous = RizadiFichiers::Doc;
    RizadiFichiers::Doc = chosen;
    auto job = std::make_shared<ReadDocument>(previous);
    job->Run();
    return false;
}

bool App::_LastDirItem_Action(qint32 index) {
    const FolderItem chosen = Entry(RizadiFichiers::LastFolder, index);
    // A folder, or a link that still leads to one.
    if (chosen.IsNil() || !chosen.Directory()) {
        RizadiErreurs::Message(1, Constantes::ErreurNoFile(), QStringLiteral("LSTDTM"));
        return false;
    }
    // The selection made below leaves the recent folders alone. The flag
    // is cleared however the selection ends, a failure included.
    const QScopedValueRollback<bool> fromHistory(RizadiFichiers::DirCalledFromHistory, true);
    const quint64 chosenBefore = RizadiFichiers::FoldersChosen;
    RizadiInterface::WindowPort* port = RizadiInterface::Port();
    if (port) port->showMainWindow();
    if (port)
        port->goToFolder(chosen.AbsolutePath(), true);
    else
        RizadiFichiers::SaveOrigin(chosen);
    // The entry goes to the top once its folder is the picture folder; a
    // choice cancelled at the save question leaves the list as it was.
    if (RizadiFichiers::FoldersChosen != chosenBefore)
        RecentEntries::MoveToTop(kFolders, RizadiFichiers::LastFolder, index);
    return false;
}

bool App::_OpenRecentClearHistory_Action() {
    try {
        ClearGroup(kDocuments, RizadiFichiers::LastFile);
        ClearGroup(kFolders, RizadiFichiers::LastFolder);
    } catch (...) {
        // What was cleared stays cleared; the rest is left as it was.
    }
    return false;
}

bool App::_EditHelpShowPages_Action() {
    const FolderItem page = RizadiFichiers::index;
    if (RizadiFichiers::SelectedFolder.IsNil() || page.IsNil() || !page.Exists()) return false;
    RizadiFichiers::LaunchFolderItem(page);
    return false;
}

bool App::_EditHelpSelectOrigin_Action() {
    RizadiFichiers::SelectOrigin();
    return false;
}

bool App::_EditHelpReload_Action() {
    RizadiInterface::LoadOrigin();
    return false;
}

bool App::_MenuWindowMenuBringAllToFront_Action() {
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) {
        port->bringToFront();
        port->restoreMainWindow();
    }
    return false;
}

bool App::_MenuWindowMenuMinimize_Action() {
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->minimizeMainWindow();
    RizadiInterface::EnableMenuItems();
    return false;
}

bool App::_HelpBook_Action() {
    // A book not registered was told at start-up. A book that no browser
    // could be asked to show: the user is told where its page is.
    const QUrl page = HelpRunner::HelpPageUrl();
    if (page.isValid() && !HelpRunner::ShowHelp())
        RizadiErreurs::Message(1, Constantes::HelpNotShown() + QLatin1Char('\n') + page.toLocalFile(),
                               QStringLiteral("HLPBOK"));
    return false;
}

bool App::_MenuWindowMenuNoneOpen_Action() {
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->restoreMainWindow();
    return false;
}

bool App::_WindowPreview_Action() {
    MenuItem* item = Menu::WindowPreview();
    if (!item) throw framework::NilObjectException(QStringLiteral("menu item missing"));
    RizadiInterface::WindowPort* port = RizadiInterface::Port();
    if (item->Checked()) {
        if (port) port->hideHtmlPreview();
        item->SetChecked(false);
        RizadiStrings::ShowPreviewWindow = false;
    } else {
        if (port) port->showHtmlPreview();
        item->SetChecked(true);
        RizadiStrings::ShowPreviewWindow = true;
        RizadiInterface::RefreshHTMLPreview();
    }
    return false;
}
