// The floating windows, the magnifier and the HTML preview: tool windows of
// the main window, so they stay above it (transient for it); and the HTML
// preview placed and sized where it was left before it is first shown,
// whichever way it opens.
#include "ProgramForWindows.h"
#include "app/base/RizadiInterface.h"
#include "document/OperationLayer.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "windows/dialogs/ZoomWindow.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/WindowLayer.h"
#include "windows/preview/PreviewHTML.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <optional>

namespace {

class FloatingWindows : public ::testing::Test {
protected:
    void SetUp() override {
        windowtests::StartProgram(&layer);
        RizadiStrings::PicPreview = QImage(40, 30, QImage::Format_RGB32);
        RizadiStrings::PicPreview.fill(Qt::darkCyan);
    }
    void TearDown() override {
        delete ZoomWindow::Existing();
        delete PreviewHTML::Existing();
        RizadiStrings::PicPreview = QImage();
        RizadiStrings::ShowPreviewWindow = false;
        RizadiInterface::ZoomWindowVisible = false;
        windowtests::LetJobsEnd();
        delete DialogPrev::Existing();
        RizadiInterface::SetWindowPort(nullptr);
    }
    WindowLayer layer;
};

// Records the geometry of the window named `name` when it is first shown.
class FirstShow : public QObject {
public:
    explicit FirstShow(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }
    ~FirstShow() override { qApp->removeEventFilter(this); }
    std::optional<QRect> geometry;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget && widget->objectName() == name_ && !geometry)
            geometry = QRect(widget->pos(), widget->size());
        return false;
    }

private:
    QString name_;
};

}  // namespace

TEST_F(FloatingWindows, TheMagnifierAndThePreviewAreToolWindowsOfTheMainWindow) {
    DialogPrev& main = DialogPrev::Get();
    main.show();
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } cases[] = {
        {"the magnifier",
         [] {
             ZoomWindow::ToggleFromToolbar();
             return ZoomWindow::Existing();
         }},
        {"the HTML preview",
         [this] {
             layer.showHtmlPreview();
             return PreviewHTML::Existing();
         }},
    };
    for (const auto& c : cases) {
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_TRUE(window->isVisible()) << c.name;
        EXPECT_TRUE(window->isWindow()) << c.name;
        EXPECT_EQ(window->windowType(), Qt::Tool) << c.name;
        EXPECT_EQ(window->parentWidget(), &main) << c.name;
        ASSERT_NE(window->windowHandle(), nullptr) << c.name;
        EXPECT_EQ(window->windowHandle()->transientParent(), main.windowHandle()) << c.name;
    }
}

TEST_F(FloatingWindows, ThePreviewStandsWhereItWasLeftFromItsFirstShowingWhicheverWayItOpens) {
    const QRect saved(140, 90, 520, 410);
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        // A folder read at the start asks for the page: the window is made.
        {"a refresh request",
         [] {
             RizadiStrings::ShowPreviewWindow = true;
             RizadiInterface::RefreshHTMLPreview();
         }},
        {"the View command", [this] { layer.showHtmlPreview(); }},
    };
    for (const auto& c : cases) {
        RizadiStrings::PreviewHTMLLeft = saved.left();
        RizadiStrings::PreviewHTMLTop = saved.top();
        RizadiStrings::PreviewHTMLWidth = saved.width();
        RizadiStrings::PreviewHTMLHeight = saved.height();
        FirstShow shown(QStringLiteral("PreviewHTML"));
        c.open();
        QPointer<PreviewHTML> window = PreviewHTML::Existing();
        ASSERT_FALSE(window.isNull()) << c.name;
        // Already there when the window manager is asked to map it.
        ASSERT_TRUE(shown.geometry.has_value()) << c.name;
        EXPECT_EQ(*shown.geometry, saved) << c.name;
        EXPECT_EQ(QRect(window->pos(), window->size()), saved) << c.name;
        delete window;
    }
}
