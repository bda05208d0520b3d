#include "jobs/JobLaunchers.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "generator/MakeAllHTML.h"
#include "jobs/ChangeNameImages.h"
#include "jobs/DecorationCopies.h"
#include "jobs/MakeMini.h"
#include "jobs/ResizeImages.h"
#include "jobs/RestoreAllImages.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <memory>

using framework::FolderItem;

namespace {

// Whether the thumbnails would be written over the pictures themselves: the
// thumbnails folder is the picture folder and the names get no affix.
bool ThumbnailsOverPictures(const FolderItem& folder)
{
    if (!RizadiStrings::small.isEmpty())
        return false;
    if (RizadiStrings::minidir == QStringLiteral(":"))
        return true;
    if (folder.IsNil())
        return false;
    const FolderItem thumbs = RizadiFichiers::CalculerDossierSpecial(RizadiStrings::minidir, folder);
    return !thumbs.IsNil() && thumbs.AbsolutePath() == folder.AbsolutePath();
}

template <class Job>
std::shared_ptr<Job> Start(const FolderItem& folder)
{
    auto job = std::make_shared<Job>();
    job->MyImagesFolder = folder;
    return job;
}

}  // namespace

namespace RizadiInterface {

namespace {
// The thumbnail job; `resizeFollows` when the generation run will resize the
// pictures, so the thumbnails are made from decodes the resize reuses.
void StartThumbs(const FolderItem& folder, bool resizeFollows)
{
    if (ThumbnailsOverPictures(folder)) {
        RizadiErreurs::Message(1, Constantes::ErreurSameImagesThumbs(), QStringLiteral("MAKTMB"));
    } else if (RizadiFichiers::CheckLength(folder)) {
        RizadiErreurs::Message(1, Constantes::ErreurLongFileNames(), QStringLiteral("MAKTMB"));
    } else {
        auto job = Start<MakeMini>(folder);
        if (resizeFollows) {
            job->KeepForSize = RizadiStrings::TailleAll;
            job->KeepForMode = RizadiStrings::Size4Pics;
        }
        job->Run();
    }
    RizadiStrings::DirtyDoc = true;
    RizadiInterface::SetTheDocWindowModified(true);
}
}  // namespace

void MakeThumbs(const FolderItem& folder)
{
    StartThumbs(folder, false);
}

void CopyCadre(const QString& piece, const FolderItem& folder)
{
    auto job = Start<CopyCdre>(folder);
    job->nam = piece;
    job->Run();
}

void MakeNames(const FolderItem& folder, const QString& name)
{
    auto job = Start<ChangeNameImages>(folder);
    job->Reference = name;
    job->Run();
}

void MakeResize(const FolderItem& folder)
{
    Start<ResizeImages>(folder)->Run();
}

void MakeRestoreAll(const FolderItem& folder)
{
    Start<RestoreAllImages>(folder)->Run();
}

void MakePages(const FolderItem& folder, bool IsMetaFolder)
{
    try {
        if (RizadiStrings::CreaMin && ThumbnailsOverPictures(folder)) {
            RizadiErreurs::Message(1, Constantes::ErreurSameImagesThumbs(), QStringLiteral("MAKPAG"));
            return;
        }
        if (RizadiFichiers::CheckLength(folder)) {
            RizadiErreurs::Message(1, Constantes::ErreurLongFileNames(), QStringLiteral("MAKPAG"));
            return;
        }
        if (!IsMetaFolder && !RizadiStrings::ThumbsAvailable && RizadiStrings::CreaMin)
            StartThumbs(folder, RizadiStrings::ResizeImagesWhileAll);
        if (RizadiStrings::TitleAsBanner)
            RizadiFichiers::CreateBanner(folder);
        if (!RizadiFichiers::IsNoneName(RizadiFichiers::CadreName)) {
            for (const char* piece : {"top", "left", "right", "bottom", "topleft", "topright", "bottomcenterleft",
                                      "bottomleft", "bottomcenterright", "bottomright"})
                CopyCadre(QString::fromLatin1(piece), folder);
        }
        if (!RizadiFichiers::IsNoneName(RizadiFichiers::BackPlaneName))
            Start<CopyBckPlane>(folder)->Run();
        if (!RizadiFichiers::IsNoneName(RizadiFichiers::NextPreviousName)) {
            for (const char* direction : {"next", "previous"}) {
                auto job = Start<CopyNextPrevious>(folder);
                job->nam = QString::fromLatin1(direction);
                job->Run();
            }
        }
        if (!RizadiFichiers::IsNoneName(RizadiFichiers::HomeName))
            Start<CopyHome>(folder)->Run();
        auto generation = std::make_shared<MakeAllHTML>();
        generation->MyImagesFolder = folder;
        generation->IsMetaFolder = IsMetaFolder;
        generation->Run();
        RizadiStrings::DirtyDoc = true;
        SetTheDocWindowModified(true);
    } catch (...) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("MAKPAG"));
        FixNullProgress();
    }
}

}  // namespace RizadiInterface
