#pragma once
// The rename job: the accepted files of a folder (the checked items when it
// is the document's folder) become Reference + running number + their own
// extension, in list order, and each file's description follows it to its
// new name in the folder's "descriptions.plist".
//
// A rename never replaces a file: a new name already borne by a file that is
// not itself moving away is refused, and that file keeps its name (and its
// description stays where it was); so, in turn, does a file that wanted
// its name. Files of the list may trade names (an earlier run's names met in
// another order): chains of names are taken from their free end, and only
// a file caught in a cycle steps aside first, under a short private name.
// The plan is kept in a journal beside the files before anything moves, so
// a rename cut short (a crash) is finished at the next start of the program
// or the next rename of the folder (see RenameJournal.h). The files that
// were not renamed are named in one report, and then no notice says that
// every file was renamed. The descriptions file is written for the renames
// that were done, also when the job stops early.
//
// The originals folder's record must follow the pictures it knows to their
// new names: a record the program may not use (see pictures::recordUsable)
// is checked before anything moves, and then nothing of the folder is
// renamed; a record that cannot be written after the moves (a full disk)
// has every move taken back, the descriptions left as they are.
#include "jobs/BatchJob.h"
#include "jobs/RenameJournal.h"

#include <QStringList>

#include <functional>
#include <vector>

class ChangeNameImages : public BatchJob {
public:
    ChangeNameImages();

    // The base of the new names (may be cut to fit the name length limit).
    QString Reference;

    static QString EventTitle();
    static QString EventDescription();

    // The running number `k` with leading zeros to `digits` digits (at least
    // one); a longer number keeps all its digits.
    static QString NumberText(qint32 digits, qint64 k);

    // Finishes the renames that a crash cut short (the folders in the
    // program's list of renames under way); called at start-up. The report's
    // paragraphs (empty when all went well): the journals refused and set
    // aside, a record that could not follow, the files that could not be put
    // in place and the originals that could not follow their pictures.
    static QStringList FinishInterruptedRenames();

    // Test seam: called once the journals are written (with 0) and after
    // each move with the number of moves made; true stops the job there at
    // once, as if the program had been killed (the journal stays, nothing is
    // tidied).
    static inline std::function<bool(int movesMade)> StopForTesting;

protected:
    void Body() override;

private:
    // The report's notes on a journal refused, or a record that could not
    // follow, when a rename cut short was finished.
    static QStringList UnfinishedNotes(const renaming::Unfinished& unfinished);
    // The note on a record that could not follow the new names (`error`),
    // and on the moves then taken back (`takenBack`), but for the files of
    // `notTakenBack`.
    static QString RecordNotCarriedText(const QString& originalsFolder, const QString& error, bool takenBack = false,
                                        const QStringList& notTakenBack = {});
    // The note on a descriptions file that could not follow the new names
    // (`error`: the file and why), with the files whose descriptions stayed
    // under their old names.
    static QString DescriptionsNotCarriedText(const QString& error, const QStringList& left);

    std::vector<framework::FolderItem> MyFiles;
};
