// The node: construction, queries, typed values and tree editing.
#include "plist/plistFile.h"

#include "PlistTestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// GoogleTest builds a new fixture for each test, so no test sees the entries or the error left by
// another.
class NodeTest : public plisttest::EmptyTreeTest {};

TEST_F(NodeTest, NewNodeIsEmpty) {
    plistDict node;
    // Holds the number of the last element appended, so -1 lets the first one become "0". Three
    // appends bring it to 2 in AppendsNumberTheElements.
    EXPECT_EQ(node.indexOf, -1);
    EXPECT_EQ(node.count(), 0);
    EXPECT_FALSE(node.isArray);
    EXPECT_EQ(node.parent, nullptr);
    // A node made on its own belongs to no file. NodeWithoutFileRecordsNothing shows that it can
    // still be used.
    EXPECT_EQ(node.rootClass(), nullptr);
}

TEST_F(NodeTest, ChildCreatesOnceAndReturnsTheSameNode) {
    auto a = root->child(QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, QStringLiteral("a"));
    EXPECT_EQ(a->parent, root.get());
    EXPECT_EQ(a->rootClass(), file.get());
    // The parent keeps the entry's type, so a new child counts as an entry at once.
    EXPECT_EQ(root->GetType(QStringLiteral("a")), QStringLiteral("dict"));
    EXPECT_EQ(root->count(), 1);
    EXPECT_EQ(root->child(QStringLiteral("a")), a);
    // Asking for "A" makes a second dictionary, hence the count of 2 below.
    EXPECT_NE(root->child(QStringLiteral("A")), a) << "keys are compared exactly";
    EXPECT_EQ(root->count(), 2);
}

TEST_F(NodeTest, ChildOnAPlainValueLeavesTheEntryAlone) {
    root->SetString(QStringLiteral("v"), QStringLiteral("text"));
    // The key is taken by a string, so child() reports the clash but still gives a node, and a
    // chained call does not meet a null pointer.
    auto node = root->child(QStringLiteral("v"));
    ASSERT_TRUE(node);
    EXPECT_EQ(Error(), QStringLiteral("Child exists: v already exists"));
    // What is written into that node does not reach the tree: "v" keeps its type and text.
    node->SetString(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(root->GetType(QStringLiteral("v")), QStringLiteral("string"));
    EXPECT_EQ(root->GetString(QStringLiteral("v")), QStringLiteral("text"));
    EXPECT_EQ(root->count(), 1);
}

TEST_F(NodeTest, IndexFindsContainerElementsOnly) {
    ASSERT_TRUE(root->AddArray(QStringLiteral("list")));
    auto list = root->child(QStringLiteral("list"));
    list->AppendString(QStringLiteral("s"));
    list->AppendDict();
    list->AppendInteger(3);
    // The list holds a string, a dictionary and an integer. A plain value and a position past the
    // end both give null, so null alone does not say which it was.
    EXPECT_EQ(list->index(0), nullptr);
    ASSERT_TRUE(list->index(1));
    EXPECT_EQ(list->index(1)->name, QStringLiteral("1"));
    EXPECT_EQ(list->index(2), nullptr);
    EXPECT_EQ(list->index(3), nullptr);
}

TEST_F(NodeTest, GetValueStoresTheDefaultOfAMissingKey) {
    // Raised by hand to show that a successful call takes the flag down again.
    file->error = true;
    EXPECT_EQ(root->GetValue(QStringLiteral("k"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(root->GetType(QStringLiteral("k")), QStringLiteral("string"));
    // Reading has a side effect: the default is now an entry of the tree, as a string.
    EXPECT_EQ(root->values.Value(QStringLiteral("k")), QStringLiteral("x"));
    EXPECT_FALSE(file->error);
}

TEST_F(NodeTest, GetValueOfAContainerIsEmptyWithAnError) {
    root->AddChild(QStringLiteral("d"));
    // A dictionary has no text, so the result is empty and the default "x" is not used.
    EXPECT_EQ(root->GetValue(QStringLiteral("d"), QStringLiteral("x")), QString());
    EXPECT_EQ(Error(), QStringLiteral("Key d does not exist"));
    root->SetInteger(QStringLiteral("n"), 5);
    // GetValue() does not mind the type of a plain value and gives the integer's text.
    EXPECT_EQ(root->GetValue(QStringLiteral("n")), QStringLiteral("5"));
}

TEST_F(NodeTest, NodeWithoutFileRecordsNothing) {
    plistDict node;
    // With no file there is nowhere to keep the error, and the call must simply pass.
    node.SetError(true, QStringLiteral("boom"));
    node.SetInteger(QStringLiteral("n"), 1);
    // The type rule holds without a file too: the integer stays 1 although nobody is told of the
    // refusal.
    node.SetString(QStringLiteral("n"), QStringLiteral("refused"));
    EXPECT_EQ(node.GetString(QStringLiteral("n")), QStringLiteral("1"));
    EXPECT_FALSE(file->error);
}

// ---- Typed values ---------------------------------------------------------------

TEST_F(NodeTest, IntegersAreWholeNumbers) {
    root->SetInteger(QStringLiteral("n"), 5);
    EXPECT_EQ(root->values.Value(QStringLiteral("n")), QStringLiteral("5"));
    root->SetInteger(QStringLiteral("n"), -12);
    EXPECT_EQ(root->values.Value(QStringLiteral("n")), QStringLiteral("-12"));
    // Storing rounds to the nearest whole number, 2.7 to 3, while GetInteger() on a stored real
    // cuts the fraction off: -2.9 reads as -2 in TextThatIsNotANumberReadsAsZero.
    root->SetInteger(QStringLiteral("n"), 2.7);
    EXPECT_EQ(root->values.Value(QStringLiteral("n")), QStringLiteral("3"));
    EXPECT_EQ(root->GetInteger(QStringLiteral("n")), 3);
}

TEST_F(NodeTest, SettersNeverChangeAType) {
    root->SetInteger(QStringLiteral("n"), 5);
    // The first setter fixes the type of an entry. A setter of another type is refused and leaves
    // both type and value as they were.
    root->SetString(QStringLiteral("n"), QStringLiteral("five"));
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: n is a integer"));
    EXPECT_EQ(root->GetType(QStringLiteral("n")), QStringLiteral("integer"));
    EXPECT_EQ(root->values.Value(QStringLiteral("n")), QStringLiteral("5"));

    root->SetDouble(QStringLiteral("r"), 1);
    // SetDouble() and SetReal() share the type "real", so the second replaces the value without a
    // mismatch.
    root->SetReal(QStringLiteral("r"), 2);
    EXPECT_FALSE(file->error);
    EXPECT_DOUBLE_EQ(root->GetDouble(QStringLiteral("r")), 2);
    // An integer is refused as well, even though its value would fit a real.
    root->SetInteger(QStringLiteral("r"), 3);
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: r is a real"));
}

TEST_F(NodeTest, RealsReadBackAsTheSameNumber) {
    // 1/3 needs many digits to survive the way through text: six of them would read back as
    // 0.333333 and fail. 1e20 and -2.5 cover a large number and a sign.
    for (double v : {0.1, -2.5, 1e20, 3.0, 1.0 / 3.0}) {
        root->SetDouble(QStringLiteral("r"), v);
        EXPECT_DOUBLE_EQ(root->GetDouble(QStringLiteral("r")), v) << root->values.Value(QStringLiteral("r")).toStdString();
    }
    // The last value stored was 1/3, whose text needs a decimal separator, so a comma taken from
    // the locale would show here.
    EXPECT_EQ(root->values.Value(QStringLiteral("r")).contains(u','), false);
}

TEST_F(NodeTest, GettersStoreTheirDefaultWithTheirType) {
    EXPECT_DOUBLE_EQ(root->GetDouble(QStringLiteral("w")), 0);
    EXPECT_EQ(root->GetType(QStringLiteral("w")), QStringLiteral("real"));
    // The read above already made "w" a real, so a getter called too early can block a later
    // setter of another type.
    root->SetInteger(QStringLiteral("w"), 1);
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: w is a real"));

    EXPECT_EQ(root->GetInteger(QStringLiteral("k"), 7), 7);
    EXPECT_EQ(root->GetType(QStringLiteral("k")), QStringLiteral("integer"));
    EXPECT_EQ(root->values.Value(QStringLiteral("k")), QStringLiteral("7"));

    // Without a default of its own, a missing boolean reads as true and is stored so.
    EXPECT_TRUE(root->GetBoolean(QStringLiteral("b")));
    EXPECT_EQ(root->values.Value(QStringLiteral("b")), QStringLiteral("true"));
    EXPECT_FALSE(root->GetBoolean(QStringLiteral("c"), false));
    EXPECT_EQ(root->values.Value(QStringLiteral("c")), QStringLiteral("false"));

    // A missing key read as data is stored with the type string, not data.
    EXPECT_EQ(root->GetData(QStringLiteral("d")), QString());
    EXPECT_EQ(root->GetType(QStringLiteral("d")), QStringLiteral("string"));
}

TEST_F(NodeTest, BooleanChecksItsType) {
    root->SetString(QStringLiteral("s"), QStringLiteral("true"));
    // The type decides, not the text: a string "true" reads as false. The other way round is
    // allowed, as GetString() on a boolean at the end shows.
    EXPECT_FALSE(root->GetBoolean(QStringLiteral("s")));
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: s is a string"));
    root->AddChild(QStringLiteral("d"));
    EXPECT_FALSE(root->GetBoolean(QStringLiteral("d")));
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: d is a dict"));
    root->SetBoolean(QStringLiteral("t"), true);
    EXPECT_EQ(root->GetString(QStringLiteral("t")), QStringLiteral("true"));
}

TEST_F(NodeTest, NumbersFromDatesAndContainers) {
    root->SetDate(QStringLiteral("when"), QDateTime(QDate(2009, 1, 1), QTime(0, 0, 0)));
    // A date gives -1 and an array 0, each with its own message. Both are also possible numbers,
    // so only the error tells them apart from a real value.
    EXPECT_EQ(root->GetInteger(QStringLiteral("when")), -1);
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: when is a date"));
    EXPECT_DOUBLE_EQ(root->GetDouble(QStringLiteral("when")), -1);
    root->AddArray(QStringLiteral("list"));
    EXPECT_EQ(root->GetInteger(QStringLiteral("list")), 0);
    EXPECT_EQ(Error(), QStringLiteral("Illegal Type: list is a array"));
    EXPECT_FALSE(root->GetDate(QStringLiteral("list")).isValid());
}

TEST_F(NodeTest, TextThatIsNotANumberReadsAsZero) {
    // As much of the start as forms a number is used: "12abc" gives 12, a leading blank is skipped
    // and "1e3" is 1000. Text with no number at its start gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"", 0}, {"true", 0}, {"12abc", 12}, {" 4.5", 4.5}, {"-3", -3}, {"1e3", 1000}};
    for (const auto& c : cases) {
        root->SetString(QStringLiteral("s"), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(root->GetDouble(QStringLiteral("s")), c.value) << c.text;
    }
    root->SetDouble(QStringLiteral("big"), 1e12);
    // 1e12 does not fit 32 bits and is held at the largest int, 2^31 - 1. Casting it unchecked
    // would be undefined in C++.
    EXPECT_EQ(root->GetInteger(QStringLiteral("big")), 2147483647);
    root->SetDouble(QStringLiteral("frac"), -2.9);
    EXPECT_EQ(root->GetInteger(QStringLiteral("frac")), -2) << "truncated toward zero";
}

TEST_F(NodeTest, SetDataReplacesAnyType) {
    root->SetInteger(QStringLiteral("n"), 4);
    // The exception to the rule that setters keep the type: the integer becomes data.
    root->SetData(QStringLiteral("n"), QStringLiteral("QUJD"));
    EXPECT_EQ(root->GetType(QStringLiteral("n")), QStringLiteral("data"));
    EXPECT_EQ(root->GetData(QStringLiteral("n")), QStringLiteral("QUJD"));
}

TEST_F(NodeTest, DatesRoundTrip) {
    root->SetDate(QStringLiteral("d"), QDateTime(QDate(2009, 1, 1), QTime(0, 0, 0)));
    // The fields are written as given, not shifted to UTC. In a zone one hour ahead a shift would
    // give 2008-12-31T23:00:00Z.
    EXPECT_EQ(root->values.Value(QStringLiteral("d")), QStringLiteral("2009-01-01T00:00:00Z"));
    // Month, day and time of one digit each show that they are padded with zeros.
    root->SetDate(QStringLiteral("d"), QDateTime(QDate(2008, 3, 5), QTime(9, 7, 3)));
    EXPECT_EQ(root->values.Value(QStringLiteral("d")), QStringLiteral("2008-03-05T09:07:03Z"));
    const QDateTime back = root->GetDate(QStringLiteral("d"));
    // Date and time are compared one by one, so the zone of the result is left open.
    EXPECT_EQ(back.date(), QDate(2008, 3, 5));
    EXPECT_EQ(back.time(), QTime(9, 7, 3));
}

TEST_F(NodeTest, DatesWithoutTimeOrZone) {
    // GetDate() also reads entries of type string, with the time or the zone left out.
    root->SetString(QStringLiteral("day"), QStringLiteral("2010-12-24"));
    QDateTime d = root->GetDate(QStringLiteral("day"));
    EXPECT_EQ(d.date(), QDate(2010, 12, 24));
    EXPECT_FALSE(file->error);
    root->SetString(QStringLiteral("local"), QStringLiteral("2010-12-24T13:14:15"));
    d = root->GetDate(QStringLiteral("local"));
    EXPECT_EQ(d.date(), QDate(2010, 12, 24));
    EXPECT_EQ(d.time(), QTime(13, 14, 15));
}

TEST_F(NodeTest, UnreadableDateIsReported) {
    root->SetString(QStringLiteral("bad"), QStringLiteral("yesterday"));
    // Only the report is checked, which carries the key and the text; the returned date is left
    // open.
    root->GetDate(QStringLiteral("bad"));
    EXPECT_EQ(Error(), QStringLiteral("Could not create date object from bad(yesterday)"));
}

// ---- Building and editing -----------------------------------------------------------

TEST_F(NodeTest, AddChildAndAddArrayRefuseExistingKeys) {
    root->AddChild(QStringLiteral("a"));
    EXPECT_FALSE(file->error);
    // A container is listed in types but has no text, so values holds no entry for it.
    EXPECT_FALSE(root->values.HasKey(QStringLiteral("a")));
    // Unlike child(), which gives back the existing node, AddChild() treats a taken key as an
    // error.
    root->AddChild(QStringLiteral("a"));
    EXPECT_EQ(Error(), QStringLiteral("Child exists: a already exists"));
    EXPECT_EQ(root->count(), 1);
    root->SetString(QStringLiteral("s"), QStringLiteral("x"));
    // Any entry blocks the key, here a string, and the result is false.
    EXPECT_FALSE(root->AddArray(QStringLiteral("s")));
    EXPECT_EQ(Error(), QStringLiteral("Array exists: s already exists"));
    EXPECT_TRUE(root->AddArray(QStringLiteral("t")));
    EXPECT_TRUE(root->child(QStringLiteral("t"))->isArray);
}

TEST_F(NodeTest, AppendsNeedAnArray) {
    root->AppendString(QStringLiteral("x"));
    EXPECT_EQ(Error(), QStringLiteral("root is not an array"));
    EXPECT_EQ(root->count(), 0);
    // Remove() with a number works by position and needs an array; with a string it works by key,
    // as RemoveByKeyTakesTheChildAlong does on this same kind of node.
    root->Remove(0);
    EXPECT_EQ(Error(), QStringLiteral("root is not an array"));
}

TEST_F(NodeTest, AppendsNumberTheElements) {
    root->AddArray(QStringLiteral("l"));
    auto l = root->child(QStringLiteral("l"));
    l->AppendString(QStringLiteral("x"));
    l->AppendInteger(5);
    l->AppendBoolean(true);
    EXPECT_EQ(l->indexOf, 2);
    const QStringList keys{"0", "1", "2"}, typeNames{"string", "integer", "boolean"}, texts{"x", "5", "true"};
    for (int i = 0; i < 3; ++i) {
        // Positions are stored as text keys, and their order in types must match the order of the
        // appends.
        EXPECT_EQ(l->types.Key(i), keys[i]);
        EXPECT_EQ(l->GetType(keys[i]), typeNames[i]);
        EXPECT_EQ(l->values.Value(keys[i]), texts[i]);
    }
    l->AppendDict();
    ASSERT_TRUE(l->index(3));
    EXPECT_EQ(l->index(3)->name, QStringLiteral("3"));
}

TEST_F(NodeTest, RemoveByPositionMovesLaterElementsDown) {
    root->AddArray(QStringLiteral("l"));
    auto l = root->child(QStringLiteral("l"));
    l->AppendString(QStringLiteral("a"));
    l->AppendDict();
    // Marks the dictionary so that it can be recognised after it has moved.
    l->index(1)->SetString(QStringLiteral("inner"), QStringLiteral("B"));
    l->AppendString(QStringLiteral("c"));
    l->AppendArray();
    // Kept to show by its address that a later element's node is moved and not made anew.
    const auto lastNode = l->index(3);

    // From "a", dictionary, "c", array to dictionary, "c", array: each later key goes down by one,
    // and so does the name of its node.
    l->Remove(0);
    EXPECT_FALSE(file->error);
    ASSERT_EQ(l->count(), 3);
    EXPECT_EQ(l->GetType(QStringLiteral("0")), QStringLiteral("dict"));
    // The text "a" has to go too, or the dictionary now at "0" would have a leftover text.
    EXPECT_FALSE(l->values.HasKey(QStringLiteral("0")));
    ASSERT_TRUE(l->index(0));
    EXPECT_EQ(l->index(0)->GetString(QStringLiteral("inner")), QStringLiteral("B"));
    EXPECT_EQ(l->index(0)->name, QStringLiteral("0"));
    EXPECT_EQ(l->GetString(QStringLiteral("1")), QStringLiteral("c"));
    EXPECT_EQ(l->index(2), lastNode);
    EXPECT_FALSE(l->Exists(QStringLiteral("3")));

    l->Remove(0);  // the dictionary goes with its node
    EXPECT_EQ(l->GetString(QStringLiteral("0")), QStringLiteral("c"));
    EXPECT_EQ(l->index(1), lastNode);
    // The string "c" has moved to "0", so the removed dictionary's node must not be found there.
    EXPECT_EQ(l->index(0), nullptr);

    // Two elements are left, so 2 is the first position out of range. A refused removal changes
    // nothing.
    l->Remove(2);
    EXPECT_EQ(Error(), QStringLiteral("Subscript out of range"));
    l->Remove(-1);
    EXPECT_EQ(Error(), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(l->count(), 2);
}

TEST_F(NodeTest, EmptyingAndRefillingAList) {
    root->AddArray(QStringLiteral("l"));
    auto l = root->child(QStringLiteral("l"));
    for (const char* s : {"p", "q", "r"}) l->AppendString(QString::fromUtf8(s));
    while (l->count() > 0) l->Remove(0);
    // The keys are set directly this time, not appended, after the list has been emptied from the
    // front.
    l->SetString(QStringLiteral("0"), QStringLiteral("n0"));
    l->SetString(QStringLiteral("1"), QStringLiteral("n1"));
    // Only the new texts come out, in order, so nothing of "p", "q" and "r" is left behind.
    EXPECT_EQ(plisttest::Written(*l, 0), (QStringList{"<string>n0</string>", "<string>n1</string>"}));
}

TEST_F(NodeTest, RemovingFromAnArrayWithGapsAlwaysShortensIt) {
    root->AddArray(QStringLiteral("l"));
    auto l = root->child(QStringLiteral("l"));
    // Leaves an array of two elements with the keys "2" and "5" and none called "0". Remove(0)
    // must still take out an element each time.
    l->SetString(QStringLiteral("2"), QStringLiteral("x"));
    l->SetString(QStringLiteral("5"), QStringLiteral("y"));
    // Stops the loop after ten rounds, so a removal that takes nothing fails the test instead of
    // hanging it.
    int guard = 0;
    while (l->count() > 0 && guard++ < 10) l->Remove(0);
    EXPECT_EQ(l->count(), 0);
}

TEST_F(NodeTest, RemoveByKeyTakesTheChildAlong) {
    auto d = root->child(QStringLiteral("d"));
    root->SetString(QStringLiteral("s"), QStringLiteral("v"));
    root->Remove(QStringLiteral("d"));
    EXPECT_EQ(root->count(), 1);
    EXPECT_EQ(root->FindChild(QStringLiteral("d")), nullptr);
    // The node is still held here after it left the tree, so its link to the old parent has to be
    // cleared.
    EXPECT_EQ(d->parent, nullptr);
    root->Remove(QStringLiteral("s"));
    EXPECT_EQ(root->count(), 0);
}

TEST_F(NodeTest, NumericKeysOfADictionaryAreKeys) {
    root->SetString(QStringLiteral("2008"), QStringLiteral("photo"));
    // The key looks like a number but must not be taken for a position, which a dictionary would
    // refuse.
    root->Remove(QStringLiteral("2008"));
    EXPECT_FALSE(root->Exists(QStringLiteral("2008")));
}

TEST_F(NodeTest, KeyCursorWalk) {
    root->SetString(QStringLiteral("p"), QStringLiteral("1"));
    root->SetString(QStringLiteral("q"), QStringLiteral("2"));
    QStringList seen;
    root->MoveFirst();
    while (!root->eof) {
        seen << root->CurrentKey();
        root->MoveNext();
    }
    EXPECT_EQ(seen, (QStringList{"p", "q"}));
    // The step past "q" sets eof and puts the index back to 0, so a loop has to test eof and not
    // the index.
    EXPECT_EQ(root->currentIndex, 0);
    root->MoveLast();
    // On the last key eof is already set, though CurrentKey() still gives "q". A loop on eof
    // started from here would not run.
    EXPECT_TRUE(root->eof);
    EXPECT_EQ(root->CurrentKey(), QStringLiteral("q"));

    plistDict empty;
    empty.MoveLast();
    // With no entries there is no position to stand on, so the index is -1 and the key empty.
    EXPECT_EQ(empty.currentIndex, -1);
    EXPECT_EQ(empty.CurrentKey(), QString());
    EXPECT_TRUE(empty.eof);
}

}  // namespace
