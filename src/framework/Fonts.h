#pragma once
// The installed fonts as a photographer and a web browser know them.
//
// Qt lists a family found with several foundries once per foundry, with the
// foundry in brackets ("C059 [UKWN]", "C059 [urw]"); a page's FACE and a
// browser want the family alone ("C059"). The settings keep a font as its
// position in Qt's own list (QFontDatabase::families()), so documents made
// before keep their font; everything shown or written uses the plain family.
#include <QString>
#include <QStringList>

#include <optional>

namespace framework {

// The family alone: "Nimbus Sans [URW ]" -> "Nimbus Sans"; a name without a
// foundry stays as it is, without outer blanks.
QString PlainFontFamily(const QString& name);

// The plain families of `installed`, each once (names that differ only in
// case are one family), sorted without regard to case.
QStringList PlainFontFamilies(const QStringList& installed);

// The installed fonts as Qt lists them, foundries and all.
QStringList InstalledFonts();
// The installed fonts as plain families: PlainFontFamilies(InstalledFonts()).
QStringList FontFamilies();

// The plain family at a stored font position of `installed`; the first font
// for a position outside the list; empty when no font is installed.
QString FontFamilyAt(const QStringList& installed, qint32 position);
QString FontFamilyAt(qint32 position);

// The stored font position of a family: the first entry of `installed`
// whose plain family is `family` (given plain or with a foundry, without
// regard to case); -1 when no entry is that family.
qint32 FontPosition(const QStringList& installed, const QString& family);
qint32 FontPosition(const QString& family);

// Tests: the list InstalledFonts() answers instead of the system's; none
// gives the system's list back.
void SetInstalledFontsForTesting(std::optional<QStringList> fonts);

}  // namespace framework
