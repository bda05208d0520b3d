// Dictionaries: lookups by equal keys, raw and object forms, walks, changes and failures.
#include "MacTestSupport.h"
#include "platform/mac/CFDictionary.h"
#include "platform/mac/CFString.h"

#include <gtest/gtest.h>

using namespace mac;
using mactest::Emptiable;
using mactest::failureOf;

namespace {

// These tests build small dictionaries of string wrappers and check what the object and
// raw-reference forms of each operation return, change or throw. The helpers below turn wrapped
// strings back into text, so that a result can be compared by content and not by handle. Failures
// are compared as short texts from failureOf, which name the check that fired. Retain counts are
// read once the dictionaries are gone, to show that entries were released. The walk tests depend
// on one current applier shared by all walks, which decides who receives an entry when walks nest.
std::shared_ptr<CFObject> str(const QString& text) { return std::make_shared<CFString>(text); }
// The cast gives null both for a null pointer and for a wrapper of another class, so either reads
// as "nil". A lookup that found nothing can then be compared as text like any other.
QString textOf(const std::shared_ptr<CFObject>& o) {
    const auto s = std::dynamic_pointer_cast<CFString>(o);
    return s ? s->Value() : QStringLiteral("nil");
}

// Key and value share their digit, k2 with v2, so a test can tell a right pair from a wrong one
// without knowing the order in which entries come out.
CFDictionary sample() { return CFDictionary({str("k1"), str("k2"), str("k3")}, {str("v1"), str("v2"), str("v3")}); }

TEST(CFDictionary, LookupsFindEqualKeys) {
    const CFDictionary d = sample();
    EXPECT_EQ(d.Count(), 3);
    const CFString k2(QStringLiteral("k2")), missing(QStringLiteral("k4"));
    EXPECT_EQ(textOf(d.Value(&k2)), QStringLiteral("v2"));  // another string with the same text
    EXPECT_TRUE(d.HasKey(&k2));
    EXPECT_TRUE(d.HasKey(k2.Handle()));
    // An absent key is an answer, not a failure: null in object form, 0 in raw form.
    EXPECT_EQ(d.Value(&missing), nullptr);
    EXPECT_EQ(d.RawValue(missing.Handle()), 0);
    EXPECT_FALSE(d.HasKey(&missing));
    // Key 0 and a null key count as absent for HasKey and RawValue. Only the object form of Value
    // throws for null, with the plain "Nil" failure.
    EXPECT_FALSE(d.HasKey(CFReference(0)));
    EXPECT_FALSE(d.HasKey(static_cast<const CFObject*>(nullptr)));
    EXPECT_EQ(d.RawValue(CFReference(0)), 0);
    EXPECT_EQ(failureOf([&] { d.Value(nullptr); }), "Nil");
}

TEST(CFDictionary, ListConstructorPairsKeysWithValues) {
    struct Case {
        // The key list sets the count. With 3 keys and 4 values the spare value is ignored and 3
        // entries result; with 4 keys and 3 values the fourth key has no partner, which is
        // OutOfBounds.
        int keys, values;
        std::string failure;
        int count;
    } cases[] = {{3, 4, "none", 3}, {4, 3, "OutOfBounds", 0}, {0, 0, "none", 0}, {2, 2, "none", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " keys, " << c.values << " values");
        CFObjectList keys, values;
        for (int i = 0; i < c.keys; ++i) keys << str(QStringLiteral("k%1").arg(i));
        for (int i = 0; i < c.values; ++i) values << str(QStringLiteral("v%1").arg(i));
        // Assigned only if the constructor returns, so a failing row leaves it at 0.
        int count = 0;
        EXPECT_EQ(failureOf([&] { count = CFDictionary(keys, values).Count(); }), c.failure);
        EXPECT_EQ(count, c.count);
    }
    EXPECT_EQ(failureOf([] { CFDictionary({str("k"), nullptr}, {str("v"), str("w")}); }), "Nil");
    EXPECT_EQ(failureOf([] { CFDictionary({str("k")}, {nullptr}); }), "Nil");
    // A default MemoryBlock is nil, which is refused under the constructor's own name; a block
    // that exists but is too short fails differently, below.
    EXPECT_EQ(failureOf([] { CFDictionary(MemoryBlock(), MemoryBlock(8), 1); }),
              "CFNil:Constructor(MemoryBlocks)/CFDictionary");
    EXPECT_EQ(failureOf([] { CFDictionary(MemoryBlock(8), MemoryBlock(), 1); }),
              "CFNil:Constructor(MemoryBlocks)/CFDictionary");
    // Eight bytes hold one 8-byte reference. A count of 2 needs 16, so the size check refuses it.
    EXPECT_EQ(failureOf([] { CFDictionary(MemoryBlock(8), MemoryBlock(8), 2); }), "OutOfBounds");
}

TEST(CFDictionary, KeysAndValuesComeOutTogether) {
    const CFDictionary d = sample();
    const CFObjectList keys = d.GetKeys(), values = d.GetValues();
    ASSERT_EQ(keys.size(), 3);
    ASSERT_EQ(values.size(), 3);
    CFObjectList k{str("old")}, v{str("old"), str("older")};
    d.GetKeysAndValues(k, v);
    ASSERT_EQ(k.size(), 3);  // replaced, not appended to
    ASSERT_EQ(v.size(), 3);
    // Dropping the first letter leaves the digit: "k2" and "v2" both become "2". This checks that
    // index i means the same entry in both lists, whatever the order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(textOf(k[i]).mid(1), textOf(v[i]).mid(1));

    MemoryBlock rawKeys, rawValues;
    d.GetRawKeysAndValues(rawKeys, rawValues);
    EXPECT_EQ(rawKeys.Size(), 3 * qsizetype(sizeof(CFReference)));
    // Get takes a byte offset, not an index, so entry 2 starts at 2 * sizeof(CFReference). Looking
    // each key up again proves that its value sits at the same offset in the other block.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.RawValue(rawKeys.Get<CFReference>(i * sizeof(CFReference))),
                  rawValues.Get<CFReference>(i * sizeof(CFReference)));
    // The single getters must give the same order as the combined call, or callers who fetch keys
    // and values separately would pair them wrongly.
    EXPECT_EQ(d.GetRawKeys().Bytes(), rawKeys.Bytes());
    EXPECT_EQ(d.GetRawValues().Bytes(), rawValues.Bytes());

    const CFMutableDictionary empty;
    EXPECT_TRUE(empty.GetKeys().isEmpty());
    // The lists start filled, to show that an empty dictionary clears them and does not leave old
    // entries behind.
    CFObjectList ek{str("x")}, ev{str("y")};
    empty.GetKeysAndValues(ek, ev);
    EXPECT_TRUE(ek.isEmpty());
    EXPECT_TRUE(ev.isEmpty());
}

TEST(CFMutableDictionary, ChangesAndRemovals) {
    const auto k = str("k"), v = str("v"), w = str("w");
    // A second object with the same text as k. Replacing and removing through it works only if
    // keys are matched by equality and not by handle.
    const CFString sameK(QStringLiteral("k"));
    struct Case {
        const char* name;
        std::function<void(CFMutableDictionary&)> change;
        std::string failure;
        QString value;  // the value of "k" afterwards
        int count;
    } cases[] = {
        {"replace", [&](CFMutableDictionary& d) { d.Value(&sameK, w.get()); }, "none", "w", 2},
        {"nil value removes", [&](CFMutableDictionary& d) { d.Value(k.get(), nullptr); }, "none", "nil", 1},
        {"raw 0 removes", [&](CFMutableDictionary& d) { d.RawValue(k->Handle(), 0); }, "none", "nil", 1},
        {"remove", [&](CFMutableDictionary& d) { d.Remove(&sameK); }, "none", "nil", 1},
        {"remove missing", [&](CFMutableDictionary& d) { d.Remove(w.get()); }, "none", "v", 2},
        {"remove all", [](CFMutableDictionary& d) { d.RemoveAll(); }, "none", "nil", 0},
        {"nil key", [&](CFMutableDictionary& d) { d.Value(nullptr, v.get()); }, "CFNil:Value/CFMutableDictionary",
         "v", 2},
        {"raw key 0", [&](CFMutableDictionary& d) { d.RawValue(0, v->Handle()); },
         "CFNil:RawValue/CFMutableDictionary", "v", 2},
        {"raw remove 0", [](CFMutableDictionary& d) { d.RemoveRaw(0); }, "CFNil:Remove/CFMutableDictionary", "v", 2},
        {"remove nil", [](CFMutableDictionary& d) { d.Remove(nullptr); }, "Nil", "v", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new dictionary with two entries, so a count of 2 means nothing
        // was added or lost, 1 means that "k" went, and 0 that both did. The rows that fail must
        // leave both entries as they were.
        CFMutableDictionary d;
        d.Value(k.get(), v.get());
        d.Value(str("other").get(), w.get());
        EXPECT_EQ(failureOf([&] { c.change(d); }), c.failure);
        EXPECT_EQ(textOf(d.Value(&sameK)), c.value);
        EXPECT_EQ(d.Count(), c.count);
    }
    // The dictionaries of all rows are destroyed by now. A count of 1 leaves just the wrapper's
    // own hold, so replacing, removing and destroying gave back each retain taken on insertion,
    // and the failed calls kept none.
    EXPECT_EQ(k->GetRetainCount(), 1);
    EXPECT_EQ(v->GetRetainCount(), 1);
    EXPECT_EQ(w->GetRetainCount(), 1);

    const CFDictionary fixed = sample();
    const auto copy = fixed.GetMutableCopy();
    // Which key comes first does not matter here; taking it from the copy itself ensures that it
    // is present. The fixed dictionary keeps its 3 entries because the copy has its own table.
    copy->RemoveRaw(copy->GetRawKeys().Get<CFReference>(0));
    EXPECT_EQ(copy->Count(), 2);
    EXPECT_EQ(fixed.Count(), 3);
}

struct Recorder : iCFDictionaryApplier {
    QStringList seen;
    std::function<void()> inside;  // run once, at the first entry
    void Apply(std::shared_ptr<CFObject> key, std::shared_ptr<CFObject> value, std::intptr_t context) override {
        seen << QStringLiteral("%1=%2@%3").arg(textOf(key), textOf(value)).arg(context);
        // The exchange empties the member before the call, so an entry that reaches this recorder
        // during the call cannot start it again.
        if (inside) std::exchange(inside, nullptr)();
    }
};

TEST(CFDictionary, WalksHandEachEntryToTheApplier) {
    const CFDictionary d = sample();
    auto recorder = std::make_shared<Recorder>();
    d.ApplyFunction(recorder, 5);
    // Sorted because the walk promises no order.
    recorder->seen.sort();
    EXPECT_EQ(recorder->seen, QStringList({"k1=v1@5", "k2=v2@5", "k3=v3@5"}));
    EXPECT_EQ(failureOf([&] { d.ApplyFunction(nullptr, 0); }), "CFNil:ApplyFunction/CFDictionary");

    // A walk started inside a walk takes over: the inner applier sees its own
    // entries, then the rest of the outer walk.
    const CFDictionary inner({str("i1")}, {str("j1")});
    auto outerApplier = std::make_shared<Recorder>();
    auto innerApplier = std::make_shared<Recorder>();
    // Starting the inner walk makes innerApplier the current one, and nothing puts outerApplier
    // back afterwards.
    outerApplier->inside = [&] { inner.ApplyFunction(innerApplier, 9); };
    d.ApplyFunction(outerApplier, 1);
    EXPECT_EQ(outerApplier->seen.size(), 1);
    // One entry from the inner dictionary plus the two left in the outer walk. Those two still
    // carry context 1, since the context travels with its walk while the applier is shared.
    ASSERT_EQ(innerApplier->seen.size(), 3);
    EXPECT_EQ(innerApplier->seen[0], QStringLiteral("i1=j1@9"));
    EXPECT_TRUE(innerApplier->seen[1].endsWith(QStringLiteral("@1")));
}

TEST(CFDictionary, EveryOperationChecksItsReference) {
    Emptiable<CFMutableDictionary> d;
    d.Drop();
    const auto k = str("k");
    MemoryBlock keys, values;
    CFObjectList kl, vl;
    // The name in a failure is that of the method whose check fires first. Value rests on RawValue
    // and GetKeys on GetRawKeys, so they report those names. HasKey with 0 fails here too: the
    // dictionary's own reference is checked before the key.
    mactest::expectFailures({
        {"Count", [&] { d.Count(); }, "CFNil:Count/CFDictionary"},
        {"RawValue", [&] { d.RawValue(k->Handle()); }, "CFNil:RawValue/CFDictionary"},
        {"Value", [&] { d.Value(k.get()); }, "CFNil:RawValue/CFDictionary"},
        {"HasKey 0", [&] { d.HasKey(CFReference(0)); }, "CFNil:HasKey/CFDictionary"},
        {"HasKey", [&] { d.HasKey(k.get()); }, "CFNil:HasKey/CFDictionary"},
        {"ApplyFunction", [&] { d.ApplyFunction(std::make_shared<Recorder>(), 0); },
         "CFNil:ApplyFunction/CFDictionary"},
        {"GetRawKeysAndValues", [&] { d.GetRawKeysAndValues(keys, values); },
         "CFNil:GetRawKeysAndValues/CFDictionary"},
        {"GetKeysAndValues", [&] { d.GetKeysAndValues(kl, vl); }, "CFNil:GetRawKeysAndValues/CFDictionary"},
        {"GetRawKeys", [&] { d.GetRawKeys(); }, "CFNil:GetRawKeys/CFDictionary"},
        {"GetKeys", [&] { d.GetKeys(); }, "CFNil:GetRawKeys/CFDictionary"},
        {"GetRawValues", [&] { d.GetRawValues(); }, "CFNil:GetRawValues/CFDictionary"},
        {"GetValues", [&] { d.GetValues(); }, "CFNil:GetRawValues/CFDictionary"},
        {"GetMutableCopy", [&] { d.GetMutableCopy(); }, "CFNil:GetMutableCopy/CFDictionary"},
        {"Value set", [&] { d.Value(k.get(), k.get()); }, "CFNil:Value/CFMutableDictionary"},
        {"RawValue set", [&] { d.RawValue(k->Handle(), k->Handle()); }, "CFNil:RawValue/CFMutableDictionary"},
        {"Remove", [&] { d.Remove(k.get()); }, "CFNil:Remove/CFMutableDictionary"},
        {"RemoveAll", [&] { d.RemoveAll(); }, "CFNil:RemoveAll/CFMutableDictionary"},
    });
    EXPECT_FALSE(d.HasKey(static_cast<const CFObject*>(nullptr)));  // no check for a nil key
    EXPECT_TRUE(keys.IsNil());  // the caller's variables keep what they held
    EXPECT_TRUE(kl.isEmpty());
}

}  // namespace
