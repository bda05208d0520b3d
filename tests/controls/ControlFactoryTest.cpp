// The control factory: a window's controls made from their rows, with their
// texts, places, accessible names, focus order, events and locks.
#include "controls/Canvas.h"
#include "controls/ControlFactory.h"
#include "controls/EditFieldChiifres.h"
#include "controls/FormControls.h"
#include "framework/Failure.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <string_view>

namespace {

using controls::ControlEvent;
using controls::ControlRow;
using namespace std::string_view_literals;

// A small window: a tab panel with two pages, a label and a field on
// page 1, a popup and two array elements on page 2, a canvas and a button
// on the window.
// clang-format off
const ControlRow kRows[] = {
    {.kind = "TabPanel", .name = "TabPanelSection", .geometry = {10, 10, 300, 200}, .rows = {Constantes::CaptionImage, Constantes::TextFiles}},
    {.kind = "StaticText", .name = "StaticColumns", .parent = "TabPanelSection", .page = 1, .geometry = {20, 50, 120, 16}, .caption = Constantes::Columns},
    {.kind = "EditFieldChiifres", .name = "EditColumns", .parent = "TabPanelSection", .page = 1, .geometry = {150, 48, 60, 22}, .helpTag = Constantes::Columns, .tabIndex = 2, .events = {"TextChange"}},
    {.kind = "TextField", .name = "EditTitle", .parent = "TabPanelSection", .page = 1, .geometry = {20, 80, 190, 22}, .tabIndex = 1},
    {.kind = "PopupMenu", .name = "PopupCadres", .parent = "TabPanelSection", .page = 2, .geometry = {20, 50, 150, 22}, .helpTag = Constantes::CaptionImage, .rows = {Constantes::CaptionCrop, Constantes::CaptionSepia}, .events = {"Change", "Open"}},
    {.kind = "CheckBox", .name = "CheckSide", .index = 0, .parent = "TabPanelSection", .page = 2, .geometry = {20, 80, 100, 20}, .caption = Constantes::CaptionCrop, .events = {"Action"}},
    {.kind = "CheckBox", .name = "CheckSide", .index = 1, .parent = "TabPanelSection", .page = 2, .geometry = {20, 100, 100, 20}, .caption = Constantes::CaptionSepia, .events = {"Action"}},
    {.kind = "Canvas", .name = "CanvasPreview", .geometry = {320, 10, 60, 60}, .events = {"Paint", "Open"}},
    {.kind = "PushButton", .name = "PushOk", .geometry = {320, 180, 70, 24}, .caption = Constantes::CaptionSave, .events = {"Action"},
     .properties = {{"Default", true}, {"LockLeft", false}, {"LockTop", false}, {"LockRight", true}, {"LockBottom", true}}},
    {.kind = "Separator", .name = "SeparatorWide", .geometry = {10, 220, 380, 4},
     .properties = {{"LockRight", true}}},
};
// clang-format on

class ControlFactoryTest : public ::testing::Test {
protected:
    // Adds a handler for every event the rows list, then makes the controls. The window is not
    // shown here: some tests need it hidden, and one resizes it before its first show.
    void SetUp() override {
        handlers.Add("EditColumns_TextChange", [this](const ControlEvent& e) { log << "text " + Name(e); });
        handlers.Add("PopupCadres_Change", [this](const ControlEvent& e) { log << "change " + Name(e); });
        // The Open handlers run inside CreateControls, so the log already has entries when a test
        // body starts.
        handlers.Add("PopupCadres_Open", [this](const ControlEvent& e) { log << "open " + Name(e); });
        handlers.Add("CheckSide_Action", [this](const ControlEvent& e) { log << "action " + Name(e); });
        handlers.Add("CanvasPreview_Open", [this](const ControlEvent& e) { log << "open " + Name(e); });
        handlers.Add("CanvasPreview_Paint", [this](const ControlEvent& e) {
            // The painter comes with the event. This red square is what the canvas test later
            // looks for in the grabbed picture.
            e.graphics->fillRect(0, 0, 10, 10, Qt::red);
            log << "paint " + Name(e);
        });
        handlers.Add("PushOk_Action", [this](const ControlEvent& e) { log << "action " + Name(e); });
        // The rows' places belong to this size, and locked edges are measured from it. PushOk ends
        // at 320 + 70 = 390 and 180 + 24 = 204, so it keeps 10 pixels on the right and 36 at the
        // bottom.
        window.resize(400, 240);
        controls::CreateControls(&window, kRows, handlers, set);
    }
    // Finds the name from the control pointer in the event but prints the index the event carries,
    // so a log entry such as "CheckSide(1)" checks both at once. A control outside an array is
    // logged by its name alone.
    QString Name(const ControlEvent& e) const {
        const auto [name, index] = set.NameOf(e.control);
        return index == controls::kNoIndex ? name : QString("%1(%2)").arg(name).arg(e.index);
    }
    QWidget window;
    controls::ControlHandlers handlers;
    controls::ControlSet set;
    QStringList log;
};

TEST_F(ControlFactoryTest, EveryRowBecomesItsWidgetRegisteredByNameAndIndex) {
    EXPECT_NE(set.As<QTabWidget>("TabPanelSection"), nullptr);
    EXPECT_NE(set.As<QLabel>("StaticColumns"), nullptr);
    EXPECT_NE(set.As<EditFieldChiifres>("EditColumns"), nullptr);
    EXPECT_NE(set.As<QLineEdit>("EditTitle"), nullptr);
    EXPECT_NE(set.As<QComboBox>("PopupCadres"), nullptr);
    EXPECT_NE(set.As<controls::Canvas>("CanvasPreview"), nullptr);
    // Both boxes share one name and differ only in their index, so the index has to be part of the
    // lookup.
    QCheckBox* first = set.As<QCheckBox>("CheckSide", 0);
    QCheckBox* second = set.As<QCheckBox>("CheckSide", 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(set.Control("CheckSide"), nullptr) << "an array element is found with its index";
    // One entry for each row: no row was dropped, and the pages made for the tab panel are not
    // registered as controls.
    EXPECT_EQ(set.All().size(), int(std::size(kRows)));
    EXPECT_EQ(controls::KindOf(set.Control("EditTitle")), controls::Kind::TextField);
    // Pages hold their controls; the window holds the others.
    QTabWidget* tabs = set.As<QTabWidget>("TabPanelSection");
    // The tab panel's row lists two captions and no page count, so the captions alone decide how
    // many pages there are.
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Files");
    // Page 1 in a row is the tab widget's index 0.
    EXPECT_EQ(set.Control("StaticColumns")->parentWidget(), tabs->widget(0));
    EXPECT_EQ(set.Control("PopupCadres")->parentWidget(), tabs->widget(1));
    EXPECT_EQ(set.Control("PushOk")->parentWidget(), &window);
}

TEST_F(ControlFactoryTest, TextsComeFromTheLocalizedTextsAndGiveTheAccessibleName) {
    EXPECT_EQ(set.As<QLabel>("StaticColumns")->text(), Constantes::Columns());
    EXPECT_EQ(set.As<QCheckBox>("CheckSide", 1)->text(), Constantes::CaptionSepia());
    QComboBox* popup = set.As<QComboBox>("PopupCadres");
    ASSERT_EQ(popup->count(), 2);
    EXPECT_EQ(popup->itemText(1), Constantes::CaptionSepia());
    EXPECT_EQ(set.Control("EditColumns")->toolTip(), Constantes::Columns());
    // The cases cover each source of an accessible name in order of preference: the caption, then
    // the help tag, then the control's own name.
    const struct {
        const char* name;
        qint32 index;
        QString accessible;
    } cases[] = {
        {"StaticColumns", controls::kNoIndex, Constantes::Columns()},  // its caption
        {"EditColumns", controls::kNoIndex, Constantes::Columns()},    // no caption: its help tag
        {"PopupCadres", controls::kNoIndex, Constantes::CaptionImage()},
        {"CheckSide", 0, Constantes::CaptionCrop()},
        {"PushOk", controls::kNoIndex, Constantes::CaptionSave()},
        {"EditTitle", controls::kNoIndex, "EditTitle"},  // neither: its name
    };
    for (const auto& c : cases) {
        QWidget* control = set.Control(c.name, c.index);
        // A name no user would understand counts as none for the check: the name itself is asked of the control.
        const QString name =
            c.accessible == QLatin1String(c.name) ? control->accessibleName() : testsupport::AccessibleName(control);
        EXPECT_EQ(name, c.accessible) << c.name;
    }
    // A caption made only of spaces counts as no caption, so the help tag is used.
    EXPECT_EQ(controls::AccessibleNameOf("  ", "Tip", "Name"), "Tip");
}

TEST_F(ControlFactoryTest, ControlsStandAtTheirWindowCoordinatesOnPagesToo) {
    // The window has to be shown first, because the tab pages get their final place only once the
    // panel is laid out.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kPatienceMs));
    for (const ControlRow& row : kRows) {
        QWidget* control = set.Control(row.name, row.index);
        // A control on a page has the page as its parent, so its own position differs from its
        // row. If a page began at (12, 35) in the window, EditColumns, listed at (150, 48), would
        // stand at (138, 13) on it; FormRect must give back the listed place.
        EXPECT_EQ(controls::FormRect(control), row.geometry) << row.name.toStdString();
    }
    // This row is 380 wide and 4 high, so the line must be horizontal.
    EXPECT_EQ(qobject_cast<QFrame*>(set.Control("SeparatorWide"))->frameShape(), QFrame::HLine);
}

TEST_F(ControlFactoryTest, LockedEdgesFollowTheWindow) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kPatienceMs));
    // The window grows by 60 in width and 30 in height, and the expected places below follow from
    // these two numbers.
    window.resize(460, 270);
    // Runs the event loop once, so that the resize is handled before the places are read.
    QTest::qWait(0);
    // PushOk turns its left and top locks off, so it moves by the full growth: 320 + 60 = 380 and
    // 180 + 30 = 210, at its old size.
    EXPECT_EQ(controls::FormRect(set.Control("PushOk")), QRect(380, 210, 70, 24)) << "right and bottom locked: moves";
    // The row sets only LockRight, and the left edge is locked by default, so the width grows from
    // 380 to 440. The bottom is not locked, so y stays 220.
    EXPECT_EQ(controls::FormRect(set.Control("SeparatorWide")), QRect(10, 220, 440, 4)) << "both sides: stretches";
    EXPECT_EQ(controls::FormRect(set.Control("CanvasPreview")), QRect(320, 10, 60, 60)) << "left and top: stays";
}

TEST_F(ControlFactoryTest, LockedEdgesFollowAResizeMadeBeforeTheFirstShow) {
    // A window given its final size before it is ever shown (a full-screen
    // window, a window placed at its saved bounds): Qt tells that resize
    // without the size before it, and the controls still follow it.
    window.resize(460, 270);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kPatienceMs));
    // These are the same places as when the window is shown first and resized afterwards: the
    // growth counts from the 400 by 240 at which the controls were made.
    EXPECT_EQ(controls::FormRect(set.Control("PushOk")), QRect(380, 210, 70, 24));
    EXPECT_EQ(controls::FormRect(set.Control("SeparatorWide")), QRect(10, 220, 440, 4));
    EXPECT_EQ(controls::FormRect(set.Control("CanvasPreview")), QRect(320, 10, 60, 60));
    // And later resizes go on from there.
    window.resize(400, 240);
    QTest::qWait(0);
    // Back at the first size, the controls must stand exactly where their rows put them. Growth
    // counted twice, or missed once, would leave them shifted by 60 and 30.
    EXPECT_EQ(controls::FormRect(set.Control("PushOk")), QRect(320, 180, 70, 24));
    EXPECT_EQ(controls::FormRect(set.Control("SeparatorWide")), QRect(10, 220, 380, 4));
}

TEST_F(ControlFactoryTest, FocusFollowsTabIndexAmongEachParentsControls) {
    QWidget* title = set.Control("EditTitle");
    // EditTitle is listed after EditColumns, so a focus chain left in creation order would fail
    // here.
    EXPECT_EQ(title->nextInFocusChain(), set.Control("EditColumns")) << "TabIndex 1 before 2";
}

TEST_F(ControlFactoryTest, EventsReachTheirHandlersWithTheControlAndItsIndex) {
    // The two Open entries come in the order of the rows.
    EXPECT_EQ(log, (QStringList{"open PopupCadres", "open CanvasPreview"})) << "Open after every control is made";
    // Drops the Open entries, so that the next comparison sees only what the actions below cause.
    log.clear();
    set.As<QCheckBox>("CheckSide", 1)->click();
    // A combo box reports a change only when its index really changes, so this picks a row other
    // than the current one.
    set.As<QComboBox>("PopupCadres")->setCurrentIndex(1);
    set.As<QLineEdit>("EditColumns")->setText("4");
    QTest::mouseClick(set.As<QPushButton>("PushOk"), Qt::LeftButton);
    // The exact list also shows that each action called its handler once and called no other.
    EXPECT_EQ(log, (QStringList{"action CheckSide(1)", "change PopupCadres", "text EditColumns", "action PushOk"}));

    log.clear();
    // Grabbing a widget makes it paint itself even though its window was never shown, so the Paint
    // handler runs here, and exactly once.
    const QImage drawn = set.Control("CanvasPreview")->grab().toImage();
    EXPECT_EQ(log, QStringList{"paint CanvasPreview"});
    // The point (2, 2) lies inside the 10 by 10 square that the handler fills.
    EXPECT_EQ(drawn.pixelColor(2, 2), QColor(Qt::red));
}

TEST(ControlFactoryFaults, AnUnknownKindParentOrHandlerNamesTheRow) {
    QWidget window;
    controls::ControlSet set;
    const controls::ControlHandlers none;
    // Each case is a row with one mistake, and the piece of the message that must point to it.
    const struct {
        ControlRow row;
        const char* named;
    } cases[] = {
        {{.kind = "Gizmo", .name = "Odd"}, "no control class Gizmo"},
        {{.kind = "CheckBox", .name = "Lost", .parent = "NoPanel", .page = 1}, "no control NoPanel"},
        {{.kind = "CheckBox", .name = "CheckMute", .events = {"Action"}}, "no handler CheckMute_Action"},
        {{.kind = "CheckBox", .name = "CheckOdd", .events = {"Wiggle"}}, "CheckBox has no event Wiggle"},
    };
    for (const auto& c : cases) {
        try {
            controls::ControlHandlers handlers;
            // Given to every case but needed by the last: with this handler present, CheckOdd can
            // fail only because a check box has no such event, not because a handler is missing.
            handlers.Add("CheckOdd_Wiggle", [](const ControlEvent&) {});
            // A span over a single row lets it pass as a list of one.
            controls::CreateControls(&window, std::span(&c.row, 1), handlers, set);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.named;
        } catch (const framework::NilObjectException& failure) {
            EXPECT_TRUE(QString::fromUtf8(failure.what()).contains(c.named)) << failure.what();
        }
    }
}

// Rows made in code are held to the same bounds as the lists: a panel makes
// at most a few hundred pages, and a control for a page beyond them names
// its row.
TEST(ControlFactoryFaults, PagesBeyondAFewHundredAreNeverMade) {
    QWidget window;
    controls::ControlSet set;
    const ControlRow rows[] = {
        {.kind = "PagePanel", .name = "Pages", .properties = {{"PanelCount", 6845216}}},
        {.kind = "TabPanel", .name = "Tabs", .properties = {{"PanelCount", 6845216}}},
    };
    // These rows list no events, so an empty set of handlers is enough.
    controls::CreateControls(&window, rows, {}, set);
    // The panels are still made, with their page count cut down to the limit. Making millions of
    // widgets would take the memory and time of the whole run.
    EXPECT_EQ(set.As<QStackedWidget>("Pages")->count(), controls::kMaxPropertyCount);
    EXPECT_EQ(set.As<QTabWidget>("Tabs")->count(), controls::kMaxPropertyCount);
    // The parent comes from the earlier call: rows made later can name controls that are already
    // in the same set.
    const ControlRow far{.kind = "CheckBox", .name = "Far", .parent = "Tabs", .page = 6845216};
    try {
        controls::CreateControls(&window, std::span(&far, 1), {}, set);
        ADD_FAILURE() << "a control on page 6845216 was made";
    } catch (const framework::NilObjectException& failure) {
        // Unlike a panel's page count, a control's page is not cut down to the limit, since that
        // would put the control on the wrong page. The message gives the row's name, the page and
        // the limit.
        EXPECT_TRUE(QString::fromUtf8(failure.what()).contains("Far: page 6845216 is beyond 256")) << failure.what();
    }
    // The refused row must not have added pages on its way to the exception.
    EXPECT_EQ(set.As<QTabWidget>("Tabs")->count(), controls::kMaxPropertyCount);
}

// Each entry in the bytes is a name, a space and a value. Numbers take four bytes, highest first,
// and texts have their length before them: 0x0b is 11, the letters of "PopupBorder". Enabled takes
// one byte. Each text starts a new string literal because a hex escape reads on through hex
// digits: in "\x06Border" it would swallow the B.
TEST(ControlFactoryLists, AControlFromItsPropertyListHasItsListedProperties) {
    // The list as the window keeps it, written by hand.
    const std::string_view bytes =
        "Name \x00\x00\x00\x0b"
        "PopupBorder"
        "Index \x80\x00\x00\x00"
        "Left \x00\x00\x00\x05"
        "Top \x00\x00\x00\x06"
        "Width \x00\x00\x00\x50"
        "Height \x00\x00\x00\x14"
        "Enabled \x00"
        "HelpTag \x00\x00\x00\x06"
        "Border"
        "InitialValue \x00\x00\x00\x05"
        "0\r1\r2"
        "ListIndex \x00\x00\x00\x02"sv;
    // The list is full of zero bytes, so its size is passed along; built from the pointer alone,
    // the array would end at the first of them.
    const QByteArray list(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString error;
    // The kind is passed separately, as the list has no entry for it. Problems in the bytes are
    // reported through the error text, so that is checked before the row is used.
    const ControlRow row = ControlRow::FromPropertyList("PopupMenu", list, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QWidget window;
    window.resize(200, 100);
    controls::ControlSet set;
    controls::CreateControls(&window, std::span(&row, 1), {}, set);
    // Found without an index, although the list has an Index entry: its value 0x80000000 marks a
    // control that belongs to no array.
    auto* popup = set.As<QComboBox>("PopupBorder");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isEnabled());
    // InitialValue holds the rows with a carriage return between them, so "0\r1\r2" gives three.
    EXPECT_EQ(popup->count(), 3);
    // ListIndex counts from 0, so 2 selects the last of the three rows.
    EXPECT_EQ(popup->currentIndex(), 2);
    EXPECT_EQ(popup->toolTip(), "Border");
    EXPECT_EQ(popup->accessibleName(), "Border");
    // The sizes are written in hex in the list: 0x50 is 80 and 0x14 is 20.
    EXPECT_EQ(controls::FormRect(popup), QRect(5, 6, 80, 20));
}

TEST(ControlFactoryLists, AWindowsOwnListSetsItsTitleAndSizes) {
    QWidget window;
    controls::ApplyWindowProperties(
        &window,
        {{"Title", QString("Preferences")}, {"Width", 420}, {"Height", 300}, {"MinWidth", 200}, {"Resizeable", false}});
    EXPECT_EQ(window.windowTitle(), "Preferences");
    EXPECT_EQ(window.size(), QSize(420, 300));
    // A window that cannot be resized has equal minimum and maximum sizes, so the MinWidth of 200
    // gives way to the width of 420.
    EXPECT_EQ(window.minimumWidth(), 420) << "not resizeable: fixed at its size";
    EXPECT_EQ(window.maximumSize(), QSize(420, 300));
}

}  // namespace
