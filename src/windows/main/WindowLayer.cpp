/*
 * Carries the program's window requests to the windows that fulfil them. InstallWindowLayer hands
 * the one WindowLayer to RizadiInterface as its window port; most calls then pass through Main()
 * to DialogPrev with their arguments and answers unchanged, while the others go to the HTML
 * preview, the settings drawer, the about box, the assistant and the preferences. The layer holds
 * no state of its own. Where a window may be missing, Existing() is asked instead of Get(), and a
 * null answer means there is nothing to do for it.
 */
#include "windows/main/WindowLayer.h"

#include "windows/Backdrop.h"
#include "windows/MenuBarView.h"
#include "windows/dialogs/MovieCompressionDialog.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/DialogPrev.h"
#include "windows/prefs/WindowPrefs.h"
#include "windows/preview/PreviewHTML.h"
#include "windows/wizard/About.h"
#include "windows/wizard/Assistant.h"

#include "app/base/RizadiInterface.h"
#include "controls/MediaBackend.h"

#include <QApplication>

namespace {

// Answers a reference, so the forwarding calls below make no null check; a call that must do
// without the main window uses DialogPrev::Existing() instead.
DialogPrev& Main() { return DialogPrev::Get(); }

}  // namespace

WindowLayer& WindowLayer::Instance() {
    // Made on the first call and kept until the program exits, so the pointer given to the window
    // port stays valid while the program runs.
    static WindowLayer layer;
    return layer;
}

// Belongs at startup, before the port is used and before a media player is made: Qt Multimedia
// loads its backend once, at first use, and a later choice would have no effect.
void InstallWindowLayer() {
    RizadiInterface::SetWindowPort(&WindowLayer::Instance());
    MovieCompressionDialog::Install();
    // Every movie player of the windows on the one backend.
    controls::UseFfmpegMediaBackend();
    // The HTML preview's engine starts for whoever runs the program.
    PrepareWebEngine();
    // Every window opens within its screen's available area.
    windows::FitEveryWindowOnScreen();
}

// ---------------------------------------------------------------- main window

void WindowLayer::setProgressMaximum(int maximum) { Main().setProgressMaximum(maximum); }
void WindowLayer::setProgressValue(int value) { Main().setProgressValue(value); }
void WindowLayer::setProgressVisible(bool visible) { Main().setProgressVisible(visible); }
void WindowLayer::setProgressMessage(const QString& text) { Main().setProgressMessage(text); }
void WindowLayer::setTitle(const QString& title) { Main().setTitle(title); }
void WindowLayer::setModified(bool modified) { Main().setModified(modified); }

bool WindowLayer::setToolbarItemEnabled(const QString& identifier, bool enabled) {
    return Main().setToolbarItemEnabled(identifier, enabled);
}

bool WindowLayer::setToolbarItemSelected(const QString& identifier, bool selected) {
    return Main().setToolbarItemSelected(identifier, selected);
}

void WindowLayer::imageListRemoveAllRows() { Main().imageListRemoveAllRows(); }
void WindowLayer::imageListAddRow() { Main().imageListAddRow(); }
void WindowLayer::imageListSetCellText(int row, int column, const QString& text) {
    Main().imageListSetCellText(row, column, text);
}
void WindowLayer::imageListSetRowPicture(int row, const QImage& picture) {
    Main().imageListSetRowPicture(row, picture);
}
void WindowLayer::imageListSetChecked(int row, bool checked) { Main().imageListSetChecked(row, checked); }
void WindowLayer::imageListSelectRow(int row) { Main().imageListSelectRow(row); }
void WindowLayer::imageListFocus() { Main().imageListFocus(); }
void WindowLayer::showPreview() { Main().showPreview(); }
void WindowLayer::refreshPreview() { Main().refreshPreview(); }
// Without the main window no item is shown.
void WindowLayer::refreshShownItem() {
    // A refresh has nothing to update without the window, so it is dropped rather than sent
    // through Get().
    if (DialogPrev* main = DialogPrev::Existing()) main->refreshShownItem();
}
void WindowLayer::refreshSettingsDrawer() { FloatSettings::Refresh(&Main()); }
void WindowLayer::goToFolder(const QString& absolutePath, bool raise) { Main().goToFolder(absolutePath, raise); }

// The picture sheets and the document's New and Open commit the preview
// picture through these.
bool WindowLayer::savePreviewImage() { return Main().SavePreviewImage(); }
void WindowLayer::resizeThenRefreshPicture() { Main().ResizeThenRefreshPicture(); }
void WindowLayer::makeDirty(bool dirty) { Main().MakeDirty(dirty); }

// ---------------------------------------------------------------- the HTML preview

// Whoever asks (a setting, a folder read, a document read on its job), the
// page is built later on the interface thread, once for a burst of requests.
void WindowLayer::refreshHtmlPreview() { PreviewHTML::Get().RequestRefresh(); }

// raise() follows show() because show() alone leaves an already visible window behind the others.
void WindowLayer::showHtmlPreview() {
    PreviewHTML& preview = PreviewHTML::Get();
    preview.show();
    preview.raise();
}

void WindowLayer::hideHtmlPreview() {
    // Hiding needs no page, so a preview that does not exist is left alone.
    if (PreviewHTML* preview = PreviewHTML::Existing()) preview->hide();
}

// ---------------------------------------------------------------- questions

int WindowLayer::askUser(const QString& message, const QString& explanation, const QString& action,
                         const QString& alternate, const QString& cancel, QObject* parent, bool sheet) {
    return Main().askUser(message, explanation, action, alternate, cancel, parent, sheet);
}

QString WindowLayer::chooseFolder(const QString& prompt, const QString& actionCaption, QObject* parent) {
    return Main().chooseFolder(prompt, actionCaption, parent);
}

QString WindowLayer::chooseOpenFile(const QString& fileType, const QString& prompt) {
    return Main().chooseOpenFile(fileType, prompt);
}

QString WindowLayer::chooseSaveFile(const QString& fileType, const QString& suggestedName, const QString& prompt) {
    return Main().chooseSaveFile(fileType, suggestedName, prompt);
}

// ---------------------------------------------------------------- the windows

void WindowLayer::showMainWindow() { Main().show(); }

void WindowLayer::showAbout() {
    about& box = about::Get();
    box.show();
    box.raise();
}

void WindowLayer::showAssistant() { Assistant::Get().show(); }

void WindowLayer::showPreferences() { WindowPrefs::ShowModal(); }

void WindowLayer::minimizeMainWindow() { Main().showMinimized(); }

void WindowLayer::restoreMainWindow() {
    DialogPrev& window = Main();
    // Only the minimized bit is cleared: a window both minimized and maximized comes back
    // maximized. show() then covers a hidden window and raise() one behind others.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
}

// Answers whether quitting may go on. The main window comes last so that a refusal elsewhere
// leaves it open.
bool WindowLayer::closeAllWindows() {
    // Every other window first, the main window last.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over, so they get no close event and cannot hold up the quit.
        if (window == DialogPrev::Existing() || !window->isVisible() || !window->isWindow()) continue;
        // The first window that refuses to close ends the round; those closed before it are not
        // shown again.
        if (!window->close()) return false;
    }
    // A missing or hidden main window counts as closed and the answer is true; a visible one
    // decides through CloseForQuit.
    if (DialogPrev* main = DialogPrev::Existing(); main && main->isVisible()) return main->CloseForQuit();
    return true;
}

// Only asks the loop to end: the caller's code still runs on, and `code` becomes the result of
// exec() once control is back in the loop.
void WindowLayer::exitEventLoop(int code) { QCoreApplication::exit(code); }

// With a menu bar shown, its view does the update; otherwise the enabling runs directly on the
// front target, so the items' states are renewed either way.
void WindowLayer::enableMenuItems() {
    // The bar on screen updates as it does for a menu about to open.
    if (MenuBarView* view = MenuBarView::Shown())
        view->UpdateMenus();
    else
        framework::EnableMenuItems(MenuBarView::FrontTarget());
}

void WindowLayer::requestAttention() { Main().requestAttention(); }

void WindowLayer::bringToFront() { Main().bringToFront(); }
