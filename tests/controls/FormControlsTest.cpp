// The window's controls as the splitter bar sees them: kinds, the flat list
// with the controls embedded in group boxes and tab pages, and geometry in
// window coordinates.
#include "ControlsTestSupport.h"
#include "controls/CvDblClk.h"
#include "controls/EditFieldChiifres.h"
#include "controls/FormControls.h"
#include "controls/SmartSplitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using controls::Kind;

namespace {

// One row of the table. make returns a new widget without a parent, so the loop below can own and
// delete it; what labels the row in a failure message.
struct KindCase {
    const char* what;
    std::function<QWidget*()> make;
    Kind kind;
    bool multiLine;
};

// KindOf must look at more than the Qt class. A frame's shape decides between Separator and
// Rectangle, and a declared designer kind overrides the class: a bare QLineEdit is an EditField,
// the same class declared "TextField" is a TextField. MultiLine is checked on the same widget, so
// a change that makes a kind multi-line shows up here too.
TEST(FormControls, KindOfEachQtControl) {
    const QList<KindCase> cases = {
        {"list widget", [] { return new QListWidget; }, Kind::Listbox, false},
        {"tree widget", [] { return new QTreeWidget; }, Kind::Listbox, false},
        {"check box", [] { return new QCheckBox; }, Kind::CheckBox, false},
        {"radio button", [] { return new QRadioButton; }, Kind::RadioButton, false},
        {"line edit", [] { return new QLineEdit; }, Kind::EditField, false},
        {"plain text edit", [] { return new QPlainTextEdit; }, Kind::EditField, true},
        {"combo box", [] { return new QComboBox; }, Kind::PopupMenu, false},
        {"label", [] { return new QLabel; }, Kind::StaticText, false},
        {"wrapping label",
         [] {
             // Word wrap is what makes a label multi-line; the plain label in the row above
             // expects false.
             auto* label = new QLabel;
             label->setWordWrap(true);
             return label;
         },
         Kind::StaticText, true},
        {"group box", [] { return new QGroupBox; }, Kind::GroupBox, false},
        {"tab widget", [] { return new QTabWidget; }, Kind::TabPanel, false},
        {"stacked widget", [] { return new QStackedWidget; }, Kind::PagePanel, false},
        {"splitter bar", [] { return new SmartSplitter; }, Kind::SmartSplitter, false},
        {"double-click canvas", [] { return new CvDblClk; }, Kind::Canvas, false},
        {"plain widget", [] { return new QWidget; }, Kind::Canvas, false},
        {"line frame",
         [] {
             // QLabel, QListWidget and QStackedWidget derive from QFrame as well, so their kinds
             // have to be decided before this rule about frame shapes is applied.
             auto* frame = new QFrame;
             frame->setFrameShape(QFrame::HLine);
             return frame;
         },
         Kind::Separator, false},
        {"box frame",
         [] {
             auto* frame = new QFrame;
             frame->setFrameShape(QFrame::Box);
             return frame;
         },
         Kind::Rectangle, false},
        {"push button", [] { return new QPushButton; }, Kind::Other, false},
        {"digits-only field", [] { return new EditFieldChiifres; }, Kind::TextField, false},
        {"label declared by its designer name",
         [] {
             // The declared name need not be spelled like a Kind: "Label" leads to StaticText.
             auto* label = new QLabel;
             label->setProperty(controls::kControlKindProperty, QStringLiteral("Label"));
             return label;
         },
         Kind::StaticText, false},
        {"line edit declared a TextField",
         [] {
             auto* field = new QLineEdit;
             field->setProperty(controls::kControlKindProperty, QStringLiteral("TextField"));
             return field;
         },
         Kind::TextField, false},
    };
    for (const KindCase& c : cases) {
        // The widget has no parent, so the unique_ptr is its sole owner and deletes it before the
        // next row starts.
        std::unique_ptr<QWidget> control(c.make());
        EXPECT_EQ(controls::KindOf(control.get()), c.kind) << c.what;
        EXPECT_EQ(controls::MultiLine(control.get()), c.multiLine) << c.what;
    }
}

// IsA asks for membership rather than for the exact kind, so it is true for a base kind too and
// does not hold in the other direction: tabs are a PagePanel, but plain pages are no TabPanel.
TEST(FormControls, ClassMembershipFollowsTheFrameworkClasses) {
    QTabWidget tabs;
    QStackedWidget pages;
    SmartSplitter bar;
    QLineEdit field;
    field.setProperty(controls::kControlKindProperty, QStringLiteral("TextField"));
    EXPECT_TRUE(controls::IsA(&tabs, Kind::PagePanel));  // a TabPanel is a PagePanel
    EXPECT_FALSE(controls::IsA(&pages, Kind::TabPanel));
    EXPECT_TRUE(controls::IsA(&bar, Kind::Canvas));  // a SmartSplitter is a Canvas
    EXPECT_FALSE(controls::IsA(&field, Kind::EditField));  // a TextField is no EditField
}

// The flat list puts a container first, then what it holds, page by page, and then the window's
// next control. Page widgets are left out, so the parent of a control on a page is the tab panel
// itself.
TEST(FormControls, EmbeddedControlsAreListedAfterTheirContainerWithTheirPage) {
    TestWindow form(500, 300);
    auto* tabs = form.add<QTabWidget>("tabs", QRect(5, 5, 200, 250));
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    // addTab moves the page under an inner stack of the tab widget. The tree's chain of Qt parents
    // is therefore page, stack, tab widget, and ParentControl has to climb past the first two.
    tabs->addTab(page1, "one");
    tabs->addTab(page2, "two");
    auto* folders = new QTreeWidget(page1);
    folders->setObjectName("folders");
    auto* favorites = new QListWidget(page2);
    favorites->setObjectName("favorites");
    auto* group = form.add<QGroupBox>("group", QRect(220, 5, 200, 100));
    // With a parent given, the rectangle counts from that parent's corner, not from the window's.
    auto* check = form.add<QCheckBox>("check", QRect(10, 20, 100, 20), group);
    auto* list = form.add<QListWidget>("list", QRect(220, 120, 200, 100));
    form.show();

    const QList<QWidget*> all = controls::FormControls(form.window());
    // Qt's inner widgets (tab bar, stacks, viewports, scroll bars, headers)
    // are no controls.
    EXPECT_EQ(all, (QList<QWidget*>{tabs, folders, favorites, group, check, list}));
    EXPECT_EQ(controls::ParentControl(folders), tabs);
    EXPECT_EQ(controls::ParentControl(favorites), tabs);
    EXPECT_EQ(controls::TabPanelIndex(folders), 0);
    EXPECT_EQ(controls::TabPanelIndex(favorites), 1);
    EXPECT_EQ(controls::ParentControl(check), group);
    // Pages count from 0, and -1 stands for a control that lies on no tab page.
    EXPECT_EQ(controls::TabPanelIndex(check), -1);
    EXPECT_EQ(controls::ParentControl(list), nullptr);
}

TEST(FormControls, GeometryIsInWindowCoordinatesWhateverTheQtParent) {
    TestWindow form(500, 300);
    auto* group = form.add<QGroupBox>("group", QRect(40, 30, 200, 150));
    auto* check = form.add<QCheckBox>("check", QRect(10, 20, 100, 20), group);
    form.show();
    // The group's corner is added to the box's own position: 40 + 10 = 50 across and 30 + 20 = 50
    // down.
    EXPECT_EQ(controls::FormRect(check), QRect(50, 50, 100, 20));
    controls::SetFormRect(check, QRect(60, 70, 90, 20));
    // The way back subtracts the same corner: 60 - 40 = 20 and 70 - 30 = 40.
    EXPECT_EQ(check->geometry(), QRect(20, 40, 90, 20));
}

TEST(FormControls, TheMainWindowsFormIsItsCentralWidget) {
    QMainWindow main;
    auto* central = new QWidget;
    main.setCentralWidget(central);
    auto* list = new QListWidget(central);
    // The form is the central widget, not the QMainWindow around it, and it is not listed among
    // its own controls.
    EXPECT_EQ(controls::FormOf(list), central);
    EXPECT_EQ(controls::FormControls(central), QList<QWidget*>{list});
}

TEST(FormControls, ASizeBelowOneIsKeptUntilTheControlIsMovedByOthers) {
    TestWindow form(300, 200);
    auto* list = form.add<QListWidget>("list", QRect(10, 10, 100, 100));
    form.show();
    // A widget cannot have a negative width, so Qt stops at 0 while FormRect still answers -30.
    // Without that memory a bar dragged back would lose how far the control had been squeezed.
    controls::SetFormRect(list, QRect(10, 10, -30, 100));
    EXPECT_EQ(controls::FormRect(list), QRect(10, 10, -30, 100));
    EXPECT_EQ(list->width(), 0);
    // A new size of at least 1 replaces the remembered one.
    controls::SetFormRect(list, QRect(10, 10, 45, 100));
    EXPECT_EQ(controls::FormRect(list), QRect(10, 10, 45, 100));
    // Moved by something else: read as it stands.
    controls::SetFormRect(list, QRect(10, 10, -5, 100));
    // This call bypasses SetFormRect. The remembered -5 no longer describes the widget, so
    // FormRect must notice the change and report the real geometry.
    list->setGeometry(20, 10, 70, 100);
    EXPECT_EQ(controls::FormRect(list), QRect(20, 10, 70, 100));
}

}  // namespace
