/*
 * Reduces Qt's font list to plain family names and translates between a family and its position in
 * the raw list. PlainFontFamily does the stripping for both directions, so names with and without
 * a foundry compare alike. The overloads without a list read InstalledFonts() on each call, which
 * answers the list set for tests if there is one.
 */
#include "framework/Fonts.h"

#include "framework/TextCompare.h"

#include <QFontDatabase>

#include <algorithm>

namespace framework {

namespace {

std::optional<QStringList>& TestFonts() {
    static std::optional<QStringList> fonts;
    return fonts;
}

}  // namespace

QString PlainFontFamily(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.endsWith(QLatin1Char(']'))) {
        // The last bracket counts: "A [b] [c]" becomes "A [b]". A name that is only "[b]" has no "
        // [" once trimmed and stays whole.
        const qsizetype open = trimmed.lastIndexOf(QLatin1String(" ["));
        if (open > 0) return trimmed.left(open).trimmed();
    }
    return trimmed;
}

QStringList PlainFontFamilies(const QStringList& installed) {
    QStringList families;
    families.reserve(installed.size());
    for (const QString& name : installed) {
        const QString family = PlainFontFamily(name);
        if (!family.isEmpty()) families << family;
    }
    // Sorting comes first because std::unique drops only neighbours. Being stable, it leaves the
    // spelling listed first as the one kept.
    std::stable_sort(families.begin(), families.end(),
                     [](const QString& a, const QString& b) { return CompareIgnoreCase(a, b) < 0; });
    families.erase(std::unique(families.begin(), families.end(),
                               [](const QString& a, const QString& b) { return EqualsIgnoreCase(a, b); }),
                   families.end());
    return families;
}

QStringList InstalledFonts() { return TestFonts() ? *TestFonts() : QFontDatabase::families(); }

QStringList FontFamilies() { return PlainFontFamilies(InstalledFonts()); }

QString FontFamilyAt(const QStringList& installed, qint32 position) {
    if (installed.isEmpty()) return {};
    if (position < 0 || position >= installed.size()) position = 0;
    return PlainFontFamily(installed.at(position));
}

QString FontFamilyAt(qint32 position) { return FontFamilyAt(InstalledFonts(), position); }

// With "C059 [UKWN]" before "C059 [urw]", asking for "C059 [urw]" gives the first one's position,
// since both sides are stripped.
qint32 FontPosition(const QStringList& installed, const QString& family) {
    const QString wanted = PlainFontFamily(family);
    for (qint32 i = 0; i < installed.size(); ++i)
        if (EqualsIgnoreCase(PlainFontFamily(installed.at(i)), wanted)) return i;
    return -1;
}

qint32 FontPosition(const QString& family) { return FontPosition(InstalledFonts(), family); }

void SetInstalledFontsForTesting(std::optional<QStringList> fonts) { TestFonts() = std::move(fonts); }

}  // namespace framework
