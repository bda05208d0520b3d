#pragma once
// How the rename job moves files without ever replacing one, and how a
// rename cut short (a crash, a kill, a power cut) is finished afterwards.
//
// The files to rename are planned first: a file whose new name another
// file holds keeps its name, unless that other file is itself moving away.
// Chains of names are then taken from their free end; only a file caught in
// a cycle of names (a takes b's name, b takes a's) steps aside first, under
// a short private name. Before the first move the whole plan, with every
// file's identity (device and inode) and description, is written to a
// journal beside the files, and the folder is noted in the program's list
// of renames under way. Each move is done again from the journal when the
// rename was cut short: at the next start of the program, or at the next
// rename of that folder. A move already done, or whose file is no longer
// where the plan left it, is passed over; nothing is ever replaced.
//
// A picture's backup in the originals folder (one the program made of it)
// goes with it: it takes the picture's new name there right after the
// picture has taken it, and the picture goes back to its old name when its
// backup cannot follow. A name that the originals folder holds is taken,
// unless what bears it there is the backup of a file that moves away too.
// The journal notes each backup's identity, so that a rename cut short also
// puts the backups where their pictures are.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace renaming {

// One file of the list: its name now and the one it should get.
struct Wanted {
    QString oldName;
    QString newName;
    bool carriesBackup = false;  // its backup goes along to the new name
};

// Why a file keeps its name.
enum class Refusal {
    None,
    NameTaken,       // its new name belongs to a file that keeps its own
    NotAName,        // its new name cannot be a file name here (too long)
    NotMoved,        // the file system refused the rename
    Gone,            // the file was no longer there
    BackupNameTaken  // the originals folder holds an item of its new name that stays
};

// One rename on disk.
struct Move {
    int file = -1;  // index of the file in the list
    QString from;
    QString to;
};

struct Plan {
    std::vector<Move> moves;        // in the order they are made
    std::vector<Refusal> refusals;  // one per file of the list
};

// Plans the renames of `files` (in list order). `exists(name)` tells
// whether the folder holds an item of that name now, `existsInOriginals`
// (when given) whether its originals folder does. Private names are
// `privatePrefix` followed by a number.
Plan PlanMoves(const std::vector<Wanted>& files, const std::function<bool(const QString&)>& exists,
               const QString& privatePrefix, const std::function<bool(const QString&)>& existsInOriginals = {});

// A rename under way, as its journal holds it.
struct Journal {
    struct File {
        quint64 device = 0;
        quint64 inode = 0;
        QString oldName;
        QString newName;  // equal to oldName for a file that keeps its name
        QString description;
        // Its backup in the originals folder, which goes along.
        bool backup = false;
        quint64 backupDevice = 0;
        quint64 backupInode = 0;
    };
    std::vector<File> files;
    std::vector<Move> moves;
    // The folder whose "descriptions.plist" the descriptions go to (the
    // picture folder); empty: the descriptions file is left as it is.
    QString descriptionsFolder;
    // The originals folder whose backups go along with their pictures; not
    // kept in the journal, but found again from the settings when the
    // journal is read (OriginalsFolderFor). Empty: no backup moves.
    QString originalsFolder;
};

// The originals folder of `folder` where backups follow their pictures: the
// folder the settings name for it, when it is a folder other than `folder`
// and no link; empty otherwise.
QString OriginalsFolderFor(const QString& folder);

// The journal of a rename in `folder` (hidden, beside the files).
QString JournalPath(const QString& folder);
bool WriteJournal(const QString& folder, const Journal& journal, QString* error = nullptr);
// False when there is no journal, or it cannot be read (then *error says
// why). A journal names files of its own folder only: one that names a
// place outside it (a descriptions folder other than `folder`, a name that
// is not a single file name) is not read, and nothing of it is done.
bool ReadJournal(const QString& folder, Journal* journal, QString* error = nullptr);
// Moves the journal in `folder` (one that was refused, or kept for files it
// could not put in place) out of the way of a new rename, under a name of
// its own beside it that nothing replaces or removes: *keptAs is its path
// then. False with *error set when it cannot be moved.
bool SetJournalAside(const QString& folder, QString* keptAs, QString* error = nullptr);

// The device and inode of the item at `path`; false when there is none.
bool Identity(const QString& path, quint64* device, quint64* inode);
// Whether an item (of any kind, a dangling link included) is at `path`.
bool IsThere(const QString& path);

// Makes move `k` of the journal when its file is at `from` and `to` is
// free, its backup following it; true when the file is at `to` afterwards
// (made now or before) with its backup beside it under the same name.
bool MakeMove(const QString& folder, const Journal& journal, size_t k);

// After the moves made so far (all of them, or those before a stop): a
// file still under a private name takes its new name when that is free,
// else its old one. The names of the files that could be put in neither
// place (they keep the private name, which the report gives).
QStringList SettleAside(const QString& folder, const Journal& journal);

// Whether file `i` of the journal bears its new name now.
bool AtNewName(const QString& folder, const Journal& journal, size_t i);

// The files whose backups could not take their names in the originals
// folder (each with the name its backup keeps there), for the report.
QStringList BackupsLeftBehind(const QString& folder, const Journal& journal);

// The originals folder's record of rewrites after the moves: the entries of
// the backups that moved go to their new names (see pictures::carryRecord).
// False with *error set when the record cannot be written.
bool CarryRecord(const QString& folder, const Journal& journal, QString* error = nullptr);

// The descriptions file after the rename: each old name keeps its entry
// (an empty one is added when it had none), and every file at its new name
// gets its description there. False when the file cannot be read or
// written (it is then left as it is).
bool CarryDescriptions(const QString& folder, const Journal& journal);

// The program's list of folders with a rename under way (in the program's
// folder of the user's data folder).
void NoteRenameUnderWay(const QString& folder);
void NoteRenameDone(const QString& folder);
QStringList RenamesUnderWay();

// Finishes the rename cut short in `folder`, if its journal is there: every
// move made, backups and descriptions carried, the journal removed. The
// names of the files that could not be put in place (empty when all were).
// A journal that is refused is left where it is and nothing of it is done;
// why it was refused goes to *refused when given, else to the list.
QStringList FinishInterruptedRename(const QString& folder, QString* refused = nullptr);

}  // namespace renaming
