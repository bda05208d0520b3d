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

QString MakeCopyright::EventTitle()
{
    return texts::Localized(QStringLiteral("MakeCopyright.EventTitle"), QStringLiteral("Copyrights inserted"));
}

QString MakeCopyright::EventDescription()
{
    return texts::Localized(QStringLiteral("MakeCopyright.EventDescription"),
                            QStringLiteral("The copyrights were successfully inserted into the images"));
}

void MakeCopyright::GetCopyrightStringPicture()
{
    CopyrightStamp::TextStyle style;
    style.family = FontFamilyAt(RizadiFichiers::CopyrightPolice);
    style.pointSize = CopyrightStamp::PointSize(RizadiFichiers::CopyrightTextSize);
    style.color = RizadiFichiers::CopyrightColor;
    style.transparency = RizadiFichiers::CopyrightTransparency;
    style.place = RizadiFichiers::CopyrightPosition;
    const QImage picture = PicIn;
    const QString text = MyCopyright;
    PicIn = framework::Await([picture, text, style]() { return CopyrightStamp::StampText(picture, text, style); });
}

void MakeCopyright::GetCopyrightPicturePicture()
{
    const QImage overlay = RizadiFichiers::CopyrightPicture;
    if (overlay.isNull())
        throw framework::NilObjectException(QStringLiteral("no copyright picture is loaded"));
    const QImage picture = PicIn;
    const qint32 place = RizadiFichiers::CopyrightPosition;
    PicIn = framework::Await([picture, overlay, place]() { return CopyrightStamp::StampPicture(picture, overlay, place); });
}

bool MakeCopyright::StampFile(const FolderItem& file, const FolderItem& originalsAtStart)
{
    const QString path = file.AbsolutePath();

    PicIn = QImage();
    PicIn = framework::Await([path]() { return pictures::decodePicture(path); });
    if (PicIn.isNull())
        return true;  // not a picture (a movie, a damaged file): passed over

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
        return false;

    // The JPEG name must be free or the picture's own.
    if (!pictures::checkJpegTarget(path).error.isEmpty())
        return false;

    const pictures::BackupOutcome backup =
        pictures::backupOriginal(path, noBackups ? QString() : originals.AbsolutePath(), noBackups);
    if (backup.result == pictures::BackupResult::Failed)
        return false;  // no rewrite without the backup

    const QString creator = RizadiFichiers::ImagesKind.isEmpty() ? QStringLiteral("prvw") : RizadiFichiers::ImagesKind;
    const pictures::ExportResult written = pictures::writeJpegBytes(path, jpeg, creator);
    if (!written.written)
        return false;

    // The original kept just now leaves the picture folder when the stamped
    // picture took another name.
    if (backup.result == pictures::BackupResult::Made && QFileInfo(written.path) != QFileInfo(path)
        && QFileInfo::exists(backup.backupPath))
        QFile::remove(path);
    return true;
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
    int leftAlone = 0;
    WorkThroughList(files, [&](const FolderItem& file, int j) {
        RizadiInterface::FixValueProgress(j + 1);
        if (!StampFile(file, originals))
            ++leftAlone;
    });
    PicIn = QImage();

    if (leftAlone > 0) {
        RizadiErreurs::Message(1,
                               texts::Localized(QStringLiteral("MakeCopyright.NotWritten"),
                                                QStringLiteral("Some pictures were left as they were: their original "
                                                               "could not be kept or their JPEG file could not be "
                                                               "written.")),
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
