// The line form: reading, writing, and whole files checked byte for byte.
#include "plist/plistFile.h"

#include "PlistTestUtil.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using plisttest::Read;
using plisttest::Written;

namespace {

// Checks the line-based reader and writer in both directions. Whole golden files go through a
// plist object and are compared as bytes after Save, while the smaller cases hand a list of lines
// to Read and look at the resulting node, or build a node and compare what Written returns.
// Reading starts inside the root dictionary, so the line lists carry a closing </dict> but no
// opening one. Some checks use the Get methods and others the types and values tables directly,
// which shows the stored text itself.
QString Golden(const char* name) { return testsupport::testDataPath(QStringLiteral("plist/data/") + QLatin1String(name)); }

// ---- Whole files ------------------------------------------------------------------

TEST(PlistFileForm, ReadsEveryValueTypeAndWritesTheSameBytes) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.plist"));
    // Stops on an empty golden file, which would otherwise leave the byte comparison at the end
    // with nothing to prove. Save writes back to the path that was opened, so the test works on a
    // copy and the golden file stays untouched.
    const QByteArray original = testsupport::readFile(Golden("every_type.plist"));
    ASSERT_FALSE(original.isEmpty());
    ASSERT_TRUE(testsupport::writeFile(copy, original));

    plist file(copy);
    ASSERT_FALSE(file.error) << file.errorMessage.toStdString();
    // Has to be an ASSERT, since at(1) below needs the second header line to exist. A comment in
    // the head counts as one of these lines.
    ASSERT_EQ(file.Headers().size(), 5);
    EXPECT_EQ(file.Headers().at(1), QStringLiteral("<!-- kept exactly as it stands -->"));
    auto root = file.root;
    EXPECT_EQ(root->name, QStringLiteral("root"));
    EXPECT_EQ(root->GetString(QStringLiteral("Name")), QStringLiteral("Tom & Jerry <b>"));
    EXPECT_EQ(root->GetInteger(QStringLiteral("Count")), -12);
    EXPECT_DOUBLE_EQ(root->GetDouble(QStringLiteral("Ratio")), 0.5);
    EXPECT_TRUE(root->GetBoolean(QStringLiteral("Shown")));
    EXPECT_FALSE(root->GetBoolean(QStringLiteral("Hidden")));
    // A QDateTime built from a date and a time alone is in local time, so GetDate has to give the
    // same clock time in the local zone.
    EXPECT_EQ(root->GetDate(QStringLiteral("When")), QDateTime(QDate(2008, 3, 5), QTime(9, 7, 3)));
    EXPECT_EQ(root->GetType(QStringLiteral("Blob")), QStringLiteral("data"));
    EXPECT_EQ(root->GetData(QStringLiteral("Blob")), QStringLiteral("QUJDREVG"));
    EXPECT_TRUE(root->Exists(QStringLiteral("R&D <x>"))) << "keys are decoded";
    EXPECT_EQ(root->GetString(QStringLiteral("R&D <x>")), QString());
    EXPECT_EQ(root->child(QStringLiteral("Empty"))->count(), 0);
    EXPECT_TRUE(root->child(QStringLiteral("None"))->isArray);
    auto lists = root->child(QStringLiteral("Lists"));
    ASSERT_EQ(lists->count(), 4);
    // Array elements are stored under their position as text, so a plain value is fetched with the
    // key "0", while index() gives the node of a container element.
    EXPECT_EQ(lists->GetString(QStringLiteral("0")), QStringLiteral("a"));
    ASSERT_TRUE(lists->index(1));
    EXPECT_EQ(lists->index(1)->GetInteger(QStringLiteral("inner")), 1);
    ASSERT_TRUE(lists->index(2));
    EXPECT_TRUE(lists->index(2)->isArray);
    EXPECT_TRUE(lists->index(2)->GetBoolean(QStringLiteral("0"), false));
    ASSERT_TRUE(lists->index(3));
    EXPECT_EQ(lists->index(3)->count(), 0);
    EXPECT_EQ(root->child(QStringLiteral("Nested"))->child(QStringLiteral("Deeper"))->GetString(QStringLiteral("x")),
              QStringLiteral("y"));
    // child() creates a node for a key that is not there, so a misspelt key in the lookups above
    // would grow the tree and change the saved bytes. The twelve are the keys checked above, from
    // Name to Nested.
    EXPECT_EQ(root->count(), 12) << "reading the tree added nothing";

    file.Save();
    EXPECT_FALSE(file.error);
    // Equal bytes cover what the lookups cannot see: header lines, key order, indentation, escapes
    // and line ends.
    EXPECT_EQ(testsupport::readFile(copy), original);
}

TEST(PlistFileForm, AcceptsEveryLineEndAndSeveralElementsOnALine) {
    const QByteArray expected = testsupport::readFile(Golden("compact_expected.plist"));
    ASSERT_FALSE(expected.isEmpty());
    // One expected file serves all three line ends, so what Save writes must not depend on the
    // line end that was read. join() puts nothing after the last line, which means the closing
    // </plist> is also read without a line end.
    for (const char* end : {"\r\n", "\r", "\n"}) {
        // The layout is uneven on purpose: key and value share a line, an array opens on its key's
        // line, the tabs do not match the depth and the data is split in two. The writer has to
        // bring all of it to its own form.
        const QStringList lines{
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            "<plist version=\"1.0\">",
            "<dict>",
            "<key>a</key><string>b</string>",
            "\t\t\t<key>list</key><array>",
            "<integer>1</integer>",
            "\t<string>two &amp; three</string>",
            "</array>",
            "<key>flag</key><false/>",
            "<key>blob</key>",
            "<data>",
            "\t\tQUJD",
            "REVG",
            "</data>",
            "</dict>",
            "</plist>",
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.plist"));
        ASSERT_TRUE(testsupport::writeFile(path, lines.join(QString::fromLatin1(end)).toUtf8()));
        plist file(path);
        ASSERT_FALSE(file.error);
        file.Save();
        // The line end is shown in hex, 0d0a, 0d or 0a, because the raw characters would be
        // invisible in a failure message.
        EXPECT_EQ(testsupport::readFile(path), expected) << "line end " << QByteArray(end).toHex().toStdString();
    }
}

// ---- Reader ---------------------------------------------------------------------------

TEST(PlistReader, KeyAndValueOnOneLine) {
    // The empty string needs HasKey as well, because an empty value by itself does not show that
    // an entry was made.
    auto n = Read({"<key>a</key><string>b</string>", "<key>e</key><string></string>", "</dict>"});
    EXPECT_EQ(n->GetType(QStringLiteral("a")), QStringLiteral("string"));
    EXPECT_EQ(n->values.Value(QStringLiteral("a")), QStringLiteral("b"));
    EXPECT_TRUE(n->values.HasKey(QStringLiteral("e")));
    EXPECT_EQ(n->values.Value(QStringLiteral("e")), QString());
}

TEST(PlistReader, DecodesTheThreeEntities) {
    // Each entity is decoded once: &amp;lt; has to give &lt; and not <, which is what replacing
    // &amp; first and &lt; afterwards would produce. &quot; is not one of the three and stays as
    // written.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {{"x &lt; y &amp; z", "x < y & z"}, {"&amp;lt;", "&lt;"}, {"a &gt; b", "a > b"}, {"&quot;", "&quot;"}};
    for (const auto& c : cases) {
        auto n = Read({QStringLiteral("<key>k</key>"), QStringLiteral("<string>") + c.written + QStringLiteral("</string>"),
                       QStringLiteral("</dict>")});
        EXPECT_EQ(n->values.Value(QStringLiteral("k")), QString::fromUtf8(c.read)) << c.written;
    }
}

TEST(PlistReader, BooleansAndEmptyContainers) {
    // Booleans are kept as the text "true" or "false" under the type "boolean". The key after
    // <array/> must land in the root, which shows that a self-closed container does not take the
    // lines behind it as its body.
    auto n = Read({"<key>k</key>", "<true/>", "<key>f</key>", "<false/>", "<key>d</key>", "<dict/>", "<key>a</key>",
                   "<array/>", "<key>after</key>", "<string>x</string>", "</dict>"});
    EXPECT_EQ(n->GetType(QStringLiteral("k")), QStringLiteral("boolean"));
    EXPECT_EQ(n->values.Value(QStringLiteral("k")), QStringLiteral("true"));
    EXPECT_EQ(n->values.Value(QStringLiteral("f")), QStringLiteral("false"));
    ASSERT_TRUE(n->FindChild(QStringLiteral("d")));
    EXPECT_EQ(n->FindChild(QStringLiteral("d"))->count(), 0);
    ASSERT_TRUE(n->FindChild(QStringLiteral("a")));
    EXPECT_TRUE(n->FindChild(QStringLiteral("a"))->isArray);
    EXPECT_EQ(n->values.Value(QStringLiteral("after")), QStringLiteral("x"));
}

TEST(PlistReader, ArrayElementsArePositions) {
    // A container uses up a position like any other value: the dictionary is 2, so the string
    // behind it is 3. indexOf then stands at 4, one past the last position used.
    auto n = Read({"<key>l</key>", "<array>", "<string>s</string>", "<integer>2</integer>", "<dict>", "<key>in</key>",
                   "<string>v</string>", "</dict>", "<string>t</string>", "</array>", "</dict>"});
    auto l = n->FindChild(QStringLiteral("l"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->types.Keys(), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(l->values.Value(QStringLiteral("3")), QStringLiteral("t"));
    ASSERT_TRUE(l->index(2));
    EXPECT_EQ(l->index(2)->values.Value(QStringLiteral("in")), QStringLiteral("v"));
    EXPECT_EQ(l->indexOf, 4);
}

TEST(PlistReader, TwoValuesOnOneArrayLineShareItsPosition) {
    // The position moves on by line and not by value, so both strings go to "0" and the second
    // replaces the first.
    auto n = Read({"<key>l</key>", "<array>", "<string>a</string><string>b</string>", "</array>", "</dict>"});
    auto l = n->FindChild(QStringLiteral("l"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->count(), 1);
    EXPECT_EQ(l->values.Value(QStringLiteral("0")), QStringLiteral("b"));
}

TEST(PlistReader, ValuesOverSeveralLines) {
    // Data lines are joined with nothing between them, string lines with \r, and the leading tab
    // of a continued line is dropped in both. In t the blank line adds a second \r, and the
    // closing tag on a line of its own leaves one at the end: first, empty, third, empty gives
    // "first\r\rthird & last\r".
    auto n = Read({"<key>d</key>", "<data>", "QUJD", "\tREVG", "</data>", "<key>s</key>", "<string>one", "\ttwo</string>",
                   "<key>t</key>", "<string>first", "", "third &amp; last", "</string>", "</dict>"});
    EXPECT_EQ(n->values.Value(QStringLiteral("d")), QStringLiteral("QUJDREVG"));
    EXPECT_EQ(n->values.Value(QStringLiteral("s")), QStringLiteral("one\rtwo"));
    EXPECT_EQ(n->values.Value(QStringLiteral("t")), QStringLiteral("first\r\rthird & last\r"));
}

TEST(PlistReader, TabsAreIndentSpacesAreNot) {
    // Leading tabs are stripped in any number, but a key behind two spaces is not recognised as a
    // key, so b never becomes an entry.
    auto n = Read({"\t\t<key>a</key>", "\t<string>x</string>", "  <key>b</key>", "<string>y</string>", "</dict>"});
    EXPECT_EQ(n->values.Value(QStringLiteral("a")), QStringLiteral("x"));
    EXPECT_FALSE(n->Exists(QStringLiteral("b")));
}

TEST(PlistReader, EndTagMustEndItsLine) {
    // Uses Lines directly because Read does not expose how far the input was consumed. The </dict>
    // that shares a line with </string> does not close the node, so b is still read into it. Six
    // lines consumed means reading stopped right after the lone </dict>, with the "after" line
    // left for the caller.
    plisttest::Lines in({"<key>a</key>", "<string>x", "</string></dict>", "<key>b</key>", "<string>y</string>", "</dict>",
                         "<key>after</key>"});
    plistDict n;
    n.Load(&in, QStringLiteral("root"), false, nullptr, nullptr, true);
    EXPECT_EQ(in.consumed(), 6) << "the node ended at the lone </dict>";
    EXPECT_TRUE(n.Exists(QStringLiteral("b")));
    EXPECT_FALSE(n.Exists(QStringLiteral("after")));
}

TEST(PlistReader, BodyEndingEarlyKeepsWhatWasRead) {
    // The input runs out inside the nested dictionary. Both levels have to stop at AtEnd, since
    // ReadLine must not be called past the last line, and the entries read so far stay in place.
    auto n = Read({"<key>a</key>", "<dict>", "<key>b</key>", "<string>c</string>"});
    ASSERT_TRUE(n->FindChild(QStringLiteral("a")));
    EXPECT_EQ(n->FindChild(QStringLiteral("a"))->values.Value(QStringLiteral("b")), QStringLiteral("c"));
    EXPECT_EQ(Read({"</dict>", "<key>x</key>", "<string>y</string>"})->count(), 0);
}

TEST(PlistReader, RepeatedKeys) {
    auto n = Read({"<key>k</key>", "<string>one</string>", "<key>k</key>", "<integer>2</integer>", "<key>d</key>", "<dict>",
                   "<key>first</key>", "<true/>", "</dict>", "<key>d</key>", "<dict>", "<key>second</key>", "<true/>",
                   "</dict>", "</dict>"});
    // The last one holds, as in every reader of property lists; nothing of
    // the first stays below the key.
    EXPECT_EQ(n->GetType(QStringLiteral("k")), QStringLiteral("integer"));
    EXPECT_EQ(n->values.Value(QStringLiteral("k")), QStringLiteral("2"));
    ASSERT_TRUE(n->FindChild(QStringLiteral("d")));
    EXPECT_FALSE(n->FindChild(QStringLiteral("d"))->Exists(QStringLiteral("first")));
    EXPECT_TRUE(n->FindChild(QStringLiteral("d"))->Exists(QStringLiteral("second")));
    // Each key is written once although it was read twice, with k still ahead of d. Anything left
    // over from the first reading would show up here as extra lines.
    EXPECT_EQ(Written(*n, 0), (QStringList{"<key>k</key>", "<integer>2</integer>", "<key>d</key>", "<dict>",
                                           "\t<key>second</key>", "\t<true/>", "</dict>"}));
}

// A key given again with another kind of value: the value given last is the
// key's, whatever the kinds, and the tree has one node under the key at most.
TEST(PlistReader, ARepeatedKeyLeavesOneEntryOfTheKindReadLast) {
    struct Case {
        const char* label;
        QStringList lines;
        const char* type;
        bool arrayNode;
    };
    const Case cases[] = {
        {"dict then array", {"<key>L</key>", "<dict>", "<key>a</key>", "<string>b</string>", "</dict>", "<key>L</key>",
                             "<array/>", "</dict>"}, "array", true},
        {"dict then string", {"<key>L</key>", "<dict>", "<key>a</key>", "<string>b</string>", "</dict>",
                              "<key>L</key>", "<string>x</string>", "</dict>"}, "string", false},
        {"array then dict", {"<key>L</key>", "<array>", "<string>b</string>", "</array>", "<key>L</key>", "<dict>",
                             "<key>a</key>", "<true/>", "</dict>", "</dict>"}, "dict", false},
        {"dict then boolean", {"<key>L</key>", "<dict>", "<key>a</key>", "<true/>", "</dict>", "<key>L</key>",
                               "<false/>", "</dict>"}, "boolean", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto n = Read(c.lines);
        EXPECT_EQ(n->count(), 1);
        EXPECT_EQ(n->GetType(QStringLiteral("L")), QString::fromLatin1(c.type));
        const plistDictPtr below = n->FindChild(QStringLiteral("L"));
        // Only a container may have a node under its key. For a plain value the node of the
        // earlier dictionary must be gone, or FindChild would still return it beside the new
        // value.
        if (QByteArray(c.type) == "array" || QByteArray(c.type) == "dict") {
            ASSERT_TRUE(below);
            EXPECT_EQ(below->isArray, c.arrayNode);
        } else {
            EXPECT_FALSE(below);
        }
    }
}

TEST(PlistReader, UnescapedKeysOfOlderFilesReadTheSame) {
    // The line reader takes a bare ampersand as it stands. It is more lenient here than
    // plistFiles::CheckList, which refuses the same key.
    auto n = Read({"<key>Tom & Jerry</key>", "<string>cat</string>", "</dict>"});
    EXPECT_EQ(n->values.Value(QStringLiteral("Tom & Jerry")), QStringLiteral("cat"));
}

// ---- Writer ----------------------------------------------------------------------------

TEST(PlistWriter, EscapesValuesAndKeys) {
    plistDict n;
    n.SetString(QStringLiteral("a"), QStringLiteral("x < y & z"));
    n.SetString(QStringLiteral("R&D <1>"), QStringLiteral("v"));
    EXPECT_EQ(Written(n, 1), (QStringList{"\t<key>a</key>", "\t<string>x &lt; y &amp; z</string>",
                                          "\t<key>R&amp;D &lt;1&gt;</key>", "\t<string>v</string>"}));
    // Written returns the entries without the enclosing tags, so the closing </dict> is added
    // before reading them back. The level 1 tabs do no harm, as the reader strips them.
    auto back = Read(Written(n, 1) << QStringLiteral("</dict>"));
    EXPECT_EQ(back->values.Value(QStringLiteral("R&D <1>")), QStringLiteral("v"));
    EXPECT_EQ(back->values.Value(QStringLiteral("a")), QStringLiteral("x < y & z"));
}

TEST(PlistWriter, ArraysHaveNoKeyLines) {
    plistDict n;
    // Must be set before the appends, because AppendString adds nothing to a dictionary node.
    n.isArray = true;
    n.AppendString(QStringLiteral("p"));
    n.AppendString(QStringLiteral("q"));
    EXPECT_EQ(Written(n, 2), (QStringList{"\t\t<string>p</string>", "\t\t<string>q</string>"}));
}

TEST(PlistWriter, ContainersBooleansAndData) {
    plistDict n;
    n.AddChild(QStringLiteral("e"));
    // No AddChild is needed for f: child() makes the missing dictionary, and SetInteger then fills
    // it.
    n.child(QStringLiteral("f"))->SetInteger(QStringLiteral("i"), 1);
    n.SetData(QStringLiteral("d"), QStringLiteral("QUJD"));
    // SetString only creates the entry. Type and text are then overwritten in the tables to get a
    // boolean holding "yes", which is not "true" and is therefore written as <false/>.
    n.SetString(QStringLiteral("b"), QStringLiteral("ignored"));
    n.types.SetValue(QStringLiteral("b"), QStringLiteral("boolean"));
    n.values.SetValue(QStringLiteral("b"), QStringLiteral("yes"));
    n.SetBoolean(QStringLiteral("t"), true);
    // The entries of a dictionary go one tab deeper than its tags, but the text of a data element
    // stays at the depth of its own tags.
    EXPECT_EQ(Written(n, 1), (QStringList{"\t<key>e</key>", "\t<dict/>", "\t<key>f</key>", "\t<dict>", "\t\t<key>i</key>",
                                          "\t\t<integer>1</integer>", "\t</dict>", "\t<key>d</key>", "\t<data>", "\tQUJD",
                                          "\t</data>", "\t<key>b</key>", "\t<false/>", "\t<key>t</key>", "\t<true/>"}));
    EXPECT_EQ(Written(n, 0).first(), QStringLiteral("<key>e</key>"));
}

}  // namespace
