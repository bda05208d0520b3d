#pragma once
// The HTML preview window: the first index page of the gallery as the site
// generator would write it for the picture folder and the current settings
// (preview/PreviewHTMLPage.h), shown rendered above and as its source below,
// with a splitter bar between the two. The source starts with no height: the
// user drags the bar up to see it.
//
// The rendered page is shown by Qt WebEngine with JavaScript off; the page
// never navigates: a link the user clicks opens in the user's browser, and
// every other navigation (scripts, refreshes, frames, forms) is refused.
//
// Rebuilds are coalesced: each request (a changed setting, a folder read, a
// document read, a change of the document's items) starts a short
// single-shot timer if it is not running, and the page is built once when it
// fires, on the interface thread, whatever asked for it. A build that fails
// leaves the page that was shown; with no picture folder (a new document, a
// folder gone) the window is blank and untitled.
//
// One window at a time, reached through Get() (which creates and shows it);
// closing it destroys it, and the next Get() makes a new one. Its bounds are
// kept in the preferences as the user moves and sizes it.
#include "controls/ControlFactory.h"
#include "framework/MenuItem.h"
#include "preview/PreviewHTMLPage.h"

#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QWebEngineView;
class SmartSplitter;

// Qt WebEngine's sandbox refuses to start for the root user, and the engine
// then ends the whole process. Run as root, the program turns the sandbox
// off (QTWEBENGINE_DISABLE_SANDBOX) when nobody set it: its only page is the
// preview's own, with JavaScript off and no navigation. Called before the
// first page of the run is made; the window layer calls it at start-up.
void PrepareWebEngine();

// The viewer's page: JavaScript off, local pages may show local files, no
// navigation but the loads of the window's own page.
class PreviewWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit PreviewWebPage(QObject* parent);

    // Loads the page file at `url` (a file URL of the window's private folder).
    void LoadPage(const QUrl& url);

    // What opens a link the user clicked. Left empty, http, https and
    // mailto addresses and existing local files open in the user's browser
    // (the program's launcher, never a shell); other links are ignored.
    static inline std::function<void(const QUrl&)> LinkOpener;
    // Opens `url` as a clicked link does.
    static void OpenLink(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    QUrl page_;
};

class PreviewHTML : public QWidget, public framework::MenuCommandTarget {
    Q_OBJECT
public:
    // The window, created (and so shown) at the first call.
    static PreviewHTML& Get();
    // The window when there is one, else nullptr.
    static PreviewHTML* Existing();

    ~PreviewHTML() override;

    // Asks for a rebuild of the page; requests that come before it is
    // built give one rebuild.
    void RequestRefresh();
    bool RefreshPending() const { return refreshTimer_.isActive(); }
    // Builds the page now and shows it; a failed build shows nothing new,
    // and no picture folder shows a blank page.
    void RefreshAll();

    // The controls.
    QPlainTextEdit* EditFieldHTML() const;
    QWebEngineView* HTMLViewer() const;
    SmartSplitter* SmartSplitter1() const;
    const controls::ControlSet& Controls() const { return controls_; }

    // The page builder, and the page the window shows (empty before the
    // first page is shown).
    PreviewHTMLPage& Page() { return page_; }
    const QByteArray& ShownPage() const { return shown_; }
    // Rebuilds done (tests watch the coalescing).
    int RefreshCount() const { return refreshes_; }

    // How long a request waits for the ones that follow it.
    static constexpr int kRefreshDelayMs = 120;

    void Event_EnableMenuItems() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PreviewHTML();
    void Event_Open();
    void Show(const QByteArray& page);

    PreviewHTMLPage page_;
    controls::ControlSet controls_;
    QTimer refreshTimer_;
    QByteArray shown_;
    int refreshes_ = 0;
    bool opening_ = true;
};
