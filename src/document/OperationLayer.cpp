// Operation-layer calls that work on the document state.

#include "document/OperationLayer.h"

#include <memory>

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentHooks.h"
#include "document/DocumentJobs.h"
#include "framework/Failure.h"
#include "settings/RecentDocuments.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/Settings.h"
#include "settings/SettingsHooks.h"
#include "texts/Constantes.h"

namespace RizadiFichiers {

// InitWindow calls this on each reset. A hook is filled only while it is empty, so repeated calls
// change nothing and a hook that other code set first stays in place. The lambdas capture nothing:
// they read the document's globals when called, not when installed.
void InstallDocumentSettingsHooks()
{
    // This is the index of the last item, not a count: three items give 2, and an empty list gives
    // -1.
    if (!SettingsHooks::ItemUpperIndex)
        SettingsHooks::ItemUpperIndex = [] { return n; };
    if (!SettingsHooks::ForgetPictureFolder)
        SettingsHooks::ForgetPictureFolder = [] { SelectedFolder = framework::FolderItem(); };
    if (!RecentMenuHooks::CurrentDocument)
        RecentMenuHooks::CurrentDocument = [] { return Doc; };
    // The decoration pictures of the settings just read.
    if (!SettingsHooks::LoadFramePieces)
        SettingsHooks::LoadFramePieces = [] {
            FrameTop = GetCadreFromString(QStringLiteral("top"));
            FrameTopLeft = GetCadreFromString(QStringLiteral("topleft"));
            FrameTopRight = GetCadreFromString(QStringLiteral("topright"));
            FrameLeft = GetCadreFromString(QStringLiteral("left"));
            FrameRight = GetCadreFromString(QStringLiteral("right"));
            FrameBottom = GetCadreFromString(QStringLiteral("bottom"));
            FrameBottomLeft = GetCadreFromString(QStringLiteral("bottomleft"));
            FrameBottomRight = GetCadreFromString(QStringLiteral("bottomright"));
            FrameBottomCenterLeft = GetCadreFromString(QStringLiteral("bottomcenterleft"));
            FrameBottomCenterRight = GetCadreFromString(QStringLiteral("bottomcenterright"));
        };
    if (!SettingsHooks::LoadBackPlane)
        SettingsHooks::LoadBackPlane = [] { BackPlane = GetBackPlaneFromString(BackPlaneName); };
    if (!SettingsHooks::LoadNextPrevious)
        SettingsHooks::LoadNextPrevious = [] {
            // Both arrows come from the same name, so the pair stays matched.
            NextPicture = GetNextFromString(NextPreviousName);
            PreviousPicture = GetPreviousFromString(NextPreviousName);
        };
    if (!SettingsHooks::LoadHomePicture)
        SettingsHooks::LoadHomePicture = [] { HomePicture = GetHomeFromString(HomeName); };
    // The unqualified name inside the lambda is the document's own function, not the hook being
    // assigned, so the hook does not call itself.
    if (!SettingsHooks::LoadCopyrightPicture)
        SettingsHooks::LoadCopyrightPicture = [] { LoadCopyrightPicture(); };
}

} // namespace RizadiFichiers

namespace RizadiInterface {

namespace {
// InitWindow switches these together. A finished read enables "step2" again, and FindMadeSite then
// sets "step3" by whether a made page exists.
const char* const kDocumentToolbarItems[] = {
    "step2", "step3", "slideshow", "delete", "next", "back", "crop", "contrast", "bw", "sepia",
    "rotate90", "rotate270", "checkall", "uncheckall", "resizecanvas", "horizontal", "vertical",
    "zoom", "resize", "save", "restore", "cancel"};
} // namespace

void InitWindow(bool keep)
{
    using namespace RizadiFichiers;
    // Done before anything else, so the hooks are in place when the refreshes below run.
    InstallDocumentSettingsHooks();
    try {
        if (!keep) {
            SelectedFolder = framework::FolderItem();
            Doc = framework::FolderItem();
        }
        // The argument doubles as the changed mark: a kept document counts as changed, a forgotten
        // one does not.
        RizadiStrings::DirtyDoc = keep;
        // With `keep` false the folder was cleared just above, so this runs only for a kept
        // document that has a folder.
        if (!SelectedFolder.IsNil()) {
            OriginalsFolderItem = CalculerDossierSpecial(OriginalsFolderName, SelectedFolder);
            SkippedFolderItem = CalculerDossierSpecial(SkippedFolderName, SelectedFolder);
            FilesFolderItem = CalculerDossierSpecial(FilesFolderName, SelectedFolder);
        }
        SetTheDocWindowModified(RizadiStrings::DirtyDoc);
        for (const char* name : kDocumentToolbarItems)
            EnableToolbarItem(QString::fromLatin1(name), keep);
        if (WindowPort* port = Port()) {
            port->listVolumes();
            // The rows go whenever no folder is set, even with `keep` true. With a folder they
            // stay, since the items themselves are not touched here.
            if (SelectedFolder.IsNil())
                port->imageListRemoveAllRows();
            port->showPreview();
        }
        FixWindowName(Doc.IsNil() ? Constantes::TextUntitledDoc() : Doc.Name());
        RefreshSettingsWindow();
        RefreshHTMLPreview();
        FixNullProgress();
    } catch (const std::exception&) {
        // A failure skips the remaining steps of the reset, so the progress display has to be
        // cleared here as well.
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("INIWDW"));
        FixNullProgress();
    }
}

void LoadOrigin()
{
    if (!RizadiFichiers::SelectedFolder.IsNil()) {
        // Constructing the job already takes a new ticket, which makes a running read stale before
        // this one starts.
        auto job = std::make_shared<ReadOrigin>();
        job->Run();
    }
    // Reached without a folder too, so the drawer and preview also follow a cleared one.
    // ReadOrigin refreshes the drawer again once it has the item count.
    RefreshSettingsWindow();
    RefreshHTMLPreview();
}

void RefreshDialogPrev(const framework::FolderItem& folder, bool refresh, bool reload)
{
    // A batch job may end after another folder was chosen; its result must not disturb what is
    // shown now.
    if (!RizadiFichiers::IsSelectedFolder(folder))
        return;
    // `reload` wins: when it is set, `refresh` is not looked at.
    if (reload) {
        LoadOrigin();
    } else if (WindowPort* port = Port()) {
        if (refresh)
            port->refreshPreview();
        else
            port->refreshShownItem();
    }
}

void RefreshSettingsWindow()
{
    if (!RizadiStrings::ShowSettingsWindow)
        return;
    if (WindowPort* port = Port())
        port->refreshSettingsDrawer();
}

void RefreshHTMLPreview()
{
    if (!RizadiStrings::ShowPreviewWindow)
        return;
    if (WindowPort* port = Port())
        port->refreshHtmlPreview();
}

} // namespace RizadiInterface
