/*
 * Wraps Qt's case-insensitive comparisons, which fold case without regard to locale, so results do
 * not vary with the user's language.
 */
#include "framework/TextCompare.h"

namespace framework {

bool EqualsIgnoreCase(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int CompareIgnoreCase(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive);
}

bool NameLess(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    // "a.txt" and "A.txt" tie above; here "A" (65) sorts before "a" (97).
    return a.compare(b, Qt::CaseSensitive) < 0;
}

qsizetype IndexOfIgnoreCase(QStringView hay, QStringView needle, qsizetype from) {
    return hay.indexOf(needle, from, Qt::CaseInsensitive);
}

bool EndsWithIgnoreCase(QStringView name, QStringView suffix) {
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

}  // namespace framework
