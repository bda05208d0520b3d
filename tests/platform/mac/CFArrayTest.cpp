// Arrays: object and raw forms, ranges, index clamps, retains and failures.
#include "MacTestSupport.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFString.h"

#include <gtest/gtest.h>

using namespace mac;
using mactest::Emptiable;
using mactest::failureOf;

namespace {

// Checks the array wrappers from construction through reading and changing to failure, both with
// wrapped objects and with raw reference words. Most tests build an array from short strings made
// here and compare its contents as comma-joined text. Retain counts show who still holds a value,
// and failureOf turns a raised failure into text that can be compared. Some tests also look inside
// the underlying array, to see whether it is mutable and has callbacks, or make its creation fail
// on purpose.
std::shared_ptr<CFObject> str(const char* text) { return std::make_shared<CFString>(QString::fromLatin1(text)); }

// Reads through the public Value, so each comparison also exercises Count and indexing. An element
// that is null or no string shows as "-", and an empty array gives an empty text.
QString texts(const CFArray& array) {
    QStringList out;
    for (int i = 0; i < array.Count(); ++i) {
        const auto s = std::dynamic_pointer_cast<CFString>(array.Value(i));
        out << (s ? s->Value() : QStringLiteral("-"));
    }
    return out.join(QLatin1Char(','));
}

TEST(CFArray, ListConstructorRetainsTheValues) {
    const CFObjectList values{str("a"), str("b"), str("c")};
    {
        const CFArray array(values);
        EXPECT_EQ(array.Count(), 3);
        EXPECT_EQ(texts(array), QStringLiteral("a,b,c"));
        // One retain belongs to the wrapper in the list and one to the array; when the inner scope
        // ends, the array must give back exactly its own.
        for (const auto& v : values) EXPECT_EQ(v->GetRetainCount(), 2);
        EXPECT_EQ(array.RawValue(1), values[1]->Handle());
    }
    for (const auto& v : values) EXPECT_EQ(v->GetRetainCount(), 1);

    // One null element is enough to refuse the whole list.
    EXPECT_EQ(failureOf([] { CFArray(CFObjectList{str("a"), nullptr}); }), "Nil");
}

TEST(CFArray, EmptyListsMakeTheClassesOwnEmptyArrays) {
    const CFArray plain{CFObjectList{}};
    // The two classes differ when empty: the plain array has no callbacks, while the mutable one
    // does and so can retain what is added later.
    const CFMutableArray mutableOne{CFObjectList{}};
    EXPECT_EQ(plain.Count(), 0);
    EXPECT_FALSE(cf::AsArray(plain.Handle())->hasCallBacks);
    EXPECT_FALSE(cf::AsArray(plain.Handle())->isMutable);
    EXPECT_EQ(mutableOne.Count(), 0);
    EXPECT_TRUE(cf::AsArray(mutableOne.Handle())->hasCallBacks);
    EXPECT_TRUE(cf::AsArray(mutableOne.Handle())->isMutable);
    EXPECT_FALSE(cf::AsArray(CFArray().Handle())->hasCallBacks);
}

TEST(CFArray, BlockConstructorAndZeroWords) {
    const auto a = str("a"), b = str("b");
    constexpr int w = sizeof(CFReference);
    // Only words 0 and 2 are set; the middle one is expected to read as 0, so the test relies on a
    // new block being zeroed.
    MemoryBlock words(3 * w);
    words.Set<CFReference>(0, a->Handle());
    words.Set<CFReference>(2 * w, b->Handle());
    const CFArray array(words, 3);
    EXPECT_EQ(array.RawValues(0, 3), (QList<CFReference>{a->Handle(), 0, b->Handle()}));
    const CFObjectList objects = array.Values(0, 3);
    ASSERT_EQ(objects.size(), 2);  // the 0 word gives no object
    // Skipping the 0 word shifts later objects down: b is word 2 but object 1. Positions in Values
    // therefore need not match those in RawValues.
    EXPECT_TRUE(objects[1]->Equals(b.get()));
    EXPECT_EQ(array.Value(1), nullptr);

    EXPECT_EQ(failureOf([] { CFArray(MemoryBlock(), 1); }), "Nil");
    // The block holds 3 words, so a count of 4 would read past its end.
    EXPECT_EQ(failureOf([&] { CFArray(words, 4); }), "OutOfBounds");
    EXPECT_EQ(failureOf([&] { CFArray(words, -1); }), "OutOfBounds");
}

TEST(CFArray, RangesOfWords) {
    const CFArray array(CFObjectList{str("a"), str("b"), str("c")});
    // These words are plain references that hold no retain of their own; they stay valid because
    // the array lives to the end of the test.
    const CFReference a = array.RawValue(0), b = array.RawValue(1), c = array.RawValue(2);
    struct Case {
        int start, length;
        QList<CFReference> words;
    } cases[] = {
        {-5, 2, {a, b}}, {0, 1000, {a, b, c}}, {1, 1, {b}}, {2, 5, {c}}, {3, 1, {}}, {0, -1, {}}, {0, 0, {}},
    };
    // A negative start is moved to 0 before the length is applied: -5 with length 2 gives a and b,
    // not an empty range. A length beyond the end is cut, so 2 with length 5 gives only c, and a
    // start at Count or a length of 0 or less gives nothing.
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.start << "+" << cs.length);
        EXPECT_EQ(array.RawValues(cs.start, cs.length), cs.words);
        EXPECT_EQ(array.Values(cs.start, cs.length).size(), cs.words.size());
    }
    // Single reads are strict where ranges are lenient: an index outside 0 to Count - 1 fails
    // instead of being clamped.
    EXPECT_EQ(failureOf([&] { array.RawValue(3); }), "OutOfBounds");
    EXPECT_EQ(failureOf([&] { array.Value(-1); }), "OutOfBounds");
}

TEST(CFArray, EachReadIsANewWrapper) {
    const auto a = str("a");
    const CFArray array(CFObjectList{a});
    {
        const auto first = array.Value(0), second = array.Value(0);
        // The wrappers differ as C++ objects but stand for the same value, so callers must compare
        // with Equals and not by pointer.
        EXPECT_NE(first.get(), second.get());
        EXPECT_TRUE(first->Equals(second.get()));
        EXPECT_EQ(a->GetRetainCount(), 4);  // ours, the array's, and one per read
    }
    EXPECT_EQ(a->GetRetainCount(), 2);
    EXPECT_EQ(texts(array), QStringLiteral("a"));
}

// Inserting clamps to 0 to Count, so 99 appends; replacing clamps to 0 to Count - 1, so 99
// overwrites the last element. Remove does not clamp: with three elements, -1 and 3 leave the
// array as it was.
TEST(CFMutableArray, IndexesAreClamped) {
    const auto x = str("x");
    struct Case {
        const char* name;
        std::function<void(CFMutableArray&)> change;
        QString result;
    } cases[] = {
        {"insert before the start", [&](CFMutableArray& m) { m.Insert(-1, x.get()); }, "x,a,b,c"},
        {"insert beyond the end", [&](CFMutableArray& m) { m.Insert(99, x.get()); }, "a,b,c,x"},
        {"insert inside", [&](CFMutableArray& m) { m.Insert(1, x.get()); }, "a,x,b,c"},
        {"raw insert", [&](CFMutableArray& m) { m.RawInsert(-3, x->Handle()); }, "x,a,b,c"},
        {"replace beyond the end", [&](CFMutableArray& m) { m.Value(99, x.get()); }, "a,b,x"},
        {"replace before the start", [&](CFMutableArray& m) { m.Value(-4, x.get()); }, "x,b,c"},
        {"raw replace", [&](CFMutableArray& m) { m.RawValue(1, x->Handle()); }, "a,x,c"},
        {"append", [&](CFMutableArray& m) { m.Append(x.get()); }, "a,b,c,x"},
        {"raw append", [&](CFMutableArray& m) { m.RawAppend(x->Handle()); }, "a,b,c,x"},
        {"remove", [](CFMutableArray& m) { m.Remove(1); }, "a,c"},
        {"remove before the start", [](CFMutableArray& m) { m.Remove(-1); }, "a,b,c"},
        {"remove at Count", [](CFMutableArray& m) { m.Remove(3); }, "a,b,c"},
        {"exchange", [](CFMutableArray& m) { m.Exchange(0, 2); }, "c,b,a"},
        {"remove all", [](CFMutableArray& m) { m.RemoveAll(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh a,b,c and the array dies at the end of the round, which
        // releases its hold on x.
        CFMutableArray m(CFObjectList{str("a"), str("b"), str("c")});
        c.change(m);
        EXPECT_EQ(texts(m), c.result);
    }
    EXPECT_EQ(x->GetRetainCount(), 1);  // every array that held it is gone
}

TEST(CFMutableArray, RefusedArgumentsChangeNothing) {
    CFMutableArray m(CFObjectList{str("a")});
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string failure;
    } cases[] = {
        {"Append nil", [&] { m.Append(nullptr); }, "CFNil:Append/CFMutableArray"},
        {"RawAppend nil block", [&] { m.RawAppend(MemoryBlock()); }, "CFNil:RawAppend:MemoryBlock/CFMutableArray"},
        {"RawAppend 0", [&] { m.RawAppend(CFReference(0)); }, "CFNil:RawAppend:Integer/CFMutableArray"},
        {"Insert nil", [&] { m.Insert(0, nullptr); }, "CFNil:Insert/CFMutableArray"},
        {"RawInsert nil block", [&] { m.RawInsert(0, MemoryBlock()); }, "CFNil:RawInsert:MemoryBlock/CFMutableArray"},
        {"RawInsert 0", [&] { m.RawInsert(0, CFReference(0)); }, "CFNil:RawInsert:Integer/CFMutableArray"},
        {"Value nil", [&] { m.Value(0, nullptr); }, "CFNil:Value/CFMutableArray"},
        {"RawValue nil block", [&] { m.RawValue(0, MemoryBlock()); }, "CFNil:RawValue:MemoryBlock/CFMutableArray"},
        {"RawValue 0", [&] { m.RawValue(0, CFReference(0)); }, "CFNil:RawValue:Integer/CFMutableArray"},
        {"Exchange outside", [&] { m.Exchange(0, 1); }, "OutOfBounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure text names the method and, for the raw forms, the overload, so a call that
        // reached the wrong overload would show up here.
        EXPECT_EQ(failureOf(c.body), c.failure);
        EXPECT_EQ(texts(m), QStringLiteral("a"));
    }
    CFMutableArray empty;
    const auto x = str("x");
    // Replacing normally clamps its index, but an empty array has no element to clamp to, so even
    // index 0 fails.
    EXPECT_EQ(failureOf([&] { empty.Value(0, x.get()); }), "OutOfBounds");
}

TEST(CFMutableArray, CopiesKeepTheirSourcesCallbacks) {
    const CFArray withObjects(CFObjectList{str("a")});
    const auto copy = withObjects.GetMutableCopy();
    copy->Append(str("b").get());
    EXPECT_EQ(texts(*copy), QStringLiteral("a,b"));
    // The source must not see the append, so the copy has its own storage and does not share the
    // source's.
    EXPECT_EQ(texts(withObjects), QStringLiteral("a"));

    // An array without callbacks keeps plain words, block addresses among them.
    const CFArray plain;
    const auto words = plain.GetMutableCopy();
    EXPECT_FALSE(cf::AsArray(words->Handle())->hasCallBacks);
    const MemoryBlock block(16);
    words->RawAppend(block);
    // 42 refers to no object. It can be stored only because this copy has no callbacks that would
    // try to retain it.
    words->RawAppend(CFReference(42));
    EXPECT_EQ(words->RawValues(0, 2), (QList<CFReference>{block.Address(), 42}));

    // The fault is armed again before each attempt. A failed copy is reported as a null pointer,
    // whereas the constructors below raise a failure, so callers of GetMutableCopy have to test
    // its result.
    cf::testing::FailCreations(1);
    EXPECT_EQ(withObjects.GetMutableCopy(), nullptr);
    cf::testing::FailCreations(1);
    EXPECT_EQ(failureOf([] { CFMutableArray m; }), "CFNil:Constructor/CFMutableArray");
    cf::testing::FailCreations(1);
    EXPECT_EQ(failureOf([] { CFArray a; }), "CFNil:Constructor/CFArray");
    // Clears the fault setting so that it cannot reach the tests that follow.
    cf::testing::FailCreations(0);
}

TEST(CFArray, EveryOperationChecksItsReference) {
    Emptiable<CFMutableArray> m;
    // From here the wrapper holds no reference, and each call below must notice that before using
    // its arguments; the made-up word 1 is thus never treated as an object.
    m.Drop();
    const auto x = str("x");
    // Value and Values fail under the names RawValue and RawValues because they read through those
    // methods and leave the check to them.
    mactest::expectFailures({
        {"Count", [&] { m.Count(); }, "CFNil:Count/CFArray"},
        {"RawValue", [&] { m.RawValue(0); }, "CFNil:RawValue/CFArray"},
        {"Value", [&] { m.Value(0); }, "CFNil:RawValue/CFArray"},
        {"RawValues", [&] { m.RawValues(0, 1); }, "CFNil:RawValues/CFArray"},
        {"Values", [&] { m.Values(0, 1); }, "CFNil:RawValues/CFArray"},
        {"GetMutableCopy", [&] { m.GetMutableCopy(); }, "CFNil:GetMutableCopy/CFArray"},
        {"Append", [&] { m.Append(x.get()); }, "CFNil:Append/CFMutableArray"},
        {"Append nil checks the array first", [&] { m.Append(nullptr); }, "CFNil:Append/CFMutableArray"},
        {"RawAppend", [&] { m.RawAppend(CFReference(1)); }, "CFNil:RawAppend:Integer/CFMutableArray"},
        {"Insert", [&] { m.Insert(0, x.get()); }, "CFNil:Insert/CFMutableArray"},
        {"RawInsert", [&] { m.RawInsert(0, MemoryBlock(4)); }, "CFNil:RawInsert:MemoryBlock/CFMutableArray"},
        {"Value set", [&] { m.Value(0, x.get()); }, "CFNil:Value/CFMutableArray"},
        {"RawValue set", [&] { m.RawValue(0, CFReference(1)); }, "CFNil:RawValue:Integer/CFMutableArray"},
        {"Remove", [&] { m.Remove(0); }, "CFNil:Remove/CFMutableArray"},
        {"RemoveAll", [&] { m.RemoveAll(); }, "CFNil:RemoveAll/CFMutableArray"},
        {"Exchange", [&] { m.Exchange(0, 0); }, "CFNil:Exchange/CFMutableArray"},
    });
    // A wrapper around an array of another kind of object refuses too.
    const CFString notAnArray(QStringLiteral("s"));
    const CFArray wrong(notAnArray.Handle(), true);
    // The prefix is "CF:" and not "CFNil:", which tells a reference of the wrong kind apart from a
    // missing one.
    EXPECT_EQ(failureOf([&] { wrong.Count(); }), "CF:Count/CFArray");
}

}  // namespace
