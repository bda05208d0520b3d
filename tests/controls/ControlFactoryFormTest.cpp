// The control factory for forms shown inside another window, and for the
// designer's own kinds and events: labels naming fields, text sizes, icons,
// page panels, button types, mouse presses, focus and drops.
#include "controls/BevelButton.h"
#include "controls/Canvas.h"
#include "controls/ControlFactory.h"
#include "controls/FormControls.h"
#include "controls/UpDownArrows.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

namespace {

using controls::ControlEvent;
using controls::ControlRow;

// The uncommon size of 20 by 16 lets the icon test tell that the button took its icon size from
// the picture.
QImage RedSquare() {
    QImage image(20, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// A small form: a page panel with two pages; on page 2 a label, the field
// it names, a "..." button beside it and arrows; a canvas and a labelled
// button on the window.
// clang-format off
const ControlRow kRows[] = {
    {.kind = "PagePanel", .name = "Panel", .geometry = {0, 30, 200, 150}, .properties = {{"PanelCount", 4}, {"Value", 1}}},
    {.kind = "Label", .name = "StaticKeywords", .parent = "Panel", .page = 2, .geometry = {10, 40, 80, 18}, .caption = Constantes::StaticMetaKeywords, .textSize = 10},
    {.kind = "TextField", .name = "EditKeywords", .parent = "Panel", .page = 2, .geometry = {100, 40, 60, 18}, .textSize = 10, .tabIndex = 1, .events = {"GotFocus", "LostFocus", "DropObject"}, .label = "StaticKeywords"},
    {.kind = "BevelButton", .name = "BevelKeywords", .parent = "Panel", .page = 2, .geometry = {165, 43, 13, 13}, .textSize = 8, .properties = {{"Caption", QStringLiteral("...")}, {"Value", false}}, .label = "StaticKeywords"},
    {.kind = "UpDownArrows", .name = "Arrows", .parent = "Panel", .page = 2, .geometry = {180, 60, 13, 23}, .events = {"Up", "Down"}},
    {.kind = "Label", .name = "StaticHead", .parent = "Panel", .page = 2, .geometry = {10, 90, 80, 18}, .properties = {{"Text", QStringLiteral("<HEAD>")}}},
    {.kind = "Canvas", .name = "CvSwatch", .geometry = {10, 190, 100, 18}, .events = {"MouseDown"}},
    {.kind = "BevelButton", .name = "BevelPage", .geometry = {120, 0, 36, 30}, .caption = Constantes::StaticSettingsIndex, .icon = RedSquare, .textSize = 8,
     .events = {"Action"}, .properties = {{"Value", false}, {"ButtonType", 2}, {"TextColor", QColor(0, 0, 0)}}},
};
// clang-format on

class FactoryForm : public ::testing::Test {
protected:
    // Registers the handlers, docks an empty form, then fills it from the rows. The handlers must
    // come first, because CreateControls looks for one named after the row and the event, such as
    // Arrows_Up, and throws when there is none.
    void SetUp() override {
        // Makes one logging handler per name. The name is copied into the inner lambda because the
        // parameter is gone by the time an event arrives. Arguments follow the name after spaces,
        // so a press at (7, 5) is logged as "CvSwatch_MouseDown 7 5".
        auto log = [this](const QString& what) {
            return [this, what](const ControlEvent& e) {
                QString line = what;
                for (const QVariant& argument : e.arguments) line += ' ' + argument.toString();
                events << line;
                // The answer pointer may be null, so it is tested before it is written.
                if (e.answer) *e.answer = true;
            };
        };
        for (const char* name : {"EditKeywords_GotFocus", "EditKeywords_LostFocus", "EditKeywords_DropObject",
                                 "Arrows_Up", "Arrows_Down", "CvSwatch_MouseDown", "BevelPage_Action"})
            handlers.Add(name, log(name));
        // The form stands in a panel docked on a main window, not at its top-left corner.
        main.setCentralWidget(new QWidget());
        form = new QWidget();
        // The fixed size keeps the dock's layout from resizing the form, which would disturb the
        // places the rows give.
        form->setFixedSize(200, 220);
        dock = new QDockWidget(&main);
        // The dock takes over the form and the main window owns the dock, so the two plain
        // pointers in this fixture are never deleted by hand.
        dock->setWidget(form);
        main.addDockWidget(Qt::RightDockWidgetArea, dock);
        main.resize(600, 400);
        controls::CreateControls(form, kRows, handlers, set);
        main.show();
        // A fatal failure in SetUp keeps the test body from running, so no test sends input to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, testsupport::kPatienceMs));
    }
    QMainWindow main;
    QDockWidget* dock = nullptr;
    QWidget* form = nullptr;
    controls::ControlHandlers handlers;
    controls::ControlSet set;
    QStringList events;
};

TEST_F(FactoryForm, ADockedFormKeepsItsOwnCoordinates) {
    // If the form stood at the window's corner, both coordinate systems would agree and the checks
    // below could not tell them apart.
    ASSERT_NE(form->mapTo(&main, QPoint(0, 0)), QPoint(0, 0)) << "the form is not at the window's corner";
    for (const ControlRow& row : kRows) {
        QWidget* control = set.Control(row.name, row.index);
        EXPECT_EQ(controls::FormOf(control), form) << row.name.toStdString();
        // Rows give places relative to the form, even for controls on a page. EditKeywords is
        // listed at (100, 40) inside a panel whose top is at 30, and FormRect must still give back
        // (100, 40).
        EXPECT_EQ(controls::FormRect(control), row.geometry) << row.name.toStdString();
    }
    // Rows count pages from 1 and the panel counts from 0, so page 2 is index 1.
    EXPECT_EQ(controls::TabPanelIndex(set.Control("EditKeywords")), 1) << "the second page";
}

TEST_F(FactoryForm, ALabelNamesTheControlsBesideIt) {
    auto* label = set.As<QLabel>("StaticKeywords");
    const QString keywords = Constantes::StaticMetaKeywords();
    EXPECT_EQ(set.Control("EditKeywords")->accessibleName(), keywords);
    // Both the field and the "..." button point to this label, but a QLabel has only one buddy,
    // and it must be the field.
    EXPECT_EQ(label->buddy(), set.Control("EditKeywords"));
    EXPECT_EQ(testsupport::AccessibleName(set.Control("BevelKeywords")), keywords + " ...")
        << "a caption of dots says little";
    EXPECT_EQ(testsupport::AccessibleName(set.Control("BevelPage")), Constantes::StaticSettingsIndex());
    EXPECT_EQ(set.Control("Arrows")->accessibleName(), "Arrows") << "nothing names it: its name";
}

TEST_F(FactoryForm, LabelsShowTheirTextAsWritten) {
    auto* head = set.As<QLabel>("StaticHead");
    EXPECT_EQ(head->textFormat(), Qt::PlainText);
    EXPECT_EQ(head->text(), "<HEAD>");
    EXPECT_EQ(testsupport::AccessibleName(head), "<HEAD>");
    // Counts the pixels darker than grey 100 in the drawn label. Read as markup, "<HEAD>" would be
    // a tag with nothing to show, and the count would stay near zero even though text() still
    // returned the right string.
    const QImage drawn = head->grab().toImage();
    int ink = 0;
    for (int x = 0; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y) ink += qGray(drawn.pixel(x, y)) < 100;
    EXPECT_GT(ink, 10) << "\"<HEAD>\" is drawn, not taken for markup";
}

TEST_F(FactoryForm, TextSizesIconsPagesAndButtonTypesComeFromTheRows) {
    // The rows' sizes are in the designer's points and the font's are in pixels: 10 becomes 11 and
    // 8 becomes 9.
    EXPECT_EQ(set.Control("EditKeywords")->font().pixelSize(), 11) << "10 designer points";
    EXPECT_EQ(set.Control("BevelKeywords")->font().pixelSize(), 9) << "8 designer points";
    EXPECT_EQ(set.Control("CvSwatch")->font(), form->font()) << "no size: the form's font";
    auto* page = set.As<controls::BevelButton>("BevelPage");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->icon().isNull());
    EXPECT_EQ(page->iconSize(), QSize(20, 16));
    EXPECT_TRUE(page->isCheckable()) << "ButtonType 2: sticky";
    EXPECT_FALSE(page->isChecked());
    // Comparing with the form's palette rather than with black keeps this true on a dark desktop,
    // where literal black text would be hard to read.
    EXPECT_EQ(page->palette().color(QPalette::ButtonText), form->palette().color(QPalette::ButtonText))
        << "the designer's black is the desktop's text colour";
    EXPECT_FALSE(set.As<controls::BevelButton>("BevelKeywords")->isCheckable()) << "a push button, Value or not";
    auto* panel = set.As<QStackedWidget>("Panel");
    EXPECT_EQ(panel->count(), 4);
    // The panel's Value counts from 0, unlike a row's page: Value 1 shows page 2, the page that
    // holds the field and the arrows the other tests click and focus.
    EXPECT_EQ(panel->currentIndex(), 1);
    EXPECT_EQ(set.Control("EditKeywords")->property("TabIndex").toInt(), 1);
}

TEST_F(FactoryForm, PressesFocusAndDropsReachTheirHandlers) {
    // The position is relative to the canvas, and the handler receives it as two arguments, 7 and
    // 5.
    QTest::mouseClick(set.Control("CvSwatch"), Qt::LeftButton, Qt::NoModifier, QPoint(7, 5));
    // The arrows are 23 pixels high, so y = 3 falls on the upper one and y = 20 in the next line
    // on the lower one.
    QTest::mouseClick(set.Control("Arrows"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 3));
    QTest::mouseClick(set.Control("Arrows"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 20));
    QTest::mouseClick(set.Control("BevelPage"), Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{"CvSwatch_MouseDown 7 5", "Arrows_Up", "Arrows_Down", "BevelPage_Action"}));

    events.clear();
    auto* field = set.As<QLineEdit>("EditKeywords");
    // Focus events reach only the active window, so the window is activated before the field takes
    // the focus.
    main.activateWindow();
    field->setFocus();
    set.Control("BevelPage")->setFocus();
    form->setFocus();
    // Only the first two entries are compared, so focus changes logged after them do not matter.
    EXPECT_EQ(events.mid(0, 2), (QStringList{"EditKeywords_GotFocus", "EditKeywords_LostFocus"}))
        << events.join(", ").toStdString();

    events.clear();
    // A QLineEdit inserts dropped text by itself. The known text set here shows whether that
    // default still ran.
    field->setText("kept");
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setText("dropped words");
    data.setUrls({QUrl::fromLocalFile("/tmp/a picture.jpg")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns once the event has been handled, so the acceptance and the log can be
    // checked straight away.
    QApplication::sendEvent(field, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    // One drop gives a single call that carries both the text and the file's path.
    EXPECT_EQ(events, QStringList{"EditKeywords_DropObject dropped words /tmp/a picture.jpg 1"});
    EXPECT_EQ(field->text(), "kept") << "the handler, not the field, decides what a drop does";
}

}  // namespace
