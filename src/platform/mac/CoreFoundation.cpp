/*
 * Turns bare references into wrappers of the matching class and supplies the callbacks that
 * containers and dictionary walks use. CreateObjectFromReference() looks up the reference's type
 * ID in a factory table, which is built on first use. The callback records are also filled on
 * first request and then reused. A dictionary walk enters through DictionaryApplierFunction(),
 * which wraps key and value and passes them to the applier set beforehand with
 * CustomDictionaryApplier(). Table, records and current applier live in one shared Module.
 */
#include "platform/mac/CoreFoundation.h"

#include "platform/mac/CFArray.h"
#include "platform/mac/CFBoolean.h"
#include "platform/mac/CFBundle.h"
#include "platform/mac/CFData.h"
#include "platform/mac/CFDate.h"
#include "platform/mac/CFDictionary.h"
#include "platform/mac/CFNumber.h"
#include "platform/mac/CFString.h"
#include "platform/mac/CFURL.h"

#include <map>
#include <vector>

namespace mac {

using CFStringConstructor = CFWrapperConstructor<CFString, cf::kStringTypeID>;
using CFDataConstructor = CFWrapperConstructor<CFData, cf::kDataTypeID>;
using CFBooleanConstructor = CFWrapperConstructor<CFBoolean, cf::kBooleanTypeID>;
using CFURLConstructor = CFWrapperConstructor<CFURL, cf::kURLTypeID>;
using CFBundleConstructor = CFWrapperConstructor<CFBundle, cf::kBundleTypeID>;
using CFNumberConstructor = CFWrapperConstructor<CFNumber, cf::kNumberTypeID>;
using CFDateConstructor = CFWrapperConstructor<CFDate, cf::kDateTypeID>;
using CFArrayConstructor = CFWrapperConstructor<CFArray, cf::kArrayTypeID>;
using CFDictionaryConstructor = CFWrapperConstructor<CFDictionary, cf::kDictionaryTypeID>;

namespace CoreFoundation {

namespace {

struct Module {
    std::map<std::int32_t, std::unique_ptr<iCFConstructor>> pFactory;
    MemoryBlock pArrayCallbacks;
    MemoryBlock pDictionaryKeyCallbacks;
    MemoryBlock pDictionaryValueCallbacks;
    std::shared_ptr<iCFDictionaryApplier> pCurDictionaryApplier;
};

// A function-local static is built on the first call, so code that runs during the start-up of
// other source files can already use it.
Module& module() {
    static Module m;
    return m;
}

// Fills the block once and returns it from then on; the entries of later calls are ignored. On a
// 64-bit build the copy starts at byte 8, directly after the version word.
template <typename Record>
MemoryBlock record(MemoryBlock& global, const Record& entries) {
    if (global.IsNil()) {
        global = MemoryBlock(sizeof(Record));
        // The version word stays as the zero-filled block has it.
        global.SetBytes(sizeof(std::intptr_t),
                        QByteArray(reinterpret_cast<const char*>(&entries) + sizeof(std::intptr_t),
                                   sizeof(Record) - sizeof(std::intptr_t)));
    }
    return global;
}

}  // namespace

void InitFactory() {
    std::vector<std::unique_ptr<iCFConstructor>> list;
    module().pFactory.clear();
    list.push_back(std::make_unique<CFStringConstructor>());
    list.push_back(std::make_unique<CFDataConstructor>());
    list.push_back(std::make_unique<CFBooleanConstructor>());
    list.push_back(std::make_unique<CFURLConstructor>());
    list.push_back(std::make_unique<CFBundleConstructor>());
    list.push_back(std::make_unique<CFNumberConstructor>());
    list.push_back(std::make_unique<CFDateConstructor>());
    list.push_back(std::make_unique<CFArrayConstructor>());
    list.push_back(std::make_unique<CFDictionaryConstructor>());
    for (auto& constructor : list) {
        const std::int32_t id = constructor->TypeID();
        // Filed under the ID the constructor itself reports. IDs must differ, since a second
        // constructor with the same ID would replace the first.
        module().pFactory[id] = std::move(constructor);
    }
}

bool FactoryBuilt() { return !module().pFactory.empty(); }

std::shared_ptr<CFObject> CreateObjectFromReference(CFReference reference, bool retain) {
    if (reference == 0) return nullptr;
    // An empty table means it was not built yet, so callers need not call InitFactory() first.
    if (module().pFactory.empty()) InitFactory();
    const std::int32_t type = GetTypeOfObject(reference);
    const auto it = module().pFactory.find(type);
    if (it == module().pFactory.end())
        throw KeyNotFoundException(QStringLiteral("no wrapper class for the type ID %1").arg(type));
    // Taken only after the lookup has succeeded, so the exception for an unknown type leaves the
    // retain count as it was.
    if (retain) Retain(reference);
    return it->second->CreateObject(reference);
}

std::int32_t GetTypeOfObject(CFReference reference) { return cf::GetTypeID(reference); }

void Retain(CFReference reference) {
    if (reference != 0) cf::Retain(reference);
}

MemoryBlock ArrayCallbacks() {
    return record(module().pArrayCallbacks,
                  cf::ArrayCallBacks{0, RetainCallback, ReleaseCallback, CopyDescriptionCallback, EqualCallback});
}

MemoryBlock DictionaryKeyCallbacks() {
    return record(module().pDictionaryKeyCallbacks,
                  cf::DictionaryKeyCallBacks{0, RetainCallback, ReleaseCallback, CopyDescriptionCallback,
                                             EqualCallback, HashCallback});
}

MemoryBlock DictionaryValueCallbacks() {
    return record(module().pDictionaryValueCallbacks,
                  cf::DictionaryValueCallBacks{0, RetainCallback, ReleaseCallback, CopyDescriptionCallback,
                                               EqualCallback});
}

MemoryBlock GetDictionaryApplierFunction() {
    MemoryBlock block(sizeof(cf::DictionaryApplierFunction));
    // The block holds the function's address, not its code, so its size is that of one pointer.
    block.Set<cf::DictionaryApplierFunction>(0, DictionaryApplierFunction);
    return block;
}

void CustomDictionaryApplier(std::shared_ptr<iCFDictionaryApplier> applier) {
    // There is a single slot: a new applier replaces the one before, and a null pointer clears it,
    // after which a walk calls nothing. Set it before the walk starts.
    module().pCurDictionaryApplier = std::move(applier);
}

CFReference RetainCallback(CFReference, CFReference value) {
    if (value != 0) cf::Retain(value);
    // By Core Foundation's convention a container stores what its retain callback returns, so the
    // value itself must come back.
    return value;
}

// The counterpart of RetainCallback(): both pass over 0, so the counts stay balanced for empty
// entries.
void ReleaseCallback(CFReference, CFReference value) {
    if (value != 0) cf::Release(value);
}

CFReference CopyDescriptionCallback(CFReference value) { return value == 0 ? 0 : cf::CopyDescription(value); }

bool EqualCallback(CFReference value1, CFReference value2) { return cf::Equal(value1, value2); }

// Used together with EqualCallback() for keys: keys that compare equal must have the same hash, or
// a lookup would miss them.
std::uintptr_t HashCallback(CFReference value) { return value == 0 ? 0 : cf::Hash(value); }

void DictionaryApplierFunction(CFReference key, CFReference value, std::intptr_t context) {
    // Held here as well, so an applier that starts a walk of its own (and
    // so replaces the current one) stays alive until its Apply returns.
    const std::shared_ptr<iCFDictionaryApplier> applier = module().pCurDictionaryApplier;
    if (!applier) return;
    // The dictionary only lends key and value, so each wrapper takes its own retain and may
    // outlive the walk. A reference of 0 reaches the applier as a null pointer, and a type without
    // a wrapper class raises KeyNotFoundException before Apply is called.
    std::shared_ptr<CFObject> keyWrapper = CreateObjectFromReference(key, true);
    std::shared_ptr<CFObject> valueWrapper = CreateObjectFromReference(value, true);
    applier->Apply(std::move(keyWrapper), std::move(valueWrapper), context);
}

}  // namespace CoreFoundation
}  // namespace mac
