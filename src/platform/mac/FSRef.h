#pragma once
// File-system references: one reference record (FileManager.h) naming an
// existing file or folder, with its catalog information, permissions, alias
// record and resource fork.
//
// Two ways to fail: the making constructors and the catalog read raise
// FSRefException; the other operations keep their result code in
// LastError() (0 success, a negative File Manager code, 3 a failure inside)
// and return it, or return nil. Codes of the bindings themselves: 2 no item,
// or one that does not exist; 3 a failure inside; 4 no parent reference or
// catalog record, or another failure while a reference is made.
#include "framework/Failure.h"
#include "framework/FolderItem.h"
#include "platform/mac/MemoryBlock.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace mac {

class AliasData;
class ForkRef;

// The failure of the file-system bindings: a code, and the errno of the
// system call behind it when there was one.
class FSRefException : public framework::Failure {
public:
    explicit FSRefException(std::int32_t code, int errnoValue = 0);
    std::int32_t Error() const { return pError; }
    int Errno() const { return errno_; }

private:
    std::int32_t pError;
    int errno_;
};

// One catalog-information record (144 bytes, zero-filled when made) with
// typed access to the node ID and the permissions.
class FSCatalogInfo {
public:
    FSCatalogInfo();
    MemoryBlock GetFSCatalogInfoStruct() const { return pFSCatalogInfoStruct; }  // the record itself
    std::int32_t NodeID() const;
    void NodeID(std::int32_t id);
    MemoryBlock Permissions() const;  // a copy of the 16 bytes
    // Copies the block's first 16 bytes; a smaller block raises
    // OutOfBoundsException, a nil one NilObjectException.
    void Permissions(const MemoryBlock& block);

private:
    void requireRecord() const;
    MemoryBlock pFSCatalogInfoStruct;
};

class FSRef {
public:
    // The reference of an existing item; FSRefException 2 for a nil or
    // missing item.
    explicit FSRef(const framework::FolderItem& item);
    // The reference of a volume's folder by its volume reference number and
    // node ID, and of a volume's root folder.
    FSRef(std::int32_t vRefNum, std::int32_t dirID);
    explicit FSRef(std::int32_t vRefNum);
    // Adopts a record without copying or checking it (nil included).
    explicit FSRef(const MemoryBlock& record);

    MemoryBlock GetFSRefStruct() const { return pFSRefStruct; }  // the record itself, not a copy
    // Never changes LastError. No record: NilObjectException.
    std::shared_ptr<FSCatalogInfo> GetCatalogInfo(std::uint32_t bitmap) const;
    // The item rebuilt from its volume down by name; nil with the code in LastError.
    framework::FolderItem GetFolderItem();
    explicit operator framework::FolderItem() { return GetFolderItem(); }
    void Operator_Convert(const framework::FolderItem& item);
    std::int32_t LastError() const { return pLastError; }
    int LastErrno() const { return lastErrno_; }

    // An alias of this item (relative to `fromFile` when given).
    std::shared_ptr<AliasData> GetAlias(const FSRef* fromFile) const;
    MemoryBlock GetPermissions() const;
    std::int32_t SetCatalogInfo(const FSCatalogInfo* info, std::uint32_t bitmap);
    std::int32_t SetPermissions(const MemoryBlock& block);
    std::int32_t CopyPermissions(const FSRef* source);
    std::shared_ptr<ForkRef> OpenResFork(bool forWriting);
    std::int32_t DeleteResourceFork();

private:
    void making(const std::function<void()>& body);
    void makeFromItem(const framework::FolderItem& item);
    void makeFromVolume(std::int32_t vRefNum);
    std::int32_t record(std::int32_t code);  // keeps the code (and the errno) as the last result

    MemoryBlock pFSRefStruct;
    std::int32_t pLastError = 0;
    int lastErrno_ = 0;
};

}  // namespace mac
