/*
 * Stores a double as a number object of a chosen type and reads it back as a double. Constructors
 * and setters share CreateNumberOfType, which replaces the held object, and then call
 * AssertValidObject to report a failed creation under their own name.
 */
#include "platform/mac/CFNumber.h"

#include <cmath>
#include <limits>

namespace mac {

namespace {

const char* const kNumber = "CFNumber";

// Drops the fraction, then limits the result to T's range, since converting an out-of-range double
// to an integer is undefined. For int8_t, -3.9 gives -3 and 300.7 gives 127; NaN gives 0.
template <typename T>
T clampedInteger(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (t >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(t);
}

}  // namespace

CFNumber::CFNumber(double value, std::int32_t type) {
    CreateNumberOfType(value, type);
    AssertValidObject("Constructor", kNumber);
}

CFNumber::CFNumber(double value) {
    CreateNumberOfType(value, 6);
    AssertValidObject("Operator_Convert", kNumber);
}

CFNumber::CFNumber(CFReference reference, bool retain) : CFObject(reference, retain) {}

// The block's width must match the type, because NumberCreate gets only the type and a bare
// pointer.
void CFNumber::CreateNumberOfType(double value, std::int32_t type) {
    releaseHeld();
    MemoryBlock block;
    switch (type) {
    case 1: case 7:
        block = MemoryBlock(1);
        block.Set<std::int8_t>(0, clampedInteger<std::int8_t>(value));
        break;
    case 2: case 8:
        block = MemoryBlock(2);
        block.Set<std::int16_t>(0, clampedInteger<std::int16_t>(value));
        break;
    case 3: case 9: case 10: case 14:
        block = MemoryBlock(4);
        block.Set<std::int32_t>(0, clampedInteger<std::int32_t>(value));
        break;
    case 5:
        block = MemoryBlock(4);
        block.Set<float>(0, float(value));
        break;
    case 6: case 13:
        block = MemoryBlock(8);
        block.Set<double>(0, value);
        break;
    // Types not listed above are stored as an 8-byte double, and the type is changed to 6 to
    // match.
    default:
        block = MemoryBlock(8);
        block.Set<double>(0, value);
        type = 6;
        break;
    }
    pCFObjectRef = cf::NumberCreate(type, block.Data());
}

const cf::Number& CFNumber::object(const char* methodName) const {
    return typed<cf::Number>(cf::kNumberTypeID, methodName, kNumber);
}

void CFNumber::Operator_Convert(double value) {
    CreateNumberOfType(value, 6);
    AssertValidObject("Operator_Convert", kNumber);
}

// Makes a type 6 number whatever type was held before; SetValue is the one that chooses a type.
void CFNumber::Value(double value) {
    CreateNumberOfType(value, 6);
    AssertValidObject("Value", kNumber);
}

void CFNumber::SetValue(double value, std::int32_t type) {
    CreateNumberOfType(value, type);
    AssertValidObject("SetValue", kNumber);
}

double CFNumber::Value() const { return object("Value").AsDouble(); }

std::int32_t CFNumber::Type() const { return object("Type").storedType; }

bool CFNumber::IsFloatType() const { return object("IsFloat").isFloat; }

std::int32_t CFNumber::ByteSize() const { return cf::NumberByteSize(object("ByteSize")); }

std::int32_t CFNumber::Compare(const CFNumber* other) const {
    const cf::Number& n = object("Compare");
    if (!other) throw framework::NilObjectException(QStringLiteral("Compare: nil number"));
    return n.Compare(other->object("Compare"));
}

}  // namespace mac
