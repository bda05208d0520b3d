/*
 * Gives typed access to reference-counted arrays, fixed and mutable, whose storage is a cf::Array
 * reached through the held reference. Readers fetch it through object(), and changes go through
 * array(), which also demands that it be mutable. Indexes start at zero, but bad ones are treated
 * differently: RawValue and Exchange check the range, insertions and replacements clamp, Remove
 * ignores them, and RawValues cuts its range to fit. Additions and replacements, apart from the
 * list constructor, share insertWord and setWord, which reject a zero reference.
 */
#include "platform/mac/CFArray.h"

#include "platform/mac/CoreFoundation.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace mac {

namespace {

const char* const kArray = "CFArray";
const char* const kMutableArray = "CFMutableArray";
constexpr qsizetype kWord = sizeof(CFReference);

const cf::ArrayCallBacks* arrayCallBacks() {
    return reinterpret_cast<const cf::ArrayCallBacks*>(CoreFoundation::ArrayCallbacks().Data());
}

// Collects the references in list order. A nil element throws here, before the callers have handed
// any element to an array.
std::vector<CFReference> referencesOf(const CFObjectList& values) {
    std::vector<CFReference> refs;
    refs.reserve(size_t(values.size()));
    for (const auto& v : values) {
        if (!v) throw framework::NilObjectException(QStringLiteral("CFArray: nil element"));
        refs.push_back(v->GetReference());
    }
    return refs;
}

}  // namespace

CFArray::CFArray() { adopt(cf::ArrayCreate(nullptr, 0, nullptr), "Constructor", kArray); }

CFArray::CFArray(MutableTag) {
    adopt(cf::ArrayCreate(nullptr, 0, arrayCallBacks(), true), "Constructor", kMutableArray);
}

CFArray::CFArray(const CFObjectList& values) {
    const std::vector<CFReference> refs = referencesOf(values);
    // An empty list gets no callbacks, like the default constructor, as there are no elements to
    // manage.
    adopt(cf::ArrayCreate(refs.data(), qsizetype(refs.size()), refs.empty() ? nullptr : arrayCallBacks()),
          "Constructor", kArray);
}

CFArray::CFArray(const MemoryBlock& values, std::int32_t count) {
    if (values.IsNil()) throw framework::NilObjectException(QStringLiteral("CFArray: nil block"));
    // Dividing the block size avoids an overflow that multiplying the count could cause, and
    // ignores a partial last word: with 8-byte references a 20-byte block holds 2, so a count of 3
    // throws. Rejecting negative counts here also protects the size_t cast below.
    if (count < 0 || count > values.Size() / kWord)
        throw framework::OutOfBoundsException(
            QStringLiteral("CFArray: %1 words in a block of %2 bytes").arg(count).arg(values.Size()));
    std::vector<CFReference> refs(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) refs[size_t(i)] = values.Get<CFReference>(i * kWord);
    adopt(cf::ArrayCreate(refs.data(), count, arrayCallBacks()), "Constructor", kArray);
}

CFArray::CFArray(CFReference reference, bool retain) : CFObject(reference, retain) {}

cf::Array& CFArray::object(const char* methodName, const char* className) const {
    return typed<cf::Array>(cf::kArrayTypeID, methodName, className);
}

std::int32_t CFArray::Count() const { return std::int32_t(object("Count", kArray).values.size()); }

CFReference CFArray::RawValue(std::int32_t index) const {
    const cf::Array& a = object("RawValue", kArray);
    cf::RequireRange(index, 1, qsizetype(a.values.size()), "RawValue");
    return a.values[size_t(index)];
}

std::shared_ptr<CFObject> CFArray::Value(std::int32_t index) const {
    return CoreFoundation::CreateObjectFromReference(RawValue(index), true);
}

QList<CFReference> CFArray::RawValues(std::int32_t start, std::int32_t length) const {
    const cf::Array& a = object("RawValues", kArray);
    QList<CFReference> result;
    const qsizetype count = qsizetype(a.values.size());
    // The range is cut to what exists. With 5 elements, start 3 and length 10 give n = 5, then 2,
    // so elements 3 and 4 are returned. A start of 7 makes n = -2 and the result is empty. A
    // negative start becomes 0 without shortening the length.
    qsizetype n = std::min<qsizetype>(length, count);
    const qsizetype from = std::max<qsizetype>(start, 0);
    n = std::min(n, count - from);
    for (qsizetype i = 0; i < n; ++i) result.append(a.values[size_t(from + i)]);
    return result;
}

CFObjectList CFArray::Values(std::int32_t start, std::int32_t length) const {
    CFObjectList result;
    for (CFReference word : RawValues(start, length)) {
        // Zero words and references that yield no wrapper are left out, so the result can be
        // shorter than RawValues for the same range, and positions need not match.
        if (word == 0) continue;
        if (auto object = CoreFoundation::CreateObjectFromReference(word, true)) result.append(std::move(object));
    }
    return result;
}

std::shared_ptr<CFMutableArray> CFArray::GetMutableCopy() const {
    // Called for its type check alone; the returned array is not needed.
    object("GetMutableCopy", kArray);
    const CFReference copy = cf::ArrayCreateMutableCopy(pCFObjectRef);
    if (copy == 0) return nullptr;
    // The copy already carries the reference its creation gave us, so it is wrapped with retain
    // false; retaining again would leak it.
    return std::make_shared<CFMutableArray>(copy, false);
}

// ---- CFMutableArray

CFMutableArray::CFMutableArray() : CFArray(MutableTag{}) {}

CFMutableArray::CFMutableArray(const CFObjectList& values) : CFArray(MutableTag{}) {
    const std::vector<CFReference> refs = referencesOf(values);
    cf::Array& a = array("Constructor");
    for (CFReference r : refs) a.Insert(qsizetype(a.values.size()), r);
}

// Mutability is not tested here: wrapping a fixed array succeeds, and the first attempt to change
// it fails in array().
CFMutableArray::CFMutableArray(CFReference reference, bool retain) : CFArray(reference, retain) {}

cf::Array& CFMutableArray::array(const char* methodName) {
    cf::Array& a = object(methodName, kMutableArray);
    cf::RequireMutable(a.isMutable, "array");
    return a;
}

void CFMutableArray::insertWord(const char* methodName, std::int32_t index, CFReference word) {
    cf::Array& a = array(methodName);
    if (word == 0) throw CFNilObjectException(QString::fromLatin1(methodName), QString::fromLatin1(kMutableArray));
    // The upper bound is the size itself, so an insertion can land after the last element. With 3
    // elements, index -4 inserts at 0 and index 99 at 3.
    const qsizetype at = std::clamp<qsizetype>(index, 0, qsizetype(a.values.size()));
    a.Insert(at, word);
}

void CFMutableArray::setWord(const char* methodName, std::int32_t index, CFReference word) {
    cf::Array& a = array(methodName);
    if (word == 0) throw CFNilObjectException(QString::fromLatin1(methodName), QString::fromLatin1(kMutableArray));
    // Must come before the clamp: with no elements the upper bound would be -1, below the lower
    // one, which std::clamp does not allow.
    if (a.values.empty())
        throw framework::OutOfBoundsException(QStringLiteral("%1: the array is empty").arg(QLatin1String(methodName)));
    // Here the bound is the last element, so with 3 elements index 99 replaces element 2 and the
    // array never grows.
    const qsizetype at = std::clamp<qsizetype>(index, 0, qsizetype(a.values.size()) - 1);
    a.Set(at, word);
}

void CFMutableArray::Append(const CFObject* value) {
    // The largest index is clamped to the current size, which makes this an append. A null value
    // becomes the zero word that insertWord rejects.
    insertWord("Append", std::numeric_limits<std::int32_t>::max(), value ? value->GetReference() : 0);
}
void CFMutableArray::RawAppend(const MemoryBlock& block) {
    // The stored word is the block's address, not a reference read from its contents.
    insertWord("RawAppend:MemoryBlock", std::numeric_limits<std::int32_t>::max(), block.Address());
}
void CFMutableArray::RawAppend(CFReference word) {
    insertWord("RawAppend:Integer", std::numeric_limits<std::int32_t>::max(), word);
}
void CFMutableArray::Insert(std::int32_t index, const CFObject* value) {
    insertWord("Insert", index, value ? value->GetReference() : 0);
}
void CFMutableArray::RawInsert(std::int32_t index, const MemoryBlock& block) {
    insertWord("RawInsert:MemoryBlock", index, block.Address());
}
void CFMutableArray::RawInsert(std::int32_t index, CFReference word) { insertWord("RawInsert:Integer", index, word); }
void CFMutableArray::Value(std::int32_t index, const CFObject* value) {
    setWord("Value", index, value ? value->GetReference() : 0);
}
void CFMutableArray::RawValue(std::int32_t index, const MemoryBlock& block) {
    setWord("RawValue:MemoryBlock", index, block.Address());
}
void CFMutableArray::RawValue(std::int32_t index, CFReference word) { setWord("RawValue:Integer", index, word); }

void CFMutableArray::Remove(std::int32_t index) {
    cf::Array& a = array("Remove");
    // An index outside the array is ignored without an error, but a fixed array is still refused
    // by the line above.
    if (index >= 0 && index < qsizetype(a.values.size())) a.Remove(index);
}

void CFMutableArray::RemoveAll() { array("RemoveAll").RemoveAll(); }

void CFMutableArray::Exchange(std::int32_t index1, std::int32_t index2) {
    cf::Array& a = array("Exchange");
    cf::RequireRange(index1, 1, qsizetype(a.values.size()), "Exchange");
    cf::RequireRange(index2, 1, qsizetype(a.values.size()), "Exchange");
    // Both indexes are checked before anything moves. The words are swapped directly, not through
    // Set, because the array holds the same references afterwards and no ownership changes.
    std::swap(a.values[size_t(index1)], a.values[size_t(index2)]);
}

}  // namespace mac
