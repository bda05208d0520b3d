#include "windows/main/DialogPrev.h"

#include "windows/MenuBarView.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/HIToolbarMain.h"
#include "windows/prefs/WindowPrefs.h"

#include "platform/mac/toolbar/HIToolbarItem.h"
#include "platform/mac/toolbar/ToolbarView.h"

#include "app/App.h"
#include "app/base/Menu.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/AppleEvent.h"
#include "framework/FolderItem.h"
#include "platform/HelpRunner.h"
#include "settings/RecentDocuments.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdio>

namespace {

DialogPrev* g_instance = nullptr;

enum Column { CheckColumn = 0, NameColumn = 1, DescriptionColumn = 2 };

void CheckAll(bool checked) {
    for (qint32 i = 0; i <= RizadiFichiers::n; ++i)
        if (MyImageItemRef item = RizadiFichiers::ItemAt(i)) item->Checked = checked;
    RizadiStrings::DirtyDoc = true;
    RizadiInterface::SetTheDocWindowModified(true);
    if (DialogPrev* window = DialogPrev::Existing()) window->showPreview();
}

}  // namespace

DialogPrev& DialogPrev::Get() {
    if (!g_instance) g_instance = new DialogPrev();
    return *g_instance;
}

DialogPrev* DialogPrev::Existing() { return g_instance; }

DialogPrev::DialogPrev() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(Constantes::TextUntitledDoc() + QStringLiteral("[*]"));
    resize(900, 600);

    list_ = new QTreeWidget(this);
    list_->setColumnCount(3);
    list_->setHeaderLabels({QString(), QStringLiteral("Name"), QStringLiteral("Description")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setSectionResizeMode(CheckColumn, QHeaderView::ResizeToContents);
    list_->setColumnWidth(NameColumn, 280);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setCentralWidget(list_);
    connect(list_, &QTreeWidget::itemChanged, this, &DialogPrev::rowChanged);

    progress_ = new QProgressBar(this);
    progress_->setVisible(false);
    progress_->setMaximumWidth(240);
    folderLabel_ = new QLabel(this);
    statusBar()->addWidget(folderLabel_, 1);
    progressMessage_ = new QLabel(this);
    progressMessage_->setVisible(false);
    statusBar()->addPermanentWidget(progressMessage_);
    statusBar()->addPermanentWidget(progress_);

    if (framework::MenuBar* bar = framework::ApplicationMenuBar()) menuBar_ = new MenuBarView(*bar, this);
    buildToolbar();
    Handlers().Add(QStringLiteral("WindowFloatSettings"), [this](qint32) {
        FloatSettings::Toggle(this);
        return true;
    });
}

DialogPrev::~DialogPrev() {
    if (g_instance == this) g_instance = nullptr;
}

QStringList DialogPrev::ToolbarItemNames() {
    QStringList names;
    for (const HIToolbarMain::ItemRow& row : HIToolbarMain::ItemRows()) names << QString::fromLatin1(row.name);
    return names;
}

namespace {
// The items whose commands this window serves so far; the others show
// disabled until theirs come.
bool Served(const QString& shortName) {
    static const QStringList served{QStringLiteral("step1"),      QStringLiteral("step2"),
                                    QStringLiteral("step3"),      QStringLiteral("checkall"),
                                    QStringLiteral("uncheckall"), QStringLiteral("preferences"),
                                    QStringLiteral("settings")};
    return served.contains(shortName);
}
}  // namespace

void DialogPrev::buildToolbar() {
    toolbar_ = std::make_shared<HIToolbarMain>();
    toolbar_->ItemCreated = [](HIToolbarItem& item) {
        const bool ours = HIToolbarMain::SetUpItem(item);
        if (ours && !Served(item.Identifier().section(QLatin1Char('.'), -1))) item.Enabled(false);
        return ours;
    };
    toolbar_->ItemClicked = [this](const QString& identifier) {
        App::RunGuarded([this, identifier] { ToolbarCommand(identifier.section(QLatin1Char('.'), -1)); });
    };
    toolbar_->Open(this);
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence::HelpContents);
    addAction(help);
    connect(help, &QAction::triggered, this, [] { HelpRunner::ShowHelp(); });
    // The View menu's customize command.
    Handlers().Add(QStringLiteral("ViewCustomize"), [this] {
        toolbar_->ShowCustomizationSheet();
        return true;
    });
}

void DialogPrev::ToolbarCommand(const QString& shortName) {
    if (shortName == QLatin1String("step1"))
        Step1();
    else if (shortName == QLatin1String("step2"))
        Step2();
    else if (shortName == QLatin1String("step3"))
        Step3();
    else if (shortName == QLatin1String("checkall"))
        CheckAll(true);
    else if (shortName == QLatin1String("uncheckall"))
        CheckAll(false);
    else if (shortName == QLatin1String("preferences"))
        WindowPrefs::ShowWithin(this);
    else if (shortName == QLatin1String("settings"))
        FloatSettings::Toggle(this);
}

QAction* DialogPrev::ToolbarAction(const QString& shortName) const {
    const std::shared_ptr<HIToolbarItem> item = toolbar_->Item(HIToolbarMain::ItemIdentifier(shortName));
    hitoolbox::ToolbarView* view = hitoolbox::ViewOf(toolbar_->Handle());
    return item && view ? view->ActionOf(item->Handle()) : nullptr;
}

// ---------------------------------------------------------------- menus

void DialogPrev::Event_EnableMenuItems() {
    // The Window menu's items bring this window back.
    for (framework::MenuItem* item : {Menu::MenuWindowMenuNoneOpen(), Menu::MenuWindowMenuBringAllToFront()})
        if (item) item->SetEnabled(true);
}

// ---------------------------------------------------------------- the steps

void DialogPrev::Step1() {
    const framework::FolderItem folder = RizadiInterface::MySelectFolderMethod(Constantes::TextSelect(), this);
    if (folder.IsNil() || !folder.Directory()) return;
    RizadiFichiers::SaveOrigin(folder);
}

// The make-pages and show-pages commands of the Edit menu.
void DialogPrev::Step2() { App::Instance()._EditMakeAllHTML_Action(); }
void DialogPrev::Step3() { App::Instance()._EditHelpShowPages_Action(); }

// ---------------------------------------------------------------- closing

bool DialogPrev::CloseForQuit() {
    // Reset however the close ends (a failure in a question included).
    const QScopedValueRollback<bool> guard(closingForQuit_, true);
    return close();
}

void DialogPrev::closeEvent(QCloseEvent* event) {
    if (!closingForQuit_) {
        // The close box is the quit: the application asks its questions
        // and closes the windows itself.
        event->ignore();
        QTimer::singleShot(0, [] { App::Instance().QuitRequested(); });
        return;
    }
    if (RizadiStrings::Dirty) {
        const int answer = askUser(Constantes::savemessage(), QString(), Constantes::Oui(), Constantes::Non(),
                                   Constantes::TextUndo(), this, true);
        if (answer == -1) {
            event->ignore();
            return;
        }
        if (answer == 1)
            if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->savePreviewImage();
    }
    event->accept();
}

// ---------------------------------------------------------------- port

void DialogPrev::setProgressMaximum(int maximum) { progress_->setMaximum(qMax(0, maximum)); }
void DialogPrev::setProgressValue(int value) { progress_->setValue(qBound(0, value, progress_->maximum())); }
void DialogPrev::setProgressVisible(bool visible) { progress_->setVisible(visible); }
void DialogPrev::setProgressMessage(const QString& text) {
    progressMessage_->setText(text);
    progressMessage_->setAccessibleName(text);
    progressMessage_->setVisible(!text.isEmpty());
}

void DialogPrev::setTitle(const QString& title) {
    // "[*]" is where the modified mark goes; a literal one in the name is kept.
    QString shown = title;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[[*]]"));
    setWindowTitle(shown + QStringLiteral("[*]"));
}

void DialogPrev::setModified(bool modified) { setWindowModified(modified); }

bool DialogPrev::setToolbarItemEnabled(const QString& identifier, bool enabled) {
    const std::shared_ptr<HIToolbarItem> item = toolbar_->Item(identifier);
    if (!item) return false;  // not in the toolbar (the user took it out)
    item->Enabled(enabled && Served(identifier.section(QLatin1Char('.'), -1)));
    return true;
}

bool DialogPrev::setToolbarItemSelected(const QString& identifier, bool selected) {
    const std::shared_ptr<HIToolbarItem> item = toolbar_->Item(identifier);
    if (!item) return false;
    item->Selected(selected);
    return true;
}

QTreeWidgetItem* DialogPrev::rowAt(int row) const {
    if (row < 0 || row >= list_->topLevelItemCount()) return nullptr;
    return list_->topLevelItem(row);
}

void DialogPrev::imageListRemoveAllRows() {
    const QScopedValueRollback<bool> filling(filling_, true);
    list_->clear();
}

void DialogPrev::imageListAddRow() {
    const QScopedValueRollback<bool> filling(filling_, true);
    auto* row = new QTreeWidgetItem(list_);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    row->setCheckState(CheckColumn, Qt::Unchecked);
}

void DialogPrev::imageListSetCellText(int row, int column, const QString& text) {
    QTreeWidgetItem* item = rowAt(row);
    if (!item || column < 0 || column > DescriptionColumn) return;
    const QScopedValueRollback<bool> filling(filling_, true);
    item->setText(column, text);
}

void DialogPrev::imageListSetRowPicture(int row, const QImage& picture) {
    QTreeWidgetItem* item = rowAt(row);
    if (!item || picture.isNull()) return;
    const QScopedValueRollback<bool> filling(filling_, true);
    item->setIcon(NameColumn, QIcon(QPixmap::fromImage(picture)));
}

void DialogPrev::imageListSetChecked(int row, bool checked) {
    QTreeWidgetItem* item = rowAt(row);
    if (!item) return;
    const QScopedValueRollback<bool> filling(filling_, true);
    item->setCheckState(CheckColumn, checked ? Qt::Checked : Qt::Unchecked);
}

void DialogPrev::imageListSelectRow(int row) {
    if (QTreeWidgetItem* item = rowAt(row)) list_->setCurrentItem(item);
}

void DialogPrev::imageListFocus() { list_->setFocus(); }

void DialogPrev::rebuildList() {
    imageListRemoveAllRows();
    // Without a picture folder the list is empty, whatever items remain.
    const qint32 upper = RizadiFichiers::SelectedFolder.IsNil() ? -1 : RizadiFichiers::n;
    for (qint32 i = 0; i <= upper; ++i) {
        const MyImageItemRef item = RizadiFichiers::ItemAt(i);
        imageListAddRow();
        if (!item) continue;
        imageListSetCellText(i, NameColumn, item->Chemin.IsNil() ? QString() : item->Chemin.Name());
        imageListSetCellText(i, DescriptionColumn, item->Description);
        imageListSetRowPicture(i, item->icon);
        imageListSetChecked(i, item->Checked);
    }
    folderLabel_->setText(RizadiFichiers::SelectedFolder.IsNil() ? QString()
                                                                 : RizadiFichiers::SelectedFolder.AbsolutePath());
    // The Window menu's last item names this window.
    if (framework::ApplicationMenuBar())
        if (framework::MenuItem* item = Menu::MenuWindowMenuNoneOpen())
            item->SetText(RizadiFichiers::Doc.IsNil() ? Constantes::TextUntitledDoc() : RizadiFichiers::Doc.Name());
}

void DialogPrev::showPreview() {
    rebuildList();
    show();
}

void DialogPrev::refreshPreview() { rebuildList(); }

void DialogPrev::rowChanged(QTreeWidgetItem* row, int column) {
    if (filling_ || !row) return;
    const MyImageItemRef item = RizadiFichiers::ItemAt(list_->indexOfTopLevelItem(row));
    if (!item) return;
    if (column == CheckColumn)
        item->Checked = row->checkState(CheckColumn) == Qt::Checked;
    else if (column == DescriptionColumn)
        item->Description = row->text(DescriptionColumn);
    else {
        // Only the description is typed here; the name is the file's.
        const QScopedValueRollback<bool> filling(filling_, true);
        row->setText(column, column == NameColumn && !item->Chemin.IsNil() ? item->Chemin.Name() : QString());
        return;
    }
    RizadiStrings::DirtyDoc = true;
    RizadiInterface::SetTheDocWindowModified(true);
}

void DialogPrev::goToFolder(const QString& absolutePath, bool raise) {
    const framework::FolderItem folder = framework::GetFolderItem(absolutePath);
    if (folder.IsNil() || !folder.Directory()) return;  // the path cannot be followed: nothing happens
    folderLabel_->setText(folder.AbsolutePath());
    if (raise) RizadiFichiers::SaveOrigin(folder);
}

int DialogPrev::askUser(const QString& message, const QString& explanation, const QString& action,
                        const QString& alternate, const QString& cancel, QObject* parent, bool sheet) {
    (void)parent;
    (void)sheet;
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
    QMessageBox box(QMessageBox::Warning, windowTitle().remove(QStringLiteral("[*]")), message, QMessageBox::NoButton,
                    isVisible() ? this : nullptr);
    box.setInformativeText(explanation);
    QPushButton* actionButton = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton* alternateButton =
        alternate.isEmpty() ? nullptr : box.addButton(alternate, QMessageBox::DestructiveRole);
    QPushButton* cancelButton = cancel.isEmpty() ? nullptr : box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(actionButton);
    if (cancelButton) box.setEscapeButton(cancelButton);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == actionButton) return 1;
    if (cancelButton && clicked == cancelButton) return -1;
    if (alternateButton && clicked == alternateButton) return 0;
    return 0;
}

QString DialogPrev::chooseFolder(const QString& prompt, const QString& actionCaption, QObject* parent) {
    (void)actionCaption;
    (void)parent;
    if (FolderChooser) return FolderChooser(prompt);
    return QFileDialog::getExistingDirectory(this, prompt);
}

QString DialogPrev::chooseOpenFile(const QString& fileType, const QString& prompt) {
    if (OpenFileChooser) return OpenFileChooser(fileType, prompt);
    return QFileDialog::getOpenFileName(this, prompt);
}

QString DialogPrev::chooseSaveFile(const QString& fileType, const QString& suggestedName, const QString& prompt) {
    if (SaveFileChooser) return SaveFileChooser(fileType, suggestedName, prompt);
    return QFileDialog::getSaveFileName(this, prompt, suggestedName);
}

void DialogPrev::requestAttention() { QApplication::alert(this); }

void DialogPrev::bringToFront() {
    show();
    raise();
    activateWindow();
}
