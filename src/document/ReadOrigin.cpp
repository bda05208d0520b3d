// The folder-reading job.

#include "document/DocumentJobs.h"

#include <memory>

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentHooks.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/Failure.h"
#include "platform/Notices.h"
#include "plist/plistFile.h"
#include "settings/Settings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

namespace RizadiFichiers {

namespace {
// The newest ticket handed out. The first is 1, so 0 never belongs to a rebuild.
quint64 currentRebuild = 0;
// A count rather than a flag: a superseded read may still be unwinding while its successor runs,
// and its end must not make the list look finished.
int runningRebuilds = 0;
}  // namespace

// Every earlier ticket becomes stale at once. If read 4 is running and this returns 5, read 4
// stops at its next YieldFor. SaveOrigin uses this without keeping the ticket, just to stop a read
// when no folder is set.
quint64 BeginItemListRebuild() { return ++currentRebuild; }

bool IsCurrentRebuild(quint64 ticket) { return ticket == currentRebuild; }

bool RebuildRunning() { return runningRebuilds > 0; }

// The caller must not hold a RebuildScope itself, or the count would never reach zero and the wait
// would not end.
void AwaitItemList() {
    framework::Thread* self = framework::Thread::Current();
    // Without a current framework thread there is nothing to put to sleep, so this returns even
    // while a rebuild is running.
    if (!self) return;
    while (RebuildRunning()) self->Sleep(5);
}

// Tied to scope so that the count drops on every way out of a rebuild, exceptions included.
RebuildScope::RebuildScope() { ++runningRebuilds; }
RebuildScope::~RebuildScope() { --runningRebuilds; }

}  // namespace RizadiFichiers

namespace {

// Thrown at a yield when a newer rebuild has started: the job ends quietly.
struct Superseded {};

// The ticket is checked after the yield because that is when other code can start a newer rebuild.
// Throwing leaves the nested loops in one step, and Superseded is not a std::exception, so it is
// not reported as a failure.
void YieldFor(quint64 ticket) {
    framework::Thread::Yield();
    if (!RizadiFichiers::IsCurrentRebuild(ticket)) throw Superseded{};
}

}  // namespace

// The ticket is taken at construction, not in Event_Run: of two jobs, the one made last wins
// whichever starts first.
ReadOrigin::ReadOrigin() : ticket_(RizadiFichiers::BeginItemListRebuild()) {}

QString ReadOrigin::EventTitle() { return texts::Localized(QStringLiteral("ReadOrigin.EventTitle")); }

QString ReadOrigin::EventDescription() { return texts::Localized(QStringLiteral("ReadOrigin.EventDescription")); }

void ReadOrigin::Event_Run() {
    using namespace RizadiFichiers;
    namespace RI = RizadiInterface;
    // A job overtaken before it started must leave the newer one's list and globals alone.
    if (!IsCurrentRebuild(ticket_)) return;
    RebuildScope running;
    try {
        // A copy, because SelectedFolder can be reassigned during a yield and the loops must stay
        // with one folder.
        const framework::FolderItem folder = SelectedFolder;
        if (folder.IsNil()) throw framework::NilObjectException(QStringLiteral("no picture folder"));

        RizadiStrings::PageTitle = folder.Name();
        OriginalsFolderItem = CalculerDossierSpecial(OriginalsFolderName, folder);
        SkippedFolderItem = CalculerDossierSpecial(SkippedFolderName, folder);
        FilesFolderItem = CalculerDossierSpecial(FilesFolderName, folder);
        RizadiStrings::ThumbsAvailable = false;
        RizadiStrings::LastIndex = -1;
        n = -1;

        // A folder that is gone reads as a folder without entries.
        const int count = folder.Directory() ? folder.Count() : 0;
        // One slot per entry, null until filled. Entries that Filtrer refuses leave spare slots at
        // the end, so `n` and not the vector's size tells how far the list goes until the final
        // trim.
        MyImageFiles.assign(static_cast<size_t>(count), nullptr);

        // The descriptions are read once, now; the file is never written here.
        const std::unique_ptr<plist> descriptions = ReadDescriptionsFile(folder, QStringLiteral("READOR"));

        RI::FixMaxProgress(count);
        RI::WindowPort* port = RI::Port();
        if (port) port->imageListRemoveAllRows();

        auto addEntry = [&](const framework::FolderItem& entry, bool checked) {
            if (entry.IsNil()) throw framework::NilObjectException(QStringLiteral("a folder entry vanished"));
            if (!Filtrer(entry)) return;
            // The row follows the accepted items, not the folder position, so refused entries
            // leave no gaps.
            const qint32 row = n + 1;
            auto item = std::make_shared<MyImageItemType>();
            item->Chemin = entry;
            item->Checked = checked;
            item->icon = fileicon(entry, 16);
            // Entries of the skipped folder can run past the slots reserved for the main one. With
            // 10 reserved and 7 used, the fourth skipped item takes row 10 and grows the vector to
            // 11.
            if (MyImageFiles.size() <= static_cast<size_t>(row)) MyImageFiles.resize(static_cast<size_t>(row) + 1);
            MyImageFiles[static_cast<size_t>(row)] = item;
            // Raised only after the item is stored, so loops up to `n` find it.
            n = row;
            RI::WindowPort* p = RI::Port();
            if (p) {
                p->imageListAddRow();
                p->imageListSetCellText(row, 1, entry.Name());
                p->imageListSetRowPicture(row, item->icon);
                if (!checked) p->imageListSetChecked(row, false);
            }
            if (descriptions) {
                // Looked up by file name alone, so pictures in the skipped folder take their
                // captions from the main folder's file too.
                item->Description = descriptions->root->GetString(entry.Name(), QString());
                if (p) p->imageListSetCellText(row, 2, item->Description);
            }
            if (checked && p) p->imageListSetChecked(row, true);
            const QString creator = entry.MacCreator();
            if (row == 0) {
                RizadiStrings::Crea = creator;
                if (p) p->imageListSelectRow(0);
            }
            // Crea keeps a creator only while all items share it, ignoring case: "abcd", "ABCD"
            // keeps "abcd", and a following "wxyz" empties it. It then stays empty, as a later
            // creator either differs from it or is empty too.
            if (creator.compare(RizadiStrings::Crea, Qt::CaseInsensitive) != 0) RizadiStrings::Crea.clear();
        };

        for (int i = 0; i < count; ++i) {
            RI::FixValueProgress(i);
            // TrueItem counts from 1.
            addEntry(folder.TrueItem(i + 1), true);
            YieldFor(ticket_);
        }

        if (!SkippedFolderItem.IsNil() && SkippedFolderItem.Directory()) {
            const framework::FolderItem skipped = SkippedFolderItem;
            const int m = skipped.Count();
            for (int j = 0; j < m; ++j) {
                RI::FixValueProgress(j);
                addEntry(skipped.TrueItem(j + 1), false);
                YieldFor(ticket_);
            }
        }

        RI::FixValueProgress(0);
        RI::FixNullProgress();
        ReportLeftOutFiles({}, {folder, SkippedFolderItem}, QStringLiteral("READOR"));
        RI::EnableToolbarItem(QStringLiteral("step2"), true);
        // Has to follow both loops, since it counts the checked items of the complete list.
        FindMadeSite();
        EnableItemToolbar();
        if (RI::WindowPort* port = RI::Port()) port->resizeThenRefreshPicture();
        RI::FixWindowName(Doc.IsNil() ? Constantes::TextUntitledDoc() : Doc.Name());
        // Drops the spare slots: 7 accepted of 10 gives `n` 6 and a size of 7.
        MyImageFiles.resize(static_cast<size_t>(n + 1));
        // The document is the folder as read; it holds a change of the
        // user's only when something marked it changed since the folder
        // was chosen.
        const bool untouched = RizadiStrings::DirtyDoc.MarkCount() == FolderAsReadMarks;
        RizadiStrings::DirtyDoc = true;
        // The mark just set must not pass for a user's change. If the folder was chosen at count 7
        // and it is still 7, the count after marking is stored instead. If something else had
        // marked the document, the old count stays and the difference shows.
        if (untouched) FolderAsReadMarks = RizadiStrings::DirtyDoc.MarkCount();
        RI::SetTheDocWindowModified(true);
        RI::FixNullProgress();
        // The settings drawer names the folder with its item count.
        RizadiInterface::RefreshSettingsWindow();
        DeclareLib::StartNotify(QStringLiteral("Folder read"), EventTitle(), EventDescription());
    } catch (const Superseded&) {
        // A newer read owns the list now.
    } catch (const std::exception&) {
        // Items added before the failure stay in the list.
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("READOR"));
        RI::FixNullProgress();
    }
}
