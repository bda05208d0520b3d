#include "jobs/CopyrightJob.h"
#include "jobs/FolderJobs.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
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
#include <QFileInfo>
#include <QFontDatabase>

using framework::FolderItem;

namespace {

// The font at a position of the system's list of fonts; the first one for a
// position outside the list.
QString FontFamilyAt(qint32 position)
{
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty())
        return {};
    if (position < 0 || position >= families.size())
        return families.first();
    return families.at(position);
}

// The originals folder of the picture folder, made (one level) when missing.
FolderItem ResolveOriginals(const FolderItem& pictureFolder)
{
    FolderItem originals =
        RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, pictureFolder);
    if (!originals.IsNil() && !originals.Exists())
        originals.CreateAsFolder();
    return originals;
}

}  // namespace

MakeCopyright::MakeCopyright() : BatchJob(QStringLiteral("MAKCOP")) {}

QString MakeCopyright::Reason(const char* key, const char* text, const FolderItem& file)
{
    return texts::Localized(QString::fromLatin1(key), QString::fromUtf8(text)).arg(file.Name());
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

CopyrightStamp::TextStyle MakeCopyright::CurrentTextStyle()
{
    CopyrightStamp::TextStyle style;
    style.family = FontFamilyAt(RizadiFichiers::CopyrightPolice);
    style.pointSize = CopyrightStamp::PointSize(RizadiFichiers::CopyrightTextSize);
    style.color = RizadiFichiers::CopyrightColor;
    style.transparency = RizadiFichiers::CopyrightTransparency;
    style.place = RizadiFichiers::CopyrightPosition;
    return style;
}

void MakeCopyright::GetCopyrightStringPicture()
{
    const CopyrightStamp::TextStyle style = CurrentTextStyle();
    const QImage picture = PicIn;
    const QString text = MyCopyright;
    PicIn = framework::Await([picture, text, style]() { return CopyrightStamp::StampText(picture, text, style); });
}

void MakeCopyright::GetCopyrightPicturePicture()
{
    // The picture chosen in the settings, read from its name when the
    // settings did not bring it along (a request from another program).
    if (RizadiFichiers::CopyrightPicture.isNull())
        RizadiFichiers::LoadCopyrightPicture();
    const QImage overlay = RizadiFichiers::CopyrightPicture;
    if (overlay.isNull())
        throw framework::NilObjectException(QStringLiteral("no copyright picture is loaded"));
    const QImage picture = PicIn;
    const qint32 place = RizadiFichiers::CopyrightPosition;
    PicIn = framework::Await([picture, overlay, place]() { return CopyrightStamp::StampPicture(picture, overlay, place); });
}

QString MakeCopyright::StampFile(const FolderItem& file, const FolderItem& originalsAtStart)
{
    const QString path = file.AbsolutePath();

    PicIn = QImage();
    PicIn = framework::Await([path]() { return pictures::decodePicture(path); });
    if (PicIn.isNull())
        return {};  // not a picture (a movie, a damaged file): passed over

    // Settings are read where they are used.
    const bool noBackups = RizadiStrings::BackupImages;
    FolderItem originals = originalsAtStart;
    if (!noBackups && originals.IsNil())
        originals = ResolveOriginals(MyImagesFolder);
    if (!noBackups && originals.IsNil())
        throw framework::NilObjectException(QStringLiteral("no originals folder"));

    // The notice is drawn and encoded before anything on disk changes, so a
    // failure there leaves the picture where it was.
    if (RizadiFichiers::CopyrightPictureIndex != 0)
        GetCopyrightPicturePicture();
    else
        GetCopyrightStringPicture();
    const QImage stamped = PicIn;
    const qint32 quality = RizadiFichiers::ImageQualitySave;
    QString encodeError;
    const QByteArray jpeg =
        framework::Await([stamped, quality, &encodeError]() { return pictures::encodeJpeg(stamped, quality, &encodeError); });
    if (jpeg.isEmpty())
        return Reason("MakeCopyright.NotEncoded", "%1 could not be encoded (%2).", file, encodeError);

    // Backed up first, then written as JPEG under the picture's name up to
    // its first dot; the original leaves the folder when the JPEG took
    // another name.
    const QString creator = RizadiFichiers::ImagesKind.isEmpty() ? QStringLiteral("prvw") : RizadiFichiers::ImagesKind;
    const pictures::JpegSave save =
        pictures::saveJpegWithBackup(path, noBackups ? QString() : originals.AbsolutePath(), noBackups, jpeg, creator);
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
    }
    return {};
}

void MakeCopyright::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the copyright job has no folder"));

    if (!RizadiStrings::BackupImages &&
        RizadiFichiers::RefuseLinkedSpecialFolders(MyImagesFolder, {RizadiFichiers::OriginalsFolderName},
                                                   LocationCode())) {
        RizadiInterface::FixNullProgress();
        return;
    }
    // The originals folder, made before the folder is listed.
    FolderItem originals;
    if (!RizadiStrings::BackupImages)
        originals = ResolveOriginals(MyImagesFolder);

    const std::vector<FolderItem> files = BuildFileList();
    QStringList leftAlone;
    WorkThroughList(files, [&](const FolderItem& file, int j) {
        RizadiInterface::FixValueProgress(j + 1);
        const QString reason = StampFile(file, originals);
        if (!reason.isEmpty())
            leftAlone << reason;
    });
    PicIn = QImage();

    // The pictures left as they were, each with what failed, in one report.
    if (!leftAlone.isEmpty()) {
        RizadiErreurs::Message(1,
                               texts::Localized(QStringLiteral("MakeCopyright.LeftAlone"),
                                                QStringLiteral("These pictures were left as they were:"))
                                   + QLatin1Char('\n') + leftAlone.join(QLatin1Char('\n')),
                               LocationCode());
    }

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
    FolderJobs::Start(job, folder);
}

}  // namespace RizadiInterface
