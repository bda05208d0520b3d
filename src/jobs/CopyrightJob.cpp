#include "jobs/CopyrightJob.h"
#include "jobs/FolderJobs.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/Fonts.h"
#include "framework/Thread.h"
#include "jobs/CopyrightStamp.h"
#include "pictures/Originals.h"
#include "pictures/PictureWork.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <QFile>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>
#include <optional>
#include <vector>
#include <QFileInfo>

using framework::FolderItem;

namespace {

// Stamped pictures waiting on the save queue at most.
constexpr size_t kSavesQueued = 8;

// The originals folder of the picture folder, made (one level) when missing.
// One that cannot be made ends the job with the system's reason: no picture
// is stamped without a place for its original.
FolderItem ResolveOriginals(const FolderItem& pictureFolder)
{
    FolderItem originals =
        RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, pictureFolder);
    if (!originals.IsNil() && !originals.Directory() && !originals.CreateAsFolder())
        throw framework::IOError(originals.LastErrorMessage());
    return originals;
}

}  // namespace

MakeCopyright::MakeCopyright() : BatchJob(QStringLiteral("MAKCOP")) {}

QString MakeCopyright::Reason(const char* key, const char* text, const FolderItem& file)
{
    return texts::Localized(key, text).arg(file.Name());
}

QString MakeCopyright::Reason(const char* key, const char* text, const FolderItem& file, const QString& detail)
{
    return Reason(key, text, file).arg(detail);
}

QString MakeCopyright::EventTitle()
{
    return texts::Localized(QStringLiteral("MakeCopyright.EventTitle"), QStringLiteral("Copyrights inserted"));
}

QString MakeCopyright::EventDescription()
{
    return texts::Localized(QStringLiteral("MakeCopyright.EventDescription"),
                            QStringLiteral("The copyrights were successfully inserted into the images"));
}

struct MakeCopyright::Stamped {
    QByteArray jpeg;
    bool picture = false;    // the file read as a picture
    bool stampable = false;  // there was something to stamp it with
    QString readError;       // not read as a picture: why it could not be read
    bool damaged = false;    // read only in part: never stamped, since the part would replace the whole
    QString encodeError;
};

CopyrightStamp::TextStyle MakeCopyright::CurrentTextStyle()
{
    CopyrightStamp::TextStyle style;
    style.family = framework::FontFamilyAt(RizadiFichiers::CopyrightPolice);
    style.pointSize = CopyrightStamp::PointSize(RizadiFichiers::CopyrightTextSize);
    style.color = RizadiFichiers::CopyrightColor;
    style.transparency = RizadiFichiers::CopyrightTransparency;
    style.place = RizadiFichiers::CopyrightPosition;
    return style;
}

MakeCopyright::Stamp MakeCopyright::GetCopyrightStringPicture() const
{
    const CopyrightStamp::TextStyle style = CurrentTextStyle();
    const QString text = MyCopyright;
    return [text, style](QImage picture) { return CopyrightStamp::StampText(std::move(picture), text, style); };
}

MakeCopyright::Stamp MakeCopyright::GetCopyrightPicturePicture()
{
    // The picture chosen in the settings, read from its name when the
    // settings did not bring it along (a request from another program).
    if (RizadiFichiers::CopyrightPicture.isNull())
        RizadiFichiers::LoadCopyrightPicture();
    const QImage overlay = RizadiFichiers::CopyrightPicture;
    if (overlay.isNull())
        return {};
    const qint32 place = RizadiFichiers::CopyrightPosition;
    return [overlay, place](QImage picture) {
        return CopyrightStamp::StampPicture(std::move(picture), overlay, place);
    };
}

framework::PoolStep<MakeCopyright::Stamped> MakeCopyright::StampStep(const FolderItem& file, Stamp stamp)
{
    const QString path = file.AbsolutePath();
    const qint32 quality = RizadiFichiers::ImageQualitySave;
    // The picture is stamped where it was decoded (an opaque one stays
    // 32-bit RGB, so the JPEG is made of it without another copy).
    return {[path, quality, stamp = std::move(stamp)] {
                Stamped out;
                QImage picture = pictures::decodeWorkingPicture(path, nullptr, &out.readError, &out.damaged);
                out.picture = !picture.isNull();
                out.stampable = bool(stamp);
                if (!out.picture || !out.stampable || out.damaged)
                    return out;
                const QImage stamped = stamp(std::move(picture));
                // The stamped picture keeps what the original carried.
                out.jpeg = pictures::encodeJpeg(stamped, quality, &out.encodeError, path);
                return out;
            },
            pictures::rewriteMemoryEstimate(path, quality),
            // Stamped, a picture holds only its JPEG file while it waits
            // for its turn to be put in place.
            [](const Stamped& stamped) { return qint64(stamped.jpeg.size()); }};
}

std::optional<MakeCopyright::PendingSave> MakeCopyright::PrepareSave(const FolderItem& file, Stamped& stamped,
                                                                    const FolderItem& originalsAtStart,
                                                                    QString* reason)
{
    reason->clear();
    if (!stamped.picture) {
        // A movie is passed over; a picture that could not be read got no
        // copyright, and the report names it.
        if (!RizadiFichiers::FiltrerMovie(file))
            *reason = pictures::unreadableLine(file.Name(), stamped.readError);
        return std::nullopt;
    }
    if (!stamped.stampable)
        throw framework::NilObjectException(QStringLiteral("no copyright picture is loaded"));
    if (stamped.damaged) {
        *reason = pictures::damagedLine(file.Name());
        return std::nullopt;
    }

    // Settings are read where they are used.
    const bool noBackups = RizadiStrings::BackupImages;
    FolderItem originals = originalsAtStart;
    if (!noBackups && originals.IsNil())
        originals = ResolveOriginals(MyImagesFolder);
    if (!noBackups && originals.IsNil())
        throw framework::NilObjectException(QStringLiteral("no originals folder"));

    // The notice was drawn and encoded before anything on disk changes, so a
    // failure there leaves the picture where it was.
    if (stamped.jpeg.isEmpty()) {
        *reason = Reason("MakeCopyright.NotEncoded", "%1 could not be encoded (%2).", file, stamped.encodeError);
        return std::nullopt;
    }
    PendingSave save;
    save.picture = file.AbsolutePath();
    save.originals = noBackups ? QString() : originals.AbsolutePath();
    save.noBackups = noBackups;
    save.jpeg = std::move(stamped.jpeg);
    save.creator = RizadiFichiers::ImagesKind.isEmpty() ? QStringLiteral("prvw") : RizadiFichiers::ImagesKind;
    return save;
}

QString MakeCopyright::SaveReason(const FolderItem& file, const pictures::JpegSave& save)
{
    switch (save.failure) {
    case pictures::JpegSaveFailure::None:
        break;
    case pictures::JpegSaveFailure::NameTaken:
        return Reason("MakeCopyright.NameTaken", "%1: %2", file, save.error);
    case pictures::JpegSaveFailure::BackupFailed:
        return Reason("MakeCopyright.BackupFailed", "%1: its original could not be kept (%2).", file, save.error);
    case pictures::JpegSaveFailure::AnotherPicture:
        return Reason("MakeCopyright.AnotherPicture",
                      "%1: the originals folder already holds another picture of that name.", file);
    case pictures::JpegSaveFailure::NotWritten:
        return Reason("MakeCopyright.NotWritten", "%1 could not be written again (%2).", file, save.error);
    case pictures::JpegSaveFailure::RecordRefused:
        return Reason("MakeCopyright.RecordRefused", "%1: %2.", file, save.error);
    }
    return {};
}

void MakeCopyright::FollowWrittenFile(const FolderItem& picture, const QString& written)
{
    // The JPEG file written from a picture of another name (a.jpg from
    // a.png, which went into the originals folder) stands for it now, as
    // after a saved correction: the document's item is that file, so the
    // list shows it and the next job finds it.
    const QString path = picture.AbsolutePath();
    if (written == path)
        return;
    for (const MyImageItemRef& item : RizadiFichiers::MyImageFiles) {
        if (item && item->Chemin.AbsolutePath() == path)
            item->Chemin = FolderItem(written);
    }
}

void MakeCopyright::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the copyright job has no folder"));

    // The originals folder, made before the folder is listed.
    FolderItem originals;
    if (!RizadiStrings::BackupImages)
        originals = ResolveOriginals(MyImagesFolder);

    const std::vector<FolderItem> files = BuildFileList();
    // The pictures of the folder open in the window are the document's.
    const bool openFolder = IsSelectedFolder();
    std::vector<QString> reasons(files.size());
    // The stamped pictures are put in place one after another, in list order
    // (a.png becomes a.jpg: the folder changes as it always did), each with
    // its backup first, on a queue of their own, while the next pictures are
    // stamped. Leaving early, the queue finishes the saves it was given.
    QThreadPool saving;
    saving.setMaxThreadCount(1);
    struct Saving {
        size_t index = 0;
        FolderItem file;
        QFuture<pictures::JpegSave> done;
    };
    std::deque<Saving> queued;
    // The pictures that the originals folder's record held back: one line
    // for the record, not a line for each.
    pictures::RecordFaults recordFaults;
    const auto takeOldest = [&] {
        Saving oldest = std::move(queued.front());
        queued.pop_front();
        framework::detail::AwaitFuture(QFuture<void>(oldest.done));
        const pictures::JpegSave save = oldest.done.result();
        if (save.written && openFolder) FollowWrittenFile(oldest.file, save.path);
        if (save.failure != pictures::JpegSaveFailure::RecordRefused ||
            !recordFaults.add(oldest.file.Name(), save.backup))
            reasons[oldest.index] = SaveReason(oldest.file, save);
    };
    // The pictures are read, stamped and encoded on the thread pool, as many
    // at once as the memory budget allows.
    PipelineThroughList<Stamped>(
        files,
        [&](const FolderItem& file) {
            return StampStep(file, RizadiFichiers::CopyrightPictureIndex != 0 ? GetCopyrightPicturePicture()
                                                                             : GetCopyrightStringPicture());
        },
        [&](const FolderItem& file, int j, Stamped& stamped) {
            std::optional<PendingSave> save = PrepareSave(file, stamped, originals, &reasons[size_t(j)]);
            if (!save)
                return;
            // The new versions waiting for their turn stay few.
            while (queued.size() >= kSavesQueued)
                takeOldest();
            queued.push_back({size_t(j), file, QtConcurrent::run(&saving, [save = std::move(*save)] {
                                  return pictures::saveJpegWithBackup(save.picture, save.originals, save.noBackups,
                                                                      save.jpeg, save.creator);
                              })});
        },
        framework::ResultOrder::ListOrder);
    while (!queued.empty())
        takeOldest();
    QStringList leftAlone = recordFaults.lines();
    for (const QString& reason : reasons) {
        if (!reason.isEmpty())
            leftAlone << reason;
    }

    // The pictures left as they were, each with what failed, in one report.
    ReportFilesLeft("MakeCopyright.LeftAlone", "These pictures were left as they were:", leftAlone);

    EndSteps end;
    end.refreshList = true;
    end.reload = false;
    end.markChanged = true;
    end.notificationName = QStringLiteral("Copyrights inserted into images");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}

namespace RizadiInterface {

void MakeAddCopyright(const FolderItem& folder, const QString& text)
{
    if (RizadiFichiers::CopyrightString.isEmpty()) {
        RizadiErreurs::Message(1, Constantes::ErreurEmptyCopyright(), QStringLiteral("MKADCP"));
        return;
    }
    auto job = std::make_shared<MakeCopyright>();
    job->MyCopyright = text;
    job->MyImagesFolder = folder;
    FolderJobs::Start(job, folder, {job->LocationCode(), FolderJobs::OriginalsWhenKept});
}

}  // namespace RizadiInterface
