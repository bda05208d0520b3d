#pragma once
// The main window, the program's one document window: the folder browser
// and the favorites on two tabs at the left, the image list of the document
// in the middle, the preview of the selected picture or movie at the right,
// two splitter bars between the three columns, the sound player and the
// progress bar along the bottom, the toolbar above.
//
// The controls are declared as rows and made by the control factory
// (controls/ControlRow.h), in window coordinates of a 912 x 640 content
// area; their events go to handlers named "<control>_<event>". The window
// holds no document data of its own: it shows and edits the document's
// items (RizadiFichiers) and the preview globals (RizadiStrings::PicPreview,
// Dirty, LastIndex...), and calls the operation layer for jobs.
//
// The image list keeps row i as item i; the shown item is also kept by
// identity, so that a reorder or a deletion never makes a save write into
// another item's file. The folder browser (FolderBrowserPanel), inclusion
// and deletion (PictureInclusion), the sheets, the magnifier, the full-screen
// view and the drawer are their own classes, which the window calls and
// serves (PictureSheetHost, PictureInclusion::ImageListRows).
#include "controls/ControlFactory.h"
#include "document/MyImageItemType.h"
#include "framework/MenuItem.h"
#include "windows/dialogs/PictureSheet.h"
#include "windows/main/PictureInclusion.h"
#include "windows/main/PreviewGeometry.h"

#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class CvDblClk;
class FilesBox;
class HIToolbarMain;
class ImageListModel;
class ImageListView;
class MenuBarView;
class MoviePlayer;
class QAction;
class QImage;
class QKeyEvent;
class QLabel;
class QPainter;
class QProgressBar;
class QTabWidget;
class QTreeWidget;
class SmartSplitter;

class FolderBrowserPanel;

class DialogPrev : public QMainWindow,
                   public framework::MenuCommandTarget,
                   public PictureSheetHost,
                   public PictureInclusion::ImageListRows {
    Q_OBJECT
public:
    // The single instance, created on first use.
    static DialogPrev& Get();
    // The instance when there is one, else nullptr.
    static DialogPrev* Existing();

    ~DialogPrev() override;

    // The content area the controls are designed for, and its smallest size:
    // short enough that the window with its bars and frame fits a laptop
    // screen of 768 lines beside a desktop panel.
    static constexpr int kDesignWidth = 912, kDesignHeight = 640;
    static constexpr int kMinWidth = 700, kMinHeight = 520;

    // ---- the controls, by name
    const controls::ControlSet& Controls() const { return controls_; }
    MoviePlayer* WavePlayerPreview() const;
    QTabWidget* TabPanelFilesFavorites() const;
    FilesBox* ListBoxFolder() const;
    QTreeWidget* ListBoxFavorites() const;
    CvDblClk* CvPreview() const;
    ImageListView* ListPreview() const;
    ImageListModel* ImageList() const;
    MoviePlayer* MoviePlayerPreview() const;
    SmartSplitter* CanvasSplitter() const;
    SmartSplitter* CanvasSplitterFolders() const;
    QProgressBar* ProgressAvanc() const;
    QProgressBar* ProgressBar() const { return ProgressAvanc(); }

    // Short names of the toolbar's command items.
    static QStringList ToolbarItemNames();
    // The action showing the toolbar item of a short name; nullptr when the
    // item is not in the toolbar.
    QAction* ToolbarAction(const QString& shortName) const;
    HIToolbarMain* Toolbar() const { return toolbar_.get(); }
    // The program's menu bar, shown on this window; nullptr when the
    // application has no bar installed.
    MenuBarView* MenuBarShown() const { return menuBar_; }

    // The main window's enabling event, after the application's.
    void Event_EnableMenuItems() override;

    // What answers the questions and the choosers. Tests set these; left
    // empty, a message box and a file dialog are shown.
    using Answerer = std::function<int(const QString& message, const QString& explanation, const QString& action,
                                       const QString& alternate, const QString& cancel)>;
    static inline Answerer QuestionAnswerer;
    static inline std::function<QString(const QString& prompt)> FolderChooser;
    static inline std::function<QString(const QString& fileType, const QString& prompt)> OpenFileChooser;
    static inline std::function<QString(const QString& fileType, const QString& name, const QString& prompt)>
        SaveFileChooser;
    // The Option key as the commands see it (Alt on Linux). Tests set it.
    static inline std::function<bool()> OptionKeyDown;

    // ---- lifecycle
    // The close request: stores the bounds and bar positions, asks about the
    // corrected picture, then (unless quitting) about the document, and
    // resets and hides the window when the close goes on. True refuses the
    // close. A picture or document save that fails refuses it too.
    bool Event_CancelClose();
    // The close that the program's quit makes: closes when allowed.
    bool CloseForQuit();

    // ---- the image list
    void ShowPreview();
    void RefreshPreview();
    // The selected row, -1 for none.
    qint32 ListIndex() const override;
    void SetListIndex(int row);
    // What the deletion asks of the list (PictureInclusion::ImageListRows).
    void RemoveItem(qint32 row) override;
    void SelectRow(qint32 row) override { SetListIndex(row); }
    // The item whose picture or movie is shown (nullptr for none), and its
    // index in the document now (-1 for none).
    MyImageItemRef ShownItem() const { return shownItem_; }
    int ShownIndex() const;
    // A row dragged from `from` and dropped at position `to` (the place
    // between rows, 0 to the row count): the item moves with it.
    void DragReorderRows(int from, int to);
    // The keys of the image list: space, backspace, r and Option-r.
    bool ListPreview_KeyDown(const QKeyEvent& key);
    // The row's check box was set by the user.
    void ListPreview_CellAction(int row, int column, const QVariant& value);

    // ---- the preview
    void MakeDirty(bool value) override;
    // Writes the corrected picture into the shown item's file (a JPEG, the
    // original kept once in the originals folder). False when nothing was
    // written (reported); RizadiStrings::Dirty stays set then.
    bool SavePreviewImage() override;
    void ChargerImage();
    void ReChargerImage();
    // A job rewrote pictures in place: the shown item as its file now is,
    // its picture loaded again (unless it has corrections not saved, or is
    // a movie, which plays on), its caption's size and weight, the restore
    // item and its row; every row is drawn again.
    void RefreshShownItem();
    void ResizeMoviePlayer();
    void ResizePicture();
    void ResizeThenRefreshPicture() override;
    void DrawMask();
    const PictureFit& Fit() const { return fit_; }
    const QString& Caption() const { return stg_; }
    // The caption's lines as the canvas draws them under the picture; the
    // whole caption stays in the canvas's help tag.
    QStringList CaptionShown() const;
    double ZoomRatio() const { return zoomratio_; }
    bool Cropping() const { return cropping_; }
    bool CancelState() const { return cancelState_; }
    // The picture the canvas draws: the picture with a one-pixel outline.
    const QImage& PictureSrc() const;
    // The movie shown, empty for none.
    QString MoviePreview() const { return moviePreview_; }

    // The canvas's events.
    bool CvPreview_MouseDown(int x, int y, bool contextual);
    void CvPreview_MouseDrag(int x, int y);
    void CvPreview_MouseMove(int x, int y);
    void CvPreview_DoubleClik();
    void CvPreview_Paint(QPainter& g);

    // ---- the toolbar's commands, by short name
    void ToolbarCommand(const QString& shortName);
    // The commit after a correction of the shown picture.
    void CommitCorrection(bool reload);
    // The toolbar's steps.
    void Step1();
    void Step2();
    void Step3();

    // ---- what the core asks of the main window (routed by WindowLayer)
    void setProgressMaximum(int maximum);
    void setProgressValue(int value);
    void setProgressVisible(bool visible);
    // The line in the status bar under the controls: the jobs waiting for
    // their turn; the bar shows while there is a line to show.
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
    void showPreview() { ShowPreview(); }
    void refreshPreview() { RefreshPreview(); }
    void refreshShownItem() { RefreshShownItem(); }
    // With `raise` the folder becomes the picture folder; the folder browser
    // then opens down to it. Answers false when it did not become the
    // picture folder (no such folder, or the save question was cancelled,
    // and then the browser stays as it was).
    bool goToFolder(const QString& absolutePath, bool raise);
    int askUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                const QString& cancel, QObject* parent, bool sheet);
    // The window a question comes up on: the shown window of `parent`, the
    // one that asks (the preferences for their confirmations), else this
    // window while it is shown; nullptr when neither is.
    QWidget* QuestionWindow(QObject* parent) const;
    QString chooseFolder(const QString& prompt, const QString& actionCaption, QObject* parent);
    QString chooseOpenFile(const QString& fileType, const QString& prompt);
    QString chooseSaveFile(const QString& fileType, const QString& suggestedName, const QString& prompt);
    void requestAttention();
    void bringToFront();

    // Something dropped on the window: the first item, when it is a
    // folder, becomes the picture folder.
    void Event_DropObject(const QList<QUrl>& items);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DialogPrev();
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    void StoreBounds();
    void ContentResized();
    void CanvasSplitter_Moved();
    void CanvasSplitterFolders_Moved();
    void SetSplitterLimits();
    void ListPreview_Change();
    // The document's items changed (the list's rows tell): the windows that
    // show them follow.
    void ItemsChanged();
    void ListPreview_ContextMenu(const QPoint& at);
    void CropReset();
    void ShowItemAgain();
    void SyncLastIndex();
    void Undo();
    void FullScreen(bool timed);
    bool OptionKey() const;
    void ReplacePicture(const QImage& picture);
    // The caption's weight and the restore item as the shown item's file
    // now is.
    void FollowShownFile();
    // The preview's pointer after a magnifier command (ZoomWindow::PreviewPointer).
    void SetPreviewPointer(int pointer);
    int ChromeHeight() const;

    controls::ControlSet controls_;
    FolderBrowserPanel* folderBrowser_ = nullptr;
    std::shared_ptr<HIToolbarMain> toolbar_;
    MenuBarView* menuBar_ = nullptr;
    QLabel* progressMessage_ = nullptr;
    int statusRoom_ = 0;  // the height the status bar takes from the controls
    bool closingForQuit_ = false;
    bool opening_ = true;

    // The preview's state.
    MyImageItemRef shownItem_;
    bool cancelState_ = false;
    double zoomratio_ = 1.0;
    QString moviePreview_;
    QSize movieSize_;
    QString myPictureOrMovieSize_;
    PictureFit fit_;
    QImage pictureSrc_;
    QImage pictureMask_;
    QString stg_;
    bool cropping_ = false;
    QPoint start_, last_;
    qint32 previousTicks_ = 0;
    bool reselecting_ = false;  // the selection is being set back after Cancel
};
