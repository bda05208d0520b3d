#include "windows/main/DialogPrev.h"

#include "windows/Backdrop.h"
#include "windows/FileChooser.h"
#include "windows/MenuBarView.h"
#include "windows/QuestionBox.h"
#include "windows/dialogs/ZoomWindow.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/HIToolbarMain.h"
#include "windows/main/ImageListModel.h"
#include "windows/main/FolderBrowserPanel.h"
#include "windows/WindowProxyIcon.h"
#include "windows/fullscreen/DialogFullPreview.h"
#include "windows/main/MoviePlayer.h"

#include "platform/mac/toolbar/HIToolbarItem.h"
#include "platform/mac/toolbar/ToolbarView.h"

#include "app/App.h"
#include "app/base/Menu.h"
#include "app/base/RizadiInterface.h"
#include "controls/CvDblClk.h"
#include "controls/FilesBox.h"
#include "controls/SmartSplitter.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/FolderItem.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

namespace {

DialogPrev* g_instance = nullptr;

// The window's content area: it tells the window when its size changed,
// after its controls have followed (they follow in the filters that see the
// resize before the area does). The area changes with the window and when
// the settings drawer is docked beside it or taken away.
class ContentArea : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (resized) resized();
    }
};

using controls::ControlRow;
using controls::Property;
using controls::PropertyList;

using controls::Locks;

const Property kHidden{QStringLiteral("Visible"), false};
const Property kNoFocus{QStringLiteral("AcceptFocus"), false};

// The bars' design: the limits and snap distances, every flag off.
PropertyList SplitterSettings(qint32 minLimit, qint32 maxLimit) {
    PropertyList settings{{QStringLiteral("MinLimit"), minLimit}, {QStringLiteral("MaxLimit"), maxLimit},
                          {QStringLiteral("MinLimitOffset"), 1},  {QStringLiteral("MaxLimitOffset"), 1}};
    for (const char* flag : {"handleLarge", "StayProportional", "handleDimple", "doNotAttachEmbeddedControls",
                             "StopAtMinOffset", "StopAtMaxOffset", "showWarningsDialogs", "DisableLiveDrag"})
        settings << Property{QString::fromLatin1(flag), false};
    settings << kNoFocus;
    return settings;
}

// The eleven controls, in creation order (the toolbar is the window's own).
std::vector<ControlRow> Rows() {
    std::vector<ControlRow> rows;
    rows.push_back({.kind = QStringLiteral("SoundPlayer"), .name = QStringLiteral("WavePlayerPreview"),
                    .geometry = {416, 627, 470, 16}, .tabIndex = 1,
                    .properties = Locks(true, false, true, true) + PropertyList{kHidden}});
    // The tab panel with the folder browser and the favorites
    // (FolderBrowserPanel serves them).
    const QString tabs = QStringLiteral("TabPanelFilesFavorites");
    rows.push_back({.kind = QStringLiteral("TabPanel"), .name = tabs, .geometry = {5, 2, 179, 630},
                    .rows = {Constantes::StaticFiles, Constantes::StaticFavorites}, .tabIndex = 2,
                    .properties = Locks(true, true, false, true) + PropertyList{{QStringLiteral("Value"), 0}}});
    rows.push_back({.kind = QStringLiteral("FilesBox"), .name = QStringLiteral("ListBoxFolder"), .parent = tabs,
                    .page = 1, .geometry = {13, 38, 167, 585}, .caption = Constantes::StaticFiles, .textSize = 10,
                    .tabIndex = 0, .properties = Locks(true, true, false, true)});
    rows.push_back({.kind = QStringLiteral("Listbox"), .name = QStringLiteral("ListBoxFavorites"), .parent = tabs,
                    .page = 2, .geometry = {13, 38, 167, 585}, .caption = Constantes::StaticFavorites,
                    .textSize = 10, .tabIndex = 1, .properties = Locks(true, true, false, true)});
    rows.push_back({.kind = QStringLiteral("CvDblClk"), .name = QStringLiteral("CvPreview"),
                    .geometry = {387, 9, 520, 615}, .caption = Constantes::MainPreviewArea, .tabIndex = 0,
                    .events = {QStringLiteral("Paint"), QStringLiteral("DoubleClick")},
                    .properties = Locks(true, true, true, true) + PropertyList{kHidden, kNoFocus}});
    rows.push_back({.kind = QStringLiteral("ImageList"), .name = QStringLiteral("ListPreview"),
                    .geometry = {201, 9, 171, 615}, .caption = Constantes::MainPictureList, .textSize = 12,
                    .tabIndex = 3, .properties = Locks(true, true, false, true)});
    rows.push_back({.kind = QStringLiteral("MoviePlayer"), .name = QStringLiteral("MoviePlayerPreview"),
                    .geometry = {624, 2, 37, 36}, .caption = Constantes::MainMoviePlayer, .tabIndex = 22,
                    .properties = Locks(true, true, false, false) + PropertyList{kHidden}});
    rows.push_back({.kind = QStringLiteral("SmartSplitter"), .name = QStringLiteral("CanvasSplitter"),
                    .geometry = {370, 9, 14, 615}, .tabIndex = 29,
                    .events = {QStringLiteral("Open"), QStringLiteral("Moved")},
                    .properties = Locks(true, true, false, true) + SplitterSettings(300, 500)});
    rows.push_back({.kind = QStringLiteral("SmartSplitter"), .name = QStringLiteral("CanvasSplitterFolders"),
                    .geometry = {186, 9, 14, 615}, .tabIndex = 30,
                    .events = {QStringLiteral("Open"), QStringLiteral("Moved")},
                    .properties = Locks(true, true, false, true) + SplitterSettings(100, 280)});
    rows.push_back({.kind = QStringLiteral("ProgressBar"), .name = QStringLiteral("ProgressAvanc"),
                    .geometry = {6, 627, 901, 5}, .caption = Constantes::MainProgress,
                    .properties = Locks(true, false, true, true) +
                                  PropertyList{kHidden, kNoFocus, {QStringLiteral("Value"), 0},
                                               {QStringLiteral("Maximum"), 100}}});
    return rows;
}

void RegisterKinds() {
    static bool done = false;
    if (done) return;
    done = true;
    controls::RegisterControlKind(QStringLiteral("ImageList"), [](QWidget* p) { return new ImageListView(p); });
    controls::RegisterControlKind(QStringLiteral("MoviePlayer"), [](QWidget* p) { return new MoviePlayer(true, p); });
    controls::RegisterControlKind(QStringLiteral("SoundPlayer"), [](QWidget* p) { return new MoviePlayer(false, p); });
}

}  // namespace

DialogPrev& DialogPrev::Get() {
    if (!g_instance) g_instance = new DialogPrev();
    return *g_instance;
}

DialogPrev* DialogPrev::Existing() { return g_instance; }

DialogPrev::DialogPrev() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("DialogPrev"));
    windows::SetMainWindow(this);
    setWindowTitle(Constantes::TextUntitledDoc() + QStringLiteral("[*]"));
    if (framework::MenuBar* bar = framework::ApplicationMenuBar()) menuBar_ = new MenuBarView(*bar, this);
    CreateControls();

    // The jobs waiting for their turn are told in the window's status bar,
    // below the controls, shown only while there is something to tell.
    progressMessage_ = new QLabel;
    progressMessage_->setTextFormat(Qt::PlainText);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(progressMessage_, 1);
    statusBar()->hide();

    toolbar_ = std::make_shared<HIToolbarMain>();
    toolbar_->ItemClicked = [this](const QString& identifier) {
        App::RunGuarded([this, identifier] { ToolbarCommand(identifier.section(QLatin1Char('.'), -1)); });
    };
    AddMenuHandlers();
    // The magnifier gives the preview its arrow back when it closes.
    ZoomWindow::Closed = [this] { CvPreview()->unsetCursor(); };

    // The content area at its design size, the window around it. The
    // toolbar's items come through the event loop: they are put in place
    // now, so that the window is measured with them. Shown, the window is
    // fitted on its screen.
    centralWidget()->setMinimumSize(kMinWidth, kMinHeight);
    Event_Open();
    for (QToolBar* bar : findChildren<QToolBar*>()) QCoreApplication::sendPostedEvents(bar, QEvent::MetaCall);
    resize(width(), kDesignHeight + ChromeHeight());
    setMaximumSize(32000, 32000);
    windows::FitOnScreenWhenShown(this);
    opening_ = false;
}

DialogPrev::~DialogPrev() {
    if (g_instance == this) g_instance = nullptr;
    ZoomWindow::Closed = nullptr;
}

int DialogPrev::ChromeHeight() const {
    int chrome = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    for (const QToolBar* bar : findChildren<QToolBar*>())
        if (!bar->isHidden()) chrome += bar->sizeHint().height();
    return chrome;
}

void DialogPrev::CreateControls() {
    RegisterKinds();
    auto* form = new ContentArea(this);
    form->resize(kDesignWidth, kDesignHeight);
    setCentralWidget(form);
    resize(kDesignWidth, kDesignHeight);

    controls::ControlHandlers handlers;
    handlers.Add(QStringLiteral("CvPreview_Paint"), [this](const controls::ControlEvent& e) {
        if (e.graphics) CvPreview_Paint(*e.graphics);
    });
    handlers.Add(QStringLiteral("CvPreview_DoubleClick"), [this](const controls::ControlEvent&) {
        App::RunGuarded([this] { CvPreview_DoubleClik(); });
    });
    handlers.Add(QStringLiteral("CanvasSplitter_Open"), [](const controls::ControlEvent& e) {
        if (auto* bar = qobject_cast<SmartSplitter*>(e.control)) bar->setHandleType(4);
    });
    handlers.Add(QStringLiteral("CanvasSplitterFolders_Open"), [](const controls::ControlEvent& e) {
        if (auto* bar = qobject_cast<SmartSplitter*>(e.control)) bar->setHandleType(4);
    });
    handlers.Add(QStringLiteral("CanvasSplitter_Moved"),
                 [this](const controls::ControlEvent&) { CanvasSplitter_Moved(); });
    handlers.Add(QStringLiteral("CanvasSplitterFolders_Moved"),
                 [this](const controls::ControlEvent&) { CanvasSplitterFolders_Moved(); });
    const std::vector<ControlRow> rows = Rows();
    controls::CreateControls(this, rows, handlers, controls_);

    // The canvas: the press goes to the window, which says whether it takes it.
    CvPreview()->setMouseDownHandler([this](int x, int y) {
        bool taken = false;
        const bool contextual = QApplication::mouseButtons() & Qt::RightButton;
        App::RunGuarded([&] { taken = CvPreview_MouseDown(x, y, contextual); });
        return taken;
    });
    // Moves and drags carry the pointer's place in the canvas.
    CvPreview()->setMouseTracking(true);
    connect(CvPreview(), &controls::Canvas::MouseMove, this,
            [this](int x, int y) { App::RunGuarded([=, this] { CvPreview_MouseMove(x, y); }); });
    connect(CvPreview(), &controls::Canvas::MouseDrag, this,
            [this](int x, int y) { App::RunGuarded([=, this] { CvPreview_MouseDrag(x, y); }); });
    WavePlayerPreview()->setAccessibleName(Constantes::MainSoundPlayer());
    ProgressAvanc()->setTextVisible(false);

    ImageListView* list = ListPreview();
    list->Change = [this] {
        if (!reselecting_) App::RunGuarded([this] { ListPreview_Change(); });
    };
    list->KeyDown = [this](const QKeyEvent& key) {
        bool taken = false;
        App::RunGuarded([&] { taken = ListPreview_KeyDown(key); });
        return taken;
    };
    list->DragReorderRows = [this](int from, int to) { App::RunGuarded([=, this] { DragReorderRows(from, to); }); };
    list->Model()->CellEdited = [this](int row, int column, const QVariant& value) {
        ListPreview_CellAction(row, column, value);
    };
    connect(list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double-click makes the name editable; the user then edits it.
        if (index.column() != ImageListModel::NameColumn) return;
        ImageList()->SetRenaming(index.row());
        ListPreview()->edit(index);
    });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ListPreview_ContextMenu(at); });
    // Whatever changes the document's items reaches the list, row i being
    // item i: a new list (a folder or document read, a new document, the
    // end of a job that read the folder again), an item changed (a job that
    // rewrote the pictures, a typed description or name, a check box, a
    // saved correction), moved, taken out or added.
    ImageListModel* model = list->Model();
    const auto changed = [this] { ItemsChanged(); };
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, changed);

    folderBrowser_ = new FolderBrowserPanel(this);
    folderBrowser_->Attach(TabPanelFilesFavorites(), ListBoxFolder(), ListBoxFavorites());
    form->resized = [this] { ContentResized(); };
}

// ---------------------------------------------------------------- controls

MoviePlayer* DialogPrev::WavePlayerPreview() const { return controls_.As<MoviePlayer>(QStringLiteral("WavePlayerPreview")); }
QTabWidget* DialogPrev::TabPanelFilesFavorites() const {
    return controls_.As<QTabWidget>(QStringLiteral("TabPanelFilesFavorites"));
}
FilesBox* DialogPrev::ListBoxFolder() const { return controls_.As<FilesBox>(QStringLiteral("ListBoxFolder")); }
QTreeWidget* DialogPrev::ListBoxFavorites() const { return controls_.As<QTreeWidget>(QStringLiteral("ListBoxFavorites")); }
CvDblClk* DialogPrev::CvPreview() const { return controls_.As<CvDblClk>(QStringLiteral("CvPreview")); }
ImageListView* DialogPrev::ListPreview() const { return controls_.As<ImageListView>(QStringLiteral("ListPreview")); }
ImageListModel* DialogPrev::ImageList() const {
    // Whoever asks for the list sees every row added.
    ImageListModel* list = ListPreview()->Model();
    list->FlushRows();
    return list;
}
MoviePlayer* DialogPrev::MoviePlayerPreview() const {
    return controls_.As<MoviePlayer>(QStringLiteral("MoviePlayerPreview"));
}
SmartSplitter* DialogPrev::CanvasSplitter() const { return controls_.As<SmartSplitter>(QStringLiteral("CanvasSplitter")); }
SmartSplitter* DialogPrev::CanvasSplitterFolders() const {
    return controls_.As<SmartSplitter>(QStringLiteral("CanvasSplitterFolders"));
}
QProgressBar* DialogPrev::ProgressAvanc() const { return controls_.As<QProgressBar>(QStringLiteral("ProgressAvanc")); }

QStringList DialogPrev::ToolbarItemNames() {
    QStringList names;
    for (const HIToolbarMain::ItemRow& row : HIToolbarMain::ItemRows()) names << QString::fromLatin1(row.name);
    return names;
}

QAction* DialogPrev::ToolbarAction(const QString& shortName) const {
    const std::shared_ptr<HIToolbarItem> item = toolbar_->Item(HIToolbarMain::ItemIdentifier(shortName));
    hitoolbox::ToolbarView* view = hitoolbox::ViewOf(toolbar_->Handle());
    return item && view ? view->ActionOf(item->Handle()) : nullptr;
}

// ---------------------------------------------------------------- opening

void DialogPrev::Event_Open() {
    // Top, left and width come back, as the window's own area without the
    // window manager's frame; the height is the design's. A width below the
    // smallest is raised to it; none stored keeps the design's. Shown, the
    // window is fitted on its screen.
    const int width = RizadiInterface::DialogPrevWidth != 0
                          ? qMax(kMinWidth, std::abs(RizadiInterface::DialogPrevWidth))
                          : this->width();
    setGeometry(std::abs(RizadiInterface::DialogPrevLeft), std::abs(RizadiInterface::DialogPrevTop), width, height());
    RizadiStrings::LastIndex = -1;
    CanvasSplitter()->behave();
    CanvasSplitterFolders()->behave();
    setAcceptDrops(true);
    DeclareLib::SetWindowProxyCreatorAndType(this, QStringLiteral("QuLa"), QStringLiteral("QuLd"));
    ListBoxFolder()->setFocus();
    toolbar_->Open(this);
}

// ---------------------------------------------------------------- bounds and bars

void DialogPrev::StoreBounds() {
    // The window's own area, as the window opens from it: the frame around
    // it belongs to the window manager, and may not be known yet.
    const QRect area = geometry();
    RizadiInterface::DialogPrevTop = area.y();
    RizadiInterface::DialogPrevLeft = area.x();
    RizadiInterface::DialogPrevWidth = area.width();
    RizadiInterface::DialogPrevHeight = area.height();
}

void DialogPrev::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DialogPrev::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    App::RunGuarded([&] { Event_DropObject(event->mimeData()->urls()); });
}

void DialogPrev::Event_DropObject(const QList<QUrl>& items) {
    bringToFront();
    // A drop of several items is judged by its first. A file is opened as
    // one handed over by the desktop is: a document is read, a picture
    // stands for its folder, anything else is refused with a word.
    if (items.isEmpty() || !items.first().isLocalFile()) return;
    const framework::FolderItem dropped = framework::GetFolderItem(items.first().toLocalFile());
    if (dropped.IsNil()) return;
    if (!dropped.Directory()) {
        App::Instance().Event_OpenDocument(dropped);
        return;
    }
    const qint32 shown = RizadiStrings::LastIndex;
    RizadiStrings::LastIndex = -1;
    if (!goToFolder(dropped.AbsolutePath(), true)) RizadiStrings::LastIndex = shown;
}

void DialogPrev::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!opening_) StoreBounds();
}

void DialogPrev::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (opening_) return;
    RizadiInterface::DialogPrevWidth = width();
    RizadiInterface::DialogPrevHeight = height();
    // The columns' limits from where the controls stand now.
    SetSplitterLimits();
    CanvasSplitter()->behave();
    CanvasSplitterFolders()->behave();
}

void DialogPrev::ContentResized() {
    if (opening_ || RizadiStrings::Quitting) return;
    // The bars' limits from where the controls stand now: the area changes
    // without the window when the drawer is docked or taken away, and a
    // limit of a narrower area would have the bar take the list's width
    // when the area next shrinks.
    SetSplitterLimits();
    // Whatever changed the preview's size, the picture or the movie is
    // fitted and centred again, its caption with it.
    if (CvPreview()->isVisibleTo(this)) {
        ResizePicture();
        CvPreview()->update();
    }
    if (MoviePlayerPreview()->isVisibleTo(this)) ResizeMoviePlayer();
}

void DialogPrev::CanvasSplitter_Moved() {
    update();
    RizadiInterface::DialogPrevFilesSlider = CanvasSplitter()->x();
    ResizePicture();
    ResizeMoviePlayer();
    CvPreview()->update();
    SetSplitterLimits();
}

void DialogPrev::CanvasSplitterFolders_Moved() {
    update();
    RizadiInterface::DialogPrevFoldersSlider = CanvasSplitterFolders()->x();
    SetSplitterLimits();
}

void DialogPrev::SetSplitterLimits() {
    SmartSplitter* list = CanvasSplitter();
    SmartSplitter* folders = CanvasSplitterFolders();
    folders->MaxLimit = list->x() - 100;
    list->MinLimit = folders->x() + folders->width() + 100;
    list->MaxLimit = CvPreview()->x() + CvPreview()->width() - 100;
}

// ---------------------------------------------------------------- closing

bool DialogPrev::Event_CancelClose() {
    StoreBounds();
    RizadiInterface::DialogPrevFoldersSlider = CanvasSplitterFolders()->x();
    RizadiInterface::DialogPrevFilesSlider = CanvasSplitter()->x();

    if (RizadiStrings::Dirty) {
        if (shownItem_ && ShownIndex() >= 0) {
            const int answer = RizadiInterface::AskUserWithin(
                Constantes::savemessage(), Constantes::StaticSaveModifiedImage() + shownItem_->Chemin.Name() +
                                               QStringLiteral(" ?"),
                Constantes::Oui(), Constantes::Non(), Constantes::TextUndo());
            if (answer == -1) return true;
            // A picture that could not be saved keeps the window open: its
            // corrections would be lost with it.
            if (answer == 1 && !SavePreviewImage()) return true;
        } else {
            // No item to save into any more: the corrections go.
            MakeDirty(false);
        }
    }
    bool reset = false;
    if (!RizadiStrings::Quitting) {
        switch (App::Instance().AskToSaveDocument()) {
        case App::SaveAnswer::Cancelled:
            return true;
        case App::SaveAnswer::Saved:
        case App::SaveAnswer::DontSave:
            reset = true;
            break;
        case App::SaveAnswer::NothingToSave:
            reset = !RizadiStrings::Dirty;
            break;
        }
    }
    if (reset) {
        RizadiInterface::InitWindow(false);
        hide();
    }
    RizadiInterface::EnableMenuItems();
    return false;
}

bool DialogPrev::CloseForQuit() {
    const QScopedValueRollback<bool> guard(closingForQuit_, true);
    return close();
}

void DialogPrev::closeEvent(QCloseEvent* event) {
    bool refused = true;
    App::RunGuarded([&] { refused = Event_CancelClose(); });
    if (refused) {
        event->ignore();
        return;
    }
    if (closingForQuit_ || RizadiStrings::Quitting) {
        event->accept();
        return;
    }
    // With the main window gone nothing is left to reach the program's menus
    // on Linux: closing it ends the program.
    event->ignore();
    hide();
    QTimer::singleShot(0, [] { App::Instance().QuitRequested(); });
}

// ---------------------------------------------------------------- menus

void DialogPrev::AddMenuHandlers() {
    Handlers().Add(QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
    Handlers().Add(QStringLiteral("FileSave"), [] {
        RizadiFichiers::SauverDoc();
        return true;
    });
    Handlers().Add(QStringLiteral("FileSaveAs"), [] {
        RizadiFichiers::EcrireDocSous();
        return true;
    });
    Handlers().Add(QStringLiteral("EditUndo"), [this] {
        Undo();
        return true;
    });
    Handlers().Add(QStringLiteral("FileDiaporama"), [this] {
        FullScreen(false);
        return true;
    });
    Handlers().Add(QStringLiteral("FileTimedSlideshow"), [this] {
        FullScreen(true);
        return true;
    });
    Handlers().Add(QStringLiteral("ViewCustomize"), [this] {
        toolbar_->ShowCustomizationSheet();
        return true;
    });
    Handlers().Add(QStringLiteral("WindowFloatSettings"), [this] {
        FloatSettings::Toggle(this);
        return true;
    });
}

void DialogPrev::Event_EnableMenuItems() {
    for (framework::MenuItem* item :
         {Menu::FileSave(), Menu::FileSaveAs(), Menu::FileClose(), Menu::EditUndo(), Menu::FileDiaporama(),
          Menu::FileTimedSlideshow(), Menu::MenuWindowMenuNoneOpen(), Menu::MenuWindowMenuBringAllToFront()})
        if (item) item->SetEnabled(true);
    // The drawer's check mark is the drawer's own (FloatSettings::Toggle).
}

void DialogPrev::FullScreen(bool timed) {
    if (RizadiStrings::PicPreview.isNull() && moviePreview_.isEmpty()) return;
    if (!moviePreview_.isEmpty()) MoviePlayerPreview()->Stop();
    if (timed)
        DialogFullPreview::showAutomaticDiaporama(RizadiStrings::LastIndex);
    else
        DialogFullPreview::ShowPreview(RizadiStrings::LastIndex);
}

bool DialogPrev::OptionKey() const {
    if (OptionKeyDown) return OptionKeyDown();
    return QApplication::queryKeyboardModifiers() & Qt::AltModifier;
}

// ---------------------------------------------------------------- port

void DialogPrev::setProgressMaximum(int maximum) { ProgressAvanc()->setMaximum(qMax(0, maximum)); }
void DialogPrev::setProgressValue(int value) {
    ProgressAvanc()->setValue(qBound(0, value, ProgressAvanc()->maximum()));
}
void DialogPrev::setProgressVisible(bool visible) { ProgressAvanc()->setVisible(visible); }
void DialogPrev::setProgressMessage(const QString& text) {
    progressMessage_->setText(text);
    progressMessage_->setAccessibleName(text);
    statusBar()->setAccessibleName(text);
    const bool shown = !text.isEmpty();
    if (shown == statusBar()->isVisibleTo(this)) return;
    // The status bar takes its room from the controls, not from the screen:
    // the window keeps its size while the bar comes and goes.
    const int room = shown ? statusBar()->sizeHint().height() : -statusRoom_;
    statusRoom_ += room;
    centralWidget()->setMinimumHeight(qMax(0, centralWidget()->minimumHeight() - room));
    statusBar()->setVisible(shown);
    // The controls follow at once; the preview fits its picture again as
    // the content area's size changes.
    if (layout()) layout()->activate();
}

void DialogPrev::setTitle(const QString& title) {
    // "[*]" is where the modified mark goes; a literal one in the name is kept.
    QString shown = title;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[[*]]"));
    setWindowTitle(shown + QStringLiteral("[*]"));
    // The Window menu names the document the window shows.
    if (framework::ApplicationMenuBar())
        if (framework::MenuItem* item = Menu::MenuWindowMenuNoneOpen()) item->SetText(title);
}

void DialogPrev::setModified(bool modified) { setWindowModified(modified); }

bool DialogPrev::setToolbarItemEnabled(const QString& identifier, bool enabled) {
    return toolbar_->SetItemEnabled(identifier, enabled);
}

bool DialogPrev::setToolbarItemSelected(const QString& identifier, bool selected) {
    return toolbar_->SetItemSelected(identifier, selected);
}

void DialogPrev::imageListRemoveAllRows() { ListPreview()->Model()->RemoveAllRows(); }
// A reader adds its rows in batches (ImageListModel::AddRow).
void DialogPrev::imageListAddRow() { ListPreview()->Model()->AddRow(); }
// The rows show their items as they are: a cell written by the program
// only draws its row again (a row still to insert is drawn as it comes).
void DialogPrev::imageListSetCellText(int row, int, const QString&) { ListPreview()->Model()->RowChanged(row); }
void DialogPrev::imageListSetRowPicture(int row, const QImage&) { ListPreview()->Model()->RowChanged(row); }
void DialogPrev::imageListSetChecked(int row, bool) { ListPreview()->Model()->RowChanged(row); }
void DialogPrev::imageListSelectRow(int row) { SetListIndex(row); }
void DialogPrev::imageListFocus() { ListPreview()->setFocus(); }

bool DialogPrev::goToFolder(const QString& absolutePath, bool raise) {
    // A folder to choose is chosen first: choosing it reads the settings
    // that name its output folders, which the browser then leaves out when
    // it opens down to the folder. A path that cannot be followed chooses
    // nothing; a choice cancelled at the save question changes nothing, the
    // browser included.
    bool chosen = !raise;
    if (raise) {
        const framework::FolderItem folder = framework::GetFolderItem(absolutePath);
        if (!folder.IsNil() && folder.Directory()) {
            if (!RizadiFichiers::SaveOrigin(folder)) return false;
            chosen = true;
        }
    }
    if (FilesBox* browser = ListBoxFolder()) browser->Go2Folder(absolutePath, false);
    return chosen;
}

QWidget* DialogPrev::QuestionWindow(QObject* parent) const {
    for (QObject* up = parent; up; up = up->parent())
        if (up->isWidgetType()) {
            QWidget* asking = static_cast<QWidget*>(up)->window();
            if (asking->isVisible()) return asking;
            break;
        }
    return isVisible() ? const_cast<DialogPrev*>(this) : nullptr;
}

int DialogPrev::askUser(const QString& message, const QString& explanation, const QString& action,
                        const QString& alternate, const QString& cancel, QObject* parent, bool sheet) {
    if (QuestionAnswerer) return QuestionAnswerer(message, explanation, action, alternate, cancel);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Nobody can see the question on a screenless run: it goes to
        // standard error and takes the safe way out.
        const QByteArray line =
            (QStringLiteral("Quillary: ") + message +
             (explanation.isEmpty() ? QString() : QStringLiteral(": ") + explanation) + QLatin1Char('\n'))
                .toUtf8();
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        return cancel.isEmpty() ? 1 : -1;
    }
    QWidget* on = QuestionWindow(parent);
    const QuestionBox question = MakeQuestionBox((on ? on : this)->windowTitle().remove(QStringLiteral("[*]")),
                                                 message, explanation, action, alternate, cancel, on);
    if (sheet && on) question.box->setWindowModality(Qt::WindowModal);
    question.box->exec();
    const QAbstractButton* clicked = question.box->clickedButton();
    if (clicked == question.action) return 1;
    if (question.cancel && clicked == question.cancel) return -1;
    return 0;
}

QString DialogPrev::chooseFolder(const QString& prompt, const QString& actionCaption, QObject* parent) {
    (void)actionCaption;
    (void)parent;
    if (FolderChooser) return FolderChooser(prompt);
    return FileChooser::Run(*FileChooser::Make(FileChooser::Kind::Folder, prompt, {}, {}, this));
}

QString DialogPrev::chooseOpenFile(const QString& fileType, const QString& prompt) {
    if (OpenFileChooser) return OpenFileChooser(fileType, prompt);
    return FileChooser::Run(*FileChooser::Make(FileChooser::Kind::OpenFile, prompt, fileType, {}, this));
}

QString DialogPrev::chooseSaveFile(const QString& fileType, const QString& suggestedName, const QString& prompt) {
    if (SaveFileChooser) return SaveFileChooser(fileType, suggestedName, prompt);
    return FileChooser::Run(*FileChooser::Make(FileChooser::Kind::SaveFile, prompt, fileType, suggestedName, this));
}

void DialogPrev::requestAttention() { QApplication::alert(this); }

void DialogPrev::bringToFront() {
    show();
    raise();
    activateWindow();
}
