/*
 * Holds a run of bytes behind a shared pointer, so copies of a block read and write the same
 * memory. Construction either allocates the bytes or points at memory owned elsewhere. Reads and
 * writes by offset pass through at(), the one place where ranges are checked, while Data() and
 * Address() hand out the raw start.
 */
#include "platform/mac/MemoryBlock.h"

#include "framework/Failure.h"

#include <vector>

namespace mac {

// data points into owned for an allocated block. For a view owned stays empty, and the memory at
// data must outlive the block and its copies.
struct MemoryBlock::Storage {
    std::vector<char> owned;
    char* data = nullptr;
    qsizetype size = 0;
};

MemoryBlock::MemoryBlock(qsizetype size) {
    if (size < 0) return;
    storage_ = std::make_shared<Storage>();
    storage_->owned.assign(size_t(size), '\0');
    storage_->data = storage_->owned.data();
    storage_->size = size;
}

MemoryBlock MemoryBlock::FromBytes(const QByteArray& bytes) {
    MemoryBlock block(bytes.size());
    if (!bytes.isEmpty()) std::memcpy(block.storage_->data, bytes.constData(), size_t(bytes.size()));
    return block;
}

MemoryBlock MemoryBlock::View(void* address, qsizetype size) {
    MemoryBlock block;
    if (!address || size < 0) return block;
    block.storage_ = std::make_shared<Storage>();
    block.storage_->data = static_cast<char*>(address);
    block.storage_->size = size;
    return block;
}

qsizetype MemoryBlock::Size() const {
    if (!storage_) throw framework::NilObjectException(QStringLiteral("nil memory block"));
    return storage_->size;
}

std::intptr_t MemoryBlock::Address() const {
    return storage_ ? reinterpret_cast<std::intptr_t>(storage_->data) : 0;
}

char* MemoryBlock::Data() const {
    if (!storage_) throw framework::NilObjectException(QStringLiteral("nil memory block"));
    return storage_->data;
}

char* MemoryBlock::at(qsizetype offset, qsizetype length) const {
    const qsizetype size = Size();
    // Comparing with size - offset avoids overflow in offset + length. In a block of 16, offset 12
    // takes length 4 but not 5.
    if (offset < 0 || length < 0 || offset > size || length > size - offset)
        throw framework::OutOfBoundsException(
            QStringLiteral("bytes %1..%2 outside a block of %3").arg(offset).arg(offset + length).arg(size));
    return storage_->data + offset;
}

QByteArray MemoryBlock::Bytes(qsizetype offset, qsizetype length) const {
    // An offset past the end makes this length negative, which at() then rejects.
    if (length < 0) length = Size() - offset;
    const char* p = at(offset, length);
    return QByteArray(p, length);
}

void MemoryBlock::SetBytes(qsizetype offset, const QByteArray& bytes) {
    char* p = at(offset, bytes.size());
    if (!bytes.isEmpty()) std::memcpy(p, bytes.constData(), size_t(bytes.size()));
}

}  // namespace mac
