// Which controls a splitter bar attaches, with which behaviour, and the
// messages for misuse.
#include "SplitterTestSupport.h"
#include "controls/CvDblClk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>

namespace {

// The main window's left part: the folder tab panel (5..184) holding the
// two lists (13..180 in window coordinates), the folders bar at 186, the
// image list 201..372, the list bar at 370 and the preview from 387.
class MainWindowBars : public ::testing::Test {
protected:
    // The order matters. A bar looks for its neighbours when it sets itself up, by the geometry it
    // finds then, so the controls are made, shown and put in place before any bar is added.
    void SetUp() override {
        tabs = form.add<QTabWidget>("TabPanelFilesFavorites", QRect(5, 2, 179, 630));
        auto* page1 = new QWidget;
        auto* page2 = new QWidget;
        tabs->addTab(page1, "Files");
        tabs->addTab(page2, "Favorites");
        folders = new QTreeWidget(page1);
        folders->setObjectName("ListBoxFolder");
        favorites = new QListWidget(page2);
        favorites->setObjectName("ListBoxFavorites");
        // Made before the image list on purpose: attachments follow the window's order, so the
        // list bar must report the preview first although it lies further right.
        preview = form.add<CvDblClk>("CvPreview", QRect(387, 9, 520, 615));
        list = form.add<QTreeWidget>("ListPreview", QRect(201, 9, 171, 615));
        // Showing the window lays out the tab pages. The lists are placed afterwards, because
        // their window coordinates depend on where the pages ended up.
        form.show();
        // The lists' place in the window, whatever the tab panel's frame.
        controls::SetFormRect(folders, QRect(13, 38, 167, 585));
        controls::SetFormRect(favorites, QRect(13, 38, 167, 585));

        listBar = addBar("CanvasSplitter", QRect(370, 9, 14, 615), 300, 500);
        foldersBar = addBar("CanvasSplitterFolders", QRect(186, 9, 14, 615), 100, 280);
    }
    // Limits and offsets have to be set before the event loop runs, as the bar reads them while
    // setting itself up. The offsets of 1 stand for values from the designer, which attaching must
    // not raise.
    SmartSplitter* addBar(const QString& name, const QRect& rect, qint32 min, qint32 max) {
        auto* bar = form.add<SmartSplitter>(name, rect);
        bar->MinLimit = min;
        bar->MaxLimit = max;
        bar->MinLimitOffset = 1;
        bar->MaxLimitOffset = 1;
        // Connected before the events are processed, so that the handler is in place when the bar
        // emits Open during its set-up.
        QObject::connect(bar, &SmartSplitter::Open, bar, [bar] { bar->setHandleType(4); });
        // The window is already visible, and Qt keeps a child added to a visible parent hidden
        // until it is shown itself.
        bar->show();
        QCoreApplication::processEvents();  // the bar sets itself up
        return bar;
    }

    TestWindow form{912, 640};
    QTabWidget* tabs = nullptr;
    QTreeWidget* folders = nullptr;
    QListWidget* favorites = nullptr;
    CvDblClk* preview = nullptr;
    QTreeWidget* list = nullptr;
    SmartSplitter* listBar = nullptr;
    SmartSplitter* foldersBar = nullptr;
};

// After the control, each expected entry tells whether it lies before the bar, whether it moves,
// whether it is stretched, and the smallest size that must stay visible. The favorites are on the
// page behind the current one and are attached all the same, since they come along with the tab
// panel.
TEST_F(MainWindowBars, EachBarAttachesTheControlsBesideIt) {
    // Folders bar: the tab panel ends 2 pixels short of it; the lists end 4
    // pixels inside the tab panel's right edge, so they are stretched with it
    // and never moved; the image list starts 1 pixel past the bar.
    ExpectAttachments(*foldersBar, {{tabs, true, false, true, 28},
                                    {folders, true, false, true, 20},
                                    {favorites, true, false, true, 20},
                                    {list, false, true, true, 20}});
    // The tab panel wins over its lists because it starts further left, at 5 against 13.
    EXPECT_EQ(foldersBar->minControl(), tabs);
    EXPECT_EQ(foldersBar->maxControl(), list);
    // List bar: the preview starts 3 pixels past its right edge (384), the
    // image list reaches 2 pixels into it; in the window's order.
    ExpectAttachments(*listBar, {{preview, false, true, true, 2}, {list, true, false, true, 20}});
}

// The bar takes over the designer's limits unchanged, while the range used for the proportion is
// worked out separately from the outermost attached controls. The two ranges differ: 100 to 280
// against -9 to 372.
TEST_F(MainWindowBars, DesignerLimitsAndOffsetsSurviveSetUp) {
    EXPECT_EQ(foldersBar->MinLimit, 100);
    EXPECT_EQ(foldersBar->MaxLimit, 280);
    EXPECT_EQ(foldersBar->MinLimitOffset, 1);  // not raised to the tab panel's 140
    EXPECT_EQ(foldersBar->MaxLimitOffset, 1);
    // The travel the proportion refers to: from the tab panel's left edge
    // less the bar's width (5 − 14) to the image list's right edge (372).
    EXPECT_EQ(foldersBar->proportionLow(), -9);
    EXPECT_EQ(foldersBar->proportionHigh(), 372);
    // The bar stands at 186, which is 186 + 9 = 195 into a travel of 372 + 9 = 381.
    EXPECT_DOUBLE_EQ(foldersBar->proportion(), 195.0 / 381.0);
    EXPECT_TRUE(foldersBar->isVerticalBar());
    EXPECT_TRUE(foldersBar->handleDimple);
    EXPECT_TRUE(foldersBar->handleLarge);
    EXPECT_EQ(foldersBar->handleCount, 1);
}

// Controls before the bar grow by the distance and keep their left edge. The list after it moves
// by the distance and loses the same width, so its right edge stays at 372: 201 + 50 = 251 and 171
// - 50 = 121.
TEST_F(MainWindowBars, DraggingTheFoldersBarStretchesTheTabPanelAndItsLists) {
    foldersBar->moveDistance(50, false);
    EXPECT_EQ(At(foldersBar).x(), 236);
    EXPECT_EQ(At(tabs), QRect(5, 2, 229, 630));
    EXPECT_EQ(At(folders), QRect(13, 38, 217, 585));
    EXPECT_EQ(At(favorites), QRect(13, 38, 217, 585));
    EXPECT_EQ(At(list), QRect(251, 9, 121, 615));
    // Past MaxLimit − half its offset the bar snaps onto 280.
    foldersBar->moveDistance(60, false);
    // 236 + 60 would be 296, so the bar stops at the limit. The attached controls must follow the
    // distance really travelled, 280 - 186 = 94 in all, which puts the list at 201 + 94 = 295 with
    // a width of 171 - 94 = 77.
    EXPECT_EQ(At(foldersBar).x(), 280);
    EXPECT_TRUE(foldersBar->atMax());
    EXPECT_EQ(At(list), QRect(295, 9, 77, 615));
}

// A vertical bar at x 100..110, y 50..150 of a 400 × 300 window and one
// control: is it attached by the neighbour search, and on which side?
struct NeighbourCase {
    const char* what;
    QRect control;
    bool attached;
    // Has a meaning for attached rows; in the others it is a filler and is not checked.
    bool behind;
};

// An edge counts as adjacent when it is less than 5 pixels from the bar's edge, on either side of
// it. A control from 46 with width 50 ends at 96, 4 short of 100, and is attached; from 45 it ends
// at 95 and is not. Along the bar the same margin applies: it ends at 150, so a top of 154 is in
// and 155 is out.
TEST(SmartSplitterNeighbours, FivePixelAdjacencyTable) {
    const QList<NeighbourCase> cases = {
        {"left edge 4 pixels short of the bar", QRect(46, 50, 50, 100), true, true},
        {"left edge 5 pixels short", QRect(45, 50, 50, 100), false, false},
        {"4 pixels past the bar's right edge", QRect(114, 50, 50, 100), true, false},
        {"5 pixels past", QRect(115, 50, 50, 100), false, false},
        {"overlapping the bar by 4", QRect(54, 50, 50, 100), true, true},
        {"overlapping the bar by 5", QRect(55, 50, 50, 100), false, false},
        {"top 4 pixels below the bar's bottom", QRect(46, 154, 50, 40), true, true},
        {"top 5 pixels below the bar's bottom", QRect(46, 155, 50, 40), false, false},
        {"bottom 4 pixels above the bar's top", QRect(46, 6, 50, 40), true, true},
        {"bottom 5 pixels above the bar's top", QRect(46, 5, 50, 40), false, false},
        {"taller than the bar", QRect(46, 0, 50, 300), true, true},
    };
    for (const NeighbourCase& c : cases) {
        // A new window for each row, so that the bar can find no control but the one under test.
        TestWindow form(400, 300);
        auto* control = form.add<QListWidget>("control", c.control);
        // The bar is added before the window is shown, so its set-up already sees the control in
        // place.
        auto* bar = form.add<SmartSplitter>("bar", QRect(100, 50, 10, 100));
        form.show();
        const auto& attached = bar->attachedControls();
        EXPECT_EQ(attached.size(), c.attached ? 1 : 0) << c.what;
        // Guards the indexing below when the size check above has failed, so one bad row does not
        // end the whole table.
        if (c.attached && attached.size() == 1) {
            EXPECT_EQ(attached[0].control.data(), control) << c.what;
            EXPECT_EQ(attached[0].behind, c.behind) << c.what;
        }
    }
}

// By distance both lists would qualify: one ends at 50 + 98 = 148, 2 before the bar at 150, and
// the other starts at 162, 2 past its right edge at 160. The page they are on is all that tells
// them apart.
TEST(SmartSplitterNeighbours, AControlOnAnotherTabPageIsNotAttached) {
    TestWindow form(400, 300);
    auto* tabs = form.add<QTabWidget>("tabs", QRect(0, 0, 400, 300));
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    tabs->addTab(page1, "one");
    tabs->addTab(page2, "two");
    auto* here = new QListWidget(page1);
    here->setObjectName("here");
    auto* there = new QListWidget(page2);
    there->setObjectName("there");
    form.show();
    controls::SetFormRect(here, QRect(50, 60, 98, 150));
    controls::SetFormRect(there, QRect(162, 60, 98, 150));
    // The bar is placed on the first page once the pages have their place.
    auto* bar = new SmartSplitter(page1);
    bar->setObjectName("bar");
    controls::SetFormRect(bar, QRect(150, 60, 10, 150));
    // Shown after it has been placed, because the set-up that runs with the next events searches
    // around the bar's position at that time.
    bar->show();
    QCoreApplication::processEvents();
    ExpectAttachments(*bar, {{here, true, false, true, 20}});
}

// A group box 4 pixels short of the bar with a check box and a list inside;
// the list reaches the group box's right edge.
class GroupBesideBar : public ::testing::Test {
protected:
    // Each test calls this itself instead of using SetUp, so that it can first add further
    // controls or hand in an Open handler. Everything has to exist before the show at the end,
    // which is when the bar attaches its neighbours.
    void build(const std::function<void(SmartSplitter*)>& onOpen = {}) {
        group = form.add<QGroupBox>("group", QRect(10, 50, 86, 100));
        check = form.add<QCheckBox>("check", QRect(10, 10, 60, 20), group);    // window x 20..80
        inner = form.add<QListWidget>("inner", QRect(10, 40, 76, 50), group);  // window x 20..96
        bar = form.add<SmartSplitter>("bar", QRect(100, 50, 10, 100));
        // An empty function means no handler. onOpen is captured by copy because the connection
        // outlives this call.
        if (onOpen) QObject::connect(bar, &SmartSplitter::Open, bar, [this, onOpen] { onOpen(bar); });
        form.show();
    }
    TestWindow form{400, 300};
    QGroupBox* group = nullptr;
    QCheckBox* check = nullptr;
    QListWidget* inner = nullptr;
    SmartSplitter* bar = nullptr;
};

TEST_F(GroupBesideBar, AGroupBoxComesWithTheControlsInsideIt) {
    build();
    // Embedded controls never move; one before the bar is stretched only
    // when it reaches its container's far edge.
    ExpectAttachments(
        *bar, {{group, true, false, true, 28}, {check, true, false, false, 18}, {inner, true, false, true, 20}});
    // The offset becomes the largest one suggested: the group box's 100.
    EXPECT_EQ(bar->MinLimitOffset, 100);
}

TEST_F(GroupBesideBar, EmbeddedControlsStayOutWhenTheHolderSaysSoInOpen) {
    // The flag works from inside Open because the automatic attaching comes after that signal.
    build([](SmartSplitter* b) { b->doNotAttachEmbeddedControls = true; });
    ExpectAttachments(*bar, {{group, true, false, true, 28}});
}

// Removing a container removes its embedded controls too, so none is left behind that would be
// resized without its box. The offset raised by attaching is not lowered again.
TEST_F(GroupBesideBar, UnattachingTheGroupBoxTakesItsControlsAlongAndKeepsTheOffset) {
    build();
    bar->unAttach(group, false);
    EXPECT_TRUE(bar->attachedControls().isEmpty());
    EXPECT_EQ(bar->MinLimitOffset, 100);
}

TEST(SmartSplitterAttach, ADesignerOffsetIsNotRaisedByAttaching) {
    TestWindow form(400, 300);
    auto* group = form.add<QGroupBox>("group", QRect(10, 50, 86, 100));
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 50, 10, 100));
    // Set before the window is shown. An offset that already has a value counts as the designer's
    // choice, so the 100 suggested by the group box is not taken.
    bar->MinLimitOffset = 7;
    form.show();
    ExpectAttachments(*bar, {{group, true, false, true, 28}});
    EXPECT_EQ(bar->MinLimitOffset, 7);
}

TEST_F(GroupBesideBar, AHolderThatAttachesInOpenGetsNoAutomaticAttaching) {
    // Has to exist before build, whose show makes the handler run. It lies 190 pixels past the
    // bar, far outside the search margin, so its entry can come from nothing but the attach call.
    QLabel* far = form.add<QLabel>("far", QRect(300, 200, 50, 20));
    build([far](SmartSplitter* b) { b->attach(far); });
    // The group box is 4 pixels from the bar and would be found by the search. Its absence shows
    // that one attach in Open turns the whole search off.
    ExpectAttachments(*bar, {{far, false, true, false, 2}});
}

// What attaching one control after the bar suggests for it, by kind.
struct SuggestionCase {
    const char* what;
    std::function<QWidget*(QWidget*)> make;
    bool verticalBar;
    qint32 minSizeVisible;
    bool shouldResize;
    // Expected as the bar's MaxLimitOffset, because the control lies after the bar; for one before
    // it the MinLimitOffset would be raised.
    qint32 offset;
};

// What is suggested depends on the kind, on the bar's direction, on the locks and, with a
// horizontal bar, on a horizontal scroll bar: a list that can show one gets an offset of 66,
// without it 30. For text areas the pair is 46 and 30.
TEST(SmartSplitterSuggestions, ByKindAndOrientation) {
    // Sets both locks along the direction in which the bar travels. Together they turn stretching
    // on for kinds that would otherwise just be moved, such as a check box beside a vertical bar;
    // its smallest size of 18 and its offset of 60 stay the same.
    const auto locked = [](QWidget* w, bool leftRight) {
        w->setProperty(leftRight ? "LockLeft" : "LockTop", true);
        w->setProperty(leftRight ? "LockRight" : "LockBottom", true);
        return w;
    };
    const auto plainText = [](QWidget* parent, QPlainTextEdit::LineWrapMode wrap) {
        auto* text = new QPlainTextEdit(parent);
        // NoWrap lets long lines run on, which is what gives the text area its horizontal scroll
        // bar; wrapping at the widget's width takes it away.
        text->setLineWrapMode(wrap);
        return text;
    };
    const auto textField = [](QWidget* parent) {
        auto* field = new QLineEdit(parent);
        // The Qt class is that of the one-line field rows, but on a vertical bar the declared kind
        // changes the result from 20, stretched and 60 to 2, not stretched and 30.
        field->setProperty(controls::kControlKindProperty, QStringLiteral("TextField"));
        return field;
    };
    // A text area of the window designer is no edit field: it falls under
    // the rows for anything else, whatever its lines and scroll bars.
    const auto textArea = [](QWidget* parent) {
        auto* area = new QPlainTextEdit(parent);
        // NoWrap is set to show that it makes no difference here: an undeclared text area would
        // get 46 and be stretched, this one gets 30 and is not.
        area->setLineWrapMode(QPlainTextEdit::NoWrap);
        area->setProperty(controls::kControlKindProperty, QStringLiteral("TextArea"));
        return area;
    };
    const QList<SuggestionCase> cases = {
        {"list, vertical bar", [](QWidget* p) { return new QListWidget(p); }, true, 20, true, 86},
        {"list with a horizontal scroll bar, horizontal bar", [](QWidget* p) { return new QListWidget(p); }, false, 20,
         true, 66},
        {"list without horizontal scroll bar, horizontal bar",
         [](QWidget* p) {
             auto* l = new QListWidget(p);
             // With the scroll bar switched off no room has to be kept for it, and the offset
             // falls from 66 to 30.
             l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             return l;
         },
         false, 20, true, 30},
        {"one-line field, vertical bar", [](QWidget* p) { return new QLineEdit(p); }, true, 20, true, 60},
        {"one-line field, horizontal bar", [](QWidget* p) { return new QLineEdit(p); }, false, 2, false, 30},
        {"one-line field locked top and bottom, horizontal bar",
         [locked](QWidget* p) { return locked(new QLineEdit(p), false); }, false, 2, true, 30},
        {"text area with a horizontal scroll bar, horizontal bar",
         [plainText](QWidget* p) { return plainText(p, QPlainTextEdit::NoWrap); }, false, 2, true, 46},
        {"wrapping text area, horizontal bar",
         [plainText](QWidget* p) { return plainText(p, QPlainTextEdit::WidgetWidth); }, false, 2, true, 30},
        {"text area, vertical bar", [plainText](QWidget* p) { return plainText(p, QPlainTextEdit::WidgetWidth); }, true,
         20, true, 80},
        {"check box, vertical bar", [](QWidget* p) { return new QCheckBox(p); }, true, 18, false, 60},
        {"check box, horizontal bar", [](QWidget* p) { return new QCheckBox(p); }, false, 2, false, 30},
        {"check box locked left and right, vertical bar",
         [locked](QWidget* p) { return locked(new QCheckBox(p), true); }, true, 18, true, 60},
        {"label, vertical bar", [](QWidget* p) { return new QLabel(p); }, true, 2, false, 40},
        {"wrapping label, horizontal bar",
         [](QWidget* p) {
             auto* l = new QLabel(p);
             l->setWordWrap(true);
             return l;
         },
         false, 2, true, 30},
        {"pop-up menu, vertical bar", [](QWidget* p) { return new QComboBox(p); }, true, 18, true, 40},
        {"tab panel, vertical bar", [](QWidget* p) { return new QTabWidget(p); }, true, 28, true, 140},
        {"group box, horizontal bar", [](QWidget* p) { return new QGroupBox(p); }, false, 28, true, 100},
        {"text field, vertical bar", textField, true, 2, false, 30},
        {"text field locked left and right, vertical bar",
         [locked, textField](QWidget* p) { return locked(textField(p), true); }, true, 2, true, 30},
        {"designer's text area, horizontal bar", textArea, false, 2, false, 30},
        {"designer's text area, vertical bar", textArea, true, 2, false, 30},
        {"designer's text area locked top and bottom, horizontal bar",
         [locked, textArea](QWidget* p) { return locked(textArea(p), false); }, false, 2, true, 30},
    };
    for (const SuggestionCase& c : cases) {
        // A new window and bar for each row. An offset keeps the largest suggestion so far, so a
        // shared bar would hide every smaller value after a large one.
        TestWindow form(600, 600);
        // The bar stands alone; the control lies well after it.
        auto* bar = form.add<SmartSplitter>("bar", c.verticalBar ? QRect(100, 50, 10, 200) : QRect(50, 100, 200, 10));
        QWidget* control = c.make(form.window());
        control->setObjectName("control");
        // The control starts 190 pixels past the bar's far edge, so the search leaves it alone and
        // the attach call below does the work.
        control->setGeometry(c.verticalBar ? QRect(300, 50, 80, 200) : QRect(50, 300, 200, 80));
        form.show();
        // If the control were attached by now, the call below would be ignored as a repeat and the
        // row would test something else.
        ASSERT_TRUE(bar->attachedControls().isEmpty()) << c.what;
        bar->attach(control);
        ASSERT_EQ(bar->attachedControls().size(), 1) << c.what;
        const auto& entry = bar->attachedControls()[0];
        EXPECT_EQ(entry.minSizeVisible, c.minSizeVisible) << c.what;
        EXPECT_EQ(entry.shouldResize, c.shouldResize) << c.what;
        // Holds for the whole table: a control after the bar moves with it, whether or not it is
        // stretched.
        EXPECT_TRUE(entry.shouldMove) << c.what;
        EXPECT_EQ(bar->MaxLimitOffset, c.offset) << c.what;
    }
}

// Both bars start 2 pixels past the first one's right edge at 110 and are attached. Stretching the
// parallel one would change its thickness, so it just moves. The crossing one lies along the
// direction of travel and has to change its length to keep its far end in place.
TEST(SmartSplitterSuggestions, AParallelBarIsNotStretchedACrossingOneIs) {
    TestWindow form(600, 400);
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 50, 10, 300));
    auto* parallel = form.add<SmartSplitter>("parallel", QRect(112, 50, 10, 300));
    auto* across = form.add<SmartSplitter>("across", QRect(112, 100, 200, 10));
    form.show();
    ExpectAttachments(*bar, {{parallel, false, true, false, 2}, {across, false, true, true, 2}});
}

// The nearest control on a side is not the one that counts. On the left the edges are 250, 100 and
// 100, on the right 412 and 512, and the extremes bound the bar's travel.
TEST(SmartSplitterSuggestions, OutermostControlsOnEachSide) {
    TestWindow form(600, 400);
    auto* bar = form.add<SmartSplitter>("bar", QRect(300, 50, 10, 300));
    auto* nearLeft = form.add<QListWidget>("nearLeft", QRect(250, 50, 48, 100));
    auto* farLeft = form.add<QListWidget>("farLeft", QRect(100, 160, 198, 100));
    // Starts at 100 like farLeft but is attached after it, which makes the tie.
    auto* sameLeft = form.add<QListWidget>("sameLeft", QRect(100, 270, 198, 50));
    auto* nearRight = form.add<QListWidget>("nearRight", QRect(312, 50, 100, 100));
    auto* farRight = form.add<QListWidget>("farRight", QRect(312, 160, 200, 100));
    form.show();
    EXPECT_EQ(bar->attachedControls().size(), 5);
    EXPECT_EQ(bar->minControl(), farLeft);   // smallest Left; on a tie the first attached stays
    EXPECT_EQ(bar->maxControl(), farRight);  // largest right edge
    // These controls matter through their position in the window, not through their variables; the
    // macros keep the compiler from warning about unused names.
    Q_UNUSED(nearLeft);
    Q_UNUSED(sameLeft);
    Q_UNUSED(nearRight);
}

// To lie before the bar a control must start strictly left of it. Here both start at 100, so the
// control counts as lying after the bar and is moved as well as stretched.
TEST(SmartSplitterAttach, AControlAtTheBarsOwnLeftLiesAfterIt) {
    TestWindow form(400, 300);
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 50, 10, 100));
    // Its top is 50 pixels below the bar's end at 150, so the search does not attach it and the
    // explicit call is needed.
    auto* control = form.add<QListWidget>("control", QRect(100, 200, 60, 60));
    form.show();
    bar->attach(control);
    ExpectAttachments(*bar, {{control, false, true, true, 20}});
}

TEST(SmartSplitterAttach, NothingItselfOrALineIsNeverAttached) {
    TestWindow form(400, 300);
    // With a width of 3 the bar's own two edges are closer together than the search margin, so the
    // search could take the bar for its own neighbour.
    auto* bar = form.add<SmartSplitter>("bar", QRect(100, 50, 3, 100));  // thinner than 5
    auto* line = form.add<QWidget>("line", QRect(104, 50, 2, 100));
    // The line starts 1 pixel past the bar's right edge at 103, so its declared kind, not its
    // distance, is what keeps it out.
    line->setProperty(controls::kControlKindProperty, QStringLiteral("Line"));
    form.show();
    EXPECT_TRUE(bar->attachedControls().isEmpty());
    // An explicit attach follows the same rules as the search, and a null control is ignored
    // without harm.
    bar->attach(line);
    bar->attach(bar);
    bar->attach(nullptr);
    EXPECT_TRUE(bar->attachedControls().isEmpty());
}

// The messages for misuse, shown only while showWarningsDialogs is set.
class SplitterWarnings : public ::testing::Test {
protected:
    // ListA ends at 98, 2 pixels before the bar, and is attached; Stranger is 190 pixels past it
    // and is not. The tests below rely on exactly one attached control.
    void SetUp() override {
        control = form.add<QListWidget>("ListA", QRect(10, 50, 88, 100));
        stranger = form.add<QListWidget>("Stranger", QRect(300, 50, 50, 50));
        bar = form.add<SmartSplitter>("Bar1", QRect(100, 50, 10, 100));
        form.show();
        ASSERT_EQ(bar->attachedControls().size(), 1);
    }
    // Collects the messages. It is declared before the window, so it is built first and destroyed
    // last and is there for as long as the bar might report something.
    ControlsPort port;
    TestWindow form{400, 300};
    QListWidget* control = nullptr;
    QListWidget* stranger = nullptr;
    SmartSplitter* bar = nullptr;
};

// The flag governs the messages, not the checks: with it off the same calls are still refused,
// without a word.
TEST_F(SplitterWarnings, SilentUnlessTheHolderAsksForThem) {
    bar->attach(control);
    bar->unAttach(stranger, false);
    bar->setAttachedControlShouldMove(stranger, true);
    EXPECT_TRUE(port.messages.isEmpty());
    EXPECT_EQ(bar->attachedControls().size(), 1);
}

TEST_F(SplitterWarnings, TextsNameTheBarTheControlAndTheMethod) {
    bar->showWarningsDialogs = true;
    bar->attach(control);
    ASSERT_EQ(port.messages.size(), 1);
    EXPECT_EQ(
        port.messages[0],
        "The control 'ListA' is already attached to smartSplitter 'Bar1'.   This attach request will be ignored.");
    EXPECT_EQ(bar->attachedControls().size(), 1);

    // Each method is paired with the name its message must contain. The calls are otherwise valid,
    // so the control passed in is the sole reason for refusing them.
    const QList<std::pair<QString, std::function<void(QWidget*)>>> setters = {
        {"unAttach", [this](QWidget* c) { bar->unAttach(c, false); }},
        {"setAttachedControlMinSizeVisible", [this](QWidget* c) { bar->setAttachedControlMinSizeVisible(c, 5); }},
        {"setAttachedControlShouldResize", [this](QWidget* c) { bar->setAttachedControlShouldResize(c, true); }},
        {"setAttachedControlShouldMove", [this](QWidget* c) { bar->setAttachedControlShouldMove(c, true); }},
        {"setAttachedControlShouldCenter", [this](QWidget* c) { bar->setAttachedControlShouldCenter(c, true); }},
        {"setAttachedControlNormallyVisible", [this](QWidget* c) { bar->setAttachedControlNormallyVisible(c, false); }},
    };
    for (const auto& [method, call] : setters) {
        // Emptied for each method, so that the count of 2 below covers just the two calls that
        // follow.
        port.messages.clear();
        call(stranger);
        call(nullptr);
        ASSERT_EQ(port.messages.size(), 2) << method.toStdString();
        EXPECT_EQ(port.messages[0], "The control 'Stranger' passed to the SmartSplitter 'Bar1' method '" + method +
                                        "' has not been attached.\n\nControl must be attached BEFORE calling this "
                                        "method.");
        // A null control has no name to print, so it gets its own text instead of the one about a
        // control that was not attached.
        EXPECT_EQ(port.messages[1], "The control passed to the SmartSplitter 'Bar1' method '" + method +
                                        "' is NIL.\n\nDon't go calling this method with nonexistent controls!");
    }
    // The attached control kept its settings.
    ASSERT_EQ(bar->attachedControls().size(), 1);
    EXPECT_TRUE(bar->attachedControls()[0].shouldResize);
    // The setter above asked for true on the stranger, so false here shows that the request did
    // not land on the one control that is attached.
    EXPECT_FALSE(bar->attachedControls()[0].shouldCenter);

    port.messages.clear();
    // The second argument silences this one call even while showWarningsDialogs is set.
    bar->unAttach(stranger, true);  // quiet
    EXPECT_TRUE(port.messages.isEmpty());
}

// Without attached controls there is no travel to place the bar in, so both calls are dropped
// before the bar moves. The 0.5 would be a valid proportion, which makes the missing controls the
// reason for the second message.
TEST_F(SplitterWarnings, MovingABarWithNothingAttachedIsRefused) {
    bar->unAttachAllControls();
    bar->showWarningsDialogs = true;
    bar->setPosition(150);
    bar->setProportion(0.5);
    EXPECT_EQ(At(bar).x(), 100);
    // One message for each call, in the order of the calls.
    ASSERT_EQ(port.messages.size(), 2);
    EXPECT_EQ(port.messages[0],
              "SmartSplitter 'Bar1' method 'setPosition' WARNING:\n\nAll controls should be attached BEFORE calling "
              "this method.   Call will be ignored.");
    EXPECT_EQ(port.messages[1],
              "SmartSplitter 'Bar1' method 'setProportion' WARNING:\n\nAll controls should be attached BEFORE calling "
              "this method.   Call will be ignored.");
}

TEST_F(SplitterWarnings, AProportionThatIsNoFractionIsRefused) {
    bar->showWarningsDialogs = true;
    const double before = bar->proportion();
    // A control is attached here, so the refusal comes from the value and not from an empty bar.
    bar->setProportion(2);  // an integer other than 0 or 1
    ASSERT_EQ(port.messages.size(), 1);
    EXPECT_EQ(port.messages[0],
              "The value type passed to the SmartSplitter 'Bar1' method 'setProportion' is not a single or "
              "double.\n\nProportion must be referenced as a single or double - double is preferred as that is how it "
              "is referenced internally.");
    // An exact comparison of doubles holds because the refused call leaves the stored proportion
    // alone instead of computing it again.
    EXPECT_EQ(bar->proportion(), before);
    EXPECT_EQ(At(bar).x(), 100);
}

}  // namespace
