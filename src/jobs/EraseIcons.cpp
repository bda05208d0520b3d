#include "jobs/EraseIcons.h"
#include "jobs/FolderJobs.h"

#include "framework/Failure.h"
#include "platform/IconFamily.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <memory>

using framework::FolderItem;

EraseIcons::EraseIcons() : BatchJob(QStringLiteral("ERSICO")) {}

QString EraseIcons::EventTitle()
{
    return texts::Localized(QStringLiteral("EraseIcons.EventTitle"), QStringLiteral("Icons cleared"));
}

QString EraseIcons::EventDescription()
{
    return texts::Localized(QStringLiteral("EraseIcons.EventDescription"),
                            QStringLiteral("The icons were erased successfully"));
}

void EraseIcons::Body()
{
    const std::vector<FolderItem> files = BuildFileList();
    QStringList kept;
    WorkThroughList(files, [&kept](const FolderItem& file, int) {
        if (file.IsNil())
            throw framework::NilObjectException(QStringLiteral("a file of the list is missing"));
        // An icon the file system would not let go stays: the job goes on
        // and names it at the end.
        QString error;
        if (RemoveCustomIconFromFileMBS(file, &error) != IconErrors::noErr)
            kept << QStringLiteral("%1: %2").arg(file.Name(), error);
    });
    // The notice says every icon was erased: a report of those that were not
    // stands in its place.
    ReportFilesLeft(Constantes::IconsKept(), kept);

    EndSteps end;
    end.refreshList = false;
    end.reload = true;
    end.notificationName = QStringLiteral("All icons cleared");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}

namespace RizadiInterface {

void MakeRemoveIcons(const FolderItem& folder)
{
    auto job = std::make_shared<EraseIcons>();
    job->MyImagesFolder = folder;
    FolderJobs::Start(job, folder, {job->LocationCode(), {}});
}

}  // namespace RizadiInterface
