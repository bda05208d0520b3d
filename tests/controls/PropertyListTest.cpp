// Designer property lists: every value form, the type table by class, the
// faults that stop a reader, the writer, and a control's row from its list.
#include "controls/ControlRow.h"
#include "controls/PropertyList.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using controls::Property;
using controls::PropertyList;

// Bytes written out by hand (string literals may hold zero bytes).
QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }
using namespace std::string_view_literals;

// An entry is a name, one space and a value whose width depends on its type: one byte for a
// boolean, three for a colour (red, green, blue), four for an integer with the high byte first,
// and a four-byte length followed by UTF-8 for text. So 00 00 01 2c reads as 256 + 44 = 300. The
// length counts bytes, not characters: "Save" and the ellipsis make 4 + 3 = 7.
TEST(PropertyListTest, EachValueFormReadsAsItsDeclaredType) {
    const struct {
        // The class decides the type of a name: Value is a boolean for a CheckBox and an integer
        // for a PagePanel or a Slider.
        const char* className;
        // A view with its own length, because a plain C string would end at the first zero byte.
        // Some literals are split after an escape, since a hex escape swallows every hex digit
        // that follows: \x03Abc in one piece would be a single, far too large character.
        std::string_view list;
        const char* name;
        QVariant value;
    } cases[] = {
        {"PushButton", "Left \x00\x00\x00\x14"sv, "Left", qint32(20)},
        {"PushButton", "Top \xff\xff\xff\xf6"sv, "Top", qint32(-10)},
        {"PushButton", "Index \x80\x00\x00\x00"sv, "Index", qint32(-2147483647 - 1)},
        {"PushButton", "Enabled \x01"sv, "Enabled", true},
        {"PushButton", "Visible \x00"sv, "Visible", false},
        {"Label", "TextColor \xff\x80\x00"sv, "TextColor", QColor(255, 128, 0)},
        {"PushButton", "HelpTag \x00\x00\x00\x00"sv, "HelpTag", QString()},
        {"PushButton", "Caption \x00\x00\x00\x07Save\xe2\x80\xa6"sv, "Caption", QString::fromUtf8("Save\u2026")},
        {"CheckBox", "Value \x01"sv, "Value", true},
        {"PagePanel", "Value \x00\x00\x00\x02"sv, "Value", qint32(2)},
        {"Slider", "Value \x00\x00\x01\x00"sv, "Value", qint32(256)},
        {"Window",
         "Title \x00\x00\x00\x03"
         "Abc"sv,
         "Title", QString("Abc")},
        {"Window", "MinWidth \x00\x00\x01\x2c"sv, "MinWidth", qint32(300)},
        {"Timer", "Period \x00\x00\x03\xe8"sv, "Period", qint32(1000)},
    };
    for (const auto& c : cases) {
        // Starts with text so that the check below proves a good read clears the message rather
        // than leaving it alone.
        QString error = "unset";
        const PropertyList read = controls::ReadPropertyList(Bytes(c.list), c.className, &error);
        EXPECT_TRUE(error.isEmpty()) << c.name << ": " << error.toStdString();
        // Stops the test here if nothing was read, since the next lines index the first entry.
        ASSERT_EQ(read.size(), 1) << c.name;
        EXPECT_EQ(read[0].name, c.name);
        EXPECT_EQ(read[0].value, c.value) << c.className << " " << c.name;
    }
}

// Nothing separates two entries, so the reader finds the next name by knowing the width of the
// value before it. One wrong type in the table for this class would shift everything that follows,
// which is why booleans, integers and texts are mixed here.
TEST(PropertyListTest, AListIsReadWholeInItsOwnOrder) {
    // A digits field's list begins with CueText, not with Name.
    const QByteArray list = Bytes(
        "CueText \x00\x00\x00\x00"
        "AutomaticallyCheckSpelling \x00"
        "TabStop \x01"
        "TabIndex \x00\x00\x00\x03"
        "Name \x00\x00\x00\x0a"
        "EditColumn"
        "InitialValue \x00\x00\x00\x05"
        "a\rb\rc"sv);
    QString error;
    const PropertyList read = controls::ReadPropertyList(list, "EditFieldChiifres", &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList names;
    for (const Property& p : read) names << p.name;
    EXPECT_EQ(names,
              (QStringList{"CueText", "AutomaticallyCheckSpelling", "TabStop", "TabIndex", "Name", "InitialValue"}));
    EXPECT_EQ(controls::ValueOf(read, "Name"), QVariant(QString("EditColumn")));
    // The carriage returns come through as they are and are not turned into newlines.
    EXPECT_EQ(controls::ValueOf(read, "InitialValue"), QVariant(QString("a\rb\rc")));
    // A name that is not in the list gives an invalid QVariant, which callers can tell apart from
    // an empty text.
    EXPECT_FALSE(controls::ValueOf(read, "Caption").isValid());
}

// Reading ends at the first fault, and the entries before it are still returned. In the first row
// Left has been read when Wobble is refused, so one entry remains. Caption announces 9 bytes but 4
// follow, so none does.
TEST(PropertyListTest, ANameTheClassDoesNotDeclareOrAListCutShortIsRefused) {
    const struct {
        std::string_view list;
        int readBefore;
        // A part of the expected message; the test does not fix the words around it.
        const char* fault;
    } cases[] = {
        {"Left \x00\x00\x00\x01"
         "Wobble \x01"sv,
         1, "Wobble is no property"},
        {"Left \x00\x00"sv, 0, "Left cut short"},
        {"Caption \x00\x00\x00\x09"
         "Save"sv,
         0, "Caption cut short"},
        {"Enabled"sv, 0, "no space after Enabled"},
        {"Enabled \x01 \x01"sv, 1, "no property name"},
        {"Minwidth \x00\x00\x00\x01"sv, 0, "Minwidth is no property"},  // a window's name, wrong case, on a control
    };
    for (const auto& c : cases) {
        QString error;
        const PropertyList read = controls::ReadPropertyList(Bytes(c.list), "PushButton", &error);
        EXPECT_EQ(read.size(), c.readBefore) << c.fault;
        EXPECT_TRUE(error.contains(c.fault)) << error.toStdString();
    }
    // An empty list is no fault, and the error pointer may be left out.
    EXPECT_TRUE(controls::ReadPropertyList(QByteArray(), "PushButton").isEmpty());
}

// A list builds a window: a count beyond a few hundred, or a coordinate or
// size beyond what any screen shows, is a load error, never millions of
// pages or a rectangle whose edges overflow.
TEST(PropertyListTest, CountsAndCoordinatesBeyondTheirBoundsAreALoadError) {
    // Both ends of a range belong to it: a PanelCount of 256 (00 00 01 00) is read and a
    // ColumnCount of 257 is refused; ff ff 80 01 is -32767 and still passes as Left. A value
    // outside is refused, not clamped to the nearest bound.
    const struct {
        const char* className;
        std::string_view list;
        const char* fault;  // nullptr: read
    } cases[] = {
        {"PagePanel", "PanelCount \x00\x68\x73\x20"sv, "PanelCount 6845216 is outside 0 to 256"},
        {"PagePanel", "PanelCount \x00\x00\x01\x00"sv, nullptr},
        {"PagePanel", "PanelCount \xff\xff\xff\xff"sv, "PanelCount -1 is outside 0 to 256"},
        {"Listbox", "ColumnCount \x00\x00\x01\x01"sv, "ColumnCount 257 is outside 0 to 256"},
        {"CheckBox", "TabPanelIndex \x00\x01\x86\xa0"sv, "TabPanelIndex 100000 is outside -256 to 256"},
        {"PushButton", "Left \x80\x00\x00\x00"sv, "Left -2147483648 is outside -32767 to 32767"},
        {"PushButton", "Left \xff\xff\x80\x01"sv, nullptr},
        {"PushButton", "Top \x00\x00\x9c\x40"sv, "Top 40000 is outside -32767 to 32767"},
        {"PushButton", "Width \x7f\xff\xff\xff"sv, "Width 2147483647 is outside -32767 to 32767"},
        {"PushButton", "Height \x00\x00\x7f\xff"sv, nullptr},
        {"Window", "MaxWidth \x00\x00\x7d\x00"sv, nullptr},  // the designer's "no limit", 32000
        {"Window", "MinHeight \x00\x01\x00\x00"sv, "MinHeight 65536 is outside -32767 to 32767"},
        {"PushButton", "Index \x80\x00\x00\x00"sv, nullptr},  // no index: not a coordinate
    };
    for (const auto& c : cases) {
        // Prints the class and the name up to the first space, so a failing row can be found
        // without dumping its zero bytes.
        SCOPED_TRACE(testing::Message() << c.className << " " << c.list.substr(0, c.list.find(' ')));
        QString error;
        const PropertyList read = controls::ReadPropertyList(Bytes(c.list), c.className, &error);
        if (!c.fault) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(read.size(), 1);
            continue;
        }
        EXPECT_TRUE(read.isEmpty());
        EXPECT_TRUE(error.contains(c.fault)) << error.toStdString();
    }
    // A control's row from such a list: the error, and no rectangle made
    // from the edge that is out of bounds.
    QString error;
    // Width comes first and is in range (hex 64 is 100), then Left stops the reader.
    const controls::ControlRow row = controls::ControlRow::FromPropertyList(
        "PushButton", Bytes("Width \x00\x00\x00\x64Left \x80\x00\x00\x00"sv), &error);
    EXPECT_TRUE(error.contains("Left -2147483648")) << error.toStdString();
    // The row is built from what was read before the fault, with 0 for the edges that are missing.
    // A caller has to look at the error, as the row alone does not show that the list was refused.
    EXPECT_EQ(row.geometry, QRect(0, 0, 100, 0));
}

TEST(PropertyListTest, TheWriterWritesTheSameBytes) {
    // The entries must come out in this order. The Index is written as a subtraction because
    // 2147483648 does not fit an int, so the smallest value has no plain literal of that type.
    const PropertyList list{{"Name", QString("PushRemove")},
                            {"Index", qint32(-2147483647 - 1)},
                            {"Left", qint32(262)},
                            {"LockRight", true},
                            {"BackColor", QColor(0, 0, 255)},
                            {"HelpTag", QString()}};
    const QByteArray expected = Bytes(
        "Name \x00\x00\x00\x0a"
        "PushRemove"
        "Index \x80\x00\x00\x00"
        "Left \x00\x00\x01\x06"
        "LockRight \x01"
        "BackColor \x00\x00\xff"
        "HelpTag \x00\x00\x00\x00"sv);
    QString error;
    EXPECT_EQ(controls::WritePropertyList(list, "PushButton", &error), expected);
    EXPECT_TRUE(error.isEmpty());
    // Reading the bytes back gives an equal list, with the same order, names and values. Left
    // shows the byte order: 262 is 256 + 6, hence 01 06 at the end.
    EXPECT_EQ(controls::ReadPropertyList(expected, "PushButton"), list);

    // An entry the class does not declare is left out and named.
    const QByteArray partial =
        controls::WritePropertyList({{"Title", QString("x")}, {"Left", 1}}, "PushButton", &error);
    // Unlike the reader, the writer goes on after an entry it refuses: Title is dropped and Left,
    // which follows it, is still written.
    EXPECT_EQ(partial, Bytes("Left \x00\x00\x00\x01"sv));
    EXPECT_TRUE(error.contains("Title"));
}

// FromPropertyList moves the entries that have a field of their own into the row: InitialParent
// becomes parent, TabPanelIndex becomes page, and the four edges become one rectangle.
TEST(PropertyListTest, AControlsListBecomesItsRow) {
    const QByteArray list = Bytes(
        "Name \x00\x00\x00\x0c"
        "PopupCadres1"
        "Index \x00\x00\x00\x02"
        "Left \x00\x00\x00\x0a"
        "Top \xff\xff\xff\xec"
        "Width \x00\x00\x00\x64"
        "Height \x00\x00\x00\x14"
        "LockLeft \x01"
        "TabPanelIndex \x00\x00\x00\x03"
        "TabIndex \x00\x00\x00\x07"
        "InitialParent \x00\x00\x00\x0f"
        "TabPanelSection"
        "ListIndex \x00\x00\x00\x01"sv);
    QString error;
    const controls::ControlRow row = controls::ControlRow::FromPropertyList("PopupMenu", list, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(row.kind, "PopupMenu");
    EXPECT_EQ(row.name, "PopupCadres1");
    EXPECT_EQ(row.index, 2);
    // Top is ff ff ff ec, which is -20: a control may start above its window.
    EXPECT_EQ(row.geometry, QRect(10, -20, 100, 20));
    EXPECT_EQ(row.page, 3);
    EXPECT_EQ(row.tabIndex, 7);
    EXPECT_EQ(row.parent, "TabPanelSection");
    // What has no field stays here in list order. Entries already taken into fields must not
    // appear a second time.
    EXPECT_EQ(row.properties, (PropertyList{{"LockLeft", true}, {"ListIndex", qint32(1)}}));
    // A list without an Index entry yields kNoIndex, so a caller can tell that none was given.
    EXPECT_EQ(controls::ControlRow::FromPropertyList("PopupMenu", QByteArray()).index, controls::kNoIndex);
}

}  // namespace
