// The core reaches the HTML preview through the window layer: a refresh
// request creates the window and schedules one rebuild; the View command's
// show and hide reach the same window.
#include "app/base/RizadiInterface.h"
#include "document/OperationLayer.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "windows/main/WindowLayer.h"
#include "windows/preview/PreviewHTML.h"

#include <gtest/gtest.h>

namespace {

class PreviewRouting : public ::testing::Test {
protected:
    void SetUp() override { RizadiInterface::SetWindowPort(&layer); }
    void TearDown() override {
        delete PreviewHTML::Existing();
        RizadiInterface::SetWindowPort(nullptr);
        RizadiStrings::ShowPreviewWindow = false;
    }
    WindowLayer layer;
};

}  // namespace

TEST_F(PreviewRouting, ARefreshRequestCreatesTheWindowAndSchedulesOneRebuild) {
    RizadiStrings::ShowPreviewWindow = false;
    RizadiInterface::RefreshHTMLPreview();
    EXPECT_EQ(PreviewHTML::Existing(), nullptr);

    RizadiStrings::ShowPreviewWindow = true;
    RizadiInterface::RefreshHTMLPreview();
    RizadiInterface::RefreshHTMLPreview();
    PreviewHTML* window = PreviewHTML::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->RefreshPending());
    EXPECT_EQ(window->RefreshCount(), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !window->RefreshPending(); }));
    EXPECT_EQ(window->RefreshCount(), 1);
}

TEST_F(PreviewRouting, ShowAndHideReachTheSameWindow) {
    layer.hideHtmlPreview();  // none yet: nothing is made
    EXPECT_EQ(PreviewHTML::Existing(), nullptr);
    layer.showHtmlPreview();
    PreviewHTML* window = PreviewHTML::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    layer.hideHtmlPreview();
    EXPECT_FALSE(window->isVisible());
    layer.showHtmlPreview();
    EXPECT_EQ(PreviewHTML::Existing(), window);
    EXPECT_TRUE(window->isVisible());
}
