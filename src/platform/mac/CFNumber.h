#pragma once
// Numbers of the object layer, made from a Double in a chosen number type and
// read back as a Double. Type codes: 1 SInt8, 2 SInt16, 3 SInt32, 4 SInt64,
// 5 Float32, 6 Float64, 7 char, 8 short, 9 int, 10 long, 11 long long,
// 12 float, 13 double, 14 index. A Double becomes an integer truncated
// toward zero and clamped to the type's range.
#include "platform/mac/CFObject.h"

#include <cstdint>

namespace mac {

class CFNumber : public CFObject, public CFPropertyList {
public:
    // Types 4, 11, 12 and any code outside the table make a double (type 6).
    CFNumber(double value, std::int32_t type);
    explicit CFNumber(double value);  // a double
    CFNumber(CFReference reference, bool retain);

    std::int32_t Type() const;  // the type the number is stored in
    bool IsFloatType() const;
    std::int32_t Compare(const CFNumber* other) const;  // -1, 0 or 1
    std::int32_t ByteSize() const;
    explicit operator double() const { return Value(); }
    void Operator_Convert(double value);  // replaces the number by a double
    double Value() const;
    void Value(double value);             // replaces the number by a double
    double GetValue() const { return Value(); }
    std::int32_t GetType() const { return Type(); }
    void SetValue(double value, std::int32_t type);
    bool GreaterThan(const CFNumber* other) const { return Compare(other) == 1; }
    bool LessThan(const CFNumber* other) const { return Compare(other) == -1; }

private:
    void CreateNumberOfType(double value, std::int32_t type);
    const cf::Number& object(const char* methodName) const;
};

}  // namespace mac
