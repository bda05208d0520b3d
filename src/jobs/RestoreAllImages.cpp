#include "jobs/RestoreAllImages.h"

#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cstdio>

using framework::FolderItem;

namespace {

bool IsInside(const FolderItem& item, const FolderItem& folder)
{
    const QString base = folder.AbsolutePath();
    const QString path = item.AbsolutePath();
    return path.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

}  // namespace

RestoreAllImages::RestoreAllImages() : BatchJob(QStringLiteral("RESIMG")) {}

QString RestoreAllImages::EventTitle()
{
    return texts::Localized(QStringLiteral("RestoreAllImages.EventTitle"), QStringLiteral("Originals restored"));
}

QString RestoreAllImages::EventDescription()
{
    return texts::Localized(QStringLiteral("RestoreAllImages.EventDescription"),
                            QStringLiteral("All originals were restored successfully"));
}

bool RestoreAllImages::RestoreOne(const FolderItem& backup, const FolderItem& picture)
{
    if (backup.IsNil() || picture.IsNil() || !backup.Exists() || backup.Directory())
        return false;
    const FolderItem folder = picture.Parent();
    if (folder.IsNil() || !folder.Directory())
        return false;
    // The backup first comes beside the picture under a private name (a move
    // never replaces anything), then takes the picture's name in one rename.
    const FolderItem temp(QDir(folder.AbsolutePath())
                              .filePath(QStringLiteral(".restore-%1-%2")
                                            .arg(QUuid::createUuid().toString(QUuid::Id128).left(12),
                                                 picture.Name())));
    FolderItem moving = backup;
    if (!moving.MoveFileTo(temp))
        return false;
    if (std::rename(QFile::encodeName(temp.AbsolutePath()).constData(),
                    QFile::encodeName(picture.AbsolutePath()).constData()) != 0) {
        // Back where it came from; the picture was not touched.
        FolderItem undo = temp;
        undo.MoveFileTo(backup);
        return false;
    }
    return true;
}

void RestoreAllImages::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the restore job has no folder"));
    FolderItem originals =
        RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, MyImagesFolder);
    if (originals.IsNil())
        throw framework::NilObjectException(QStringLiteral("no originals folder"));
    if (!originals.Exists() && !RizadiStrings::BackupImages)
        originals.CreateAsFolder();

    // With the picture folder as its own originals folder every picture would
    // be its own backup: nothing is restored and nothing deleted.
    const bool ownFolder = originals.AbsolutePath() == MyImagesFolder.AbsolutePath();
    // An originals folder outside the picture folder may hold backups of
    // other folders' pictures of the same names: a picture it replaces goes
    // to the Trash rather than away.
    const bool shared = !IsInside(originals, MyImagesFolder);

    ScanFiles([&](const FolderItem& file) {
        if (ownFolder || !originals.Directory())
            return;
        const FolderItem backup = originals.Child(file.Name());
        if (backup.IsNil() || !backup.Exists() || backup.Directory())
            return;
        if (shared && file.Exists() && !RizadiFichiers::MoveFileToTrash(file))
            return;
        RestoreOne(backup, file);
    });

    if (!ownFolder && originals.Directory() && originals.Count() == 0)
        originals.Delete();

    EndSteps end;
    end.refreshList = true;
    end.reload = true;
    end.markChanged = true;
    end.notificationName = QStringLiteral("Originals restored");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}
