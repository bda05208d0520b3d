// The resize step of a generation run: every picture of the run rewritten
// in place at the resize-all settings, its original kept first.
#include "generator/MakeAllHTML.h"


#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "platform/Notices.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "generator/ResizeRun.h"
#include "pictures/DecodeCache.h"
#include "pictures/Originals.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

void MakeAllHTML::ResizeAllImages()
{
    const int reportsBefore = RizadiErreurs::JobReports::Count();
    try {
        if (MyImagesFolder.IsNil())
            throw framework::NilObjectException(QStringLiteral("no picture folder"));
        if (MyOriginalsFolder.IsNil())
            MyOriginalsFolder =
                RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, MyImagesFolder);
        if (MyOriginalsFolder.IsNil())
            throw framework::NilObjectException(QStringLiteral("no originals folder"));
        const QString originals = MyOriginalsFolder.AbsolutePath();

        const pictures::ResizeSettings settings = RizadiFichiers::CurrentResizeSettings();

        QString error;
        if (!pictures::prepareOriginalsFolder(originals, settings.noBackups, &error)) {
            // Without a place for the backups no picture is rewritten.
            RizadiErreurs::Message(1, pictures::NoOriginalsFolderText(originals, error), QStringLiteral("RSZIMG"));
            RizadiInterface::FixNullProgress();
            return;
        }

        QStringList pictureFiles;
        // Their thumbnails, made of the pictures as they are now, show them
        // once they are smaller too: they stay current.
        QHash<QString, QString> thumbnails;
        for (qint32 i = 0; i <= z; ++i) {
            const MyImageItemType& item = Item(i);
            if (item.Chemin.IsNil())
                throw framework::NilObjectException(QStringLiteral("item without a file"));
            if (RizadiFichiers::FiltrerMovie(item.Chemin))
                continue;
            pictureFiles.append(item.Chemin.AbsolutePath());
            if (const QString thumbnail = MiniPath(item.Chemin); !thumbnail.isEmpty())
                thumbnails.insert(item.Chemin.AbsolutePath(), thumbnail);
        }
        // The thumbnail job of this folder, started just before, decodes the
        // pictures at the size wanted here and keeps them: the rewrites wait
        // for it and take its decodes rather than reading every picture twice
        // at the same time. The backups need no decode and are made meanwhile.
        // Unreadable pictures are told by the thumbnails and the pages.
        const QString folderPath = MyImagesFolder.AbsolutePath();
        pictures::LeftAlone leftAlone(/*withUnreadable=*/false);
        generator::ResizePictures(
            pictureFiles, originals, settings, leftAlone,
            [&] {
                while (framework::Thread::Current() == this && pictures::decodecache::ProducerActive(folderPath))
                    Sleep(5);
            },
            thumbnails);
        pictures::decodecache::Discard(folderPath);
        if (!leftAlone.isEmpty())
            RizadiErreurs::Message(1, leftAlone.report(), QStringLiteral("RSZIMG"));

        // The pages give the size of the pictures as they are now.
        MaxWidth = 0;
        MaxHeight = 0;
        MeasureAll();

        RizadiInterface::FixNullProgress();
        RizadiStrings::DirtyDoc = true;
        RizadiInterface::SetTheDocWindowModified(true);
        // Only when every picture was dealt with: one that could not be read
        // (left out of the run, or here) was not resized either, though the
        // thumbnails' and the pages' reports name it; nor was one read only
        // in part (a GIF cut short, which keeps its size), which the
        // thumbnails' report names.
        if (leftAlone.allDone() && !PictureLeftOut && ThumbnailsWhole() &&
            RizadiErreurs::JobReports::Count() == reportsBefore)
            DeclareLib::StartNotify(QStringLiteral("All images resized"), EventTitleResize(), EventDescriptionResize());
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("RSZIMG"));
        RizadiInterface::FixNullProgress();
    }
}
