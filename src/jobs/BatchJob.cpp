/*
 * Carries a batch job from its start to its closing notice, with Event_Run calling the job's Body
 * and passing on whatever it throws to be reported. Scan is the one walk over the job's files;
 * BuildFileList stores what it accepts, while ScanFiles hands each file straight to the job. The
 * loops yield after each item, so the document may change between two items. The number of reports
 * made links the failures to EndJob, which posts no notice unless it is zero.
 */
#include "jobs/BatchJob.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentJobs.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/Failure.h"
#include "platform/Notices.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <utility>

using framework::FolderItem;

BatchJob::BatchJob(QString locationCode, bool hideProgressOnFailure)
    : locationCode_(std::move(locationCode)), hideProgressOnFailure_(hideProgressOnFailure)
{
}

BatchJob::~BatchJob() = default;

bool BatchJob::IsSelectedFolder(const FolderItem& folder)
{
    return RizadiFichiers::IsSelectedFolder(folder);
}

void BatchJob::YieldToOthers()
{
    framework::Thread::Yield();
}

void BatchJob::Event_Run()
{
    // One report per job: the first failure's own text.
    const RizadiErreurs::JobReports reports;
    try {
        Body();
    } catch (...) {
        // This handler takes every C++ exception, a kill's included, so a kill leaves the job only
        // if ReportFailure throws it again; the progress bar is then not touched here.
        RizadiErreurs::ReportFailure(std::current_exception(), locationCode_);
        if (hideProgressOnFailure_)
            RizadiInterface::FixNullProgress();
    }
}

void BatchJob::Scan(const std::function<void(const FolderItem&)>& accept)
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the job has no folder"));

    if (IsSelectedFolder()) {
        // The document's checked items, once the list is read whole.
        RizadiFichiers::AwaitItemList();
        // This is the last index, not a count: 4 means five items, 0 to 4, and -1 means none.
        const qint32 last = RizadiFichiers::n;
        RizadiInterface::FixMaxProgress(last);
        for (qint32 j = 0; j <= last; ++j) {
            RizadiInterface::FixValueProgress(j);
            // The end was fixed before the loop, but the list can shrink during a yield or in
            // accept. The job then stops here instead of asking for an item past the end.
            if (j > RizadiFichiers::n)
                throw framework::OutOfBoundsException();
            const MyImageItemRef item = RizadiFichiers::ItemAt(j);
            if (!item)
                throw framework::NilObjectException(QStringLiteral("document item %1").arg(j));
            if (item->Checked)
                accept(item->Chemin);
            YieldToOthers();
        }
        return;
    }

    // Any other folder: the accepted files of one listing taken now, so that
    // files the job (or anyone) adds, renames or moves meanwhile neither
    // shift nor repeat the items still to come.
    const QList<FolderItem> listing = MyImagesFolder.Children();
    const int last = static_cast<int>(listing.size()) - 1;
    RizadiInterface::FixMaxProgress(last + 1);
    int accepted = 0;
    for (int j = 0; j <= last; ++j) {
        // Shows the index of the latest accepted file, so it is -1 until one is accepted and
        // stands still over files the filter refuses.
        RizadiInterface::FixValueProgress(accepted - 1);
        const FolderItem& item = listing.at(j);
        if (RizadiFichiers::Filtrer(item)) {
            ++accepted;
            accept(item);
        }
        YieldToOthers();
    }
}

std::vector<FolderItem> BatchJob::BuildFileList()
{
    std::vector<FolderItem> files;
    Scan([&files](const FolderItem& file) { files.push_back(file); });
    return files;
}

void BatchJob::ScanFiles(const std::function<void(const FolderItem&)>& step)
{
    Scan(step);
}

// The list is held by reference across the yields, so it must stay alive and unchanged until the
// loop ends.
void BatchJob::WorkThroughList(const std::vector<FolderItem>& files,
                               const std::function<void(const FolderItem&, int)>& step)
{
    for (size_t j = 0; j < files.size(); ++j) {
        RizadiInterface::FixValueProgress(static_cast<int>(j));
        step(files[j], static_cast<int>(j));
        YieldToOthers();
    }
}

QString BatchJob::FilesLeftText(const QString& heading, const QStringList& lines) {
    if (lines.isEmpty()) return {};
    return heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

void BatchJob::ReportFilesLeft(const char* key, const char* heading, const QStringList& lines) const {
    if (lines.isEmpty()) return;
    ReportFilesLeft(texts::Localized(key, heading), lines);
}

void BatchJob::ReportFilesLeft(const QString& heading, const QStringList& lines) const {
    if (lines.isEmpty()) return;
    RizadiErreurs::Message(1, FilesLeftText(heading, lines), LocationCode());
}

void BatchJob::MarkDocumentChanged()
{
    RizadiStrings::DirtyDoc = true;
    RizadiInterface::SetTheDocWindowModified(true);
}

void BatchJob::EndJob(const EndSteps& steps)
{
    // A job that reported a failure did not do what its notice says.
    const bool notice = steps.notice && RizadiErreurs::JobReports::Count() == 0;
    // The notice is posted at most once: noticeFirst only chooses whether that happens before the
    // progress bar is reset or after everything else.
    if (notice && steps.noticeFirst)
        DeclareLib::StartNotify(steps.notificationName, steps.title, steps.description);
    RizadiInterface::FixNullProgress();
    if (steps.callRefresh)
        RizadiInterface::RefreshDialogPrev(MyImagesFolder, steps.refreshList, steps.reload);
    if (steps.markChanged)
        MarkDocumentChanged();
    if (notice && !steps.noticeFirst)
        DeclareLib::StartNotify(steps.notificationName, steps.title, steps.description);
}
