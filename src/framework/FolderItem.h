#pragma once
// A reference to an item of the file system: a cheap value holding an
// absolute POSIX path. The item need not exist. A default-constructed item
// is the nil item: every member called on it throws NilObjectException
// (IsNil and the comparison operators excepted).
//
// Failures of the operations that change the disk (CreateAsFolder, CopyFileTo,
// MoveFileTo, Delete, SetName, the Finder-info setters) are reported by their
// Boolean result and by LastErrorCode()/LastErrorMessage() of the item the
// operation was called on (0 / empty after a success). Nothing is thrown for
// them.
#include "framework/RegularFiles.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace framework {

class FolderItem {
public:
    // Codes of LastErrorCode().
    enum ErrorCode : int {
        NoError = 0,
        DestDoesNotExistError = 100,  // the destination folder is missing
        FileNotFound = 101,           // the item itself is missing
        AccessDenied = 102,           // permission or read-only file system
        NotEnoughMemory = 103,        // no space left
        FileInUse = 104,              // busy, or a folder that is not empty
        InvalidName = 105,            // a name that is not one path component
        DestinationExists = 106,      // refusing to replace an existing item
        OtherError = 107,             // any other system failure (see LastErrorMessage)
    };

    FolderItem() = default;  // the nil item
    // The item at `path`. A relative path is taken from the current folder;
    // "." and ".." steps and repeated or trailing slashes are removed. An empty
    // path, or one containing NUL, gives the nil item.
    explicit FolderItem(const QString& path);

    bool IsNil() const { return path_.isEmpty(); }
    explicit operator bool() const { return !IsNil(); }
    friend bool operator==(const FolderItem& a, const FolderItem& b) { return a.path_ == b.path_; }
    friend bool operator!=(const FolderItem& a, const FolderItem& b) { return a.path_ != b.path_; }
    // Path order, for ordered containers (not the listing order).
    friend bool operator<(const FolderItem& a, const FolderItem& b) { return a.path_ < b.path_; }
    friend size_t qHash(const FolderItem& item, size_t seed = 0) { return qHash(item.path_, seed); }

    // ---- Identity
    QString AbsolutePath() const;  // POSIX, no trailing slash ("/" for the root)
    QString NativePath() const { return AbsolutePath(); }
    QString Name() const;          // last component ("/" for the root)
    // Renames the item in its folder; refuses names that are not one
    // component and never replaces an existing item. On success this value
    // names the renamed item.
    bool SetName(const QString& newName);
    FolderItem Parent() const;     // nil for the root
    // The child called `name`: the exact name when present, else an entry
    // whose name equals it without regard to case, else the (non-existing)
    // item of that exact name. Nil when this item is not an existing folder or
    // `name` is not one path component (empty, "/", NUL, "." or "..").
    FolderItem Child(const QString& name) const;
    // The child of exactly that name, existing or not: names that differ in
    // case are two items on Linux. Nil as for Child.
    FolderItem ExactChild(const QString& name) const;

    // ---- State
    bool Exists() const;      // also true for a dangling symbolic link
    bool Directory() const;   // an existing folder (symbolic links followed)
    bool IsAlias() const;     // a symbolic link
    bool Visible() const;     // name not starting with "."
    qint64 Length() const;    // size in bytes of a file; 0 for folders and missing items
    QDateTime ModificationDate() const;  // invalid when missing
    QDateTime CreationDate() const;      // birth time when known, else modification date
    bool IsReadable() const;
    bool IsWriteable() const;
    // Locked: the item exists and is not writable. SetLocked(true) removes the
    // write permissions, SetLocked(false) gives the owner write permission back.
    bool Locked() const;
    bool SetLocked(bool locked);

    // ---- Folder content, sorted by name without regard to case.
    // Count() reads the folder afresh; Item/TrueItem(i) (1-based) use the
    // listing of the last Count() on this item (copies made after it share
    // it; read now when there is none), so an index loop over a folder sees
    // one stable listing even while files are moved out of it.
    // An index out of 1..Count gives the nil item; so does a non-folder.
    int Count() const;
    FolderItem Item(int index) const { return TrueItem(index); }
    FolderItem TrueItem(int index) const;
    QList<FolderItem> Children() const;  // a fresh listing
    // Entries whose names are not valid in the file system's encoding
    // (UTF-8): no text can name them again, so every listing above leaves
    // them out. Their names for a report (bytes that do not decode show as
    // U+FFFD), from the listing of the last Count() (read now when there is
    // none). Copying a folder that holds one fails rather than leave it out.
    QStringList UnnamedEntries() const;

    // ---- Changes (see the header comment for failures)
    bool CreateAsFolder();  // also true when the folder already exists
    // Copies this file or folder (with its content). `dest` is an existing
    // folder (the copy keeps this name inside it) or a non-existing item (the
    // copy takes its name). Never replaces an existing item; the copy is made
    // under a temporary name and renamed, so no half copy carries the name.
    bool CopyFileTo(const FolderItem& dest);
    // Moves this item; `dest` as for CopyFileTo. Never replaces an existing
    // item. Across file systems: copy, then delete the source. This value
    // keeps naming the old place.
    bool MoveFileTo(const FolderItem& dest);
    // Deletes a file, a symbolic link or an empty folder.
    bool Delete();
    // Deletes a folder with everything in it (or a file).
    bool DeleteRecursively();
    // Opens the item with the desktop's application for it.
    bool Launch(bool activate = true) const;

    int LastErrorCode() const { return lastError_; }
    QString LastErrorMessage() const { return lastErrorMessage_; }

    // ---- Finder info (extended attribute "user.com.apple.FinderInfo", 32
    // bytes: type at 0..3, creator at 4..7), best effort: where the file
    // system refuses extended attributes the item has no type or creator.
    // This is the one reader and writer of that attribute. Codes are written
    // by FinderCode(); a code of four NULs reads as "" (no code).
    // It is written on the item itself, never through a symbolic link (that
    // would change the file the link leads to): a link refuses it. With
    // Links::RefuseAny a file that bears another name too (a hard link,
    // whose attribute is the other name's too) refuses it as well, and so
    // does anything but a regular file.
    QString MacType() const;
    QString MacCreator() const;
    bool SetMacType(const QString& code);
    bool SetMacCreator(const QString& code, Links links = Links::Refuse);
    // Both codes in one write.
    bool SetMacTypeAndCreator(const QString& type, const QString& creator);
    QByteArray FinderInfo() const;  // the 32 bytes, empty when none
    // 32 bytes; all zero removes it.
    bool SetFinderInfo(const QByteArray& info, Links links = Links::Refuse);

private:
    void requireItem(const char* member) const;
    void setError(int code, const QString& message) const;
    void setErrorFromErrno(int err, const QString& what) const;
    void clearError() const;
    friend class FolderNames;
    // Child(name), the names in other cases taken from `listing` (this
    // folder's names as readFolder sorts them) when given, else read now.
    FolderItem childAmong(const QString& name, const QStringList* listing) const;
    // Writes the Finder info that `change` makes of the present one (32
    // bytes, zero when there is none), on a descriptor of the item itself.
    bool changeFinderInfo(const std::function<void(QByteArray&)>& change, Links links);

    QString path_;
    struct Listing;
    mutable std::shared_ptr<Listing> listing_;
    mutable int lastError_ = 0;
    mutable QString lastErrorMessage_;
};

// A folder's names as one reading found them, for looking up many names in
// it: FolderItem::Child reads the whole folder again for every name that is
// not there as written, so a loop over a large folder would read it once per
// item.
class FolderNames {
public:
    FolderNames() = default;
    // Reads `folder` now (no names for a nil item or one that is no folder).
    explicit FolderNames(const FolderItem& folder);

    const FolderItem& Folder() const { return folder_; }
    // FolderItem::Child of the folder, but the entries whose names differ
    // from `name` only in case are those of the reading that are still
    // there: one that appeared since is not found. (A writer that names its
    // files apart without regard to case never looks for a name in another
    // case than the one it wrote.) Throws NilObjectException when made
    // without a folder.
    FolderItem Child(const QString& name) const;

private:
    FolderItem folder_;
    QStringList names_;
};

// The item at an absolute POSIX path; nil for an empty or relative path.
FolderItem GetFolderItem(const QString& absolutePath);

// The four bytes a Finder-info code is stored as: the empty text is four
// NULs (no code); a shorter code is padded with spaces, as the Mac's own
// codes are ("PDF "). Empty (no bytes at all) for a code longer than four
// characters or with a character beyond Latin-1, which no code can hold.
QByteArray FinderCode(const QString& code);
// The code at `offset` of Finder-info bytes (0 the type, 4 the creator);
// empty when the bytes end before it or it is four NULs. A code padded with
// NULs reads as the space-padded code the Mac uses.
QString FinderInfoCode(const QByteArray& info, int offset);

// The item's real path, symbolic links resolved; its absolute path when it
// does not exist.
QString RealPath(const FolderItem& item);

// True when `a` and `b` name the same item: their real paths (symbolic links
// resolved) are equal, compared exactly; an item that does not exist is
// taken by its absolute path. False when either is nil.
bool SameItem(const FolderItem& a, const FolderItem& b);

// Where `item` is once the folder at `before` was renamed to `after`
// (absolute paths): the same place under the new name when it is that folder
// or lies inside it; nil otherwise (a name that only begins alike is not
// inside).
FolderItem ItemAfterRename(const FolderItem& item, const QString& before, const QString& after);

// Renames the item at `from` to `to` without ever replacing what is at `to`
// (EEXIST then): 0, or the system's error number.
int RenameNoReplace(const QString& from, const QString& to);
// Moves the item at `path` beside itself, in its folder, under the first of
// the names `nameFor(1)` ... `nameFor(tries)` that nothing bears, never
// replacing anything (a name taken meanwhile counts as taken): the path it
// has then. Empty when it could not be moved, with the system's reason in
// *why, or with *why empty when every name was taken.
QString MoveAsideUnderFreeName(const QString& path, const std::function<QString(int n)>& nameFor, int tries,
                               QString* why = nullptr);

// True when `name` can be used as one path component: not empty, no "/",
// no NUL, not "." or "..".
bool IsSingleComponent(const QString& name);

// Converts an absolute HFS colon path ("Volume:Folder:File", as found in
// files made on the Mac) to a POSIX path. The first component is the volume:
// a volume mounted under /Volumes, /media/$USER, /run/media/$USER, /media or
// /mnt by that name maps to that mount, any other (the startup disk) to "/".
// Each ":" separates two names, a "/" inside a name becomes ":", a trailing
// ":" (a folder) is dropped. Gives "" for what cannot be a path: no colon,
// an empty name inside, or a name "." or "..".
QString HFSPathToPOSIX(const QString& hfsPath);

// Well-known folders of the user.
namespace SpecialFolder {
FolderItem Home();
FolderItem ApplicationData();  // $XDG_DATA_HOME, default ~/.local/share
FolderItem Preferences();      // $XDG_CONFIG_HOME, default ~/.config
FolderItem Temporary();
FolderItem Desktop();
FolderItem Documents();
FolderItem Pictures();
FolderItem Trash();            // the freedesktop trash's "files" folder
}  // namespace SpecialFolder

}  // namespace framework
