#pragma once
// Strings of the object layer and the program's texts. Positions and lengths
// in a string count UTF-16 code units from 0; Characters() counts characters
// of the text from 1. A range or index outside the string raises
// OutOfBoundsException.
#include "platform/mac/CFObject.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace mac {

class CFMutableString;

// The text encodings a string converts to, by their Core Foundation numbers.
enum class TextEncoding : std::uint32_t {
    None = 0xFFFFFFFFu,  // the UTF-16 code units in host order, untagged
    UTF16 = 0x0100,
    Latin1 = 0x0201,
    ASCII = 0x0600,
    UTF8 = 0x08000100,
    UTF16BE = 0x10000100,
    UTF16LE = 0x14000100,
};

// Comparison flags of Compare.
enum CFStringCompareFlags : std::int32_t {
    kCompareCaseInsensitive = 1,
    kCompareNumerically = 64,
};

class CFString : public CFObject, public CFPropertyList {
public:
    CFString();                                    // an empty string
    explicit CFString(const QString& text);        // the text's UTF-16 code units
    explicit CFString(const CFString* other);      // a copy; nil raises NilObjectException
    CFString(const CFString* other, std::int32_t start, std::int32_t length);  // a substring
    CFString(CFReference reference, bool retain);  // wraps a reference (CFObject's rules)

    // Assignment from a text: gives back the held string, then makes a new one.
    virtual void Operator_Convert(const QString& text);
    explicit operator QString() const { return Value(); }

    // The text; empty for an empty string.
    QString Value() const;
    // The text in an encoding (TextEncoding::None: the UTF-16 bytes untagged).
    QByteArray Value(TextEncoding encoding) const;
    QString NativeString() const { return Value(); }
    QByteArray NativeString(TextEncoding encoding) const { return Value(encoding); }
    QByteArray ASCIIString() const { return Value(TextEncoding::ASCII); }
    QByteArray UTF8String() const { return Value(TextEncoding::UTF8); }
    std::int32_t Length() const;

    QString Operator_Add(const QString& text) const { return Value() + text; }
    QString Operator_AddRight(const QString& text) const { return text + Value(); }
    // Lexicographic comparison: below 0, 0 or above 0. A nil string compares
    // as -1, so every existing wrapper differs from nil.
    int Operator_Compare(const QString& text) const;
    int Operator_Compare(const CFString* other) const;
    QString Characters(std::int32_t start, std::int32_t length) const;

    std::shared_ptr<CFString> Copy() const;
    std::shared_ptr<CFMutableString> GetMutableCopy() const;  // nil when no copy is made
    // -1, 0 or 1; `flags` are the comparison flags above.
    std::int32_t Compare(const CFString* other, std::int32_t flags) const;

protected:
    struct MutableTag {};
    CFString(MutableTag, const QString& text);
    cf::String& object(const char* methodName, const char* className) const { return objectOf(*this, methodName, className); }
    // The string object of `s` after its check; a reference of another type
    // raises CFException.
    static cf::String& objectOf(const CFString& s, const char* methodName, const char* className);
};

class CFMutableString : public CFString {
public:
    CFMutableString();  // an empty mutable string
    explicit CFMutableString(const QString& text);  // a mutable string holding the text
    CFMutableString(CFReference reference, bool retain);

    void Operator_Convert(const QString& text) override;

    void Append(const CFString* other);
    void Capitalize();
    void Delete(std::int32_t start, std::int32_t length);
    void Insert(std::int32_t index, const CFString* other);
    void ToLowercase();
    void ToUppercase();
    // Fills a shorter string up to `length` with the pad string's characters
    // from `indexIntoPad` on (round and round); cuts a longer one.
    void Pad(std::int32_t length, const CFString* padString, std::int32_t indexIntoPad);
    void Trim(const CFString* trimString);  // removes the trim string from both ends, repeatedly
    void Trim();                            // removes white space from both ends
    void Truncate(std::int32_t length);     // keeps the first `length` code units

private:
    cf::String& text(const char* methodName);
};

}  // namespace mac
