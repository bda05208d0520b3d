// Helpers over the tree: search, dump, paths, moving, copying, renaming,
// colours and string lists.
#include "plist/plistFile.h"

#include "PlistTestUtil.h"
#include "framework/Failure.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// Builds small property list trees in memory and checks the helpers that work on them: search,
// dump, paths, copy and move, colours and string lists. The tests fill the fixture's root through
// typed setters, call one helper, then read the result back through getters, the raw stored text
// or the written XML. Search keeps its position and last match in the file object, so the order of
// search calls matters. Where a call should be refused, the error text and the surviving data are
// checked as well.
class HelpersTest : public plisttest::EmptyTreeTest {};

// ---- Search -------------------------------------------------------------------------

TEST_F(HelpersTest, FindWalksDepthFirstAndReportsEachMatchOnce) {
    root->SetString(QStringLiteral("first"), QStringLiteral("a red apple"));
    // This dictionary's own key contains "red" too, yet the search goes from "first" straight to
    // "deep": the dictionary is entered, not reported as a match.
    auto inner = root->child(QStringLiteral("redNode"));
    inner->SetString(QStringLiteral("deep"), QStringLiteral("RED wine"));
    root->SetString(QStringLiteral("last"), QStringLiteral("reddish"));
    root->SetString(QStringLiteral("other"), QStringLiteral("blue"));

    // Find starts a search and FindNext continues it. Matching ignores case and accepts part of a
    // word, so "RED wine" and "reddish" both count.
    ASSERT_TRUE(file->Find(QStringLiteral("red")));
    EXPECT_EQ(file->foundKey, QStringLiteral("first"));
    EXPECT_EQ(file->foundDict, root);
    ASSERT_TRUE(file->FindNext(QStringLiteral("red")));
    EXPECT_EQ(file->foundKey, QStringLiteral("deep"));
    EXPECT_EQ(file->foundDict, inner);
    EXPECT_EQ(file->foundValue, QStringLiteral("RED wine"));
    EXPECT_EQ(file->foundType, QStringLiteral("string"));
    ASSERT_TRUE(file->FindNext(QStringLiteral("red")));
    EXPECT_EQ(file->foundKey, QStringLiteral("last"));
    EXPECT_FALSE(file->FindNext(QStringLiteral("red")));
    EXPECT_EQ(file->foundKey, QStringLiteral("last")) << "the last match stays";

    // The exhausted search for "red" passed over "other" without using it up, so continuing with a
    // different text still finds it.
    ASSERT_TRUE(file->FindNext(QStringLiteral("blue")));
    EXPECT_EQ(file->foundKey, QStringLiteral("other"));

    // Unlike a FindNext that runs out, a Find without a match clears the previous result,
    // including the node pointer.
    EXPECT_FALSE(file->Find(QStringLiteral("green")));
    EXPECT_EQ(file->foundDict, nullptr);
    EXPECT_TRUE(file->foundKey.isEmpty() && file->foundValue.isEmpty() && file->foundType.isEmpty());
}

TEST_F(HelpersTest, DumpShowsMarksAndUsesCarriageReturns) {
    // The lines begin inside the dictionary, without its "<dict>", and end with the "</dict>" that
    // closes it.
    auto body = plisttest::Read({"<key>read</key>", "<string>a&lt;b</string>", "<key>e</key>", "<dict/>", "<key>l</key>",
                                 "<array>", "<integer>1</integer>", "</array>", "</dict>"});
    // The argument is the starting indent, here one tab. Entries read from lines carry
    // "<nosearch/>", those set by code below carry "<search/>", and the array's element has no
    // mark at all.
    EXPECT_EQ(body->DumpText(1), QStringLiteral("\t<key>read</key>\r\t<nosearch/>\r\t<string>a&lt;b</string>\r"
                                                "\t<key>e</key>\r\t<nosearch/>\r\t<dict/>\r"
                                                "\t<key>l</key>\r\t<nosearch/>\r\t<array>\r\t\t<integer>1</integer>\r\t</array>\r"));
    root->SetString(QStringLiteral("k"), QStringLiteral("v"));
    root->AddArray(QStringLiteral("a"));
    file->Dump();
    // The headers supply the opening lines, so only the entries and two closing tags are added.
    // The join puts no separator after the last header, hence the leading carriage return.
    const QString expected = plist::DefaultHeaders().join(u'\r') +
                             QStringLiteral("\r\t<key>k</key>\r\t<search/>\r\t<string>v</string>\r"
                                            "\t<key>a</key>\r\t<search/>\r\t<array/>\r</dict>\r</plist>\r");
    EXPECT_EQ(file->DumpText(), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

// ---- Paths, moving, copying, renaming -------------------------------------------------------

TEST_F(HelpersTest, AbsolutePath) {
    EXPECT_EQ(root->AbsolutePath(), QStringLiteral(":root"));
    // Asking for a missing child creates it, so the chained calls build both levels before the
    // path is taken.
    EXPECT_EQ(root->child(QStringLiteral("a"))->child(QStringLiteral("b"))->AbsolutePath(), QStringLiteral(":root:a:b"));
}

TEST_F(HelpersTest, CopyAndMoveValuesAndSubtrees) {
    auto src = root->child(QStringLiteral("src"));
    auto dst = root->child(QStringLiteral("dst"));
    src->SetString(QStringLiteral("s"), QStringLiteral("text"));
    src->SetInteger(QStringLiteral("i"), 7);
    auto tree = src->child(QStringLiteral("tree"));
    tree->SetBoolean(QStringLiteral("b"), false);
    tree->AddArray(QStringLiteral("list"));
    // Two element types in a list inside the subtree show whether a move keeps order, types and
    // the array flag at depth.
    tree->child(QStringLiteral("list"))->AppendString(QStringLiteral("x"));
    tree->child(QStringLiteral("list"))->AppendDouble(2.5);
    src->AddChild(QStringLiteral("empty"));

    src->Copy(QStringLiteral("s"), dst.get());
    EXPECT_EQ(dst->GetString(QStringLiteral("s")), QStringLiteral("text"));
    EXPECT_TRUE(src->Exists(QStringLiteral("s")));

    src->Move(QStringLiteral("tree"), dst.get());
    EXPECT_FALSE(src->Exists(QStringLiteral("tree")));
    auto moved = dst->FindChild(QStringLiteral("tree"));
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->GetBoolean(QStringLiteral("b")));
    auto list = moved->FindChild(QStringLiteral("list"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isArray);
    // Array elements are addressed by their position written as text, "0" for the first.
    EXPECT_EQ(list->GetString(QStringLiteral("0")), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(list->GetDouble(QStringLiteral("1")), 2.5);

    // An empty dictionary has no entries to carry across, so the node itself must arrive, without
    // an error being raised.
    src->Move(QStringLiteral("empty"), dst.get());
    EXPECT_FALSE(file->error);
    ASSERT_TRUE(dst->FindChild(QStringLiteral("empty")));

    auto array = root->child(QStringLiteral("arr"));
    array->isArray = true;
    // An array numbers its own elements: the value lands at "0" and the key passed here is not
    // used.
    src->Move(QStringLiteral("i"), array.get(), true, QStringLiteral("ignored"));
    EXPECT_EQ(array->GetInteger(QStringLiteral("0")), 7);
    EXPECT_FALSE(src->Exists(QStringLiteral("i")));
}

TEST_F(HelpersTest, MoveErrors) {
    root->SetString(QStringLiteral("a"), QStringLiteral("1"));
    root->Move(QStringLiteral("a"), nullptr);
    EXPECT_EQ(Error(), QStringLiteral("Destination is nil"));
    root->Move(QStringLiteral("zz"), root.get());
    EXPECT_EQ(Error(), QStringLiteral("Source does not exist."));
    root->SetString(QStringLiteral("b"), QStringLiteral("2"));
    // The target key is taken, so the rename is refused and both the old key and its value stay.
    root->Rename(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(Error(), QStringLiteral("Key b already exists."));
    EXPECT_EQ(root->GetString(QStringLiteral("a")), QStringLiteral("1"));
    root->Rename(QStringLiteral("a"), QStringLiteral("c"));
    EXPECT_FALSE(root->Exists(QStringLiteral("a")));
    EXPECT_EQ(root->GetString(QStringLiteral("c")), QStringLiteral("1"));
}

// Moves that the destination refuses, or that would end inside themselves,
// never lose the source.
TEST_F(HelpersTest, RefusedMovesKeepTheSource) {
    auto dst = root->child(QStringLiteral("dst"));
    dst->SetInteger(QStringLiteral("v"), 1);
    root->SetString(QStringLiteral("v"), QStringLiteral("text"));
    // The destination already holds an integer under this key and rejects the string. The source
    // may be removed only once the destination has accepted the value.
    root->Move(QStringLiteral("v"), dst.get());
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: v is a integer"));
    EXPECT_EQ(root->GetString(QStringLiteral("v")), QStringLiteral("text"));

    // Source and destination are the same entry here, so removing the source after writing would
    // delete the value itself.
    root->Move(QStringLiteral("v"), root.get());
    EXPECT_EQ(root->GetString(QStringLiteral("v")), QStringLiteral("text"));

    auto a = root->child(QStringLiteral("a"));
    a->SetString(QStringLiteral("x"), QStringLiteral("1"));
    auto below = a->child(QStringLiteral("below"));
    // Carrying this out would hang "a" below its own descendant and cut the whole branch off from
    // the root.
    root->Move(QStringLiteral("a"), below.get());
    EXPECT_TRUE(root->Exists(QStringLiteral("a")));
    EXPECT_EQ(root->child(QStringLiteral("a"))->GetString(QStringLiteral("x")), QStringLiteral("1"));

    root->Copy(QStringLiteral("a"), a.get());  // a copy of itself inside itself ends
    ASSERT_TRUE(a->FindChild(QStringLiteral("a")));
    EXPECT_EQ(a->FindChild(QStringLiteral("a"))->GetString(QStringLiteral("x")), QStringLiteral("1"));
    // The copy holds what "a" had before the call, so it does not contain a further "a".
    EXPECT_EQ(a->FindChild(QStringLiteral("a"))->FindChild(QStringLiteral("a")), nullptr);

    dst->SetString(QStringLiteral("a"), QStringLiteral("plain"));
    // A dictionary cannot replace the plain string of the same name, and both sides stay as they
    // were.
    root->Move(QStringLiteral("a"), dst.get());
    EXPECT_TRUE(root->Exists(QStringLiteral("a")));
    EXPECT_EQ(dst->GetString(QStringLiteral("a")), QStringLiteral("plain"));
}

TEST_F(HelpersTest, RenameInAnArrayMovesTheElementToTheEnd) {
    root->AddArray(QStringLiteral("l"));
    auto l = root->child(QStringLiteral("l"));
    l->AppendString(QStringLiteral("a"));
    l->AppendString(QStringLiteral("b"));
    // Elements have no names, so "new" is dropped: [a, b] loses its first element, which is
    // appended again, giving [b, a].
    l->Rename(QStringLiteral("0"), QStringLiteral("new"));
    EXPECT_EQ(plisttest::Written(*l, 0), (QStringList{"<string>b</string>", "<string>a</string>"}));
}

// ---- Colours -----------------------------------------------------------------------------------

TEST_F(HelpersTest, ColoursAreSixHexDigits) {
    // Reading a missing colour returns the default, black unless one is given, and also stores it
    // under the key.
    EXPECT_EQ(root->GetColor(QStringLiteral("c")), QColor(0, 0, 0));
    EXPECT_EQ(root->values.Value(QStringLiteral("c")), QStringLiteral("000000"));
    root->SetColor(QStringLiteral("small"), QColor(1, 2, 3));
    EXPECT_EQ(root->values.Value(QStringLiteral("small")), QStringLiteral("010203"));
    EXPECT_EQ(root->GetType(QStringLiteral("small")), QStringLiteral("string"));
    // The values straddle the one-digit limit of hexadecimal: 15 gives the colour (15, 240, 7),
    // stored as 0FF007, and 16 gives (16, 239, 8), stored as 10EF08.
    for (int v : {0, 15, 16, 128, 255}) {
        root->SetColor(QStringLiteral("c"), QColor(v, 255 - v, v / 2));
        EXPECT_EQ(root->GetColor(QStringLiteral("c")), QColor(v, 255 - v, v / 2));
    }
    EXPECT_EQ(root->GetColor(QStringLiteral("d"), QColor(10, 20, 30)), QColor(10, 20, 30));
    EXPECT_EQ(root->values.Value(QStringLiteral("d")), QStringLiteral("0A141E"));
    root->SetInteger(QStringLiteral("n"), 4);
    // A value of another type yields the default colour along with the error.
    EXPECT_EQ(root->GetColor(QStringLiteral("n")), QColor(0, 0, 0));
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: n is a integer"));

    root->AddArray(QStringLiteral("l"));
    auto l = root->child(QStringLiteral("l"));
    l->AppendColor(QColor(255, 0, 16));
    l->AppendColor(QColor(0, 0, 1));
    EXPECT_EQ(l->values.Value(QStringLiteral("0")), QStringLiteral("FF0010"));
    EXPECT_EQ(l->values.Value(QStringLiteral("1")), QStringLiteral("000001"));
}

// ---- String lists -------------------------------------------------------------------------------

TEST_F(HelpersTest, StringLists) {
    const QStringList items{"i0", "i1", "i2", "i3", "i4"};
    const struct {
        int first, last;
        // With five items, 2..10 is cut to 2..4, while a first index of 7, past the end, stores
        // the whole list.
        QStringList stored;
    } cases[] = {{2, 10, {"i2", "i3", "i4"}}, {7, 10, items}, {1, 2, {"i1", "i2"}}};
    for (const auto& c : cases) {
        root->SetString(QStringLiteral("list"), QStringLiteral("replaced whatever it held"));
        root->SetList(QStringLiteral("list"), items, c.first, c.last);
        // The old content must vanish: reading from slot 0 replaces the list rather than adding to
        // it.
        QStringList back{"stale"};
        root->GetList(QStringLiteral("list"), back, 0);
        EXPECT_EQ(back, c.stored) << c.first << ".." << c.last;
    }
    root->SetList(QStringLiteral("none"), QStringList(), 0, 10);
    EXPECT_EQ(root->child(QStringLiteral("none"))->count(), 0);
    EXPECT_TRUE(root->child(QStringLiteral("none"))->isArray);

    const QStringList slotted{"", "a", "b"};
    root->SetList(QStringLiteral("slotted"), slotted, 1, 2);
    QStringList back;
    // Writing from 1 skipped the empty slot 0, and reading from 1 puts an empty string back there,
    // so lists counted from one survive the round trip.
    root->GetList(QStringLiteral("slotted"), back, 1);
    EXPECT_EQ(back, slotted);

    // A last index past the end is cut, but a negative first index throws.
    EXPECT_THROW(root->SetList(QStringLiteral("neg"), items, -1, 2), framework::OutOfBoundsException);

    root->AddArray(QStringLiteral("arr"));
    auto arr = root->child(QStringLiteral("arr"));
    arr->AppendList(items, 3, 4);
    // The range is appended as one nested array, so the count is 1 although two strings were
    // stored.
    ASSERT_EQ(arr->count(), 1);
    ASSERT_TRUE(arr->index(0));
    EXPECT_EQ(plisttest::Written(*arr->index(0), 0), (QStringList{"<string>i3</string>", "<string>i4</string>"}));
    root->AppendList(items, 0, 1);
    EXPECT_EQ(Error(), QStringLiteral("root is not an array"));

    QStringList untouched{"keep"};
    root->SetString(QStringLiteral("plain"), QStringLiteral("x"));
    // The key holds a string, not a list, so neither the caller's list nor the stored value
    // changes.
    root->GetList(QStringLiteral("plain"), untouched, 0);
    EXPECT_EQ(untouched, QStringList{QStringLiteral("keep")});
    EXPECT_EQ(root->GetString(QStringLiteral("plain")), QStringLiteral("x"));
}

}  // namespace
