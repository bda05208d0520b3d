#pragma once
// Small conversions between Booleans, integers and texts, and the two-digit
// form of hexadecimal colour components. None keeps state or fails.
#include <QString>

#include <cstdint>

namespace RizadiLogic {

// true -> 1, false -> 0.
std::int32_t B2I(bool b);
// true for any value other than 0.
bool I2B(std::int32_t i);
// true -> "1", false -> "0" (how Booleans are stored in text resources).
QString B2Str(bool b);
// true only for the text "1"; "01", " 1", "true" and the empty text are false.
bool Str2B(const QString& s);
// A hexadecimal text whose value is below 16 gets a leading "0" ("A" -> "0A",
// "" -> "0", "0A" -> "00A"); any other text comes back unchanged ("FF").
// The value is read like the framework's Val("&h" + s): the hexadecimal digits
// at the start of `s`, up to the first other character.
QString B2BB(const QString& s);
// The smallest of a, b and 0.
std::int32_t PMin(std::int32_t a, std::int32_t b);

}  // namespace RizadiLogic
