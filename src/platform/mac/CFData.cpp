/*
 * Holds a run of bytes in a core data object and lets callers copy bytes out, parse them as a
 * property list or edit them in place. Constructors cut the wanted bytes from a block and hand
 * them to DataCreate, whose reference the wrapper adopts. Reads pass through object(), which names
 * the calling method for its type check, and edits through bytes(), which also requires mutable
 * data. Block and range checks come before the bytes are changed, so a refused edit leaves the
 * data as it was.
 */
#include "platform/mac/CFData.h"

#include "platform/mac/CoreFoundation.h"
#include "platform/mac/CFString.h"

namespace mac {

namespace {

const char* const kData = "CFData";
const char* const kMutableData = "CFMutableData";

// Returns its argument, so the check fits inside an expression or a constructor's initializer,
// ahead of the use of the block.
const MemoryBlock& nonNil(const MemoryBlock& block, const char* what) {
    if (block.IsNil()) throw framework::NilObjectException(QStringLiteral("%1: nil block").arg(QLatin1String(what)));
    return block;
}

QByteArray leadingBytes(const MemoryBlock& block, std::int32_t length, const char* what) {
    cf::RequireRange(0, length, nonNil(block, what).Size(), what);
    return block.Bytes(0, length);
}

}  // namespace

CFData::CFData() { adopt(cf::DataCreate(QByteArray()), "Constructor", kData); }

// Length 0 skips leadingBytes, so even a nil block gives empty data here.
CFData::CFData(const MemoryBlock& block, std::int32_t length) {
    adopt(cf::DataCreate(length == 0 ? QByteArray() : leadingBytes(block, length, "Constructor")), "Constructor",
          kData);
}

CFData::CFData(const MemoryBlock& block) : CFData(block, std::int32_t(nonNil(block, "Constructor").Size())) {}

CFData::CFData(const QByteArray& text) { adopt(cf::DataCreate(text), "Constructor", kData); }

CFData::CFData(MutableTag, const QByteArray& bytes) {
    adopt(cf::DataCreate(bytes, true), "Constructor", kMutableData);
}

CFData::CFData(CFReference reference, bool retain) : CFObject(reference, retain) {}

cf::Data& CFData::object(const char* methodName, const char* className) const {
    return typed<cf::Data>(cf::kDataTypeID, methodName, className);
}

void CFData::Operator_Convert(const QByteArray& text) {
    releaseHeld();
    adopt(cf::DataCreate(text), "Constructor", kData);
}

std::int32_t CFData::Length() const { return std::int32_t(object("Length", kData).bytes.size()); }

// Length 0 asks for everything and a negative one goes to the range check. The start is checked by
// itself, because a range that begins inside the data may run past the end: with 10 bytes, start 7
// and length 5, count is cut from 5 to 3. Start 4 with length 0 gives the last 6.
MemoryBlock CFData::GetBytes(std::int32_t start, std::int32_t length) const {
    const QByteArray& bytes = object("GetBytes", kData).bytes;
    if (length < 0) cf::RequireRange(start, length, bytes.size(), "Value");
    qsizetype count = length == 0 ? bytes.size() : std::min<qsizetype>(length, bytes.size());
    cf::RequireRange(start, 0, bytes.size(), "Value");
    count = std::min(count, bytes.size() - start);  // a range running past the end stops there
    return MemoryBlock::FromBytes(bytes.mid(start, count));
}

QByteArray CFData::GetBytesAsString() const { return GetBytes().Bytes(); }

std::shared_ptr<CFMutableData> CFData::GetMutableCopy() const {
    const cf::Data& d = object("GetMutableCopy", kData);
    const CFReference copy = cf::DataCreate(d.bytes, true);
    if (copy == 0) return nullptr;
    // The new copy's reference already belongs to this call, so the wrapper takes it over without
    // retaining it.
    return std::make_shared<CFMutableData>(copy, false);
}

std::shared_ptr<CFObject> CFData::CreateObjectFromPropertyList(QString& errorText) const {
    const cf::Data& d = object("CreateObjectFromPropertyList", kData);
    // Cleared first so that no old message survives a success. When parsing gives neither a root
    // nor an error text, the result is nil and the message stays empty.
    errorText.clear();
    QString error;
    const CFReference root = cf::PropertyListCreate(d.bytes, error);
    if (root != 0) return CoreFoundation::CreateObjectFromReference(root, false);
    if (!error.isEmpty()) {
        const CFReference message = cf::StringCreate(error);
        if (message != 0) errorText = CFString(message, false).Value();
    }
    return nullptr;
}

// ---- CFMutableData

CFMutableData::CFMutableData() : CFData(MutableTag{}, QByteArray()) {}

CFMutableData::CFMutableData(const MemoryBlock& block, std::int32_t length)
    : CFData(MutableTag{}, length == 0 ? QByteArray() : leadingBytes(block, length, "Constructor")) {}

CFMutableData::CFMutableData(const QByteArray& text) : CFData(MutableTag{}, text) {}

CFMutableData::CFMutableData(CFReference reference, bool retain) : CFData(reference, retain) {}

// A CFMutableData can be built around any reference, so mutability is tested at each edit. The
// result refers to the held object itself, not to a copy.
cf::Data& CFMutableData::bytes(const char* methodName) {
    cf::Data& d = object(methodName, kMutableData);
    cf::RequireMutable(d.isMutable, "data");
    return d;
}

void CFMutableData::Append(const MemoryBlock& block) { Append(block, std::int32_t(nonNil(block, "Append").Size())); }

// Unlike the constructor, this refuses a nil block even for length 0, since leadingBytes is called
// whatever the length.
void CFMutableData::Append(const MemoryBlock& block, std::int32_t length) {
    cf::Data& d = bytes("Append");
    d.bytes += leadingBytes(block, length, "Append");
}

void CFMutableData::Delete(std::int32_t start, std::int32_t length) {
    cf::Data& d = bytes("Delete");
    // QByteArray::remove would quietly shorten a range that runs past the end, so the range is
    // checked first.
    cf::RequireRange(start, length, d.bytes.size(), "Delete");
    d.bytes.remove(start, length);
}

void CFMutableData::Length(std::int32_t newLength) {
    cf::Data& d = bytes("Length");
    if (newLength < 0) cf::RequireRange(0, newLength, d.bytes.size(), "Length");
    const qsizetype old = d.bytes.size();
    d.bytes.resize(newLength);
    // resize leaves added bytes unset. Growing from 3 to 5 bytes therefore zeroes positions 3 and
    // 4; begin() is read after the resize because the storage may have moved.
    if (newLength > old) std::fill(d.bytes.begin() + old, d.bytes.end(), '\0');
}

void CFMutableData::IncreaseLength(std::int32_t extraLength) {
    cf::Data& d = bytes("IncreaseLength");
    if (extraLength < 0) cf::RequireRange(0, extraLength, d.bytes.size(), "IncreaseLength");
    d.bytes.append(QByteArray(extraLength, '\0'));
}

void CFMutableData::ReplaceBytes(std::int32_t start, std::int32_t length, const MemoryBlock& block) {
    cf::Data& d = bytes("ReplaceBytes");
    // Delete does its own range check. Otherwise the block may differ in size from the range: 5
    // bytes put over 3 make 10 bytes into 12.
    if (block.IsNil()) {
        Delete(start, length);
        return;
    }
    cf::RequireRange(start, length, d.bytes.size(), "ReplaceBytes");
    d.bytes.replace(start, length, block.Bytes());
}

}  // namespace mac
