// Choosing the picture folder and the recent-folder list.

#include "app/base/Menu.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentHooks.h"
#include "document/DocumentJobs.h"
#include "document/OperationLayer.h"
#include "framework/Failure.h"
#include "settings/NamedSettings.h"
#include "settings/Settings.h"
#include "texts/Constantes.h"

namespace RI = RizadiInterface;

namespace RizadiFichiers {

namespace {

const QString kGroup = QStringLiteral("LastDirItem");
const QString kDocumentsGroup = QStringLiteral("LastItem");

}  // namespace

void SelectOrigin() {
    try {
        const framework::FolderItem folder = RI::MySelectFolderMethod(Constantes::HelpSelectOrigin());
        if (folder.IsNil()) return;
        // The folder browser goes there and, when it lists the folder,
        // chooses it (which reaches SaveOrigin).
        if (RI::WindowPort* port = RI::Port()) port->goToFolder(folder.AbsolutePath(), true);
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("SELORG"));
        RI::FixNullProgress();
    }
}

void FindMadeSite() {
    framework::FolderItem page;
    if (FirstIndexPageOf && !SelectedFolder.IsNil()) {
        qint32 checked = 0;
        for (qint32 i = 0; i <= n; ++i)
            if (const MyImageItemRef item = ItemAt(i); item && item->Checked) ++checked;
        page = FirstIndexPageOf(SelectedFolder, checked);
    }
    const bool made = !page.IsNil() && page.Exists() && !page.Directory();
    index = made ? page : framework::FolderItem();
    RI::EnableToolbarItem(QStringLiteral("step3"), made);
}

bool SaveOrigin(const framework::FolderItem& folder) {
    // A folder just read, with nothing changed since, is no work of the
    // user's to lose: only the picture being corrected is asked about.
    if (!MayLeaveDocument(QStringLiteral(" ?"), DocumentChangedByUser())) return false;
    RizadiStrings::LastIndex = -1;
    ReadSettings();
    SelectedFolder = folder;
    if (SelectedFolder.IsNil()) {
        BeginItemListRebuild();  // a read of the previous folder stops here
    } else {
        ++FoldersChosen;
        FolderAsReadMarks = RizadiStrings::DirtyDoc.MarkCount();
    }
    RI::LoadOrigin();
    if (!DirCalledFromHistory && !SelectedFolder.IsNil()) RecentEntries::PutFirst(kGroup, LastFolder, SelectedFolder);
    Doc = framework::FolderItem();
    if (RI::WindowPort* port = RI::Port()) port->imageListFocus();
    return true;
}

bool FolderRenamed(const QString& before, const QString& after) {
    if (before.isEmpty() || after.isEmpty() || before == after) return false;
    // An item in the renamed folder (or the folder itself) takes its path
    // under the new name.
    bool followed = false;
    const auto follow = [&](framework::FolderItem& item) {
        const framework::FolderItem moved = framework::ItemAfterRename(item, before, after);
        if (moved.IsNil()) return;
        item = moved;
        followed = true;
    };
    follow(SelectedFolder);
    follow(OriginalsFolderItem);
    follow(SkippedFolderItem);
    follow(FilesFolderItem);
    follow(index);
    follow(Doc);
    for (qint32 i = 0; i <= n; ++i) {
        if (const MyImageItemRef item = ItemAt(i)) {
            follow(item->Chemin);
            follow(item->CheminHTML);
            follow(item->Mini);
        }
    }
    if (followed) {
        if (!Doc.IsNil()) {
            RizadiStrings::DirtyDoc = true;
            RI::SetTheDocWindowModified(true);
        }
        // The settings drawer names the picture folder.
        RI::RefreshSettingsWindow();
    }
    // The recent folders, and the recent documents kept in the folder, are
    // found under the new name, their menu captions with them.
    RecentEntries::FollowRename(kGroup, LastFolder, before, after);
    RecentEntries::FollowRename(kDocumentsGroup, LastFile, before, after);
    return followed;
}

}  // namespace RizadiFichiers
