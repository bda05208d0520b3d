// Numbers: the types they are made in, what they read back, comparisons and failures.
#include "MacTestSupport.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFDictionary.h"
#include "platform/mac/CFNumber.h"
#include "platform/mac/CFString.h"
#include "platform/mac/CoreObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mac;
using mactest::Emptiable;
using mactest::failureOf;

namespace {

// Numbers are made from a double and a type code, then read back to see how the value was
// converted and which type was really stored. Comparison is tested first through the wrappers and
// then on raw numbers, which reach 64-bit integers that the wrapper's constructor would turn into
// doubles. Equality and hashing are then tried together through dictionaries with number keys. The
// last tests replace the number held by one wrapper, watching retain counts, and make creation
// fail to see which operation is named.
TEST(CFNumber, MadeInATypeAndReadBack) {
    struct Case {
        double value;
        std::int32_t type;
        double read;
        // The type reported afterwards, which need not be the one asked for: 13 comes back as 6,
        // and 9, 10 and 14 come back as 3. Size and float flag follow the stored type.
        std::int32_t storedType;
        bool isFloat;
        std::int32_t byteSize;
    } cases[] = {
        {2.5, 6, 2.5, 6, true, 8},
        {2.5, 13, 2.5, 6, true, 8},
        {0.1, 5, double(0.1f), 5, true, 4},  // rounded to single precision
        {7.9, 3, 7, 3, false, 4},            // a fraction is dropped
        {-7.9, 3, -7, 3, false, 4},
        {7.9, 9, 7, 3, false, 4},
        {7.9, 10, 7, 3, false, 4},
        {5, 14, 5, 3, false, 4},
        {65, 7, 65, 1, false, 1},
        {300, 1, 127, 1, false, 1},  // clamped to the type
        {-300, 1, -128, 1, false, 1},
        {-300, 8, -300, 2, false, 2},
        {70000, 2, 32767, 2, false, 2},
        {3e10, 3, 2147483647, 3, false, 4},
        {std::nan(""), 3, 0, 3, false, 4},
        {1.5, 4, 1.5, 6, true, 8},  // 64-bit integers, long long and float become doubles
        {1.5, 11, 1.5, 6, true, 8},
        {1.5, 12, 1.5, 6, true, 8},
        {1.5, 0, 1.5, 6, true, 8},
        {1.5, 99, 1.5, 6, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " as " << c.type);
        const CFNumber n(c.value, c.type);
        // Exact equality is intended. 0.1 in type 5 must read back as the double nearest to its
        // single-precision form, not as 0.1 itself.
        EXPECT_EQ(n.Value(), c.read);
        EXPECT_EQ(n.GetValue(), c.read);
        EXPECT_EQ(double(n), c.read);
        EXPECT_EQ(n.Type(), c.storedType);
        EXPECT_EQ(n.GetType(), c.storedType);
        EXPECT_EQ(n.IsFloatType(), c.isFloat);
        EXPECT_EQ(n.ByteSize(), c.byteSize);
    }
    // Without a type the constructor picks 6, so a fraction survives.
    EXPECT_EQ(CFNumber(0.25).Type(), 6);
}

TEST(CFNumber, Comparisons) {
    struct Case {
        double a;
        std::int32_t typeA;
        double b;
        std::int32_t typeB;
        std::int32_t compare;
    } cases[] = {
        {3, 3, 3, 6, 0},  // an integer and a double of the same value are equal
        {2, 3, 3, 3, -1},
        {4.5, 6, 4, 3, 1},
        {-1, 1, 0.5, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        const CFNumber a(c.a, c.typeA), b(c.b, c.typeB);
        EXPECT_EQ(a.Compare(&b), c.compare);
        // The predicates must agree with Compare in each row: exactly one of greater, less and
        // equal holds, chosen by the values 1, -1 and 0.
        EXPECT_EQ(a.GreaterThan(&b), c.compare == 1);
        EXPECT_EQ(a.LessThan(&b), c.compare == -1);
        EXPECT_EQ(a.Equals(&b), c.compare == 0);
    }
    const CFNumber one(1, 3);
    // A null argument gives the plain "Nil" failure; a wrapper without a reference gives a named
    // one, as the failure table further down shows.
    EXPECT_EQ(failureOf([&] { one.Compare(nullptr); }), "Nil");
    EXPECT_EQ(failureOf([&] { one.GreaterThan(nullptr); }), "Nil");
}

// Core Foundation's order of the special values: negative zero below
// positive zero, infinities at the ends, two NaNs equal, and a NaN above a
// negative number and below a positive one (positive zero included); 64-bit
// integers compare exactly with doubles.
TEST(CFNumber, SpecialValuesCompareAsCoreFoundationOrdersThem) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // 2^53 + 1 is 9007199254740993, the first positive integer a double cannot hold. Converted to
    // double it would round to 9007199254740992 and wrongly equal 2^53, so the row expecting 1
    // passes only if the comparison is exact.
    const qint64 big = (qint64(1) << 53) + 1;
    struct Case {
        const char* name;
        cf::Ref a;
        cf::Ref b;
        int compare;
    };
    // Raw creation is needed here: CFNumber's constructor stores type 4 as a double, which would
    // lose the integers these rows depend on.
    auto real = [](double v) { return cf::NumberCreate(6, &v); };
    auto integer = [](qint64 v) { return cf::NumberCreate(4, &v); };
    const Case cases[] = {
        {"NaN, NaN", real(nan), real(-nan), 0},
        {"NaN, 1", real(nan), real(1), -1},
        {"NaN, integer 1", real(nan), integer(1), -1},
        {"1, NaN", integer(1), real(nan), 1},
        {"NaN, -1", real(nan), integer(-1), 1},
        {"-1, NaN", real(-1), real(nan), -1},
        {"NaN, 0", real(nan), integer(0), -1},
        {"NaN, -0", real(nan), real(-0.0), 1},
        {"NaN, infinity", real(nan), real(inf), -1},
        {"NaN, -infinity", real(nan), real(-inf), 1},
        {"-0, 0", real(-0.0), real(0.0), -1},
        {"-0, integer 0", real(-0.0), integer(0), -1},
        {"0, integer 0", real(0.0), integer(0), 0},
        {"infinity, infinity", real(inf), real(inf), 0},
        {"infinity, largest", real(inf), real(std::numeric_limits<double>::max()), 1},
        {"-infinity, lowest", real(-inf), real(std::numeric_limits<double>::lowest()), -1},
        {"2^53 + 1, 2^53", integer(big), real(double(big - 1)), 1},
        {"2^53, 2^53", integer(big - 1), real(double(big - 1)), 0},
        {"2^64 - 1, 2^63 - 1", cf::NumberCreateUnsigned(~quint64(0)), integer(std::numeric_limits<qint64>::max()), 1},
        {"2^64 - 1, -1", cf::NumberCreateUnsigned(~quint64(0)), integer(-1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With false the wrappers take over the creation retains held in the table, so a row's
        // references are good only until the end of its iteration.
        const CFNumber a(c.a, false), b(c.b, false);
        EXPECT_EQ(a.Compare(&b), c.compare);
        // Swapping the sides must flip the sign, which catches a special case handled on one side
        // only.
        EXPECT_EQ(b.Compare(&a), -c.compare);
        EXPECT_EQ(a.Equals(&b), c.compare == 0);
        if (c.compare == 0) {
            // Numbers that compare equal must hash alike, or a hash table would miss them: 0.0 and
            // integer 0 are such a pair. This runs while a and b still hold the references.
            EXPECT_EQ(cf::Hash(c.a), cf::Hash(c.b));
        }
    }
}

// A dictionary finds a number key only under an equal number.
TEST(CFNumber, ADictionaryKeyedByNumbersAnswersOnlyEqualOnes) {
    const double nan = std::nan("");
    const auto one = std::make_shared<CFNumber>(1, 3), nanKey = std::make_shared<CFNumber>(nan, 6);
    // The probes are separate objects, one with the NaN's sign flipped and one holding 1 in
    // another type, so a hit cannot come from matching handles.
    const CFNumber otherNaN(-nan, 6), oneAsDouble(1.0, 6), nanProbe(nan, 6), oneProbe(1, 3);
    const auto value = std::make_shared<CFString>(QStringLiteral("one"));
    const CFDictionary byOne(CFObjectList{one}, CFObjectList{value});
    // A NaN must not match 1. Comparison code that answers "equal" whenever neither side is less
    // or greater would find the entry here.
    EXPECT_EQ(byOne.Value(&nanProbe), nullptr);
    EXPECT_FALSE(byOne.HasKey(&nanProbe));
    // The key was stored as an integer and is sought as a double. Finding it takes both an equal
    // hash and an equal comparison.
    EXPECT_NE(byOne.Value(&oneAsDouble), nullptr);
    const CFDictionary byNaN(CFObjectList{nanKey}, CFObjectList{value});
    EXPECT_TRUE(byNaN.HasKey(&otherNaN));
    EXPECT_FALSE(byNaN.HasKey(&oneProbe));
}

TEST(CFNumber, AssigningReplacesAndReleasesEachEarlierNumberOnce) {
    CFNumber n(1, 3);
    const CFReference first = n.Handle();
    // An extra hold keeps the number alive after n lets go, so its count can still be read. It
    // stands at 2 now; one release by n leaves 1, while no release would leave 2.
    cf::Retain(first);
    n.Value(2.5);
    const CFReference second = n.Handle();
    cf::Retain(second);
    n.SetValue(9, 2);
    EXPECT_EQ(cf::GetRetainCount(first), 1);
    EXPECT_EQ(cf::GetRetainCount(second), 1);
    EXPECT_EQ(n.Value(), 9.0);
    EXPECT_EQ(n.Type(), 2);
    // Assigning without a type stores 6 again, even though the number being replaced had type 2.
    n.Operator_Convert(0.5);
    EXPECT_EQ(n.Type(), 6);
    // Replacing a number releases the old one but does not mark the wrapper as destroyed; it still
    // owns the newest.
    EXPECT_FALSE(n.AlreadyDestroyed());
    cf::Release(first);
    cf::Release(second);
}

TEST(CFNumber, FailuresNameTheOperation) {
    Emptiable<CFNumber> empty(1, 3);
    empty.Drop();
    const CFNumber n(1, 3);
    struct Case {
        const char* name;
        std::function<void()> body;
        // Set for rows whose constructor itself should fail. The assigning rows need a working
        // constructor first, so they arm the failure inside their body, just before the
        // assignment.
        bool failCreation;
        std::string failure;
    } cases[] = {
        {"Value", [&] { empty.Value(); }, false, "CFNil:Value/CFNumber"},
        {"Type", [&] { empty.Type(); }, false, "CFNil:Type/CFNumber"},
        {"IsFloatType", [&] { empty.IsFloatType(); }, false, "CFNil:IsFloat/CFNumber"},
        {"ByteSize", [&] { empty.ByteSize(); }, false, "CFNil:ByteSize/CFNumber"},
        {"Compare", [&] { empty.Compare(&n); }, false, "CFNil:Compare/CFNumber"},
        {"Compare with an empty one", [&] { n.Compare(&empty); }, false, "CFNil:Compare/CFNumber"},
        {"Constructor", [] { CFNumber x(1, 3); }, true, "CFNil:Constructor/CFNumber"},
        {"from a Double", [] { CFNumber x(1.0); }, true, "CFNil:Operator_Convert/CFNumber"},
        {"Value assigned",
         [] {
             CFNumber x(1, 3);
             cf::testing::FailCreations(1);
             x.Value(2);
         },
         false, "CFNil:Value/CFNumber"},
        {"SetValue",
         [] {
             CFNumber x(1, 3);
             cf::testing::FailCreations(1);
             x.SetValue(2, 3);
         },
         false, "CFNil:SetValue/CFNumber"},
        {"Operator_Convert",
         [] {
             CFNumber x(1, 3);
             cf::testing::FailCreations(1);
             x.Operator_Convert(2);
         },
         false, "CFNil:Operator_Convert/CFNumber"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failCreation) cf::testing::FailCreations(1);
        EXPECT_EQ(failureOf(c.body), c.failure);
        // Clears a failure that was armed but not used up, which would otherwise hit the next
        // row's creation.
        cf::testing::FailCreations(0);
    }
}

}  // namespace
