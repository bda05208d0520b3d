#pragma once
// Byte runs of the object layer. Positions and lengths count bytes from 0; a
// length, range or block size outside the data or the block raises
// OutOfBoundsException, a nil block NilObjectException.
#include "platform/mac/CFObject.h"
#include "platform/mac/MemoryBlock.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace mac {

class CFMutableData;

class CFData : public CFObject, public CFPropertyList {
public:
    CFData();  // empty data
    // The block's first `length` bytes, copied (length 0: empty data, the
    // block is not looked at).
    CFData(const MemoryBlock& block, std::int32_t length);
    explicit CFData(const MemoryBlock& block);  // all its bytes
    explicit CFData(const QByteArray& text);    // the text's bytes as they are
    CFData(CFReference reference, bool retain);

    // Assignment from a text: gives back the held data, then makes new data.
    void Operator_Convert(const QByteArray& text);
    explicit operator QByteArray() const { return GetBytesAsString(); }

    std::int32_t Length() const;
    MemoryBlock Value() const { return GetBytes(); }  // a new block with all the bytes
    // `length` bytes from `start` (0: all of them; never more than there are).
    MemoryBlock Value(std::int32_t start, std::int32_t length) const { return GetBytes(start, length); }
    std::shared_ptr<CFMutableData> GetMutableCopy() const;  // nil when no copy is made
    // The root object of the property list (XML or binary) in the bytes,
    // wrapped in its class; nil with a message in `errorText` when the bytes
    // are not a property list.
    std::shared_ptr<CFObject> CreateObjectFromPropertyList(QString& errorText) const;

protected:
    struct MutableTag {};
    CFData(MutableTag, const QByteArray& bytes);
    cf::Data& object(const char* methodName, const char* className) const;

private:
    MemoryBlock GetBytes(std::int32_t start, std::int32_t length) const;
    MemoryBlock GetBytes() const { return GetBytes(0, 0); }
    QByteArray GetBytesAsString() const;
};

class CFMutableData : public CFData {
public:
    CFMutableData();  // empty mutable data
    // Mutable data holding the block's first `length` bytes, or the text's bytes.
    CFMutableData(const MemoryBlock& block, std::int32_t length);
    explicit CFMutableData(const QByteArray& text);
    CFMutableData(CFReference reference, bool retain);

    using CFData::Length;
    void Append(const MemoryBlock& block);
    void Append(const MemoryBlock& block, std::int32_t length);
    void Delete(std::int32_t start, std::int32_t length);
    void Length(std::int32_t newLength);  // cuts, or extends with zero bytes
    void IncreaseLength(std::int32_t extraLength);
    // Replaces the range with all the block's bytes; a nil block deletes it.
    void ReplaceBytes(std::int32_t start, std::int32_t length, const MemoryBlock& block);

private:
    cf::Data& bytes(const char* methodName);
};

}  // namespace mac
