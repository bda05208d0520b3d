#pragma once
// Arrays of the object layer, read as objects (each read makes a new wrapper
// through the factory) or raw (the stored words). A word is address-sized;
// blocks of words hold them in host order, sizeof(CFReference) bytes each.
// Reading at an index outside the array, and exchanging there, raises
// OutOfBoundsException; the changing operations clamp their index as their
// comments say.
#include "platform/mac/CFObject.h"
#include "platform/mac/MemoryBlock.h"

#include <QList>

#include <cstdint>
#include <memory>

namespace mac {

class CFMutableArray;
using CFObjectList = QList<std::shared_ptr<CFObject>>;

class CFArray : public CFObject, public CFPropertyList {
public:
    CFArray();  // an empty array without callbacks
    // The objects' references; an empty list makes the class's empty array.
    // A nil element raises NilObjectException.
    explicit CFArray(const CFObjectList& values);
    // `count` words from the block, kept as objects (retained while stored).
    CFArray(const MemoryBlock& values, std::int32_t count);
    CFArray(CFReference reference, bool retain);

    std::int32_t Count() const;
    std::shared_ptr<CFObject> Value(std::int32_t index) const;  // nil for a word 0
    // The objects of a range (words 0 are left out).
    CFObjectList Values(std::int32_t start, std::int32_t length) const;
    CFReference RawValue(std::int32_t index) const;
    // The words of a range: a start below 0 counts from 0, a length beyond the
    // count is cut to the count, and the range stops at the end.
    QList<CFReference> RawValues(std::int32_t start, std::int32_t length) const;
    std::shared_ptr<CFMutableArray> GetMutableCopy() const;  // nil when no copy is made

protected:
    struct MutableTag {};
    explicit CFArray(MutableTag);
    cf::Array& object(const char* methodName, const char* className) const;
};

class CFMutableArray : public CFArray {
public:
    CFMutableArray();  // an empty mutable array that keeps its values as objects
    explicit CFMutableArray(const CFObjectList& values);
    CFMutableArray(CFReference reference, bool retain);

    using CFArray::RawValue;
    using CFArray::Value;
    // A nil object, nil block or word 0 raises CFNilObjectException and
    // changes nothing.
    void Append(const CFObject* value);
    void RawAppend(const MemoryBlock& block);  // stores the block's address
    void RawAppend(CFReference word);
    // An index below 0 inserts first, one beyond Count last.
    void Insert(std::int32_t index, const CFObject* value);
    void RawInsert(std::int32_t index, const MemoryBlock& block);
    void RawInsert(std::int32_t index, CFReference word);
    // An index below 0 replaces the first value, one at or beyond Count the last.
    void Value(std::int32_t index, const CFObject* value);
    void RawValue(std::int32_t index, const MemoryBlock& block);
    void RawValue(std::int32_t index, CFReference word);
    void Remove(std::int32_t index);  // outside 0..Count-1: nothing
    void RemoveAll();
    void Exchange(std::int32_t index1, std::int32_t index2);

private:
    cf::Array& array(const char* methodName);
    void insertWord(const char* methodName, std::int32_t index, CFReference word);
    void setWord(const char* methodName, std::int32_t index, CFReference word);
};

}  // namespace mac
