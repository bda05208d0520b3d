#pragma once
// The main window: progress bar, title with the modified mark, the toolbar
// (the three steps first, then the other items, each a QAction keyed by its
// full toolbar identifier) and the image list (check box, name,
// description). What the core asks of the main window reaches it through the
// window layer (WindowLayer.h).
//
// step1 chooses the picture folder, step2 asks the program for the site of
// that folder (the make-pages Apple event), step3 opens the first index page
// of the last generation.
#include "framework/MenuItem.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class HIToolbarMain;
class MenuBarView;
class QAction;
class QImage;
class QLabel;
class QProgressBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class DialogPrev : public QMainWindow, public framework::MenuCommandTarget {
    Q_OBJECT
public:
    // The single instance, created on first use.
    static DialogPrev& Get();
    // The instance when there is one, else nullptr.
    static DialogPrev* Existing();

    ~DialogPrev() override;

    // Short names of the toolbar's command items.
    static QStringList ToolbarItemNames();
    // The action showing the toolbar item of a short name; nullptr when the
    // item is not in the toolbar.
    QAction* ToolbarAction(const QString& shortName) const;
    HIToolbarMain* Toolbar() const { return toolbar_.get(); }
    QTreeWidget* ImageList() const { return list_; }
    // The program's menu bar, shown on this window; nullptr when the
    // application has no bar installed.
    MenuBarView* MenuBarShown() const { return menuBar_; }

    // The main window's enabling event, after the application's.
    void Event_EnableMenuItems() override;
    QProgressBar* ProgressBar() const { return progress_; }

    // What answers the questions and the choosers. Tests set these; left
    // empty, a message box and a file dialog are shown.
    using Answerer = std::function<int(const QString& message, const QString& explanation, const QString& action,
                                       const QString& alternate, const QString& cancel)>;
    static inline Answerer QuestionAnswerer;
    static inline std::function<QString(const QString& prompt)> FolderChooser;
    static inline std::function<QString(const QString& fileType, const QString& prompt)> OpenFileChooser;
    static inline std::function<QString(const QString& fileType, const QString& name, const QString& prompt)>
        SaveFileChooser;

    // The close that the program's quit makes: runs the window's own
    // question (an unsaved corrected picture) and closes when allowed.
    bool CloseForQuit();

    // The toolbar's steps.
    void Step1();
    void Step2();
    void Step3();

    // ---- what the core asks of the main window (routed by WindowLayer)
    void setProgressMaximum(int maximum);
    void setProgressValue(int value);
    void setProgressVisible(bool visible);
    // The line beside the progress bar: the jobs waiting for their turn.
    void setProgressMessage(const QString& text);
    QLabel* ProgressMessage() const { return progressMessage_; }
    void setTitle(const QString& title);
    void setModified(bool modified);
    bool setToolbarItemEnabled(const QString& identifier, bool enabled);
    bool setToolbarItemSelected(const QString& identifier, bool selected);
    void imageListRemoveAllRows();
    void imageListAddRow();
    void imageListSetCellText(int row, int column, const QString& text);
    void imageListSetRowPicture(int row, const QImage& picture);
    void imageListSetChecked(int row, bool checked);
    void imageListSelectRow(int row);
    void imageListFocus();
    void showPreview();
    void refreshPreview();
    void goToFolder(const QString& absolutePath, bool raise);
    int askUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                const QString& cancel, QObject* parent, bool sheet);
    QString chooseFolder(const QString& prompt, const QString& actionCaption, QObject* parent);
    QString chooseOpenFile(const QString& fileType, const QString& prompt);
    QString chooseSaveFile(const QString& fileType, const QString& suggestedName, const QString& prompt);
    void requestAttention();
    void bringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DialogPrev();
    void buildToolbar();
    // The command of a toolbar item, by its short name.
    void ToolbarCommand(const QString& shortName);
    void rebuildList();
    void rowChanged(QTreeWidgetItem* row, int column);
    QTreeWidgetItem* rowAt(int row) const;

    std::shared_ptr<HIToolbarMain> toolbar_;
    MenuBarView* menuBar_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressMessage_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    bool filling_ = false;  // the list is being filled by the program
    bool closingForQuit_ = false;
};
