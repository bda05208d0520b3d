/*
 * Answers File Manager calls from the file system and from one process-wide table of volumes,
 * nodes, open forks and handles. A reference record carries only a volume number and a node ID, so
 * it means something only in the process that registered the node, and resolve() checks on use
 * that the stored path still leads to the same item. An open fork is a copy in memory that is
 * written back when it is closed, after which followReplacement() moves the records to the file's
 * new inode. Alias records are byte arrays kept under handle numbers. System errors become File
 * Manager codes, with the errno kept for LastErrno().
 */
#include "platform/mac/FileManager.h"

#include "framework/AliasRecord.h"
#include "framework/Failure.h"
#include "framework/ResourceFork.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace mac::FileManager {

namespace {

constexpr char kRefMagic[4] = {'Q', 'F', 'S', 'R'};
constexpr std::uint32_t kRootID = 2;
constexpr std::uint32_t kAboveRootID = 1;
// IDs handed out start here, well clear of 2 for a volume's root and 1 for what lies above it.
constexpr std::uint32_t kFirstNodeID = 16;
const QString kResourceForkName = QStringLiteral("RESOURCE_FORK");
// The span is 66 years with 17 leap days: 24107 days of 86400 seconds.
constexpr qint64 kSecondsFrom1904To1970 = 2082844800;

// An item's identity: device and inode, with the birth time where the file
// system keeps one (so a recycled inode is not taken for the old item).
struct Node {
    std::int16_t volume = 0;
    std::uint32_t id = 0;
    quint64 dev = 0;
    quint64 ino = 0;
    qint64 birth = 0;  // nanoseconds; 0 when unknown
    // Where the item was last seen. registerNode updates it when the item turns up under another
    // name.
    QString path;
};

// An open fork: its whole content in memory, with the read and write position. `dev` and `ino`
// tell which item it belongs to, and `dirty` says that closing has to write it back.
struct Fork {
    QString path;
    quint64 dev = 0;
    quint64 ino = 0;
    bool writable = false;
    QByteArray bytes;
    qint64 mark = 0;
    bool dirty = false;
};

// The tables behind the calls. volumeOfRoot and rootOfVolume mirror each other, and idOf leads
// from a device and inode back to the ID under which `nodes` holds the item, so changes have to
// touch both sides.
struct State {
    std::map<QString, std::int16_t> volumeOfRoot;
    std::map<std::int16_t, QString> rootOfVolume;
    // Counts down, so the volumes seen first are -100, -101 and so on. Numbers stay assigned for
    // the life of the process.
    std::int16_t nextVolume = -100;
    std::map<std::pair<std::int16_t, std::uint32_t>, Node> nodes;
    std::map<std::tuple<std::int16_t, quint64, quint64>, std::uint32_t> idOf;
    std::map<std::int16_t, std::uint32_t> nextId;
    std::map<std::int16_t, Fork> forks;
    std::int16_t nextFork = 1000;
    std::map<std::intptr_t, QByteArray> handles;
    // Handle numbers are keys into `handles`, not addresses; the bytes are reached through
    // HandleData.
    std::intptr_t nextHandle = std::intptr_t(0x4800000000);
    std::optional<QStringList> volumesOverride;
    std::int32_t forkNameResult = 0;
    bool failNewHandle = false;
    int lastErrno = 0;
};

State& state() {
    static State s;
    return s;
}

// Keeps the errno and gives the matching File Manager code, so a failing system call can be
// reported in one return statement.
std::int32_t failed(int err) {
    state().lastErrno = err;
    return ErrorOf(err);
}
std::int32_t succeeded() {
    // Cleared so that LastErrno() does not go on reporting an earlier failure after a success.
    state().lastErrno = 0;
    return noErr;
}

QByteArray enc(const QString& path) { return QFile::encodeName(path); }

// Links are not followed: a symbolic link is an item of its own, not its target.
bool lstatOf(const QString& path, struct stat& st) { return ::lstat(enc(path).constData(), &st) == 0; }

// The birth time in nanoseconds, so 1 s and 5 ns give 1000000005. 0 stands for unknown, whether
// the call failed or the file system keeps no such time.
qint64 birthOf(const QString& path) {
    struct statx sx{};
    if (::statx(AT_FDCWD, enc(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0 ||
        !(sx.stx_mask & STATX_BTIME))
        return 0;
    return qint64(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
}

// Birth times count only when both are known; otherwise device and inode alone decide.
bool sameItem(const Node& node, const struct stat& st, qint64 birth) {
    return node.dev == quint64(st.st_dev) && node.ino == quint64(st.st_ino) &&
           (node.birth == 0 || birth == 0 || node.birth == birth);
}

QStringList mountPoints() {
    QStringList roots;
    if (state().volumesOverride) {
        roots = *state().volumesOverride;
    } else {
        for (const QStorageInfo& info : QStorageInfo::mountedVolumes())
            if (info.isValid()) roots << info.rootPath();
    }
    // With "/" in the list, every absolute path has a volume to fall back on. Cleaning comes
    // before the duplicates are removed, so that "/mnt/" and "/mnt" count once.
    roots << QStringLiteral("/");
    for (QString& r : roots) r = QDir::cleanPath(r);
    roots.removeDuplicates();
    return roots;
}

// The longest mount point containing the path wins. With "/", "/mnt" and "/mnt/disk", the path
// /mnt/disk/a belongs to "/mnt/disk" but /mnt/disk2 to "/mnt", because a root must be followed by
// a slash to match.
QString volumeRootOf(const QString& path, const QStringList& roots) {
    QString best = QStringLiteral("/");
    for (const QString& r : roots) {
        const bool inside = path == r || r == QLatin1String("/") || path.startsWith(r + QLatin1Char('/'));
        if (inside && r.size() > best.size()) best = r;
    }
    return best;
}

std::int16_t volumeNumber(const QString& root) {
    State& s = state();
    const auto it = s.volumeOfRoot.find(root);
    if (it != s.volumeOfRoot.end()) return it->second;
    // A root seen for the first time gets the next number, and both maps are filled together so
    // that each can be looked up from the other.
    const std::int16_t v = s.nextVolume--;
    s.volumeOfRoot[root] = v;
    s.rootOfVolume[v] = root;
    return v;
}

// The node of an existing item (its lstat in `st`).
Node& registerNode(const QString& path, const struct stat& st) {
    State& s = state();
    const QString root = volumeRootOf(path, mountPoints());
    const std::int16_t v = volumeNumber(root);
    const auto key = std::make_tuple(v, quint64(st.st_dev), quint64(st.st_ino));
    const qint64 birth = birthOf(path);
    std::uint32_t id;
    const auto known = s.idOf.find(key);
    // The root is recognised by its path and has ID 2 on each volume, whatever its inode was known
    // as before.
    if (path == root) {
        id = kRootID;
    } else if (known != s.idOf.end() && known->second != kRootID &&
               sameItem(s.nodes[{v, known->second}], st, birth)) {
        // The same item again: it keeps its ID, and the node below takes the path it was found
        // under now. Records made before a rename thus work again once the item has been
        // registered under its new name.
        id = known->second;
    } else {
        // A new item, or a new one on a recycled inode. The old node stays under its old ID, so
        // resolve() refuses records of the lost item instead of leading them to this one. A
        // volume's counter starts at 0 and is raised to 16 first.
        auto& next = s.nextId[v];
        if (next < kFirstNodeID) next = kFirstNodeID;
        id = next++;
    }
    s.idOf[key] = id;
    Node& node = s.nodes[{v, id}];
    node = Node{v, id, quint64(st.st_dev), quint64(st.st_ino), birth, path};
    return node;
}

// Lays out a record: the magic in bytes 0 to 3, the volume at 4, the node ID at 8. The path is
// left out and has to be looked up in `nodes`. `record` gets a new block, so other holders of the
// old one see no change.
void writeRecord(const Node& node, MemoryBlock& record) {
    record = MemoryBlock(kRefSize);
    record.SetBytes(0, QByteArray(kRefMagic, 4));
    record.Set<std::int16_t>(4, node.volume);
    record.Set<std::uint32_t>(8, node.id);
}

// The node a record names, still the item it was made for.
std::int32_t resolve(const MemoryBlock& record, Node& node, struct stat& st) {
    // Size and magic are checked before the fields are read, so a block that was not made by
    // writeRecord ends here.
    if (record.IsNil() || record.Size() < kRefSize || record.Bytes(0, 4) != QByteArray(kRefMagic, 4))
        return paramErr;
    const std::int16_t v = record.Get<std::int16_t>(4);
    const std::uint32_t id = record.Get<std::uint32_t>(8);
    State& s = state();
    // An unknown volume and an unknown node get different codes, so the volume is tested first.
    if (!s.rootOfVolume.count(v)) return nsvErr;
    const auto it = s.nodes.find({v, id});
    if (it == s.nodes.end()) return fnfErr;
    // The item is looked for at its stored path. One that was moved away gives fnfErr through
    // ENOENT.
    if (!lstatOf(it->second.path, st)) return failed(errno);
    if (!sameItem(it->second, st, birthOf(it->second.path)))
        return fnfErr;  // another item took the place of the one the record was made for
    // A copy goes out, so later registrations do not change the caller's node.
    node = it->second;
    return succeeded();
}

// After a fork was written (a new file renamed over the old), the item's
// records follow it to its new inode.
void followReplacement(const QString& path, quint64 oldDev, quint64 oldIno) {
    struct stat st;
    if (!lstatOf(path, st)) return;
    State& s = state();
    for (auto& [key, node] : s.nodes) {
        // More than one node can carry the same inode, so the loop goes on after a match.
        if (node.dev != oldDev || node.ino != oldIno) continue;
        // The old key is built from the node's present device and inode, so it has to be erased
        // before they are overwritten.
        s.idOf.erase(std::make_tuple(node.volume, node.dev, node.ino));
        node.dev = quint64(st.st_dev);
        node.ino = quint64(st.st_ino);
        node.birth = birthOf(path);
        s.idOf[std::make_tuple(node.volume, node.dev, node.ino)] = node.id;
    }
    // Open forks follow too; otherwise the check for a second writer and the identity check on
    // closing would compare them with the old inode.
    for (auto& [num, fork] : s.forks)
        if (fork.dev == oldDev && fork.ino == oldIno) fork.dev = quint64(st.st_dev), fork.ino = quint64(st.st_ino);
}

// Writes a date as 8 bytes: the upper 16 bits of the seconds since 1904, the lower 32 bits, then
// the fraction in 65536ths. Half a second past the start of 1970 becomes 0, 2082844800 and 32768.
void putDate(MemoryBlock& info, qsizetype offset, const struct timespec& t) {
    const qint64 seconds = qint64(t.tv_sec) + kSecondsFrom1904To1970;
    if (seconds < 0) return;  // before 1904: left at zero
    info.Set<std::uint16_t>(offset, std::uint16_t(quint64(seconds) >> 32));
    info.Set<std::uint32_t>(offset + 2, std::uint32_t(quint64(seconds) & 0xFFFFFFFFu));
    info.Set<std::uint16_t>(offset + 6, std::uint16_t((qint64(t.tv_nsec) << 16) / 1000000000));
}

// The inverse of putDate: a fraction of 32768 gives back 500000000 ns. One step of the fraction is
// about 15 microseconds, so finer parts of a time do not survive the round trip.
struct timespec dateAt(const MemoryBlock& info, qsizetype offset) {
    const quint64 seconds = (quint64(info.Get<std::uint16_t>(offset)) << 32) | info.Get<std::uint32_t>(offset + 2);
    struct timespec t{};
    t.tv_sec = time_t(qint64(seconds) - kSecondsFrom1904To1970);
    t.tv_nsec = long((qint64(info.Get<std::uint16_t>(offset + 6)) * 1000000000) >> 16);
    return t;
}

// Success with empty `bytes` has two meanings that `foreign` tells apart: an empty file, which may
// still become a store, and a file with other content, which must not be written as one.
std::int32_t readForkBytes(const QString& path, QByteArray& bytes, bool& foreign) {
    foreign = false;
    bytes.clear();
    struct stat st;
    if (!lstatOf(path, st)) return failed(errno);
    if (st.st_size == 0) return succeeded();
    try {
        const auto store = framework::ResourceFork::Open(framework::FolderItem(path), false);
        if (!store) return fnfErr;
        // A store too large or otherwise unfit for the classic layout is refused, since its fork
        // could not be handed out as bytes.
        if (!store->FitsClassicLayout()) return mapReadErr;
        bytes = store->ResourceForkBytes();
    } catch (const framework::FormatError&) {
        foreign = true;  // no resource store: its resource fork is empty
    } catch (const framework::IOError&) {
        return ioErr;
    }
    return succeeded();
}

// Replaces the resources of the store at `path` by those of `fork` (a bare
// resource fork; empty: none).
std::int32_t writeForkBytes(const QString& path, const QByteArray& fork) {
    // The new fork is parsed before the store is opened, so bytes that are not a resource fork
    // leave the file untouched.
    std::unique_ptr<framework::ResourceFork> parsed;
    if (!fork.isEmpty()) {
        try {
            parsed = framework::ResourceFork::FromBytes(fork);
        } catch (const framework::Failure&) {
            return mapReadErr;
        }
    }
    const framework::FolderItem file(path);
    std::unique_ptr<framework::ResourceFork> store;
    try {
        // An empty file holds no store to open, so one is created, keeping the file's type and
        // creator.
        if (file.Length() == 0)
            store = framework::ResourceFork::Create(file, file.MacType(), file.MacCreator());
        else
            store = framework::ResourceFork::Open(file, true);
    } catch (const framework::FormatError&) {
        return permErr;  // no longer a store: it is not ours to change
    } catch (const framework::IOError&) {
        return ioErr;
    }
    if (!store) return fnfErr;
    while (store->TypeCount() > 0) {
        // Index 1 is used each time because removing a resource moves the rest up; counting
        // upwards would skip some.
        const QString type = store->ResourceType(1);
        while (store->ResourceCount(type) > 0) store->RemoveResource(type, store->ResourceID(type, 1));
    }
    if (parsed) {
        for (int t = 1; t <= parsed->TypeCount(); ++t) {
            const QString type = parsed->ResourceType(t);
            for (int r = 1; r <= parsed->ResourceCount(type); ++r) {
                const int16_t id = parsed->ResourceID(type, r);
                store->AddResource(parsed->GetResource(type, id), type, id, parsed->ResourceName(type, r));
            }
        }
    }
    // Closing can fail too, and only after it succeeds does the call report success.
    if (!store->Close()) return ioErr;
    return succeeded();
}

}  // namespace

// Several errno values share one code, EACCES and EPERM for instance both giving permErr;
// LastErrno() still tells them apart. Values not listed become ioErr.
std::int32_t ErrorOf(int err) {
    switch (err) {
    case 0: return noErr;
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EACCES: case EPERM: return permErr;
    case ENOSPC: case EDQUOT: return dskFulErr;
    case EROFS: return wPrErr;
    case EBUSY: case ETXTBSY: return fBsyErr;
    case EEXIST: case ENOTEMPTY: return dupFNErr;
    case ENAMETOOLONG: case EINVAL: return bdNamErr;
    case ENOMEM: return memFullErr;
    default: return ioErr;
    }
}

int LastErrno() { return state().lastErrno; }

// ---- Volumes and items

QList<Volume> MountedVolumes() {
    QList<Volume> volumes;
    // Listing has a side effect: a volume not seen before gets its number here.
    for (const QString& root : mountPoints()) volumes.append(Volume{volumeNumber(root), framework::FolderItem(root)});
    return volumes;
}

// An item is a volume's root when the longest mount point containing its path is that path itself.
bool IsVolumeRoot(const framework::FolderItem& item) {
    if (item.IsNil()) return false;
    const QString path = item.AbsolutePath();
    return volumeRootOf(path, mountPoints()) == path;
}

std::int16_t MacVRefNum(const framework::FolderItem& item) {
    // Real volume numbers start at -100 and go down, so 0 cannot be mistaken for one.
    if (item.IsNil()) return 0;
    return volumeNumber(volumeRootOf(item.AbsolutePath(), mountPoints()));
}

// Gives the ID of the item's parent folder, not of the item, and registers that folder so that
// PBMakeFSRefSync can find it. 0 means a nil item or an unreadable parent, 1 that the item is a
// volume's root.
std::int32_t MacDirID(const framework::FolderItem& item) {
    if (item.IsNil()) return 0;
    if (IsVolumeRoot(item)) return std::int32_t(kAboveRootID);
    const QString parent = item.Parent().AbsolutePath();
    struct stat st;
    if (!lstatOf(parent, st)) {
        failed(errno);
        return 0;
    }
    return std::int32_t(registerNode(parent, st).id);
}

std::int32_t MakeRef(const QString& path, MemoryBlock& record) {
    struct stat st;
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return paramErr;
    if (!lstatOf(path, st)) return failed(errno);
    // registerNode compares the path with cleaned mount points, so "/mnt/" must become "/mnt" to
    // be taken for a root.
    writeRecord(registerNode(QDir::cleanPath(path), st), record);
    return succeeded();
}

std::int32_t PathOfRef(const MemoryBlock& record, QString& path) {
    Node node;
    struct stat st;
    // `path` is written only once the record has resolved, so it keeps its value on failure.
    if (const std::int32_t r = resolve(record, node, st)) return r;
    path = node.path;
    return noErr;
}

// ---- Calls on records

std::int32_t PBMakeFSRefUnicodeSync(const MemoryBlock& parentRef, const QString& name, std::uint32_t textEncodingHint,
                                    MemoryBlock& newRef) {
    // The name must be a single component, so the path built below stays directly inside the
    // parent folder.
    if (textEncodingHint != kUnicodeEncoding || !framework::IsSingleComponent(name)) return bdNamErr;
    Node parent;
    struct stat st;
    if (const std::int32_t r = resolve(parentRef, parent, st)) return r;
    if (!S_ISDIR(st.st_mode)) return dirNFErr;
    // Under "/" the separator is already there; adding another would give "//name".
    const QString path = parent.path == QLatin1String("/") ? QLatin1Char('/') + name : parent.path + QLatin1Char('/') + name;
    return MakeRef(path, newRef);
}

std::int32_t PBMakeFSRefSync(std::int16_t vRefNum, std::int32_t dirID, MemoryBlock& newRef) {
    State& s = state();
    const auto volume = s.rootOfVolume.find(vRefNum);
    if (volume == s.rootOfVolume.end()) return nsvErr;
    if (dirID == std::int32_t(kAboveRootID)) return dirNFErr;
    const auto it = s.nodes.find({vRefNum, std::uint32_t(dirID)});
    // The root is made from its path because it may not have been registered yet, in which case
    // `nodes` has no entry for it.
    if (dirID == std::int32_t(kRootID)) return MakeRef(volume->second, newRef);
    if (it == s.nodes.end()) return dirNFErr;
    MemoryBlock record;
    // A stored node may be out of date, so a record made from it is resolved first; `newRef` is
    // set only when it still names an existing folder.
    writeRecord(it->second, record);
    Node node;
    struct stat st;
    if (const std::int32_t r = resolve(record, node, st)) return r;
    if (!S_ISDIR(st.st_mode)) return dirNFErr;
    newRef = record;
    return noErr;
}

std::int32_t FSGetVolumeInfo(std::int16_t vRefNum, MemoryBlock& rootRef) {
    // The search runs over the volumes mounted now, so one that has a number but was unmounted
    // since gives nsvErr.
    for (const Volume& v : MountedVolumes())
        if (v.vRefNum == vRefNum) return MakeRef(v.folder.AbsolutePath(), rootRef);
    return nsvErr;
}

// Fills whichever outputs are not null. Each block is checked when its turn comes, so an earlier
// one may already be filled when a later one is refused.
std::int32_t FSGetCatalogInfo(const MemoryBlock& ref, std::uint32_t bitmap, MemoryBlock* catalogInfo,
                              MemoryBlock* outName, MemoryBlock* spec, MemoryBlock* parentRef) {
    Node node;
    struct stat st;
    if (const std::int32_t r = resolve(ref, node, st)) return r;
    const bool isRoot = node.id == kRootID;
    std::uint32_t parentID = kAboveRootID;
    MemoryBlock parentRecord(kRefSize);
    // The parent is registered on the way, so the record in `parentRef` can be used for the next
    // step up. For a root the parent ID stays 1 and the parent record stays without its magic,
    // which resolve() refuses.
    if (!isRoot) {
        const QString parentPath = framework::FolderItem(node.path).Parent().AbsolutePath();
        struct stat pst;
        if (!lstatOf(parentPath, pst)) return failed(errno);
        const Node& parent = registerNode(parentPath, pst);
        parentID = parent.id;
        writeRecord(parent, parentRecord);
    }

    if (catalogInfo) {
        MemoryBlock& info = *catalogInfo;
        if (info.IsNil() || info.Size() < kCatalogInfoSize) return paramErr;
        const bool isDir = S_ISDIR(st.st_mode);
        // Only the fields named in the bitmap are written; the others keep what the caller's block
        // held.
        if (bitmap & kFSCatInfoTextEncoding) info.Set<std::uint32_t>(kTextEncodingOffset, kUnicodeEncoding);
        if (bitmap & kFSCatInfoNodeFlags) info.Set<std::uint16_t>(kNodeFlagsOffset, isDir ? kNodeIsDirectory : 0);
        if (bitmap & kFSCatInfoVolume) info.Set<std::int16_t>(kVolumeOffset, node.volume);
        if (bitmap & kFSCatInfoParentDirID) info.Set<std::uint32_t>(kParentDirIDOffset, parentID);
        if (bitmap & kFSCatInfoNodeID) info.Set<std::uint32_t>(kNodeIDOffset, node.id);
        if (bitmap & (kFSCatInfoCreateDate | kFSCatInfoContentMod | kFSCatInfoAttrMod | kFSCatInfoAccessDate)) {
            struct statx sx{};
            // Where the file system keeps no birth time, the modification time serves as the
            // creation date.
            struct timespec born = st.st_mtim;
            if (::statx(AT_FDCWD, enc(node.path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 &&
                (sx.stx_mask & STATX_BTIME))
                born = {time_t(sx.stx_btime.tv_sec), long(sx.stx_btime.tv_nsec)};
            if (bitmap & kFSCatInfoCreateDate) putDate(info, kCreateDateOffset, born);
            if (bitmap & kFSCatInfoContentMod) putDate(info, kContentModDateOffset, st.st_mtim);
            if (bitmap & kFSCatInfoAttrMod) putDate(info, kAttributeModDateOffset, st.st_ctim);
            if (bitmap & kFSCatInfoAccessDate) putDate(info, kAccessDateOffset, st.st_atim);
        }
        if (bitmap & kFSCatInfoBackupDate) info.SetBytes(kBackupDateOffset, QByteArray(8, '\0'));
        if (bitmap & kFSCatInfoPermissions) {
            info.Set<std::uint32_t>(kPermissionsOffset, std::uint32_t(st.st_uid));
            info.Set<std::uint32_t>(kPermissionsOffset + 4, std::uint32_t(st.st_gid));
            // A set bit means that a right is missing. An unwritable file that belongs to another
            // user gets 0x04 | 0x80 = 0x84.
            std::uint8_t access = 0;
            const QByteArray p = enc(node.path);
            if (::access(p.constData(), W_OK) != 0) access |= 0x04;  // no changes
            if (isDir && ::access(p.constData(), R_OK | X_OK) != 0) access |= 0x03;  // sees no folders, no files
            if (::geteuid() != st.st_uid) access |= 0x80;  // not the owner
            info.Set<std::uint8_t>(kPermissionsOffset + 8, 0);
            info.Set<std::uint8_t>(kPermissionsOffset + 9, access);
            info.Set<std::uint16_t>(kPermissionsOffset + 10, std::uint16_t(st.st_mode));
            info.Set<std::uint32_t>(kPermissionsOffset + 12, 0);
        }
        if (bitmap & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) {
            // A link gets zeros rather than information read through its path. The padding to 32
            // bytes gives both halves their full 16, even if the item has less or none.
            QByteArray finder = S_ISLNK(st.st_mode) ? QByteArray() : framework::FolderItem(node.path).FinderInfo();
            finder.resize(32, '\0');
            if (bitmap & kFSCatInfoFinderInfo) info.SetBytes(kFinderInfoOffset, finder.left(16));
            if (bitmap & kFSCatInfoFinderXInfo) info.SetBytes(kExtFinderInfoOffset, finder.mid(16));
        }
        if (bitmap & kFSCatInfoValence) {
            const std::uint32_t entries =
                isDir ? std::uint32_t(QDir(node.path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                QDir::NoDotAndDotDot)
                                          .size())
                      : 0;
            info.Set<std::uint32_t>(kValenceOffset, entries);
        }
        if (bitmap & kFSCatInfoDataSizes) {
            info.Set<quint64>(kDataLogicalSizeOffset, isDir ? 0 : quint64(st.st_size));
            // st_blocks counts units of 512 bytes, so 8 blocks are 4096 bytes on disk.
            info.Set<quint64>(kDataPhysicalSizeOffset, isDir ? 0 : quint64(st.st_blocks) * 512);
        }
        if (bitmap & kFSCatInfoRsrcSizes) {
            QByteArray fork;
            bool foreign = false;
            // The result code is not used: a fork that cannot be read is reported with size 0.
            if (!isDir && S_ISREG(st.st_mode)) readForkBytes(node.path, fork, foreign);
            info.Set<quint64>(kRsrcLogicalSizeOffset, quint64(fork.size()));
            info.Set<quint64>(kRsrcPhysicalSizeOffset, quint64(fork.size()));
        }
    }
    if (outName) {
        if (outName->IsNil() || outName->Size() < kNameRecordSize) return paramErr;
        const QString name = node.path == QLatin1String("/") ? QString() : framework::FolderItem(node.path).Name();
        // Longer names are cut at 255 units, which take 510 bytes after the 2-byte count.
        const qsizetype units = std::min<qsizetype>(name.size(), 255);
        outName->Set<std::uint16_t>(0, std::uint16_t(units));
        outName->SetBytes(2, QByteArray(reinterpret_cast<const char*>(name.utf16()), units * 2));
    }
    if (spec) {
        if (spec->IsNil() || spec->Size() < kSpecSize) return paramErr;
        // The volume at offset 0 is what GetFolderItem reads to find the folder it starts from.
        spec->Set<std::int16_t>(0, node.volume);
        spec->Set<std::uint32_t>(2, parentID);
    }
    if (parentRef) {
        if (parentRef->IsNil() || parentRef->Size() < kRefSize) return paramErr;
        parentRef->SetBytes(0, parentRecord.Bytes());
    }
    return succeeded();
}

std::int32_t FSSetCatalogInfo(const MemoryBlock& ref, std::uint32_t bitmap, const MemoryBlock& info) {
    constexpr std::uint32_t settable = kFSCatInfoContentMod | kFSCatInfoAccessDate | kFSCatInfoPermissions |
                                       kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo;
    // Unsupported fields are refused before anything is touched. The supported ones are applied in
    // turn, permissions, dates, then Finder information, so a failure can leave the earlier ones
    // changed.
    if (bitmap & ~settable) return paramErr;
    if (info.IsNil() || info.Size() < kCatalogInfoSize) return paramErr;
    Node node;
    struct stat st;
    if (const std::int32_t r = resolve(ref, node, st)) return r;
    const QByteArray p = enc(node.path);
    if (bitmap & kFSCatInfoPermissions) {
        const uid_t uid = info.Get<std::uint32_t>(kPermissionsOffset);
        const gid_t gid = info.Get<std::uint32_t>(kPermissionsOffset + 4);
        // Ownership is set only when it differs, so a plain mode change needs no right to change
        // owners. It comes before chmod because changing the owner can clear the set-user and
        // set-group bits.
        if ((uid != st.st_uid || gid != st.st_gid) && ::lchown(p.constData(), uid, gid) != 0) return failed(errno);
        // The record holds the whole st_mode, file type included; the mask keeps the permission
        // bits, turning 0100644 into 0644.
        const mode_t mode = info.Get<std::uint16_t>(kPermissionsOffset + 10) & 07777;
        // chmod follows links, so for a link it would change the target's mode instead.
        if (!S_ISLNK(st.st_mode) && ::chmod(p.constData(), mode) != 0) return failed(errno);
    }
    if (bitmap & (kFSCatInfoContentMod | kFSCatInfoAccessDate)) {
        struct timespec times[2];
        // Entry 0 is the access time and entry 1 the modification time; UTIME_OMIT keeps the one
        // that was not asked for as it is.
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_nsec = UTIME_OMIT;
        if (bitmap & kFSCatInfoAccessDate) times[0] = dateAt(info, kAccessDateOffset);
        if (bitmap & kFSCatInfoContentMod) times[1] = dateAt(info, kContentModDateOffset);
        if (::utimensat(AT_FDCWD, p.constData(), times, AT_SYMLINK_NOFOLLOW) != 0) return failed(errno);
    }
    if (bitmap & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) {
        framework::FolderItem item(node.path);
        // Finder information is written as a whole, so the present 32 bytes are read first and
        // only the requested half is replaced.
        QByteArray finder = item.FinderInfo();
        finder.resize(32, '\0');
        if (bitmap & kFSCatInfoFinderInfo) finder.replace(0, 16, info.Bytes(kFinderInfoOffset, 16));
        if (bitmap & kFSCatInfoFinderXInfo) finder.replace(16, 16, info.Bytes(kExtFinderInfoOffset, 16));
        if (!item.SetFinderInfo(finder)) {
            // The item has error codes of its own; passing them through an errno keeps the result
            // and LastErrno() in step.
            switch (item.LastErrorCode()) {
            case framework::FolderItem::FileNotFound: return failed(ENOENT);
            case framework::FolderItem::AccessDenied: return failed(EACCES);
            case framework::FolderItem::NotEnoughMemory: return failed(ENOSPC);
            default: return failed(EIO);
            }
        }
    }
    return succeeded();
}

// ---- Forks

std::int32_t FSGetResourceForkName(MemoryBlock& nameRecord) {
    if (state().forkNameResult != 0) return state().forkNameResult;
    // The name has 13 units, so the block needs at least 2 + 26 = 28 bytes.
    if (nameRecord.IsNil() || nameRecord.Size() < 2 + kResourceForkName.size() * 2) return paramErr;
    nameRecord.Set<std::uint16_t>(0, std::uint16_t(kResourceForkName.size()));
    nameRecord.SetBytes(2, QByteArray(reinterpret_cast<const char*>(kResourceForkName.utf16()),
                                      kResourceForkName.size() * 2));
    return noErr;
}

std::int32_t PBOpenForkSync(const MemoryBlock& ref, const QString& forkName, std::int8_t permissions,
                            std::int16_t& forkRefNum) {
    Node node;
    struct stat st;
    if (const std::int32_t r = resolve(ref, node, st)) return r;
    if (S_ISDIR(st.st_mode)) return notAFileErr;
    if (forkName != kResourceForkName) return errFSForkNotFound;
    const bool writable = permissions & fsWrPerm;
    State& s = state();
    if (writable) {
        // One writer per item, compared by device and inode so that a second path to the same file
        // is caught. Readers are not counted.
        for (const auto& [num, fork] : s.forks)
            if (fork.writable && fork.dev == node.dev && fork.ino == node.ino) return opWrErr;
        if (::access(enc(node.path).constData(), W_OK) != 0) return failed(errno);
    }
    // The fork gets its own copy of the bytes at opening, so a reader does not see what a writer
    // changes afterwards.
    Fork fork{node.path, node.dev, node.ino, writable, {}, 0, false};
    bool foreign = false;
    if (const std::int32_t r = readForkBytes(node.path, fork.bytes, foreign)) return r;
    if (writable && foreign) return permErr;  // not a resource store: writing would replace the user's file
    // Numbers run from 1000 to 32000 and start over, skipping those still open. 0 is not handed
    // out, as ForkRef takes it for a closed fork.
    std::int16_t num = s.nextFork;
    while (s.forks.count(num) || num <= 0) num = num >= 32000 ? 1000 : std::int16_t(num + 1);
    s.nextFork = num >= 32000 ? 1000 : std::int16_t(num + 1);
    // The entry is made only after the checks and the read, so a failed open leaves nothing to
    // close.
    s.forks.emplace(num, std::move(fork));
    forkRefNum = num;
    return succeeded();
}

std::int32_t PBDeleteForkSync(const MemoryBlock& ref, const QString& forkName) {
    Node node;
    struct stat st;
    if (const std::int32_t r = resolve(ref, node, st)) return r;
    if (S_ISDIR(st.st_mode)) return notAFileErr;
    if (forkName != kResourceForkName) return errFSForkNotFound;
    QByteArray bytes;
    bool foreign = false;
    if (const std::int32_t r = readForkBytes(node.path, bytes, foreign)) return r;
    // Neither an empty file nor one that is not a store has a resource fork to delete.
    if (foreign || st.st_size == 0) return errFSForkNotFound;
    // An empty fork removes the resources; the store itself remains.
    if (const std::int32_t r = writeForkBytes(node.path, QByteArray())) return r;
    followReplacement(node.path, node.dev, node.ino);
    return noErr;
}

namespace {
Fork* forkOf(std::int16_t num) {
    const auto it = state().forks.find(num);
    return it == state().forks.end() ? nullptr : &it->second;
}
// With a size of 100, a mark of 40 and an offset of -10, the end gives 90, the mark 30 and the
// start -10, which the callers refuse. Any other mode gives the mark and ignores the offset.
qint64 positionOf(const Fork& fork, std::uint16_t mode, std::int64_t offset) {
    switch (mode) {
    case fsFromStart: return offset;
    case fsFromLEOF: return fork.bytes.size() + offset;
    case fsFromMark: return fork.mark + offset;
    default: return fork.mark;
    }
}
}  // namespace

std::int32_t PBGetForkSizeSync(std::int16_t forkRefNum, std::int64_t& size) {
    const Fork* fork = forkOf(forkRefNum);
    if (!fork) return rfNumErr;
    // This is the size in memory, including written bytes that have not reached the file yet.
    size = fork->bytes.size();
    return noErr;
}

std::int32_t PBReadForkSync(std::int16_t forkRefNum, char* buffer, std::int64_t requestCount,
                            std::uint16_t positionMode, std::int64_t positionOffset, std::int64_t& actualCount) {
    actualCount = 0;
    Fork* fork = forkOf(forkRefNum);
    if (!fork) return rfNumErr;
    if (requestCount < 0 || (requestCount > 0 && !buffer)) return paramErr;
    const qint64 position = positionOf(*fork, positionMode, positionOffset);
    if (position < 0) return posErr;
    // Past the end nothing is available, instead of a negative count.
    const qint64 available = std::max<qint64>(0, fork->bytes.size() - position);
    actualCount = std::min<qint64>(requestCount, available);
    if (actualCount > 0) std::memcpy(buffer, fork->bytes.constData() + position, size_t(actualCount));
    fork->mark = position + actualCount;
    // A short read still delivers its bytes: 64 requested at 90 of 100 copies 10, moves the mark
    // to 100 and returns eofErr.
    return actualCount < requestCount ? eofErr : noErr;
}

std::int32_t PBWriteForkSync(std::int16_t forkRefNum, const char* buffer, std::int64_t requestCount,
                             std::uint16_t positionMode, std::int64_t positionOffset, std::int64_t& actualCount) {
    actualCount = 0;
    Fork* fork = forkOf(forkRefNum);
    if (!fork) return rfNumErr;
    if (!fork->writable) return wrPermErr;
    if (requestCount < 0 || (requestCount > 0 && !buffer)) return paramErr;
    const qint64 position = positionOf(*fork, positionMode, positionOffset);
    // A write may begin at the end but not beyond it, so no gap arises. Writing 20 bytes at 90 of
    // 100 grows the fork to 110.
    if (position < 0 || position > fork->bytes.size()) return posErr;
    if (position + requestCount > fork->bytes.size()) fork->bytes.resize(position + requestCount);
    if (requestCount > 0) std::memcpy(fork->bytes.data() + position, buffer, size_t(requestCount));
    fork->mark = position + requestCount;
    fork->dirty = true;
    actualCount = requestCount;
    return noErr;
}

std::int32_t FSCloseFork(std::int16_t forkRefNum) {
    const auto it = state().forks.find(forkRefNum);
    if (it == state().forks.end()) return rfNumErr;
    const Fork fork = std::move(it->second);
    // The fork leaves the table before it is written, so its number is finished even if writing
    // fails, and the close cannot be tried again.
    state().forks.erase(it);
    // Without a write there is nothing to store, and the file is not touched.
    if (!fork.dirty) return noErr;
    struct stat st;
    if (!lstatOf(fork.path, st)) return failed(errno);
    if (quint64(st.st_dev) != fork.dev || quint64(st.st_ino) != fork.ino) return fnfErr;  // replaced meanwhile
    if (const std::int32_t r = writeForkBytes(fork.path, fork.bytes)) return r;
    // Writing may have put a new file in place of the old one; without this step, existing records
    // would no longer resolve.
    followReplacement(fork.path, fork.dev, fork.ino);
    return noErr;
}

// ---- Alias records

namespace {
std::int32_t newAlias(const MemoryBlock& target, std::intptr_t& alias) {
    // Stays 0 on each failure below, which is how AliasData sees that no alias was made.
    alias = 0;
    QString path;
    if (const std::int32_t r = PathOfRef(target, path)) return r;
    const QByteArray record = framework::AliasRecord::EncodeWithIdentity(framework::FolderItem(path));
    const std::intptr_t handle = NewHandle(record.size());
    if (!handle) return memFullErr;
    std::memcpy(HandleData(handle), record.constData(), size_t(record.size()));
    alias = handle;
    return noErr;
}
}  // namespace

std::int32_t FSNewAlias(const MemoryBlock& fromFile, const MemoryBlock& target, std::intptr_t& alias) {
    alias = 0;
    QString from;
    // The starting point only has to resolve. It is not recorded in the alias, which comes out the
    // same as from FSNewAliasMinimal.
    if (const std::int32_t r = PathOfRef(fromFile, from)) return r;
    return newAlias(target, alias);
}

std::int32_t FSNewAliasMinimal(const MemoryBlock& target, std::intptr_t& alias) { return newAlias(target, alias); }

std::int32_t FSResolveAlias(const MemoryBlock& fromFile, std::intptr_t alias, MemoryBlock& target, bool& wasChanged) {
    const char* data = HandleData(alias);
    if (!data) return nilHandleErr;
    // As in FSNewAlias, the starting point is checked but plays no part in finding the target.
    if (!fromFile.IsNil()) {
        QString from;
        if (const std::int32_t r = PathOfRef(fromFile, from)) return r;
    }
    using framework::AliasRecord::Target;
    const framework::AliasRecord::Resolution resolved =
        framework::AliasRecord::Resolve(QByteArray(data, GetHandleSize(alias)));
    if (resolved.item.IsNil()) return paramErr;
    // The item the alias was made of is gone from its path: another item
    // made there since is never answered in its place.
    if (resolved.target == Target::Missing || resolved.target == Target::Replaced) return fnfErr;
    MemoryBlock record;
    if (const std::int32_t r = MakeRef(resolved.item.AbsolutePath(), record)) return r;
    // The bytes are copied into the caller's block instead of replacing it, so it must already
    // have the size of a record.
    target.SetBytes(0, record.Bytes());
    wasChanged = false;  // our records are never brought up to date
    return noErr;
}

// ---- Memory Manager handles

std::intptr_t NewHandle(qsizetype size) {
    State& s = state();
    if (s.failNewHandle || size < 0) return 0;
    const std::intptr_t handle = s.nextHandle;
    // Numbers go up and are not reused, so a handle disposed of earlier does not come to name a
    // newer one.
    s.nextHandle += 16;
    s.handles.emplace(handle, QByteArray(size, '\0'));
    return handle;
}

void DisposeHandle(std::intptr_t handle) { state().handles.erase(handle); }

qsizetype GetHandleSize(std::intptr_t handle) {
    const auto it = state().handles.find(handle);
    // -1 means an unknown handle, 0 an existing one without bytes.
    return it == state().handles.end() ? -1 : it->second.size();
}

// The pointer holds until the handle is disposed of, since adding or removing other map entries
// does not move this one. An unknown handle gives null.
char* HandleData(std::intptr_t handle) {
    const auto it = state().handles.find(handle);
    return it == state().handles.end() ? nullptr : it->second.data();
}

void HLock(std::intptr_t) {}    // our handles never move
void HUnlock(std::intptr_t) {}

namespace testing {
void SetMountedVolumes(std::optional<QStringList> mountPoints) { state().volumesOverride = std::move(mountPoints); }
void SetResourceForkNameResult(std::int32_t code) { state().forkNameResult = code; }
void FailNewHandle(bool fail) { state().failNewHandle = fail; }
int OpenForks() { return int(state().forks.size()); }
int LiveHandles() { return int(state().handles.size()); }
// Only the test settings go back to their defaults; volume numbers, nodes, open forks and handles
// stay as they are.
void Reset() {
    state().volumesOverride.reset();
    state().forkNameResult = 0;
    state().failNewHandle = false;
}
}  // namespace testing

}  // namespace mac::FileManager
