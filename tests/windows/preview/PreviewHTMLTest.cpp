// The HTML preview window: its design, its bounds in the preferences, its
// close, the coalesced rebuilds, what it shows (and keeps showing when a
// build fails), and the viewer that runs no script and never navigates.
#include "controls/FormControls.h"
#include "controls/SmartSplitter.h"
#include "document/DocumentState.h"
#include "generator/IndexTestSupport.h"
#include "pictures/Decorations.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"
#include "windows/Backdrop.h"
#include "windows/preview/PreviewHTML.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>

#include <functional>
#include <vector>

namespace {

// The viewer's page with its navigation decision in reach.
class ProbePage : public PreviewWebPage {
public:
    // Made without a parent, so a test can keep the page as a local variable. The
    // using-declaration below makes the decision callable from the tests.
    ProbePage() : PreviewWebPage(nullptr) {}
    using PreviewWebPage::acceptNavigationRequest;
};

// The preview reads and writes process-wide statics, so each test starts from the values set in
// SetUp(). The window is shared through PreviewHTML::Get(), and TearDown() deletes whatever window
// the test left, so the next test builds its own.
class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        indextest::ResetSettings();
        // Zero stands for "nothing saved": with these four at zero the window opens at its design
        // size of 300 by 300.
        RizadiStrings::PreviewHTMLLeft = RizadiStrings::PreviewHTMLTop = 0;
        RizadiStrings::PreviewHTMLWidth = RizadiStrings::PreviewHTMLHeight = 0;
        RizadiStrings::Quitting = false;
        RizadiStrings::ShowPreviewWindow = true;
        RizadiHTML::Support = false;
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        // Links are collected in the list instead of being opened. The function holds this
        // fixture's address, so TearDown() has to clear it before the fixture goes.
        PreviewWebPage::LinkOpener = [this](const QUrl& url) { opened << url; };
        // The window layer's rule, as the program installs it.
        windows::FitEveryWindowOnScreen();
    }
    void TearDown() override {
        PreviewWebPage::LinkOpener = nullptr;
        // A test may already have deleted its window; deleting a null pointer does nothing.
        delete PreviewHTML::Existing();
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        // The failed-build test changes this name; left in place, it would reach the tests that
        // run after it.
        RizadiFichiers::CadreName = QStringLiteral("<none>");
    }

    // A picture folder with two pictures, selected.
    void Folder() {
        // The path is kept in the fixture because a test may need it later, to move the folder
        // away for instance. This helper returns void, as ASSERT_TRUE requires of the function it
        // stands in.
        root = tmp.path() + QStringLiteral("/Trip");
        ASSERT_TRUE(testsupport::makePicture(root + QStringLiteral("/beach.jpg"), 120, 90, QColor(20, 60, 220)));
        ASSERT_TRUE(testsupport::makePicture(root + QStringLiteral("/dune.png"), 90, 120, QColor(230, 200, 40)));
        RizadiFichiers::SelectedFolder = framework::FolderItem(root);
        RizadiStrings::PageTitle = QStringLiteral("Trip");
    }

    // Waits for the viewer to finish loading what it was given.
    bool Loaded(PreviewHTML& window) {
        // The spy sees only signals sent after it is made. Call this straight after RefreshAll(),
        // before anything else runs the event loop, or a load already finished would be missed and
        // the wait would last its full 20 seconds. The result is false for a load that ended in
        // failure too.
        QSignalSpy finished(window.HTMLViewer(), &QWebEngineView::loadFinished);
        return finished.wait(20000) && finished.last().value(0).toBool();
    }

    // The page hands over its text later, through a callback, so the event loop must run until
    // then. The end is told by the flag and not by the text, since a blank page gives an empty
    // text as well.
    QString ViewerText(PreviewHTML& window) {
        QString text;
        bool done = false;
        window.HTMLViewer()->page()->toPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        testsupport::waitUntil([&] { return done; });
        return text;
    }

    // Removed with its contents when the fixture is destroyed, which comes after TearDown() has
    // deleted the window.
    QTemporaryDir tmp;
    QString root;
    QList<QUrl> opened;
};

}  // namespace

TEST_F(PreviewWindow, DesignShowsThePageAloneUntilTheBarIsDragged) {
    PreviewHTML& window = PreviewHTML::Get();
    EXPECT_EQ(PreviewHTML::Existing(), &window);
    // No show() is called here: Get() itself brings the window up.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(window.windowTitle(), Constantes::TextUntitledDoc());
    EXPECT_EQ(window.size(), QSize(300, 300));
    EXPECT_EQ(window.minimumSize(), QSize(64, 64));

    // The design leaves 20 pixels at the left, right and bottom: 300 - 2 * 20 = 260 wide, and the
    // bar ends at 267 + 13 = 280. The viewer's last row, 14 + 254 - 1 = 267, is also the bar's
    // first, so the two overlap by one pixel.
    EXPECT_EQ(controls::FormRect(window.HTMLViewer()), QRect(20, 14, 260, 254));
    EXPECT_EQ(controls::FormRect(window.SmartSplitter1()), QRect(20, 267, 260, 13));
    // With no height the source is out of sight, although the control exists and is filled like
    // the viewer.
    EXPECT_EQ(controls::FormRect(window.EditFieldHTML()).height(), 0);
    EXPECT_TRUE(window.EditFieldHTML()->isReadOnly());
    EXPECT_EQ(window.EditFieldHTML()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (const char* hidden : {"ProgressWheelPreview", "Canvas1"})
        EXPECT_FALSE(window.Controls().Control(QString::fromLatin1(hidden))->isVisible()) << hidden;
    for (QWidget* control : window.Controls().All())
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    EXPECT_EQ(window.HTMLViewer()->accessibleName(), Constantes::TextPreviewWindow());

    // Dragging the bar up gives the source the viewer's lost height.
    window.SmartSplitter1()->moveDistance(-100, false);
    // 254 - 100 = 154 for the viewer, 0 + 100 = 100 for the source; the bar's top goes from 267 to
    // 167.
    EXPECT_EQ(controls::FormRect(window.HTMLViewer()).height(), 154);
    EXPECT_EQ(controls::FormRect(window.EditFieldHTML()).height(), 100);
    // The window's resizing keeps the bar and the source at the bottom.
    window.resize(400, 500);
    // The window grew by 100 by 200 from 300 by 300, so the bar's top goes from 167 to 367 and its
    // width from 260 to 360. The viewer takes all the new height, 154 + 200 = 354, and the source
    // keeps its 100.
    EXPECT_EQ(controls::FormRect(window.SmartSplitter1()), QRect(20, 367, 360, 13));
    EXPECT_EQ(controls::FormRect(window.HTMLViewer()), QRect(20, 14, 360, 354));

    // Its Edit commands go to the page.
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "FileClose"})
        EXPECT_TRUE(window.Handlers().Handles(QString::fromLatin1(name))) << name;
}

// Place and size are judged as two separate pairs, and one zero discards its whole pair. So 0,
// 120, 420, 380 keeps the size but not the place, and 140, 0, 420, 0 keeps neither.
TEST_F(PreviewWindow, SavedBoundsAreUsedOnlyWithoutZeros) {
    struct Case {
        int left, top, width, height;
        bool moved, sized;
    } cases[] = {
        {140, 120, 420, 380, true, true},
        {0, 120, 420, 380, false, true},
        {140, 0, 420, 0, false, false},
        {140, 120, 0, 380, true, false},
    };
    for (const Case& c : cases) {
        RizadiStrings::PreviewHTMLLeft = c.left;
        RizadiStrings::PreviewHTMLTop = c.top;
        RizadiStrings::PreviewHTMLWidth = c.width;
        RizadiStrings::PreviewHTMLHeight = c.height;
        PreviewHTML& window = PreviewHTML::Get();
        // For a discarded place no position is expected; only the size and the layout are checked.
        if (c.moved) {
            EXPECT_EQ(window.pos(), QPoint(c.left, c.top)) << c.left << "," << c.top;
        }
        EXPECT_EQ(window.size(), c.sized ? QSize(c.width, c.height) : QSize(300, 300)) << c.width;
        // The controls follow the saved size as they follow any resizing.
        const QSize grown = window.size() - QSize(300, 300);
        // For the saved size 420 by 380 the growth is 120 by 80: the viewer becomes 380 by 334 and
        // the bar's top 347.
        EXPECT_EQ(controls::FormRect(window.HTMLViewer()), QRect(20, 14, 260 + grown.width(), 254 + grown.height()));
        EXPECT_EQ(controls::FormRect(window.SmartSplitter1()).top(), 267 + grown.height());
        // The saved bounds are applied when a window is made, so this one must go before the next
        // case sets its own.
        delete &window;
    }

    // A place that leaves the window past the screen's edges (the first
    // place, measured from the screen's bottom right corner for a narrower
    // window, or one saved on a larger screen): shown, the window stands
    // whole within the screen's available area, its frame included, against
    // the edges it went past; the size stays.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The first place leaves 254 columns for a window of 300, so it goes past the right edge. The
    // last leaves 302 rows, enough for the window alone, so it reaches the bottom only through its
    // frame, while the first leaves 311 and must not reach it. Together they expect a frame that
    // adds 2 to 10 rows to the height.
    const struct {
        QPoint saved;
        bool pastRight, pastBottom;
    } outside[] = {
        {{area.right() - 253, area.bottom() - 310}, true, false},
        {{area.right() - 100, area.bottom() - 50}, true, true},
        {{area.left() + 40, area.bottom() + 500}, false, true},
        {{area.left() + 40, area.bottom() - 301}, false, true},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(testing::Message() << c.saved.x() << "," << c.saved.y());
        RizadiStrings::PreviewHTMLLeft = c.saved.x();
        RizadiStrings::PreviewHTMLTop = c.saved.y();
        RizadiStrings::PreviewHTMLWidth = RizadiStrings::PreviewHTMLHeight = 0;
        PreviewHTML& window = PreviewHTML::Get();
        // The frame's margins can be relied on only once the platform has put the window on the
        // screen; measured earlier, frameGeometry() could lack them.
        ASSERT_TRUE(testsupport::waitUntil([&] { return window.windowHandle()->isExposed(); }));
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Compared as two booleans, this checks both ways: a window that went past the edge must
        // touch it, and one that did not must stay off it.
        EXPECT_EQ(frame.right() == area.right(), c.pastRight);
        EXPECT_EQ(frame.bottom() == area.bottom(), c.pastBottom);
        // The two directions are corrected independently: one that needed no correction keeps its
        // saved coordinate exactly.
        if (!c.pastRight) {
            EXPECT_EQ(frame.left(), c.saved.x());
        }
        if (!c.pastBottom) {
            EXPECT_EQ(frame.top(), c.saved.y());
        }
        EXPECT_EQ(window.size(), QSize(300, 300));
        delete &window;
    }

    // Moving and sizing the window are kept.
    RizadiStrings::PreviewHTMLLeft = RizadiStrings::PreviewHTMLTop = 0;
    PreviewHTML& window = PreviewHTML::Get();
    window.move(210, 160);
    window.resize(333, 444);
    // Lets the events of the move and the resize be handled before the statics are read back.
    QCoreApplication::processEvents();
    EXPECT_EQ(RizadiStrings::PreviewHTMLLeft, 210);
    EXPECT_EQ(RizadiStrings::PreviewHTMLTop, 160);
    EXPECT_EQ(RizadiStrings::PreviewHTMLWidth, 333);
    EXPECT_EQ(RizadiStrings::PreviewHTMLHeight, 444);
}

TEST_F(PreviewWindow, ClosingHidesAndForgetsTheWindowUnlessQuitting) {
    for (const bool quitting : {false, true}) {
        RizadiStrings::ShowPreviewWindow = true;
        RizadiStrings::Quitting = quitting;
        // A QPointer turns null when its object is destroyed, so the deletion can be checked
        // without touching the dead window.
        QPointer<PreviewHTML> window = &PreviewHTML::Get();
        ASSERT_TRUE(window->close());
        EXPECT_FALSE(window->isVisible());
        // An ordinary close turns the preference off; a close while quitting leaves it on. The
        // expected value is therefore the same as the quitting flag.
        EXPECT_EQ(RizadiStrings::ShowPreviewWindow, quitting);
        // The window is gone; the next use makes a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(PreviewHTML::Existing(), nullptr);
    }
    RizadiStrings::Quitting = false;
}

TEST_F(PreviewWindow, ABurstOfRequestsIsOneRebuild) {
    Folder();
    PreviewHTML& window = PreviewHTML::Get();
    // Each request's own events are handled before the next, but the clock is
    // not let run: a loaded machine takes longer than the delay for the burst.
    for (int i = 0; i < 25; ++i) {
        // Successive requests differ, and the last one, i = 24, leaves 1 + 24 % 5 = 5 columns.
        RizadiStrings::NumberColumns = 1 + i % 5;
        window.RequestRefresh();
        // This delivers posted events but fires no timers, so the delayed rebuild cannot start
        // inside the loop.
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(window.RefreshCount(), 0);
    EXPECT_TRUE(window.RefreshPending());
    EXPECT_TRUE(testsupport::waitUntil([&] { return window.RefreshCount() > 0; }));
    // Three more delays leave time for a second rebuild to show itself, if one were still waiting.
    QTest::qWait(3 * PreviewHTML::kRefreshDelayMs);
    EXPECT_EQ(window.RefreshCount(), 1);
    // The page of the last settings.
    EXPECT_TRUE(window.ShownPage().contains("<TR>\r<TD valign=\"middle\">\r<div align=\"center\">\r<A HREF=\"beach.html\""));
    EXPECT_EQ(window.ShownPage(), window.Page().s);
}

TEST_F(PreviewWindow, ShowsThePageRenderedAndAsSource) {
    Folder();
    PreviewHTML& window = PreviewHTML::Get();
    window.RefreshAll();
    ASSERT_TRUE(Loaded(window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Trip"));
    EXPECT_EQ(window.ShownPage(), window.Page().s);
    // The source shows the page's lines.
    const QString source = window.EditFieldHTML()->toPlainText();
    // The page is built with carriage returns as line ends, while the text control gives its lines
    // back with line feeds; one side is converted so that the two can be compared.
    EXPECT_EQ(source, QString::fromLatin1(window.Page().s).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    EXPECT_TRUE(source.startsWith(QStringLiteral("<HTML>\n<HEAD>\n<TITLE>Trip</TITLE>\n")));
    // The viewer shows it as a page: its title, its caption text.
    EXPECT_EQ(window.HTMLViewer()->title(), QStringLiteral("Trip"));
    const QString text = ViewerText(window);
    EXPECT_TRUE(text.contains(QStringLiteral("beach.html"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Slideshow"))) << text.toStdString();
}

TEST_F(PreviewWindow, AFailedBuildKeepsThePreviousPage) {
    Folder();
    PreviewHTML& window = PreviewHTML::Get();
    window.RefreshAll();
    ASSERT_TRUE(Loaded(window));
    const QByteArray before = window.ShownPage();
    const QString source = window.EditFieldHTML()->toPlainText();

    // A frame set with no piece files: the build fails half-way.
    indextest::PortScope scope;
    RizadiFichiers::CadreName = QStringLiteral("Missing");
    for (QImage* piece : {&RizadiFichiers::FrameTopLeft, &RizadiFichiers::FrameTop})
        *piece = QImage(4, 4, QImage::Format_RGB32);
    // A title different from the one on show: had the new page come through, the viewer's title
    // would give it away.
    RizadiStrings::PageTitle = QStringLiteral("Trip 2");
    window.RefreshAll();
    // No load is expected, so there is no signal to wait for; the pause gives an unwanted one time
    // to arrive.
    QTest::qWait(300);
    EXPECT_EQ(window.ShownPage(), before);
    EXPECT_EQ(window.EditFieldHTML()->toPlainText(), source);
    EXPECT_EQ(window.HTMLViewer()->title(), QStringLiteral("Trip"));
    // The failure stays silent: nothing is reported through the port.
    EXPECT_TRUE(scope.port.reports.empty());
}

// The page of a folder is not shown once the document has no folder (a new
// document) or the folder is gone: the window is blank and untitled.
TEST_F(PreviewWindow, WithoutItsFolderThePageOfTheFolderIsNoLongerShown) {
    const struct {
        const char* what;
        std::function<void(const QString& folder)> change;
    } cases[] = {
        {"a new document", [](const QString&) { RizadiFichiers::SelectedFolder = framework::FolderItem(); }},
        {"the folder moved away",
         [this](const QString& folder) { ASSERT_TRUE(QDir().rename(folder, tmp.path() + QStringLiteral("/Moved"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case leaves its folder behind. Emptying the directory gives every case the
        // same start, with no "Moved" in the way of the rename.
        QDir(tmp.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tmp.path()));
        Folder();
        PreviewHTML& window = PreviewHTML::Get();
        window.RefreshAll();
        ASSERT_TRUE(Loaded(window));
        // Makes sure the page was really on show first; otherwise the blank viewer below would
        // prove nothing.
        ASSERT_TRUE(ViewerText(window).contains(QStringLiteral("beach.html")));
        ASSERT_EQ(window.windowTitle(), QStringLiteral("Trip"));

        c.change(root);
        window.RefreshAll();
        // Going blank is a load like any other, and it must finish before the viewer's text is
        // read.
        ASSERT_TRUE(Loaded(window));
        EXPECT_TRUE(window.ShownPage().isEmpty());
        EXPECT_TRUE(window.EditFieldHTML()->toPlainText().isEmpty());
        EXPECT_EQ(ViewerText(window), QString());
        EXPECT_EQ(window.windowTitle(), Constantes::TextUntitledDoc());
        delete &window;
    }
}

// Folder() is not called, so the empty selection from SetUp() stands.
TEST_F(PreviewWindow, WithoutAFolderTheWindowStaysBlank) {
    PreviewHTML& window = PreviewHTML::Get();
    window.RefreshAll();
    EXPECT_TRUE(window.ShownPage().isEmpty());
    EXPECT_TRUE(window.EditFieldHTML()->toPlainText().isEmpty());
    EXPECT_EQ(window.windowTitle(), Constantes::TextUntitledDoc());
}

TEST_F(PreviewWindow, NavigationIsRefusedAndLinksGoToTheBrowser) {
    ProbePage page;
    const QUrl own = QUrl::fromLocalFile(tmp.path() + QStringLiteral("/preview.html"));
    // Makes this address the page's own, the one against which the requests below are judged. They
    // are then put to the page directly, with no real navigation.
    page.LoadPage(own);
    using Nav = QWebEnginePage::NavigationType;
    // The page's own address is accepted in the main frame and refused in a subframe. Other
    // addresses are refused whatever the type, and only a clicked link is also handed to
    // LinkOpener; a redirect to the same address is not.
    struct Case {
        QUrl url;
        Nav type;
        bool main, accepted, opened;
    } cases[] = {
        {own, Nav::NavigationTypeTyped, true, true, false},
        {own, Nav::NavigationTypeReload, true, true, false},
        {own, Nav::NavigationTypeOther, false, false, false},
        {QUrl("https://example.org/"), Nav::NavigationTypeLinkClicked, true, false, true},
        {QUrl("https://example.org/"), Nav::NavigationTypeRedirect, true, false, false},
        {QUrl("https://example.org/"), Nav::NavigationTypeTyped, true, false, false},
        {QUrl("file:///etc/hostname"), Nav::NavigationTypeFormSubmitted, true, false, false},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(page.acceptNavigationRequest(c.url, c.type, c.main), c.accepted) << c.url.toString().toStdString();
        // Comparing the whole list also checks that a clicked link is handed over just once.
        EXPECT_EQ(opened, c.opened ? QList<QUrl>{c.url} : QList<QUrl>()) << c.url.toString().toStdString();
    }
}

TEST_F(PreviewWindow, ThePageRunsNoScriptAndFollowsNoRefresh) {
    Folder();
    RizadiStrings::HTMLinEntetePiedPage = true;
    // With a delay of 0 this refresh is due as soon as the page has loaded; if followed, it would
    // change the viewer's address.
    RizadiHTML::HeadHead = QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;URL=https://example.org/\">");
    // If it ran, the script would replace the title "Trip", which the viewer is checked for below.
    RizadiHTML::Entete = QStringLiteral("<script>document.title = 'scripted';</script>");
    PreviewHTML& window = PreviewHTML::Get();
    window.RefreshAll();
    ASSERT_TRUE(Loaded(window));
    const QUrl shown = window.HTMLViewer()->url();
    // Time for the refresh to act after the load; checked at once, the address could still be
    // unchanged.
    QTest::qWait(1500);
    EXPECT_EQ(window.HTMLViewer()->url(), shown);
    EXPECT_EQ(window.HTMLViewer()->title(), QStringLiteral("Trip"));
    // A refresh is not a click, so its address must not reach LinkOpener either.
    EXPECT_TRUE(opened.isEmpty());
}
