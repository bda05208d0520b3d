#include "jobs/ResizeImages.h"

#include "app/base/RizadiErreurs.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "generator/ResizeRun.h"
#include "pictures/Originals.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

using framework::FolderItem;

ResizeImages::ResizeImages() : BatchJob(QStringLiteral("RSZIMG")) {}

QString ResizeImages::EventTitle()
{
    return texts::Localized(QStringLiteral("ResizeImages.EventTitle"), QStringLiteral("Images resized"));
}

QString ResizeImages::EventDescription()
{
    return texts::Localized(QStringLiteral("ResizeImages.EventDescription"),
                            QStringLiteral("The images were resized successfully"));
}

void ResizeImages::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the resize job has no folder"));
    const FolderItem originals =
        RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, MyImagesFolder);
    if (originals.IsNil())
        throw framework::NilObjectException(QStringLiteral("no originals folder"));
    const QString originalsPath = originals.AbsolutePath();

    const pictures::ResizeSettings settings = RizadiFichiers::CurrentResizeSettings();
    QString error;
    if (!pictures::prepareOriginalsFolder(originalsPath, settings.noBackups, &error)) {
        // Without a place for the backups no picture is rewritten.
        RizadiErreurs::Message(1, pictures::NoOriginalsFolderText(originalsPath, error), LocationCode());
        RizadiInterface::FixNullProgress();
        return;
    }

    // The pictures are backed up, read, scaled and written on the thread
    // pool; every backup is on disk before the first picture is rewritten.
    pictures::LeftAlone leftAlone;
    QStringList pictureFiles;
    for (const FolderItem& file : BuildFileList())
        if (!RizadiFichiers::FiltrerMovie(file))
            pictureFiles.append(file.AbsolutePath());
    generator::ResizePictures(pictureFiles, originalsPath, settings, leftAlone);
    // The pictures left as they were, named with what failed, in one report.
    if (!leftAlone.isEmpty())
        RizadiErreurs::Message(1, leftAlone.report(), LocationCode());

    EndSteps end;
    end.refreshList = true;
    end.reload = true;
    end.markChanged = true;
    end.notificationName = QStringLiteral("All images resized");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}
