// Windows and the state of controls kept in a property-list tree.
#include "plist/widgets/PlistWidgets.h"
#include "plist/PlistTestUtil.h"

#include "framework/Failure.h"
#include "plist/plistFile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

using namespace PlistWidgets;

namespace {

// Stores the state of windows and controls in a property-list tree with the Set and Append
// functions, then changes, clears or replaces the widget and reads the state back with the Get
// functions. A control's object name is its key; lists and pop-ups add a dot and a control index,
// -1 when none is set. Where a Get function is tried on a missing key, the widget's present state
// ends up in the tree and the widget keeps it. Refused operations show as the text Error() gives,
// while a null widget throws NilObjectException.
class WidgetsTest : public plisttest::EmptyTreeTest {};

// Gathers the texts in row order, so that one comparison checks the number of rows, their content
// and their order.
QStringList Rows(const QListWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
    return rows;
}

// ---- Windows ----------------------------------------------------------------------------

TEST_F(WidgetsTest, WindowTitleAndGeometryRoundTrip) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Gallery"));
    window.setGeometry(40, 50, 300, 200);
    // The title goes straight under the window's key, and the geometry goes one level deeper,
    // under "WindowPos", as integers rather than text.
    SetWindow(*root, QStringLiteral("main"), &window);
    auto entry = root->FindChild(QStringLiteral("main"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetString(QStringLiteral("windowName")), QStringLiteral("Gallery"));
    auto pos = entry->FindChild(QStringLiteral("WindowPos"));
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->GetType(QStringLiteral("left")), QStringLiteral("integer"));
    EXPECT_EQ(pos->GetInteger(QStringLiteral("left")), 40);
    EXPECT_EQ(pos->GetInteger(QStringLiteral("height")), 200);

    // SetWindow does not write this key itself, so it shows that storing a window again under the
    // same key updates the entry and keeps what else it holds.
    entry->SetString(QStringLiteral("extra"), QStringLiteral("kept"));
    window.setWindowTitle(QStringLiteral("Renamed"));
    window.setGeometry(1, 2, 123, 77);
    SetWindow(*root, QStringLiteral("main"), &window);
    EXPECT_EQ(entry->GetString(QStringLiteral("extra")), QStringLiteral("kept"));

    // A second window with another title and geometry: the values checked below can only have come
    // from the tree, and must be those of the second store.
    QWidget other;
    other.setGeometry(9, 9, 50, 50);
    GetWindow(*root, QStringLiteral("main"), &other);
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(other.geometry(), QRect(1, 2, 123, 77));
}

TEST_F(WidgetsTest, GetWindowOnAMissingKeyKeepsTheWindow) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Prefs"));
    window.setGeometry(10, 20, 200, 100);
    // With nothing stored under "prefs", the window's own state is written there, so the width 200
    // can be read from the tree afterwards.
    GetWindow(*root, QStringLiteral("prefs"), &window);
    EXPECT_EQ(window.geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Prefs"));
    EXPECT_EQ(root->child(QStringLiteral("prefs"))->child(QStringLiteral("WindowPos"))->GetInteger(QStringLiteral("width")),
              200);
}

TEST_F(WidgetsTest, WindowOverAPlainValueChangesNothing) {
    // The key holds a string where a window needs a dictionary. Reading then leaves the window
    // alone, and storing reports an error instead of overwriting the string.
    root->SetString(QStringLiteral("w"), QStringLiteral("value"));
    QWidget window;
    window.setGeometry(5, 5, 60, 60);
    GetWindow(*root, QStringLiteral("w"), &window);
    EXPECT_EQ(window.geometry(), QRect(5, 5, 60, 60));
    SetWindow(*root, QStringLiteral("w"), &window);
    EXPECT_EQ(Error(), QStringLiteral("Child exists: w already exists"));
    EXPECT_EQ(root->GetString(QStringLiteral("w")), QStringLiteral("value"));
    EXPECT_THROW(SetWindow(*root, QStringLiteral("x"), nullptr), framework::NilObjectException);
}

TEST_F(WidgetsTest, AppendWindow) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("One"));
    // The root is a dictionary, and appending needs an array: the call reports this and must leave
    // no half-made entry behind, hence the count of 0.
    AppendWindow(*root, &window);
    EXPECT_EQ(Error(), QStringLiteral("root is not an array"));
    EXPECT_EQ(root->count(), 0);
    root->AddArray(QStringLiteral("wins"));
    auto wins = root->child(QStringLiteral("wins"));
    // Array entries go by position, not by title, so the same window appended twice makes two
    // entries, and index(1) is the second.
    AppendWindow(*wins, &window);
    AppendWindow(*wins, &window);
    ASSERT_TRUE(wins->index(1));
    EXPECT_EQ(wins->index(1)->GetString(QStringLiteral("windowName")), QStringLiteral("One"));
    EXPECT_TRUE(wins->index(1)->Exists(QStringLiteral("WindowPos")));
}

// ---- List boxes and pop-up menus ------------------------------------------------------------

TEST_F(WidgetsTest, SingleColumnListBoxRoundTrip) {
    QListWidget list;
    list.setObjectName(QStringLiteral("Favs"));
    list.addItems({"alpha", "beta", "gamma"});
    // The selection is stored as the row's text, not its number: row 1 becomes "beta" under
    // "default".
    list.setCurrentRow(1);
    SetListbox(*root, &list);
    auto entry = root->FindChild(QStringLiteral("Favs.-1"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetString(QStringLiteral("default")), QStringLiteral("beta"));

    // Emptied first, so that the rows must come from the tree. The last argument decides whether
    // the selection is restored: false leaves no current row, true finds "beta" again at row 1.
    list.clear();
    GetListbox(*root, &list, false);
    EXPECT_EQ(Rows(list), (QStringList{"alpha", "beta", "gamma"}));
    EXPECT_EQ(list.currentRow(), -1);

    list.clear();
    GetListbox(*root, &list, true);
    EXPECT_EQ(Rows(list), (QStringList{"alpha", "beta", "gamma"}));
    EXPECT_EQ(list.currentRow(), 1);
}

TEST_F(WidgetsTest, EmptyAndMissingListBoxes) {
    QListWidget list;
    list.setObjectName(QStringLiteral("L"));
    // Reading an unknown empty list still creates its whole entry: an empty "default" and an
    // "elements" child with no entries, not a missing one.
    GetListbox(*root, &list, true);
    auto entry = root->FindChild(QStringLiteral("L.-1"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetString(QStringLiteral("default")), QString());
    ASSERT_TRUE(entry->FindChild(QStringLiteral("elements")));
    EXPECT_EQ(entry->FindChild(QStringLiteral("elements"))->count(), 0);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(WidgetsTest, ControlArrayIndexesMakeSeparateKeys) {
    QListWidget first, second;
    first.setObjectName(QStringLiteral("List"));
    second.setObjectName(QStringLiteral("List"));
    // The index property becomes the suffix of the key, 0 giving "List.0" and 1 giving "List.1";
    // it keeps two lists of the same name from overwriting each other.
    first.setProperty(kControlIndexProperty, 0);
    second.setProperty(kControlIndexProperty, 1);
    first.addItem(QStringLiteral("a"));
    second.addItem(QStringLiteral("b"));
    SetListbox(*root, &first);
    SetListbox(*root, &second);
    EXPECT_TRUE(root->Exists(QStringLiteral("List.0")));
    EXPECT_TRUE(root->Exists(QStringLiteral("List.1")));

    // These fields have no index set and their key has no suffix, so both share "Edit" and the
    // later store wins.
    QLineEdit e1, e2;
    e1.setObjectName(QStringLiteral("Edit"));
    e2.setObjectName(QStringLiteral("Edit"));
    e1.setText(QStringLiteral("one"));
    e2.setText(QStringLiteral("two"));
    SetEditField(*root, &e1);
    SetEditField(*root, &e2);
    EXPECT_EQ(root->GetString(QStringLiteral("Edit")), QStringLiteral("two"));
}

TEST_F(WidgetsTest, MultiColumnRowsKeepTheirCells) {
    QTreeWidget tree;
    tree.setObjectName(QStringLiteral("Grid"));
    tree.setColumnCount(3);
    for (int r = 0; r < 2; ++r) {
        auto* item = new QTreeWidgetItem(&tree);
        for (int c = 0; c < 3; ++c) item->setText(c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    SetListbox(*root, &tree);
    // Each row is a child of "elements" with its cells keyed by column number: row 1, key "2"
    // holds "r1c2".
    auto elements = root->child(QStringLiteral("Grid.-1"))->child(QStringLiteral("elements"));
    ASSERT_TRUE(elements->index(1));
    EXPECT_EQ(elements->index(1)->count(), 3);
    EXPECT_EQ(elements->index(1)->GetString(QStringLiteral("2")), QStringLiteral("r1c2"));

    tree.clear();
    // The tree widget now has fewer columns than were stored. Rows still load, and the third cell
    // of each is dropped.
    tree.setColumnCount(2);
    GetListbox(*root, &tree, false);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("r1c0"));
    EXPECT_EQ(tree.topLevelItem(1)->text(1), QStringLiteral("r1c1"));
    EXPECT_EQ(tree.topLevelItem(1)->text(2), QString());

    // Both controls use the key "Favs.-1", but a row stored from a one-column list has no cells by
    // column. Reading it into two columns throws once the first row has been added, so one item
    // remains.
    QTreeWidget wrong;
    wrong.setObjectName(QStringLiteral("Favs"));
    wrong.setColumnCount(2);
    QListWidget single;
    single.setObjectName(QStringLiteral("Favs"));
    single.addItem(QStringLiteral("only"));
    SetListbox(*root, &single);
    EXPECT_THROW(GetListbox(*root, &wrong, false), framework::NilObjectException);
    EXPECT_EQ(wrong.topLevelItemCount(), 1);
}

TEST_F(WidgetsTest, PopupRoundTripAndAppend) {
    QComboBox popup;
    popup.setObjectName(QStringLiteral("Font"));
    popup.addItems({"Serif", "Sans", "Mono"});
    popup.setCurrentIndex(2);
    SetPopup(*root, &popup);
    popup.clear();
    GetPopup(*root, &popup, true);
    EXPECT_EQ(popup.count(), 3);
    EXPECT_EQ(popup.currentText(), QStringLiteral("Mono"));

    AppendPopup(*root, &popup);
    EXPECT_EQ(Error(), QStringLiteral("root is not an array"));
    root->AddArray(QStringLiteral("arr"));
    auto arr = root->child(QStringLiteral("arr"));
    // Unlike a window, a pop-up appended to an array is found there under its own key, "Font.-1".
    AppendPopup(*arr, &popup);
    EXPECT_FALSE(file->error);
    ASSERT_TRUE(arr->FindChild(QStringLiteral("Font.-1")));
}

// ---- One value per control ----------------------------------------------------------------------

TEST_F(WidgetsTest, SimpleControls) {
    QLineEdit edit;
    edit.setObjectName(QStringLiteral("Title"));
    edit.setText(QStringLiteral("present"));
    GetEditField(*root, &edit);  // creates the key from the field
    EXPECT_EQ(edit.text(), QStringLiteral("present"));
    EXPECT_EQ(root->GetString(QStringLiteral("Title")), QStringLiteral("present"));
    // Once the key exists the tree takes precedence, and the field's "present" gives way to
    // "stored".
    root->SetString(QStringLiteral("Title"), QStringLiteral("stored"));
    GetEditField(*root, &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("stored"));

    QLabel label;
    label.setObjectName(QStringLiteral("Caption"));
    label.setText(QStringLiteral("hello"));
    SetStaticText(*root, &label);
    label.setText(QString());
    GetStaticText(*root, &label);
    EXPECT_EQ(label.text(), QStringLiteral("hello"));

    QCheckBox box;
    box.setObjectName(QStringLiteral("Check"));
    box.setChecked(true);
    GetCheckbox(*root, &box);
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(root->GetBoolean(QStringLiteral("Check"), false));
    // False is stored and the box is then checked again, so the unchecked state at the end can
    // only come from the tree.
    box.setChecked(false);
    SetCheckbox(*root, &box);
    box.setChecked(true);
    GetCheckbox(*root, &box);
    EXPECT_FALSE(box.isChecked());

    QRadioButton radio;
    // Reuses the edit field's key, which holds a string, to bring about a type mismatch.
    radio.setObjectName(QStringLiteral("Title"));
    // Qt can refuse to uncheck a checked auto-exclusive button, which would hide the result of the
    // read below.
    radio.setAutoExclusive(false);
    radio.setChecked(true);
    GetRadio(*root, &radio);
    EXPECT_FALSE(radio.isChecked()) << "a string is no boolean";
    EXPECT_EQ(Error(), QStringLiteral("Type Mismatch: Title is a string"));
    // Storing a boolean over the string must not change the type of the entry either.
    SetRadio(*root, &radio);
    EXPECT_EQ(root->GetType(QStringLiteral("Title")), QStringLiteral("string"));

    // A container is no text value: the field is emptied, and the error speaks of a missing key
    // although a child of that name exists.
    root->AddChild(QStringLiteral("Dict"));
    edit.setObjectName(QStringLiteral("Dict"));
    GetEditField(*root, &edit);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(Error(), QStringLiteral("Key Dict does not exist"));
    EXPECT_THROW(GetCheckbox(*root, static_cast<QCheckBox*>(nullptr)), framework::NilObjectException);
}

}  // namespace
