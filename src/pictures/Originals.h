#pragma once
// Resizing pictures in place, with a backup of each original kept in the
// originals folder. The folder is flat and holds at most one backup per file
// name; a backup, once made, is never replaced.
#include "framework/AtomicFile.h"
#include "pictures/PictureWork.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pictures {

// The folder a folder-name setting designates for a picture folder: the
// picture folder itself for ":", the absolute path for a setting that begins
// with "/", else the sub-folder of that name. Empty when the setting is
// empty or is neither of these nor a single path component.
QString specialFolderPath(const QString& setting, const QString& pictureFolder);

// Makes the originals folder (one level) when backups are on and it is
// missing, and tidies its record of our rewrites (see below). False with
// *error set when it cannot be made.
bool prepareOriginalsFolder(const QString& originalsFolder, bool noBackups, QString* error = nullptr);

// The report when the originals folder cannot be made: no picture is
// resized then.
QString NoOriginalsFolderText(const QString& originalsFolder, const QString& error);

enum class BackupResult {
    Made,        // the picture was copied into the originals folder
    AlreadyKept, // a backup of that name is there already: left as it is
    WrittenFrom, // the picture is a file the program wrote from another original
                 // (writtenFrom), whose backup stands for it: none is made
    Off,         // backups are switched off
    Failed       // the copy could not be made: the picture must not be rewritten
};

struct BackupOutcome {
    BackupResult result = BackupResult::Failed;
    QString backupPath;
    // With WrittenFrom: the name of the original (and of its backup) the
    // picture was written from.
    QString writtenFrom;
    QString error;
    // Set when what failed is the originals folder's record (it cannot be
    // read or written, or cannot tell whether the backup there is the
    // picture's): the system's reason, or what of the record is damaged.
    QString recordError;
};

// Copies `picture` into `originalsFolder` under its own name when no item of
// that name is there yet, unless the picture is a file the program wrote
// from another original (WrittenFrom): such a file is never taken for an
// original. The copy is written under a temporary name and then linked to
// its final name, so a backup is never half written and never replaces
// anything.
BackupOutcome backupOriginal(const QString& picture, const QString& originalsFolder, bool noBackups);

// The same in two steps, so that many backups reach the disk together. A
// copy of an original made ahead: written under a hidden temporary name in
// the originals folder (its writing to disk already started), it takes its
// name only once it is whole on disk. A copy that is never put in place
// leaves nothing behind when the last holder lets go of it.
struct PendingBackup {
    QString picture;
    QString backupPath;
    std::shared_ptr<framework::AtomicFileWriter> copy;  // empty: nothing to put in place
    bool isEmpty() const { return !copy; }
};
// Copies `picture` (by the kernel) unless a backup of its name is there
// already (AlreadyKept), backups are off (Off) or the copy fails (Failed).
// A copy made gives Made and fills `pending`.
BackupOutcome copyOriginal(const QString& picture, const QString& originalsFolder, bool noBackups,
                           PendingBackup* pending);
// Puts the copies in place, all at once: every copy is flushed to disk, then
// each takes its name (never replacing anything: a name taken meanwhile gives
// AlreadyKept), then each folder is flushed. One outcome per copy, in order.
// Waits for the disk: call it where waiting blocks nobody
// (framework::AwaitFileSystem).
std::vector<BackupOutcome> commitBackups(const std::vector<PendingBackup>& pending);

// ---- Is this picture our own rewrite of its backup?
// A backup is matched to its picture by name alone, so a new picture may
// come to bear the name of an old backup (a camera's numbering starting
// again), and another program may keep files of its own in a folder called
// "originals". So the originals folder keeps a record, beside the backups,
// of what we did there:
//  - each backup we made (its size and modification time as we made it), so
//    that a file we did not put there is never taken for a backup;
//  - the digest (SHA-256) of every file we wrote over a backed-up picture,
//    and of every JPEG file we wrote from it under another name (a.png
//    stamped as a.jpg), so that our own work is told from another picture.
//    Such a JPEG file stays the original's: written over again (resized,
//    stamped, corrected), its new bytes are noted as written from that
//    original, and it is never backed up as an original of its own.
// A picture whose bytes equal its backup is the original itself. A picture
// that is neither that nor what we wrote is another picture: it is never
// rewritten over, and a restore leaves it as it is. A record lost or cut
// short only makes the program more careful, never less.

// The record's file in an originals folder (hidden). It is read and written
// only as a regular file of that folder, never through a link nor as a
// second name of another file (a hard link), and only while it can be read
// back whole (within framework::kMaxListBytes); new lines are added at its
// end, and it is written whole again only through a temporary file that
// takes its name. One that cannot be read or written (a link, a second
// name, a pipe, a folder, one too large, one the user may not read or
// write) is left as it is, no backup is made that it could not note, and no
// decision that rests on it is taken. Lines of it that do not read as the
// program's (a note added by hand, damaged bytes, a last line cut short, a
// line that names a path rather than a plain name of the folder) are kept
// as they are whenever it is written again, what they name is never looked
// up, and what they might have told is left undecided.
QString rewriteRecordPath(const QString& originalsFolder);
// Whether the record in `originalsFolder` can take new lines (it is a
// regular file of one name the user may read and write, within the bound of
// what is read of it, or not there yet); false with *error set (the reason)
// when not.
bool recordUsable(const QString& originalsFolder, QString* error = nullptr);
// The texts that name the record of `originalsFolder` with why it cannot be
// used (written, or read at all) or cannot be read (in full).
QString RecordRefusedText(const QString& originalsFolder, const QString& why);
QString RecordUnreadText(const QString& originalsFolder, const QString& why);
// Notes that `bytes` are about to be written over the picture named `name`
// whose backup is in `originalsFolder`, or, with `writtenAs`, written from
// that picture as the file `writtenAs` of the same folder. False with
// *error set when it cannot be noted (then nothing must be written).
bool recordRewrite(const QString& originalsFolder, const QString& name, const QByteArray& bytes,
                   QString* error = nullptr, const QString& writtenAs = QString());
// True when the picture at `picture` is the backup `backup` itself (same
// bytes) or a file we wrote over that name. When it is not, and the record
// cannot be read in full (it might have known the picture), *undecided
// (when given) says why; else it is emptied.
bool isOurCopyOf(const QString& picture, const QString& backup, QString* undecided = nullptr);
// Keeps the record to the backups still in the folder (a backup whose name
// changed without its entry is still known by its size and date, and keeps
// its entry); removes it when none is left (so an emptied originals folder
// is empty), unless it holds lines the program did not write: then it is
// kept with those alone.
void tidyRewriteRecord(const QString& originalsFolder);
// Whether the originals folder holds anything besides its record (a backup,
// or a file the record may describe).
bool holdsMoreThanRecord(const QString& originalsFolder);

// ---- Putting originals back
// What a restore may do with the backup of one picture name.
enum class RestoreCheck {
    Restore,                   // our backup; the picture is missing, the original or our rewrite
    NotOurBackup,              // the originals folder's file of that name was not made by us from this picture
    PictureChanged,            // the picture is neither its original nor what we wrote: another picture
    MadeFileChanged,           // a file we wrote from it under another name has changed since
    Unreadable,                // the picture (or its backup) cannot be read: it cannot be told from another
    RecordedUnderAnotherName,  // a backup we made, that the record knows under another name
    RecordUnreadable,          // the record, which cannot be read (in full), may be what would know it
    UnnotedCopy,               // a copy of the picture as it is (its bytes, size and date), made by a run
                               // stopped before it noted it: it belongs to no rewrite, nothing to put back
};
struct RestorePlan {
    QString name;  // the picture's name (and its backup's)
    RestoreCheck check = RestoreCheck::NotOurBackup;
    QStringList madeFiles;  // files we wrote from it under other names, as we wrote them
    QString changedFile;    // with MadeFileChanged: the one that changed; with Unreadable: the file
                            // that cannot be read; with RecordedUnderAnotherName: that name
    QString error;          // with Unreadable: the system's reason
};
// The originals folder's record, read once for a run over many pictures.
class RewriteRecord {
public:
    explicit RewriteRecord(const QString& originalsFolder);
    // The record's file, and why it cannot be read in full (empty when it
    // can, or is not there).
    QString path() const;
    QString unread() const;
    // The names of the backups to put back for the picture named `name`: its
    // own backup when there is one, then those of the pictures that we wrote
    // as a file of that name (a.png for a.jpg).
    QStringList backupsFor(const QString& name) const;
    // The originals the record knows the picture named `name` (in
    // `pictureFolder`) was written from whose backups are no longer in the
    // originals folder: its own, when the picture is a rewrite of ours, and
    // those of the pictures we wrote as a file of that name.
    QStringList missingBackupsFor(const QString& pictureFolder, const QString& name) const;
    // Whether and how the backup named `name` can take its place in
    // `pictureFolder`.
    RestorePlan planRestore(const QString& pictureFolder, const QString& name) const;
    // Whether the backup named `name` belongs to the picture of that name in
    // `pictureFolder`: a backup we made, and the picture (a file) is its
    // original itself or what we wrote over it; or a copy of the picture as
    // it is that a stopped run made and could not note. Only such a backup
    // follows its picture when the picture is renamed. When that cannot be
    // told (a backup of ours beside a picture, or a backup, that cannot be
    // read; an originals folder that cannot be looked into; a record that
    // cannot be read in full, beside a backup it does not know) *undecided,
    // when given, says why (what cannot be read, and the system's reason);
    // else it is emptied.
    bool isBackupOf(const QString& pictureFolder, const QString& name, QString* undecided = nullptr) const;

    struct Entry;  // what the record says of one name (Originals.cpp)

private:
    struct Data;
    // What planRestore and isBackupOf look at first.
    struct Match {
        bool ourBackup = false;      // the record knows the backup as ours
        bool pictureThere = false;   // an item bears the picture's name
        bool pictureIsOurs = false;  // that item is the original or what we wrote over it
        QString unreadable;          // why the picture, its backup or the folder cannot be read
        QString unreadablePath;      // the file that cannot be read (empty: the originals folder)
        bool unnotedCopy = false;    // the backup is a copy of the picture as it is, unknown to the record
        bool recordUndecided = false;  // the backup is not known for the picture's by a record read only in part
    };
    Match match(const QString& pictureFolder, const QString& name) const;
    QString folder_;
    std::shared_ptr<const Data> data_;
};
// After a rename of pictures whose backups went with them: the record's
// entries follow the backups. `backups` holds each backup's name before and
// after (as it is now in the originals folder); `pictures` each picture's
// name before and after in `pictureFolder`, so that a file written from
// another picture keeps being known under its new name. A backup whose entry
// is already under its new name (a rename finished again after a stop) is
// left as it is, so that the same renames may be carried twice. False with
// *error set when the record cannot be written (it is then as it was).
using NameChanges = QList<QPair<QString, QString>>;
bool carryRecord(const QString& originalsFolder, const QString& pictureFolder, const NameChanges& backups,
                 const NameChanges& pictures, QString* error = nullptr);

// Puts the backup at `backup` in the place of `picture` (replacing it when
// it is there; never replacing anything that appears there meanwhile when it
// is not): moved in one rename, or copied whole and then named when the
// originals folder lies on another disk, the backup removed once the copy
// has its name. False with *error set, both files as they were, when it
// cannot.
bool putBackupInPlace(const QString& backup, const QString& picture, QString* error = nullptr);

// A corrected picture written back as JPEG (the main window's save, the
// copyright stamp). The JPEG file is the picture's name up to its first dot
// plus ".jpg" in the picture's folder (jpegPathFor), and it is never another
// file that happens to bear that name (a.jpg beside a.png): then nothing is
// written. The original is kept first in the originals folder (one backup
// per name, never replaced; none when backups are off); no backup, no
// write. A backup of that name that is neither this picture nor what we
// wrote over it belongs to another picture: writing would lose this one's
// original, so nothing is written. When the JPEG takes the picture's own
// place the new bytes are noted against its backup, so later tools know the
// file for our own rewrite. When it takes another name, the original leaves
// the picture folder once it is safe in the originals folder (its backup
// made now); with backups off it stays beside its JPEG file. A write that
// fails leaves the picture folder as it was and takes back a backup made
// for it.
enum class JpegSaveFailure { None, NameTaken, BackupFailed, AnotherPicture, NotWritten, RecordRefused };
struct JpegSave {
    bool written = false;
    JpegSaveFailure failure = JpegSaveFailure::None;
    QString path;   // the JPEG file written (or that would have been)
    QString error;  // why nothing was written
    BackupOutcome backup;
};
JpegSave saveJpegWithBackup(const QString& picture, const QString& originalsFolder, bool noBackups,
                            const QByteArray& jpeg, const QString& creator = QStringLiteral("prvw"));

struct ResizeSettings {
    int quality = 512;                 // 0..1024
    qint64 size = 512;
    int mode = LongestSide;
    bool noBackups = false;            // true: rewrite without backups
    QString creator = QStringLiteral("prvw");
};

// The in-place rewrite of one picture as a request for renderThumbnail.
ThumbnailRequest rewriteRequest(const QString& picture, const ResizeSettings& settings);

// What a resize did with one picture.
enum class ResizeOutcome {
    Rewritten,       // written again at the resize size, in its own format
    Unchanged,       // already at the resize size: nothing written
    OtherFormat,     // a format that is not rewritten (GIF): left at its size
    Unreadable,      // not a readable picture: left as it is, no backup tried
    Damaged,         // readable only in part (cut short): left as it is, never written over
    BackupFailed,    // its original could not be kept: left as it is
    AnotherPicture,  // the originals folder holds another picture of its name: left as it is
    WriteFailed,     // the new version could not be written: the picture is as it was
    RecordRefused    // the originals folder's record cannot be used (backup.recordError): left as it is
};

struct ResizeStep {
    QString picture;
    ResizeOutcome outcome = ResizeOutcome::Unreadable;
    BackupOutcome backup;
    ThumbnailJob rewrite;
    // With a rewrite: the picture as its new version was made from it (empty
    // when it changed while it was read), and the picture as it was written.
    FileStamp read;
    FileStamp written;
    bool unchanged = false;  // already at the resize size: nothing written
    bool rewritten() const { return rewrite.written; }
    QString error() const { return !backup.error.isEmpty() ? backup.error : rewrite.error; }
};

// The resize of one picture in steps, so that a run can make the backups of
// all its pictures first and put them on disk together before it rewrites
// any: plan (read the header, copy the original, decide), render (the new
// version, in memory), put the backups in place, write.
struct ResizePlan {
    ResizeStep step;         // what was done and decided so far
    PendingBackup pending;   // the copy of the original still to put in place
    PictureSize size;        // as its header tells (empty when unreadable)
    bool rewrite = false;    // still to be rendered and written
    // Kept at its size, in a format that is rewritten: still to be read
    // through, so that one that can be read only in part is named.
    bool readThrough = false;
};
// Reads the picture's format and size, copies its original and decides: an
// unreadable picture gets no backup; a picture already at the size, or of a
// format that is not rewritten, is backed up and left as it is; one that is
// not our copy of the backup of its name is left as it is.
ResizePlan planResize(const QString& picture, const QString& originalsFolder, const ResizeSettings& settings);
// Makes the new version in memory. A picture that does not decode is then
// left alone, and its copy is dropped before it ever bore a name. A picture
// kept at its size is read through (at a reduced scale where it can be):
// one that can be read only in part is left as it is all the same, but
// named as damaged, and its copy is dropped.
void renderResize(ResizePlan& plan, const ResizeSettings& settings);
// Puts the plans' copies in place together (commitBackups); a plan whose
// backup fails, or whose name was taken meanwhile by another picture's
// backup, is not written.
void settleBackups(const std::vector<ResizePlan*>& plans);
// Writes the new versions over the pictures (after noting each in the
// originals folder's record), their flushes to disk together. Only once
// their backups are in place.
void writeResizes(const std::vector<ResizePlan*>& plans, const QString& originalsFolder,
                  const ResizeSettings& settings);

// Backs the picture up and rewrites it in place: the picture read, brought
// to the size rule and written back under its own name in its own format
// (JPEG or PNG); a picture of another format keeps its size, and no second
// file is ever made beside a picture. An unreadable picture is left alone
// and not backed up; a failed backup stops the rewrite; a picture that is
// not our copy of the backup of its name is never rewritten.
ResizeStep resizePicture(const QString& picture, const QString& originalsFolder, const ResizeSettings& settings);

// The pictures left as they were because the originals folder's record
// cannot be used, gathered for a report: one line for each record and
// reason, with its path and the pictures it held back, rather than one line
// a picture that would blame the picture.
class RecordFaults {
public:
    // Notes the picture (by its name) when what failed of its backup is the
    // record; false when it is not.
    bool add(const QString& picture, const BackupOutcome& backup);
    bool isEmpty() const { return faults_.isEmpty(); }
    QStringList lines() const;

private:
    struct Fault {
        QString record;
        QString why;
        QStringList pictures;
    };
    QList<Fault> faults_;
};

// The pictures a resize run left as they were, gathered for the one report
// at the run's end. Each line names the file and what failed.
class LeftAlone {
public:
    // `withUnreadable` false leaves unreadable pictures to others' reports.
    explicit LeftAlone(bool withUnreadable = true) : withUnreadable_(withUnreadable) {}
    void add(const ResizeStep& step);
    bool isEmpty() const { return lines_.isEmpty() && recordFaults_.isEmpty(); }
    // Whether every picture was dealt with: none left as it was, the
    // unreadable ones left to others' reports included.
    bool allDone() const { return isEmpty() && unreadable_ == 0; }
    // The report's text: an opening line, then one line per picture.
    QString report() const;

private:
    bool withUnreadable_;
    int unreadable_ = 0;
    QStringList lines_;
    RecordFaults recordFaults_;
};

}  // namespace pictures
