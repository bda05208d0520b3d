/*
 * Turns folder items, volume numbers and directory IDs into reference records, and runs catalog,
 * permission, alias and resource-fork operations on the record an object holds. The making
 * constructors pass through making(), which drops the record on failure and settles which
 * exception leaves. Later operations mostly pass their result through record(), which sets what
 * LastError() and LastErrno() report, while GetCatalogInfo throws and leaves both alone. An item's
 * reference takes two steps, first its parent folder by volume and directory ID, then the name
 * inside that folder. Permissions travel as a 16-byte block inside an FSCatalogInfo.
 */
#include "platform/mac/FSRef.h"

#include "framework/Thread.h"
#include "platform/mac/FileBindings.h"
#include "platform/mac/FileManager.h"

#include <QStringList>

namespace mac {

namespace fm = FileManager;

namespace {
constexpr std::int32_t kNoItem = 2;
constexpr std::int32_t kInside = 3;
constexpr std::int32_t kNoRecord = 4;
}  // namespace

FSRefException::FSRefException(std::int32_t code, int errnoValue)
    : framework::Failure(QString()), pError(code), errno_(errnoValue) {}

// ---- FSCatalogInfo

FSCatalogInfo::FSCatalogInfo() : pFSCatalogInfoStruct(fm::kCatalogInfoSize) {}

void FSCatalogInfo::requireRecord() const {
    if (pFSCatalogInfoStruct.IsNil()) throw FSRefException(kNoRecord);
}

std::int32_t FSCatalogInfo::NodeID() const {
    requireRecord();
    return pFSCatalogInfoStruct.Get<std::int32_t>(fm::kNodeIDOffset);
}

void FSCatalogInfo::NodeID(std::int32_t id) {
    requireRecord();
    pFSCatalogInfoStruct.Set<std::int32_t>(fm::kNodeIDOffset, id);
}

MemoryBlock FSCatalogInfo::Permissions() const {
    requireRecord();
    return MemoryBlock::FromBytes(pFSCatalogInfoStruct.Bytes(fm::kPermissionsOffset, 16));
}

void FSCatalogInfo::Permissions(const MemoryBlock& block) {
    requireRecord();
    if (block.IsNil()) throw framework::NilObjectException(QStringLiteral("Permissions: nil block"));
    pFSCatalogInfoStruct.SetBytes(fm::kPermissionsOffset, block.Bytes(0, 16));
}

// ---- FSRef: making

FSRef::FSRef(const framework::FolderItem& item) { makeFromItem(item); }

FSRef::FSRef(std::int32_t vRefNum, std::int32_t dirID) {
    making([&] {
        MemoryBlock newRef;
        // Only the low 16 bits of the volume number count, so -100 and 65436 both name volume
        // -100.
        const std::int32_t r = fm::PBMakeFSRefSync(std::int16_t(vRefNum & 0xFFFF), dirID, newRef);
        if (r != 0) throw FSRefException(r, fm::LastErrno());
        pFSRefStruct = newRef;
    });
}

FSRef::FSRef(std::int32_t vRefNum) { makeFromVolume(vRefNum); }

FSRef::FSRef(const MemoryBlock& record) : pFSRefStruct(record) {}

void FSRef::makeFromVolume(std::int32_t vRefNum) {
    making([&] {
        MemoryBlock root;
        const std::int32_t r = fm::FSGetVolumeInfo(std::int16_t(vRefNum & 0xFFFF), root);
        if (r != 0) {
            // The code is kept in the object as well as thrown, since after Operator_Convert the
            // object outlives the exception.
            record(r);
            throw FSRefException(r, fm::LastErrno());
        }
        pFSRefStruct = root;
    });
}

void FSRef::makeFromItem(const framework::FolderItem& item) {
    making([&] {
        if (item.IsNil() || !item.Exists()) throw FSRefException(kNoItem);
        // A root has to go by its volume: MacDirID answers 1 for it, the number above the root,
        // which PBMakeFSRefSync refuses.
        if (fm::IsVolumeRoot(item)) {
            makeFromVolume(fm::MacVRefNum(item));
            return;
        }
        // MacDirID registers the parent folder as a node, which is what lets this constructor find
        // it by number. If the parent cannot be read the ID is 0, which matches no node, and the
        // constructor throws.
        const FSRef folder(fm::MacVRefNum(item), fm::MacDirID(item));
        if (folder.GetFSRefStruct().IsNil()) throw FSRefException(kNoRecord);
        MemoryBlock newRef;
        const std::int32_t r =
            fm::PBMakeFSRefUnicodeSync(folder.GetFSRefStruct(), item.Name(), fm::kUnicodeEncoding, newRef);
        if (r != 0) throw FSRefException(r, fm::LastErrno());
        pFSRefStruct = newRef;
    });
}

// A making constructor leaves no record when it fails: its own failure goes
// on as it is, any other becomes FSRefException 4.
void FSRef::making(const std::function<void()>& body) {
    try {
        body();
    } catch (const FSRefException&) {
        // This handler must come before the general one, which would replace the specific code by
        // 4.
        pFSRefStruct = MemoryBlock();
        throw;
    } catch (...) {
        pFSRefStruct = MemoryBlock();
        throw FSRefException(kNoRecord);
    }
}

void FSRef::Operator_Convert(const framework::FolderItem& item) { makeFromItem(item); }

std::int32_t FSRef::record(std::int32_t code) {
    pLastError = code;
    // Only negative codes come from the File Manager. The bindings' own positive codes have no
    // system call behind them, so the errno is cleared for them.
    lastErrno_ = code < 0 ? fm::LastErrno() : 0;
    return code;
}

// ---- Catalog information

std::shared_ptr<FSCatalogInfo> FSRef::GetCatalogInfo(std::uint32_t bitmap) const {
    auto info = std::make_shared<FSCatalogInfo>();
    // This block shares its storage with the record in `info`; filling it below is what fills the
    // object returned.
    MemoryBlock catalog = info->GetFSCatalogInfoStruct();
    if (catalog.IsNil()) throw FSRefException(kNoRecord);
    if (pFSRefStruct.IsNil()) throw framework::NilObjectException(QStringLiteral("GetCatalogInfo: no reference record"));
    const std::int32_t r = fm::FSGetCatalogInfo(pFSRefStruct, bitmap, &catalog, nullptr, nullptr, nullptr);
    if (r != 0) throw FSRefException(r, fm::LastErrno());
    return info;
}

// Climbs from the item to the volume's root collecting names, then walks down again from the
// volume's folder. For /home/a/b on the volume "/", the list becomes b, a, home and is followed
// backwards.
framework::FolderItem FSRef::GetFolderItem() {
    try {
        QStringList names;
        MemoryBlock catalog(fm::kCatalogInfoSize), name(fm::kNameRecordSize), spec(fm::kSpecSize),
            parent(fm::kRefSize);
        if (pFSRefStruct.IsNil()) {
            record(kInside);
            return {};
        }
        std::int32_t r = fm::FSGetCatalogInfo(pFSRefStruct, fm::kFSCatInfoParentDirID, &catalog, &name, &spec, &parent);
        if (record(r) != 0) return {};
        const std::int16_t volume = spec.Get<std::int16_t>(0);
        // FSGetCatalogInfo reports 1 as the parent of a volume's root, so the climb ends there and
        // the root's own name is not collected.
        while (catalog.Get<std::uint32_t>(fm::kParentDirIDOffset) != 1) {
            const std::uint16_t units = name.Get<std::uint16_t>(0);
            // The record starts with a count of UTF-16 units and the characters follow at byte 2,
            // so a name of 3 units fills bytes 2 to 7.
            if (units > 0)
                names << QString(reinterpret_cast<const QChar*>(name.Bytes(2, units * 2).constData()), units);
            // The next call writes into `parent`, so the reference it reads from needs a block of
            // its own.
            const MemoryBlock at = MemoryBlock::FromBytes(parent.Bytes());
            r = fm::FSGetCatalogInfo(at, fm::kFSCatInfoParentDirID, &catalog, &name, &spec, &parent);
            if (record(r) != 0) return {};
            framework::Thread::Yield();
        }
        framework::FolderItem item;
        for (const fm::Volume& v : fm::MountedVolumes()) {
            if (v.vRefNum == volume) {
                item = v.folder;
                break;
            }
            framework::Thread::Yield();
        }
        // The record's volume is not among those mounted now.
        if (item.IsNil()) {
            record(fm::nsvErr);
            return {};
        }
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            item = item.Child(names[i]);
            if (item.IsNil() || !item.Exists()) {
                record(fm::fnfErr);
                return {};
            }
            framework::Thread::Yield();
        }
        return item;
    } catch (const framework::ThreadKilled&) {
        // A killed thread has to unwind; the handler below would turn the kill into an ordinary
        // code 3.
        throw;
    } catch (...) {
        record(kInside);
        return {};
    }
}

MemoryBlock FSRef::GetPermissions() const { return GetCatalogInfo(fm::kFSCatInfoPermissions)->Permissions(); }

std::int32_t FSRef::SetCatalogInfo(const FSCatalogInfo* info, std::uint32_t bitmap) {
    try {
        if (!info || pFSRefStruct.IsNil()) return record(kInside);
        return record(fm::FSSetCatalogInfo(pFSRefStruct, bitmap, info->GetFSCatalogInfoStruct()));
    } catch (...) {
        return record(kInside);
    }
}

// The block is copied outside any handler, so a nil or short one raises here instead of giving a
// code. Only the permissions bit is passed on, so the zeroed rest of the new record is not applied
// to the item.
std::int32_t FSRef::SetPermissions(const MemoryBlock& block) {
    FSCatalogInfo info;
    info.Permissions(block);
    return SetCatalogInfo(&info, fm::kFSCatInfoPermissions);
}

std::int32_t FSRef::CopyPermissions(const FSRef* source) {
    if (!source) throw framework::NilObjectException(QStringLiteral("CopyPermissions: nil source"));
    const MemoryBlock permissions = source->GetPermissions();
    if (permissions.IsNil() || source->LastError() != 0) return source->LastError();
    return SetPermissions(permissions);
}

// ---- Alias and resource fork

std::shared_ptr<AliasData> FSRef::GetAlias(const FSRef* fromFile) const {
    return std::make_shared<AliasData>(this, fromFile);
}

std::shared_ptr<ForkRef> FSRef::OpenResFork(bool forWriting) {
    try {
        if (pFSRefStruct.IsNil()) {
            record(kInside);
            return nullptr;
        }
        const QString name = CarbonFileSystem::GetResForkName();
        // The name's result is kept in one shared place, so it is read right after the call,
        // before another call can replace it.
        if (CarbonFileSystem::LastError() != 0) {
            record(CarbonFileSystem::LastError());
            return nullptr;
        }
        std::int16_t refNum = 0;
        const std::int32_t r = fm::PBOpenForkSync(pFSRefStruct, name, forWriting ? fm::fsWrPerm : fm::fsRdPerm, refNum);
        if (record(r) != 0) return nullptr;
        // From here the ForkRef owns the open fork and closes it when the last pointer goes.
        return std::make_shared<ForkRef>(refNum);
    } catch (...) {
        record(kInside);
        return nullptr;
    }
}

std::int32_t FSRef::DeleteResourceFork() {
    try {
        const QString name = CarbonFileSystem::GetResForkName();
        if (CarbonFileSystem::LastError() != 0) return record(CarbonFileSystem::LastError());
        if (pFSRefStruct.IsNil()) return record(kInside);
        return record(fm::PBDeleteForkSync(pFSRefStruct, name));
    } catch (...) {
        return record(kInside);
    }
}

}  // namespace mac
