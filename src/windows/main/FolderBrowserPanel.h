#pragma once
// The left column of the main window: the folder browser (tab 0) and the
// favorite folders (tab 1), two ways of choosing the picture folder.
//
// Browser: Return or Enter chooses the selected row's folder, the right and
// left arrows open and close it, a double-click chooses it; its contextual
// menu selects the folder, shows it in the file manager, renames it in
// place (one name, never over another folder: a refused name puts the old
// one back in the row) or adds it to the favorites.
//
// A choice cancelled at the save question leaves the browser, the tabs and
// the picture folder as they were. A rename changes nothing but the
// folder's name: what the program uses in it follows the new name.
//
// Favorites: row k shows entry k of RizadiInterface::Favorites, whose last
// entry is always the empty one. A double-click opens the favorite in the
// browser (which then chooses it); the contextual menu removes it. Adding
// and removing change the array and the rows together, so they stay index
// for index; the preferences keep the array when they are written.
//
// The panel works on the three controls the main window makes
// (TabPanelFilesFavorites, ListBoxFolder, ListBoxFavorites) and binds their
// events itself (Attach).
#include "framework/FolderItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class FilesBox;
class QMenu;
class QPoint;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class FolderBrowserPanel : public QObject {
    Q_OBJECT
public:
    explicit FolderBrowserPanel(QObject* parent = nullptr);

    // Binds the lists' events and fills the favorites.
    void Attach(QTabWidget* tabs, FilesBox* browser, QTreeWidget* favorites);

    // What choosing a folder does (RizadiFichiers::SaveOrigin) and what
    // showing one in the file manager does (RizadiSysteme). Tests replace
    // them; an empty function restores the program's own.
    static inline std::function<void(const framework::FolderItem&)> ChooseFolder;
    static inline std::function<void(const framework::FolderItem&)> RevealFolder;

    // ---- the browser's handlers
    void ListBoxFolder_Open();
    // `key` as a one-character code; false always, so the list's own
    // handling still runs.
    bool ListBoxFolder_KeyDown(const QString& key);
    void ListBoxFolder_FileChosen(const framework::FolderItem& item, bool isFile);
    // Fills `menu` for the selected row; false (and nothing added) without one.
    bool ListBoxFolder_ConstructContextualMenu(QMenu& menu);
    void ListBoxFolder_ContextualMenuAction(const QString& itemText);
    // The end of an edit of row `row`'s name.
    void ListBoxFolder_CellAction(int row);

    // ---- the favorites' handlers
    void ListBoxFavorites_Open();
    void ListBoxFavorites_DoubleClick();
    bool ListBoxFavorites_ConstructContextualMenu(QMenu& menu);
    void ListBoxFavorites_ContextualMenuAction(const QString& itemText);

    void AddThisFolderToFavorites(const framework::FolderItem& folder);
    void RemoveFromFavorites(qint32 index);

    // Whether a rename is offered in row `row` of the browser.
    bool RenameOffered(int row) const;

private:
    void addFavoriteRow(const framework::FolderItem& folder);
    // False when the choice was not taken (cancelled at the save question).
    bool choose(const framework::FolderItem& folder);
    void showMenu(QWidget* list, const QPoint& at, bool browser);
    void endRename();

    QPointer<QTabWidget> tabs_;
    QPointer<FilesBox> browser_;
    QPointer<QTreeWidget> favorites_;
    QTreeWidgetItem* renaming_ = nullptr;  // the browser row whose name is being edited
    bool choiceTaken_ = true;              // the browser's last chosen folder was taken
};
