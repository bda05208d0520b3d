#pragma once
// The one way up from the core to the windows.
//
// The core libraries never include a widget. Whatever they need of the
// windows (the main window's progress bar, title, modified mark, toolbar
// items and image list, the questions and choosers, showing and closing the
// windows) goes through this interface. The window layer implements it once
// for the whole run and installs it with InstallWindowLayer()
// (windows/main/WindowLayer.h), routing each call to the window that serves
// it and creating that window on its first use. With no port installed
// every operation does nothing; tests install their own port to watch what
// the core asks for and to answer its questions.
#include "framework/MenuItem.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace RizadiInterface {

class WindowPort {
public:
    virtual ~WindowPort() = default;

    // Progress bar of the main window.
    virtual void setProgressMaximum(int maximum) { (void)maximum; }
    virtual void setProgressValue(int value) { (void)value; }
    virtual void setProgressVisible(bool visible) { (void)visible; }
    // A line beside the progress bar saying which jobs wait for their turn;
    // empty hides it.
    virtual void setProgressMessage(const QString& text) { (void)text; }

    // Title and modified mark.
    virtual void setTitle(const QString& title) { (void)title; }
    virtual void setModified(bool modified) { (void)modified; }

    // Toolbar items by full identifier; answer false when no item has it.
    virtual bool setToolbarItemEnabled(const QString& identifier, bool enabled) {
        (void)identifier;
        (void)enabled;
        return false;
    }
    virtual bool setToolbarItemSelected(const QString& identifier, bool selected) {
        (void)identifier;
        (void)selected;
        return false;
    }

    // The image list: column 0 the check box, 1 the file name, 2 the description.
    virtual void imageListRemoveAllRows() {}
    virtual void imageListAddRow() {}
    virtual void imageListSetCellText(int row, int column, const QString& text) {
        (void)row;
        (void)column;
        (void)text;
    }
    virtual void imageListSetRowPicture(int row, const QImage& picture) {
        (void)row;
        (void)picture;
    }
    virtual void imageListSetChecked(int row, bool checked) {
        (void)row;
        (void)checked;
    }
    virtual void imageListSelectRow(int row) { (void)row; }
    virtual void imageListFocus() {}

    // Window-level refreshes.
    virtual void listVolumes() {}     // folder browser lists the volumes again
    virtual void showPreview() {}     // rebuild the image list from the items and show the window
    virtual void refreshPreview() {}  // end-of-job refresh of the image list
    // A job rewrote pictures in place: the item shown in the main window is
    // shown as its file now is (picture, caption, restore item, row).
    virtual void refreshShownItem() {}
    virtual void refreshSettingsDrawer() {}
    // The HTML preview: rebuild its page (the window is created and shown
    // when it does not exist); show it; hide it when it exists.
    virtual void refreshHtmlPreview() {}
    virtual void showHtmlPreview() {}
    virtual void hideHtmlPreview() {}
    virtual void goToFolder(const QString& absolutePath, bool raise) {
        (void)absolutePath;
        (void)raise;
    }

    // Questions and choosers. `parent` is the window the sheet belongs to
    // (nullptr: the main window, or application-modal for askUser).
    // askUser answers 1 (action), 0 (alternate) or -1 (cancel).
    virtual int askUser(const QString& message, const QString& explanation, const QString& action,
                        const QString& alternate, const QString& cancel, QObject* parent, bool sheet) {
        (void)message;
        (void)explanation;
        (void)action;
        (void)alternate;
        (void)parent;
        (void)sheet;
        // Nobody to ask: take the safe way out.
        return cancel.isEmpty() ? 1 : -1;
    }
    // Absolute paths; empty when cancelled.
    virtual QString chooseFolder(const QString& prompt, const QString& actionCaption, QObject* parent) {
        (void)prompt;
        (void)actionCaption;
        (void)parent;
        return {};
    }
    virtual QString chooseOpenFile(const QString& fileType, const QString& prompt) {
        (void)fileType;
        (void)prompt;
        return {};
    }
    virtual QString chooseSaveFile(const QString& fileType, const QString& suggestedName, const QString& prompt) {
        (void)fileType;
        (void)suggestedName;
        (void)prompt;
        return {};
    }

    // The windows as a whole.
    // Shows the main window, creating it when it does not exist yet.
    virtual void showMainWindow() {}
    // The start-up wizard, modeless; the preferences window, modal.
    virtual void showAssistant() {}
    virtual void showPreferences() {}
    // The about box, modeless; one already open comes to the front.
    virtual void showAbout() {}
    // Minimizes the main window; brings it back from the dock or from behind.
    virtual void minimizeMainWindow() {}
    virtual void restoreMainWindow() {}
    // Closes every window for the quit, the main window last; false when one
    // of them refused (the user cancelled), and the windows then stay open.
    virtual bool closeAllWindows() { return true; }
    // Ends the event loop with that exit code.
    virtual void exitEventLoop(int code) { (void)code; }

    // The main window's picture: writes the corrected preview picture into
    // its file (clears RizadiStrings::Dirty and ThumbsAvailable); false when
    // it could not be written (reported, the corrections kept). Then refits
    // and repaints the preview.
    virtual bool savePreviewImage() { return true; }
    virtual void resizeThenRefreshPicture() {}
    // Marks the preview picture as having unsaved corrections (or not):
    // RizadiStrings::Dirty and the toolbar's save and cancel items follow.
    virtual void makeDirty(bool dirty) { (void)dirty; }

    // A menu update (the application's enabling event, then the front
    // window's). With no windows there is no front window.
    virtual void enableMenuItems() { framework::EnableMenuItems(nullptr); }

    // Attention request when the program is in the background.
    virtual void requestAttention() {}
    // Brings the program's windows to the front.
    virtual void bringToFront() {}
    // Hides the mouse pointer until the mouse next moves.
    virtual void obscureCursor() {}
};

}  // namespace RizadiInterface
