// The drawer as a window: its single instance, the page buttons and the page
// shown last, showing and hiding it from the View menu and the toolbar, the
// refresh the program asks for, closing it, its colour swatches and the
// page buttons' pictures.
#include "DrawerTestSupport.h"
#include "app/App.h"
#include "app/base/Menu.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QScopedValueRollback>
#include <QTemporaryDir>

namespace {

// The pages shown and the buttons pressed.
QList<int> PressedButtons(FloatSettings* drawer) {
    // Indices are gathered in ascending order, so comparing with a one-element list proves two
    // things at once: that button is down and the other seven are up.
    QList<int> pressed;
    for (int i = 0; i < 8; ++i)
        if (drawer->BevelSettings(i)->isChecked()) pressed << i;
    return pressed;
}

// The base fixture supplies the main window and a drawer already docked on it. This class adds the
// care of the settings that the tests overwrite: they are static, so a value left behind would
// reach the next test.
class FloatSettingsWindow : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        savedTab = RizadiStrings::SettingsPrefTab;
        savedShown = RizadiStrings::ShowSettingsWindow;
    }
    void TearDown() override {
        RizadiStrings::SettingsPrefTab = savedTab;
        RizadiStrings::ShowSettingsWindow = savedShown;
        // Quitting is reset rather than saved. Left true, it would make close() keep the tick and
        // the setting in a later test.
        RizadiStrings::Quitting = false;
        // The menu bars are locals of the test bodies and are already destroyed here, so the
        // registered pointer is dropped before the base class tears down the drawer.
        framework::SetApplicationMenus(nullptr, nullptr);
        DrawerTest::TearDown();
    }
    qint32 savedTab = 0;
    bool savedShown = false;
};

TEST_F(FloatSettingsWindow, OneDrawerMadeAtItsFirstUse) {
    EXPECT_EQ(FloatSettings::Existing(), drawer);
    EXPECT_EQ(&FloatSettings::Instance(), drawer) << "a second use finds the same drawer";
    EXPECT_EQ(drawer->parentWidget(), main.get()) << "docked on the main window";
    EXPECT_EQ(main->dockWidgetArea(drawer), Qt::RightDockWidgetArea);
    EXPECT_FALSE(drawer->WarmingUp);
}

TEST_F(FloatSettingsWindow, APageButtonShowsItsPageAloneAndIsRemembered) {
    const struct {
        int button;
        // The second click on button 2 is the edge case: a plain checkable button would pop up
        // again and give an empty list, while here it must stay down.
        QList<int> pressed;
    } clicks[] = {{2, {2}}, {2, {2}}, {7, {7}}, {0, {0}}, {5, {5}}};
    for (const auto& c : clicks) {
        QTest::mouseClick(drawer->BevelSettings(c.button), Qt::LeftButton);
        EXPECT_EQ(drawer->PageShown(), c.button);
        EXPECT_EQ(drawer->TabPanelSection()->currentIndex(), c.button);
        EXPECT_EQ(PressedButtons(drawer), c.pressed) << c.button;
        EXPECT_EQ(RizadiStrings::SettingsPrefTab, c.button);
    }
    // Only the controls of the page shown can be seen.
    EXPECT_TRUE(drawer->PushButtonQuicktime1()->isVisibleTo(drawer) == false);
    // Button 5 was clicked last, so this control lies on page 5. isVisibleTo asks about the state
    // relative to the drawer, so the answer does not depend on the main window being on screen.
    EXPECT_TRUE(drawer->PushResizeAll()->isVisibleTo(drawer));
}

TEST_F(FloatSettingsWindow, APageButtonPressedByAScreenReaderDoesWhatAClickDoes) {
    // A reader presses a button through its accessible action, which must
    // be the click: the sticky buttons must not merely flip.
    const int presses[] = {2, 7, 0, 5, 5};
    // The repeated 5 presses a button that is already down. A bare toggle would release it and
    // leave no page button pressed.
    for (const int button : presses) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(drawer->BevelSettings(button));
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        const QStringList actions = face->actionInterface()->actionNames();
        ASSERT_FALSE(actions.isEmpty()) << button;
        EXPECT_TRUE(face->state().checkable) << button;
        // The action is the first that the button itself offers, not a name fixed here, so the
        // test performs what a reader would find.
        face->actionInterface()->doAction(actions.first());
        EXPECT_EQ(PressedButtons(drawer), QList<int>{button}) << button;
        EXPECT_EQ(drawer->PageShown(), button);
        EXPECT_EQ(drawer->TabPanelSection()->currentIndex(), button);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(QAccessible::queryAccessibleInterface(drawer->BevelSettings(i))->state().checked, i == button)
                << "as the reader reads it: " << i;
    }
}

TEST_F(FloatSettingsWindow, FillingShowsThePageShownLast) {
    // Valid pages run from 0 to 7. The values 8 and -1 lie just outside and fall back to page 0,
    // yet the setting must still read 8 or -1 afterwards: filling shows a page without storing it,
    // unlike a click.
    const struct {
        qint32 stored;
        int shown;
    } cases[] = {{3, 3}, {7, 7}, {0, 0}, {8, 0}, {-1, 0}, {6, 6}};
    for (const auto& c : cases) {
        RizadiStrings::SettingsPrefTab = c.stored;
        drawer->ShowSettings();
        EXPECT_EQ(drawer->PageShown(), c.shown) << c.stored;
        EXPECT_EQ(PressedButtons(drawer), QList<int>{c.shown}) << c.stored;
        EXPECT_EQ(RizadiStrings::SettingsPrefTab, c.stored) << "the stored page keeps its form";
        EXPECT_FALSE(drawer->WarmingUp);
    }
}

TEST_F(FloatSettingsWindow, TheViewMenuItemShowsAndHidesTheDrawer) {
    Menu bar;
    framework::SetApplicationMenus(&bar, nullptr);
    framework::MenuItem* item = Menu::WindowFloatSettings();
    ASSERT_NE(item, nullptr);
    // Drawer and tick are both put in the hidden state first, because Toggle goes by the tick when
    // there is a menu.
    drawer->Hide();
    item->SetChecked(false);
    // Set directly, without a click, so page 4 can only appear if Toggle refills the drawer before
    // showing it.
    RizadiStrings::SettingsPrefTab = 4;

    FloatSettings::Toggle(main.get());
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_TRUE(item->Checked());
    EXPECT_TRUE(RizadiStrings::ShowSettingsWindow);
    EXPECT_EQ(drawer->PageShown(), 4) << "filled on the way";

    FloatSettings::Toggle(main.get());
    EXPECT_FALSE(drawer->isVisible());
    EXPECT_FALSE(item->Checked());
    EXPECT_FALSE(RizadiStrings::ShowSettingsWindow);
    EXPECT_EQ(FloatSettings::Existing(), drawer) << "hidden, not gone";

    // The tick says what is shown: ticked, the command hides.
    item->SetChecked(true);
    drawer->show();
    FloatSettings::Toggle(main.get());
    EXPECT_FALSE(drawer->isVisible());
}

TEST_F(FloatSettingsWindow, WithoutMenusTheDrawerItselfSaysWhetherItIsShown) {
    // The drawer starts out shown and no menu is registered, so the first call must hide it and
    // the second show it again.
    FloatSettings::Toggle(main.get());
    EXPECT_FALSE(drawer->isVisible());
    EXPECT_FALSE(RizadiStrings::ShowSettingsWindow);
    FloatSettings::Toggle(main.get());
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_TRUE(RizadiStrings::ShowSettingsWindow);
}

TEST_F(FloatSettingsWindow, ClosingHidesForgetsAndEndsTheDrawer) {
    Menu bar;
    framework::SetApplicationMenus(&bar, nullptr);
    Menu::WindowFloatSettings()->SetChecked(true);
    RizadiStrings::ShowSettingsWindow = true;
    ASSERT_TRUE(drawer->close());
    EXPECT_FALSE(Menu::WindowFloatSettings()->Checked());
    EXPECT_FALSE(RizadiStrings::ShowSettingsWindow);
    // No event loop runs inside a test body, so the deferred deletion has to be delivered by hand.
    // From here the fixture's drawer pointer is stale until it is assigned again below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FloatSettings::Existing(), nullptr) << "gone once the event loop comes round";

    // The next use makes a whole new drawer; the program's refresh shows it on the main window.
    RizadiStrings::SettingsPrefTab = 2;
    // At this point no drawer exists and ShowSettingsWindow is false; Refresh must still build,
    // fill and show one, and set the tick.
    FloatSettings::Refresh(main.get());
    drawer = FloatSettings::Existing();
    ASSERT_NE(drawer, nullptr);
    // The full count shows that the second drawer is built as completely as the first. It has to
    // change whenever a control is added or removed.
    EXPECT_EQ(drawer->Controls().All().size(), 217);
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_EQ(drawer->PageShown(), 2);
    EXPECT_TRUE(Menu::WindowFloatSettings()->Checked()) << "the tick follows the drawer shown";
}

TEST_F(FloatSettingsWindow, ClosingWhileQuittingKeepsTheDrawerForTheNextStart) {
    Menu bar;
    framework::SetApplicationMenus(&bar, nullptr);
    Menu::WindowFloatSettings()->SetChecked(true);
    RizadiStrings::ShowSettingsWindow = true;
    // This flag is the only difference from an ordinary close: with it set, neither the stored
    // setting nor the tick may change.
    RizadiStrings::Quitting = true;
    ASSERT_TRUE(drawer->close());
    EXPECT_TRUE(RizadiStrings::ShowSettingsWindow);
    EXPECT_TRUE(Menu::WindowFloatSettings()->Checked());
}

TEST_F(FloatSettingsWindow, ASwatchShowsItsColourInABlackFrame) {
    // The fixture does not restore these colours, so the test does it at its end. An ASSERT in
    // between would return early and skip that; the checks are therefore EXPECTs.
    const QColor savedLink = RizadiHTML::ColorLink, savedCopyright = RizadiFichiers::CopyrightColor;
    const struct {
        QWidget* swatch;
        // A pointer to the live setting, so the loop can change the colour behind the swatch's
        // back.
        QColor* setting;
        QColor color;
    } cases[] = {
        {drawer->CVLien(), &RizadiHTML::ColorLink, QColor(0, 0, 255)},
        {drawer->CvCopyright(), &RizadiFichiers::CopyrightColor, QColor(200, 120, 40)},
    };
    for (const auto& c : cases) {
        *c.setting = c.color;
        // grab() paints the widget on the spot, so no repaint has to be requested or waited for.
        const QImage drawn = c.swatch->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), c.color);
        EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(drawn.pixelColor(drawn.width() - 1, drawn.height() - 1), QColor(Qt::black));
        EXPECT_EQ(drawn.pixelColor(1, 1), c.color) << "a one-pixel frame";
        // Each paint reads the setting anew.
        *c.setting = QColor(10, 200, 10);
        EXPECT_EQ(c.swatch->grab().toImage().pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(10, 200, 10));
    }
    RizadiHTML::ColorLink = savedLink;
    RizadiFichiers::CopyrightColor = savedCopyright;
}

TEST_F(FloatSettingsWindow, EachPageButtonShowsItsWholeCaptionWithinItsWidth) {
    const QStringList captions{
        QString::fromUtf8("HTML\u2026"), "Index", "Image", "Plugins", "Folders", "Tools", "Copyright", "Quicktime"};
    // The family the buttons ask for, then a wide one that stands in where it is missing.
    for (const QString& family : {QString(), QStringLiteral("DejaVu Sans")}) {
        for (int i = 0; i < 8; ++i) {
            controls::BevelButton* button = drawer->BevelSettings(i);
            SCOPED_TRACE((family + " " + captions[i]).toStdString());
            if (!family.isEmpty()) {
                // Only the family is replaced; the copy keeps the size and weight the button
                // already had.
                QFont wide = button->font();
                wide.setFamily(family);
                button->setFont(wide);
            }
            EXPECT_EQ(button->text(), captions[i]);
            QFont drawn;
            // The caption is measured in the font handed back here, since it may differ from
            // button->font(). Equal text also rules out a shortened caption.
            const QString shown = button->CaptionShown(&drawn);
            EXPECT_EQ(shown, captions[i]);
            // Four pixels of the width stay free: a button 60 wide leaves 56 for its caption.
            EXPECT_LE(QFontMetricsF(drawn).horizontalAdvance(shown), button->width() - 4);
        }
    }
}

// A plain TEST, since the fixture's drawer would exist before the resources folder could be
// changed.
TEST(FloatSettingsPictures, ThePageButtonsShowThePicturesOfTheirPages) {
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    // The order is that of the page buttons, so index i names both the file and its button.
    const char* files[] = {"html.png",   "indexpic.png", "image.png",     "plugin.png",
                           "folder.png", "tools.png",    "copyright.png", "quicktime.png"};
    // Each picture a shade of its own, but "tools.png" missing.
    for (int i = 0; i < 8; ++i)
        if (i != 5) {
            // Red carries the index: picture 1 has 20 and picture 7 has 140. Neighbours lie 20
            // apart, so the tolerance of 2 used below cannot confuse two pictures.
            ASSERT_TRUE(testsupport::makePicture(resources.path() + "/" + files[i], 24, 24, QColor(20 * i, 100, 30)));
        }
    const QString savedFolder = App::Instance().ResourcesFolder();
    App::Instance().SetResourcesFolder(resources.path());
    {
        // The inner scope ends the main window's life before the last check, and the drawer, its
        // child, goes with it.
        QMainWindow main;
        FloatSettings::Instance().ShowWithin(&main);
        FloatSettings* drawer = FloatSettings::Existing();
        for (int i = 0; i < 8; ++i) {
            const QIcon icon = drawer->BevelSettings(i)->icon();
            if (i == 5) {
                EXPECT_TRUE(icon.isNull()) << "no picture: the caption alone";
                continue;
            }
            ASSERT_FALSE(icon.isNull()) << files[i];
            const QImage shown = icon.pixmap(24, 24).toImage();
            EXPECT_NEAR(qRed(shown.pixel(1, 1)), 20 * i, 2) << files[i];
        }
    }
    App::Instance().SetResourcesFolder(savedFolder);
    // Existing() must notice that the drawer died with its parent, without close() being called;
    // otherwise the next use would get a dangling pointer.
    EXPECT_EQ(FloatSettings::Existing(), nullptr);
}

}  // namespace
