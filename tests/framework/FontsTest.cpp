// The installed fonts as pages and the settings drawer name them: the
// family alone, each once, while the settings keep Qt's own positions.
#include "framework/Fonts.h"

#include <gtest/gtest.h>
#include <QFontDatabase>

namespace {

using namespace framework;

// Qt's list on a desktop where the base fonts come from two packages.
const QStringList kInstalled{
    QStringLiteral("C059 [UKWN]"),        QStringLiteral("C059 [urw]"),         QStringLiteral("DejaVu Sans"),
    QStringLiteral("Nimbus Sans [urw]"),  QStringLiteral("Nimbus Sans [URW ]"), QStringLiteral("Nimbus Sans [UKWN]"),
    QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Sans Serif"),
};

struct InstalledFontsGuard {
    explicit InstalledFontsGuard(const QStringList& fonts) { SetInstalledFontsForTesting(fonts); }
    ~InstalledFontsGuard() { SetInstalledFontsForTesting(std::nullopt); }
};

TEST(Fonts, APlainFamilyLeavesOutTheFoundry) {
    const struct {
        const char* installed;
        const char* family;
    } cases[] = {
        {"C059 [UKWN]", "C059"},
        {"Nimbus Sans [URW]", "Nimbus Sans"},
        {"Nimbus Sans [URW ]", "Nimbus Sans"},  // a foundry padded with a blank
        {"Standard Symbols PS [urw]", "Standard Symbols PS"},
        {"DejaVu Sans", "DejaVu Sans"},
        {" Serif ", "Serif"},
        {"Font [Beta] Pro", "Font [Beta] Pro"},  // a bracket inside the family name stays
        {"Font [Beta] Pro [urw]", "Font [Beta] Pro"},
        {"[Odd]", "[Odd]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainFontFamily(QString::fromUtf8(c.installed)), QString::fromUtf8(c.family)) << c.installed;
}

TEST(Fonts, TheListHoldsEachFamilyOnceSorted) {
    EXPECT_EQ(PlainFontFamilies(kInstalled),
              (QStringList{"C059", "DejaVu Sans", "Nimbus Sans", "Nimbus Sans Narrow", "Sans Serif"}));
    // Sorted without regard to case; names that differ only in case are one
    // family, spelled as Qt first lists it.
    EXPECT_EQ(PlainFontFamilies({"Zapf [a]", "arial [b]", "Arial [c]", "bitstream", "ARIAL"}),
              (QStringList{"arial", "bitstream", "Zapf"}));
    EXPECT_EQ(PlainFontFamilies({}), QStringList());
}

TEST(Fonts, AStoredPositionNamesItsFamilyAndAFamilyItsFirstPosition) {
    const struct {
        qint32 position;
        const char* family;
    } at[] = {
        {0, "C059"},
        {1, "C059"},
        {2, "DejaVu Sans"},
        {4, "Nimbus Sans"},
        {7, "Sans Serif"},
        // Outside the list: the first font.
        {8, "C059"},
        {-1, "C059"},
        {2147483647, "C059"},
    };
    for (const auto& c : at) EXPECT_EQ(FontFamilyAt(kInstalled, c.position), QString::fromUtf8(c.family)) << c.position;
    EXPECT_EQ(FontFamilyAt({}, 0), QString());

    const struct {
        const char* family;
        qint32 position;
    } positions[] = {
        {"C059", 0},
        {"Nimbus Sans", 3},
        {"nimbus sans", 3},
        {"Nimbus Sans [UKWN]", 3},  // a name kept with its foundry finds its family
        {"Nimbus Sans Narrow", 6},
        {"Nimbus", -1},
        {"", -1},
    };
    for (const auto& c : positions)
        EXPECT_EQ(FontPosition(kInstalled, QString::fromUtf8(c.family)), c.position) << c.family;
    // Every family of the plain list goes to a position that names it again.
    for (const QString& family : PlainFontFamilies(kInstalled))
        EXPECT_EQ(FontFamilyAt(kInstalled, FontPosition(kInstalled, family)), family) << family.toStdString();
}

TEST(Fonts, TheSystemsListUnlessATestGivesOne) {
    {
        const InstalledFontsGuard fonts(kInstalled);
        EXPECT_EQ(InstalledFonts(), kInstalled);
        EXPECT_EQ(FontFamilies(), PlainFontFamilies(kInstalled));
        EXPECT_EQ(FontFamilyAt(4), QStringLiteral("Nimbus Sans"));
        EXPECT_EQ(FontPosition(QStringLiteral("DejaVu Sans")), 2);
    }
    const QStringList system = QFontDatabase::families();
    EXPECT_EQ(InstalledFonts(), system);
    for (const QString& family : FontFamilies())
        EXPECT_FALSE(family.endsWith(QLatin1Char(']'))) << family.toStdString();
    if (system.isEmpty()) return;
    EXPECT_EQ(FontFamilyAt(-1), PlainFontFamily(system.first()));
    EXPECT_EQ(FontFamilyAt(system.size()), PlainFontFamily(system.first()));
    EXPECT_EQ(FontFamilyAt(system.size() - 1), PlainFontFamily(system.last()));
}

}  // namespace
