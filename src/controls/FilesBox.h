#pragma once
// The folder browser: a hierarchical list of the mounted volumes and the
// home folder, each row expandable into its sub-folders, with the folder's
// 16-pixel icon and name. Files never appear.
//
// Rows are counted from 0 in the order they show (a row, then its
// expanded children). Each row holds its folder (paths(row)), its depth
// (level) and whether it is a file (files, always false here).
//
// Sub-folders are read when a row is expanded, afresh at every expansion,
// in the listing order (by name without regard to case); collapsing forgets
// them. Listed are the visible sub-folders that the gallery's folder filter
// accepts (RizadiFichiers::FilterFolder: no name beginning with "." or "<",
// none of the gallery's output folders); symbolic links are not followed.
//
// Go2Folder opens the list down to a folder: it lists the roots again,
// expands the root that holds the path (the longest one: a folder in the
// home folder is reached from the home folder, not from "/"), then each
// folder along the path, selects the last one and scrolls it to the top.
// With `raise` it then reports the folder as chosen (FileChosen). A path
// that cannot be walked (a folder missing, hidden, filtered out, or on no
// listed root) leaves nothing selected and reports nothing. The list is
// hidden while it is rebuilt and always shown again, also when a failure
// (of a FileChosen handler, say) goes up to the caller.
//
// Failures: a nil object or an index out of range met while listing is
// reported with the listing's code ("FEXPRW" expanding a row, "FLIVOL" the
// roots, "FLIFOL" one folder), any other one is swallowed; the rows added
// before the failure stay. After a failure while expanding, the main
// window's progress bar is reset.
#include "framework/FolderItem.h"

#include <QImage>
#include <QTreeWidget>

#include <functional>

class FilesBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit FilesBox(QWidget* parent = nullptr);

    // A root of the list.
    struct Volume {
        QString name;
        framework::FolderItem folder;
        QString iconName;  // the desktop theme's icon, if it has one
    };
    // The roots: the home folder, then the mounted volumes that hold the
    // user's files (no pseudo file systems, nothing under /proc, /sys, /dev,
    // /run or /boot but removable media), each once.
    static QList<Volume> MountedVolumes();
    // Whether a mount of that type at that place is none of the user's.
    static bool IsSystemMount(const QString& fileSystemType, const QString& mountPoint);

    // Where the roots and the row icons come from (tests replace them).
    void setVolumeSource(std::function<QList<Volume>()> source);
    void setIconSource(std::function<QImage(const framework::FolderItem&)> source);

    // ---- Rows
    int ListCount() const;
    int ListIndex() const;                       // the selected row, -1 when none
    framework::FolderItem paths(int row) const;  // nil outside the rows
    QList<framework::FolderItem> paths() const;
    QList<qint32> level() const;
    QList<bool> files() const;
    bool Show() const { return show_; }
    bool RowExpanded(int row) const;
    void SetRowExpanded(int row, bool expanded);

    // ---- Operations
    void ListVolumes();
    void Go2Folder(const QString& path, bool raise);
    // Replaces the list by the sub-folders of one folder whose visibility
    // equals `show`.
    void ListFolder(const framework::FolderItem& folder, bool show);
    // Writes the rows into `target`: "T"/"F", "L: " + level, "Path: " + path.
    void Debug(QTreeWidget* target) const;
    // What the list shows, by folder: the open rows (in row order, so that a
    // folder comes before the folders inside it), the selected row and the
    // scroll positions.
    struct View {
        QStringList expanded;
        QString selected;
        int vertical = 0;
        int horizontal = 0;
    };
    View CurrentView() const;
    // Shows `view` again: the roots listed afresh, the rows that were open
    // opened again (those still there) and the selected one selected.
    // Nothing is reported as chosen.
    void ShowView(const View& view);
    // Gives the folder of a row a new name on disk (one name, never one
    // already taken) and shows it under that name; the row is collapsed
    // first, so no row below it names the old place. False, with nothing
    // changed, when the name is refused.
    bool RenameRow(int row, const QString& name);

signals:
    // A key pressed in the list, as its character code in one character
    // (controls/KeyCodes.h), before the list's own handling, which still
    // runs (the arrows move the selection, open and close rows) unless a
    // handler opened or closed the current row with the left or right
    // arrow: one key makes one move. Keys that end the edit of a row's name
    // belong to that edit and are not told.
    void KeyDown(const QString& key);
    void Error(const QString& message);
    void FileChosen(const framework::FolderItem& item, bool isFile);
    void Open();

protected:
    virtual void Event_Open();
    virtual void Event_ExpandRow(int row);
    virtual void Event_CollapseRow(int row);
    virtual void Event_DoubleClick();

    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QTreeWidgetItem*> rows() const;
    QTreeWidgetItem* rowItem(int row) const;
    int rowOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* addFolderRow(QTreeWidgetItem* parent, const QString& name, const framework::FolderItem& folder);
    void setRowIcon(QTreeWidgetItem* item, const framework::FolderItem& folder, const QString& iconName = {});
    int findRow(const QString& absolutePath) const;
    // Where the row's own triangle goes, and whether the row is open
    // without any folder under it.
    QRect triangleArea(const QModelIndex& index) const;
    bool openAndEmpty(const QModelIndex& index) const;

    std::function<QList<Volume>()> volumes_;
    std::function<QImage(const framework::FolderItem&)> icons_;
    bool show_ = false;
    bool opened_ = false;
};
