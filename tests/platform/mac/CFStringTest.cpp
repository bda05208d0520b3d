// Strings: round trips through UTF-16, conversions, comparisons, edits and failures.
#include "MacTestSupport.h"
#include "platform/mac/CFNumber.h"
#include "platform/mac/CFString.h"

#include <gtest/gtest.h>

using namespace mac;
using mactest::Emptiable;
using mactest::failureOf;

namespace {

// Runs CFString and CFMutableString through tables of cases and checks each result against a Qt
// string or a fixed text. Exceptions are compared as text: failureOf runs a body and answers
// "none" or the kind of failure, often with the method and class that raised it. Ownership tests
// take a count of their own on a handle, so that it can still be read once the wrapper has let go.
// Failed creations are switched on through cf::testing, which is state outside the wrappers and
// has to be switched off again. The helper utf16 gives the expected raw bytes: two for each code
// unit, in the machine's own byte order, with no terminator.
QByteArray utf16(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }

TEST(CFString, RoundTripsAndConversions) {
    struct Case {
        QString text;
        int length;        // UTF-16 code units
        QByteArray ascii;  // other characters become '?'
    } cases[] = {
        {QString(), 0, ""},
        {QStringLiteral("abc"), 3, "abc"},
        {QString::fromUtf8("été"), 3, "?t?"},
        {QString::fromUtf8("a😀b"), 4, "a??b"},  // one character beyond U+FFFF: two code units, kept whole
        {QString::fromUtf8("tab\tline\n"), 9, "tab\tline\n"},
    };
    // Each text goes through every reading and every way of copying, so a row fails if just one of
    // them loses characters, as the empty text or the pair of code units might.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const CFString s(c.text);
        EXPECT_EQ(s.Value(), c.text);
        EXPECT_EQ(QString(s), c.text);
        EXPECT_EQ(s.Length(), c.length);
        // With no encoding named, the bytes are the code units as they stand, without a byte order
        // mark: "abc" gives 6 bytes and "a😀b" gives 8.
        EXPECT_EQ(s.Value(TextEncoding::None), utf16(c.text));
        EXPECT_EQ(s.Value(TextEncoding::None).size(), 2 * c.length);
        EXPECT_EQ(s.UTF8String(), c.text.toUtf8());
        // Replacement works by code unit, not by character, so the one character beyond U+FFFF
        // turns into two question marks.
        EXPECT_EQ(s.ASCIIString(), c.ascii);
        EXPECT_EQ(s.NativeString(), c.text);
        EXPECT_EQ(CFString(&s).Value(), c.text);
        EXPECT_EQ(s.Copy()->Value(), c.text);
        // The two operators differ in the side the operand lands on: "abc" gives "abc+" here and
        // "+abc" from the next one.
        EXPECT_EQ(s.Operator_Add(QStringLiteral("+")), c.text + QStringLiteral("+"));
        EXPECT_EQ(s.Operator_AddRight(QStringLiteral("+")), QStringLiteral("+") + c.text);
    }
    EXPECT_EQ(CFString().Value(), QString());
    // The length 4 must be given, because the literal starts with a zero byte and would otherwise
    // be taken as empty.
    EXPECT_EQ(CFString(QStringLiteral("AB")).Value(TextEncoding::UTF16BE), QByteArray("\0A\0B", 4));
    EXPECT_EQ(CFString(QString::fromUtf8("é")).Value(TextEncoding::Latin1), QByteArray("\xe9"));
}

TEST(CFString, SubstringsAndCharacters) {
    const CFString s(QStringLiteral("abcdef"));
    struct Case {
        // Start counts from 0, and start plus length may reach the length of the string but not
        // pass it. With six characters, 6 and 0 is a valid empty piece at the end, while 4 and 3
        // would end at 7 and is refused.
        int start, length;
        std::string failure;
        QString text;
    } cases[] = {
        {1, 2, "none", "bc"},      {0, 6, "none", "abcdef"},   {6, 0, "none", ""},
        {4, 3, "OutOfBounds", ""}, {-1, 2, "OutOfBounds", ""}, {2, -1, "OutOfBounds", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // Stays empty when the constructor throws, which is why the refused rows expect an empty
        // text.
        QString got;
        EXPECT_EQ(failureOf([&] { got = CFString(&s, c.start, c.length).Value(); }), c.failure);
        EXPECT_EQ(got, c.text);
    }
    // The cast picks the constructor that takes a string pointer; a bare nullptr would not say
    // which one is meant.
    EXPECT_EQ(failureOf([] { CFString(static_cast<const CFString*>(nullptr)); }), "Nil");
    EXPECT_EQ(failureOf([] { CFString(static_cast<const CFString*>(nullptr), 0, 1); }), "Nil");
    // Characters counts from 1, unlike the constructor above, and cuts a count that is too large
    // instead of failing: from 5, ten characters asked for give just "ef".
    EXPECT_EQ(s.Characters(1, 3), QStringLiteral("abc"));
    EXPECT_EQ(s.Characters(5, 10), QStringLiteral("ef"));
}

TEST(CFString, Comparisons) {
    // Without flags the order goes by single characters, so "file10" comes before "file9" because
    // '1' is less than '9'. Compared numerically, 10 is greater than 9 and the answer turns to 1,
    // and "007" equals "7". Flags are joined with a bitwise or, as the row with "File10" does.
    struct Case {
        QString a, b;
        std::int32_t flags;
        int expected;
    } cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", 0, -1},
        {"b", "abc", 0, 1},
        {"abc", "ABC", 0, 1},  // lower case sorts after upper case
        {"abc", "ABC", kCompareCaseInsensitive, 0},
        {"file10", "file9", 0, -1},
        {"file10", "file9", kCompareNumerically, 1},
        {"file007", "file7", kCompareNumerically, 0},
        {"File10", "file9", kCompareNumerically | kCompareCaseInsensitive, 1},
        {"", "a", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + "|" + c.b).toStdString());
        const CFString a(c.a), b(c.b);
        // The result is exactly -1, 0 or 1, not just a number with the right sign.
        EXPECT_EQ(a.Compare(&b, c.flags), c.expected);
        // The operator takes no flags, so only the rows without flags say what it should answer.
        if (c.flags == 0) {
            EXPECT_EQ(a.Operator_Compare(c.b), c.expected);
            EXPECT_EQ(a.Operator_Compare(&b), c.expected);
        }
    }
    const CFString any(QStringLiteral("x"));
    // Against nil the operator gives an order, while Compare raises Nil for the same argument.
    EXPECT_EQ(any.Operator_Compare(static_cast<const CFString*>(nullptr)), -1);
    EXPECT_EQ(failureOf([&] { any.Compare(nullptr, 0); }), "Nil");
}

TEST(CFString, AssignmentReleasesTheOldStringOnce) {
    const CFReference first = cf::StringCreate(QStringLiteral("first"));
    // The count goes from 1 to 2. The wrapper below is made with false and takes over one of them
    // without adding its own, so the assignment brings the count back to 1. A second release would
    // destroy the string while the test still uses it.
    cf::Retain(first);
    CFReference second = 0;
    {
        CFString s(first, false);
        s.Operator_Convert(QStringLiteral("second"));
        EXPECT_EQ(cf::GetRetainCount(first), 1);
        EXPECT_EQ(s.Value(), QStringLiteral("second"));
        second = s.Handle();
        // Keeps the new string alive past the end of the block, where the wrapper gives up its
        // count and leaves 1.
        cf::Retain(second);
        // Letting go of the old string during an assignment must not mark the wrapper itself as
        // destroyed.
        EXPECT_FALSE(s.AlreadyDestroyed());
    }
    EXPECT_EQ(cf::GetRetainCount(first), 1);
    EXPECT_EQ(cf::GetRetainCount(second), 1);
    cf::Release(first);
    cf::Release(second);
}

TEST(CFString, FailedCreationsAndCopies) {
    struct Case {
        // Each body makes one creation fail and the text tells where that was noticed. A copy
        // reports the CFObject constructor, since it is there that the new reference is taken
        // over, and a mutable copy does not throw at all but answers null.
        const char* name;
        std::function<void()> body;
        std::string failure;
    };
    const CFString s(QStringLiteral("abc"));
    const Case cases[] = {
        {"constructor", [] { CFString x(QStringLiteral("t")); }, "CFNil:Constructor/CFString"},
        {"empty constructor", [] { CFString x; }, "CFNil:Constructor/CFString"},
        {"mutable constructor", [] { CFMutableString x; }, "CFNil:Constructor/CFMutableString"},
        {"copy", [&] { s.Copy(); }, "CFNil:Constructor/CFObject"},
        {"mutable copy", [&] { EXPECT_EQ(s.GetMutableCopy(), nullptr); }, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cf::testing::FailCreations(1);
        EXPECT_EQ(failureOf(c.body), c.failure);
        // Switches off whatever is still armed, because the string made right after the loop needs
        // a creation that works.
        cf::testing::FailCreations(0);
    }
    // Has to exist before the failure is armed, so that it is the assignment that fails and not
    // this constructor.
    CFString kept(QStringLiteral("kept"));
    cf::testing::FailCreations(1);
    EXPECT_EQ(failureOf([&] { kept.Operator_Convert(QStringLiteral("new")); }), "CFNil:Constructor/CFString");
    EXPECT_EQ(kept.Handle(), 0);  // the old string is given back, and not again at the end
}

TEST(CFString, EveryOperationChecksItsReference) {
    Emptiable<CFMutableString> s;
    // Leaves the wrapper without a reference, the state in which each call below has to raise
    // CFNil.
    s.Drop();
    const CFString other(QStringLiteral("o"));
    // The text names the class that makes the check, so reading calls on this mutable string still
    // report CFString. Truncate reports Length, because it asks for the length before anything
    // else. An empty argument counts as well: comparing a good string with the emptied one fails
    // under Compare. Even Delete(0, 0), which would remove nothing, is checked.
    mactest::expectFailures({
        {"Value", [&] { s.Value(); }, "CFNil:Value/CFString"},
        {"Value(encoding)", [&] { s.UTF8String(); }, "CFNil:Value/CFString"},
        {"Length", [&] { s.Length(); }, "CFNil:Length/CFString"},
        {"Copy", [&] { s.Copy(); }, "CFNil:Copy/CFString"},
        {"GetMutableCopy", [&] { s.GetMutableCopy(); }, "CFNil:GetMutableCopy/CFString"},
        {"Compare", [&] { s.Compare(&other, 0); }, "CFNil:Compare/CFString"},
        {"Compare other", [&] { other.Compare(&s, 0); }, "CFNil:Compare/CFString"},
        {"Append", [&] { s.Append(&other); }, "CFNil:Append/CFMutableString"},
        {"Capitalize", [&] { s.Capitalize(); }, "CFNil:Capitalize/CFMutableString"},
        {"Delete", [&] { s.Delete(0, 0); }, "CFNil:Delete/CFMutableString"},
        {"Insert", [&] { s.Insert(0, &other); }, "CFNil:Insert/CFMutableString"},
        {"ToLowercase", [&] { s.ToLowercase(); }, "CFNil:ToLowercase/CFMutableString"},
        {"ToUppercase", [&] { s.ToUppercase(); }, "CFNil:ToUppercase/CFMutableString"},
        {"Pad", [&] { s.Pad(3, &other, 0); }, "CFNil:Pad/CFMutableString"},
        {"Trim(string)", [&] { s.Trim(&other); }, "CFNil:Trim(CFString)/CFMutableString"},
        {"Trim", [&] { s.Trim(); }, "CFNil:Trim/CFMutableString"},
        {"Truncate", [&] { s.Truncate(0); }, "CFNil:Length/CFString"},
    });
    // Comparing against nil needs no reference at all.
    EXPECT_EQ(s.Operator_Compare(static_cast<const CFString*>(nullptr)), -1);
}

TEST(CFString, AReferenceOfAnotherTypeIsRefused) {
    const CFNumber n(1.0, 3);
    // Making the wrapper succeeds, since the type is looked at only on use. The failures then
    // start with "CF:" and not "CFNil:", which keeps a wrong type apart from a missing reference.
    const CFString wrong(n.Handle(), true);
    EXPECT_EQ(failureOf([&] { wrong.Value(); }), "CF:Value/CFString");
    EXPECT_EQ(failureOf([&] { wrong.Length(); }), "CF:Length/CFString");
}

TEST(CFMutableString, EditsChangeTheStringInPlace) {
    // For an edit that fails, result repeats start: a refused edit must leave the text whole.
    struct Case {
        const char* name;
        QString start;
        std::function<void(CFMutableString&)> edit;
        std::string failure;
        QString result;
    };
    const CFString xy(QStringLiteral("XY")), ab(QStringLiteral("ab")), empty;
    // Pad adds characters from the given index of the pad and goes round: "abc" to length 7 with
    // "XY" from index 1 needs four, giving Y, X, Y, X. The index must lie inside the pad, so 2 is
    // refused for "XY", as is any index into an empty one. Trim removes whole repeats at both
    // ends: "ababcab" loses "ab" twice in front and once behind. Capitalize starts a new word
    // after a space or hyphen but not after an apostrophe, and uses title case, so U+01C6 becomes
    // U+01C5.
    const Case cases[] = {
        {"append", "abc", [&](CFMutableString& s) { s.Append(&xy); }, "none", "abcXY"},
        {"capitalize", "hello WORLD-foo 2nd", [](CFMutableString& s) { s.Capitalize(); }, "none",
         "Hello World-Foo 2nd"},
        {"capitalize after an apostrophe", "don't STOP l'été", [](CFMutableString& s) { s.Capitalize(); }, "none",
         QString::fromUtf8("Don't Stop L'été")},
        {"capitalize after a typographic apostrophe", QString::fromUtf8("o\u2019neill\u2019s pub"),
         [](CFMutableString& s) { s.Capitalize(); }, "none", QString::fromUtf8("O\u2019neill\u2019s Pub")},
        {"capitalize in title case", QString::fromUtf8("\u01c6emal \u00fcber"),
         [](CFMutableString& s) { s.Capitalize(); }, "none", QString::fromUtf8("\u01c5emal \u00dcber")},
        {"capitalize beyond the first plane", QString::fromUtf8("\U00010428x \U00010428"),
         [](CFMutableString& s) { s.Capitalize(); }, "none", QString::fromUtf8("\U00010400x \U00010400")},
        {"delete", "abcd", [](CFMutableString& s) { s.Delete(1, 2); }, "none", "ad"},
        {"delete past the end", "abc", [](CFMutableString& s) { s.Delete(2, 5); }, "OutOfBounds", "abc"},
        {"insert", "abc", [&](CFMutableString& s) { s.Insert(1, &xy); }, "none", "aXYbc"},
        {"insert at the end", "abc", [&](CFMutableString& s) { s.Insert(3, &xy); }, "none", "abcXY"},
        {"insert beyond", "abc", [&](CFMutableString& s) { s.Insert(4, &xy); }, "OutOfBounds", "abc"},
        {"insert before", "abc", [&](CFMutableString& s) { s.Insert(-1, &xy); }, "OutOfBounds", "abc"},
        {"lower", QString::fromUtf8("ÉtÉ Ab"), [](CFMutableString& s) { s.ToLowercase(); }, "none",
         QString::fromUtf8("été ab")},
        {"upper", "mixed Case", [](CFMutableString& s) { s.ToUppercase(); }, "none", "MIXED CASE"},
        {"pad longer", "abc", [&](CFMutableString& s) { s.Pad(7, &xy, 1); }, "none", "abcYXYX"},
        {"pad shorter cuts", "abcdef", [&](CFMutableString& s) { s.Pad(2, &xy, 0); }, "none", "ab"},
        {"pad from an empty pad", "abc", [&](CFMutableString& s) { s.Pad(5, &empty, 0); }, "OutOfBounds", "abc"},
        {"pad index outside", "abc", [&](CFMutableString& s) { s.Pad(5, &xy, 2); }, "OutOfBounds", "abc"},
        {"trim string", "ababcab", [&](CFMutableString& s) { s.Trim(&ab); }, "none", "c"},
        {"trim white space", " \t a b \n", [](CFMutableString& s) { s.Trim(); }, "none", "a b"},
        {"truncate", "abc", [](CFMutableString& s) { s.Truncate(2); }, "none", "ab"},
        {"truncate to its length", "abc", [](CFMutableString& s) { s.Truncate(3); }, "none", "abc"},
        {"truncate to nothing", "abc", [](CFMutableString& s) { s.Truncate(0); }, "none", ""},
        {"truncate beyond", "abc", [](CFMutableString& s) { s.Truncate(4); }, "OutOfBounds", "abc"},
        {"append nil", "abc", [](CFMutableString& s) { s.Append(nullptr); }, "Nil", "abc"},
        {"insert nil", "abc", [](CFMutableString& s) { s.Insert(0, nullptr); }, "Nil", "abc"},
        {"pad nil", "abc", [](CFMutableString& s) { s.Pad(5, nullptr, 0); }, "Nil", "abc"},
        {"trim nil", "abc", [](CFMutableString& s) { s.Trim(nullptr); }, "Nil", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFMutableString s(c.start);
        // The handle is compared after the edit: an edit that swapped in a new string would give
        // the right text but leave other holders of the reference with the old one.
        const CFReference before = s.Handle();
        EXPECT_EQ(failureOf([&] { c.edit(s); }), c.failure);
        EXPECT_EQ(s.Value(), c.result);
        EXPECT_EQ(s.Handle(), before);
    }
}

TEST(CFMutableString, AssignmentReleasesTheOldStringOnce) {
    CFMutableString s(QStringLiteral("old"));
    const CFReference old = s.Handle();
    // Without this count the old string would be gone after the assignment, and there would be no
    // count left to read.
    cf::Retain(old);
    s.Operator_Convert(QStringLiteral("new"));
    EXPECT_EQ(cf::GetRetainCount(old), 1);
    EXPECT_EQ(s.Value(), QStringLiteral("new"));
    cf::Release(old);
    // The test held the last count, so its release has to end the string; if it were still live,
    // the wrapper would have leaked one.
    EXPECT_FALSE(cf::IsLive(old));
}

TEST(CFMutableString, MadeMutableEveryWay) {
    CFMutableString converted;
    // Assigning text has to produce a mutable string again. The Append that follows is the proof,
    // as it fails on an immutable one.
    converted.Operator_Convert(QStringLiteral("from text"));
    const CFString tail(QStringLiteral("!"));
    converted.Append(&tail);
    EXPECT_EQ(converted.Value(), QStringLiteral("from text!"));
    // Empty text takes the same path and must give an empty string that can be edited, not a
    // missing reference.
    converted.Operator_Convert(QString());
    converted.Append(&tail);
    EXPECT_EQ(converted.Value(), QStringLiteral("!"));

    const CFString plain(QStringLiteral("plain"));
    // The copy is a string of its own, so inserting into it leaves the source as it was.
    const std::shared_ptr<CFMutableString> copy = plain.GetMutableCopy();
    copy->Insert(0, &tail);
    EXPECT_EQ(copy->Value(), QStringLiteral("!plain"));
    EXPECT_EQ(plain.Value(), QStringLiteral("plain"));

    // A mutable wrapper around a string that was made immutable cannot change it.
    CFMutableString wrapped(plain.Handle(), true);
    // Only the start of the message is fixed: rfind with position 0 answers 0 when the text begins
    // with "Failure:", whatever follows.
    EXPECT_EQ(failureOf([&] { wrapped.Append(&tail); }).rfind("Failure:", 0), 0u);
    EXPECT_EQ(plain.Value(), QStringLiteral("plain"));
}

}  // namespace
