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

void SaveOrigin(const framework::FolderItem& folder) {
    RizadiStrings::LastIndex = -1;
    ReadSettings();
    SelectedFolder = folder;
    if (SelectedFolder.IsNil()) BeginItemListRebuild();  // a read of the previous folder stops here
    RI::LoadOrigin();
    if (!DirCalledFromHistory && !SelectedFolder.IsNil()) RecentEntries::PutFirst(kGroup, LastFolder, SelectedFolder);
    Doc = framework::FolderItem();
    if (RI::WindowPort* port = RI::Port()) port->imageListFocus();
}

}  // namespace RizadiFichiers
