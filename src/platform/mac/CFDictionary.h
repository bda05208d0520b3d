#pragma once
// Dictionaries of the object layer, read as objects (keys and values wrapped
// anew at every read) or raw (the stored words; blocks hold them in host
// order, sizeof(CFReference) bytes each). Dictionaries made here keep their
// keys and values as objects and find keys by equality, so a second string
// with the same text finds the entry. A block of 0 bytes is not nil: empty
// lists and empty dictionaries work like any other.
#include "platform/mac/CFArray.h"
#include "platform/mac/CFObject.h"
#include "platform/mac/MemoryBlock.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace mac {

class CFMutableDictionary;
class iCFDictionaryApplier;

class CFDictionary : public CFObject, public CFPropertyList {
public:
    // `count` keys and values from the two blocks; either block nil raises
    // CFNilObjectException("Constructor(MemoryBlocks)").
    CFDictionary(const MemoryBlock& keys, const MemoryBlock& values, std::int32_t count);
    // Key i with value i; values beyond the keys are ignored, fewer values
    // than keys raise OutOfBoundsException, a nil element NilObjectException.
    CFDictionary(const CFObjectList& keys, const CFObjectList& values);
    CFDictionary(CFReference reference, bool retain);

    std::shared_ptr<CFMutableDictionary> GetMutableCopy() const;  // nil when no copy is made
    std::int32_t Count() const;
    // The value of the key, nil (0) when it is missing. A nil key raises
    // NilObjectException.
    std::shared_ptr<CFObject> Value(const CFObject* key) const;
    CFReference RawValue(CFReference key) const;
    bool HasKey(CFReference key) const;      // false for 0
    bool HasKey(const CFObject* key) const;  // false for nil, without a check
    // Hands every entry to the applier (which becomes the current one).
    void ApplyFunction(std::shared_ptr<iCFDictionaryApplier> applier, std::intptr_t context) const;
    // Fills both with new blocks (entry i of one belongs to entry i of the other).
    void GetRawKeysAndValues(MemoryBlock& keys, MemoryBlock& values) const;
    // Replaces both lists, element i of one belonging to element i of the other.
    void GetKeysAndValues(CFObjectList& keys, CFObjectList& values) const;
    MemoryBlock GetRawKeys() const;
    CFObjectList GetKeys() const;
    MemoryBlock GetRawValues() const;
    CFObjectList GetValues() const;

protected:
    struct MutableTag {};
    explicit CFDictionary(MutableTag);
    cf::Dictionary& object(const char* methodName, const char* className) const;

private:
    explicit CFDictionary(std::pair<MemoryBlock, MemoryBlock> blocks);
    CFObjectList wrapped(const MemoryBlock& block, const char* methodName) const;
};

class CFMutableDictionary : public CFDictionary {
public:
    CFMutableDictionary();
    CFMutableDictionary(CFReference reference, bool retain);

    using CFDictionary::RawValue;
    using CFDictionary::Value;
    // Adds the entry or replaces its value; a nil value removes the key. A
    // nil key (0) raises CFNilObjectException.
    void Value(const CFObject* key, const CFObject* value);
    void RawValue(CFReference key, CFReference value);
    void Remove(const CFObject* key);  // a nil key raises NilObjectException
    void RemoveRaw(CFReference key);   // 0 raises CFNilObjectException("Remove")
    void RemoveAll();

private:
    cf::Dictionary& dictionary(const char* methodName);
};

}  // namespace mac
