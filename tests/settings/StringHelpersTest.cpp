/*
 * Pins down the small text helpers of RizadiStrings at their edges: size texts, repeating, taking
 * a left part, and splitting a file name at its dots. The size and name cases are tables of plain
 * structs, and each row runs as a test of its own, so a new case needs only a new row. The other
 * two helpers are checked by direct calls. No state is shared between the tests.
 */
#include <gtest/gtest.h>

#include "settings/RizadiStrings.h"

namespace {

using namespace RizadiStrings;

// The count is 64 bits wide because some rows lie above what a 32-bit integer can hold.
struct SizeCase {
    qint64 bytes;
    const char* expected;
};

class FormatSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatSizeTest, GivesTheShortSizeText)
{
    EXPECT_EQ(FormatSize(GetParam().bytes), QString::fromUtf8(GetParam().expected));
}

// The unit is chosen from the byte count before rounding, so 1048575 is still below 1048576 and
// gives "1024 K". Rounding goes to the nearest whole: 1535 / 1024 = 1.499 gives 1, 1537 / 1024 =
// 1.501 gives 2, and 5842880 / 1048576 = 5.57 gives 6. Negative counts stay in bytes, and Mb is
// the largest unit used.
INSTANTIATE_TEST_SUITE_P(Sizes, FormatSizeTest,
                         ::testing::Values(SizeCase{0, "0 bytes"}, SizeCase{1023, "1023 bytes"},
                                           SizeCase{-5, "-5 bytes"}, SizeCase{1024, "1 K"},
                                           SizeCase{1535, "1 K"}, SizeCase{1537, "2 K"},
                                           SizeCase{1048575, "1024 K"}, SizeCase{1048576, "1 Mb"},
                                           SizeCase{5 * 1048576 + 600000, "6 Mb"},
                                           SizeCase{2147483647, "2048 Mb"},
                                           // movies beyond 2 GB keep their true size
                                           SizeCase{3000000000LL, "2861 Mb"},
                                           SizeCase{5LL * 1073741824, "5120 Mb"}));

// A count of zero or less gives empty text.
TEST(StringOf, RepeatsOrGivesEmpty)
{
    EXPECT_EQ(StringOf(QStringLiteral("0"), 3), QStringLiteral("000"));
    EXPECT_EQ(StringOf(QStringLiteral("../"), 2), QStringLiteral("../../"));
    EXPECT_EQ(StringOf(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(StringOf(QStringLiteral("ab"), -4), QString());
    EXPECT_EQ(StringOf(QString(), 5), QString());
}

// Zero and negative lengths mean the whole text, not an empty one, and so does a length beyond the
// end.
TEST(Gauche, TakesTheLeftPartOrTheWhole)
{
    EXPECT_EQ(Gauche(QStringLiteral("photo.jpg"), 5), QStringLiteral("photo"));
    EXPECT_EQ(Gauche(QStringLiteral("photo.jpg"), 0), QStringLiteral("photo.jpg"));
    EXPECT_EQ(Gauche(QStringLiteral("photo.jpg"), -1), QStringLiteral("photo.jpg"));
    EXPECT_EQ(Gauche(QStringLiteral("photo.jpg"), 40), QStringLiteral("photo.jpg"));
    // The length counts characters, not bytes: each of these letters takes two bytes in UTF-8.
    EXPECT_EQ(Gauche(QStringLiteral("éèà"), 2), QStringLiteral("éè"));
}

struct SplitCase {
    const char* name;
    const char* extension;
    const char* body;
};

class SplitNameTest : public ::testing::TestWithParam<SplitCase> {};

// Both helpers get the same name, because they cut at different dots.
TEST_P(SplitNameTest, ExtensionAfterLastDotBodyBeforeFirst)
{
    const QString name = QString::fromUtf8(GetParam().name);
    EXPECT_EQ(GetExtensionFromString(name), QString::fromUtf8(GetParam().extension)) << GetParam().name;
    EXPECT_EQ(GetBodyFromString(name), QString::fromUtf8(GetParam().body)) << GetParam().name;
}

// In "a.b.jpg" the middle "b" belongs to neither part. Without a dot the whole name is the body,
// and a leading dot leaves the body empty.
INSTANTIATE_TEST_SUITE_P(Names, SplitNameTest,
                         ::testing::Values(SplitCase{"a.b.jpg", "jpg", "a"},
                                           SplitCase{"README", "", "README"},
                                           SplitCase{"name.", "", "name"},
                                           SplitCase{".hidden", "hidden", ""},
                                           SplitCase{"Modern.qls", "qls", "Modern"},
                                           SplitCase{"", "", ""}));

}  // namespace
