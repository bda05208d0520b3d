#pragma once
// Text comparison as the program means it: equality of texts ignores letter
// case (file names, endings, setting values, keys) unless told otherwise.
#include <QString>
#include <QStringView>

namespace framework {

// True when a and b are the same text without regard to case.
bool EqualsIgnoreCase(QStringView a, QStringView b);
// Three-way comparison without regard to case (<0, 0, >0).
int CompareIgnoreCase(QStringView a, QStringView b);
// Folder-listing order: by name without regard to case; names that differ
// only in case are ordered case-sensitively so the order is total.
bool NameLess(const QString& a, const QString& b);
// Position (0-based) of `needle` in `hay` from `from`, ignoring case; -1 when absent.
qsizetype IndexOfIgnoreCase(QStringView hay, QStringView needle, qsizetype from = 0);
// True when `name` ends with `suffix` without regard to case.
bool EndsWithIgnoreCase(QStringView name, QStringView suffix);

// Functor for ordered containers keyed by case-insensitive text.
struct LessIgnoreCase {
    bool operator()(const QString& a, const QString& b) const { return CompareIgnoreCase(a, b) < 0; }
};

}  // namespace framework
