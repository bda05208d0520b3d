#include "jobs/RestoreAllImages.h"

#include "app/base/RizadiErreurs.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "pictures/Originals.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

using framework::FolderItem;

namespace {

// The real place of a folder, links resolved; its path as given when it
// does not exist.
QString RealPath(const FolderItem& folder)
{
    const QString real = QFileInfo(folder.AbsolutePath()).canonicalFilePath();
    return real.isEmpty() ? folder.AbsolutePath() : real;
}

bool IsInside(const QString& path, const QString& folder)
{
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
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
    // Backups are never taken from, nor pictures moved through, a link.
    if (RizadiFichiers::RefuseLinkedSpecialFolders(MyImagesFolder, {RizadiFichiers::OriginalsFolderName},
                                                   LocationCode())) {
        RizadiInterface::FixNullProgress();
        return;
    }
    FolderItem originals =
        RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, MyImagesFolder);
    if (originals.IsNil())
        throw framework::NilObjectException(QStringLiteral("no originals folder"));
    if (!originals.Exists() && !RizadiStrings::BackupImages)
        originals.CreateAsFolder();

    // With the picture folder as its own originals folder every picture would
    // be its own backup: nothing is restored and nothing deleted. Folders are
    // compared by their real places, links resolved.
    const QString realOriginals = RealPath(originals);
    const QString realPictures = RealPath(MyImagesFolder);
    const bool ownFolder = realOriginals == realPictures;
    // An originals folder outside the picture folder may hold backups of
    // other folders' pictures of the same names: a picture it replaces goes
    // to the Trash rather than away.
    const bool shared = !IsInside(realOriginals, realPictures);

    QStringList notRestored;
    ScanFiles([&](const FolderItem& file) {
        if (ownFolder || !originals.Directory())
            return;
        const FolderItem backup = originals.Child(file.Name());
        // Only a plain file is a backup: a link in the originals folder is
        // never moved over a picture.
        if (backup.IsNil() || !backup.Exists() || backup.Directory() || backup.IsAlias())
            return;
        // A picture that is neither its backup's bytes nor what the resize
        // wrote is another picture of that name: it goes to the Trash.
        const bool ours = pictures::isOurCopyOf(file.AbsolutePath(), backup.AbsolutePath());
        if ((shared || !ours) && file.Exists() && !RizadiFichiers::MoveFileToTrash(file)) {
            notRestored << file.Name();
            return;
        }
        if (!RestoreOne(backup, file))
            notRestored << file.Name();
    });

    if (!ownFolder && originals.Directory()) {
        pictures::tidyRewriteRecord(originals.AbsolutePath());
        if (originals.Count() == 0)
            originals.Delete();
    }
    if (!notRestored.isEmpty()) {
        RizadiErreurs::Message(1,
                               texts::Localized(QStringLiteral("RestoreAllImages.NotRestored"),
                                                QStringLiteral("These pictures could not be restored and are as "
                                                               "they were:"))
                                   + QLatin1Char('\n') + notRestored.join(QLatin1Char('\n')),
                               LocationCode());
    }

    EndSteps end;
    end.refreshList = true;
    end.reload = true;
    end.markChanged = true;
    end.notificationName = QStringLiteral("Originals restored");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}
