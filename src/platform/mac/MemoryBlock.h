#pragma once
// A block of bytes handed between the Mac bindings and their callers: the
// records, parameter words and byte runs that the bindings read and fill.
//
// A block is a reference: copies of a MemoryBlock share the same bytes, so a
// record handed out by an object and written by its caller changes the
// object. A default-constructed block is the nil block; reading or writing
// it throws NilObjectException. Numbers are read and written in the host's
// byte order at a byte offset; an offset or length outside the block throws
// OutOfBoundsException (a view made by View() over memory the block does not
// own is checked against the size it was given).
#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace mac {

class MemoryBlock {
public:
    MemoryBlock() = default;  // the nil block
    // A zero-filled block of `size` bytes (a negative size makes the nil block).
    explicit MemoryBlock(qsizetype size);
    // A new block holding a copy of `bytes`.
    static MemoryBlock FromBytes(const QByteArray& bytes);
    // A block over `size` bytes at `address` that it does not own; nil for
    // a null address.
    static MemoryBlock View(void* address, qsizetype size);

    bool IsNil() const { return !storage_; }
    explicit operator bool() const { return !IsNil(); }
    // Two blocks are the same when they share their bytes.
    friend bool operator==(const MemoryBlock& a, const MemoryBlock& b) { return a.storage_ == b.storage_; }

    qsizetype Size() const;
    // The address of the first byte (0 for the nil block).
    std::intptr_t Address() const;
    char* Data() const;

    // `length` bytes from `offset` (-1: to the end), copied.
    QByteArray Bytes(qsizetype offset = 0, qsizetype length = -1) const;
    // Copies `bytes` into the block at `offset`.
    void SetBytes(qsizetype offset, const QByteArray& bytes);

    template <typename T>
    T Get(qsizetype offset) const {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, at(offset, sizeof(T)), sizeof(T));
        return value;
    }
    template <typename T>
    void Set(qsizetype offset, T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(at(offset, sizeof(T)), &value, sizeof(T));
    }

private:
    struct Storage;
    char* at(qsizetype offset, qsizetype length) const;
    std::shared_ptr<Storage> storage_;
};

}  // namespace mac
