#pragma once
// What the Core Foundation wrappers share beyond their base: the factory that
// wraps a reference of any known type in the wrapper of its class, the
// callback records that the array and dictionary wrappers hand to the object
// layer, and the walk over a dictionary's entries.
#include "framework/Failure.h"
#include "platform/mac/CFObject.h"
#include "platform/mac/MemoryBlock.h"

#include <cstdint>
#include <memory>

namespace mac {

// A lookup of a key that the registry does not hold.
class KeyNotFoundException : public framework::Failure {
public:
    using framework::Failure::Failure;
};

// Makes the wrapper of one type: CreateObject takes over one retain that the
// caller holds on `reference`.
class iCFConstructor {
public:
    virtual ~iCFConstructor() = default;
    virtual std::shared_ptr<CFObject> CreateObject(CFReference reference) = 0;
    virtual std::int32_t TypeID() = 0;
};

// Receives the entries of a dictionary walk.
class iCFDictionaryApplier {
public:
    virtual ~iCFDictionaryApplier() = default;
    virtual void Apply(std::shared_ptr<CFObject> key, std::shared_ptr<CFObject> value, std::intptr_t context) = 0;
};

namespace CoreFoundation {

// The wrapper for `reference` in the class registered for its type ID; nil
// for 0 (nothing else happens then). With `retain` true the wrapper holds a
// retain of its own; with false it takes over the caller's. A type that no
// class is registered for raises KeyNotFoundException and leaves the
// reference's retain count as it was.
std::shared_ptr<CFObject> CreateObjectFromReference(CFReference reference, bool retain);
std::int32_t GetTypeOfObject(CFReference reference);
// Fills the registry (string, data, Boolean, URL, bundle, number, date, array,
// dictionary); CreateObjectFromReference runs it on its first real request.
void InitFactory();
bool FactoryBuilt();
void Retain(CFReference reference);

// The callback records, each made on its first request and the same block
// afterwards: an address-sized version word (0), then the addresses of
// RetainCallback, ReleaseCallback, CopyDescriptionCallback, EqualCallback
// and, in the key record, HashCallback.
MemoryBlock ArrayCallbacks();
MemoryBlock DictionaryKeyCallbacks();
MemoryBlock DictionaryValueCallbacks();
// A new block holding the address of DictionaryApplierFunction.
MemoryBlock GetDictionaryApplierFunction();
// The applier of the next walks; it stays until another replaces it.
void CustomDictionaryApplier(std::shared_ptr<iCFDictionaryApplier> applier);

CFReference RetainCallback(CFReference allocator, CFReference value);
void ReleaseCallback(CFReference allocator, CFReference value);
CFReference CopyDescriptionCallback(CFReference value);
bool EqualCallback(CFReference value1, CFReference value2);
std::uintptr_t HashCallback(CFReference value);
// Wraps key and value (retain true) and hands them to the current applier;
// does nothing when no applier was set.
void DictionaryApplierFunction(CFReference key, CFReference value, std::intptr_t context);

}  // namespace CoreFoundation

// The constructor classes of the registry, one per wrapper class.
template <typename Wrapper, std::int32_t kTypeID>
class CFWrapperConstructor : public iCFConstructor {
public:
    std::shared_ptr<CFObject> CreateObject(CFReference reference) override {
        return std::make_shared<Wrapper>(reference, false);
    }
    std::int32_t TypeID() override { return kTypeID; }
};

}  // namespace mac
