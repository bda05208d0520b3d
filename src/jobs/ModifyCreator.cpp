#include "jobs/ModifyCreator.h"
#include "jobs/FolderJobs.h"

#include "app/base/RizadiInterface.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "texts/Localized.h"

#include <memory>

using framework::FolderItem;

ModifyCreator::ModifyCreator() : BatchJob(QStringLiteral("MODCRE")) {}

QString ModifyCreator::EventTitle() {
    return texts::Localized(QStringLiteral("ModifyCreator.EventTitle"), QStringLiteral("Creators changed"));
}

QString ModifyCreator::EventDescription() {
    return texts::Localized(QStringLiteral("ModifyCreator.EventDescription"),
                            QStringLiteral("The images creators' were changed successfully"));
}

QString ModifyCreator::CreatorField(const QString& code) {
    if (code.isEmpty()) return {};
    QString field = code.left(4);
    for (QChar& c : field)
        if (c.unicode() > 0xFF) c = QLatin1Char('?');
    return QString::fromLatin1(framework::FinderCode(field));
}

void ModifyCreator::Body() {
    if (MyImagesFolder.IsNil()) throw framework::NilObjectException(QStringLiteral("the creator job has no folder"));

    // The number of entries the gathering pass looks at: the document's
    // items, or the folder's entries at this moment.
    const bool documentFolder = IsSelectedFolder();
    const int folderEntries = documentFolder ? 0 : MyImagesFolder.Count();
    const std::vector<FolderItem> files = BuildFileList();
    RizadiInterface::FixMaxProgress(documentFolder ? RizadiFichiers::n + 1 : folderEntries);

    const QString field = CreatorField(MyCreator);
    QStringList unchanged;
    WorkThroughList(files, [&field, &unchanged](const FolderItem& file, int) {
        if (file.IsNil()) throw framework::NilObjectException(QStringLiteral("a file of the list is missing"));
        // A file the file system refuses the creator (read only, no Finder
        // info there), and a link of either kind, keeps its own; the job
        // goes on and names it at the end.
        FolderItem target = file;
        if (!target.SetMacCreator(field, framework::Links::RefuseAny))
            unchanged << texts::Localized(QStringLiteral("ModifyCreator.Unchanged"), QStringLiteral("%1: %2"))
                             .arg(file.Name(), target.LastErrorMessage());
    });
    // The notice says every creator changed: a report of those that did not
    // stands in its place.
    ReportFilesLeft("ModifyCreator.NotChanged", "These files kept their creator:", unchanged);

    EndSteps end;
    end.refreshList = false;
    end.reload = true;
    end.notificationName = QStringLiteral("Creators changed");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}

namespace RizadiInterface {

void MakeChangeCreator(const FolderItem& folder, const QString& code) {
    auto job = std::make_shared<ModifyCreator>();
    job->MyImagesFolder = folder;
    job->MyCreator = code;
    FolderJobs::Start(job, folder, {job->LocationCode(), {}});
}

}  // namespace RizadiInterface
