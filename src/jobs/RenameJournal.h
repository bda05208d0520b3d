#pragma once
// How the rename job moves files without ever replacing one, and how a
// rename cut short (a crash, a kill, a power cut) is finished afterwards.
//
// The files to rename are planned first: a file whose new name another
// file holds keeps its name, unless that other file is itself moving away.
// Chains of names are then taken from their free end; only a file caught in
// a cycle of names (a takes b's name, b takes a's) steps aside first, under
// a short private name. Before the first move the whole plan, with every
// file's identity (device and inode) and description, and the originals
// folder whose backups go along, is written to a journal beside the files,
// and the folder (with that originals folder) is noted in the program's
// list of renames under way. Each move is done again from the journal when
// the rename was cut short: at the next start of the program, or at the
// next rename of that folder. A move already done, or whose file is no
// longer where the plan left it, is passed over; nothing is ever replaced.
//
// A picture's backup in the originals folder (one the program made of it)
// goes with it: it takes the picture's new name there right after the
// picture has taken it, and the picture goes back to its old name when its
// backup cannot follow. A name that the originals folder holds is taken,
// unless what bears it there is the backup of a file that moves away too.
// The journal notes each backup's identity, so that a rename cut short also
// puts the backups where their pictures are.
//
// A journal is read as the plan of a rename of this program, and nothing
// else: it names files of its own folder only, by names a rename gives
// (the base, a number and the file's own extension), a private name only
// where a cycle steps aside, and the originals folder only when the
// program's own list or the settings name that folder for it. Any other
// journal is refused: set aside under a name of its own, kept for the user,
// and nothing of it is done.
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
    NameTaken,        // its new name belongs to a file that keeps its own
    NotAName,         // its new name cannot be a file name here (too long)
    NotMoved,         // the file system refused the rename (of the picture, or of its backup)
    Gone,             // the file was no longer there
    BackupNameTaken,  // the originals folder holds an item of its new name that stays
    BackupUndecided,  // whether it has its backup there cannot be told (it cannot be read)
    RecordRefused     // the originals folder's record cannot be used: nothing of its folder is renamed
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
// `privatePrefix` followed by a number. A new name of the program's own
// forms (see IsOwnName) is NotAName.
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
        // The private name it steps aside under, when it is caught in a
        // cycle of names (see SetMoves).
        QString aside;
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
    // The originals folder whose backups go along with their pictures.
    // Empty: no backup moves. (Journals of earlier versions did not name
    // it: it is then the one the program's list of renames under way or the
    // settings name.)
    QString originalsFolder;
    bool originalsNamed = false;  // the journal names it (read from one)
};

// The originals folder of `folder` where backups follow their pictures: the
// folder the settings name for it (the default one while no settings are
// read, as at the start), when it is a folder other than `folder` and no
// link; empty otherwise.
QString OriginalsFolderFor(const QString& folder);

// The private name prefix of one rename (`tag`: 8 hexadecimal digits); its
// private names are the prefix followed by a number.
QString PrivatePrefix(const QString& tag);
// Whether `name` is of the program's own forms, which no picture of a
// rename may take or come from: its temporary names, its journal and the
// journals set aside, and the private names of renames.
bool IsOwnName(const QString& name);
// Whether `name` is a name that a rename gives a file called `oldName`: its
// base, a number and the extension of `oldName`, and none of the program's
// own forms.
bool IsNewNameFor(const QString& name, const QString& oldName);

// Gives `journal` its moves, and each file stepping aside its private name.
void SetMoves(Journal* journal, std::vector<Move> moves);

// The journal of a rename in `folder` (hidden, beside the files).
QString JournalPath(const QString& folder);
bool WriteJournal(const QString& folder, const Journal& journal, QString* error = nullptr);
// Reads the text of a journal of `folder`: false with *error saying why
// when it is not the plan of a rename of this program in that folder (it
// names a place outside it, a name no rename gives, a private name where no
// cycle steps aside, or it is cut short or damaged). The originals folder
// is taken as the journal names it, not yet checked (see ReadJournal).
bool ParseJournal(const QByteArray& text, const QString& folder, Journal* journal, QString* error = nullptr);
// False when there is no journal, or it cannot be read or is refused (then
// *error says why): as ParseJournal, and the originals folder it names must
// be the one the program's list of renames under way or the settings name
// for `folder`, a folder of its own (no link, not `folder` itself).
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
// (made now or before) with its backup beside it under the same name. When
// the file system refuses the picture's or its backup's rename, *why (when
// given) says which and the system's reason.
bool MakeMove(const QString& folder, const Journal& journal, size_t k, QString* why = nullptr);

// After the moves made so far (all of them, or those before a stop): a
// file still under a private name takes its new name when that is free,
// else its old one (its backup following it). The names of the files that
// could be put in neither place (they keep the private name, which the
// report gives).
QStringList SettleAside(const QString& folder, const Journal& journal);

// Whether file `i` of the journal bears its new name now.
bool AtNewName(const QString& folder, const Journal& journal, size_t i);

// The files whose backups could not take their names in the originals
// folder (each with the name its backup keeps there, or that it is no
// longer there), for the report.
QStringList BackupsLeftBehind(const QString& folder, const Journal& journal);

// The originals folder's record of rewrites after the moves: the entries of
// the backups that moved go to their new names (see pictures::carryRecord).
// False with *error set when the record cannot be written.
bool CarryRecord(const QString& folder, const Journal& journal, QString* error = nullptr);

// Takes back the moves of the journal made so far, the last first, each
// backup following its picture back to its old name. The files that could
// not be given their old names back, each as "old (now name)".
QStringList TakeBack(const QString& folder, const Journal& journal);

// What became of the originals' record after the moves.
struct RecordCarried {
    QString error;            // why it could not follow the new names (empty: it did)
    bool takenBack = false;   // so every move was taken back
    QStringList notTakenBack;  // the files that could not be given their old names back
};
// The record after the moves (CarryRecord). When it cannot follow them
// while the originals folder holds originals, every move is taken back
// (TakeBack): the record knows each picture only under a name it bears.
RecordCarried CarryRecordOrTakeBack(const QString& folder, const Journal& journal);

// The descriptions file after the rename: each old name keeps its entry
// (an empty one is added when it had none), and every file at its new name
// gets its description there. False with *error set (what names the file,
// and why) when the file cannot be read or written (it is then left as it
// is).
bool CarryDescriptions(const QString& folder, const Journal& journal, QString* error = nullptr);
// The files at their new names whose descriptions the descriptions file
// still holds under their old names only, each as "old (now new)": those a
// CarryDescriptions that failed did not carry.
QStringList DescriptionsLeftBehind(const QString& folder, const Journal& journal);

// The program's list of folders with a rename under way (in the program's
// folder of the user's data folder), each with the originals folder whose
// backups go along (empty: none).
void NoteRenameUnderWay(const QString& folder, const QString& originalsFolder = QString());
void NoteRenameDone(const QString& folder);
QStringList RenamesUnderWay();
// The originals folder noted with `folder` in that list; empty when none is
// (or the folder is not in the list).
QString NotedOriginalsFolder(const QString& folder);

// What finishing a rename cut short did not do, for the report.
struct Unfinished {
    QStringList notRenamed;     // files not put under their new names, each with why
    QStringList originalsLeft;  // originals that could not follow their pictures
    QString recordError;        // why the originals' record could not follow (empty: it did)
    bool takenBack = false;     // so the moves were taken back (see CarryRecordOrTakeBack)
    QStringList notTakenBack;   // the files that could not be given their old names back
    QString originalsFolder;    // where that record is
    QString descriptionsError;  // why the descriptions could not follow (empty: they did)
    QStringList descriptionsLeft;  // the files whose descriptions stayed under their old names
    QString refused;            // why the journal was refused (empty: it was not)
    QString keptAs;             // where a refused journal is kept now
    QString setAsideError;      // why a refused journal could not be set aside
};

// Finishes the rename cut short in `folder`, if its journal is there: every
// move made, backups, the originals' record and descriptions carried (or,
// when the record cannot follow, every move taken back and the descriptions
// left as they are), the journal removed (kept while a file is still under
// a private name). A
// journal that is refused is set aside (SetJournalAside) and nothing of it
// is done.
Unfinished FinishInterruptedRename(const QString& folder);

// Test seam: called right after a picture has taken a name in a move, before
// its backup follows (`backupToFollow`: it has one that goes along).
inline std::function<void(const QString& name, bool backupToFollow)> AfterPictureMovedForTesting;

}  // namespace renaming
