/*
 * Wraps File Manager handles and fork numbers in objects that own them, and fetches the resource
 * fork's name. An AliasData takes over a handle, makes one from references or fills one with
 * bytes; a ForkRef takes over an open fork. Both give up what they hold in Destructor(), which may
 * be called early and which the C++ destructor runs again without effect. Alias and fork results
 * are kept in the object, while the result of the name call is shared by the whole process.
 */
#include "platform/mac/FileBindings.h"

#include "framework/Failure.h"
#include "platform/mac/FSRef.h"
#include "platform/mac/FileManager.h"

#include <cstring>

namespace mac {

namespace fm = FileManager;

namespace {
constexpr std::int32_t kMissingInput = 2;
constexpr std::int32_t kInside = 3;
}  // namespace

// ---- AliasData

AliasData::AliasData(std::intptr_t handle) : pAliasHandle(handle) {}

AliasData::AliasData(const FSRef* target, const FSRef* fromFile) {
    if (!target) {
        pLastError = kMissingInput;
        throw framework::NilObjectException(QStringLiteral("AliasData: nil target"));
    }
    const MemoryBlock targetRecord = target->GetFSRefStruct();
    if (targetRecord.IsNil()) throw framework::NilObjectException(QStringLiteral("AliasData: target without a record"));
    std::intptr_t handle = 0;
    if (fromFile) {
        const MemoryBlock fromRecord = fromFile->GetFSRefStruct();
        if (fromRecord.IsNil())
            throw framework::NilObjectException(QStringLiteral("AliasData: starting point without a record"));
        pLastError = fm::FSNewAlias(fromRecord, targetRecord, handle);
    } else {
        pLastError = fm::FSNewAliasMinimal(targetRecord, handle);
    }
    // The handle decides, not the code. The code goes into the message because an object whose
    // constructor throws cannot be asked for LastError().
    if (handle == 0)
        throw framework::NilObjectException(QStringLiteral("AliasData: no alias made (%1)").arg(pLastError));
    pAliasHandle = handle;
}

AliasData::AliasData(const QByteArray& bytes) {
    // Empty input still gets a real handle of size 0; a result of 0 means that no handle was
    // given.
    pAliasHandle = fm::NewHandle(bytes.size());
    if (pAliasHandle == 0) return;
    fm::HLock(pAliasHandle);
    if (!bytes.isEmpty()) std::memcpy(fm::HandleData(pAliasHandle), bytes.constData(), size_t(bytes.size()));
    fm::HUnlock(pAliasHandle);
}

AliasData::~AliasData() { Destructor(); }

void AliasData::Destructor() {
    if (pAliasHandle != 0) fm::DisposeHandle(pAliasHandle);
    // Zero marks the handle as given up, so a second call does not dispose of it again.
    pAliasHandle = 0;
}

std::shared_ptr<FSRef> AliasData::resolve(const MemoryBlock& fromFile, bool& wasChanged) {
    // FSResolveAlias writes into this block in place, so it must have its full size beforehand.
    MemoryBlock target(fm::kRefSize);
    bool changed = false;
    pLastError = fm::FSResolveAlias(fromFile, pAliasHandle, target, changed);
    if (pLastError != 0) return nullptr;
    wasChanged = changed;
    return std::make_shared<FSRef>(target);
}

std::shared_ptr<FSRef> AliasData::Resolve(bool& wasChanged) {
    if (pAliasHandle == 0) {
        pLastError = kMissingInput;
        return nullptr;
    }
    return resolve(MemoryBlock(), wasChanged);
}

std::shared_ptr<FSRef> AliasData::Resolve(const FSRef* fromFile, bool& wasChanged) {
    if (pAliasHandle == 0 || !fromFile) {
        pLastError = kMissingInput;
        return nullptr;
    }
    const MemoryBlock from = fromFile->GetFSRefStruct();
    if (from.IsNil()) throw framework::NilObjectException(QStringLiteral("Resolve: starting point without a record"));
    return resolve(from, wasChanged);
}

QByteArray AliasData::GetData() const {
    if (pAliasHandle == 0) return {};
    fm::HLock(pAliasHandle);
    const char* data = fm::HandleData(pAliasHandle);
    // The length comes from the handle, so zero bytes inside the alias do not cut the copy short.
    const QByteArray bytes = data ? QByteArray(data, fm::GetHandleSize(pAliasHandle)) : QByteArray();
    fm::HUnlock(pAliasHandle);
    return bytes;
}

// ---- CarbonFileSystem

namespace CarbonFileSystem {

namespace {
// One value for all callers, created at first use; each GetResForkName call overwrites it.
std::int32_t& lastError() {
    static std::int32_t value = 0;
    return value;
}
}  // namespace

std::int32_t LastError() { return lastError(); }

QString GetResForkName() {
    try {
        MemoryBlock name(4096);
        lastError() = fm::FSGetResourceForkName(name);
        if (lastError() != 0) return {};
        const std::uint16_t units = name.Get<std::uint16_t>(0);
        // The count is in UTF-16 units: 13 units are the 26 bytes from 2 to 27.
        const QByteArray bytes = name.Bytes(2, qsizetype(units) * 2);
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), units);
    } catch (...) {
        lastError() = kInside;
        return {};
    }
}

}  // namespace CarbonFileSystem

// ---- ForkRef

ForkRef::ForkRef(std::int32_t refNum) : pForkRefNum(refNum) {}

ForkRef::~ForkRef() { Destructor(); }

void ForkRef::Destructor() {
    // A closed fork has number 0. Returning here also keeps LastError() as the first close left
    // it.
    if (pForkRefNum == 0) return;
    pLastError = fm::FSCloseFork(std::int16_t(pForkRefNum));
    // The number is dropped even if closing failed, because FSCloseFork forgets the fork before it
    // writes.
    pForkRefNum = 0;
}

MemoryBlock ForkRef::GetSize() {
    try {
        MemoryBlock size(8);
        std::int64_t bytes = 0;
        pLastError = fm::PBGetForkSizeSync(std::int16_t(pForkRefNum), bytes);
        if (pLastError != 0) return {};
        size.Set<std::int64_t>(0, bytes);
        return size;
    } catch (...) {
        pLastError = kInside;
        return {};
    }
}

std::int32_t ForkRef::ReadData(std::int32_t offset, const MemoryBlock& buffer) {
    try {
        const MemoryBlock sizeBlock = GetSize();
        // On failure GetSize gives a nil block, so the code must be tested before the size is read
        // from it.
        if (pLastError != 0) return -1;
        const std::int64_t size = sizeBlock.Get<std::int64_t>(0);
        if (size <= offset) return 0;
        // Asking for more than is left would bring an end-of-file code and thus -1. With a size of
        // 100, offset 90 and a 64-byte buffer, 10 bytes are requested and 10 is returned.
        const std::int64_t count = std::min<std::int64_t>(size - offset, buffer.Size());
        std::int64_t actual = 0;
        pLastError = fm::PBReadForkSync(std::int16_t(pForkRefNum), buffer.Data(), count, fm::fsFromStart, offset, actual);
        if (pLastError != 0) return -1;
        return std::int32_t(actual);
    } catch (...) {
        pLastError = kInside;
        return -1;
    }
}

std::int32_t ForkRef::WriteData(const MemoryBlock& buffer) {
    if (buffer.IsNil()) {
        pLastError = kMissingInput;
        return kMissingInput;
    }
    try {
        std::int64_t written = 0;
        // The mark starts at 0 and moves with reads as well as writes: after ReadData has taken 10
        // bytes from offset 90, the next write lands at 100.
        pLastError =
            fm::PBWriteForkSync(std::int16_t(pForkRefNum), buffer.Data(), buffer.Size(), fm::fsAtMark, 0, written);
        return pLastError;
    } catch (...) {
        pLastError = kInside;
        return kInside;
    }
}

}  // namespace mac
