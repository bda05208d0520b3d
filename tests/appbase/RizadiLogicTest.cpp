// The small conversions, by tables of cases.
#include "app/base/RizadiLogic.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RizadiLogic, BooleansAndIntegers) {
    EXPECT_EQ(RizadiLogic::B2I(true), 1);
    EXPECT_EQ(RizadiLogic::B2I(false), 0);
    const struct { std::int32_t i; bool b; } cases[] = {
        {0, false}, {1, true}, {-1, true}, {2, true}, {INT32_MAX, true}, {INT32_MIN, true}};
    for (const auto& c : cases) EXPECT_EQ(RizadiLogic::I2B(c.i), c.b) << c.i;
}

TEST(RizadiLogic, BooleansAndTexts) {
    EXPECT_EQ(RizadiLogic::B2Str(true), QStringLiteral("1"));
    EXPECT_EQ(RizadiLogic::B2Str(false), QStringLiteral("0"));
    const struct { const char* s; bool b; } cases[] = {
        {"1", true}, {"0", false}, {"", false}, {"01", false}, {" 1", false}, {"1 ", false},
        {"true", false}, {"True", false}, {"2", false}, {"-1", false}, {"yes", false}};
    for (const auto& c : cases) EXPECT_EQ(RizadiLogic::Str2B(QString::fromUtf8(c.s)), c.b) << '"' << c.s << '"';
    // What is written reads back the same.
    EXPECT_TRUE(RizadiLogic::Str2B(RizadiLogic::B2Str(true)));
    EXPECT_FALSE(RizadiLogic::Str2B(RizadiLogic::B2Str(false)));
}

TEST(RizadiLogic, TwoDigitHexadecimal) {
    const struct { const char* in; const char* out; } cases[] = {
        {"A", "0A"}, {"a", "0a"}, {"F", "0F"}, {"9", "09"}, {"0", "00"}, {"", "0"},
        {"FF", "FF"}, {"10", "10"}, {"1F", "1F"}, {"80", "80"},
        {"0A", "00A"},   // already two digits, value below 16: still gets the "0"
        {"00", "000"}, {"000F", "0000F"}, {"0010", "0010"},
        {"G", "0G"},     // no hexadecimal digit: value 0
        {"AZ", "0AZ"},   // reading stops at the first other character
        {"ABZ", "ABZ"},
        {"FFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFF"},  // long, no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(RizadiLogic::B2BB(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << '"' << c.in << '"';
}

TEST(RizadiLogic, HexOfEveryColourComponentBecomesTwoDigits) {
    // The colour routine passes the upper-case hexadecimal form of each 8-bit component.
    for (int v = 0; v < 256; ++v) {
        const QString hex = QString::number(v, 16).toUpper();
        const QString two = RizadiLogic::B2BB(hex);
        EXPECT_EQ(two.size(), 2) << v;
        EXPECT_EQ(two.toInt(nullptr, 16), v);
    }
}

TEST(RizadiLogic, SmallestOfTwoAndZero) {
    const struct { std::int32_t a, b, out; } cases[] = {
        {5, 3, 0}, {-4, 2, -4}, {-4, -9, -9}, {0, 7, 0}, {0, 0, 0}, {3, -1, -1},
        {INT32_MIN, INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX, 0}};
    for (const auto& c : cases) EXPECT_EQ(RizadiLogic::PMin(c.a, c.b), c.out) << c.a << ", " << c.b;
}

}  // namespace
