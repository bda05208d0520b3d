#include "jobs/ChangeNameImages.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "framework/Failure.h"
#include "jobs/RenameJournal.h"
#include "pictures/Originals.h"
#include "plist/plistFile.h"
#include "settings/RizadiStrings.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <exception>

using framework::FolderItem;

namespace {

// A name within the Part's 254 characters; on Linux the file system also
// counts bytes (at most 255), so the base is cut further when the name would
// pass that. Characters are never cut in half.
QString CutToFit(const QString& base, const QString& number, const QString& ext, QString* cutBase) {
    QString kept = base;
    while (!kept.isEmpty() && QFile::encodeName(kept + number + ext).size() > 255) {
        kept.chop(1);
        if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
    }
    *cutBase = kept;
    return kept + number + ext;
}

// One folder's share of the list (the document's items may lie in more than
// one folder): its files, by their index in the whole list.
struct Group {
    explicit Group(const QString& f) : folder(f), originals(renaming::OriginalsFolderFor(f)), record(originals) {
        journal.originalsFolder = originals;
        // A record that could not take the new names would lose the
        // originals it knows: then nothing of the folder is renamed.
        if (!originals.isEmpty() && pictures::holdsMoreThanRecord(originals))
            pictures::recordUsable(originals, &recordRefused);
    }
    QString folder;
    QString originals;  // where its pictures' backups are, when they go along
    pictures::RewriteRecord record;
    QString recordRefused;  // why the originals folder's record cannot be used (empty: it can)
    std::vector<size_t> members;
    renaming::Journal journal;
    renaming::Plan plan;
    bool journalWritten = false;
    bool takenBack = false;  // its moves were taken back, the record not following them
};

}  // namespace

ChangeNameImages::ChangeNameImages() : BatchJob(QStringLiteral("CHNMIM")) {}

QString ChangeNameImages::EventTitle() {
    return texts::Localized(QStringLiteral("ChangeNameImages.EventTitle"), QStringLiteral("Images renamed"));
}

QString ChangeNameImages::EventDescription() {
    return texts::Localized(QStringLiteral("ChangeNameImages.EventDescription"),
                            QStringLiteral("The images were renamed successfully"));
}

QString ChangeNameImages::NumberText(qint32 digits, qint64 k) {
    const QString text = QString::number(k);
    const qsizetype width = std::clamp<qint32>(digits, 1, 255);
    return width > text.size() ? QString(width - text.size(), QLatin1Char('0')) + text : text;
}

QStringList ChangeNameImages::UnfinishedNotes(const renaming::Unfinished& unfinished) {
    QStringList notes;
    if (!unfinished.refused.isEmpty())
        notes << (unfinished.keptAs.isEmpty()
                      ? texts::Localized("ChangeNameImages.JournalRefusedNotSetAside",
                                         "The rename journal was refused: %1. It could not be set aside (%2); it is "
                                         "kept where it is for you to look at.")
                            .arg(unfinished.refused, unfinished.setAsideError)
                      : texts::Localized("ChangeNameImages.JournalRefusedSetAside",
                                         "The rename journal was refused: %1. It was set aside, not deleted: it "
                                         "is kept as %2 for you to look at.")
                            .arg(unfinished.refused, unfinished.keptAs));
    if (!unfinished.recordError.isEmpty())
        notes << RecordNotCarriedText(unfinished.originalsFolder, unfinished.recordError, unfinished.takenBack,
                                      unfinished.notTakenBack);
    if (!unfinished.descriptionsError.isEmpty())
        notes << DescriptionsNotCarriedText(unfinished.descriptionsError, unfinished.descriptionsLeft);
    return notes;
}

QString ChangeNameImages::DescriptionsNotCarriedText(const QString& error, const QStringList& left) {
    if (left.isEmpty())
        return texts::Localized("ChangeNameImages.DescriptionsNotWritten",
                                "The descriptions could not follow the new names (%1).")
            .arg(error);
    return texts::Localized("ChangeNameImages.DescriptionsLeftBehind",
                            "The descriptions could not follow the new names (%1): these pictures' descriptions "
                            "stay under their old names: %2.")
        .arg(error, left.join(QStringLiteral(", ")));
}

QString ChangeNameImages::RecordNotCarriedText(const QString& originalsFolder, const QString& error, bool takenBack,
                                               const QStringList& notTakenBack) {
    if (takenBack && notTakenBack.isEmpty())
        return texts::Localized("ChangeNameImages.RecordNotCarriedTakenBack",
                                "The record of the pictures rewritten, in %1, could not follow their new names (%2), "
                                "so every picture was given its old name back: nothing was renamed.")
            .arg(originalsFolder, error);
    if (takenBack)
        return texts::Localized("ChangeNameImages.RecordNotCarriedNotAllTakenBack",
                                "The record of the pictures rewritten, in %1, could not follow their new names (%2), "
                                "so the pictures were given their old names back, but for these, whose originals a "
                                "restore will leave in the originals folder: %3.")
            .arg(originalsFolder, error, notTakenBack.join(QStringLiteral(", ")));
    // With no original in the folder there is nothing the record had to
    // take along: it is named all the same, as it was left.
    if (!pictures::holdsMoreThanRecord(originalsFolder))
        return texts::Localized("ChangeNameImages.RecordLeft",
                                "The record of the pictures rewritten, in %1, was left as it is (%2); no original "
                                "is in that folder.")
            .arg(originalsFolder, error);
    return texts::Localized("ChangeNameImages.RecordNotCarried",
                            "The record of the pictures rewritten, in %1, could not follow their new names (%2): a "
                            "restore will leave those originals in the originals folder.")
        .arg(originalsFolder, error);
}

QStringList ChangeNameImages::FinishInterruptedRenames() {
    QStringList report, notRenamed, originalsLeft;
    for (const QString& folder : renaming::RenamesUnderWay()) {
        const renaming::Unfinished unfinished = renaming::FinishInterruptedRename(folder);
        report << UnfinishedNotes(unfinished);
        notRenamed << unfinished.notRenamed;
        originalsLeft << unfinished.originalsLeft;
    }
    report << FilesLeftText(texts::Localized("ChangeNameImages.NotRenamed", "These files were not renamed:"),
                            notRenamed)
           << FilesLeftText(texts::Localized("ChangeNameImages.OriginalsLeft",
                                             "These originals could not follow their pictures to their new names:"),
                            originalsLeft);
    report.removeAll(QString());
    return report;
}

void ChangeNameImages::Body() {
    if (MyImagesFolder.IsNil()) throw framework::NilObjectException(QStringLiteral("the rename job has no folder"));
    const FolderItem descriptionsFile = MyImagesFolder.Child(QStringLiteral("descriptions.plist"));
    if (descriptionsFile.IsNil())
        throw framework::NilObjectException(QStringLiteral("the picture folder is not a folder"));
    const QString pictureFolder = MyImagesFolder.AbsolutePath();

    // A rename of this folder cut short earlier is finished first; a
    // journal it refuses is set aside, kept for the user.
    const renaming::Unfinished earlier = renaming::FinishInterruptedRename(pictureFolder);
    QStringList notRenamed = earlier.notRenamed;
    // What became of journals found in the way, of the descriptions file and
    // of the originals' record (notes), and of originals that could not
    // follow their pictures: all in the one report, with every file that was
    // not renamed.
    QStringList notes = UnfinishedNotes(earlier), originalsLeft = earlier.originalsLeft;

    plist descriptions(descriptionsFile.AbsolutePath());
    // A descriptions file that exists but cannot be read, or is cut short,
    // is never replaced by what this job would write; the user is told that
    // the descriptions will not follow the new names.
    const QString descriptionsProblem = descriptions.LoadReport();
    const bool mayWriteDescriptions = descriptionsProblem.isEmpty();
    if (!mayWriteDescriptions) notes << descriptionsProblem;

    MyFiles = BuildFileList();
    // The program's own files (the temporary copies of writes under way, a
    // file a rename left under a private name) are not the user's pictures
    // to number.
    std::erase_if(MyFiles, [](const FolderItem& file) { return !file.IsNil() && renaming::IsOwnName(file.Name()); });

    // The new names, in list order. The base is cut so that a name whose
    // number has NumChiffres digits stays within 254 characters.
    std::vector<renaming::Wanted> wanted;
    std::vector<Group> groups;
    // Why a picture keeps its name: whether its backup goes along cannot be
    // told, or the file system refused a move (the system's reason).
    std::vector<QString> undecided(MyFiles.size()), whyNotMoved(MyFiles.size());
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    for (size_t j = 0; j < MyFiles.size(); ++j) {
        const FolderItem& file = MyFiles[j];
        if (file.IsNil()) throw framework::NilObjectException(QStringLiteral("a file of the list is missing"));
        renaming::Wanted w;
        w.oldName = file.Name();
        const QString ext = QLatin1Char('.') + RizadiStrings::GetExtensionFromString(w.oldName);
        const qint32 digits = RizadiStrings::NumChiffres;
        const qint64 limit = 254 - static_cast<qint64>(digits);
        if (limit < Reference.size() + ext.size()) Reference = Reference.left(std::max<qint64>(0, limit - ext.size()));
        const QString number =
            NumberText(digits, static_cast<qint64>(RizadiStrings::StartNumbering) + static_cast<qint64>(j));
        w.newName = CutToFit(Reference, number, ext, &Reference);
        wanted.push_back(w);

        const QString folder = file.Parent().AbsolutePath();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.folder == folder; });
        if (group == groups.end()) {
            groups.emplace_back(folder);
            group = groups.end() - 1;
        }
        group->members.push_back(j);
        renaming::Journal::File entry;
        entry.oldName = w.oldName;
        entry.newName = w.newName;
        entry.description = descriptions.root->GetString(w.oldName, QString());
        renaming::Identity(file.AbsolutePath(), &entry.device, &entry.inode);
        // The picture's backup goes along, so that a restore finds it under
        // the picture's new name; a picture whose backup cannot be told to be
        // its own keeps its name with it: the two move together or not at all.
        const bool examined = !group->originals.isEmpty() && group->recordRefused.isEmpty();
        if (examined && group->record.isBackupOf(folder, w.oldName, &undecided[j]))
            entry.backup = renaming::Identity(group->originals + QLatin1Char('/') + w.oldName, &entry.backupDevice,
                                              &entry.backupInode);
        if (!undecided[j].isEmpty()) entry.newName = entry.oldName;
        wanted.back().carriesBackup = entry.backup;
        group->journal.files.push_back(entry);
        if (examined) YieldToOthers();  // the picture was read to know its backup
    }

    // Each folder's plan, written to its journal before anything moves.
    std::vector<renaming::Refusal> refusals(MyFiles.size(), renaming::Refusal::None);
    for (Group& group : groups) {
        std::vector<renaming::Wanted> own;
        for (size_t j : group.members) {
            own.push_back(wanted[j]);
            if (!undecided[j].isEmpty()) own.back().newName = own.back().oldName;  // it stays
        }
        if (!group.recordRefused.isEmpty()) {
            // Checked before anything is renamed: nothing of the folder is,
            // and nothing is written there.
            for (size_t j : group.members) refusals[j] = renaming::Refusal::RecordRefused;
            notes << texts::Localized("ChangeNameImages.RecordRefused",
                                      "The originals folder's record %1 cannot be used (%2), so no picture of %3 "
                                      "was renamed: the record could not follow them to their new names.")
                         .arg(pictures::rewriteRecordPath(group.originals), group.recordRefused, group.folder);
            continue;
        }
        const QString folder = group.folder, originals = group.originals;
        std::function<bool(const QString&)> inOriginals;
        if (!originals.isEmpty())
            inOriginals = [&originals](const QString& name) {
                return renaming::IsThere(originals + QLatin1Char('/') + name);
            };
        group.plan = renaming::PlanMoves(
            own, [&folder](const QString& name) { return FolderItem(folder + QLatin1Char('/') + name).Exists(); },
            renaming::PrivatePrefix(tag), inOriginals);
        for (size_t k = 0; k < own.size(); ++k) {
            refusals[group.members[k]] =
                !undecided[group.members[k]].isEmpty() ? renaming::Refusal::BackupUndecided : group.plan.refusals[k];
            if (group.plan.refusals[k] != renaming::Refusal::None)
                group.journal.files[k].newName = group.journal.files[k].oldName;  // it keeps its name
        }
        renaming::SetMoves(&group.journal, group.plan.moves);
        // A journal names only its own folder's descriptions file.
        const bool ownDescriptions = QDir::cleanPath(folder) == QDir::cleanPath(pictureFolder);
        group.journal.descriptionsFolder = mayWriteDescriptions && ownDescriptions ? folder : QString();
        if (group.journal.moves.empty() && !mayWriteDescriptions) continue;
        // Without its journal a folder's files are not moved.
        const auto notMoved = [&]() {
            for (size_t j : group.members)
                if (refusals[j] == renaming::Refusal::None && wanted[j].newName != wanted[j].oldName)
                    refusals[j] = renaming::Refusal::NotMoved;
            renaming::SetMoves(&group.journal, {});
        };
        // A journal still there (kept for files it could not put in place,
        // or refused and not set aside) is never written over: it goes
        // aside, kept.
        if (renaming::IsThere(renaming::JournalPath(folder))) {
            QString keptAs, error;
            if (!renaming::SetJournalAside(folder, &keptAs, &error)) {
                notes << texts::Localized(
                             "ChangeNameImages.JournalInTheWay",
                             "The rename journal %1 could not be set aside (%2), so nothing was renamed in %3.")
                             .arg(renaming::JournalPath(folder), error, folder);
                notMoved();
                continue;
            }
            notes << texts::Localized("ChangeNameImages.JournalSetAside",
                                      "The journal of an earlier rename that could not be finished was set "
                                      "aside, not deleted: it is kept as %1 for you to look at.")
                         .arg(keptAs);
        }
        renaming::NoteRenameUnderWay(folder, group.originals);
        QString error;
        if (!renaming::WriteJournal(folder, group.journal, &error)) {
            notMoved();
            renaming::NoteRenameDone(folder);
            notRenamed << error;
            continue;
        }
        group.journalWritten = true;
    }
    // The moves, in the planned order, one yield each. A failure or a kill
    // midway still puts every file under its old or its new name.
    int made = 0;
    auto settle = [&]() {
        for (Group& group : groups) {
            if (!group.journalWritten) continue;
            notRenamed << renaming::SettleAside(group.folder, group.journal);
            // The record first: a rename it cannot follow is taken back, and
            // the descriptions stay as they are.
            const renaming::RecordCarried record = renaming::CarryRecordOrTakeBack(group.folder, group.journal);
            group.takenBack = record.takenBack;
            if (!record.error.isEmpty())
                notes << RecordNotCarriedText(group.originals, record.error, record.takenBack, record.notTakenBack);
            originalsLeft << renaming::BackupsLeftBehind(group.folder, group.journal);
            QString error;
            if (!group.takenBack && !renaming::CarryDescriptions(group.folder, group.journal, &error))
                notes << DescriptionsNotCarriedText(error,
                                                    renaming::DescriptionsLeftBehind(group.folder, group.journal));
            QFile::remove(renaming::JournalPath(group.folder));
            renaming::NoteRenameDone(group.folder);
        }
    };
    if (StopForTesting && StopForTesting(0)) return;  // the journals written, nothing moved yet
    try {
        for (Group& group : groups) {
            for (size_t k = 0; k < group.journal.moves.size(); ++k) {
                const size_t j = group.members[static_cast<size_t>(group.journal.moves[k].file)];
                RizadiInterface::FixValueProgress(static_cast<int>(j));
                QString why;
                if (!renaming::MakeMove(group.folder, group.journal, k, &why) && !why.isEmpty()) whyNotMoved[j] = why;
                if (StopForTesting && StopForTesting(++made))
                    return;  // as if the program had stopped here: the journals stay
                YieldToOthers();
            }
        }
    } catch (...) {
        settle();
        throw;
    }
    settle();

    // Every file that did not get its new name is said, with why.
    for (const Group& group : groups) {
        // (What the record refused, or took back, is said once for the folder.)
        if (group.takenBack) continue;
        for (size_t k = 0; k < group.members.size(); ++k) {
            const size_t j = group.members[k];
            const renaming::Wanted& w = wanted[j];
            if (w.newName == w.oldName || refusals[j] == renaming::Refusal::RecordRefused ||
                (refusals[j] == renaming::Refusal::None && renaming::AtNewName(group.folder, group.journal, k)))
                continue;
            switch (refusals[j]) {
            case renaming::Refusal::NameTaken:
                notRenamed << texts::Localized(QStringLiteral("ChangeNameImages.NameTaken"),
                                               QStringLiteral("%1 keeps its name: %2 is the name of another file."))
                                  .arg(w.oldName, w.newName);
                break;
            case renaming::Refusal::BackupNameTaken:
                notRenamed << texts::Localized(
                                  "ChangeNameImages.BackupNameTaken",
                                  "%1 keeps its name: the originals folder %3 holds another file named %2.")
                                  .arg(w.oldName, w.newName, group.originals);
                break;
            case renaming::Refusal::NotAName:
                notRenamed << texts::Localized(QStringLiteral("ChangeNameImages.NotAName"),
                                               QStringLiteral("%1 keeps its name: %2 cannot be a file name here."))
                                  .arg(w.oldName, w.newName);
                break;
            case renaming::Refusal::BackupUndecided:
                notRenamed << texts::Localized("ChangeNameImages.BackupUndecided",
                                               "%1 keeps its name, and so does its original in %2: %3, so it "
                                               "cannot be told whether that original is its own.")
                                  .arg(w.oldName, group.originals, undecided[j]);
                break;
            default:
                notRenamed << (whyNotMoved[j].isEmpty()
                                   ? texts::Localized(QStringLiteral("ChangeNameImages.NotMoved"),
                                                      QStringLiteral("%1 could not be renamed %2."))
                                         .arg(w.oldName, w.newName)
                                   : texts::Localized("ChangeNameImages.NotMovedBecause",
                                                      "%1 could not be renamed %2: %3.")
                                         .arg(w.oldName, w.newName, whyNotMoved[j]));
                break;
            }
        }
    }
    notRenamed.removeAll(QString());
    if (notes.isEmpty() && originalsLeft.isEmpty()) {
        ReportFilesLeft("ChangeNameImages.NotRenamed", "These files were not renamed:", notRenamed);
    } else {
        // One report says all that happened: the notes first, then the
        // files.
        QStringList report = notes;
        if (!notRenamed.isEmpty())
            report << FilesLeftText(texts::Localized("ChangeNameImages.NotRenamed", "These files were not renamed:"),
                                    notRenamed);
        else if (std::any_of(groups.cbegin(), groups.cend(),
                             [](const Group& g) { return g.recordRefused.isEmpty() && !g.takenBack; }))
            report << texts::Localized("ChangeNameImages.AllRenamed", "The pictures were renamed.");
        report << FilesLeftText(texts::Localized("ChangeNameImages.OriginalsLeft",
                                                 "These originals could not follow their pictures to their new names:"),
                                originalsLeft);
        report.removeAll(QString());
        RizadiErreurs::Message(1, report.join(QLatin1Char('\n')), LocationCode());
    }

    EndSteps end;
    end.refreshList = true;
    end.reload = true;
    // The notice says every file was renamed: only when that is so.
    end.notice = notRenamed.isEmpty() && notes.isEmpty() && originalsLeft.isEmpty();
    end.notificationName = QStringLiteral("Images renamed");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}
