#pragma once
// The image list: a table over the document's items, row i being item i of
// RizadiFichiers::MyImageFiles (check box, file name with the item's icon,
// description). The rows are those the program has added (a folder being
// read adds them one by one); each row shows its item as it is now.
//
// Rows that a job adds come in batches: a folder being read adds a row at
// each turn of the event loop, and a list laid out and drawn again for each
// of thousands of pictures would take the square of the folder. AddRow in a
// job counts a row; the rows counted are inserted together at most
// kBatchMilliseconds after the first of them, and at once when the rows are
// asked for (FlushRows: the window does so before it hands the list out).
// Rows added outside a job are inserted at once.
//
// Edits go through the model: a changed check box, a name typed after a
// double-click and a typed description reach the window's handler
// (CellEdited) with the row, the column and the new value; the handler
// changes the item. Moving and removing rows move and remove the items at
// the same indexes, so that row i keeps standing for item i.
//
// Names and descriptions are shown as plain text everywhere, tooltips
// included.
#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <vector>

class ImageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CheckColumn = 0, NameColumn = 1, DescriptionColumn = 2 };

    explicit ImageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    // The rows the program adds and clears (the document's readers).
    static constexpr int kBatchMilliseconds = 100;
    void RemoveAllRows();
    void AddRow();
    // Inserts the rows added and not inserted yet.
    void FlushRows();
    // Rows added and not inserted yet.
    int PendingRows() const { return pending_; }
    // The item of a row changed: its row is drawn again.
    void RowChanged(int row);
    // Every row is drawn again (the items changed under the list).
    void AllRowsChanged();

    // Moves item `from` to index `to` in the document and its row with it.
    void MoveItem(int from, int to);
    // Takes item `row` out of the document with its row; the items after it
    // move up by one.
    void RemoveItem(int row);

    // The name cell of a row becomes editable until its edit ends.
    void SetRenaming(int row) { renaming_ = row; }
    int Renaming() const { return renaming_; }

    // A cell the user changed: the row, the column and the new value
    // (a bool for the check box, the text for the others).
    std::function<void(int row, int column, const QVariant& value)> CellEdited;

private:
    int rows_ = 0;
    int pending_ = 0;        // rows added, still to insert
    QTimer* flushTimer_;     // inserts them at the latest after a batch's time
    QElapsedTimer flushed_;  // since the last insertion
    int renaming_ = -1;
};

// The view of the image list: single selection that the user cannot clear,
// rows dragged into a new order, keys handed to the window first, headings
// that never sort.
//
// Its columns share the list's width as 2 : 5 : 3 (the check box, the
// names, the descriptions), following the list's width (the splitter bars
// and the scroll bar change it) and what the rows' texts need: the check
// box column takes of its share only the box's width, and the names and
// the descriptions share what it leaves as 5 : 3, but a column whose texts
// (and heading) need less than its share takes only what they need and
// leaves the rest to the other. Once the user sizes the check box or the
// name column by its heading, both keep the widths the user left them,
// whatever folder or document the list shows next and however the list is
// resized, and the descriptions take the rest; in a list too narrow for
// them the names give way down to the descriptions' narrowest, and get
// their width back with the room.
//
// A name too long for its cell keeps its beginning and its extension, and
// the last characters before the extension that tell pictures apart
// ("DSC_0012.JPG" as "D…012.JPG" in a narrow cell); a description too long
// for its cell is cut at its end. The whole text is the cell's tooltip and
// what a screen reader reads.
class ImageListView : public QTreeView {
    Q_OBJECT
public:
    // The narrowest description column the user can drag it to.
    static constexpr int kMinDescriptionWidth = 12;

    explicit ImageListView(QWidget* parent = nullptr);

    // A name as it is shown in `width` pixels. Whole when it fits; else its
    // beginning, "…", the end of the name before its extension and the
    // extension, as many characters as fit: the end (which holds the
    // picture's number) takes kNameNumberKept characters first, then
    // kNameEndPerBeginning characters for each one of the beginning; with
    // less room than the first character, "…" and the extension, the
    // beginning alone. A name with no extension is cut in its middle.
    static constexpr int kNameNumberKept = 4, kNameEndPerBeginning = 2;
    // An extension is the text from the name's last dot, when it is at most
    // this long (the dot included) and holds no space.
    static constexpr int kLongestExtension = 6;
    static QString ElidedName(const QString& name, const QFontMetrics& metrics, int width);
    // The room a name cell's text is drawn in: the style's text rectangle
    // less the text margins it keeps at each side.
    static int NameTextRoom(const QStyleOptionViewItem& option);
    // A row's name or description as its cell shows it now.
    QString ShownText(int row, int column) const;
    QString ShownName(int row) const { return ShownText(row, ImageListModel::NameColumn); }

    // The shares of the list's width, in tenths: the check box, the names
    // (the descriptions take the rest). What the check box leaves of its
    // share goes to the names and the descriptions in proportion.
    static constexpr int kCheckTenths = 2, kNameTenths = 5;
    // A description column with no description in it needs only this many
    // of its heading's first characters; the names take the rest.
    static constexpr int kEmptyDescriptionHeadingKept = 1;
    // The check box column's width: the box and its margins.
    int CheckColumnWidth() const;
    // Whether the user sized the columns by their headings.
    bool SizedByUser() const { return userCheckWidth_ >= 0; }

    ImageListModel* Model() const { return model_; }
    // The selected row, -1 for none.
    int ListIndex() const;
    void SetListIndex(int row);

    // The window's key handler: gets the key's text and its Qt key; true
    // when it took the key.
    std::function<bool(const QKeyEvent& key)> KeyDown;
    // A row dragged from row `from` and dropped at position `to` (0 to the
    // row count, the place between rows): the window moves the item.
    std::function<void(int from, int to)> DragReorderRows;
    // The selection changed (by the user or the program).
    std::function<void()> Change;

    // The width a column needs to show every row's text whole, and its
    // heading (the check box column: the box; a description column with no
    // description: the first letters of its heading).
    int ColumnNeed(int column) const;

protected:
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void FitColumns();
    void FitDescription();
    // Measures what the texts of rows `first` to `last` need.
    void MeasureRows(int first, int last);

    // What a row's name and description cells need to show their texts
    // whole (0 for none), row i for row i.
    struct RowNeeds {
        int name = 0;
        int description = 0;
    };
    std::vector<RowNeeds> needs_;

    ImageListModel* model_;
    // The check box and name columns as the user sized them, -1 for none.
    int userCheckWidth_ = -1;
    int userNameWidth_ = -1;
    bool fitting_ = false;  // the view itself is sizing the columns
};
