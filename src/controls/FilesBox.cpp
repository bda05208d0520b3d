/*
 * Fills a tree with folder rows on demand and identifies each row by a path stored on its item.
 * Opening a row, by mouse, key or program, fires the expansion signal, whose handler reads the
 * sub-folders and adds them; closing it deletes them again. Row numbers are positions in a walk
 * over the existing items and can shift whenever a row opens or closes, so whatever must outlast a
 * rebuild goes by path. Go2Folder and ShowView both start from ListVolumes and then open rows in
 * turn, relying on each expansion to have added its children before the next lookup.
 */
#include "controls/FilesBox.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "controls/AccessibleName.h"
#include "controls/KeyCodes.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/Thread.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QStorageInfo>
#include <QStyle>
#include <QStyleOption>

namespace {

// The item data under which a row keeps its absolute path as text. Lookups and listings read the
// folder from here, not from the name shown.
constexpr int kPathRole = Qt::UserRole;

// File systems that hold no files of the user's.
const QSet<QString>& SystemFileSystems() {
    // Built at the first call and shared by later ones. Types are matched whole and with regard to
    // case.
    static const QSet<QString> types{
        QStringLiteral("proc"),        QStringLiteral("sysfs"),
        QStringLiteral("devtmpfs"),    QStringLiteral("devpts"),
        QStringLiteral("tmpfs"),       QStringLiteral("ramfs"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"),  QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),     QStringLiteral("configfs"),
        QStringLiteral("fusectl"),     QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"),   QStringLiteral("pstore"),
        QStringLiteral("bpf"),         QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("nsfs"),        QStringLiteral("rpc_pipefs"),
        QStringLiteral("selinuxfs"),   QStringLiteral("squashfs"),
        QStringLiteral("nfsd"),        QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.snapfuse"),
        QStringLiteral("none"),
    };
    return types;
}

bool Under(const QString& path, const QString& folder) {
    // The added slash keeps similar names apart: with "/run" as the folder, "/run/media" lies
    // under it but "/runner" does not.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Whether `path` lies in the folder `root` (or is it), as paths.
bool InFolder(const QString& path, const QString& root) {
    // The root folder needs its own test, since Under would append a slash to "/" and look for
    // paths beginning with "//".
    return root == QLatin1String("/") ? path.startsWith(QLatin1Char('/')) : Under(path, root);
}

// A folder entry the browser may list: a folder (not a link to one) that
// the gallery's folder filter accepts.
bool Listable(const framework::FolderItem& entry) {
    // The nil test comes first, so the other two are asked only of an entry that exists.
    // Visibility is left to the callers, because ListFolder can ask for hidden folders.
    return !entry.IsNil() && !entry.IsAlias() && RizadiFichiers::FilterFolder(entry);
}

// Runs a listing; a failure is reported under `code` (a nil object, an
// index out of range) or dropped (anything else). Answers whether one
// happened. A killed job's unwinding passes through.
template <typename Body>
bool Guarded(const char* code, Body body) {
    try {
        body();
        return false;
    } catch (const std::exception&) {
        // Passing the current exception keeps its real type, which the catch by base class would
        // not show.
        RizadiErreurs::ReportFailure(std::current_exception(), QString::fromLatin1(code));
        return true;
    }
}

}  // namespace

FilesBox::FilesBox(QWidget* parent)
    : QTreeWidget(parent),
      volumes_(&FilesBox::MountedVolumes),
      icons_([](const framework::FolderItem& item) { return RizadiFichiers::fileicon(item, 16); }) {
    setColumnCount(1);
    setHeaderHidden(true);
    // The column is as wide as the longest name shown, so a narrow browser
    // scrolls sideways rather than cutting deep folders' names; each row's
    // tooltip gives its name whole too.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click chooses the folder, so it must not open or close the row as well.
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    controls::NameAfterHelpTag(this);
    // Rows opened by the user and by SetRowExpanded both arrive here, so children are read in one
    // place. The handler runs before setExpanded returns.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Event_ExpandRow(rowOf(item)); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        Event_CollapseRow(rowOf(item));
        // The view takes a row without children for one that has none to
        // show until it lays itself out again; a closed folder can be opened.
        scheduleDelayedItemsLayout();
    });
}

// ---------------------------------------------------------------- roots

bool FilesBox::IsSystemMount(const QString& fileSystemType, const QString& mountPoint) {
    // The type decides before the place does: a tmpfs mounted under /run/media still counts as a
    // system mount.
    if (SystemFileSystems().contains(fileSystemType)) return true;
    // This must precede the loop, whose "/run" entry would otherwise also match removable media
    // such as "/run/media/u/disk".
    if (Under(mountPoint, QStringLiteral("/run/media"))) return false;
    for (const char* system : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib", "/var/snap"})
        if (Under(mountPoint, QLatin1String(system))) return true;
    return false;
}

QList<FilesBox::Volume> FilesBox::MountedVolumes() {
    QList<Volume> out;
    QSet<QString> seen;
    const auto add = [&](const QString& name, const QString& path, const QString& icon) {
        // The first entry for a path wins. As the home folder is added first, a volume mounted
        // exactly there does not appear a second time.
        if (path.isEmpty() || seen.contains(path) || !QFileInfo(path).isDir()) return;
        seen.insert(path);
        out.append({name, framework::FolderItem(path), icon});
    };
    // Links in the home path are resolved, so that it matches the resolved paths Go2Folder looks
    // for. A home folder that does not exist gives an empty path, which add drops.
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    add(framework::FolderItem(home).Name(), home, QStringLiteral("user-home"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        if (IsSystemMount(QString::fromLatin1(volume.fileSystemType()), root)) continue;
        const bool removable = Under(root, QStringLiteral("/media")) || Under(root, QStringLiteral("/run/media"));
        add(root == QLatin1String("/") ? root : volume.displayName(), root,
            removable ? QStringLiteral("drive-removable-media") : QStringLiteral("drive-harddisk"));
    }
    return out;
}

void FilesBox::setVolumeSource(std::function<QList<Volume>()> source) {
    // An empty function puts the built-in source back, so ListVolumes can call volumes_ without
    // testing it.
    volumes_ = source ? std::move(source) : std::function<QList<Volume>()>(&FilesBox::MountedVolumes);
}

void FilesBox::setIconSource(std::function<QImage(const framework::FolderItem&)> source) {
    if (source)
        icons_ = std::move(source);
    else
        icons_ = [](const framework::FolderItem& item) { return RizadiFichiers::fileicon(item, 16); };
}

// ---------------------------------------------------------------- rows

QList<QTreeWidgetItem*> FilesBox::rows() const {
    QList<QTreeWidgetItem*> out;
    // A std::function lets the lambda call itself. The walk ignores whether a row is open; its
    // order matches the display because collapsing a row removes its children.
    const std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        out << item;
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i) walk(topLevelItem(i));
    return out;
}

// The number is looked up in a fresh walk each time, so it holds only until rows are added or
// removed, while the item pointer stays good as long as the item exists.
QTreeWidgetItem* FilesBox::rowItem(int row) const {
    const QList<QTreeWidgetItem*> all = rows();
    return row >= 0 && row < all.size() ? all[row] : nullptr;
}

// The cast only matches the list's element type; the item is not changed. An item outside the tree
// gives -1.
int FilesBox::rowOf(const QTreeWidgetItem* item) const { return rows().indexOf(const_cast<QTreeWidgetItem*>(item)); }

int FilesBox::ListCount() const { return rows().size(); }

int FilesBox::ListIndex() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : rowOf(selected.first());
}

framework::FolderItem FilesBox::paths(int row) const {
    const QTreeWidgetItem* item = rowItem(row);
    return item ? framework::FolderItem(item->data(0, kPathRole).toString()) : framework::FolderItem();
}

QList<framework::FolderItem> FilesBox::paths() const {
    QList<framework::FolderItem> out;
    for (const QTreeWidgetItem* item : rows()) out << framework::FolderItem(item->data(0, kPathRole).toString());
    return out;
}

QList<qint32> FilesBox::level() const {
    QList<qint32> out;
    for (const QTreeWidgetItem* item : rows()) {
        qint32 depth = 0;
        // A root has no parent and so gets depth 0; a folder two steps below it climbs twice and
        // gets 2.
        for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent()) ++depth;
        out << depth;
    }
    return out;
}

// One entry per row keeps this list as long as paths() and level(), which Debug reads side by side
// with it.
QList<bool> FilesBox::files() const { return QList<bool>(ListCount(), false); }

bool FilesBox::RowExpanded(int row) const {
    const QTreeWidgetItem* item = rowItem(row);
    return item && item->isExpanded();
}

void FilesBox::SetRowExpanded(int row, bool expanded) {
    // A row number out of range is ignored. On a real change of state the signal has run when this
    // returns, so an opened row already has its children.
    if (QTreeWidgetItem* item = rowItem(row)) item->setExpanded(expanded);
}

QTreeWidgetItem* FilesBox::addFolderRow(QTreeWidgetItem* parent, const QString& name,
                                        const framework::FolderItem& folder) {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setToolTip(0, name);
    item->setData(0, kPathRole, folder.AbsolutePath());
    // A new row has no children until it is opened. Without this policy it would show no triangle
    // to open it with.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

void FilesBox::setRowIcon(QTreeWidgetItem* item, const framework::FolderItem& folder, const QString& iconName) {
    // The theme's icon goes first. Sub-folders come without an icon name and so take their picture
    // from icons_, as does a root whose icon the theme lacks.
    if (!iconName.isEmpty() && QIcon::hasThemeIcon(iconName)) {
        item->setIcon(0, QIcon::fromTheme(iconName));
        return;
    }
    item->setIcon(0, QIcon(QPixmap::fromImage(icons_(folder))));
}

// Compares the stored text exactly and returns the first match. The same folder can stand in the
// list twice, as the home root and again somewhere below "/"; the upper row is then the one found.
int FilesBox::findRow(const QString& absolutePath) const {
    const QList<QTreeWidgetItem*> all = rows();
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->data(0, kPathRole).toString() == absolutePath) return i;
    return -1;
}

// ---------------------------------------------------------------- events

void FilesBox::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    if (!opened_) {
        // Set before the event runs, since an Open handler that calls Go2Folder hides and shows
        // the list, and that second show must not open it again.
        opened_ = true;
        Event_Open();
    }
}

void FilesBox::Event_Open() { emit Open(); }

void FilesBox::Event_ExpandRow(int row) {
    const bool failed = Guarded("FEXPRW", [&] {
        QTreeWidgetItem* item = rowItem(row);
        if (!item) throw framework::OutOfBoundsException(QStringLiteral("no row %1 to expand").arg(row));
        const framework::FolderItem folder(item->data(0, kPathRole).toString());
        // A path that is no longer a folder is not treated as a failure; the row just stays open
        // and empty.
        if (!folder.Directory()) return;
        const int count = folder.Count();
        // Entries are counted from 1, so the last index is count itself.
        for (int i = 1; i <= count; ++i) {
            const framework::FolderItem entry = folder.TrueItem(i);
            // The row is added before its icon is fetched, so a failing icon source leaves the row
            // in the list without a picture.
            if (Listable(entry) && entry.Visible()) setRowIcon(addFolderRow(item, entry.Name(), entry), entry);
            framework::Thread::Yield();
        }
    });
    if (failed) RizadiInterface::FixNullProgress();
}

void FilesBox::Event_CollapseRow(int row) {
    try {
        // takeChildren hands the items over to the caller, so they must be deleted here. Were they
        // left in place, the next expansion would add the same folders a second time.
        if (QTreeWidgetItem* item = rowItem(row)) qDeleteAll(item->takeChildren());
    } catch (const std::exception&) {
        // collapsing reports nothing
    }
}

// Every row is a folder that can be opened and closed again, also one found
// empty: the view draws no triangle for an open row without children, so
// this list draws its open triangle and takes the click on it.
QRect FilesBox::triangleArea(const QModelIndex& index) const {
    const QRect cell = visualRect(index.siblingAtColumn(0));
    // The cell begins after the indentation, so the triangle sits in the strip just before it: a
    // cell starting at 40 with an indentation of 20 gives 20 to 39. In right-to-left layout the
    // strip follows the cell, and the 1 is added because right() is the last pixel inside it.
    const int left = isRightToLeft() ? cell.right() + 1 : cell.left() - indentation();
    return {left, cell.top(), indentation(), cell.height()};
}

bool FilesBox::openAndEmpty(const QModelIndex& index) const {
    const QTreeWidgetItem* item = itemFromIndex(index);
    // An invalid index yields no item and so false, which lets mousePressEvent pass on a click
    // below the last row.
    return item && item->isExpanded() && item->childCount() == 0;
}

void FilesBox::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    QTreeWidget::drawBranches(painter, rect, index);
    if (!openAndEmpty(index)) return;
    QStyleOption option;
    option.initFrom(this);
    option.rect = triangleArea(index);
    // State_Children makes the style draw a triangle although the row has no children, and
    // State_Open turns it to the open form.
    option.state |= QStyle::State_Item | QStyle::State_Children | QStyle::State_Open;
    // With a sibling below, the style can carry the branch line on past this row.
    if (index.sibling(index.row() + 1, 0).isValid()) option.state |= QStyle::State_Sibling;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
}

void FilesBox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && openAndEmpty(index) && triangleArea(index).contains(at)) {
        // The base class is skipped, so this click closes the row without selecting it.
        itemFromIndex(index)->setExpanded(false);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void FilesBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class goes first, so the selection is settled before Event_DoubleClick reads it.
    QTreeWidget::mouseDoubleClickEvent(event);
    Event_DoubleClick();
}

void FilesBox::keyPressEvent(QKeyEvent* event) {
    // One key, one move: an arrow with which the window opened or closed
    // the row is done; the list's own handling would move on to the child
    // or the parent as well.
    const QPersistentModelIndex before = currentIndex();
    // The index is persistent because a KeyDown handler may rebuild the list. If its row is
    // removed it turns invalid, and the key then gets the list's normal handling.
    const bool wasExpanded = before.isValid() && isExpanded(before);
    // Return in a name being edited reaches the list too (the editor does
    // not take it): it ends the edit, and chooses nothing.
    const int code = state() == QAbstractItemView::EditingState ? -1 : controls::KeyCode(event);
    if (code >= 0) emit KeyDown(QString(QChar(code)));
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // Example: Right on a closed row whose handler opens it changes false to true, and the key is
    // done. If the row was open already and the handler left it so, both values are true and the
    // list moves on to the child.
    if (arrow && before.isValid() && currentIndex() == before && isExpanded(before) != wasExpanded) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FilesBox::Event_DoubleClick() {
    // The row comes from the selection, not from the pointer; with nothing selected no signal is
    // sent.
    const int row = ListIndex();
    if (row != -1) emit FileChosen(paths(row), false);
}

// ---------------------------------------------------------------- listings

void FilesBox::ListVolumes() {
    // Clearing happens outside the guard, so a source that fails at once leaves an empty list
    // rather than the old rows.
    clear();
    Guarded("FLIVOL", [&] {
        for (const Volume& volume : volumes_()) {
            // Roots do not pass through Listable: only nil folders and names beginning with "." or
            // "<" are left out here, and links are not tested.
            if (!volume.folder.IsNil() && !volume.name.startsWith(QLatin1Char('.')) &&
                !volume.name.startsWith(QLatin1Char('<')))
                setRowIcon(addFolderRow(nullptr, volume.name, volume.folder), volume.folder, volume.iconName);
            framework::Thread::Yield();
        }
    });
}

void FilesBox::ListFolder(const framework::FolderItem& folder, bool show) {
    clear();
    // Kept before the folder is examined, so Show() answers the last request even when nothing
    // could be listed.
    show_ = show;
    Guarded("FLIFOL", [&] {
        if (!folder.Directory()) {
            // The list has been cleared by now and stays empty. This case is told by the Error
            // signal alone, not through the failure report.
            emit Error(
                QStringLiteral("The folder chosen to be displayed was not, in fact, a folder at all, but rather a "
                               "file mascarading as one."));
            return;
        }
        const int count = folder.Count();
        for (int i = 1; i <= count; ++i) {
            const framework::FolderItem entry = folder.TrueItem(i);
            // The comparison selects one kind only: true lists just the visible folders, false
            // just the hidden ones.
            if (Listable(entry) && entry.Visible() == show)
                setRowIcon(addFolderRow(nullptr, entry.Name(), entry), entry);
            framework::Thread::Yield();
        }
    });
}

void FilesBox::Go2Folder(const QString& path, bool raise) {
    // Read before hiding, because a hidden widget loses the keyboard focus.
    const bool hadFocus = hasFocus();
    setVisible(false);
    // Shown again however the walk ends.
    struct ShowAgain {
        FilesBox* list;
        bool focus;
        ~ShowAgain() {
            // The list is shown first, then given the focus, which a hidden widget cannot hold.
            list->setVisible(true);
            if (focus) list->setFocus();
        }
    } showAgain{this, hadFocus};

    ListVolumes();
    // The folder's own path when it can be resolved (a folder reached
    // through a symbolic link is listed at its real place), else the path
    // as given.
    const QString given = framework::FolderItem(path).IsNil() ? QString() : framework::FolderItem(path).AbsolutePath();
    // The result is empty when the path does not exist, and the loop below then falls back on the
    // path as given.
    const QString real = QFileInfo(given).canonicalFilePath();
    QString target;
    int row = -1;
    QString prefix;
    for (const QString& candidate : {real, given}) {
        if (candidate.isEmpty() || !candidate.startsWith(QLatin1Char('/'))) continue;
        for (int i = 0; i < topLevelItemCount(); ++i) {
            const QString root = topLevelItem(i)->data(0, kPathRole).toString();
            // The longest matching root wins: for "/home/u/docs", the root "/home/u" with 7
            // characters beats "/" with 1. The prefix starts empty, so even "/" can match.
            if (InFolder(candidate, root) && root.size() > prefix.size()) {
                prefix = root;
                row = rowOf(topLevelItem(i));
            }
        }
        if (row >= 0) {
            target = candidate;
            break;
        }
    }
    bool found = row >= 0;
    if (found) {
        SetRowExpanded(row, true);
        // With "/home/u/docs/a" and the prefix "/home/u", the rest splits into "docs" and "a". If
        // the target is the root itself there are no parts, and the root row is the one selected.
        const QStringList components = target.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString& component : components) {
            // Only the prefix "/" ends in a slash already; the test avoids building "//home",
            // which no row would match.
            prefix = prefix.endsWith(QLatin1Char('/')) ? prefix + component : prefix + QLatin1Char('/') + component;
            // Looked up anew at each step, since the expansion just made has added rows and the
            // next folder exists only from then on.
            row = findRow(prefix);
            if (row < 0) {
                found = false;
                break;
            }
            SetRowExpanded(row, true);
        }
    }
    // Rows opened on the way stay open when the walk breaks off.
    if (!found) return;
    QTreeWidgetItem* item = rowItem(row);
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item, QAbstractItemView::PositionAtTop);
    // The handler runs while the list is still hidden; showAgain brings it back when this function
    // is left.
    if (raise) emit FileChosen(paths(row), false);
}

FilesBox::View FilesBox::CurrentView() const {
    View view;
    // Paths are stored rather than row numbers, because ListVolumes builds new items and the
    // numbers need not fit afterwards.
    for (const QTreeWidgetItem* item : rows())
        if (item->isExpanded()) view.expanded << item->data(0, kPathRole).toString();
    const int selected = ListIndex();
    if (selected >= 0) view.selected = paths(selected).AbsolutePath();
    view.vertical = verticalScrollBar()->value();
    view.horizontal = horizontalScrollBar()->value();
    return view;
}

void FilesBox::ShowView(const View& view) {
    // Painting is held back so that the half-built list does not flicker past.
    setUpdatesEnabled(false);
    ListVolumes();
    // Parents come before their children in the saved order, so opening one brings in the rows the
    // next paths need. A path no longer found is skipped.
    for (const QString& path : view.expanded)
        if (const int row = findRow(path); row >= 0) SetRowExpanded(row, true);
    if (const int row = view.selected.isEmpty() ? -1 : findRow(view.selected); row >= 0) {
        QTreeWidgetItem* item = rowItem(row);
        setCurrentItem(item);
        item->setSelected(true);
    }
    setUpdatesEnabled(true);
    // The scroll bars reach as far as the rows once these are laid out.
    doItemsLayout();
    // A scroll bar limits the value to its range, so a list that has become shorter ends up at its
    // last position.
    verticalScrollBar()->setValue(view.vertical);
    horizontalScrollBar()->setValue(view.horizontal);
}

bool FilesBox::RenameRow(int row, const QString& name) {
    QTreeWidgetItem* item = rowItem(row);
    if (!item) return false;
    framework::FolderItem folder(item->data(0, kPathRole).toString());
    // Both refusals come before the row is touched, so it need not be opened again.
    if (folder.IsNil() || folder.Name() == name) return false;
    const bool wasExpanded = item->isExpanded();
    // Collapsing deletes the rows below, whose stored paths would still contain the old name. The
    // item itself stays valid.
    item->setExpanded(false);
    if (!folder.SetName(name)) {
        // Opening the row again reads its sub-folders afresh from disk.
        if (wasExpanded) item->setExpanded(true);
        return false;
    }
    // The stored path must follow the rename, since findRow and later expansions go by it. Path
    // and name are read back from the folder object.
    item->setData(0, kPathRole, folder.AbsolutePath());
    item->setText(0, folder.Name());
    item->setToolTip(0, folder.Name());
    return true;
}

void FilesBox::Debug(QTreeWidget* target) const {
    if (!target) return;
    target->clear();
    // Three columns are the least the rows need; a target that has more keeps them.
    target->setColumnCount(std::max(3, target->columnCount()));
    const QList<framework::FolderItem> folders = paths();
    const QList<qint32> depths = level();
    const QList<bool> isFile = files();
    for (int i = 0; i < folders.size(); ++i) {
        target->addTopLevelItem(new QTreeWidgetItem(QStringList{isFile[i] ? QStringLiteral("T") : QStringLiteral("F"),
                                                                QStringLiteral("L: ") + QString::number(depths[i]),
                                                                QStringLiteral("Path: ") + folders[i].AbsolutePath()}));
    }
}
