#include "windows/preview/PreviewHTML.h"

#include "controls/SmartSplitter.h"
#include "framework/AtomicFile.h"
#include "framework/FolderItem.h"
#include "platform/LaunchFile.h"
#include "settings/RecentDocuments.h"
#include "settings/Settings.h"
#include "texts/Constantes.h"
#include "windows/Backdrop.h"

#include <QCloseEvent>
#include <QDir>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <array>

#include <unistd.h>

namespace {

QPointer<PreviewHTML> g_instance;

const QString kPageFile = QStringLiteral("preview.html");

using controls::ControlRow;
using controls::Locks;
using controls::Property;

QString Untitled() { return Constantes::TextUntitledDoc(); }

// The window's design: size, title and limits, then its controls in the
// order they are made. Positions are left, top, width, height; the locks
// name the edges that follow the window's edges when it is resized.
const controls::PropertyList kWindow = {
    {QStringLiteral("Width"), 300},     {QStringLiteral("Height"), 300},    {QStringLiteral("MinWidth"), 64},
    {QStringLiteral("MinHeight"), 64},  {QStringLiteral("MaxWidth"), 32000}, {QStringLiteral("MaxHeight"), 32000},
    {QStringLiteral("Resizeable"), true},
};

const std::array<ControlRow, 5>& Rows()
{
    static const std::array<ControlRow, 5> rows = [] {
        std::array<ControlRow, 5> r;
        // The page source: read-only, starts with no height.
        r[0] = {.kind = QStringLiteral("TextArea"), .name = QStringLiteral("EditFieldHTML"),
                .geometry = {20, 280, 261, 0}, .events = {QStringLiteral("TextChange")},
                .properties = Locks(true, false, true, true)};
        r[0].properties << Property{QStringLiteral("ReadOnly"), true} << Property{QStringLiteral("TextFont"),
                                                                                  QStringLiteral("System")};
        // The rendered page.
        r[1] = {.kind = QStringLiteral("HTMLViewer"), .name = QStringLiteral("HTMLViewer"),
                .geometry = {20, 14, 260, 254}, .caption = Constantes::TextPreviewWindow,
                .properties = Locks(true, true, true, true)};
        // The bar between them.
        r[2] = {.kind = QStringLiteral("SmartSplitter"), .name = QStringLiteral("SmartSplitter1"),
                .geometry = {20, 267, 260, 13}, .properties = Locks(true, false, true, true)};
        // Two controls of the design that nothing shows.
        r[3] = {.kind = QStringLiteral("ProgressBar"), .name = QStringLiteral("ProgressWheelPreview"),
                .geometry = {0, 0, 16, 16},
                .properties = {{QStringLiteral("Visible"), false}, {QStringLiteral("Maximum"), 0}}};
        r[4] = {.kind = QStringLiteral("Canvas"), .name = QStringLiteral("Canvas1"), .geometry = {20, 0, 15, 17},
                .properties = {{QStringLiteral("Visible"), false}, {QStringLiteral("Enabled"), false}}};
        return r;
    }();
    return rows;
}

// The page source as lines on screen: the page's line ends are CRs.
QString SourceText(const QByteArray& page)
{
    QString text = QString::fromLatin1(page);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

// ---------------------------------------------------------------- the viewer's page

PreviewWebPage::PreviewWebPage(QObject* parent) : QWebEnginePage(parent)
{
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // The page is a local file that shows other local files.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
}

void PreviewWebPage::LoadPage(const QUrl& url)
{
    page_ = url;
    load(url);
}

bool PreviewWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        OpenLink(url);
        return false;
    }
    // Only the window's own page is ever shown in the viewer.
    return isMainFrame && url == page_ &&
           (type == NavigationTypeTyped || type == NavigationTypeOther || type == NavigationTypeReload);
}

QWebEnginePage* PreviewWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

void PreviewWebPage::OpenLink(const QUrl& url)
{
    if (LinkOpener) {
        LinkOpener(url);
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        LaunchFile::OpenUrlWith(RizadiStrings::Brows, url);
        return;
    }
    if (scheme == QLatin1String("file")) {
        // "file://localhost/..." names a file of this machine.
        const QString host = url.host();
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return;
        const framework::FolderItem file(url.path());
        // The page's relative links (the picture and slideshow pages) lead
        // nowhere until the site is made: only an existing file opens.
        if (!file.IsNil() && file.Exists() && !file.Directory())
            RizadiFichiers::LaunchFolderItem(file);
    }
}

// ---------------------------------------------------------------- the window

PreviewHTML& PreviewHTML::Get()
{
    if (!g_instance)
        g_instance = new PreviewHTML();
    return *g_instance;
}

void PrepareWebEngine() {
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}

PreviewHTML* PreviewHTML::Existing()
{
    return g_instance.data();
}

PreviewHTML::PreviewHTML() : QWidget(windows::MainWindow(), Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose, true);
    setObjectName(QStringLiteral("PreviewHTML"));
    setWindowTitle(Untitled());
    controls::ApplyWindowProperties(this, kWindow);

    controls::RegisterControlKind(QStringLiteral("HTMLViewer"), [](QWidget* parent) {
        PrepareWebEngine();
        auto* view = new QWebEngineView(parent);
        view->setPage(new PreviewWebPage(view));
        return view;
    });
    controls::ControlHandlers handlers;
    // The source's text changes only when the page is shown again.
    handlers.Add(QStringLiteral("EditFieldHTML_TextChange"), [](const controls::ControlEvent&) {});
    controls::CreateControls(this, Rows(), handlers, controls_);

    QPlainTextEdit* source = EditFieldHTML();
    // The bar takes its neighbours now; the source below it grows as the
    // bar goes up (a text area is a multi-line field).
    SmartSplitter1()->attachNearbyControls();
    SmartSplitter1()->setAttachedControlShouldResize(source, true);
    source->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    source->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    source->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    source->setTabChangesFocus(true);
    // The selection shows only while the source is active.
    QPalette palette = source->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
    source->setPalette(palette);

    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshDelayMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &PreviewHTML::RefreshAll);

    // The Edit menu's commands go to the page; Close closes the window.
    const auto pageAction = [this](QWebEnginePage::WebAction action) {
        return [this, action] {
            HTMLViewer()->page()->triggerAction(action);
            return true;
        };
    };
    Handlers().Add(QStringLiteral("EditCut"), pageAction(QWebEnginePage::Cut));
    Handlers().Add(QStringLiteral("EditCopy"), pageAction(QWebEnginePage::Copy));
    Handlers().Add(QStringLiteral("EditPaste"), pageAction(QWebEnginePage::Paste));
    Handlers().Add(QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });

    // Placed and sized before it is shown: the window manager maps it where
    // and as large as it was left (a place or size changed just after the
    // mapping can be overridden by the window manager's own). The controls
    // follow the saved size as they follow any resizing.
    Event_Open();
    show();
    opening_ = false;
}

PreviewHTML::~PreviewHTML() = default;

QPlainTextEdit* PreviewHTML::EditFieldHTML() const
{
    return controls_.As<QPlainTextEdit>(QStringLiteral("EditFieldHTML"));
}

QWebEngineView* PreviewHTML::HTMLViewer() const
{
    return controls_.As<QWebEngineView>(QStringLiteral("HTMLViewer"));
}

SmartSplitter* PreviewHTML::SmartSplitter1() const
{
    return controls_.As<SmartSplitter>(QStringLiteral("SmartSplitter1"));
}

void PreviewHTML::Event_Open()
{
    // A saved place or size with a zero in it is not used.
    if (RizadiStrings::PreviewHTMLLeft != 0 && RizadiStrings::PreviewHTMLTop != 0)
        move(RizadiStrings::PreviewHTMLLeft, RizadiStrings::PreviewHTMLTop);
    if (RizadiStrings::PreviewHTMLWidth != 0 && RizadiStrings::PreviewHTMLHeight != 0)
        resize(RizadiStrings::PreviewHTMLWidth, RizadiStrings::PreviewHTMLHeight);
    // The first place is measured from the screen's bottom right corner for a
    // narrower window, and a saved place may be from a larger screen: shown,
    // the window is fitted on its screen with its frame, as every window is
    // (windows/Backdrop.h).
}

void PreviewHTML::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (opening_)
        return;
    RizadiStrings::PreviewHTMLTop = y();
    RizadiStrings::PreviewHTMLLeft = x();
}

void PreviewHTML::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (opening_)
        return;
    RizadiStrings::PreviewHTMLHeight = height();
    RizadiStrings::PreviewHTMLWidth = width();
}

void PreviewHTML::closeEvent(QCloseEvent* event)
{
    hide();
    if (!RizadiStrings::Quitting) {
        if (framework::MenuBar* bar = framework::ApplicationMenuBar())
            if (framework::MenuItem* item = bar->FindItem(QStringLiteral("WindowPreview")))
                item->SetChecked(false);
        RizadiStrings::ShowPreviewWindow = false;
    }
    event->accept();
}

void PreviewHTML::Event_EnableMenuItems()
{
    framework::MenuBar* bar = framework::ApplicationMenuBar();
    if (!bar)
        return;
    if (framework::MenuItem* item = bar->FindItem(QStringLiteral("FileClose")))
        item->SetEnabled(true);
    if (framework::MenuItem* item = bar->FindItem(QStringLiteral("EditCopy")))
        item->SetEnabled(HTMLViewer()->hasSelection());
}

void PreviewHTML::RequestRefresh()
{
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

void PreviewHTML::RefreshAll()
{
    refreshTimer_.stop();
    ++refreshes_;
    const PreviewHTMLPage::Result result = page_.Build();
    if (result == PreviewHTMLPage::Result::NoFolder) {
        // No picture folder (a new document), or it is gone: there is no
        // page to show, and the page of the folder shown before is not it.
        setWindowTitle(Untitled());
        Show(QByteArray());
        return;
    }
    setWindowTitle(page_.Title);
    if (result == PreviewHTMLPage::Result::Built)
        Show(page_.s);
}

void PreviewHTML::Show(const QByteArray& page)
{
    // Nothing shown before, nothing to show now: the window stays blank.
    if (page.isEmpty() && shown_.isEmpty())
        return;
    // The viewer reads the page from the window's private folder, where its
    // address lets it show the pictures' file addresses.
    const QString folder = page_.PrivateFolder();
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).filePath(kPageFile);
    if (!framework::WriteFileAtomically(path, page, nullptr, /*durable=*/false))
        return;
    shown_ = page;
    EditFieldHTML()->setPlainText(SourceText(page));
    static_cast<PreviewWebPage*>(HTMLViewer()->page())->LoadPage(QUrl::fromLocalFile(path));
}
