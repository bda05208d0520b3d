#include "jobs/MakeMini.h"

#include <QHash>

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "pictures/DecodeCache.h"
#include "pictures/PictureWork.h"
#include "pictures/RizadiFichiersPictures.h"
#include "pictures/ThumbnailRecord.h"
#include "platform/Notices.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"


using framework::FolderItem;

namespace {

// The request for one thumbnail, with the settings of this moment.
pictures::ThumbnailRequest RequestFor(const FolderItem& destination, const FolderItem& source, qint64 keepForSize,
                                      int keepForMode)
{
    pictures::ThumbnailRequest request;
    request.source = source.AbsolutePath();
    request.destination = destination.AbsolutePath();
    request.quality = RizadiFichiers::ImageQuality;
    request.size = RizadiStrings::Taille;
    request.mode = RizadiStrings::Size4Thumbs;
    request.sourceIsMovie = RizadiFichiers::FiltrerMovie(source);
    request.creator = RizadiFichiers::ImagesKind.isEmpty() ? QStringLiteral("prvw") : RizadiFichiers::ImagesKind;
    request.exactName = true;  // the file the pages link to, dots and all
    if (!request.sourceIsMovie) {
        request.keepForSize = keepForSize;
        request.keepForMode = keepForMode;
    }
    return request;
}


}  // namespace

MakeMini::MakeMini() : BatchJob(QStringLiteral("MAKMIN")) {}

void MakeMini::NoteFailure(const FolderItem& file, const pictures::ThumbnailJob& made)
{
    if (made.damaged && !file.IsNil())
        damaged_.insert(placeOf_.value(file.AbsolutePath()), pictures::damagedLine(file.Name()));
    if (made.written || made.error.isEmpty() || file.IsNil())
        return;
    // A movie without a poster frame has no thumbnail, as its pages say.
    if (RizadiFichiers::FiltrerMovie(file))
        return;
    if (made.unreadable) {
        notMade_.insert(placeOf_.value(file.AbsolutePath()), pictures::unreadableLine(file.Name(), made.readError));
        withoutThumbnail_.insert(file.AbsolutePath(), made.readError.isEmpty() ? made.error : made.readError);
    } else {
        NoteNotWritten(file, made.error);
    }
}

void MakeMini::NoteNotWritten(const FolderItem& file, const QString& error)
{
    notMade_.insert(placeOf_.value(file.AbsolutePath()),
                    texts::Localized(QStringLiteral("MakeMini.NotWritten"),
                                     QStringLiteral("%1: its thumbnail could not be written (%2)."))
                        .arg(file.Name(), error));
    withoutThumbnail_.insert(file.AbsolutePath(), error);
}

QString MakeMini::EventTitle()
{
    return texts::Localized(QStringLiteral("MakeMini.EventTitle"), QStringLiteral("Thumbs were created"));
}

QString MakeMini::EventDescription()
{
    return texts::Localized(QStringLiteral("MakeMini.EventDescription"),
                            QStringLiteral("The thumbs were created successfully."));
}

void MakeMini::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the thumbnail job has no folder"));

    // The thumbnails folders that could not be made, each with the system's
    // reason: the pictures whose thumbnails go there are named with it.
    QHash<QString, QString> refusedFolders;
    const auto makeFolder = [&refusedFolders](FolderItem folder) {
        if (folder.IsNil() || folder.Directory() || refusedFolders.contains(folder.AbsolutePath()))
            return;
        if (!folder.CreateAsFolder())
            refusedFolders.insert(folder.AbsolutePath(), folder.LastErrorMessage());
    };
    const FolderItem thumbs = RizadiFichiers::CalculerDossierSpecial(RizadiStrings::minidir, MyImagesFolder);
    makeFolder(thumbs);

    const std::vector<FolderItem> files = BuildFileList();
    // Every picture's own thumbnail file, by the rule the pages follow too.
    const std::vector<FolderItem> minis = RizadiFichiers::TheMinis(files);
    QHash<QString, FolderItem> miniOf;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].IsNil())
            placeOf_.insert(files[i].AbsolutePath(), qsizetype(i));
        if (files[i].IsNil() || minis[i].IsNil())
            continue;
        miniOf.insert(files[i].AbsolutePath(), minis[i]);
        makeFolder(minis[i].Parent());
    }
    // The resize step that follows waits for this job and takes its decodes.
    pictures::decodecache::ProducerScope producing(KeepForSize > 0 ? MyImagesFolder.AbsolutePath() : QString());

    // The pictures are read, scaled and written on the thread pool, as many
    // at once as the memory budget allows, so that every core works whatever
    // the sizes; the progress bar counts the thumbnails done.
    // Destinations and settings are taken here, at the step of each file.
    PipelineThroughList<pictures::ThumbnailJob>(
        files,
        [&](const FolderItem& file) -> framework::PoolStep<pictures::ThumbnailJob> {
            if (thumbs.IsNil())
                throw framework::NilObjectException(QStringLiteral("no thumbnails folder"));
            const FolderItem destination = file.IsNil() ? FolderItem() : miniOf.value(file.AbsolutePath());
            if (destination.IsNil() || file.IsNil()) {
                // Nothing can be written for this file: reported, and the job goes on.
                RizadiErreurs::Message(1, Constantes::ErreurNil(), QStringLiteral("CRONMN"));
                if (!file.IsNil())
                    withoutThumbnail_.insert(file.AbsolutePath(), Constantes::ErreurNil());
                return {};
            }
            const auto refused = refusedFolders.constFind(destination.Parent().AbsolutePath());
            if (refused != refusedFolders.constEnd()) {
                NoteNotWritten(file, *refused);
                return {};
            }
            const pictures::ThumbnailRequest request = RequestFor(destination, file, KeepForSize, KeepForMode);
            pictures::ThumbnailOrigin origin;
            const pictures::ThumbnailState state =
                KeepCurrent ? pictures::thumbnailState(request.destination, request.source, pictures::shapeOf(request),
                                                       &origin)
                            : pictures::ThumbnailState::Stale;
            if (state == pictures::ThumbnailState::Current) {
                if (origin.damaged)
                    damaged_.insert(placeOf_.value(file.AbsolutePath()), pictures::damagedLine(file.Name()));
                return {};
            }
            // Only the picture's change time moved: its bytes are read on
            // the pool, and the thumbnail is kept while they are the same.
            const bool keepIfSameBytes = state == pictures::ThumbnailState::CurrentIfSameBytes;
            return {[request, origin, keepIfSameBytes] {
                        if (keepIfSameBytes && pictures::sameBytesAsRecorded(request.source, origin)) {
                            pictures::ThumbnailJob kept;
                            kept.damaged = origin.damaged;
                            return kept;
                        }
                        return pictures::makeThumbnail(request);
                    },
                    pictures::workingMemoryEstimate(request)};
        },
        [&](const FolderItem& file, int, pictures::ThumbnailJob& made) { NoteFailure(file, made); });

    RizadiInterface::FixNullProgress();
    // Files whose names no text can carry were left out of the list: they
    // have no thumbnail, and are named as the site names them.
    const bool unnamed = RizadiFichiers::ReportLeftOutFiles({}, {MyImagesFolder}, QStringLiteral("MAKMIN"));
    // The files that got no thumbnail, each with what failed, and the
    // pictures whose thumbnails show only what could be read of them, in
    // one report: a picture that could not be read has no thumbnail either.
    const bool failed =
        unnamed || !notMade_.isEmpty() || !damaged_.isEmpty() || RizadiErreurs::JobReports::Count() > 0;
    QStringList report;
    if (!notMade_.isEmpty())
        report << FilesLeftText(texts::Localized(QStringLiteral("MakeMini.NotMade"),
                                                 QStringLiteral("These files have no thumbnail:")),
                                notMade_.values());
    if (!damaged_.isEmpty())
        report << FilesLeftText(texts::Localized(QStringLiteral("MakeMini.Damaged"),
                                                 QStringLiteral("These thumbnails show only part of their picture:")),
                                damaged_.values());
    if (!report.isEmpty())
        RizadiErreurs::Message(1, report.join(QStringLiteral("\n\n")), QStringLiteral("CRONMN"));

    if (IsSelectedFolder()) {
        RizadiStrings::ThumbsAvailable = true;
        const qint32 last = RizadiFichiers::n;
        for (qint32 k = 0; k <= last; ++k) {
            RizadiInterface::FixValueProgress(k);
            if (k > RizadiFichiers::n)
                throw framework::OutOfBoundsException();
            const MyImageItemRef item = RizadiFichiers::ItemAt(k);
            if (!item)
                throw framework::NilObjectException(QStringLiteral("document item %1").arg(k));
            if (item->Checked)
                item->Mini = item->Chemin.IsNil() ? FolderItem() : miniOf.value(item->Chemin.AbsolutePath());
            YieldToOthers();
        }
    }

    if (Report) {
        Report->withoutThumbnail = withoutThumbnail_;
        Report->namedAny = failed;
        Report->ended = true;
    }
    // Every picture has its thumbnail.
    if (!failed)
        DeclareLib::StartNotify(QStringLiteral("Thumbs created"), EventTitle(), EventDescription());
}
