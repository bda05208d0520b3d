#include "windows/main/ImageListModel.h"

#include "document/DocumentState.h"
#include "framework/Thread.h"
#include "texts/Constantes.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include <algorithm>

namespace {

// A text shown in a tooltip exactly as it is (a tooltip that looks like
// HTML would otherwise be drawn as HTML).
QString PlainTooltip(const QString& text) {
    if (text.isEmpty()) return {};
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// The delegate of a text column, which tells how it draws a cell.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QStyleOptionViewItem CellOption(QStyleOptionViewItem option, const QModelIndex& index) const {
        initStyleOption(&option, index);
        return option;
    }
};

// The names' delegate: a name too long for its cell is drawn as
// ImageListView::ElidedName shortens it, which fits the room the style
// draws it in.
class NameDelegate : public CellDelegate {
public:
    using CellDelegate::CellDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Measured without a cell (the row's height) the text stays whole.
        if (!option->rect.isValid()) return;
        option->text = ImageListView::ElidedName(option->text, option->fontMetrics, ImageListView::NameTextRoom(*option));
        option->textElideMode = Qt::ElideRight;
    }
};

// The margin an item view's style keeps at each side of a cell's text or
// check box.
int CellTextMargin(const QStyle* style, const QWidget* widget) {
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

}  // namespace

ImageListModel::ImageListModel(QObject* parent) : QAbstractTableModel(parent), flushTimer_(new QTimer(this)) {
    flushTimer_->setSingleShot(true);
    connect(flushTimer_, &QTimer::timeout, this, &ImageListModel::FlushRows);
}

int ImageListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ImageListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant ImageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) return {};
    const MyImageItemRef item = RizadiFichiers::ItemAt(index.row());
    if (!item) return {};
    switch (index.column()) {
    case CheckColumn:
        if (role == Qt::CheckStateRole) return item->Checked ? Qt::Checked : Qt::Unchecked;
        break;
    case NameColumn: {
        const QString name = item->Chemin.IsNil() ? QString() : item->Chemin.Name();
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) return name;
        if (role == Qt::ToolTipRole) return PlainTooltip(name);
        if (role == Qt::DecorationRole && !item->icon.isNull()) return QPixmap::fromImage(item->icon);
        break;
    }
    case DescriptionColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) return item->Description;
        if (role == Qt::ToolTipRole) return PlainTooltip(item->Description);
        break;
    default:
        break;
    }
    return {};
}

QVariant ImageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A heading too wide for its column is told whole by its tooltip.
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole))
        return {};
    if (role == Qt::ToolTipRole && section == CheckColumn) return {};
    switch (section) {
    case CheckColumn:
        return QStringLiteral(" ");
    case NameColumn:
        return Constantes::CaptionImage();
    case DescriptionColumn:
        return Constantes::CaptionDescription();
    default:
        return {};
    }
}

Qt::ItemFlags ImageListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == CheckColumn) flags |= Qt::ItemIsUserCheckable;
    if (index.column() == DescriptionColumn || (index.column() == NameColumn && index.row() == renaming_))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ImageListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rows_ || !RizadiFichiers::ItemAt(index.row())) return false;
    const int row = index.row();
    if (index.column() == CheckColumn && role == Qt::CheckStateRole) {
        if (CellEdited) CellEdited(row, CheckColumn, value.toInt() == Qt::Checked);
    } else if (index.column() != CheckColumn && role == Qt::EditRole) {
        if (index.column() == NameColumn) {
            if (row != renaming_) return false;
            renaming_ = -1;
        }
        if (CellEdited) CellEdited(row, index.column(), value.toString());
    } else {
        return false;
    }
    RowChanged(row);
    return true;
}

void ImageListModel::RemoveAllRows() {
    pending_ = 0;
    flushTimer_->stop();
    beginResetModel();
    rows_ = 0;
    renaming_ = -1;
    endResetModel();
}

void ImageListModel::AddRow() {
    ++pending_;
    // Rows added outside a job come all at once, before the list is drawn.
    if (!framework::Thread::Current() || !flushed_.isValid() || flushed_.elapsed() >= kBatchMilliseconds)
        FlushRows();
    else if (!flushTimer_->isActive())
        flushTimer_->start(int(kBatchMilliseconds - flushed_.elapsed()));
}

void ImageListModel::FlushRows() {
    flushTimer_->stop();
    if (pending_ == 0) return;
    flushed_.start();
    beginInsertRows({}, rows_, rows_ + pending_ - 1);
    rows_ += pending_;
    pending_ = 0;
    endInsertRows();
}

void ImageListModel::RowChanged(int row) {
    if (row < 0 || row >= rows_) return;
    emit dataChanged(index(row, 0), index(row, 2));
}

void ImageListModel::AllRowsChanged() {
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, 2));
}

void ImageListModel::MoveItem(int from, int to) {
    FlushRows();
    auto& items = RizadiFichiers::MyImageFiles;
    const int count = std::min<int>(int(items.size()), RizadiFichiers::n + 1);
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return;
    const bool rowsMove = from < rows_ && to < rows_;
    // Qt's destination is the place before which the row goes.
    if (rowsMove) beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    if (from < to)
        std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
    else
        std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    if (rowsMove)
        endMoveRows();
    else
        AllRowsChanged();
}

void ImageListModel::RemoveItem(int row) {
    FlushRows();
    auto& items = RizadiFichiers::MyImageFiles;
    if (row < 0 || row > RizadiFichiers::n || size_t(row) >= items.size()) return;
    const bool shown = row < rows_;
    if (shown) beginRemoveRows({}, row, row);
    items.erase(items.begin() + row);
    --RizadiFichiers::n;
    if (shown) {
        --rows_;
        if (renaming_ == row)
            renaming_ = -1;
        else if (renaming_ > row)
            --renaming_;
        endRemoveRows();
    }
}

// ---------------------------------------------------------------- the view

ImageListView::ImageListView(QWidget* parent) : QTreeView(parent), model_(new ImageListModel(this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setSectionsClickable(false);
    // The columns' widths are the view's own (FitColumns).
    header()->setStretchLastSection(false);
    // A long description is cut at its end; a name keeps its beginning and
    // its extension (ElidedName).
    setTextElideMode(Qt::ElideRight);
    setItemDelegateForColumn(ImageListModel::NameColumn, new NameDelegate(this));
    setItemDelegateForColumn(ImageListModel::DescriptionColumn, new CellDelegate(this));
    header()->setMinimumSectionSize(kMinDescriptionWidth);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        needs_.assign(size_t(model_->rowCount()), RowNeeds{});
        MeasureRows(0, model_->rowCount() - 1);
        FitColumns();
        if (Change) Change();
    });
    // What each row's texts need, kept as the rows come, change, move and go.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        needs_.insert(needs_.begin() + first, size_t(last - first + 1), RowNeeds{});
        MeasureRows(first, last);
        FitColumns();
    });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        needs_.erase(needs_.begin() + first, needs_.begin() + last + 1);
        FitColumns();
    });
    connect(model_, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int row) {
                // Qt's destination is the place before which the rows go.
                const auto begin = needs_.begin();
                if (row < first)
                    std::rotate(begin + row, begin + first, begin + last + 1);
                else
                    std::rotate(begin + first, begin + last + 1, begin + row);
            });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        MeasureRows(from.row(), to.row());
        FitColumns();
    });
    // A column sized by the user by its heading: the check box and the
    // names keep the widths the user left them, the descriptions take the
    // rest; the descriptions' own far edge stays on the list's edge.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (fitting_) return;
        if (section != ImageListModel::DescriptionColumn) {
            userCheckWidth_ = columnWidth(ImageListModel::CheckColumn);
            userNameWidth_ = columnWidth(ImageListModel::NameColumn);
        }
        FitDescription();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (Change) Change();
    });
}

int ImageListView::CheckColumnWidth() const {
    // As the item delegate lays a check box out: a text margin at each side.
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * CellTextMargin(style(), this);
}

QString ImageListView::ShownText(int row, int column) const {
    const auto* delegate = dynamic_cast<const CellDelegate*>(itemDelegateForColumn(column));
    if (!delegate) return {};
    const QModelIndex index = model_->index(row, column);
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.rect = visualRect(index);
    const QStyleOptionViewItem option = delegate->CellOption(base, index);
    return option.fontMetrics.elidedText(option.text, option.textElideMode, NameTextRoom(option));
}

int ImageListView::NameTextRoom(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // As the style draws an item's text: within its text margins.
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).width() -
           2 * CellTextMargin(style, option.widget);
}

QString ImageListView::ElidedName(const QString& name, const QFontMetrics& metrics, int width) {
    // Measured to the fraction of a pixel, as the style lays the text out:
    // a text that the rounded width lets through would be cut again there.
    const QFontMetricsF exact(metrics);
    const auto fits = [&exact, width](const QString& text) { return exact.horizontalAdvance(text) <= width; };
    if (fits(name)) return name;
    const QString ellipsis(QChar(0x2026));
    // A shortened part that still shows something of the text.
    const auto shows = [&ellipsis](const QString& part) { return !part.isEmpty() && !part.startsWith(ellipsis); };
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension =
        dot > 0 && name.size() - dot <= kLongestExtension && !name.mid(dot).contains(QLatin1Char(' '));
    if (!hasExtension) {
        const QString middle = metrics.elidedText(name, Qt::ElideMiddle, width);
        return shows(middle) ? middle : metrics.elidedText(name, Qt::ElideRight, width);
    }
    const QString extension = name.mid(dot);
    const QString stem = name.left(dot);
    // The beginning, "…", the end of the part before the extension and the
    // extension, as many characters as fit. The end is what tells the
    // pictures of a folder apart (their numbers): it takes its first
    // kNameNumberKept characters first, then grows by kNameEndPerBeginning
    // characters for each one of the beginning.
    const auto cut = [&](qsizetype begin, qsizetype end) {
        return stem.left(begin) + ellipsis + stem.right(end) + extension;
    };
    qsizetype begin = 1, end = 0;
    if (stem.size() > 1 && fits(cut(begin, end))) {
        for (bool grew = true; grew;) {
            grew = false;
            const bool endFirst = end < std::max<qsizetype>(kNameNumberKept, kNameEndPerBeginning * begin);
            for (const bool atEnd : {endFirst, !endFirst}) {
                const qsizetype b = begin + (atEnd ? 0 : 1), e = end + (atEnd ? 1 : 0);
                // Something is always left out: the name does not fit whole.
                if (b + e < stem.size() && fits(cut(b, e))) {
                    begin = b;
                    end = e;
                    grew = true;
                    break;
                }
            }
        }
        return cut(begin, end);
    }
    // Narrower than a character, "…" and the extension: the beginning alone.
    return metrics.elidedText(name, Qt::ElideRight, width);
}

void ImageListView::MeasureRows(int first, int last) {
    if (first < 0 || size_t(last) >= needs_.size()) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row <= last; ++row) {
        RowNeeds& needs = needs_[size_t(row)];
        for (const int column : {int(ImageListModel::NameColumn), int(ImageListModel::DescriptionColumn)}) {
            const QModelIndex index = model_->index(row, column);
            const int width = index.data().toString().isEmpty()
                                  ? 0
                                  : itemDelegateForColumn(column)->sizeHint(option, index).width();
            (column == ImageListModel::NameColumn ? needs.name : needs.description) = width;
        }
    }
}

int ImageListView::ColumnNeed(int column) const {
    if (column == ImageListModel::CheckColumn) return CheckColumnWidth();
    // Every row's text, and its heading whole.
    int rows = 0;
    for (const RowNeeds& row : needs_) rows = qMax(rows, column == ImageListModel::NameColumn ? row.name : row.description);
    const int heading = header()->sectionSizeHint(column);
    if (column == ImageListModel::NameColumn || rows > 0) return qMax(heading, rows);
    // No description yet: the heading's first letters say what the column
    // is, and the names get the rest to tell the pictures apart.
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const QFontMetrics metrics = header()->fontMetrics();
    const QString start = title.left(kEmptyDescriptionHeadingKept) + QChar(0x2026);
    return qMin(heading, heading - metrics.horizontalAdvance(title) + metrics.horizontalAdvance(start));
}

void ImageListView::FitColumns() {
    const int width = viewport()->width();
    // The check box takes of its share only the box. The names and the
    // descriptions share what it leaves as 5 : 3, except that a column
    // whose texts need less than its share takes only what they need and
    // leaves the rest to the other.
    const int check = SizedByUser() ? userCheckWidth_ : CheckColumnWidth();
    int name = 0;
    if (SizedByUser()) {
        name = qMin(userNameWidth_, width - check - kMinDescriptionWidth);
    } else {
        const int room = width - check;
        const int nameShare = room * kNameTenths / (10 - kCheckTenths);
        const int nameNeed = ColumnNeed(ImageListModel::NameColumn);
        const int descriptionNeed = ColumnNeed(ImageListModel::DescriptionColumn);
        if (nameNeed <= nameShare)
            name = nameNeed;
        else if (descriptionNeed <= room - nameShare)
            name = qMin(nameNeed, room - descriptionNeed);
        else
            name = nameShare;
    }
    const QScopedValueRollback<bool> fitting(fitting_, true);
    for (const auto& [column, size] : {std::pair{int(ImageListModel::CheckColumn), check},
                                       std::pair{int(ImageListModel::NameColumn), qMax(kMinDescriptionWidth, name)}})
        if (columnWidth(column) != size) setColumnWidth(column, size);
    FitDescription();
}

void ImageListView::FitDescription() {
    const int rest =
        viewport()->width() - columnWidth(ImageListModel::CheckColumn) - columnWidth(ImageListModel::NameColumn);
    const int description = qMax(kMinDescriptionWidth, rest);
    const QScopedValueRollback<bool> fitting(fitting_, true);
    if (columnWidth(ImageListModel::DescriptionColumn) != description)
        setColumnWidth(ImageListModel::DescriptionColumn, description);
}

void ImageListView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    // The texts' widths are the font's.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        MeasureRows(0, int(needs_.size()) - 1);
        FitColumns();
    }
}

bool ImageListView::viewportEvent(QEvent* event) {
    // The viewport narrows when the vertical scroll bar comes, as well as
    // when the list is resized.
    if (event->type() == QEvent::Resize) FitColumns();
    return QTreeView::viewportEvent(event);
}

int ImageListView::ListIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ImageListView::SetListIndex(int row) {
    model_->FlushRows();
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex at = model_->index(row, ImageListModel::NameColumn);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(at);
}

void ImageListView::keyPressEvent(QKeyEvent* event) {
    if (state() != QAbstractItemView::EditingState && KeyDown && KeyDown(*event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ImageListView::dropEvent(QDropEvent* event) {
    if (event->source() != this || !DragReorderRows) {
        event->ignore();
        return;
    }
    const int from = ListIndex();
    const QModelIndex at = indexAt(event->position().toPoint());
    int to = model_->rowCount();
    if (at.isValid()) {
        const QRect rect = visualRect(at);
        to = event->position().toPoint().y() < rect.center().y() ? at.row() : at.row() + 1;
    }
    // The view moves nothing itself: the window moves the item and its row.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (from >= 0) DragReorderRows(from, to);
}

QItemSelectionModel::SelectionFlags ImageListView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    // One row is always chosen once there is one: a click never clears it.
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        if (!index.isValid()) return QItemSelectionModel::NoUpdate;
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
    if ((flags & QItemSelectionModel::Clear) && !index.isValid()) return QItemSelectionModel::NoUpdate;
    return flags;
}
