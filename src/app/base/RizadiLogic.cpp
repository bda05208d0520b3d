#include "app/base/RizadiLogic.h"

#include <algorithm>

namespace RizadiLogic {

std::int32_t B2I(bool b) { return b ? 1 : 0; }

bool I2B(std::int32_t i) { return i != 0; }

QString B2Str(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

bool Str2B(const QString& s) { return s == QLatin1String("1"); }

QString B2BB(const QString& s) {
    // Value below 16 means: after any leading zeros, at most one hexadecimal
    // digit before the first character that is not one. Counting digits
    // instead of summing them keeps long inputs from overflowing.
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char('0')) ++i;
    int significant = 0;
    for (; i < s.size() && significant < 2; ++i) {
        const char16_t c = s[i].unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex) break;
        ++significant;
    }
    return significant < 2 ? QStringLiteral("0") + s : s;
}

std::int32_t PMin(std::int32_t a, std::int32_t b) { return std::min({a, b, std::int32_t{0}}); }

}  // namespace RizadiLogic
