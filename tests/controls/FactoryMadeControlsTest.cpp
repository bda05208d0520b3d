// The main window's columns made by the control factory from their rows:
// the bars set themselves up after the window is shown, raise their own
// Open, take their design values from the rows, their Moved handlers keep
// the gaps between the columns, and they stay within the window however it
// shrinks.
#include "SplitterTestSupport.h"
#include "controls/ControlFactory.h"
#include "controls/CvDblClk.h"
#include "controls/FilesBox.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using controls::ControlEvent;
using controls::ControlRow;

// clang-format off
const ControlRow kColumns[] = {
    {.kind = "TabPanel", .name = "TabPanelFilesFavorites", .geometry = {5, 2, 179, 630}, .rows = {Constantes::StaticFiles, Constantes::StaticFavorites},
     .properties = {{"LockBottom", true}}},
    {.kind = "FilesBox", .name = "ListBoxFolder", .parent = "TabPanelFilesFavorites", .page = 1, .geometry = {13, 38, 167, 585},
     .properties = {{"LockBottom", true}}},
    {.kind = "Listbox", .name = "ListBoxFavorites", .parent = "TabPanelFilesFavorites", .page = 2, .geometry = {13, 38, 167, 585},
     .properties = {{"LockBottom", true}}},
    {.kind = "CvDblClk", .name = "CvPreview", .geometry = {387, 9, 520, 615},
     .properties = {{"LockRight", true}, {"LockBottom", true}}},
    {.kind = "Listbox", .name = "ListPreview", .geometry = {201, 9, 171, 615}, .properties = {{"LockBottom", true}}},
    {.kind = "SmartSplitter", .name = "CanvasSplitter", .geometry = {370, 9, 14, 615}, .events = {"Open", "Moved"},
     .properties = {{"MinLimit", 300}, {"MaxLimit", 500}, {"MinLimitOffset", 1}, {"MaxLimitOffset", 1}, {"LockBottom", true}}},
    {.kind = "SmartSplitter", .name = "CanvasSplitterFolders", .geometry = {186, 9, 14, 615}, .events = {"Open", "Moved"},
     .properties = {{"MinLimit", 100}, {"MaxLimit", 280}, {"MinLimitOffset", 1}, {"MaxLimitOffset", 1}, {"LockBottom", true}}},
};
// clang-format on

class FactoryColumns : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"CanvasSplitter", "CanvasSplitterFolders"}) {
            handlers.Add(QString(name) + "_Open", [this](const ControlEvent& e) {
                opened << e.control->objectName();
                static_cast<SmartSplitter*>(e.control)->setHandleType(4);
            });
            handlers.Add(QString(name) + "_Moved", [this](const ControlEvent&) { keepGaps(); });
        }
        window.resize(912, 640);
        controls::CreateControls(&window, kColumns, handlers, set);
        listBar = set.As<SmartSplitter>("CanvasSplitter");
        foldersBar = set.As<SmartSplitter>("CanvasSplitterFolders");
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kPatienceMs));
        QCoreApplication::processEvents();
    }
    // The main window's rule: 100 pixels between the columns.
    void keepGaps() {
        auto* preview = set.Control("CvPreview");
        foldersBar->MaxLimit = At(listBar).x() - 100;
        listBar->MinLimit = At(foldersBar).x() + At(foldersBar).width() + 100;
        listBar->MaxLimit = At(preview).x() + At(preview).width() - 100;
    }

    QWidget window;
    controls::ControlHandlers handlers;
    controls::ControlSet set;
    QStringList opened;
    SmartSplitter* listBar = nullptr;
    SmartSplitter* foldersBar = nullptr;
};

TEST_F(FactoryColumns, EachBarOpensOnceWithItsDesignValues) {
    EXPECT_EQ(opened, (QStringList{"CanvasSplitter", "CanvasSplitterFolders"}));
    EXPECT_TRUE(foldersBar->initialized());
    EXPECT_EQ(foldersBar->MinLimit, 100);
    EXPECT_EQ(foldersBar->MaxLimit, 280);
    EXPECT_EQ(foldersBar->MinLimitOffset, 1);
    EXPECT_TRUE(foldersBar->handleDimple);
    EXPECT_EQ(foldersBar->handleCount, 1);
    ExpectAttachments(*foldersBar, {{set.Control("TabPanelFilesFavorites"), true, false, true, 28},
                                    {set.Control("ListBoxFolder"), true, false, true, 20},
                                    {set.Control("ListBoxFavorites"), true, false, true, 20},
                                    {set.Control("ListPreview"), false, true, true, 20}});
    ExpectAttachments(*listBar, {{set.Control("CvPreview"), false, true, true, 2},
                                 {set.Control("ListPreview"), true, false, true, 20}});
}

TEST_F(FactoryColumns, TheMovedHandlersKeepAHundredPixelsBetweenTheColumns) {
    listBar->behave();
    foldersBar->behave();
    EXPECT_EQ(foldersBar->MaxLimit, 270);  // 370 − 100
    EXPECT_EQ(listBar->MinLimit, 300);     // 186 + 14 + 100
    EXPECT_EQ(listBar->MaxLimit, 807);     // 387 + 520 − 100
    foldersBar->moveDistance(200, false);  // asks for 386: snaps onto 270
    EXPECT_EQ(At(foldersBar).x(), 270);
    EXPECT_EQ(listBar->MinLimit, 384);
    listBar->moveDistance(-100, false);  // asks for 270: snaps onto its new minimum
    EXPECT_EQ(At(listBar).x(), 384);
    // The image list: moved along by the first bar (201 + 84), then
    // stretched by the second (171 − 84 + 14).
    EXPECT_EQ(At(set.Control("ListPreview")), QRect(285, 9, 101, 615));
}

TEST_F(FactoryColumns, TheWindowGrowsAndTheBarsLayTheirControlsOutAgain) {
    window.resize(1012, 700);
    listBar->behave();
    foldersBar->behave();
    // The preview follows the window's right and bottom edges; the bars and
    // lists its bottom edge.
    EXPECT_EQ(At(set.Control("CvPreview")), QRect(387, 9, 620, 675));
    EXPECT_EQ(At(listBar), QRect(370, 9, 14, 675));
    EXPECT_EQ(listBar->MaxLimit, 907);
}

TEST_F(FactoryColumns, TheBarsAndThePreviewStayInTheWindowHoweverItShrinks) {
    const struct {
        const char* name;
        int step;  // pixels the window loses at a time
    } cases[] = {
        {"in one step (maximized, then restored)", 1366 - 912},
        {"in steps", 40},
        {"pixel by pixel", 1},
    };
    auto* preview = set.Control("CvPreview");
    // A holder that only lays its bars out again after a resize: the limits
    // stay those of the larger window.
    const auto layOut = [this] {
        listBar->behave();
        foldersBar->behave();
    };
    for (const auto& c : cases) {
        window.resize(1366, 700);
        layOut();
        keepGaps();
        // The image list as wide as it can be: the preview keeps 100 pixels.
        listBar->moveDistance(2000, false);
        ASSERT_EQ(At(listBar).x(), 1366 - 5 - 100) << c.name;
        for (int width = 1366; width > 912;) {
            width = std::max(912, width - c.step);
            window.resize(width, 700);
            layOut();
        }
        EXPECT_LE(At(listBar).x() + At(listBar).width(), 912) << c.name;
        EXPECT_EQ(At(preview).x() + At(preview).width(), 912 - 5) << c.name;
        EXPECT_EQ(At(preview).x(), At(listBar).x() + 17) << c.name;
        EXPECT_GE(At(preview).width(), 100 - 17) << c.name;
        EXPECT_TRUE(preview->isVisible()) << c.name;
        EXPECT_EQ(At(set.Control("ListPreview")).x() + At(set.Control("ListPreview")).width(), At(listBar).x() + 2)
            << c.name;
        // Back to its design.
        listBar->moveDistance(370 - At(listBar).x(), false);
    }
}

}  // namespace
