#include "jobs/JobLaunchers.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "generator/MakeAllHTML.h"
#include "jobs/ChangeNameImages.h"
#include "jobs/DecorationCopies.h"
#include "jobs/FolderJobs.h"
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

// Reports, under `code`, that the folder holds pictures whose names are too
// long for their thumbnails' names, naming each; false when it holds none.
bool RefusedForLongNames(const FolderItem& folder, const QString& code)
{
    QStringList names;
    if (!RizadiFichiers::CheckLength(folder, &names))
        return false;
    RizadiErreurs::Message(1, Constantes::ErreurLongFileNames() + QLatin1Char('\n') + names.join(QLatin1Char('\n')),
                           code);
    return true;
}

// A new job for `folder`, its further property still to set.
template <class Job>
std::shared_ptr<Job> New(const FolderItem& folder)
{
    auto job = std::make_shared<Job>();
    job->MyImagesFolder = folder;
    return job;
}

// The special folders the site writes into or takes its backups from.
QStringList SiteFolders()
{
    return {RizadiStrings::minidir, RizadiStrings::htmldir, RizadiFichiers::IndexFolder,
            RizadiFichiers::FilesFolderName, RizadiFichiers::OriginalsFolderName};
}

// The use of each step of making the site.
FolderJobs::Use SiteStep()
{
    return {QStringLiteral("MAKPAG"), SiteFolders};
}

}  // namespace

namespace RizadiInterface {

namespace {
// The thumbnail job; `resizeFollows` when the generation run will resize the
// pictures, so the thumbnails are made from decodes the resize reuses;
// `keepCurrent` to keep every thumbnail that is current for its picture.
// `report`, when given, is filled in by the job for the pages that follow.
void StartThumbs(const FolderItem& folder, const QString& code, bool resizeFollows, bool keepCurrent = false,
                 const std::shared_ptr<generator::ThumbnailStepReport>& report = {})
{
    if (ThumbnailsOverPictures(folder)) {
        RizadiErreurs::Message(1, Constantes::ErreurSameImagesThumbs(), QStringLiteral("MAKTMB"));
    } else if (!RefusedForLongNames(folder, QStringLiteral("MAKTMB"))) {
        auto job = New<MakeMini>(folder);
        if (resizeFollows) {
            job->KeepForSize = RizadiStrings::TailleAll;
            job->KeepForMode = RizadiStrings::Size4Pics;
        }
        job->KeepCurrent = keepCurrent;
        job->Report = report;
        FolderJobs::Start(job, folder, {code, [] { return QStringList{RizadiStrings::minidir}; }});
    }
    RizadiStrings::DirtyDoc = true;
    RizadiInterface::SetTheDocWindowModified(true);
}
}  // namespace

void MakeThumbs(const FolderItem& folder)
{
    StartThumbs(folder, QStringLiteral("MAKTMB"), false);
}

void CopyCadre(const QString& piece, const FolderItem& folder)
{
    auto job = New<CopyCdre>(folder);
    job->nam = piece;
    FolderJobs::Start(job, folder, SiteStep());
}

void MakeNames(const FolderItem& folder, const QString& name)
{
    auto job = New<ChangeNameImages>(folder);
    job->Reference = name;
    FolderJobs::Start(job, folder, {job->LocationCode(), FolderJobs::Originals});
}

void MakeResize(const FolderItem& folder)
{
    auto job = New<ResizeImages>(folder);
    FolderJobs::Start(job, folder, {job->LocationCode(), FolderJobs::OriginalsWhenKept});
}

void MakeRestoreAll(const FolderItem& folder)
{
    auto job = New<RestoreAllImages>(folder);
    FolderJobs::Start(job, folder, {job->LocationCode(), FolderJobs::Originals});
}

void MakePages(const FolderItem& folder, bool IsMetaFolder)
{
    try {
        // Thumbnails, pages, backups, banner and decorations are never
        // written through a link into another place, nor into a folder of
        // originals: the request is refused before any of its steps starts
        // (each step is checked again when its turn comes).
        if (RizadiFichiers::RefuseFolder(folder, SiteFolders(), QStringLiteral("MAKPAG")))
            return;
        if (RizadiStrings::CreaMin && ThumbnailsOverPictures(folder)) {
            RizadiErreurs::Message(1, Constantes::ErreurSameImagesThumbs(), QStringLiteral("MAKPAG"));
            return;
        }
        if (RefusedForLongNames(folder, QStringLiteral("MAKPAG")))
            return;
        // The steps below run one after the other on the folder, behind
        // the jobs of earlier requests for it. The banner is made at once
        // when no job works on the folder, else as a step in its turn.
        const bool folderFree = FolderJobs::Pending(folder) == 0;
        // Whether a folder's thumbnails are there and current is a fact of
        // its files, whichever folder this is and whatever is open: the
        // thumbnail step runs for every request, and makes each thumbnail
        // that does not show its picture as it is now by the settings of
        // this moment (missing, cut short, of another size, or of the
        // picture as it was before it changed).
        // What it names, the pages hear: a picture without a thumbnail is
        // left out of them, and no notice says the site is whole.
        std::shared_ptr<generator::ThumbnailStepReport> thumbnails;
        if (!IsMetaFolder && RizadiStrings::CreaMin) {
            thumbnails = std::make_shared<generator::ThumbnailStepReport>();
            StartThumbs(folder, QStringLiteral("MAKPAG"), RizadiStrings::ResizeImagesWhileAll, true, thumbnails);
        }
        if (RizadiStrings::TitleAsBanner) {
            if (folderFree)
                RizadiFichiers::CreateBanner(folder);
            else
                FolderJobs::Start(std::make_shared<FolderJobs::Step>([folder] { RizadiFichiers::CreateBanner(folder); }),
                                  folder, SiteStep());
        }
        if (!RizadiFichiers::IsNoneName(RizadiFichiers::CadreName)) {
            for (const char* piece : {"top", "left", "right", "bottom", "topleft", "topright", "bottomcenterleft",
                                      "bottomleft", "bottomcenterright", "bottomright"})
                CopyCadre(QString::fromLatin1(piece), folder);
        }
        if (!RizadiFichiers::IsNoneName(RizadiFichiers::BackPlaneName))
            FolderJobs::Start(New<CopyBckPlane>(folder), folder, SiteStep());
        if (!RizadiFichiers::IsNoneName(RizadiFichiers::NextPreviousName)) {
            for (const char* direction : {"next", "previous"}) {
                auto job = New<CopyNextPrevious>(folder);
                job->nam = QString::fromLatin1(direction);
                FolderJobs::Start(job, folder, SiteStep());
            }
        }
        if (!RizadiFichiers::IsNoneName(RizadiFichiers::HomeName))
            FolderJobs::Start(New<CopyHome>(folder), folder, SiteStep());
        auto generation = std::make_shared<MakeAllHTML>();
        generation->MyImagesFolder = folder;
        generation->IsMetaFolder = IsMetaFolder;
        generation->ThumbnailStep = thumbnails;
        FolderJobs::Start(generation, folder, SiteStep());
        RizadiStrings::DirtyDoc = true;
        SetTheDocWindowModified(true);
    } catch (...) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("MAKPAG"));
        FixNullProgress();
    }
}

}  // namespace RizadiInterface
