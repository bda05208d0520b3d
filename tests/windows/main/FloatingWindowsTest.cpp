// The floating windows, the magnifier and the HTML preview: tool windows of
// the main window, so they stay above it (transient for it).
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
#include <QWindow>

#include <functional>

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
