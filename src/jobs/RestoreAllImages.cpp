#include "jobs/RestoreAllImages.h"

#include "app/base/RizadiErreurs.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/TemporaryFiles.h"
#include "pictures/Originals.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using framework::FolderItem;

RestoreAllImages::RestoreAllImages() : BatchJob(QStringLiteral("RESIMG")) {}

QString RestoreAllImages::EventTitle() {
    return texts::Localized(QStringLiteral("RestoreAllImages.EventTitle"), QStringLiteral("Originals restored"));
}

QString RestoreAllImages::EventDescription() {
    return texts::Localized(QStringLiteral("RestoreAllImages.EventDescription"),
                            QStringLiteral("All originals were restored successfully"));
}

bool RestoreAllImages::RestoreOne(const FolderItem& backup, const FolderItem& picture, QString* error) {
    if (backup.IsNil() || picture.IsNil() || !backup.Exists() || backup.Directory()) return false;
    const FolderItem folder = picture.Parent();
    if (folder.IsNil() || !folder.Directory()) return false;
    return pictures::putBackupInPlace(backup.AbsolutePath(), picture.AbsolutePath(), error);
}

QString RestoreAllImages::Reason(const pictures::RestorePlan& plan, const QString& error) {
    const auto line = [&plan](const char* key, const char* text) { return texts::Localized(key, text).arg(plan.name); };
    switch (plan.check) {
    case pictures::RestoreCheck::Restore:
        return line("RestoreAllImages.NotMoved", "%1: its original could not be put back (%2).").arg(error);
    case pictures::RestoreCheck::NotOurBackup:
        return line("RestoreAllImages.NotOurBackup",
                    "%1: the file of that name in the originals folder is not a backup this program made of it.");
    case pictures::RestoreCheck::PictureChanged:
        return line("RestoreAllImages.PictureChanged",
                    "%1 is another picture than the one resized or stamped (or was changed since); its original "
                    "stays in the originals folder.");
    case pictures::RestoreCheck::MadeFileChanged:
        return line("RestoreAllImages.MadeFileChanged", "%1: %2, made from it, was changed since.")
            .arg(plan.changedFile);
    case pictures::RestoreCheck::Unreadable:
        return line("RestoreAllImages.Unreadable",
                    "%1: %2 cannot be read (%3), so it cannot be told whether the picture is the one resized or "
                    "stamped; its original stays in the originals folder.")
            .arg(plan.changedFile, plan.error);
    case pictures::RestoreCheck::RecordedUnderAnotherName:
        return line("RestoreAllImages.RecordedUnderAnotherName",
                    "%1: the originals folder's record knows this original under the name %2 (a rename did not "
                    "carry the record), so it is not put back; it stays in the originals folder.")
            .arg(plan.changedFile);
    case pictures::RestoreCheck::UnnotedCopy:
        return line("RestoreAllImages.CopyNotRemoved",
                    "%1 is its original already; the copy of it in the originals folder, which belongs to no "
                    "rewrite, could not be removed (%2).")
            .arg(error);
    case pictures::RestoreCheck::RecordUnreadable:  // told once, for the record (Body)
        break;
    }
    return {};
}

QStringList RestoreAllImages::LeftInOriginals(const QString& originalsFolder) {
    QStringList left;
    const QString record = QFileInfo(pictures::rewriteRecordPath(originalsFolder)).fileName();
    for (const QString& name :
         QDir(originalsFolder)
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        // Our own record, and the copies a resize under way is still writing.
        if (name == record || framework::IsTemporaryName(name)) continue;
        left << name;
    }
    return left;
}

QString RestoreAllImages::Left(const QString& pictureFolder, const QString& name, bool listed) {
    const QFileInfo picture(QDir(pictureFolder).filePath(name));
    const auto line = [&name](const char* key, const char* text) { return texts::Localized(key, text).arg(name); };
    if (!picture.exists() && !picture.isSymLink())
        return line("RestoreAllImages.NoPicture", "%1: no picture of that name is in the folder.");
    if (picture.isDir() && !picture.isSymLink())
        return line("RestoreAllImages.PictureIsAFolder", "%1: a folder bears that name now, not a picture.");
    if (!listed)
        return line("RestoreAllImages.NotListed",
                    "%1: that picture was not among those to restore (an unchecked item, or not a picture).");
    return name;  // a backup made while the restore went on
}

void RestoreAllImages::Body() {
    if (MyImagesFolder.IsNil()) throw framework::NilObjectException(QStringLiteral("the restore job has no folder"));
    FolderItem originals = RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, MyImagesFolder);
    if (originals.IsNil()) throw framework::NilObjectException(QStringLiteral("no originals folder"));
    if (!originals.Exists() && !RizadiStrings::BackupImages) originals.CreateAsFolder();

    // With the picture folder as its own originals folder every picture would
    // be its own backup: nothing is restored and nothing deleted. Folders are
    // compared by their real places, links resolved.
    const bool ownFolder = framework::RealPath(originals) == framework::RealPath(MyImagesFolder);
    const bool working = !ownFolder && originals.Directory();

    // Only backups the program made are put back, and only over the picture
    // they were made of or what the program wrote from it; a JPEG file the
    // copyright stamp wrote from a picture of another name goes once that
    // picture is back. Nothing else is replaced or removed (but for a copy
    // of the picture as it is, which a run stopped before it could note it
    // made, and which no rewrite needs): the pictures left are named in the
    // report. The originals folder may serve other
    // picture folders too: the checks are the same.
    const pictures::RewriteRecord record(working ? originals.AbsolutePath() : QString());
    // A record the restore may not write (read only, a link, a second name,
    // one too large) is left as it is, and no original is put back while
    // the record could not tell what was taken from it.
    QString recordRefused;
    if (working) pictures::recordUsable(originals.AbsolutePath(), &recordRefused);
    const QString pictureFolder = MyImagesFolder.AbsolutePath();
    QSet<QString> handled, listed;
    // The originals that a record which cannot be read (in full) may know:
    // they stay, and one line says why, naming the record. So do all those
    // of a record that cannot be used.
    QStringList notRestored, left, undecided, held, lost;
    const auto restore = [&](const QString& name) {
        if (handled.contains(name)) return;
        handled.insert(name);
        if (!recordRefused.isEmpty()) {
            held << name;
            return;
        }
        const pictures::RestorePlan plan = record.planRestore(pictureFolder, name);
        if (plan.check == pictures::RestoreCheck::RecordUnreadable) {
            undecided << name;
            return;
        }
        QString error;
        if (plan.check == pictures::RestoreCheck::UnnotedCopy) {
            // The picture is its original already; the copy goes.
            QFile copy(originals.Child(name).AbsolutePath());
            if (copy.remove()) return;
            error = copy.errorString();
        }
        if (plan.check == pictures::RestoreCheck::Restore &&
            RestoreOne(originals.Child(name), MyImagesFolder.Child(name), &error)) {
            for (const QString& made : plan.madeFiles) QFile::remove(made);
            return;
        }
        notRestored << Reason(plan, error);
    };
    ScanFiles([&](const FolderItem& file) {
        listed.insert(file.Name());
        if (!working) return;
        // Originals the record knows this picture was made from, whose
        // backups are gone from the originals folder: they cannot come back.
        if (recordRefused.isEmpty())
            for (const QString& name : record.missingBackupsFor(pictureFolder, file.Name()))
                if (!handled.contains(name)) {
                    handled.insert(name);
                    lost << texts::Localized("RestoreAllImages.BackupGone",
                                             "%1: its backup is no longer in the originals folder, so it cannot "
                                             "come back; %2, written from it, stays as it is.")
                                .arg(name, file.Name());
                }
        for (const QString& name : record.backupsFor(file.Name())) restore(name);
    });

    if (working) {
        if (recordRefused.isEmpty()) pictures::tidyRewriteRecord(originals.AbsolutePath());
        // Every backup still there is named, with why it stayed: no notice
        // says all originals were restored while one is left.
        for (const QString& name : LeftInOriginals(originals.AbsolutePath()))
            if (!handled.contains(name)) left << Left(pictureFolder, name, listed.contains(name));
        if (originals.Count() == 0) originals.Delete();
    }
    QStringList report{
        held.isEmpty()
            ? QString()
            : texts::Localized("RestoreAllImages.RecordRefused",
                               "The originals folder's record %1 cannot be used (%2): it is left as it is, and no "
                               "original is put back until the record is a file of that folder the program may "
                               "read and write. These stay in the originals folder, and their pictures as they "
                               "are: %3.")
                  .arg(record.path(), recordRefused, held.join(QStringLiteral(", "))),
        undecided.isEmpty()
            ? QString()
            : texts::Localized("RestoreAllImages.RecordUnread",
                               "The originals folder's record %1 cannot be read (%2), so it cannot be told which "
                               "originals are the program's own. These stay in the originals folder, and their "
                               "pictures as they are: %3.")
                  .arg(record.path(), record.unread(), undecided.join(QStringLiteral(", "))),
        FilesLeftText(texts::Localized("RestoreAllImages.NotRestored",
                                       "These pictures could not be restored and are as they were:"),
                      notRestored + lost),
        FilesLeftText(texts::Localized("RestoreAllImages.Left", "These files stay in the originals folder %1:")
                          .arg(originals.AbsolutePath()),
                      left)};
    report.removeAll(QString());
    if (!report.isEmpty()) RizadiErreurs::Message(1, report.join(QLatin1Char('\n')), LocationCode());

    EndSteps end;
    end.refreshList = true;
    end.reload = true;
    end.markChanged = true;
    end.notificationName = QStringLiteral("Originals restored");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}
