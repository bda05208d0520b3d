/*
 * Builds, reads and edits dictionaries whose keys and values are reference words. Object lists are
 * first turned into blocks of words, so both kinds of input end in the block constructor. Reads go
 * through object() for the type check, and edits through dictionary(), which also requires a
 * mutable one. The object forms of reading and editing are built on the raw forms: they unwrap
 * their arguments to words and wrap the words that come back.
 */
#include "platform/mac/CFDictionary.h"

#include "platform/mac/CoreFoundation.h"

#include <vector>

namespace mac {

namespace {

const char* const kDictionary = "CFDictionary";
const char* const kMutableDictionary = "CFMutableDictionary";
constexpr qsizetype kWord = sizeof(CFReference);

// The block's bytes are read directly as the callback structure, so the two layouts must agree.
const cf::DictionaryKeyCallBacks* keyCallBacks() {
    return reinterpret_cast<const cf::DictionaryKeyCallBacks*>(CoreFoundation::DictionaryKeyCallbacks().Data());
}
const cf::DictionaryValueCallBacks* valueCallBacks() {
    return reinterpret_cast<const cf::DictionaryValueCallBacks*>(CoreFoundation::DictionaryValueCallbacks().Data());
}

// Word i lies at byte i * kWord: with 8-byte references, three words fill 24 bytes at offsets 0, 8
// and 16.
MemoryBlock wordsBlock(const std::vector<CFReference>& words) {
    MemoryBlock block(qsizetype(words.size()) * kWord);
    for (size_t i = 0; i < words.size(); ++i) block.Set<CFReference>(qsizetype(i) * kWord, words[i]);
    return block;
}

// Gives the bare word. The caller's list keeps the object alive until the dictionary has been
// made.
CFReference referenceOf(const std::shared_ptr<CFObject>& object) {
    if (!object) throw framework::NilObjectException(QStringLiteral("CFDictionary: nil element"));
    return object->GetReference();
}

}  // namespace

CFDictionary::CFDictionary(const MemoryBlock& keys, const MemoryBlock& values, std::int32_t count) {
    if (keys.IsNil() || values.IsNil())
        throw CFNilObjectException(QStringLiteral("Constructor(MemoryBlocks)"), QString::fromLatin1(kDictionary));
    // Dividing the sizes counts whole words only. With 8-byte references a 20-byte block holds 2
    // entries, so a count of 3 is refused and the 4 spare bytes are never read.
    if (count < 0 || count > keys.Size() / kWord || count > values.Size() / kWord)
        throw framework::OutOfBoundsException(QStringLiteral("CFDictionary: %1 entries in blocks of %2 and %3 bytes")
                                                  .arg(count)
                                                  .arg(keys.Size())
                                                  .arg(values.Size()));
    std::vector<CFReference> k(static_cast<size_t>(count)), v(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        k[size_t(i)] = keys.Get<CFReference>(i * kWord);
        v[size_t(i)] = values.Get<CFReference>(i * kWord);
    }
    adopt(cf::DictionaryCreate(k.data(), v.data(), count, keyCallBacks(), valueCallBacks()), "Constructor",
          kDictionary);
}

// Both blocks must exist before the delegated constructor runs, so the lambda returns them as a
// pair. Elements are checked index by index, the key before the missing value: 3 keys with 2
// values fail at index 2, but if that third key is nil, the nil element is what gets reported.
CFDictionary::CFDictionary(const CFObjectList& keys, const CFObjectList& values) : CFDictionary([&] {
    std::vector<CFReference> k, v;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        k.push_back(referenceOf(keys[i]));
        if (i >= values.size())
            throw framework::OutOfBoundsException(
                QStringLiteral("CFDictionary: %1 keys and only %2 values").arg(keys.size()).arg(values.size()));
        v.push_back(referenceOf(values[i]));
    }
    return std::pair(wordsBlock(k), wordsBlock(v));
}()) {}

// The count can come from the keys alone because the lambda adds one value for each key.
CFDictionary::CFDictionary(std::pair<MemoryBlock, MemoryBlock> blocks)
    : CFDictionary(blocks.first, blocks.second, std::int32_t(blocks.first.Size() / kWord)) {}

// With a count of 0 there is nothing to read, so null arrays are passed. The final true asks for a
// mutable dictionary.
CFDictionary::CFDictionary(MutableTag) {
    adopt(cf::DictionaryCreate(nullptr, nullptr, 0, keyCallBacks(), valueCallBacks(), true), "Constructor",
          kMutableDictionary);
}

CFDictionary::CFDictionary(CFReference reference, bool retain) : CFObject(reference, retain) {}

cf::Dictionary& CFDictionary::object(const char* methodName, const char* className) const {
    return typed<cf::Dictionary>(cf::kDictionaryTypeID, methodName, className);
}

std::shared_ptr<CFMutableDictionary> CFDictionary::GetMutableCopy() const {
    // Called only for its type check; the copy is made from the reference.
    object("GetMutableCopy", kDictionary);
    const CFReference copy = cf::DictionaryCreateMutableCopy(pCFObjectRef);
    if (copy == 0) return nullptr;
    return std::make_shared<CFMutableDictionary>(copy, false);
}

std::int32_t CFDictionary::Count() const { return std::int32_t(object("Count", kDictionary).entries.size()); }

// The dictionary is checked before the key, so a wrong reference is reported even for key 0. The
// word returned is not retained here: the dictionary still owns it, and a caller who keeps it
// longer must retain it.
CFReference CFDictionary::RawValue(CFReference key) const {
    const cf::Dictionary& d = object("RawValue", kDictionary);
    if (key == 0) return 0;
    const qsizetype at = d.Find(key);
    return at < 0 ? 0 : d.entries[size_t(at)].second;
}

std::shared_ptr<CFObject> CFDictionary::Value(const CFObject* key) const {
    if (!key) throw framework::NilObjectException(QStringLiteral("Value: nil key"));
    // The wrapper retains the value, so it stays usable after the entry is removed or the
    // dictionary is gone.
    return CoreFoundation::CreateObjectFromReference(RawValue(key->GetReference()), true);
}

bool CFDictionary::HasKey(CFReference key) const {
    const cf::Dictionary& d = object("HasKey", kDictionary);
    return key != 0 && d.Find(key) >= 0;
}

bool CFDictionary::HasKey(const CFObject* key) const { return key && HasKey(key->GetReference()); }

void CFDictionary::ApplyFunction(std::shared_ptr<iCFDictionaryApplier> applier, std::intptr_t context) const {
    object("ApplyFunction", kDictionary);
    if (!applier) throw CFNilObjectException(QStringLiteral("ApplyFunction"), QString::fromLatin1(kDictionary));
    // The applier has to be set before the walk, because the call below passes on only the
    // function and the context. It is not reset afterwards.
    CoreFoundation::CustomDictionaryApplier(std::move(applier));
    const MemoryBlock function = CoreFoundation::GetDictionaryApplierFunction();
    cf::DictionaryApply(pCFObjectRef, function.Get<cf::DictionaryApplierFunction>(0), context);
}

void CFDictionary::GetRawKeysAndValues(MemoryBlock& keys, MemoryBlock& values) const {
    const cf::Dictionary& d = object("GetRawKeysAndValues", kDictionary);
    std::vector<CFReference> k, v;
    // One walk fills both vectors, which keeps key i and value i together.
    for (const auto& [key, value] : d.entries) k.push_back(key), v.push_back(value);
    keys = wordsBlock(k);
    values = wordsBlock(v);
}

// Follows the same entry order as GetRawValues, so the two blocks match as long as the dictionary
// isn't changed between the calls.
MemoryBlock CFDictionary::GetRawKeys() const {
    const cf::Dictionary& d = object("GetRawKeys", kDictionary);
    std::vector<CFReference> k;
    for (const auto& entry : d.entries) k.push_back(entry.first);
    return wordsBlock(k);
}

MemoryBlock CFDictionary::GetRawValues() const {
    const cf::Dictionary& d = object("GetRawValues", kDictionary);
    std::vector<CFReference> v;
    for (const auto& entry : d.entries) v.push_back(entry.second);
    return wordsBlock(v);
}

// Each wrapper retains its object. The words in the block carry no ownership of their own, so wrap
// them while the dictionary still holds its entries.
CFObjectList CFDictionary::wrapped(const MemoryBlock& block, const char* methodName) const {
    if (block.IsNil()) throw CFNilObjectException(QString::fromLatin1(methodName), QString::fromLatin1(kDictionary));
    CFObjectList result;
    for (qsizetype at = 0; at + kWord <= block.Size(); at += kWord)
        result.append(CoreFoundation::CreateObjectFromReference(block.Get<CFReference>(at), true));
    return result;
}

CFObjectList CFDictionary::GetKeys() const { return wrapped(GetRawKeys(), "GetKeys"); }

CFObjectList CFDictionary::GetValues() const { return wrapped(GetRawValues(), "GetValues"); }

void CFDictionary::GetKeysAndValues(CFObjectList& keys, CFObjectList& values) const {
    MemoryBlock k, v;
    GetRawKeysAndValues(k, v);
    // Both lists are complete before either output is replaced, so an exception while wrapping
    // leaves the caller's lists untouched.
    CFObjectList newKeys = wrapped(k, "GetKeysAndValues");
    CFObjectList newValues = wrapped(v, "GetKeysAndValues");
    keys = std::move(newKeys);
    values = std::move(newValues);
}

// ---- CFMutableDictionary

CFMutableDictionary::CFMutableDictionary() : CFDictionary(MutableTag{}) {}

CFMutableDictionary::CFMutableDictionary(CFReference reference, bool retain) : CFDictionary(reference, retain) {}

cf::Dictionary& CFMutableDictionary::dictionary(const char* methodName) {
    cf::Dictionary& d = object(methodName, kMutableDictionary);
    cf::RequireMutable(d.isMutable, "dictionary");
    return d;
}

void CFMutableDictionary::Value(const CFObject* key, const CFObject* value) {
    // Checked first so that a dictionary that can't be changed is reported under this method's
    // name, before any complaint about the key.
    dictionary("Value");
    if (!key) throw CFNilObjectException(QStringLiteral("Value"), QString::fromLatin1(kMutableDictionary));
    if (!value) {
        Remove(key);
        return;
    }
    RawValue(key->GetReference(), value->GetReference());
}

void CFMutableDictionary::RawValue(CFReference key, CFReference value) {
    cf::Dictionary& d = dictionary("RawValue");
    if (key == 0) throw CFNilObjectException(QStringLiteral("RawValue"), QString::fromLatin1(kMutableDictionary));
    // A 0 value is never stored, which lets RawValue return 0 for a missing key without confusion
    // for entries set here.
    if (value == 0) {
        RemoveRaw(key);
        return;
    }
    d.SetValue(key, value);
}

// A null wrapper is refused here; one whose reference is 0 gets through and is refused by
// RemoveRaw with the other exception type.
void CFMutableDictionary::Remove(const CFObject* key) {
    if (!key) throw framework::NilObjectException(QStringLiteral("Remove: nil key"));
    RemoveRaw(key->GetReference());
}

void CFMutableDictionary::RemoveRaw(CFReference key) {
    cf::Dictionary& d = dictionary("Remove");
    if (key == 0) throw CFNilObjectException(QStringLiteral("Remove"), QString::fromLatin1(kMutableDictionary));
    d.RemoveValue(key);
}

void CFMutableDictionary::RemoveAll() { dictionary("RemoveAll").RemoveAll(); }

}  // namespace mac
