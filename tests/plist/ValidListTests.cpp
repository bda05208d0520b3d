// What counts as a property list, and what the writer puts out whatever the
// tree holds: always one.
#include "plist/plistFile.h"
#include "plist/plistFiles.h"

#include "PlistTestUtil.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using plisttest::Read;

namespace {

// Ties the check for property lists to the writer: first CheckList is tried on raw bytes, then
// trees, damaged lines and damaged heads that no list could hold are written out, and the result
// must pass that same check. Most of these results are also read back to see what survived. List
// puts a body between kHead and kTail, so a case shows just the entries that matter, and since
// kHead declares UTF-8, bytes in another encoding count as damage. The last test covers emptying a
// node.
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const QByteArray kTail = "</dict>\n</plist>\n";

// Adds no line end after the body. CheckList does not care whether </dict> shares a line with the
// last value, but a body meant for the line reader has to end in \n.
QByteArray List(const QByteArray& body) { return kHead + body + kTail; }

TEST(PlistCheck, TellsPropertyListsFromOtherBytes) {
    struct Case {
        const char* label;
        // Bytes and not text, since some cases are not valid UTF-8. The NUL case passes its
        // length, 32, because a QByteArray made from a plain literal would end at the NUL: 12 for
        // the key, 8 for <string>, 3 for x, NUL and y, and 9 for </string>.
        QByteArray bytes;
        bool list;
    };
    const QByteArray binary = [] {
        QByteArray converted;
        plistFiles::XmlToBinary(List("<key>a</key>\n<string>b</string>\n"), converted);
        return converted;
    }();
    // If the conversion had failed, the truncated binary case further down would still be refused,
    // but for the wrong reason.
    ASSERT_TRUE(binary.startsWith("bplist"));
    // Some cases differ only in their surroundings. The byte e9 is a letter under the ISO-8859-1
    // head and an error under the UTF-8 one. An entity declared in the document type is expanded
    // before the integer is checked, so &seven; counts as 7, while one declared nowhere is
    // refused. Spaces around a number and repeated keys are accepted.
    const Case cases[] = {
        {"every type", testsupport::readFile(testsupport::testDataPath(QStringLiteral("plist/data/every_type.plist"))),
         true},
        {"an empty dictionary", List(""), true},
        {"a key given twice", List("<key>a</key><true/><key>a</key><false/>"), true},
        {"one line", "<plist><dict><key>n</key><integer> +7 </integer><key>r</key><real>-1.5e3</real></dict></plist>",
         true},
        {"Latin-1 under its own head",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<plist><dict><key>k</key><string>caf\xe9</string></dict></plist>",
         true},
        {"binary", binary, true},

        {"nothing", "", false},
        {"a head that is none", "Quillary preferences, damaged\n<dict>\n</dict>\n</plist>\n", false},
        {"cut short", kHead + "<key>a</key>\n<string>b</string>\n", false},
        {"no closing plist", kHead + "</dict>\n", false},
        {"an array at the top", "<plist><array/></plist>", false},
        {"two objects", "<plist><dict/><dict/></plist>", false},
        {"a key without a value", List("<key>a</key>"), false},
        {"a value without a key", List("<string>a</string>"), false},
        {"two keys in a row", List("<key>a</key><key>b</key><true/>"), false},
        {"text between elements", List("<key>a</key>stray<true/>"), false},
        {"an unknown element", List("<key>a</key><colour>red</colour>"), false},
        {"an element inside a string", List("<key>a</key><string>x<b/></string>"), false},
        {"an integer that is no number", List("<key>a</key><integer>abc</integer>"), false},
        {"a real that is no number", List("<key>a</key><real>1,5</real>"), false},
        {"a date that is no date", List("<key>a</key><date>yesterday</date>"), false},
        {"data that is not base64", List("<key>a</key><data>**</data>"), false},
        {"text in true", List("<key>a</key><true>yes</true>"), false},
        {"a control character", List("<key>a</key><string>x\x01y</string>"), false},
        {"a control character by reference", List("<key>a</key><string>x&#1;y</string>"), false},
        {"a bare ampersand", List("<key>Tom & Jerry</key><string>cat</string>"), false},
        {"not UTF-8 under a UTF-8 head", List("<key>a</key><string>caf\xe9</string>"), false},
        {"a NUL byte", List(QByteArray("<key>a</key><string>x\0y</string>", 32)), false},
        {"trailing text", List("") + "more", false},
        {"a damaged binary list", binary.left(binary.size() - 3), false},
        {"a reference to an entity declared nowhere",
         "<!DOCTYPE plist SYSTEM \"plist.dtd\"><plist><dict><key>a</key><string>&seven;</string></dict></plist>", false},
        {"an entity of the document type", "<!DOCTYPE plist [<!ENTITY seven \"7\">]><plist><dict><key>a</key>"
                                           "<integer>&seven;</integer></dict></plist>", true},
    };
    for (const Case& c : cases) {
        const QString why = plistFiles::CheckList(c.bytes);
        // CheckList returns an empty string for a property list and a reason otherwise, so the
        // reason is printed when a case is refused unexpectedly.
        EXPECT_EQ(why.isEmpty(), c.list) << c.label << ": " << why.toStdString();
    }
}

// A tree that holds what no list can (from a damaged file read by the line
// reader, or set through the node's own tables): the writer leaves out or
// mends what a list cannot hold, and the file is a property list.
TEST(PlistWriter, WritesAPropertyListWhateverTheTreeHolds) {
    struct Case {
        const char* label;
        std::function<void(plistDict&)> make;
        std::function<void(plistDict&)> check;  // on the list read back
    };
    // Fills the two tables directly, which allows pairs of type and text that do not belong
    // together, such as a date reading "yesterday". The lambda captures by copy because it runs
    // long after typed has returned, and the captured pointers refer to literals, which live on.
    const auto typed = [](const char* key, const char* type, const QString& value) {
        return [=](plistDict& root) {
            root.types.SetValue(QString::fromUtf8(key), QString::fromUtf8(type));
            root.values.SetValue(QString::fromUtf8(key), value);
        };
    };
    // Unknown types and unreadable dates are left out, while the rest is mended: 12abc keeps its
    // leading 12, a real without a number becomes 0, data loses the characters outside base64, and
    // a container without a node is still written as a dictionary.
    const Case cases[] = {
        {"control characters and a lone surrogate in a value",
         [](plistDict& r) {
             // The two control characters, the lone surrogate and U+FFFF are not allowed in XML
             // 1.0, not even as references, so dropping them is the one way to keep the rest,
             // "abcd".
             const QString text = QStringLiteral("a") + QChar(0x01) + u'b' + QChar(0x1F) + u'c' + QChar(0xD800) +
                                  QChar(0xFFFF) + u'd';
             r.SetString(QStringLiteral("s"), text);
         },
         [](plistDict& r) { EXPECT_EQ(r.GetString(QStringLiteral("s")), QStringLiteral("abcd")); }},
        {"a control character in a key",
         [](plistDict& r) {
             r.SetString(QStringLiteral("k") + QChar(0x02) + QStringLiteral("ey"), QStringLiteral("v"));
         },
         [](plistDict& r) { EXPECT_EQ(r.GetString(QStringLiteral("key")), QStringLiteral("v")); }},
        {"a type lists do not have", typed("odd", "colour", QStringLiteral("red")),
         [](plistDict& r) { EXPECT_FALSE(r.Exists(QStringLiteral("odd"))); }},
        {"a closing tag taken for a type", typed("odd", "/string", QStringLiteral("x")),
         [](plistDict& r) { EXPECT_FALSE(r.Exists(QStringLiteral("odd"))); }},
        {"an integer that is no number", typed("n", "integer", QStringLiteral("12abc")),
         [](plistDict& r) { EXPECT_EQ(r.GetInteger(QStringLiteral("n")), 12); }},
        {"an integer beyond 64 bits", typed("n", "Integer", QStringLiteral("1e300")),
         [](plistDict& r) { EXPECT_EQ(r.GetType(QStringLiteral("n")), QStringLiteral("integer")); }},
        {"a real that is no number", typed("r", "real", QStringLiteral("x")),
         [](plistDict& r) { EXPECT_EQ(r.GetDouble(QStringLiteral("r")), 0.0); }},
        {"a date that is no date", typed("d", "date", QStringLiteral("yesterday")),
         [](plistDict& r) { EXPECT_FALSE(r.Exists(QStringLiteral("d"))); }},
        {"data that is not base64", typed("b", "data", QStringLiteral("QU <&> JD")),
         [](plistDict& r) { EXPECT_EQ(r.GetData(QStringLiteral("b")), QStringLiteral("QUJD")); }},
        {"a container entry without a node", typed("c", "dict", QString()),
         [](plistDict& r) { EXPECT_EQ(r.GetType(QStringLiteral("c")), QStringLiteral("dict")); }},
        {"a dictionary entry whose node is an array",
         [](plistDict& r) {
             // AddArray makes an array node and its type entry together. Changing the type
             // afterwards leaves the two in disagreement, and the element must still be found
             // under "0" when read back.
             r.AddArray(QStringLiteral("c"));
             r.FindChild(QStringLiteral("c"))->AppendString(QStringLiteral("x"));
             r.types.SetValue(QStringLiteral("c"), QStringLiteral("dict"));
         },
         [](plistDict& r) {
             ASSERT_TRUE(r.FindChild(QStringLiteral("c")));
             EXPECT_EQ(r.FindChild(QStringLiteral("c"))->GetString(QStringLiteral("0")), QStringLiteral("x"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.plist"));
        {
            // The inner block ends the life of the writing object, so the checks below work from
            // the file alone.
            plist file(path);
            c.make(*file.root);
            // Without this the ASSERT after Save could fail on the error left by opening, not on
            // one from saving.
            file.error = false;  // the file was missing
            file.Save();
            ASSERT_FALSE(file.error) << file.errorMessage.toStdString();
        }
        const QByteArray saved = testsupport::readFile(path);
        // Runs before the file is read back because the line reader also accepts damaged input, so
        // a successful read would not show that the file is a list.
        ASSERT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();
        plist back(path);
        ASSERT_FALSE(back.error) << back.errorMessage.toStdString();
        c.check(*back.root);
    }
}

// Lines that a damaged file gave the line reader: what is written of them is
// a property list.
TEST(PlistWriter, WhatTheReaderTookFromDamagedLinesIsWrittenAsAList) {
    // In turn: a misspelt tag, a string that is never closed, a comment between key and value, a
    // key inside an array, and bare & and < characters. Nothing is said about which values
    // survive, only that the output is a list.
    const QStringList damaged[] = {
        {"<key>a</key>", "<strin>x</strin>", "</dict>"},
        {"<key>a</key>", "<string>x", "<key>b</key>", "</dict>"},
        {"<key>a</key>", "<!-- note -->", "<integer>1</integer>", "</dict>"},
        {"<key>a</key>", "<array>", "<key>b</key>", "<dict>", "<key>c</key>", "<true/>", "</dict>", "</array>",
         "</dict>"},
        {"<key>x&y</key>", "<string>1 < 2</string>", "</dict>"},
    };
    for (const QStringList& lines : damaged) {
        SCOPED_TRACE(lines.join(u' ').toStdString());
        const plistDictPtr root = Read(lines);
        // Builds the whole file by hand, as Save would need a plist object. DefaultHeaders reaches
        // as far as the opening <dict> and Write puts out just the entries, so both closing tags
        // are added here.
        plistTextOutput out(u'\n');
        for (const QString& line : plist::DefaultHeaders()) out.WriteLine(line);
        root->Write(out, 1);
        out.WriteLine(QStringLiteral("</dict>"));
        out.WriteLine(QStringLiteral("</plist>"));
        EXPECT_EQ(plistFiles::CheckList(out.text.toUtf8()), QString()) << out.text.toStdString();
    }
}

// A list that must be valid is never written under a head that makes it
// none, nor as one byte a character under a head that declares UTF-8.
TEST(PlistFile, AListThatMustBeValidGetsAHeadAndEncodingThatMakeOne) {
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    // The first head is plain text and the second would swallow the body in an open comment, so
    // neither can be kept. In the third the head is fine, but the bytes below it are not UTF-8.
    const Case cases[] = {
        {"lines before <dict> that are no head", "Quillary preferences, damaged\n<dict>\n</dict>\n</plist>\n"},
        {"a head opening a comment", "<!--\n<dict>\n</dict>\n</plist>\n"},
        {"one byte a character under a UTF-8 head", List("<key>k</key>\n<string>caf\xe9</string>\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.plist"));
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        plist file(path);
        file.validOnly = true;
        // The accents matter: in plain ASCII the bytes would be the same in both encodings, and a
        // wrong one would go unnoticed.
        file.root->SetString(QStringLiteral("added"), QStringLiteral("\u00e9t\u00e9"));
        file.Save();
        ASSERT_FALSE(file.error) << file.errorMessage.toStdString();
        const QByteArray saved = testsupport::readFile(path);
        EXPECT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();
        plist back(path);
        EXPECT_EQ(back.root->GetString(QStringLiteral("added")), QStringLiteral("\u00e9t\u00e9"));
    }
}

// Emptying a node is one step, whatever the node: an array of any length, a
// dictionary (where removing by position does nothing), nodes below it.
TEST(PlistNode, ClearEmptiesAnyNodeAtOnce) {
    // Despite its name this is the root, which holds the array L and the dictionary D. Both have
    // two entries, so the loop can use the same count for either.
    const plistDictPtr array = Read({"<key>L</key>", "<array>", "<string>a</string>", "<dict>", "<key>x</key>",
                                     "<true/>", "</dict>", "</array>", "<key>D</key>", "<dict>", "<key>y</key>",
                                     "<string>b</string>", "<key>z</key>", "<array/>", "</dict>", "</dict>"});
    for (const char* key : {"L", "D"}) {
        SCOPED_TRACE(key);
        const plistDictPtr node = array->FindChild(QString::fromUtf8(key));
        ASSERT_TRUE(node);
        ASSERT_EQ(node->count(), 2);
        node->Clear();
        EXPECT_EQ(node->count(), 0);
        // Position 1 was the dictionary inside L, and z was the array inside D, so between them
        // the two lookups check that child nodes are gone for both kinds.
        EXPECT_FALSE(node->index(1));
        EXPECT_FALSE(node->FindChild(QStringLiteral("z")));
        node->AppendString(QStringLiteral("again"));
        // Clear leaves the kind of the node as it was: the array takes the new string as its only
        // element, while the dictionary ignores AppendString and stays empty.
        EXPECT_EQ(node->count(), node->isArray ? 1 : 0);
    }
}

}  // namespace
