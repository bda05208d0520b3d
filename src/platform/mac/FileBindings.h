#pragma once
// The bindings the file-system reference uses: alias records held in a
// handle, the name of the resource fork, and open forks. They report through
// LastError() (0 success, a negative File Manager code, 2 a missing input,
// 3 a failure inside) rather than by raising, except where noted.
#include "platform/mac/MemoryBlock.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace mac {

class FSRef;

class AliasData {
public:
    explicit AliasData(std::intptr_t handle);  // takes over an alias handle
    // An alias of `target`, relative to `fromFile` when given. A nil target,
    // or no alias made, raises NilObjectException.
    AliasData(const FSRef* target, const FSRef* fromFile);
    // A new handle holding the bytes (GetData's inverse).
    explicit AliasData(const QByteArray& bytes);
    ~AliasData();
    AliasData(const AliasData&) = delete;
    AliasData& operator=(const AliasData&) = delete;

    std::intptr_t Handle() const { return pAliasHandle; }
    std::int32_t LastError() const { return pLastError; }
    // The item the alias names, nil on failure; `wasChanged` is set only on success.
    std::shared_ptr<FSRef> Resolve(bool& wasChanged);
    std::shared_ptr<FSRef> Resolve(const FSRef* fromFile, bool& wasChanged);
    QByteArray GetData() const;  // "" without a handle
    void Destructor();

    std::intptr_t pAliasHandle = 0;

private:
    std::shared_ptr<FSRef> resolve(const MemoryBlock& fromFile, bool& wasChanged);
    std::int32_t pLastError = 0;
};

namespace CarbonFileSystem {
std::int32_t LastError();
// The name of the resource fork; "" on failure (the code in LastError).
QString GetResForkName();
}  // namespace CarbonFileSystem

class ForkRef {
public:
    explicit ForkRef(std::int32_t refNum);  // takes over an open fork
    ~ForkRef();
    ForkRef(const ForkRef&) = delete;
    ForkRef& operator=(const ForkRef&) = delete;

    std::int32_t GetRefNum() const { return pForkRefNum; }
    std::int32_t LastError() const { return pLastError; }
    // The fork's size as 8 bytes (host order); nil on failure.
    MemoryBlock GetSize();
    // Reads from `offset` into the buffer: the count read, 0 at or past the
    // end, -1 on failure.
    std::int32_t ReadData(std::int32_t offset, const MemoryBlock& buffer);
    // Writes the whole buffer at the fork's mark; the result code.
    std::int32_t WriteData(const MemoryBlock& buffer);
    // Closes the fork (once); what was written reaches the file now, and
    // LastError tells how that went.
    void Destructor();

private:
    std::int32_t pForkRefNum = 0;
    std::int32_t pLastError = 0;
};

}  // namespace mac
