#include "jobs/MakeIconsNew.h"
#include "jobs/FolderJobs.h"

#include "app/base/RizadiErreurs.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "pictures/PictureWork.h"
#include "platform/IconFamily.h"
#include "texts/Localized.h"

using framework::FolderItem;

MakeIconsNew::MakeIconsNew() : BatchJob(QStringLiteral("MKICNW")) {}

QString MakeIconsNew::EventTitle()
{
    return texts::Localized(QStringLiteral("MakeIconsNew.EventTitle"), QStringLiteral("Icons created"));
}

QString MakeIconsNew::EventDescription()
{
    return texts::Localized(QStringLiteral("MakeIconsNew.EventDescription"),
                            QStringLiteral("The icons were created successfully"));
}

QString MakeIconsNew::ErrorText(int result, int j)
{
    return QStringLiteral("error ") + QString::number(result) + QStringLiteral(" while creating custom icon") +
           QString::number(j);
}

std::shared_ptr<IconFamilyMBS> MakeIconsNew::FamilyForFile(const QString& path, QString* readError, bool* damaged)
{
    const QImage picture = pictures::decodePicture(path, QSize(), nullptr, readError, damaged);
    QImage mask(128, 128, QImage::Format_RGB32);
    mask.fill(QColor(0, 0, 0));

    auto family = NewIconFamilyMBS();
    family->Dither = true;
    family->Thumbnail32BitData = picture;
    family->Thumbnail8BitMask = mask;
    family->Large8BitData = picture;
    family->Large1BitMask = mask;
    family->Large1BitData = picture;
    family->Large4BitData = picture;
    family->Large32BitData = picture;
    family->Large8BitMask = mask;
    family->Prepare();
    return family;
}

void MakeIconsNew::Body()
{
    const std::vector<FolderItem> files = BuildFileList();
    // The pictures are read and their icons drawn on the thread pool, as many
    // at once as the memory budget allows; each icon is attached here, in
    // list order. A missing file stops the job where it stands in the list.
    struct Drawn {
        std::shared_ptr<IconFamilyMBS> family;
        QString readError;  // why the picture could not be read
        bool damaged = false;  // read only in part
    };
    QStringList damaged;  // the pictures whose icons show only part of them
    PipelineThroughList<Drawn>(
        files,
        [](const FolderItem& file) -> framework::PoolStep<Drawn> {
            if (file.IsNil())
                return {[] { return Drawn(); }, 0};
            const QString path = file.AbsolutePath();
            return {[path] {
                        Drawn drawn;
                        drawn.family = FamilyForFile(path, &drawn.readError, &drawn.damaged);
                        return drawn;
                    },
                    pictures::workingMemoryEstimate(path)};
        },
        [&damaged](const FolderItem& file, int j, Drawn& drawn) {
            if (!drawn.family)
                throw framework::NilObjectException(QStringLiteral("a file of the list is missing"));
            RemoveCustomIconFromFileMBS(file);
            const bool picture = drawn.family->HasPicture();
            if (!picture && RizadiFichiers::FiltrerMovie(file))
                return;
            QString error;
            const int result = AddCustomIconMBS(file, *drawn.family, true, &error);
            // The code and the index, then why: the picture that could not
            // be read, or the system's reason.
            if (result != 0)
                RizadiErreurs::Message(1,
                                       ErrorText(result, j) + QLatin1Char('\n') +
                                           (picture ? error : pictures::unreadableLine(file.Name(), drawn.readError)),
                                       QStringLiteral("MKICNW"));
            else if (drawn.damaged)
                damaged << pictures::damagedLine(file.Name());
        },
        framework::ResultOrder::ListOrder);
    ReportFilesLeft("MakeIconsNew.Damaged", "These icons show only part of their picture:", damaged);

    EndSteps end;
    end.refreshList = false;
    end.reload = true;
    end.notificationName = QStringLiteral("All icons created");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}

namespace RizadiInterface {

void MakeAddIcons(const FolderItem& folder)
{
    auto job = std::make_shared<MakeIconsNew>();
    job->MyImagesFolder = folder;
    FolderJobs::Start(job, folder, {job->LocationCode(), {}});
}

}  // namespace RizadiInterface
