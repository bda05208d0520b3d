/*
 * Wraps one cleaned absolute path and answers questions about the item there, lists it, and
 * renames, copies, moves or deletes it through system calls. Sizes, dates and permissions are
 * asked of the disk anew at each call; the state kept between calls is the path, the last error
 * and a folder listing that Count refreshes and TrueItem and UnnamedEntries reuse. SetName,
 * MoveFileTo and the last step of CopyFileTo all go through RenameNoReplace, so a name already
 * taken comes back as an error. Operations that fail for a system reason turn errno into a code
 * and a message kept in the item. Finder info is one extended attribute, read by path but changed
 * through an open descriptor.
 */
#include "framework/FolderItem.h"

#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/RegularFiles.h"
#include "framework/TemporaryFiles.h"
#include "framework/TextCompare.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace framework {

namespace {

constexpr const char* kFinderInfoAttr = "user.com.apple.FinderInfo";
// Type in bytes 0 to 3, creator in bytes 4 to 7; an attribute of another length is treated as
// absent.
constexpr int kFinderInfoSize = 32;

// The pointer from constData() on a temporary result lasts only to the end of the full expression,
// so a caller that needs the bytes longer must keep the array in a variable.
QByteArray enc(const QString& path) { return QFile::encodeName(path); }

// lstatPath looks at a link itself, statPath at what it leads to. Both leave errno set on failure,
// and callers read it straight afterwards.
bool lstatPath(const QString& path, struct stat& st) { return ::lstat(enc(path).constData(), &st) == 0; }
bool statPath(const QString& path, struct stat& st) { return ::stat(enc(path).constData(), &st) == 0; }

// The root already ends in a slash: "/" and "etc" give "/etc", not "//etc". Other folder paths are
// expected without a trailing slash, as the constructor leaves them.
QString joinPath(const QString& folder, const QString& name) {
    return folder == QLatin1String("/") ? QStringLiteral("/") + name : folder + QLatin1Char('/') + name;
}

// The names of a folder's entries, sorted. A name that is not valid in the
// file system's encoding (UTF-8) cannot be named again once read as text:
// it is left out, and its bytes shown in `unnamed` when given.
QStringList readFolder(const QString& path, bool* ok, QStringList* unnamed = nullptr) {
    QStringList names;
    // A folder that cannot be opened and an empty one both give an empty list; `ok` is what tells
    // them apart.
    DIR* dir = ::opendir(enc(path).constData());
    if (!dir) {
        if (ok) *ok = false;
        return names;
    }
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const QString name = QFile::decodeName(e->d_name);
        // The test is a round trip. A lone byte E9 in a UTF-8 system decodes to U+FFFD, which
        // encodes as EF BF BD, so the bytes differ and the name is set aside.
        if (enc(name) != QByteArray(e->d_name)) {
            if (unnamed) unnamed->append(name);  // the bytes that do not decode show as U+FFFD
            continue;
        }
        names.append(name);
    }
    ::closedir(dir);
    // childAmong runs a binary search on this list, so the order must agree with
    // CompareIgnoreCase; another sort order would make it miss names.
    std::sort(names.begin(), names.end(), NameLess);
    if (unnamed) std::sort(unnamed->begin(), unnamed->end(), NameLess);
    if (ok) *ok = true;
    return names;
}

// Copies one file's bytes, permissions, times and Finder info; the target
// must not exist and is never replaced.
int copyOneFile(const QString& from, const QString& to) {
    const int in = OpenRegularFile(from, kMaxMovieBytes);
    if (in < 0) return errno;
    // Taken from the open descriptor, so that the permissions and times belong to the very file
    // whose bytes are read.
    struct stat st {};
    ::fstat(in, &st);
    AtomicFileWriter out(to);
    if (!out.Open()) {
        ::close(in);
        return out.ErrorNumber() ? out.ErrorNumber() : EIO;
    }
    int result = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any byte came; the same read is tried again.
            if (errno == EINTR) continue;
            result = errno;
            break;
        }
        if (!out.Write(buffer, n)) {
            result = out.ErrorNumber() ? out.ErrorNumber() : EIO;
            break;
        }
    }
    // The attribute, the permissions and the commit are reached only when every byte was read and
    // written.
    if (!result) {
        char info[kFinderInfoSize];
        const ssize_t len = ::fgetxattr(in, kFinderInfoAttr, info, sizeof info);
        // A failure here does not fail the copy: a target file system without extended attributes
        // still gets the bytes.
        if (len == kFinderInfoSize) ::fsetxattr(out.Handle(), kFinderInfoAttr, info, sizeof info, 0);
        out.SetPermissions(st.st_mode & 07777);
        // The times are set after the last Write, since writing gives a file a new modification
        // time.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.Handle(), times);
        if (!out.Commit(AtomicFileWriter::Replace::Never)) result = out.ErrorNumber() ? out.ErrorNumber() : EIO;
    }
    ::close(in);
    return result;
}

// Copies a file, link or folder tree; the target must not exist.
int copyTree(const QString& from, const QString& to) {
    struct stat st {};
    if (!lstatPath(from, st)) return errno;
    // A link is copied as a link with its text unchanged, so a relative one is resolved from its
    // new place. Testing for it first also keeps the recursion from following links to folders.
    if (S_ISLNK(st.st_mode)) {
        QByteArray link(4096, '\0');
        const ssize_t n = ::readlink(enc(from).constData(), link.data(), static_cast<size_t>(link.size()));
        if (n < 0) return errno;
        link.truncate(n);
        return ::symlink(link.constData(), enc(to).constData()) == 0 ? 0 : errno;
    }
    if (S_ISDIR(st.st_mode)) {
        // Owner-only access at first, so that entries can be put in even when the source folder is
        // read-only, for instance 0555. The real permissions follow once the contents are there.
        if (::mkdir(enc(to).constData(), 0700) != 0) return errno;
        bool ok = false;
        QStringList unnamed;
        const QStringList names = readFolder(from, &ok, &unnamed);
        if (!ok) return errno ? errno : EIO;
        if (!unnamed.isEmpty()) return EILSEQ;  // a copy without them would not be whole
        for (const QString& name : names) {
            const int err = copyTree(joinPath(from, name), joinPath(to, name));
            if (err) return err;
        }
        ::chmod(enc(to).constData(), st.st_mode & 07777);
        return 0;
    }
    if (S_ISREG(st.st_mode)) return copyOneFile(from, to);
    return ENOTSUP;  // devices, sockets, pipes are not copied
}

// Folds errno into the smaller set of FolderItem codes. A full disk, an exceeded quota and lack of
// memory share one code, and a folder that is not empty counts as in use. Values without a case,
// such as EXDEV, become OtherError.
int errorCodeFor(int err) {
    switch (err) {
    case 0: return FolderItem::NoError;
    case ENOENT: return FolderItem::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return FolderItem::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case ENOMEM: return FolderItem::NotEnoughMemory;
    case EBUSY:
    case ENOTEMPTY:
    case ETXTBSY: return FolderItem::FileInUse;
    case ENAMETOOLONG:
    case EINVAL: return FolderItem::InvalidName;
    case EEXIST: return FolderItem::DestinationExists;
    default: return FolderItem::OtherError;
    }
}

// A relative value is ignored like an unset one: XDG_DATA_HOME set to "data" still gives
// ".local/share" under the home folder.
QString xdgFolder(const char* variable, const QString& fallbackUnderHome) {
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty() && value.startsWith('/')) return QFile::decodeName(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

}  // namespace

// Returns 0 or an errno value, EEXIST when `to` is taken. Callers tell the cases apart by that
// number, so it must be the error of the rename itself.
int RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = enc(from), t = enc(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return 0;
    // These three can mean that the flag is not supported, so the plain way is tried. EINVAL also
    // stands for a folder moved into itself; the plain rename then reports it again. Others, such
    // as EEXIST or EXDEV, are final.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // A file system that cannot be asked not to replace.
    struct stat st {};
    // lstat rather than stat, so that a link leading nowhere also counts as a taken name.
    if (::lstat(t.constData(), &st) == 0) return EEXIST;
    if (::rename(f.constData(), t.constData()) == 0) return 0;
    return errno;
}

// Tries nameFor(1), nameFor(2) and so on up to `tries` in the same folder and returns the new
// path. An empty result with `why` empty means that all the names were taken; with text in `why`,
// another error ended the search.
QString MoveAsideUnderFreeName(const QString& path, const std::function<QString(int n)>& nameFor, int tries,
                               QString* why) {
    if (why) why->clear();
    const QString folder = QFileInfo(path).path();
    for (int n = 1; n <= tries; ++n) {
        const QString target = folder + QLatin1Char('/') + nameFor(n);
        const int err = RenameNoReplace(path, target);
        if (err == 0) return target;
        // Only a taken name is worth another number; a missing source or a refused permission
        // would fail the same way for the next one.
        if (err != EEXIST) {
            if (why) *why = SystemErrorText(err);
            return {};
        }
    }
    return {};
}

// A folder's entries as last read. `valid` separates a listing that was read and found empty from
// one not read yet.
struct FolderItem::Listing {
    QStringList names;
    QStringList unnamed;
    bool valid = false;
};

FolderItem::FolderItem(const QString& path) {
    // A NUL would end the path early at the system calls: such a path names nothing.
    if (path.isEmpty() || path.contains(QChar(0))) return;
    // A relative path is tied to the current folder now, so a later change of that folder does not
    // alter what the item names.
    QString absolute = path.startsWith(QLatin1Char('/')) ? path : QDir::current().absoluteFilePath(path);
    // Works on the text alone, without the disk: "/a/./b/" becomes "/a/b". The loop below then
    // takes three characters at a time, so "/../../a" becomes "/../a" and then "/a", while "/..a"
    // is a plain name and stays.
    absolute = QDir::cleanPath(absolute);
    // cleanPath keeps leading ".." steps of an absolute path; the root has no parent.
    while (absolute.startsWith(QLatin1String("/..")) &&
           (absolute.size() == 3 || absolute.at(3) == QLatin1Char('/')))
        absolute = absolute.size() == 3 ? QStringLiteral("/") : absolute.mid(3);
    path_ = absolute;
}

// An empty path is what makes an item nil. `member` goes into the exception text, so the message
// shows which call was made on it.
void FolderItem::requireItem(const char* member) const {
    if (path_.isEmpty())
        throw NilObjectException(QStringLiteral("FolderItem.%1 called on a nil item").arg(QLatin1String(member)));
}

// Const, so that const members can record an error too.
void FolderItem::setError(int code, const QString& message) const {
    lastError_ = code;
    lastErrorMessage_ = message;
}

void FolderItem::setErrorFromErrno(int err, const QString& what) const {
    setError(errorCodeFor(err), QStringLiteral("%1: %2").arg(what, SystemErrorText(err)));
}

void FolderItem::clearError() const { setError(NoError, {}); }

QString FolderItem::AbsolutePath() const {
    requireItem("AbsolutePath");
    return path_;
}

QString FolderItem::Name() const {
    requireItem("Name");
    if (path_ == QLatin1String("/")) return path_;
    return path_.mid(path_.lastIndexOf(QLatin1Char('/')) + 1);
}

FolderItem FolderItem::Parent() const {
    requireItem("Parent");
    // The root has no parent, so the result is a nil item and a loop that climbs upwards can end
    // there. For "/a" the slash is at 0, and the root is returned instead of an empty path.
    if (path_ == QLatin1String("/")) return {};
    const qsizetype slash = path_.lastIndexOf(QLatin1Char('/'));
    return FolderItem(slash == 0 ? QStringLiteral("/") : path_.left(slash));
}

FolderItem FolderItem::Child(const QString& name) const { return childAmong(name, nullptr); }

// Takes the name as spelled and does not check that such an entry exists. It gives nil for a name
// with a slash or when this is not a folder.
FolderItem FolderItem::ExactChild(const QString& name) const {
    requireItem("Child");
    if (!IsSingleComponent(name) || !Directory()) return {};
    return FolderItem(joinPath(path_, name));
}

// Looks for the exact spelling, then for one differing only in case, and otherwise returns the
// path as asked, so that a new item can be made there. With "Read Me" in the folder, "read me"
// finds it unless an entry "read me" exists as well.
FolderItem FolderItem::childAmong(const QString& name, const QStringList* listing) const {
    requireItem("Child");
    if (!IsSingleComponent(name) || !Directory()) return {};
    const QString exact = joinPath(path_, name);
    struct stat st {};
    if (lstatPath(exact, st)) return FolderItem(exact);
    // The folder is read only when the exact name is missing and the caller brought no listing.
    const QStringList fresh = listing ? QStringList() : readFolder(path_, nullptr);
    const QStringList& names = listing ? *listing : fresh;
    // Listings are in case-insensitive order: the names equal to `name`
    // without regard to case stand together, the first one first.
    auto it = std::lower_bound(names.begin(), names.end(), name, [](const QString& entry, const QString& wanted) {
        return CompareIgnoreCase(entry, wanted) < 0;
    });
    for (; it != names.end() && EqualsIgnoreCase(*it, name); ++it) {
        const QString match = joinPath(path_, *it);
        // A listing handed in may be out of date, so its matches are checked on disk and a
        // vanished one is passed over. A listing read just above is used without that check.
        if (!listing || lstatPath(match, st)) return FolderItem(match);
    }
    return FolderItem(exact);
}

FolderNames::FolderNames(const FolderItem& folder) : folder_(folder) {
    // Reads the folder once for many lookups. An entry added later is still found by its exact
    // spelling, which is asked of the disk, but not by a spelling in other case.
    if (!folder_.IsNil() && folder_.Directory()) names_ = readFolder(folder_.path_, nullptr);
}

FolderItem FolderNames::Child(const QString& name) const { return folder_.childAmong(name, &names_); }

bool FolderItem::SetName(const QString& newName) {
    requireItem("Name");
    if (!IsSingleComponent(newName) || path_ == QLatin1String("/")) {
        setError(InvalidName, QStringLiteral("\"%1\" is not a valid name").arg(newName));
        return false;
    }
    const QString parent = Parent().path_;
    const QString target = joinPath(parent, newName);
    // RenameNoReplace would find the item's own name taken and answer EEXIST, so keeping the same
    // name is settled here as a success.
    if (target == path_) {
        clearError();
        return true;
    }
    if (const int err = RenameNoReplace(path_, target)) {
        setErrorFromErrno(err, QStringLiteral("cannot rename \"%1\" to \"%2\"").arg(path_, newName));
        return false;
    }
    // The object follows the renamed item. Other FolderItem values that hold the old path do not;
    // ItemAfterRename works out their new path.
    path_ = target;
    listing_.reset();
    clearError();
    return true;
}

bool FolderItem::Exists() const {
    requireItem("Exists");
    struct stat st {};
    // A link counts as existing even when its target is gone.
    return lstatPath(path_, st);
}

bool FolderItem::Directory() const {
    requireItem("Directory");
    struct stat st {};
    // Follows links, so a link to a folder is a folder here while IsAlias is true for it as well.
    return statPath(path_, st) && S_ISDIR(st.st_mode);
}

bool FolderItem::IsAlias() const {
    requireItem("IsAlias");
    struct stat st {};
    return lstatPath(path_, st) && S_ISLNK(st.st_mode);
}

bool FolderItem::Visible() const { return !Name().startsWith(QLatin1Char('.')); }

qint64 FolderItem::Length() const {
    requireItem("Length");
    struct stat st {};
    // The size is that of a link's target. A missing item and a folder both give 0, so 0 does not
    // prove that an empty file is there.
    if (!statPath(path_, st) || S_ISDIR(st.st_mode)) return 0;
    return static_cast<qint64>(st.st_size);
}

QDateTime FolderItem::ModificationDate() const {
    requireItem("ModificationDate");
    struct stat st {};
    if (!statPath(path_, st)) return {};
    // Whole milliseconds: 5 s and 250,900,000 ns give 5000 + 250 = 5250, and the rest is dropped.
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

QDateTime FolderItem::CreationDate() const {
    requireItem("CreationDate");
    const QFileInfo info(path_);
    if (!info.exists()) return {};
    const QDateTime birth = info.birthTime();
    // Not every file system records a birth time; the modification date stands in then.
    return birth.isValid() ? birth : ModificationDate();
}

bool FolderItem::IsReadable() const {
    requireItem("IsReadable");
    return ::access(enc(path_).constData(), R_OK) == 0;
}

bool FolderItem::IsWriteable() const {
    requireItem("IsWriteable");
    return ::access(enc(path_).constData(), W_OK) == 0;
}

bool FolderItem::Locked() const {
    requireItem("Locked");
    struct stat st {};
    if (!statPath(path_, st)) return false;
    // The owner's write bit is looked at separately because access() lets root write whatever the
    // bits say. A missing item is not locked.
    return !(st.st_mode & S_IWUSR) || ::access(enc(path_).constData(), W_OK) != 0;
}

bool FolderItem::SetLocked(bool locked) {
    requireItem("Locked");
    struct stat st {};
    if (!statPath(path_, st)) {
        setErrorFromErrno(errno, QStringLiteral("cannot change \"%1\"").arg(path_));
        return false;
    }
    // Locking takes away all three write bits, unlocking gives back only the owner's: 0664 becomes
    // 0444 and then 0644. The mask 07777 drops the file-type bits, which chmod does not take.
    const mode_t mode = locked ? (st.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH))
                               : ((st.st_mode & 07777) | S_IWUSR);
    if (::chmod(enc(path_).constData(), mode) != 0) {
        setErrorFromErrno(errno, QStringLiteral("cannot change \"%1\"").arg(path_));
        return false;
    }
    clearError();
    return true;
}

int FolderItem::Count() const {
    requireItem("Count");
    // Copies of an item can share one listing. When another holds it, a new one is made, so that
    // refreshing here does not change the numbering the other is walking through.
    if (!listing_ || listing_.use_count() > 1) listing_ = std::make_shared<Listing>();
    bool ok = false;
    listing_->unnamed.clear();
    listing_->names = readFolder(path_, &ok, &listing_->unnamed);
    listing_->valid = true;
    // A folder that cannot be read counts 0 and still leaves a valid, empty listing behind.
    return int(listing_->names.size());
}

QStringList FolderItem::UnnamedEntries() const {
    requireItem("UnnamedEntries");
    // Uses the listing of the last Count or TrueItem, so entries that appeared since are not shown
    // until Count reads again.
    if (!listing_ || !listing_->valid) {
        listing_ = std::make_shared<Listing>();
        listing_->names = readFolder(path_, nullptr, &listing_->unnamed);
        listing_->valid = true;
    }
    return listing_->unnamed;
}

FolderItem FolderItem::TrueItem(int index) const {
    requireItem("TrueItem");
    if (!listing_ || !listing_->valid) {
        listing_ = std::make_shared<Listing>();
        listing_->names = readFolder(path_, nullptr, &listing_->unnamed);
        listing_->valid = true;
    }
    // Indexes start at 1: index 1 is names.at(0). Anything outside 1 to the size gives a nil item.
    // The numbering holds while the folder changes, since the cached names stay until Count is
    // called.
    if (index < 1 || index > listing_->names.size()) return {};
    return FolderItem(joinPath(path_, listing_->names.at(index - 1)));
}

QList<FolderItem> FolderItem::Children() const {
    requireItem("Children");
    QList<FolderItem> items;
    // Reads the folder afresh and leaves the cached listing, and so TrueItem's numbering, alone.
    for (const QString& name : readFolder(path_, nullptr)) items.append(FolderItem(joinPath(path_, name)));
    return items;
}

bool FolderItem::CreateAsFolder() {
    requireItem("CreateAsFolder");
    if (::mkdir(enc(path_).constData(), 0777) == 0) {
        clearError();
        return true;
    }
    // Kept at once, because the stat call inside Directory may overwrite errno.
    const int err = errno;
    // A folder that is already there, or a link to one, is a success; a file of that name remains
    // an error.
    if (err == EEXIST && Directory()) {
        clearError();
        return true;
    }
    // For mkdir this means that a folder further up is missing, so it gets its own code instead of
    // FileNotFound.
    if (err == ENOENT) {
        setError(DestDoesNotExistError, QStringLiteral("the folder of \"%1\" does not exist").arg(path_));
        return false;
    }
    setErrorFromErrno(err, QStringLiteral("cannot create the folder \"%1\"").arg(path_));
    return false;
}

namespace {
// Where a copy or move of `source` to `dest` lands: inside `dest` when it is a
// folder, else at `dest` itself. Empty with `code` set when impossible.
QString landingPath(const FolderItem& source, const FolderItem& dest, int& code) {
    code = FolderItem::NoError;
    // With "/a/f.txt" as source, an existing folder "/b" gives "/b/f.txt". If "/b/new" does not
    // exist but "/b" does, "/b/new" itself is the target and the copy gets that name.
    if (dest.Directory()) return joinPath(dest.AbsolutePath(), source.Name());
    const FolderItem parent = dest.Parent();
    if (parent.IsNil() || !parent.Directory()) {
        code = FolderItem::DestDoesNotExistError;
        return {};
    }
    return dest.AbsolutePath();
}
}  // namespace

// Leaves this item and its path as they are. A nil destination throws, while other failures return
// false with the error recorded.
bool FolderItem::CopyFileTo(const FolderItem& dest) {
    requireItem("CopyFileTo");
    if (dest.IsNil()) throw NilObjectException(QStringLiteral("FolderItem.CopyFileTo: nil destination"));
    if (!Exists()) {
        setError(FileNotFound, QStringLiteral("\"%1\" does not exist").arg(path_));
        return false;
    }
    int code = 0;
    const QString target = landingPath(*this, dest, code);
    if (target.isEmpty()) {
        setError(code, QStringLiteral("the destination folder of \"%1\" does not exist").arg(dest.path_));
        return false;
    }
    struct stat st {};
    // Asked before copying, so that a large tree is not copied in vain; the rename at the end
    // refuses a taken name again.
    if (lstatPath(target, st)) {
        setError(DestinationExists, QStringLiteral("\"%1\" already exists").arg(target));
        return false;
    }
    // Copying "/a" to "/a/b" would put the copy inside the tree being read. The added slash keeps
    // "/ab" from counting as inside "/a".
    if (target == path_ || target.startsWith(path_ + QLatin1Char('/'))) {
        setError(InvalidName, QStringLiteral("cannot copy \"%1\" into itself").arg(path_));
        return false;
    }
    // The copy is made under a temporary name beside the destination, and
    // named only when whole.
    const QString temp = TemporaryName(QFileInfo(target).absolutePath(), Name());
    const QByteArray tempBytes = enc(temp);
    // The temporary name is noted before anything is made under it and forgotten after it was
    // renamed or removed, so it stays noted while something may lie there. If it cannot be noted,
    // nothing is copied and the result is EINTR.
    int err = NoteUnfinished(tempBytes) ? copyTree(path_, temp) : EINTR;
    if (!err) err = RenameNoReplace(temp, target);
    if (err) {
        // The error of the clean-up is dropped on purpose: the message below tells why the copy
        // failed.
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(tempBytes.toStdString()), ec);
    }
    ForgetUnfinished(tempBytes);
    if (err) {
        setErrorFromErrno(err, QStringLiteral("cannot copy \"%1\" to \"%2\"").arg(path_, target));
        return false;
    }
    clearError();
    return true;
}

// The path of this item stays the old one after a successful move, unlike after SetName; a caller
// that goes on with the moved item needs a new FolderItem.
bool FolderItem::MoveFileTo(const FolderItem& dest) {
    requireItem("MoveFileTo");
    if (dest.IsNil()) throw NilObjectException(QStringLiteral("FolderItem.MoveFileTo: nil destination"));
    if (!Exists()) {
        setError(FileNotFound, QStringLiteral("\"%1\" does not exist").arg(path_));
        return false;
    }
    int code = 0;
    const QString target = landingPath(*this, dest, code);
    if (target.isEmpty()) {
        setError(code, QStringLiteral("the destination folder of \"%1\" does not exist").arg(dest.path_));
        return false;
    }
    // Moving "/a/f" to the folder "/a" lands on "/a/f" again. This is a success, where the rename
    // would answer EEXIST.
    if (target == path_) {
        clearError();
        return true;
    }
    if (target.startsWith(path_ + QLatin1Char('/'))) {
        setError(InvalidName, QStringLiteral("cannot move \"%1\" into itself").arg(path_));
        return false;
    }
    const int err = RenameNoReplace(path_, target);
    if (err == 0) {
        clearError();
        return true;
    }
    // EXDEV says that the two paths lie on different file systems, which a rename cannot cross;
    // other errors end the move here.
    if (err != EXDEV) {
        setErrorFromErrno(err, QStringLiteral("cannot move \"%1\" to \"%2\"").arg(path_, target));
        return false;
    }
    // Another file system: copy (under a temporary name, renamed when
    // complete), then remove the source.
    FolderItem self = *this;
    if (!self.CopyFileTo(FolderItem(target))) {
        // The steps record their errors in the copy `self`, so they have to be carried over to
        // this item.
        setError(self.lastError_, self.lastErrorMessage_);
        return false;
    }
    // The source is removed only after the whole copy has its final name. If this fails, the
    // finished copy stays, and the call returns false although the data has arrived.
    if (!self.DeleteRecursively()) {
        setError(self.lastError_, QStringLiteral("moved \"%1\" by copying, but the original could not be removed: %2")
                                      .arg(path_, self.lastErrorMessage_));
        return false;
    }
    clearError();
    return true;
}

bool FolderItem::Delete() {
    requireItem("Delete");
    struct stat st {};
    if (!lstatPath(path_, st)) {
        setErrorFromErrno(errno, QStringLiteral("cannot delete \"%1\"").arg(path_));
        return false;
    }
    // A link to a folder is unlinked like a file, because lstat did not follow it. rmdir takes
    // only empty folders; ENOTEMPTY is reported as FileInUse.
    const int rc = S_ISDIR(st.st_mode) ? ::rmdir(enc(path_).constData()) : ::unlink(enc(path_).constData());
    if (rc != 0) {
        setErrorFromErrno(errno, QStringLiteral("cannot delete \"%1\"").arg(path_));
        return false;
    }
    clearError();
    return true;
}

bool FolderItem::DeleteRecursively() {
    requireItem("DeleteRecursively");
    if (path_ == QLatin1String("/")) {
        setError(AccessDenied, QStringLiteral("refusing to delete the root folder"));
        return false;
    }
    std::error_code ec;
    // Links inside the tree are removed themselves, not what they lead to. A path that does not
    // exist is no error here, unlike in Delete. With `ec` given, file-system errors come back in
    // it instead of as an exception.
    std::filesystem::remove_all(std::filesystem::path(enc(path_).toStdString()), ec);
    if (ec) {
        setErrorFromErrno(ec.value(), QStringLiteral("cannot delete \"%1\"").arg(path_));
        return false;
    }
    clearError();
    return true;
}

bool FolderItem::Launch(bool) const {
    requireItem("Launch");
    // True means that the desktop took the request, not that a program has opened the item. No
    // error is recorded in the item.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path_));
}

QByteArray FolderItem::FinderInfo() const {
    requireItem("FinderInfo");
    char buffer[kFinderInfoSize];
    const ssize_t n = ::getxattr(enc(path_).constData(), kFinderInfoAttr, buffer, sizeof buffer);
    // A missing attribute, a shorter one and a longer one, which does not fit the buffer, all give
    // an empty array. Reading by path follows links, while changeFinderInfo refuses them.
    if (n != kFinderInfoSize) return {};
    return QByteArray(buffer, kFinderInfoSize);
}

bool FolderItem::SetFinderInfo(const QByteArray& info, Links links) {
    requireItem("FinderInfo");
    if (info.size() != kFinderInfoSize) {
        setError(InvalidName, QStringLiteral("Finder info must be 32 bytes"));
        return false;
    }
    // Replaces all 32 bytes, whereas the type and creator setters change four or eight and keep
    // the rest.
    return changeFinderInfo([&info](QByteArray& present) { present = info; }, links);
}

// Reads the present bytes, lets `change` edit them and writes them back, so a setter for the type
// leaves the creator and the other bytes as they were. `change` runs before this returns, which is
// why the callers' lambdas may capture by reference.
bool FolderItem::changeFinderInfo(const std::function<void(QByteArray&)>& change, Links links) {
    const QString what = QStringLiteral("cannot set the type and creator of \"%1\"").arg(path_);
    if (WriteFaultInjected(path_)) {
        setErrorFromErrno(ENOSPC, what);
        return false;
    }
    // The item itself, opened without following a link and without waiting
    // (a pipe), and looked at on its descriptor: what is written is what was
    // looked at.
    int fd;
    do {
        // O_NOFOLLOW makes open fail with ELOOP on a link, which gets its own message below. Read
        // access is enough for the descriptor, since Linux checks the right to set the attribute
        // on the file itself.
        fd = ::open(enc(path_).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    struct stat st {};
    // Holds the errno of the first step that failed, or 0.
    int refused = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : 0;
    if (refused == 0 && links == Links::RefuseAny) refused = RefusedAs(st, std::numeric_limits<qint64>::max(), links);
    if (refused == ELOOP) {
        setError(AccessDenied, QStringLiteral("\"%1\" is a symbolic link: its type and creator are not set, since "
                                              "that would change the file it leads to").arg(path_));
    } else if (refused == EMLINK) {
        setError(AccessDenied, QStringLiteral("\"%1\" has another name too (a hard link): its type and creator are "
                                              "not set, since that would change the file of that other name too")
                                   .arg(path_));
    } else if (refused == EISDIR || refused == ENOTSUP) {
        setError(AccessDenied, QStringLiteral("\"%1\" is not a regular file: its type and creator are not set")
                                   .arg(path_));
    } else if (refused != 0) {
        setErrorFromErrno(refused, what);
    }
    if (refused != 0) {
        // A refusal by RefusedAs comes after a successful open, so the descriptor may still be
        // open here.
        if (fd >= 0) ::close(fd);
        return false;
    }
    QByteArray info(kFinderInfoSize, '\0');
    const ssize_t n = ::fgetxattr(fd, kFinderInfoAttr, info.data(), size_t(info.size()));
    // With no attribute, or one of another length, the change starts from 32 zero bytes, not from
    // a partly filled buffer.
    if (n != kFinderInfoSize) info.fill('\0');
    change(info);
    int rc;
    // All zero says the same as no attribute, so it is removed. ENODATA means that there was none
    // to remove, which is the wanted state.
    if (info.count('\0') == kFinderInfoSize) {
        rc = ::fremovexattr(fd, kFinderInfoAttr);
        if (rc != 0 && errno == ENODATA) rc = 0;
    } else {
        rc = ::fsetxattr(fd, kFinderInfoAttr, info.constData(), kFinderInfoSize, 0);
    }
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (rc != 0) {
        setErrorFromErrno(err, what);
        return false;
    }
    clearError();
    return true;
}

// Offset 0 reads the type, 4 the creator. Info too short for the code gives an empty string, and
// so do four zero bytes, the sign for no code.
QString FinderInfoCode(const QByteArray& info, int offset) {
    if (offset < 0 || info.size() < offset + 4) return {};
    QByteArray code = info.mid(offset, 4);
    if (code == QByteArray(4, '\0')) return {};
    // Codes padded with NULs (as some programs write them) read as the
    // space-padded codes the Mac uses.
    code.replace('\0', ' ');
    // Latin-1 maps each byte to one character, so FinderCode can turn the text back into the same
    // bytes.
    return QString::fromLatin1(code);
}

// The inverse of FinderInfoCode. "MP3" becomes "MP3 ", and an empty code becomes four zero bytes,
// which clears it. An empty array means that the code is invalid: over four characters, or one
// above 0xFF. Callers can thus test isEmpty() without mistaking a cleared code for a bad one.
QByteArray FinderCode(const QString& code) {
    if (code.size() > 4) return {};
    if (code.isEmpty()) return QByteArray(4, '\0');
    QByteArray out(4, ' ');
    for (int i = 0; i < code.size(); ++i) {
        if (code.at(i).unicode() > 0xFF) return {};
        out[i] = char(code.at(i).unicode());
    }
    return out;
}

QString FolderItem::MacType() const { return FinderInfoCode(FinderInfo(), 0); }
QString FolderItem::MacCreator() const { return FinderInfoCode(FinderInfo(), 4); }

bool FolderItem::SetMacType(const QString& code) {
    requireItem("FinderInfo");
    const QByteArray bytes = FinderCode(code);
    if (bytes.isEmpty()) {
        setError(InvalidName, QStringLiteral("\"%1\" is not a four-character code").arg(code));
        return false;
    }
    return changeFinderInfo([&bytes](QByteArray& info) { info.replace(0, 4, bytes); }, Links::Refuse);
}

bool FolderItem::SetMacCreator(const QString& code, Links links) {
    requireItem("FinderInfo");
    const QByteArray bytes = FinderCode(code);
    if (bytes.isEmpty()) {
        setError(InvalidName, QStringLiteral("\"%1\" is not a four-character code").arg(code));
        return false;
    }
    return changeFinderInfo([&bytes](QByteArray& info) { info.replace(4, 4, bytes); }, links);
}

bool FolderItem::SetMacTypeAndCreator(const QString& type, const QString& creator) {
    requireItem("FinderInfo");
    // Both codes are checked before anything is written and then go out in one change, so a bad
    // creator does not leave a new type behind.
    const QByteArray t = FinderCode(type), c = FinderCode(creator);
    if (t.isEmpty() || c.isEmpty()) {
        setError(InvalidName, QStringLiteral("\"%1\" / \"%2\" are not four-character codes").arg(type, creator));
        return false;
    }
    return changeFinderInfo(
        [&t, &c](QByteArray& info) {
            info.replace(0, 4, t);
            info.replace(4, 4, c);
        },
        Links::Refuse);
}

FolderItem GetFolderItem(const QString& absolutePath) {
    // A relative path gives a nil item here, whereas the constructor would resolve it against the
    // current folder.
    if (!absolutePath.startsWith(QLatin1Char('/')) || absolutePath.contains(QChar(0))) return {};
    return FolderItem(absolutePath);
}

QString RealPath(const FolderItem& item) {
    const QString canonical = QFileInfo(item.AbsolutePath()).canonicalFilePath();
    // The canonical path is empty when the item does not exist; the path as given serves then.
    return canonical.isEmpty() ? item.AbsolutePath() : canonical;
}

bool SameItem(const FolderItem& a, const FolderItem& b) {
    if (a.IsNil() || b.IsNil()) return false;
    // Equal paths are settled without asking the disk. Two hard links to one file keep different
    // real paths and so count as different items.
    return a.AbsolutePath() == b.AbsolutePath() || RealPath(a) == RealPath(b);
}

FolderItem ItemAfterRename(const FolderItem& item, const QString& before, const QString& after) {
    if (item.IsNil() || before.isEmpty() || after.isEmpty()) return FolderItem();
    const QString path = item.AbsolutePath();
    // With `before` "/a/b" and `after` "/a/c", the item "/a/b/f.txt" becomes "/a/c" + "/f.txt".
    // The slash in the test keeps "/a/bc" out. A nil result means that the rename does not concern
    // this item.
    if (path != before && !path.startsWith(before + QLatin1Char('/'))) return FolderItem();
    return GetFolderItem(after + path.mid(before.size()));
}

// Keeps joinPath inside its folder: a slash or ".." would lead elsewhere, and a NUL would cut the
// name short at the system call.
bool IsSingleComponent(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString HFSPathToPOSIX(const QString& hfsPath) {
    // Without a colon this is a bare name, and a leading colon marks a relative HFS path; neither
    // can be placed from the root.
    if (!hfsPath.contains(QLatin1Char(':')) || hfsPath.startsWith(QLatin1Char(':'))) return {};
    QStringList parts = hfsPath.split(QLatin1Char(':'));
    if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();  // a folder's trailing colon
    const QString volume = parts.takeFirst();
    if (volume.isEmpty()) return {};
    QString root = QStringLiteral("/");
    // The separators trade places: HFS names may hold a slash and POSIX names a colon.
    // "Disk:Notes:a/b" ends in "/Notes/a:b".
    const QString volumeName = QString(volume).replace(QLatin1Char('/'), QLatin1Char(':'));
    if (IsSingleComponent(volumeName)) {
        const QString user = QString::fromLocal8Bit(qgetenv("USER"));
        QStringList mounts = {QStringLiteral("/Volumes")};
        // USER comes from the environment and becomes part of a path, so it must be a single name
        // as well.
        if (IsSingleComponent(user)) {
            mounts << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
        }
        mounts << QStringLiteral("/media") << QStringLiteral("/mnt");
        for (const QString& m : mounts) {
            const QString candidate = m + QLatin1Char('/') + volumeName;
            // The first mount folder with that volume name wins, in the order of the list. With
            // none found the root stays "/", which treats the volume as the startup disk.
            if (QFileInfo(candidate).isDir()) {
                root = candidate;
                break;
            }
        }
    }
    QString result = root;
    for (const QString& part : parts) {
        const QString name = QString(part).replace(QLatin1Char('/'), QLatin1Char(':'));
        // Two colons in a row leave an empty part here, and the whole path is given up rather than
        // shortened.
        if (!IsSingleComponent(name)) return {};
        if (!result.endsWith(QLatin1Char('/'))) result += QLatin1Char('/');
        result += name;
    }
    return result;
}

namespace SpecialFolder {
// These functions name a folder without creating it or checking that it is there.
FolderItem Home() { return FolderItem(QDir::homePath()); }
FolderItem ApplicationData() { return FolderItem(xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))); }
FolderItem Preferences() { return FolderItem(xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))); }
FolderItem Temporary() { return FolderItem(QDir::tempPath()); }
FolderItem Desktop() {
    // An empty location from Qt gives a nil item, so callers should ask IsNil before using it.
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}
FolderItem Documents() {
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
FolderItem Pictures() {
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}
FolderItem Trash() {
    return FolderItem(xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Trash/files"));
}
}  // namespace SpecialFolder

}  // namespace framework
