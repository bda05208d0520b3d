// The wrapper base, the factory and the callback records.
#include "MacTestSupport.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFURL.h"
#include "platform/mac/CFData.h"
#include "platform/mac/CFDate.h"
#include "platform/mac/CFDictionary.h"
#include "platform/mac/CFNumber.h"
#include "platform/mac/CFString.h"
#include "platform/mac/CoreFoundation.h"
#include "platform/mac/Quartz.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace mac;
using mactest::Emptiable;
using mactest::failureOf;

namespace {

// These tests follow a reference through its whole life in the wrapper layer: bytes in memory
// blocks, the wrapper base that retains and releases, the factory that picks a wrapper class, and
// the callback records that collections use. The central rule is the constructor's flag: true adds
// a retain to a borrowed reference, false takes over one the caller already holds. Most tests
// check it by reading retain counts before, during and after a wrapper's life. The applier tests
// also set a current applier that is shared state, so they clear it before and after use.
TEST(MemoryBlock, CopiesShareTheBytesAndAccessOutsideIsRefused) {
    MemoryBlock block(8);
    MemoryBlock copy = block;
    // Four bytes at offset 4 end exactly at 8, the last place where they fit. The write shows
    // through the other block because copying shares the storage.
    copy.Set<std::int32_t>(4, 0x01020304);
    EXPECT_EQ(block.Get<std::int32_t>(4), 0x01020304);
    // The bytes before the write are still zero: a new block starts zeroed.
    EXPECT_EQ(block.Bytes(0, 4), QByteArray(4, '\0'));

    const MemoryBlock nil;
    EXPECT_EQ(failureOf([&] { nil.Size(); }), "Nil");
    // The end of the access counts, not just its start: 5 + 4 = 9 is past 8, and so is 7 + 2
    // below.
    EXPECT_EQ(failureOf([&] { block.Get<std::int32_t>(5); }), "OutOfBounds");
    EXPECT_EQ(failureOf([&] { block.Bytes(9); }), "OutOfBounds");
    EXPECT_EQ(failureOf([&] { block.SetBytes(7, "ab"); }), "OutOfBounds");
    // A negative size gives a nil block and no failure. Size 0 gives a real, empty block whose
    // Size can be asked; on a nil one that throws.
    EXPECT_EQ(MemoryBlock(-1).IsNil(), true);
    EXPECT_EQ(MemoryBlock(0).Size(), 0);
}

TEST(CFObject, ConstructorRetainsOnlyWhatItWasLent) {
    // Reference 0 is refused at construction, so an ordinary wrapper starts with something to
    // hold.
    EXPECT_EQ(failureOf([] { CFObject(0, true); }), "CFNil:Constructor/CFObject");

    const CFReference r = cf::StringCreate(QStringLiteral("lent"));
    {
        CFObject lent(r, true);
        // One retain from creation and one from the wrapper. The wrapper's goes back at the end of
        // the scope, leaving 1.
        EXPECT_EQ(cf::GetRetainCount(r), 2);
        EXPECT_EQ(lent.GetRetainCount(), 2);
        EXPECT_EQ(lent.Handle(), r);
        EXPECT_EQ(lent.GetReference(), r);
        EXPECT_EQ(lent.ID(), cf::kStringTypeID);
    }
    EXPECT_EQ(cf::GetRetainCount(r), 1);
    { CFObject owner(r, false); }
    EXPECT_FALSE(cf::IsLive(r));  // the wrapper took over the last retain
}

TEST(CFObject, DestructorReleasesAtMostOnce) {
    const CFReference r = cf::StringCreate(QStringLiteral("twice"));
    cf::Retain(r);  // our own hold, to watch the count
    {
        CFObject w(r, false);
        // The count was 2, the wrapper's hold and ours. The first call drops it to 1; the second
        // call and the end of the scope must not touch it, or our own hold would be lost.
        w.Destructor();
        EXPECT_EQ(cf::GetRetainCount(r), 1);
        EXPECT_TRUE(w.AlreadyDestroyed());
        EXPECT_EQ(w.Handle(), r);  // the reference keeps its value
        w.Destructor();
        EXPECT_EQ(cf::GetRetainCount(r), 1);
    }
    EXPECT_EQ(cf::GetRetainCount(r), 1);
    cf::Release(r);

    Emptiable<CFString> empty(QStringLiteral("x"));
    empty.Drop();
    // With no reference there is nothing to release, so the call does nothing and the wrapper is
    // not marked as destroyed.
    empty.Destructor();
    EXPECT_FALSE(empty.AlreadyDestroyed());
}

TEST(CFObject, EqualsChecksItselfThenTheOther) {
    const CFString a(QStringLiteral("same")), b(QStringLiteral("same")), c(QStringLiteral("other"));
    // The handles differ, so the equality below comes from the text.
    EXPECT_NE(a.Handle(), b.Handle());
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(&c));
    EXPECT_EQ(failureOf([&] { a.Equals(nullptr); }), "Nil");

    Emptiable<CFString> empty(QStringLiteral("x"));
    empty.Drop();
    // Both sides are bad here, and the failure names the wrapper's own missing reference: that
    // check comes before the one on the argument.
    EXPECT_EQ(failureOf([&] { empty.Equals(nullptr); }), "CFNil:Equals/CFObject");
    EXPECT_EQ(failureOf([&] { a.Equals(&empty); }), "CFNil:Equals/CFObject");
    EXPECT_EQ(failureOf([&] { empty.GetRetainCount(); }), "CFNil:GetRetainCount/CFObject");
}

TEST(CFObject, NilObjectExceptionCarriesOnlyTheTwoNames) {
    const CFNilObjectException e(QStringLiteral("Value"), QStringLiteral("CFBoolean"));
    // The standard message is empty, so a handler has to read the two name fields to learn what
    // failed.
    EXPECT_STREQ(e.what(), "");
    EXPECT_EQ(e.MethodName, QStringLiteral("Value"));
    EXPECT_EQ(e.ClassName, QStringLiteral("CFBoolean"));
}

TEST(CoreFoundationFactory, WrapsEachTypeInItsClass) {
    struct Case {
        const char* name;
        CFReference reference;
        // typeid compares the exact class, so a wrapper derived from the expected one would not
        // pass. Mutable strings and arrays are expected in the same classes as fixed ones.
        const std::type_info& wrapper;
    };
    const double pi = 3.25;
    const CFReference mutableArray = cf::ArrayCreate(nullptr, 0, &cf::kTypeArrayCallBacks, true);
    const Case cases[] = {
        {"string", cf::StringCreate(QStringLiteral("s")), typeid(CFString)},
        {"mutable string", cf::StringCreate(QStringLiteral("m"), true), typeid(CFString)},
        {"data", cf::DataCreate("d"), typeid(CFData)},
        {"number", cf::NumberCreate(6, &pi), typeid(CFNumber)},
        {"date", cf::DateCreate(10), typeid(CFDate)},
        {"array", cf::ArrayCreate(nullptr, 0, nullptr), typeid(CFArray)},
        {"mutable array", mutableArray, typeid(CFArray)},
        {"dictionary", cf::DictionaryCreate(nullptr, nullptr, 0, nullptr, nullptr), typeid(CFDictionary)},
        {"URL", cf::URLCreateWithFileSystemPath(QStringLiteral("/tmp"), 0, true), typeid(CFURL)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both passes start and end at the creation count. From 1, the extra hold makes 2. With
        // retain the wrapper raises it to 3, drops it back to 2, and the loop releases the extra
        // one; without it the wrapper takes the extra hold and its end leaves 1.
        for (const bool retain : {true, false}) {
            cf::Retain(c.reference);  // one hold for the factory to take over when retain is false
            const int before = cf::GetRetainCount(c.reference);
            std::shared_ptr<CFObject> w = CoreFoundation::CreateObjectFromReference(c.reference, retain);
            ASSERT_TRUE(w);
            EXPECT_EQ(typeid(*w), c.wrapper);
            EXPECT_EQ(w->Handle(), c.reference);
            EXPECT_EQ(cf::GetRetainCount(c.reference), retain ? before + 1 : before);
            w.reset();
            EXPECT_EQ(cf::GetRetainCount(c.reference), retain ? before : before - 1);
            if (retain) cf::Release(c.reference);
        }
        // Gives up the creation retain. The object must die here; if it lives, some wrapper kept a
        // retain.
        cf::Release(c.reference);
        EXPECT_FALSE(cf::IsLive(c.reference));
    }
}

TEST(CoreFoundationFactory, ZeroUnknownAndDeadReferences) {
    // Zero stands for no object and gives null, while a reference that cannot be wrapped throws.
    EXPECT_EQ(CoreFoundation::CreateObjectFromReference(0, true), nullptr);

    // A data provider has no wrapper class in the registry: refused, and its
    // retain count stays as it was.
    CFData wrapped(cf::DataCreate("bytes"), false);
    CGDataProvider real(&wrapped);
    ASSERT_NE(real.Handle(), 0);
    const int before = cf::GetRetainCount(real.Handle());
    // Retain is asked for on purpose: the class lookup must fail before any retain is taken, or a
    // refused reference would leak one.
    EXPECT_EQ(failureOf([&] { CoreFoundation::CreateObjectFromReference(real.Handle(), true); }), "KeyNotFound");
    EXPECT_EQ(cf::GetRetainCount(real.Handle()), before);

    // The only retain is given back, so this reference names an object that no longer lives. The
    // factory reports it just like an unknown type.
    const CFReference gone = cf::StringCreate(QStringLiteral("gone"));
    cf::Release(gone);
    EXPECT_EQ(failureOf([&] { CoreFoundation::CreateObjectFromReference(gone, true); }), "KeyNotFound");
}

TEST(CoreFoundationCallbacks, RecordsAreMadeOnceWithTheirFunctions) {
    struct Case {
        const char* name;
        MemoryBlock (*get)();
        // Record length in pointer-sized words: a version, then retain, release, description and
        // equality functions. Keys need a sixth word for hashing.
        qsizetype words;
    } cases[] = {
        {"array", CoreFoundation::ArrayCallbacks, 5},
        {"key", CoreFoundation::DictionaryKeyCallbacks, 6},
        {"value", CoreFoundation::DictionaryValueCallbacks, 5},
    };
    constexpr qsizetype w = sizeof(std::intptr_t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryBlock first = c.get(), second = c.get();
        // Repeated calls hand out the same record, so its function pointers stay put for the
        // collections that use it.
        EXPECT_TRUE(first == second);
        EXPECT_EQ(first.Size(), c.words * w);
        EXPECT_EQ(first.Get<std::intptr_t>(0), 0);
        EXPECT_EQ(first.Get<cf::RetainCallBack>(w), &CoreFoundation::RetainCallback);
        EXPECT_EQ(first.Get<cf::ReleaseCallBack>(2 * w), &CoreFoundation::ReleaseCallback);
        EXPECT_EQ(first.Get<cf::CopyDescriptionCallBack>(3 * w), &CoreFoundation::CopyDescriptionCallback);
        EXPECT_EQ(first.Get<cf::EqualCallBack>(4 * w), &CoreFoundation::EqualCallback);
        // Only the key record has a sixth word; reading it from the others would go past their
        // end.
        if (c.words == 6) {
            EXPECT_EQ(first.Get<cf::HashCallBack>(5 * w), &CoreFoundation::HashCallback);
        }
    }
    EXPECT_EQ(CoreFoundation::GetDictionaryApplierFunction().Get<cf::DictionaryApplierFunction>(0),
              &CoreFoundation::DictionaryApplierFunction);
    // Unlike the records above, this block is made anew on each call. The two hold the same
    // function yet compare unequal, so == cannot be used to recognise it.
    EXPECT_FALSE(CoreFoundation::GetDictionaryApplierFunction() == CoreFoundation::GetDictionaryApplierFunction());
}

TEST(CoreFoundationCallbacks, ZeroWordsAndObjects) {
    // Collections may hold 0, so each callback must accept it without touching an object. Release
    // returns nothing, so that line only has to finish without failing.
    EXPECT_EQ(CoreFoundation::RetainCallback(0, 0), 0);
    EXPECT_EQ(CoreFoundation::HashCallback(0), 0u);
    EXPECT_EQ(CoreFoundation::CopyDescriptionCallback(0), 0);
    CoreFoundation::ReleaseCallback(0, 0);

    const CFString a(QStringLiteral("text")), b(QStringLiteral("text"));
    // The retain callback must return the reference to be stored, here the same one, and it adds a
    // hold that the release callback takes away again.
    EXPECT_EQ(CoreFoundation::RetainCallback(0, a.Handle()), a.Handle());
    EXPECT_EQ(a.GetRetainCount(), 2);
    CoreFoundation::ReleaseCallback(0, a.Handle());
    EXPECT_EQ(a.GetRetainCount(), 1);
    EXPECT_TRUE(CoreFoundation::EqualCallback(a.Handle(), b.Handle()));
    // Strings equal by text must hash alike, or a dictionary would look for an equal key in the
    // wrong place.
    EXPECT_EQ(CoreFoundation::HashCallback(a.Handle()), CoreFoundation::HashCallback(b.Handle()));
    // The description arrives with a retain owned by the caller, so it is wrapped with false; true
    // would leak it.
    const CFString description(CoreFoundation::CopyDescriptionCallback(a.Handle()), false);
    EXPECT_EQ(description.Value(), QStringLiteral("text"));
}

struct Recorder : iCFDictionaryApplier {
    QStringList seen;
    std::function<void()> onFirst;
    // The casts are used without a null check, so this recorder suits dictionaries of strings
    // only.
    void Apply(std::shared_ptr<CFObject> key, std::shared_ptr<CFObject> value, std::intptr_t context) override {
        seen << QStringLiteral("%1=%2@%3")
                    .arg(std::dynamic_pointer_cast<CFString>(key)->Value(),
                         std::dynamic_pointer_cast<CFString>(value)->Value())
                    .arg(context);
        if (onFirst) std::exchange(onFirst, nullptr)();
    }
};

TEST(CoreFoundationCallbacks, ApplierFunctionWrapsEachEntryForTheCurrentApplier) {
    const CFString k(QStringLiteral("k")), v(QStringLiteral("v"));
    // The current applier outlives a single walk, so one may be left from an earlier test.
    // Clearing it first makes the next call run with none.
    CoreFoundation::CustomDictionaryApplier(nullptr);
    const int live = cf::testing::LiveObjects();
    CoreFoundation::DictionaryApplierFunction(k.Handle(), v.Handle(), 7);
    // With no applier the entry is skipped, and no wrapper or retain is left behind.
    EXPECT_EQ(cf::testing::LiveObjects(), live);
    EXPECT_EQ(k.GetRetainCount(), 1);

    auto recorder = std::make_shared<Recorder>();
    CoreFoundation::CustomDictionaryApplier(recorder);
    // Calling the function directly stands in for one step of a walk: the third argument reaches
    // the applier as its context, seen as "@7".
    CoreFoundation::DictionaryApplierFunction(k.Handle(), v.Handle(), 7);
    EXPECT_EQ(recorder->seen, QStringList{QStringLiteral("k=v@7")});
    EXPECT_EQ(k.GetRetainCount(), 1);  // the wrappers were dropped with their retains
    EXPECT_EQ(v.GetRetainCount(), 1);
    // Lets go of the recorder, so that later tests do not send entries to it.
    CoreFoundation::CustomDictionaryApplier(nullptr);
}

}  // namespace
