/*
 * Turns keys, clicks and menu picks in two lists into the choice of a folder, a rename on disk or
 * a change to the shared favorites array. Attach connects the controls' signals to the handlers,
 * so it has to run before any of them can act. Choices go through choose(); the answer to one made
 * by the browser's FileChosen signal is kept in choiceTaken_, which the favorites' double-click
 * reads to decide whether to put the earlier view back. A rename lives in renaming_ from the menu
 * pick until the edit is committed or given up.
 */
#include "windows/main/FolderBrowserPanel.h"

#include "app/base/RizadiErreurs.h"
#include "controls/FilesBox.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "platform/SystemChecks.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// These follow the order of the pages in the tab widget handed to Attach; if the pages are
// reordered there, both numbers must change with them.
constexpr int kBrowserTab = 0;
constexpr int kFavoritesTab = 1;

// Key codes of the list's key event.
constexpr ushort kReturn = 13, kEnter = 3, kLeftArrow = 28, kRightArrow = 29;

// The array belongs to RizadiInterface and is not copied here. Adding or erasing an entry can
// invalidate references into it, so do not hold one across such a change.
std::vector<framework::FolderItem>& Favorites() { return RizadiInterface::Favorites; }

// Keeps the one empty entry at the end of the favorites.
void EnsureEmptyEntryLast() {
    // An array of A and B becomes A, B, empty; one that already ends with an empty entry is left
    // alone, so repeated calls add nothing. An empty array gets its one entry.
    if (Favorites().empty() || !Favorites().back().IsNil()) Favorites().emplace_back();
}

}  // namespace

FolderBrowserPanel::FolderBrowserPanel(QObject* parent) : QObject(parent) {}

// Either list may be null, and its part is then skipped. Each call adds connections without
// removing earlier ones, so a second call on the same controls would make every handler run twice
// per event.
void FolderBrowserPanel::Attach(QTabWidget* tabs, FilesBox* browser, QTreeWidget* favorites) {
    tabs_ = tabs;
    browser_ = browser;
    favorites_ = favorites;
    if (browser_) {
        // Without this policy Qt does not emit customContextMenuRequested, and showMenu would not
        // be reached.
        browser_->setContextMenuPolicy(Qt::CustomContextMenu);
        // The browser lists the volumes when it is first shown.
        connect(browser_, &FilesBox::Open, this, [this] { ListBoxFolder_Open(); });
        connect(browser_, &FilesBox::KeyDown, this, [this](const QString& key) { ListBoxFolder_KeyDown(key); });
        connect(browser_, &FilesBox::FileChosen, this,
                [this](const framework::FolderItem& item, bool isFile) { ListBoxFolder_FileChosen(item, isFile); });
        connect(browser_, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { showMenu(browser_, at, true); });
        // itemChanged is also raised for flags and other data, hence the test for the row being
        // renamed. Qt commits an edited text before it closes the editor, so a new name arrives
        // here while renaming_ is still set, ahead of the closeEditor connection below.
        connect(browser_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
            if (item && item == renaming_ && column == 0) ListBoxFolder_CellAction(browser_->ListIndex());
        });
        // An edit given up (Escape, focus elsewhere) ends the offer too.
        connect(browser_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { endRename(); });
    }
    if (favorites_) {
        favorites_->setColumnCount(1);
        favorites_->setHeaderHidden(true);
        favorites_->setRootIsDecorated(false);
        favorites_->setSelectionMode(QAbstractItemView::SingleSelection);
        favorites_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        favorites_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(favorites_, &QTreeWidget::itemDoubleClicked, this, [this] { ListBoxFavorites_DoubleClick(); });
        connect(favorites_, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { showMenu(favorites_, at, false); });
        ListBoxFavorites_Open();
    }
}

// A ChooseFolder callback returns nothing, so a choice made through it counts as taken. Otherwise
// the answer is the one SaveOrigin gives.
bool FolderBrowserPanel::choose(const framework::FolderItem& folder) {
    if (!ChooseFolder) return RizadiFichiers::SaveOrigin(folder);
    ChooseFolder(folder);
    return true;
}

void FolderBrowserPanel::showMenu(QWidget* list, const QPoint& at, bool browser) {
    QMenu menu;
    const bool shown =
        browser ? ListBoxFolder_ConstructContextualMenu(menu) : ListBoxFavorites_ConstructContextualMenu(menu);
    if (!shown) return;
    // exec waits until the menu closes and gives null when nothing was picked. The pick is handed
    // on by its text, so the builder and the action handler of a list must use the same Constantes
    // functions, and two entries with equal text could not be told apart.
    QAction* chosen = menu.exec(list->mapToGlobal(at));
    if (!chosen) return;
    if (browser)
        ListBoxFolder_ContextualMenuAction(chosen->text());
    else
        ListBoxFavorites_ContextualMenuAction(chosen->text());
}

// ---------------------------------------------------------------- browser

void FolderBrowserPanel::ListBoxFolder_Open() {
    if (browser_) browser_->ListVolumes();
}

bool FolderBrowserPanel::ListBoxFolder_KeyDown(const QString& key) {
    if (!browser_ || key.size() != 1) return false;
    const int row = browser_->ListIndex();
    if (row == -1) return false;
    // With row 2 selected, code 13 or 3 chooses paths(2). Code 29 acts only on a closed row and 28
    // only on an open one; any other key leaves the row alone. The result of choose() is dropped
    // here, so choiceTaken_ keeps its value.
    const ushort code = key.at(0).unicode();
    if (code == kReturn || code == kEnter)
        choose(browser_->paths(row));
    else if (code == kRightArrow && !browser_->RowExpanded(row))
        browser_->SetRowExpanded(row, true);
    else if (code == kLeftArrow && browser_->RowExpanded(row))
        browser_->SetRowExpanded(row, false);
    return false;
}

// The answer is stored, not returned, because it is needed by ListBoxFavorites_DoubleClick, which
// causes this signal through Go2Folder.
void FolderBrowserPanel::ListBoxFolder_FileChosen(const framework::FolderItem& item, bool isFile) {
    // The rows are volumes and folders only: nothing here is a file to open.
    if (!isFile) choiceTaken_ = choose(item);
}

bool FolderBrowserPanel::ListBoxFolder_ConstructContextualMenu(QMenu& menu) {
    if (!browser_ || browser_->ListIndex() == -1) return false;
    for (const QString& text : {Constantes::TextSelectThisFolder(), Constantes::TextRevealInFinder(),
                                Constantes::TextRenameThisFolder(), Constantes::TextAddToFavorites()})
        menu.addAction(text);
    return true;
}

void FolderBrowserPanel::ListBoxFolder_ContextualMenuAction(const QString& itemText) {
    if (!browser_) return;
    const int row = browser_->ListIndex();
    if (row == -1) return;
    const framework::FolderItem folder = browser_->paths(row);
    if (itemText == Constantes::TextSelectThisFolder()) {
        choose(folder);
    } else if (itemText == Constantes::TextRevealInFinder()) {
        if (RevealFolder) {
            RevealFolder(folder);
        } else {
            RizadiSysteme::RevealItemInFinder(folder);
            RizadiSysteme::BringFindertoFront();
        }
    } else if (itemText == Constantes::TextRenameThisFolder()) {
        QTreeWidgetItem* item = browser_->currentItem();
        if (!item) return;
        // The flags change raises the list's item change: the rename begins after it.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        renaming_ = item;
        browser_->editItem(item, 0);
    } else if (itemText == Constantes::TextAddToFavorites()) {
        AddThisFolderToFavorites(folder);
    }
}

// The row must be the selected one as well as any number but -1, since -1 would otherwise match a
// browser with no selection.
bool FolderBrowserPanel::RenameOffered(int row) const {
    return browser_ && renaming_ && row != -1 && browser_->ListIndex() == row &&
           renaming_->flags().testFlag(Qt::ItemIsEditable);
}

void FolderBrowserPanel::endRename() {
    if (renaming_) {
        // Removing the flag raises itemChanged just as setting it does. As renaming_ still points
        // at this row, the handler would take that for a typed name and enter
        // ListBoxFolder_CellAction again.
        const QSignalBlocker quiet(browser_);
        renaming_->setFlags(renaming_->flags() & ~Qt::ItemIsEditable);
    }
    renaming_ = nullptr;
}

// The row number passed in is ignored; the selected row is used. A call with no rename in progress
// does nothing.
void FolderBrowserPanel::ListBoxFolder_CellAction(int) {
    if (!browser_ || !renaming_) return;
    QTreeWidgetItem* item = renaming_;
    const QString typed = item->text(0);
    // Ended before the disk is touched, but after the typed text is read. The closeEditor signal
    // that follows the commit then finds no rename left to end.
    endRename();
    const int row = browser_->ListIndex();
    // The old path has to be read before RenameRow. Renaming "Trip" to "Trip 2" then gives
    // FolderRenamed a path ending in "Trip" and one ending in "Trip 2".
    const framework::FolderItem before = browser_->paths(row);
    const QSignalBlocker quiet(browser_);
    // A name the disk refuses (not one name, or one already taken) leaves
    // the folder as it was: the row shows its real name again.
    if (browser_->RenameRow(row, typed)) {
        // What the program uses in that folder follows it to its new name.
        RizadiFichiers::FolderRenamed(before.AbsolutePath(), browser_->paths(row).AbsolutePath());
    } else if (!before.IsNil()) {
        item->setText(0, before.Name());
    }
    browser_->viewport()->update();
}

// ---------------------------------------------------------------- favorites

void FolderBrowserPanel::addFavoriteRow(const framework::FolderItem& folder) {
    // Constructing the item with the tree as parent appends it as the last row and gives the tree
    // ownership, so callers must add rows in the order of the array.
    auto* row = new QTreeWidgetItem(favorites_);
    if (folder.IsNil()) return;  // a stored favorite that names no folder keeps its row
    row->setText(0, folder.Name());
    // Two favorites of the same name tell themselves apart by their place.
    row->setToolTip(0, Qt::convertFromPlainText(folder.AbsolutePath(), Qt::WhiteSpaceNormal));
    // The icon is optional: a framework failure while fetching it leaves a row with name and
    // tooltip only. Other exceptions pass through.
    try {
        const QImage icon = RizadiFichiers::fileicon(folder, 16);
        if (!icon.isNull()) row->setIcon(0, QIcon(QPixmap::fromImage(icon)));
    } catch (const framework::Failure&) {
        // no icon for it
    }
}

void FolderBrowserPanel::ListBoxFavorites_Open() {
    if (!favorites_) return;
    EnsureEmptyEntryLast();
    favorites_->clear();
    // Writing i + 1 < size leaves out the closing empty entry: A, B, empty gives rows 0 and 1. The
    // same test would simply add no row for an array with that entry alone.
    for (size_t i = 0; i + 1 < Favorites().size(); ++i) addFavoriteRow(Favorites()[i]);
}

void FolderBrowserPanel::ListBoxFavorites_DoubleClick() {
    if (!favorites_ || !browser_) return;
    const int k = favorites_->indexOfTopLevelItem(favorites_->currentItem());
    if (k < 0 || favorites_->selectedItems().isEmpty()) return;
    // The last valid k is the one before the empty entry. With three entries, 0 and 1 pass and 2
    // throws, which means that rows and array no longer match.
    if (size_t(k) + 1 >= Favorites().size())
        throw framework::OutOfBoundsException(QStringLiteral("no favorite %1").arg(k));
    // Copied, because the choice below runs other code and a reference would not survive a change
    // to the array.
    const framework::FolderItem favorite = Favorites()[size_t(k)];
    // What a choice cancelled at the save question puts back.
    const FilesBox::View view = browser_->CurrentView();
    const int tab = tabs_ ? tabs_->currentIndex() : -1;
    const qint32 shown = RizadiStrings::LastIndex;
    if (tabs_) tabs_->setCurrentIndex(kBrowserTab);
    RizadiStrings::LastIndex = -1;
    if (favorite.IsNil()) return;
    // Preset to true because Go2Folder may end without a choice, for instance when the folder is
    // gone; an answer left from an earlier choice would then be mistaken for a refusal.
    choiceTaken_ = true;
    browser_->Go2Folder(favorite.AbsolutePath(), true);
    // A favorite whose folder is gone (moved, renamed, deleted, or a link
    // whose target moved) is said so, as a recent folder is; the browser
    // shows the part of its path that is left.
    if (!favorite.Directory()) {
        RizadiErreurs::Message(1, Constantes::ErreurNoFile() + QLatin1Char('\n') + favorite.AbsolutePath(),
                               QStringLiteral("FAVOPN"));
        return;
    }
    // FileChosen has run by now if a folder was chosen. When the choice was refused, the view, the
    // tab and the index saved above are put back.
    if (choiceTaken_) return;
    browser_->ShowView(view);
    if (tabs_) tabs_->setCurrentIndex(tab);
    RizadiStrings::LastIndex = shown;
}

bool FolderBrowserPanel::ListBoxFavorites_ConstructContextualMenu(QMenu& menu) {
    if (!favorites_ || favorites_->selectedItems().isEmpty()) return false;
    menu.addAction(Constantes::TextRemoveFromFavorites());
    return true;
}

void FolderBrowserPanel::ListBoxFavorites_ContextualMenuAction(const QString& itemText) {
    // Tested again here because currentItem can still name a row that is no longer selected.
    if (!favorites_ || favorites_->selectedItems().isEmpty()) return;
    if (itemText == Constantes::TextRemoveFromFavorites())
        RemoveFromFavorites(favorites_->indexOfTopLevelItem(favorites_->currentItem()));
}

void FolderBrowserPanel::AddThisFolderToFavorites(const framework::FolderItem& folder) {
    if (folder.IsNil()) throw framework::NilObjectException(QStringLiteral("no folder to add to the favorites"));
    // Guarantees that end() - 1 is the empty entry. Adding B to A, empty gives A, B, empty, and
    // the row appended for B gets index 1 to match. A folder already among the favorites is added
    // once more.
    EnsureEmptyEntryLast();
    Favorites().insert(Favorites().end() - 1, folder);
    if (favorites_) addFavoriteRow(folder);
    if (tabs_) tabs_->setCurrentIndex(kFavoritesTab);
}

void FolderBrowserPanel::RemoveFromFavorites(qint32 index) {
    EnsureEmptyEntryLast();
    // Checked before the row or the array is touched, so a bad index changes neither. It refuses
    // -1, which indexOfTopLevelItem gives for no item, and the index of the empty entry.
    if (index < 0 || size_t(index) + 1 >= Favorites().size())
        throw framework::OutOfBoundsException(QStringLiteral("no favorite %1").arg(index));
    // takeTopLevelItem only detaches the row and hands over its ownership, so it has to be deleted
    // here.
    if (favorites_) delete favorites_->takeTopLevelItem(index);
    Favorites().erase(Favorites().begin() + index);
}
