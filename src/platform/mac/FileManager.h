#pragma once
// The file-system layer under the file-system bindings (FSRef, catalog
// information, alias records, forks): our own stand-in for the File Manager,
// Alias Manager and Memory Manager calls those bindings make.
//
// A reference record (80 bytes) names one file or folder by its volume and
// node ID. Volumes are the mounted file systems, each given a volume
// reference number (negative, from -100 down) by its mount point; node IDs
// are handed out per volume as items are first met (2 for the volume's root,
// 1 standing for "above the root"), and each remembers the item's path with
// its identity: device, inode and, where the file system keeps it, birth
// time. A record whose item was replaced or moved away no longer resolves
// (-43); a fork written here keeps its file's records valid.
//
// Catalog information comes from lstat; the catalog record (144 bytes) keeps
// the File Manager's field layout. A resource fork is the resource store of
// the file (framework/ResourceFork): reading a file that is no store gives an
// empty fork, and only a store or an empty file takes a written fork, so a
// user's file is never turned into a container. Alias records are the
// framework's alias records (framework/AliasRecord), held in handles.
//
// Results are 0 or a negative result code; a failed system call maps its
// errno to a code (ENOENT -43, EACCES/EPERM -54, ENOSPC -34, EROFS -44 ...)
// and leaves the errno in LastErrno(). Main thread only.
#include "framework/FolderItem.h"
#include "platform/mac/MemoryBlock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mac::FileManager {

// Result codes.
enum : std::int32_t {
    noErr = 0,
    dskFulErr = -34,
    nsvErr = -35,
    ioErr = -36,
    bdNamErr = -37,
    eofErr = -39,
    posErr = -40,
    fnfErr = -43,
    wPrErr = -44,
    fBsyErr = -47,
    dupFNErr = -48,
    opWrErr = -49,
    paramErr = -50,
    rfNumErr = -51,
    permErr = -54,
    wrPermErr = -61,
    memFullErr = -108,
    nilHandleErr = -109,
    dirNFErr = -120,
    mapReadErr = -199,
    notAFileErr = -1302,
    errFSForkNotFound = -1409,
};

// Record sizes.
constexpr qsizetype kRefSize = 80;
constexpr qsizetype kCatalogInfoSize = 144;
constexpr qsizetype kNameRecordSize = 512;  // a 16-bit count, then up to 255 UTF-16 units
constexpr qsizetype kSpecSize = 70;         // volume (16-bit) at 0, parent ID (32-bit) at 2

// Catalog information bits.
enum : std::uint32_t {
    kFSCatInfoTextEncoding = 0x1,
    kFSCatInfoNodeFlags = 0x2,
    kFSCatInfoVolume = 0x4,
    kFSCatInfoParentDirID = 0x8,
    kFSCatInfoNodeID = 0x10,
    kFSCatInfoCreateDate = 0x20,
    kFSCatInfoContentMod = 0x40,
    kFSCatInfoAttrMod = 0x80,
    kFSCatInfoAccessDate = 0x100,
    kFSCatInfoBackupDate = 0x200,
    kFSCatInfoPermissions = 0x400,
    kFSCatInfoFinderInfo = 0x800,
    kFSCatInfoFinderXInfo = 0x1000,
    kFSCatInfoValence = 0x2000,
    kFSCatInfoDataSizes = 0x4000,
    kFSCatInfoRsrcSizes = 0x8000,
};

// Offsets of the catalog record's fields (host byte order).
enum : qsizetype {
    kNodeFlagsOffset = 0,        // 16-bit; 0x10: a folder
    kVolumeOffset = 2,           // 16-bit
    kParentDirIDOffset = 4,      // 32-bit
    kNodeIDOffset = 8,           // 32-bit
    kCreateDateOffset = 16,      // dates: 16-bit high seconds, 32-bit low seconds,
    kContentModDateOffset = 24,  // 16-bit fraction, counted from 1904-01-01 UTC
    kAttributeModDateOffset = 32,
    kAccessDateOffset = 40,
    kBackupDateOffset = 48,
    kPermissionsOffset = 56,  // user ID (32), group ID (32), 0 (8), access (8), mode (16), 0 (32)
    kFinderInfoOffset = 72,      // 16 bytes
    kExtFinderInfoOffset = 88,   // 16 bytes
    kDataLogicalSizeOffset = 104,  // 64-bit
    kDataPhysicalSizeOffset = 112,
    kRsrcLogicalSizeOffset = 120,
    kRsrcPhysicalSizeOffset = 128,
    kValenceOffset = 136,  // 32-bit: entries of a folder
    kTextEncodingOffset = 140,
};
constexpr std::uint16_t kNodeIsDirectory = 0x10;
constexpr std::uint32_t kUnicodeEncoding = 0x0100;  // the encoding of the names handed in

// Fork position modes and permissions.
enum : std::uint16_t { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };
enum : std::int8_t { fsRdPerm = 1, fsWrPerm = 2 };

std::int32_t ErrorOf(int errnoValue);
int LastErrno();  // the errno behind the last failed call; 0 after a call that succeeded

// ---- Volumes and items
struct Volume {
    std::int16_t vRefNum;
    framework::FolderItem folder;
};
QList<Volume> MountedVolumes();
// The volume of an item and the node ID of the folder that holds it (0 when
// it cannot be had; see LastErrno).
std::int16_t MacVRefNum(const framework::FolderItem& item);
std::int32_t MacDirID(const framework::FolderItem& item);
// True for the root folder of a volume.
bool IsVolumeRoot(const framework::FolderItem& item);
// The record of an existing item, and the path a record names.
std::int32_t MakeRef(const QString& path, MemoryBlock& record);
std::int32_t PathOfRef(const MemoryBlock& record, QString& path);

// ---- Calls on records
std::int32_t PBMakeFSRefUnicodeSync(const MemoryBlock& parentRef, const QString& name, std::uint32_t textEncodingHint,
                                    MemoryBlock& newRef);
std::int32_t PBMakeFSRefSync(std::int16_t vRefNum, std::int32_t dirID, MemoryBlock& newRef);
std::int32_t FSGetVolumeInfo(std::int16_t vRefNum, MemoryBlock& rootRef);
// Any output may be null. The parent record of a volume's root is all zeros.
std::int32_t FSGetCatalogInfo(const MemoryBlock& ref, std::uint32_t bitmap, MemoryBlock* catalogInfo,
                              MemoryBlock* outName, MemoryBlock* spec, MemoryBlock* parentRef);
// Sets the permissions (mode, owner, group), the content-modification and
// access dates and the Finder info; other bits are refused with paramErr
// before anything changes.
std::int32_t FSSetCatalogInfo(const MemoryBlock& ref, std::uint32_t bitmap, const MemoryBlock& catalogInfo);

// ---- Forks
std::int32_t FSGetResourceForkName(MemoryBlock& nameRecord);
std::int32_t PBOpenForkSync(const MemoryBlock& ref, const QString& forkName, std::int8_t permissions,
                            std::int16_t& forkRefNum);
std::int32_t PBDeleteForkSync(const MemoryBlock& ref, const QString& forkName);
std::int32_t PBGetForkSizeSync(std::int16_t forkRefNum, std::int64_t& size);
std::int32_t PBReadForkSync(std::int16_t forkRefNum, char* buffer, std::int64_t requestCount,
                            std::uint16_t positionMode, std::int64_t positionOffset, std::int64_t& actualCount);
std::int32_t PBWriteForkSync(std::int16_t forkRefNum, const char* buffer, std::int64_t requestCount,
                             std::uint16_t positionMode, std::int64_t positionOffset, std::int64_t& actualCount);
// Closes the fork; a fork that was written goes to the file now (a fork
// that is no valid resource map is refused with mapReadErr and the file is
// left as it was).
std::int32_t FSCloseFork(std::int16_t forkRefNum);

// ---- Alias records
// An alias keeps its item's path and identity (device and inode). Resolving
// answers the item at that path only while it is the same item: fnfErr when
// it is gone, or when another item was made there after it moved. Records
// without an identity (older ones, the Mac's) resolve by their path.
std::int32_t FSNewAlias(const MemoryBlock& fromFile, const MemoryBlock& target, std::intptr_t& alias);
std::int32_t FSNewAliasMinimal(const MemoryBlock& target, std::intptr_t& alias);
// `fromFile` may be nil (no starting point).
std::int32_t FSResolveAlias(const MemoryBlock& fromFile, std::intptr_t alias, MemoryBlock& target, bool& wasChanged);

// ---- Memory Manager handles
std::intptr_t NewHandle(qsizetype size);  // 0 when it cannot be made
void DisposeHandle(std::intptr_t handle);
qsizetype GetHandleSize(std::intptr_t handle);  // -1 for no handle
char* HandleData(std::intptr_t handle);         // the handle's bytes; nullptr for no handle
void HLock(std::intptr_t handle);
void HUnlock(std::intptr_t handle);

namespace testing {
// Replaces the mounted volumes by these mount points ("/" is always one).
void SetMountedVolumes(std::optional<QStringList> mountPoints);
// FSGetResourceForkName answers `code` (0: as usual).
void SetResourceForkNameResult(std::int32_t code);
void FailNewHandle(bool fail);
int OpenForks();
int LiveHandles();
void Reset();
}  // namespace testing

}  // namespace mac::FileManager
