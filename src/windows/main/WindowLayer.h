#pragma once
// The window layer as the core sees it: the one window port of the run.
//
// InstallWindowLayer() installs everything the core calls up through: this
// port (app/base/WindowPort.h) and the questions the jobs ask (the movie
// compression). Each call of the port is routed here to the window that
// serves it, through that window's single instance, which is created at its
// first use (the main window's progress bar, title, toolbar and image list
// create the main window when it is not open yet).
//
// A window that serves a new request from the core adds the request to
// WindowPort (with a default that does nothing, so the core and its tests
// run without windows) and routes it here. src/windows/README.md says how a
// window is built on the layer.
#include "app/base/WindowPort.h"

class WindowLayer : public RizadiInterface::WindowPort {
public:
    // The layer installed by InstallWindowLayer().
    static WindowLayer& Instance();

    // ---- the main window
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void setProgressVisible(bool visible) override;
    void setProgressMessage(const QString& text) override;
    void setTitle(const QString& title) override;
    void setModified(bool modified) override;
    bool setToolbarItemEnabled(const QString& identifier, bool enabled) override;
    bool setToolbarItemSelected(const QString& identifier, bool selected) override;
    void imageListRemoveAllRows() override;
    void imageListAddRow() override;
    void imageListSetCellText(int row, int column, const QString& text) override;
    void imageListSetRowPicture(int row, const QImage& picture) override;
    void imageListSetChecked(int row, bool checked) override;
    void imageListSelectRow(int row) override;
    void imageListFocus() override;
    void showPreview() override;
    void refreshPreview() override;
    void refreshShownItem() override;
    void refreshSettingsDrawer() override;
    void goToFolder(const QString& absolutePath, bool raise) override;
    bool savePreviewImage() override;
    void resizeThenRefreshPicture() override;
    void makeDirty(bool dirty) override;

    // ---- the HTML preview
    void refreshHtmlPreview() override;
    void showHtmlPreview() override;
    void hideHtmlPreview() override;

    // ---- questions and choosers
    int askUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                const QString& cancel, QObject* parent, bool sheet) override;
    QString chooseFolder(const QString& prompt, const QString& actionCaption, QObject* parent) override;
    QString chooseOpenFile(const QString& fileType, const QString& prompt) override;
    QString chooseSaveFile(const QString& fileType, const QString& suggestedName, const QString& prompt) override;

    // ---- the windows as a whole
    void showMainWindow() override;
    void showAbout() override;
    void showAssistant() override;
    void showPreferences() override;
    void minimizeMainWindow() override;
    void restoreMainWindow() override;
    bool closeAllWindows() override;
    void exitEventLoop(int code) override;
    void enableMenuItems() override;
    void requestAttention() override;
    void bringToFront() override;
};

// Installs the window layer for the run: the window port, the jobs'
// questions and the rule that every window opens within its screen's
// available area (windows/Backdrop.h). Called once by the program before the
// application starts up.
void InstallWindowLayer();
