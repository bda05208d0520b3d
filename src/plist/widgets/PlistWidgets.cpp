/*
 * Copies window titles and geometry and the state of controls between Qt widgets and plistDict
 * nodes, in both directions. The three kinds of list box go through one small adapter interface,
 * so a single store routine and a single restore routine serve them all, and the public overloads
 * just check the pointer and wrap the widget. Storing a list box or pop-up menu replaces its entry
 * whole, while storing a window under a key updates an existing dictionary in place. Restoring one
 * of these first stores the widget if its key is missing, then reads the entry back. Controls with
 * one value need no such step: they hand their present state to the getter as the fallback.
 */
#include "plist/widgets/PlistWidgets.h"

#include "framework/Failure.h"
#include "plist/plistFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>

namespace PlistWidgets {

namespace {

// Runs at the start of the public functions, before the pointer is dereferenced or the node
// touched, so a null widget leaves the tree as it was. `what` names the object in the message:
// "list box" gives "list box is nil".
void Require(const void* object, const char* what) {
    if (!object) throw framework::NilObjectException(QStringLiteral("%1 is nil").arg(QLatin1String(what)));
}

// Serves both for the index in a control's key and for the position of an array element, which is
// read by its decimal number as key: the third element is GetString("2").
QString Number(int n) { return QString::number(n); }

// What the store and restore of a list box need of the widget.
class ListAccess {
public:
    // RestoreList fills the widget through the last three methods; StoreList takes a const
    // reference and can only read. Rows and columns count from 0, and ListIndex() is -1 when no
    // row is current.
    virtual ~ListAccess() = default;
    virtual const QWidget* Widget() const = 0;
    virtual int ListCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString Cell(int row, int column) const = 0;
    virtual int ListIndex() const = 0;
    virtual void AddRow(const QString& text) = 0;
    virtual void SetCell(int row, int column, const QString& text) = 0;
    virtual void SetListIndex(int row) = 0;
    // The text kept as "default". With several columns the first cell stands for the whole row,
    // which is why RestoreList compares cell 0 when it looks for the row to select.
    QString Text() const { return ListIndex() >= 0 ? Cell(ListIndex(), 0) : QString(); }
};

// One column, so the column arguments are ignored. item() gives null for a row out of range, which
// reads as empty text and is skipped when written.
class ListWidgetAccess : public ListAccess {
public:
    explicit ListWidgetAccess(QListWidget* w) : w_(w) {}
    const QWidget* Widget() const override { return w_; }
    int ListCount() const override { return w_->count(); }
    int ColumnCount() const override { return 1; }
    QString Cell(int row, int) const override { return w_->item(row) ? w_->item(row)->text() : QString(); }
    int ListIndex() const override { return w_->currentRow(); }
    void AddRow(const QString& text) override { w_->addItem(text); }
    void SetCell(int row, int, const QString& text) override {
        if (w_->item(row)) w_->item(row)->setText(text);
    }
    void SetListIndex(int row) override { w_->setCurrentRow(row); }

private:
    // Not owned. An adapter lives for one call, and the widget has to outlast it.
    QListWidget* w_;
};

// Rows are the top-level items alone: children of an item are neither counted nor stored.
class TreeWidgetAccess : public ListAccess {
public:
    explicit TreeWidgetAccess(QTreeWidget* w) : w_(w) {}
    const QWidget* Widget() const override { return w_; }
    int ListCount() const override { return w_->topLevelItemCount(); }
    int ColumnCount() const override { return w_->columnCount(); }
    QString Cell(int row, int column) const override {
        const auto* item = w_->topLevelItem(row);
        return item ? item->text(column) : QString();
    }
    int ListIndex() const override {
        // indexOfTopLevelItem gives -1 for a child item, so when a child is current the list
        // counts as having no selection and the stored default is empty.
        return w_->currentItem() ? w_->indexOfTopLevelItem(w_->currentItem()) : -1;
    }
    void AddRow(const QString& text) override {
        // The constructor with the tree as parent appends the item as the last top-level row and
        // gives the tree ownership, so nothing here has to insert or delete it.
        auto* item = new QTreeWidgetItem(w_);
        item->setText(0, text);
    }
    void SetCell(int row, int column, const QString& text) override {
        if (auto* item = w_->topLevelItem(row)) item->setText(column, text);
    }
    void SetListIndex(int row) override {
        if (auto* item = w_->topLevelItem(row)) w_->setCurrentItem(item);
    }

private:
    QTreeWidget* w_;
};

// A cell of a table has no item until one is set, so an empty-looking cell may give null from
// item(); it reads as empty text.
class TableWidgetAccess : public ListAccess {
public:
    explicit TableWidgetAccess(QTableWidget* w) : w_(w) {}
    const QWidget* Widget() const override { return w_; }
    int ListCount() const override { return w_->rowCount(); }
    int ColumnCount() const override { return w_->columnCount(); }
    QString Cell(int row, int column) const override {
        const auto* item = w_->item(row, column);
        return item ? item->text() : QString();
    }
    int ListIndex() const override { return w_->currentRow(); }
    void AddRow(const QString& text) override {
        const int row = w_->rowCount();
        w_->insertRow(row);
        // A table without columns gets the row but no item: setItem takes ownership of an item
        // only when the cell exists, so one made for no cell would leak.
        if (w_->columnCount() > 0) w_->setItem(row, 0, new QTableWidgetItem(text));
    }
    void SetCell(int row, int column, const QString& text) override {
        // Puts a new item in the cell rather than changing the old one. The table deletes the item
        // it replaces, and with it that item's font, colours, flags and user data. The bounds are
        // checked before the item is made, for the same reason as in AddRow.
        if (row < w_->rowCount() && column < w_->columnCount()) w_->setItem(row, column, new QTableWidgetItem(text));
    }
    void SetListIndex(int row) override {
        if (row < w_->rowCount()) w_->setCurrentCell(row, 0);
    }

private:
    QTableWidget* w_;
};

void StoreList(plistDict& node, const ListAccess& list) {
    const QString key = ControlKey(list.Widget());
    // Removed first so that nothing of an earlier store is left, such as the extra rows of a list
    // that was longer then.
    if (node.Exists(key)) node.Remove(key);
    node.AddChild(key);
    node.searched.SetValue(key, false);
    auto entry = node.FindChild(key);
    if (!entry) return;
    entry->SetString(QStringLiteral("default"), list.Text());
    if (!entry->AddArray(QStringLiteral("elements"))) return;
    auto elements = entry->FindChild(QStringLiteral("elements"));
    const int columns = list.ColumnCount();
    for (int row = 0; row < list.ListCount(); ++row) {
        // The column count decides the shape: one column gives plain strings, ["a", "b"], and two
        // give an array per row, [["a", "1"], ["b", "2"]]. RestoreList chooses by the same test on
        // the widget it fills, so a list has to be read back into a widget on the same side of it.
        if (columns <= 1) {
            elements->AppendString(list.Cell(row, 0));
        } else {
            elements->AppendArray();
            // The array began empty and gains one element per turn, so the row just appended
            // stands at index `row`.
            auto cells = elements->index(row);
            for (int column = 0; column < columns; ++column) cells->AppendString(list.Cell(row, column));
        }
    }
}

// The stored control under `key`, made from the control when missing; null
// (with the error recorded) when a plain value stands there.
plistDictPtr StoredControl(plistDict& node, const QString& key, const std::function<void()>& store) {
    // `store` runs before this function returns, so the callers' lambdas may capture their locals
    // by reference. The lookup comes after it in order to find an entry it has just made.
    if (!node.Exists(key)) store();
    auto entry = node.FindChild(key);
    if (!entry) node.SetError(true, QStringLiteral("Child exists: ") + key + QStringLiteral(" already exists"));
    return entry;
}

void RestoreList(plistDict& node, ListAccess& list, bool select) {
    const QString key = ControlKey(list.Widget());
    auto entry = StoredControl(node, key, [&] { StoreList(node, list); });
    if (!entry) return;
    const QString fallback = entry->GetString(QStringLiteral("default"));
    auto elements = entry->child(QStringLiteral("elements"));
    const int count = elements->count();
    const int columns = list.ColumnCount();
    for (int n = 0; n < count; ++n) {
        if (columns <= 1) {
            const QString text = elements->GetString(Number(n));
            list.AddRow(text);
            // The loop goes on after a match, so among rows with equal text the last is selected:
            // for "A", "B", "A" with default "A", row 0 is chosen first and then row 2.
            if (select && plistText::Same(text, fallback)) list.SetListIndex(n);
        } else {
            // The row is added empty because its cells are filled one by one below.
            list.AddRow(QString());
            auto cells = elements->index(n);
            // Rows added before the exception stay in the list box, the empty one for row n
            // included.
            if (!cells) throw framework::NilObjectException(QStringLiteral("row %1 of %2 has no cells").arg(n).arg(key));
            const int stored = cells->count();
            for (int c = 0; c < stored; ++c) {
                // Stored cells past the widget's columns are dropped: of 4 cells read into 3
                // columns, the cell at index 3 is lost. With fewer cells than columns, the
                // remaining columns stay empty.
                if (c < columns) list.SetCell(n, c, cells->GetString(Number(c)));
            }
            if (select && plistText::Same(cells->GetString(QStringLiteral("0")), fallback)) list.SetListIndex(n);
        }
    }
}

void AppendList(plistDict& node, const ListAccess& list) {
    if (!node.CheckArray()) return;
    StoreList(node, list);
}

// Same layout as a list box of one column. For an editable combo box currentText() is the text in
// its edit line, which may match no item; GetPopup then finds no row to select.
void StorePopup(plistDict& node, QComboBox* popup) {
    const QString key = ControlKey(popup);
    if (node.Exists(key)) node.Remove(key);
    node.AddChild(key);
    node.searched.SetValue(key, false);
    auto entry = node.FindChild(key);
    if (!entry) return;
    entry->SetString(QStringLiteral("default"), popup->currentText());
    if (!entry->AddArray(QStringLiteral("elements"))) return;
    auto elements = entry->FindChild(QStringLiteral("elements"));
    for (int i = 0; i < popup->count(); ++i) elements->AppendString(popup->itemText(i));
}

// Writes into whatever dictionary it is given, under a key or in an array. An existing "WindowPos"
// is kept and its four numbers overwritten, so other entries in it survive.
void StoreWindow(plistDict& entry, QWidget* window) {
    entry.SetString(QStringLiteral("windowName"), window->windowTitle());
    if (!entry.Exists(QStringLiteral("WindowPos"))) entry.AddChild(QStringLiteral("WindowPos"));
    auto pos = entry.child(QStringLiteral("WindowPos"));
    // geometry() leaves out the window frame, and so does setGeometry() in GetWindow. Storing the
    // frame's position instead would shift a framed window each time it is saved and restored.
    const QRect g = window->geometry();
    pos->SetInteger(QStringLiteral("left"), g.x());
    pos->SetInteger(QStringLiteral("top"), g.y());
    pos->SetInteger(QStringLiteral("width"), g.width());
    pos->SetInteger(QStringLiteral("height"), g.height());
}

}  // namespace

// A property that is unset or does not convert to an integer gives -1: the number 3 and the string
// "3" both give 3, "abc" gives -1.
int ControlIndex(const QWidget* control) {
    Require(control, "control");
    const QVariant index = control->property(kControlIndexProperty);
    bool ok = false;
    const int value = index.toInt(&ok);
    return index.isValid() && ok ? value : -1;
}

// A control named "files" with index 2 gives "files.2", and outside an array "files.-1". Controls
// with the same name and index share a key, so in one node the later store replaces the earlier.
QString ControlKey(const QWidget* control) {
    Require(control, "control");
    return control->objectName() + u'.' + Number(ControlIndex(control));
}

void InstallDebugMessageBox() {
    // The handler captures nothing and the box has no parent, so neither depends on a window
    // staying open. The box is modal: the handler does not return until the user closes it. Like
    // other widgets, it has to be shown from the GUI thread.
    plist::SetDebugHandler([](const QString& message) {
        QMessageBox::information(nullptr, QStringLiteral("plist"), message);
    });
}

// ---- Windows ------------------------------------------------------------------------

void SetWindow(plistDict& node, const QString& key, QWidget* window) {
    Require(window, "window");
    // Unlike a list box, an existing entry is not removed, so other keys in the window's
    // dictionary survive. If the key holds a plain value, FindChild gives null; the error is then
    // recorded and the value stays.
    if (!node.Exists(key)) node.AddChild(key);
    auto entry = node.FindChild(key);
    if (!entry) {
        node.SetError(true, QStringLiteral("Child exists: ") + key + QStringLiteral(" already exists"));
        return;
    }
    node.searched.SetValue(key, false);
    StoreWindow(*entry, window);
}

void GetWindow(plistDict& node, const QString& key, QWidget* window) {
    Require(window, "window");
    auto entry = StoredControl(node, key, [&] { SetWindow(node, key, window); });
    if (!entry) return;
    // The title and all four numbers are read before the window is touched, so an exception while
    // reading leaves it unchanged.
    const QString title = entry->GetString(QStringLiteral("windowName"));
    auto pos = entry->child(QStringLiteral("WindowPos"));
    const int left = pos->GetInteger(QStringLiteral("left"));
    const int top = pos->GetInteger(QStringLiteral("top"));
    const int width = pos->GetInteger(QStringLiteral("width"));
    const int height = pos->GetInteger(QStringLiteral("height"));
    window->setWindowTitle(title);
    window->setGeometry(left, top, width, height);
}

void AppendWindow(plistDict& node, QWidget* window) {
    Require(window, "window");
    if (!node.CheckArray()) return;
    node.AppendDict();
    // A dictionary in an array has no key to find it by, so it is fetched by position: with 2
    // elements before the call, the new one is at 3 - 1 = 2.
    auto entry = node.index(node.count() - 1);
    if (entry) StoreWindow(*entry, window);
}

// ---- List boxes ----------------------------------------------------------------------

void SetListbox(plistDict& node, QListWidget* listbox) {
    Require(listbox, "list box");
    // The temporary adapter lives until the end of this statement, which covers the whole call.
    StoreList(node, ListWidgetAccess(listbox));
}
void SetListbox(plistDict& node, QTreeWidget* listbox) {
    Require(listbox, "list box");
    StoreList(node, TreeWidgetAccess(listbox));
}
void SetListbox(plistDict& node, QTableWidget* listbox) {
    Require(listbox, "list box");
    StoreList(node, TableWidgetAccess(listbox));
}

void GetListbox(plistDict& node, QListWidget* listbox, bool select) {
    Require(listbox, "list box");
    // A named adapter, because RestoreList adds rows and so takes a non-const reference, which a
    // temporary cannot bind to.
    ListWidgetAccess access(listbox);
    RestoreList(node, access, select);
}
void GetListbox(plistDict& node, QTreeWidget* listbox, bool select) {
    Require(listbox, "list box");
    TreeWidgetAccess access(listbox);
    RestoreList(node, access, select);
}
void GetListbox(plistDict& node, QTableWidget* listbox, bool select) {
    Require(listbox, "list box");
    TableWidgetAccess access(listbox);
    RestoreList(node, access, select);
}

void AppendListbox(plistDict& node, QListWidget* listbox) {
    Require(listbox, "list box");
    AppendList(node, ListWidgetAccess(listbox));
}
void AppendListbox(plistDict& node, QTreeWidget* listbox) {
    Require(listbox, "list box");
    AppendList(node, TreeWidgetAccess(listbox));
}
void AppendListbox(plistDict& node, QTableWidget* listbox) {
    Require(listbox, "list box");
    AppendList(node, TableWidgetAccess(listbox));
}

// ---- Pop-up menus ---------------------------------------------------------------------

void SetPopup(plistDict& node, QComboBox* popup) {
    Require(popup, "pop-up menu");
    StorePopup(node, popup);
}

void GetPopup(plistDict& node, QComboBox* popup, bool select) {
    Require(popup, "pop-up menu");
    const QString key = ControlKey(popup);
    auto entry = StoredControl(node, key, [&] { StorePopup(node, popup); });
    if (!entry) return;
    const QString fallback = entry->GetString(QStringLiteral("default"));
    auto elements = entry->child(QStringLiteral("elements"));
    const int count = elements->count();
    for (int n = 0; n < count; ++n) {
        const QString text = elements->GetString(Number(n));
        popup->addItem(text);
        // An empty combo box without placeholder text makes the first item added to it current by
        // itself, so the pop-up shows that item even when `select` is false or nothing matches. As
        // in RestoreList, the last of several equal texts wins.
        if (select && plistText::Same(text, fallback)) popup->setCurrentIndex(n);
    }
}

void AppendPopup(plistDict& node, QComboBox* popup) {
    Require(popup, "pop-up menu");
    if (!node.CheckArray()) return;
    StorePopup(node, popup);
}

// ---- One value per control ----------------------------------------------------------------

void SetEditField(plistDict& node, QLineEdit* field) {
    // The key is the object name without an index, so edit fields that share a name, as in a
    // control array, overwrite each other's value in the same node.
    Require(field, "edit field");
    node.SetString(field->objectName(), field->text());
}
void SetEditField(plistDict& node, QPlainTextEdit* field) {
    Require(field, "edit field");
    node.SetString(field->objectName(), field->toPlainText());
}
void SetEditField(plistDict& node, QTextEdit* field) {
    Require(field, "edit field");
    // Only the plain text is kept; fonts, colours and other formatting are not stored.
    node.SetString(field->objectName(), field->toPlainText());
}
void GetEditField(plistDict& node, QLineEdit* field) {
    Require(field, "edit field");
    // The field's own text is the fallback, so a missing key leaves the text as it was. setText()
    // still runs then: it clears the selection and the undo history and moves the cursor to the
    // end.
    field->setText(node.GetString(field->objectName(), field->text()));
}
void GetEditField(plistDict& node, QPlainTextEdit* field) {
    Require(field, "edit field");
    field->setPlainText(node.GetString(field->objectName(), field->toPlainText()));
}
void GetEditField(plistDict& node, QTextEdit* field) {
    Require(field, "edit field");
    // Setting plain text drops the formatting and the undo history of the field, even when the
    // fallback puts back the same words.
    field->setPlainText(node.GetString(field->objectName(), field->toPlainText()));
}

void SetStaticText(plistDict& node, QLabel* label) {
    Require(label, "label");
    // For a label with rich text, text() gives the markup itself, so the formatting survives a
    // store and restore.
    node.SetString(label->objectName(), label->text());
}
void GetStaticText(plistDict& node, QLabel* label) {
    Require(label, "label");
    label->setText(node.GetString(label->objectName(), label->text()));
}

// isChecked() is also true for a partially checked box, so the third state of a tristate box is
// stored as true and comes back as checked.
void SetCheckbox(plistDict& node, QCheckBox* box) {
    Require(box, "check box");
    node.SetBoolean(box->objectName(), box->isChecked());
}
void GetCheckbox(plistDict& node, QCheckBox* box) {
    Require(box, "check box");
    box->setChecked(node.GetBoolean(box->objectName(), box->isChecked()));
}

void SetRadio(plistDict& node, QRadioButton* button) {
    Require(button, "radio button");
    node.SetBoolean(button->objectName(), button->isChecked());
}
void GetRadio(plistDict& node, QRadioButton* button) {
    Require(button, "radio button");
    // In an exclusive group, checking one button unchecks the others, while unchecking the checked
    // one has no effect. Restore every button of the group: if A is checked and B is stored as
    // true, false for A is ignored, and true for B then moves the mark, in whichever order the two
    // are read.
    button->setChecked(node.GetBoolean(button->objectName(), button->isChecked()));
}

}  // namespace PlistWidgets
