// Byte data: round trips, ranges, edits, property lists and failures.
#include "MacTestSupport.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFBoolean.h"
#include "platform/mac/CFData.h"
#include "platform/mac/CFDate.h"
#include "platform/mac/CFDictionary.h"
#include "platform/mac/CFNumber.h"
#include "platform/mac/CFString.h"
#include "plist/HostileLists.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <functional>

using namespace mac;
using mactest::Emptiable;
using mactest::failureOf;

namespace {

TEST(CFData, RoundTrips) {
    // The length 3 is needed to keep a text that starts with NUL; without it the case would be
    // empty.
    const QByteArray cases[] = {QByteArray(), QByteArray("abc"), QByteArray("\0\xff\x10", 3),
                                QByteArray::fromHex("89504e470d0a1a0a")};
    for (const QByteArray& bytes : cases) {
        // Shown in hex because the bytes need not be printable.
        SCOPED_TRACE(bytes.toHex().toStdString());
        const CFData fromText(bytes);
        EXPECT_EQ(QByteArray(fromText), bytes);
        EXPECT_EQ(fromText.Length(), bytes.size());
        EXPECT_EQ(fromText.Value().Bytes(), bytes);
        EXPECT_EQ(fromText.Value().Size(), bytes.size());  // empty data reads as a block of 0 bytes, not nil
        const CFData fromBlock(MemoryBlock::FromBytes(bytes));
        EXPECT_EQ(QByteArray(fromBlock), bytes);
        // Equality goes by content: the two objects were created separately, one from a text and
        // one from a block.
        EXPECT_TRUE(fromText.Equals(&fromBlock));
    }
    EXPECT_EQ(CFData().Length(), 0);
    EXPECT_EQ(QByteArray(CFData(MemoryBlock(), 0)), QByteArray());  // length 0 does not look at the block
    // A length shorter than the block takes its first bytes, here 2 of 6.
    EXPECT_EQ(QByteArray(CFData(MemoryBlock::FromBytes("abcdef"), 2)), QByteArray("ab"));
}

TEST(CFData, ConstructorArgumentsAreChecked) {
    const MemoryBlock three = MemoryBlock::FromBytes("abc");
    // Without a length the block is asked for its size, so a nil block fails there as well. With a
    // length, the range is checked against the block: 4 of 3 bytes and -1 both fail. The braces
    // around MemoryBlock() keep that line an expression; with parentheses it would declare a
    // function named MemoryBlock and test nothing.
    mactest::expectFailures({
        {"nil block with a length", [] { CFData(MemoryBlock(), 3); }, "Nil"},
        {"nil block", [] { CFData{MemoryBlock()}; }, "Nil"},
        {"length beyond the block", [&] { CFData(three, 4); }, "OutOfBounds"},
        {"negative length", [&] { CFData(three, -1); }, "OutOfBounds"},
        {"mutable, nil block", [] { CFMutableData(MemoryBlock(), 2); }, "Nil"},
    });
}

TEST(CFData, ReadingRanges) {
    const CFData data(QByteArray("abcdef"));
    // Start 0 with length 0 asks for everything. A length that runs past the end is cut, so 4, 10
    // gives the last 2 of 6 bytes. A start equal to the size, 6, is still valid and reads nothing;
    // 7 is outside. Negative values fail in either place.
    struct Case {
        int start, length;
        std::string failure;
        QByteArray bytes;
    } cases[] = {
        {0, 0, "none", "abcdef"},   {0, 100, "none", "abcdef"},
        {2, 3, "none", "cde"},      {4, 10, "none", "ef"},  // stops at the end
        {6, 1, "none", ""},         {7, 1, "OutOfBounds", ""},
        {-1, 2, "OutOfBounds", ""}, {1, -1, "OutOfBounds", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // Stays empty when the read raises an exception, which is why the failing cases expect no
        // bytes.
        QByteArray got;
        EXPECT_EQ(failureOf([&] { got = data.Value(c.start, c.length).Bytes(); }), c.failure);
        EXPECT_EQ(got, c.bytes);
    }
    MemoryBlock read = data.Value();
    read.SetBytes(0, "X");
    EXPECT_EQ(QByteArray(data), QByteArray("abcdef"));  // every read is a copy
}

TEST(CFData, AssignmentReleasesTheOldDataOnce) {
    CFData data(QByteArray("old"));
    const CFReference old = data.Handle();
    // The test's own retain keeps the old data alive so that its count can still be read after the
    // assignment.
    cf::Retain(old);
    data.Operator_Convert("new");
    // Only the test's retain may be left. A count of 2 would mean that the assignment leaked the
    // old data; a second release would have freed it.
    EXPECT_EQ(cf::GetRetainCount(old), 1);
    EXPECT_EQ(QByteArray(data), QByteArray("new"));
    const CFReference current = data.Handle();
    cf::Retain(current);
    // Called here as an ordinary method; the C++ destructor still runs at the end of the test. By
    // then the test has given up its own retain as well, so the wrapper must no longer hold the
    // reference.
    data.Destructor();
    EXPECT_EQ(cf::GetRetainCount(current), 1);
    // These two releases balance the retains made above.
    cf::Release(current);
    cf::Release(old);
}

TEST(CFData, FailedCreations) {
    const CFData data(QByteArray("x"));
    // A failed creation raises an exception in the constructors, which name their own class, but
    // GetMutableCopy answers nil without one, so its callers must test the result.
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string failure;
    } cases[] = {
        {"constructor", [] { CFData d(QByteArray("t")); }, "CFNil:Constructor/CFData"},
        {"empty constructor", [] { CFData d; }, "CFNil:Constructor/CFData"},
        {"mutable constructor", [] { CFMutableData d; }, "CFNil:Constructor/CFMutableData"},
        {"mutable copy", [&] { EXPECT_EQ(data.GetMutableCopy(), nullptr); }, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Armed only after data exists and just before the body, and set back to 0 afterwards, so
        // that a case cannot make the next one fail.
        cf::testing::FailCreations(1);
        EXPECT_EQ(failureOf(c.body), c.failure);
        cf::testing::FailCreations(0);
    }
}

TEST(CFData, EveryOperationChecksItsReference) {
    Emptiable<CFMutableData> d;
    d.Drop();
    const MemoryBlock block = MemoryBlock::FromBytes("ab");
    QString error;
    // The names show where each check sits. Value and the conversion to a text both report
    // GetBytes, which does the reading for them. Methods that only read name CFData even when
    // called on mutable data, while edits name CFMutableData; Length appears under both, as getter
    // and as setter. Append without a length needs the block's size first, so a nil block is
    // noticed before the missing reference.
    mactest::expectFailures({
        {"Length", [&] { d.Length(); }, "CFNil:Length/CFData"},
        {"Value", [&] { d.Value(); }, "CFNil:GetBytes/CFData"},
        {"Value range", [&] { d.Value(0, 1); }, "CFNil:GetBytes/CFData"},
        {"to a text", [&] { (void)QByteArray(d); }, "CFNil:GetBytes/CFData"},
        {"GetMutableCopy", [&] { d.GetMutableCopy(); }, "CFNil:GetMutableCopy/CFData"},
        {"property list", [&] { d.CreateObjectFromPropertyList(error); }, "CFNil:CreateObjectFromPropertyList/CFData"},
        {"Append", [&] { d.Append(block, 1); }, "CFNil:Append/CFMutableData"},
        {"Append of a nil block tests the block first", [&] { d.Append(MemoryBlock()); }, "Nil"},
        {"Append with a length checks first", [&] { d.Append(MemoryBlock(), 1); }, "CFNil:Append/CFMutableData"},
        {"Delete", [&] { d.Delete(0, 0); }, "CFNil:Delete/CFMutableData"},
        {"set Length", [&] { d.Length(3); }, "CFNil:Length/CFMutableData"},
        {"IncreaseLength", [&] { d.IncreaseLength(1); }, "CFNil:IncreaseLength/CFMutableData"},
        {"ReplaceBytes", [&] { d.ReplaceBytes(0, 0, block); }, "CFNil:ReplaceBytes/CFMutableData"},
    });
}

TEST(CFMutableData, EditsChangeTheDataInPlace) {
    const MemoryBlock xyz = MemoryBlock::FromBytes("XYZ");
    // A failed edit must leave the data as it was, so those cases expect "abcdef". ReplaceBytes(1,
    // 2) takes out "bc" and puts in XYZ, giving aXYZdef, so the size may grow or shrink. Nil is an
    // error for Append but means an empty replacement for ReplaceBytes. Unlike a read, a Delete
    // that runs past the end is refused and not cut: 5 + 3 exceeds 6.
    struct Case {
        const char* name;
        std::function<void(CFMutableData&)> edit;
        std::string failure;
        QByteArray result;
    } cases[] = {
        {"append", [&](CFMutableData& d) { d.Append(xyz); }, "none", "abcdefXYZ"},
        {"append a part", [&](CFMutableData& d) { d.Append(xyz, 1); }, "none", "abcdefX"},
        {"append beyond the block", [&](CFMutableData& d) { d.Append(xyz, 4); }, "OutOfBounds", "abcdef"},
        {"append nil", [](CFMutableData& d) { d.Append(MemoryBlock(), 1); }, "Nil", "abcdef"},
        {"delete", [](CFMutableData& d) { d.Delete(1, 2); }, "none", "adef"},
        {"delete past the end", [](CFMutableData& d) { d.Delete(5, 3); }, "OutOfBounds", "abcdef"},
        {"cut", [](CFMutableData& d) { d.Length(3); }, "none", "abc"},
        {"extend with zeros", [](CFMutableData& d) { d.Length(8); }, "none", QByteArray("abcdef\0\0", 8)},
        {"negative length", [](CFMutableData& d) { d.Length(-1); }, "OutOfBounds", "abcdef"},
        {"increase", [](CFMutableData& d) { d.IncreaseLength(2); }, "none", QByteArray("abcdef\0\0", 8)},
        {"replace with more", [&](CFMutableData& d) { d.ReplaceBytes(1, 2, xyz); }, "none", "aXYZdef"},
        {"replace with less", [&](CFMutableData& d) { d.ReplaceBytes(1, 4, xyz); }, "none", "aXYZf"},
        {"replace with nil deletes", [](CFMutableData& d) { d.ReplaceBytes(1, 2, MemoryBlock()); }, "none", "adef"},
        {"replace outside", [&](CFMutableData& d) { d.ReplaceBytes(7, 0, xyz); }, "OutOfBounds", "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the edits do not build on one another.
        CFMutableData d(QByteArray("abcdef"));
        EXPECT_EQ(failureOf([&] { c.edit(d); }), c.failure);
        EXPECT_EQ(QByteArray(d), c.result);
    }

    const CFData source(QByteArray("src"));
    const std::shared_ptr<CFMutableData> copy = source.GetMutableCopy();
    // The copy has its own bytes: appending to it must leave source unchanged.
    copy->Append(xyz);
    EXPECT_EQ(QByteArray(*copy), QByteArray("srcXYZ"));
    EXPECT_EQ(QByteArray(source), QByteArray("src"));
    CFMutableData empty;
    empty.Append(xyz);
    EXPECT_EQ(QByteArray(empty), QByteArray("XYZ"));
    // The wrapper's class allows edits but the data beneath it does not, so Append must raise an
    // exception. rfind with position 0 tests only whether the text starts with "Failure:"; the
    // rest is left open.
    CFMutableData wrapsImmutable(source.Handle(), true);
    EXPECT_EQ(failureOf([&] { wrapsImmutable.Append(xyz); }).rfind("Failure:", 0), 0u);
}

// Holds one entry for each kind of value that the test below reads, seven in all, so that every
// conversion to a wrapper is covered by one list.
const char* const kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>"
    "<key>name</key><string>Quillary</string>"
    "<key>count</key><integer>-5</integer>"
    "<key>ratio</key><real>2.5</real>"
    "<key>on</key><true/>"
    "<key>when</key><date>2001-01-02T00:00:00Z</date>"
    "<key>bytes</key><data>AAEC</data>"
    "<key>list</key><array><string>a</string><integer>7</integer></array>"
    "</dict></plist>\n";

TEST(CFData, PropertyListsBecomeWrappers) {
    // The binary form is made by libplist from the same XML, so both rounds must give equal
    // results and share the checks below.
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        QByteArray bytes(kXml);
        if (binary) {
            plist_t root = nullptr;
            plist_from_xml(kXml, uint32_t(strlen(kXml)), &root);
            char* bin = nullptr;
            uint32_t length = 0;
            plist_to_bin(root, &bin, &length);
            // QByteArray copies the bytes, so the buffer can be freed on the next line. The buffer
            // and the tree are separate allocations, and each needs its own release.
            bytes = QByteArray(bin, length);
            free(bin);
            plist_free(root);
        }
        // Filled beforehand to show that a successful read clears the error text.
        QString error = QStringLiteral("left over");
        const auto root = std::dynamic_pointer_cast<CFDictionary>(CFData(bytes).CreateObjectFromPropertyList(error));
        ASSERT_TRUE(root);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(root->Count(), 7);
        // Looks up by a newly made CFString, so keys are matched by content and not by reference.
        auto value = [&](const char* key) {
            CFString k(QString::fromLatin1(key));
            return root->Value(&k);
        };
        EXPECT_EQ(std::dynamic_pointer_cast<CFString>(value("name"))->Value(), QStringLiteral("Quillary"));
        // Integers and reals both arrive as CFNumber and are read as doubles; -5 and 2.5 are exact
        // in that form, so plain equality is enough.
        EXPECT_EQ(std::dynamic_pointer_cast<CFNumber>(value("count"))->Value(), -5.0);
        EXPECT_EQ(std::dynamic_pointer_cast<CFNumber>(value("ratio"))->Value(), 2.5);
        EXPECT_EQ(QByteArray(*std::dynamic_pointer_cast<CFData>(value("bytes"))), QByteArray("\0\1\2", 3));
        const auto date = std::dynamic_pointer_cast<CFDate>(value("when"));
        ASSERT_TRUE(date);
        // Compared in UTC, so the result does not depend on the time zone of the machine.
        EXPECT_EQ(QDateTime(*date).toUTC(), QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC));
        const auto list = std::dynamic_pointer_cast<CFArray>(value("list"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Count(), 2);
        EXPECT_EQ(std::dynamic_pointer_cast<CFString>(list->Value(0))->Value(), QStringLiteral("a"));
        const auto on = std::dynamic_pointer_cast<CFBoolean>(value("on"));
        ASSERT_TRUE(on);
        EXPECT_TRUE(on->Value());
    }
}

TEST(CFData, BytesThatAreNoPropertyList) {
    // libplist reads arrays nested this deep, then frees them by recursion
    // beyond what a stack holds.
    const QByteArray deep = "<plist version=\"1.0\">" + QByteArray("<array>").repeated(400000) +
                            QByteArray("</array>").repeated(400000) + "</plist>";
    // Besides text that is no list at all, these cover empty data, XML that breaks off, and a
    // binary header without a usable body. The nested case is well formed and must be refused for
    // its depth alone.
    const QByteArray cases[] = {QByteArray("garbage"), QByteArray(), QByteArray("<plist><dict><key>x</key>"),
                                QByteArray("bplist00\x01\x02"), deep};
    for (const QByteArray& bytes : cases) {
        // Cut to 80 bytes because the nested case is about 6 million bytes long: 400000 times 7
        // for the opening tags and 8 for the closing ones.
        SCOPED_TRACE(bytes.left(80).toStdString());
        QString error;
        // Unreadable data raises no exception; the nil result and the error text are the only
        // signs of it.
        EXPECT_EQ(CFData(bytes).CreateObjectFromPropertyList(error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}

// libplist aborts the program when asked for a copy of a text holding a NUL
// character, reads an ASCII text of a binary list only up to its NUL, and
// gives a key only as such a copy. Texts are read by pointer and length; what
// cannot be read whole makes the list unreadable: nil and an error text.
TEST(CFData, PropertyListTextsHoldingANulCharacter) {
    const QString nulText = QString::fromUtf8("a\0b\xc3\xa9", 4);
    // The entry function adds a key and a value to the list and returns their indexes. It has to
    // run before Dict, which refers to them, and Bytes then writes the list with that dictionary
    // as its top object.
    auto binaryList = [](const std::function<std::pair<int, int>(plisttest::BinaryList&)>& entry) {
        plisttest::BinaryList list;
        const int top = list.Dict({entry(list)});
        return list.Bytes(top);
    };
    // The NUL is added as a single character between the two parts, because a literal passed as a
    // C string would end at it.
    auto xmlWithNul = [](const QByteArray& before, const QByteArray& after) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + before + '\0' + after + "</dict></plist>";
    };
    // Of the six cases only the UTF-16 value can be read whole. The same kind of text used as a
    // key makes the list unreadable, as do both ASCII texts and both XML forms.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"binary, UTF-16 value", binaryList([&](plisttest::BinaryList& l) {
             return std::pair{l.String("k"), l.Text16(nulText)};
         }),
         true},
        {"binary, ASCII value", binaryList([](plisttest::BinaryList& l) {
             return std::pair{l.String("k"), l.String(QByteArray("a\0b", 3))};
         }),
         false},
        {"binary, UTF-16 key", binaryList([&](plisttest::BinaryList& l) {
             return std::pair{l.Text16(nulText), l.String("v")};
         }),
         false},
        {"binary, ASCII key", binaryList([](plisttest::BinaryList& l) {
             return std::pair{l.String(QByteArray("k\0z", 3)), l.String("v")};
         }),
         false},
        {"XML, value", xmlWithNul("<key>k</key><string>a", "b</string>"), false},
        {"XML, key", xmlWithNul("<key>k", "z</key><string>v</string>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error = QStringLiteral("left over");
        const auto root = std::dynamic_pointer_cast<CFDictionary>(CFData(c.bytes).CreateObjectFromPropertyList(error));
        EXPECT_EQ(bool(root), c.read);
        // The two signs must agree: a list that was read leaves no error text, and one that was
        // not read explains itself.
        EXPECT_EQ(error.isEmpty(), c.read) << error.toStdString();
        // The cases that cannot be read are finished here; the rest checks that the value arrived
        // complete, past its NUL.
        if (!root) continue;
        const CFString key(QStringLiteral("k"));
        const auto value = std::dynamic_pointer_cast<CFString>(root->Value(&key));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->Value(), nulText);
    }
}

// Integers above 2^63 - 1 are read as the positive numbers they are, in both
// forms; negative ones stay negative.
TEST(CFData, PropertyListIntegersBeyondSixtyThreeBits) {
    // Read as signed 64-bit numbers, the first two would come out as -1 and -9223372036854775808.
    // The values are compared as doubles, which cannot hold every integer of this size:
    // 9223372036854775807 rounds to 2^63, the same double as the row before it.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"18446744073709551615", 18446744073709551615.0}, {"9223372036854775808", 9223372036854775808.0},
        {"9223372036854775807", 9223372036854775807.0},   {"-1", -1.0},
        {"-9223372036854775808", -9223372036854775808.0},
    };
    for (const Case& c : cases) {
        const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>n</key><integer>" +
                               QByteArray(c.text) + "</integer></dict></plist>";
        // libplist turns the XML into the binary form, so both forms carry the same integer.
        plist_t tree = nullptr;
        plist_from_xml(xml.constData(), uint32_t(xml.size()), &tree);
        ASSERT_TRUE(tree);
        char* bin = nullptr;
        uint32_t length = 0;
        plist_to_bin(tree, &bin, &length);
        // Copied before the buffer and the tree are freed.
        const QByteArray binary(bin, length);
        free(bin);
        plist_free(tree);
        for (const QByteArray& bytes : {xml, binary}) {
            // Names the form as well as the number, since each number is read twice.
            SCOPED_TRACE(testing::Message() << c.text << (bytes == xml ? " in XML" : " in binary"));
            QString error;
            const auto root =
                std::dynamic_pointer_cast<CFDictionary>(CFData(bytes).CreateObjectFromPropertyList(error));
            ASSERT_TRUE(root) << error.toStdString();
            const CFString key(QStringLiteral("n"));
            const auto number = std::dynamic_pointer_cast<CFNumber>(root->Value(&key));
            ASSERT_TRUE(number);
            EXPECT_EQ(number->Value(), c.value);
            const CFNumber zero(0, 3);
            // Checks the sign separately, through the comparison of the wrapped numbers and not
            // through Value. No case is zero, so 1 and -1 are the only results to expect.
            EXPECT_EQ(number->Compare(&zero), c.value > 0 ? 1 : -1);
        }
    }
}

}  // namespace
