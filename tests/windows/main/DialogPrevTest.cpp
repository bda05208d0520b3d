// The main window: toolbar items by identifier, title and modified mark,
// progress bar, the image list, the three steps and its part in quitting.
#include "ProgramForWindows.h"
#include "app/App.h"
#include "app/base/Menu.h"
#include "app/base/RizadiInterface.h"
#include "controls/CvDblClk.h"
#include "controls/FilesBox.h"
#include "controls/SmartSplitter.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/AppleEvent.h"
#include "framework/Thread.h"
#include "platform/HelpRunner.h"
#include "platform/mac/toolbar/HIToolbarItem.h"
#include "platform/mac/toolbar/ToolbarCustomization.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"
#include "windows/MenuBarView.h"
#include "windows/QuestionBox.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/fullscreen/DialogFullPreview.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/HIToolbarMain.h"
#include "windows/main/ImageListModel.h"
#include "windows/main/WindowLayer.h"
#include "windows/prefs/WindowPrefs.h"
#include "windows/preview/PreviewHTML.h"
#include "windows/wizard/About.h"
#include "windows/wizard/Assistant.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

namespace {

// The window layer, with the end of the event loop recorded instead.
class RecordingLayer : public WindowLayer {
public:
    // Records the code and returns, so a quit that succeeds leaves the event loop running and the
    // test can go on to look at the window and the flags.
    void exitEventLoop(int code) override { exits << code; }
    // Codes in the order they came. An empty list means that no quit got as far as ending the
    // program; a list of one 0 means it ended once, normally.
    QList<int> exits;
};

// Gives each test a started program, a shown main window, scripted answers to its questions and a
// folder of its own. Much of the program's state is static and outlives a test, so whatever a test
// changes there must be put back, either in TearDown or at the end of the test itself.
class DialogPrevTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program gets the recording layer before the window is asked for, so nothing a test
        // does afterwards can reach the real exit.
        windowtests::StartProgram(&layer);
        // The menu bar lives as long as the program: each test starts with the
        // Window menu as a new program has it.
        if (framework::MenuItem* item = Menu::MenuWindowMenuNoneOpen()) item->SetText(Constantes::MenuNoneOpen());
        window = &DialogPrev::Get();
        window->show();
        // Stands in for the question box, which would otherwise wait for a click. The message is
        // kept in asked, so a test can tell both how many questions came and which. The lambda
        // holds this fixture and must be removed before the fixture goes.
        DialogPrev::QuestionAnswerer = [this](const QString& message, const QString&, const QString&, const QString&,
                                              const QString&) {
            asked << message;
            // Each question uses up one answer from the front: with {0, -1} the first gets 0, the
            // second -1 and a third the fallback 1. In the quit tests 0 is No and -1 is Cancel, so
            // an unexpected question neither declines nor cancels.
            return answers.isEmpty() ? 1 : answers.takeFirst();
        };
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // an unusable folder. TearDown still runs.
        ASSERT_TRUE(folder.isValid());
    }
    // The order matters. The callbacks go first, as they refer to the test; the modified marks are
    // cleared so that nothing is left to ask about; the jobs end while the window and the folder
    // still exist; the window is deleted; and the port is cleared last, before the layer, a
    // member, is destroyed.
    void TearDown() override {
        DialogPrev::QuestionAnswerer = nullptr;
        DialogPrev::FolderChooser = nullptr;
        RizadiStrings::Dirty = false;
        RizadiStrings::DirtyDoc = false;
        RizadiStrings::Quitting = false;
        App::Instance().ForgetQuitForTesting();
        windowtests::LetJobsEnd();
        // Deletes what exists now rather than the window member, because a test may have deleted
        // that one and had another made. Deleting a null pointer does nothing, so having no window
        // at all is fine too.
        delete DialogPrev::Existing();
        RizadiInterface::SetWindowPort(nullptr);
    }
    // A picture folder of one picture, shown in the preview.
    void showPicture(const QString& name) {
        // A fatal assertion in a helper leaves only the helper, not the test that called it. The
        // caller goes on with whatever was set up until then.
        ASSERT_TRUE(testsupport::makePicture(folder.path() + "/" + name, 40, 30));
        RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder.path());
        auto item = std::make_shared<MyImageItemType>();
        item->Chemin = framework::GetFolderItem(folder.path() + "/" + name);
        item->Checked = true;
        // The list and the index belong together: one item, so index 0 is the only valid one. Both
        // are set before the refresh, which takes the picture to show from them.
        RizadiFichiers::MyImageFiles = {item};
        RizadiFichiers::n = 0;
        window->RefreshPreview();
        // Compares the shared pointers, so the preview must hold this very item and not another
        // with the same path.
        ASSERT_EQ(window->ShownItem(), item);
        ASSERT_FALSE(RizadiStrings::PicPreview.isNull());
    }
    RecordingLayer layer;
    // Not owned here: TearDown deletes the window through Existing(). A test that deletes it must
    // assign the new one before using this again.
    DialogPrev* window = nullptr;
    QStringList asked;
    // Consumed from the front by the answerer. A test fills it before the action that asks.
    QList<int> answers;
    // Removed with its contents when the fixture is destroyed, which is after TearDown has waited
    // for the jobs that may still read from it.
    QTemporaryDir folder;
};

TEST_F(DialogPrevTest, TheCoreReachesTheMainWindowThroughTheLayerWhichCreatesIt) {
    // SetUp has already made a window, so it is deleted to get back to a program without one. The
    // member dangles until it is assigned again below.
    delete window;
    EXPECT_EQ(DialogPrev::Existing(), nullptr);
    // The first request for the main window creates it.
    RizadiInterface::FixWindowName("Trip");
    ASSERT_NE(DialogPrev::Existing(), nullptr);
    window = DialogPrev::Existing();
    EXPECT_TRUE(window->windowTitle().startsWith("Trip"));
    // Being created by a request for its title does not put the window on the screen; that takes
    // the explicit call below. The last check shows that the call used the same window and did not
    // make a second one.
    EXPECT_FALSE(window->isVisible());
    layer.showMainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(DialogPrev::Existing(), window);
}

TEST_F(DialogPrevTest, TheProgramsMenuBarIsOnTheMainWindowAndNamesIt) {
    ASSERT_NE(window->MenuBarShown(), nullptr);
    EXPECT_EQ(window->menuBar(), window->MenuBarShown());
    MenuBarView* bar = window->MenuBarShown();
    EXPECT_EQ(bar->Action("MenuWindowMenuNoneOpen")->text(), "None");
    // The document's file is never written: the menu takes the name from the path alone. Without a
    // document the item reads \"Untitled\", which differs from the \"None\" a program starts with.
    RizadiFichiers::Doc = framework::GetFolderItem(folder.path() + "/Trip.quillary");
    window->refreshPreview();
    EXPECT_EQ(bar->Action("MenuWindowMenuNoneOpen")->text(), "Trip.quillary");
    RizadiFichiers::Doc = framework::FolderItem();
    window->refreshPreview();
    EXPECT_EQ(bar->Action("MenuWindowMenuNoneOpen")->text(), "Untitled");
    // The title the document gives through the window layer, when a folder is
    // read or a document saved, reaches the Window menu as well.
    layer.setTitle("Walks & Trips");
    // Qt derives the icon text from the text by taking out one ampersand of each mnemonic mark. A
    // single one in the text would vanish here, while a doubled one comes back as \"&\", so this
    // shows that the title was escaped for the menu.
    EXPECT_EQ(bar->Action("MenuWindowMenuNoneOpen")->iconText(), "Walks & Trips") << "no mnemonic";
    EXPECT_TRUE(window->windowTitle().startsWith("Walks & Trips"));

    // In front, the main window brings the Window menu's items on.
    window->activateWindow();
    // Activation goes through the window system and takes effect later. Updating the menus before
    // it has arrived would judge them by the wrong front window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::kPatienceMs));
    bar->UpdateMenus();
    EXPECT_TRUE(bar->Action("MenuWindowMenuNoneOpen")->isEnabled());
    EXPECT_TRUE(bar->Action("MenuWindowMenuBringAllToFront")->isEnabled());
    EXPECT_TRUE(bar->Action("EditMakeAllHTML")->isEnabled());
}

TEST_F(DialogPrevTest, TheWindowMenuCommandsMinimizeAndRestoreTheMainWindow) {
    layer.minimizeMainWindow();
    // The window state is a set of flags, so the one bit is tested instead of comparing the whole
    // value, which may hold others such as maximized.
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
    layer.restoreMainWindow();
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DialogPrevTest, TheToolbarShowsTheDefaultSetKeyedByIdentifiers) {
    // The names known to the window are more than the toolbar shows: 25 against the 22 entries
    // below, where the separator stands twice. Crop is one of those known but not shown.
    EXPECT_EQ(DialogPrev::ToolbarItemNames().size(), 25);
    ASSERT_NE(window->Toolbar(), nullptr);
    QStringList shown;
    // Takes the part after the last dot, so an identifier ending in \".maintoolbar.step1\" gives
    // \"step1\". The order is compared as well as the set.
    for (const auto& item : window->Toolbar()->Items()) shown << item->Identifier().section('.', -1);
    EXPECT_EQ(shown, (QStringList{"customize", "separator",     "step1",       "step2",   "step3",    "separator",
                                  "slideshow", "checkall",      "uncheckall",  "cancel",  "save",     "restore",
                                  "delete",    "rotate90",      "rotate270",   "zoom",    "contrast", "bw",
                                  "sepia",     "flexiblespace", "preferences", "settings"}));
    QAction* step1 = window->ToolbarAction("step1");
    ASSERT_NE(step1, nullptr);
    EXPECT_EQ(step1->objectName(), "com.tervane.quillary.maintoolbar.step1");
    EXPECT_EQ(step1->text(), "Select");
    EXPECT_EQ(window->ToolbarAction("crop"), nullptr) << "allowed, not in the default set";
    EXPECT_EQ(window->ToolbarAction("nosuchitem"), nullptr);
    EXPECT_EQ(window->ToolbarAction("delete")->text(), "Delete");
    EXPECT_EQ(window->ToolbarAction("contrast")->iconText(), "Brightness & Contrast") << "\"&\" is shown as it is";
    EXPECT_FALSE(window->ToolbarAction("step2")->isEnabled()) << "made disabled";
    EXPECT_FALSE(window->ToolbarAction("step3")->isEnabled());

    // The operation layer reaches them by short name.
    RizadiInterface::EnableToolbarItem("step2", true);
    EXPECT_TRUE(window->ToolbarAction("step2")->isEnabled());
    RizadiInterface::EnableToolbarItem("step2", false);
    EXPECT_FALSE(window->ToolbarAction("step2")->isEnabled());
    // The result tells whether the toolbar holds the item, not what state it had before: true for
    // step3, false for crop, which is allowed but absent.
    EXPECT_TRUE(window->setToolbarItemEnabled(RizadiInterface::ToolbarItemIdentifier("step3"), true));
    EXPECT_FALSE(window->setToolbarItemEnabled(RizadiInterface::ToolbarItemIdentifier("crop"), true));
    EXPECT_FALSE(window->setToolbarItemSelected(RizadiInterface::ToolbarItemIdentifier("crop"), true))
        << "not in the toolbar: nothing happens";
    EXPECT_TRUE(window->setToolbarItemSelected(RizadiInterface::ToolbarItemIdentifier("save"), true));
    // The selected state of an item appears as the checked state of its action.
    EXPECT_TRUE(window->ToolbarAction("save")->isChecked());
}

// The toolbar's items made again by the customization (the default set put
// back, an item added from the palette) keep what the program set, not the
// states the items are made with.
TEST_F(DialogPrevTest, ItemsMadeAgainKeepTheStatesTheProgramGaveThem) {
    // Where an item is made in one state, the table asks for the other, so a remade item that fell
    // back to its first state would be caught. Crop goes further: it has no action yet when its
    // states are set.
    const struct {
        const char* item;
        bool enabled;  // as the program set it
        bool selected;
    } given[] = {
        {"step2", true, false},     // made disabled: the folder read turned it on
        {"restore", false, false},  // made enabled: no backups
        {"save", false, false},    {"delete", false, false},
        {"bw", true, false},       {"crop", false, true},  // not in the toolbar while the program sets it
    };
    for (const auto& g : given) {
        RizadiInterface::EnableToolbarItem(g.item, g.enabled);
        RizadiInterface::SelectToolbarItem(g.item, g.selected);
    }
    // Crop is still absent after its states were set, so they can only come back later if they are
    // kept apart from the items themselves.
    ASSERT_EQ(window->ToolbarAction("crop"), nullptr);
    hitoolbox::ToolbarCustomization* sheet = hitoolbox::ShowCustomizationSheet(window->Toolbar()->Handle(), window);
    ASSERT_NE(sheet, nullptr);
    // Runs on every way out of the test, a failed assertion included, so the toolbar does not keep
    // the added crop.
    const auto restoreTheDefaultSet = qScopeGuard([sheet] {
        sheet->UseDefault();
        sheet->close();
    });
    // Putting the default set back makes the items anew even though the set shown is already the
    // default. That is what exposes them to losing their states.
    sheet->UseDefault();
    // The palette's crop added at the end.
    auto* available = sheet->Controls().As<QTreeWidget>("ListAvailable");
    auto* current = sheet->Controls().As<QTreeWidget>("ListCurrent");
    // The last entry of the current list is made the selected one, so that the added item lands
    // behind it.
    current->setCurrentItem(current->topLevelItem(current->topLevelItemCount() - 1));
    // The position in Available() is used as the row in the palette's list, which relies on both
    // having the same order. A missing identifier gives -1 and stops the test before a row is
    // looked up with it.
    const int crop = int(sheet->Available().indexOf(RizadiInterface::ToolbarItemIdentifier("crop")));
    ASSERT_GE(crop, 0);
    available->setCurrentItem(available->topLevelItem(crop));
    sheet->AddSelected();
    for (const auto& g : given) {
        SCOPED_TRACE(g.item);
        QAction* action = window->ToolbarAction(g.item);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isEnabled(), g.enabled);
        EXPECT_EQ(action->isChecked(), g.selected);
    }
    // An item the program never set starts as it is made.
    EXPECT_FALSE(window->ToolbarAction("step3")->isEnabled());
    EXPECT_TRUE(window->ToolbarAction("step1")->isEnabled());
}

TEST_F(DialogPrevTest, CustomizeToolbarOpensTheSheetOnTheMainWindow) {
    MenuBarView* bar = window->MenuBarShown();
    ASSERT_NE(bar, nullptr);
    bar->UpdateMenus();
    QAction* customize = bar->Action("ViewCustomize");
    ASSERT_TRUE(customize && customize->isEnabled());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::kPatienceMs));
    customize->trigger();
    // Searching among the window's own children also proves that the sheet belongs to the main
    // window, not just that some dialog opened.
    auto* sheet = window->findChild<QDialog*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), "Customize Toolbar");
    sheet->close();
}

TEST_F(DialogPrevTest, ThePreferencesItemShowsThePreferencesAsASheetOnTheMainWindow) {
    window->ToolbarAction("preferences")->trigger();
    // The guarded pointer turns null by itself when the preferences are deleted, which the end of
    // the test relies on; a plain pointer would dangle there.
    QPointer<WindowPrefs> prefs = WindowPrefs::Existing();
    ASSERT_FALSE(prefs.isNull());
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_EQ(prefs->parentWidget(), window);
    // A child widget normally lies inside its parent. Here it has to be a child and a window of
    // its own at once, and block only the window it belongs to.
    EXPECT_TRUE(prefs->isWindow());
    EXPECT_EQ(prefs->windowModality(), Qt::WindowModal);
    prefs->PushCancel_Action();
    // A deletion put off with deleteLater waits for the event loop, which this test does not
    // enter. Sending the deferred deletions by hand carries it out now, so the null check shows
    // that Cancel disposes of the window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prefs.isNull());
}

// F1 opens the help whatever window is in front, a modal one or one shown
// over a hidden main window included.
TEST_F(DialogPrevTest, F1OpensTheHelpFromEveryWindow) {
    QList<QUrl> opened;
    // Takes the place of the system's browser: the address is recorded, and true reports it as
    // opened. The setting is global and refers to a local list, hence the guard that removes it
    // before the list is destroyed.
    HelpRunner::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const auto restore = qScopeGuard([] { HelpRunner::SetUrlOpener(nullptr); });
    ASSERT_TRUE(HelpRunner::AHRegistered);
    // Gives the program a picture list of one item, so the full-screen view has something at the
    // index 0 it is opened with.
    showPicture("shown.jpg");
    const auto drawerShown = [] { return FloatSettings::Existing() && FloatSettings::Existing()->isVisible(); };
    const struct {
        const char* what;
        std::function<QWidget*()> open;
        // Used by the cases that name no closing of their own. The main window's case overrides it
        // with an empty one, since all the cases after it need that window.
        std::function<void(QWidget*)> close = [](QWidget* shown) { shown->close(); };
    } cases[] = {
        {"the main window", [this] { return window; }, [](QWidget*) {}},
        {"the preferences",
         [this] {
             window->ToolbarAction("preferences")->trigger();
             return WindowPrefs::Existing();
         }},
        {"the drawer",
         [this, drawerShown] {
             // Toggle hides a drawer that is already shown, so it is called only when the drawer
             // is hidden.
             if (!drawerShown()) FloatSettings::Toggle(window);
             return FloatSettings::Existing();
         },
         [this, drawerShown, shownBefore = drawerShown()](QWidget*) {
             // The state to return to was captured when the table was built, before any case ran.
             // It is therefore the drawer's state at the start of the test, not the one this case
             // made.
             if (drawerShown() != shownBefore) FloatSettings::Toggle(window);
         }},
        {"the toolbar's customization sheet",
         [this] { return hitoolbox::ShowCustomizationSheet(window->Toolbar()->Handle(), window); }},
        {"the full-screen view",
         [] {
             DialogFullPreview::Get().Open(0, false);
             return DialogFullPreview::Existing();
         }},
        {"the HTML preview",
         [this] {
             layer.showHtmlPreview();
             return PreviewHTML::Existing();
         }},
        {"the start-up wizard",
         [this] {
             layer.showAssistant();
             return Assistant::Existing();
         }},
        {"the about box",
         [this] {
             layer.showAbout();
             return about::Existing();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing may delete the window, so it is held by a guarded pointer and tested again
        // before it is closed.
        QPointer<QWidget> shown = c.open();
        ASSERT_FALSE(shown.isNull());
        // A docked drawer is not a window itself; its window is the main one. Activating and
        // waiting must be done on the top-level widget.
        QWidget* front = shown->window();
        front->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(front, testsupport::kPatienceMs));
        // Cleared for each case, so that the comparison asks for exactly one opening per key press
        // and not for a page left from the case before.
        opened.clear();
        // A real key press goes to the widget with the focus and passes up from there. The window
        // itself is used only when nothing has the focus.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : front;
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(opened, QList<QUrl>{HelpRunner::HelpPageUrl()});
        if (shown) c.close(shown);
        // Carries out the deletion of the closed window now, so that it cannot take the focus or
        // be found as existing in the next case.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A question on the main window, in its own event loop, closed once F1
    // was pressed.
    const QuestionBox question = MakeQuestionBox("Quillary", "Question", "Explanation", "Yes", "No", "Cancel", window);
    question.box->setWindowModality(Qt::WindowModal);
    opened.clear();
    // Must be queued before exec(), which does not return until the box is closed. The timer fires
    // inside the box's own event loop, presses F1 there and then rejects the box, which lets
    // exec() return.
    QTimer::singleShot(0, [box = question.box.get()] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(box, testsupport::kPatienceMs));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_F1);
        box->reject();
    });
    question.box->exec();
    EXPECT_EQ(opened, QList<QUrl>{HelpRunner::HelpPageUrl()});
}

TEST_F(DialogPrevTest, AQuestionComesUpOnTheWindowThatAsksIt) {
    // The preferences' confirmations come up on the preferences, never
    // behind them on the main window.
    QPointer<WindowPrefs> prefs = &WindowPrefs::Get();
    prefs->show();
    QWidget hidden;
    QObject plain;
    const struct {
        const char* what;
        QObject* asking;
        QWidget* on;
    } cases[] = {
        {"the preferences", prefs.data(), prefs.data()},
        {"a box of the preferences", prefs->Check("CheckBoxBackupImages"), prefs.data()},
        {"nobody", nullptr, window},
        {"a window not shown", &hidden, window},
        {"no window at all", &plain, window},
    };
    // The rule behind the table: a question goes to the visible window that holds the asking
    // object. For a box in the preferences that is the preferences; for no object, a plain object
    // or a hidden window it is the main window.
    for (const auto& c : cases) EXPECT_EQ(window->QuestionWindow(c.asking), c.on) << c.what;
    prefs->PushCancel_Action();
    // With the main window hidden as well, the fallback has nowhere to go and the result is null,
    // which callers have to expect.
    window->hide();
    EXPECT_EQ(window->QuestionWindow(nullptr), nullptr) << "no window to come up on";
}

TEST_F(DialogPrevTest, TheSettingsItemAndTheViewMenuShowAndHideTheDrawer) {
    // Showing and hiding the drawer writes this static setting, so its value is kept and put back
    // at the end for the tests that follow.
    const bool shownBefore = RizadiStrings::ShowSettingsWindow;
    MenuBarView* bar = window->MenuBarShown();
    ASSERT_NE(bar, nullptr);
    // Start from a hidden drawer, whatever the start-up did.
    if (FloatSettings* drawer = FloatSettings::Existing(); drawer && drawer->isVisible())
        bar->Action("WindowFloatSettings")->trigger();
    ASSERT_FALSE(FloatSettings::Existing() && FloatSettings::Existing()->isVisible());

    window->ToolbarAction("settings")->trigger();
    FloatSettings* drawer = FloatSettings::Existing();
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_EQ(window->dockWidgetArea(drawer), Qt::RightDockWidgetArea) << "docked on the main window's side";
    // The toolbar item, the program's menu item and the action on the menu bar are three views of
    // one state. Each is checked, since a change made through one has to reach the others.
    EXPECT_TRUE(Menu::WindowFloatSettings()->Checked());
    EXPECT_TRUE(bar->Action("WindowFloatSettings")->isChecked());

    window->activateWindow();
    // The menu's state depends on the window in front, and triggering a disabled action does
    // nothing in Qt, so the main window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::kPatienceMs));
    bar->Action("WindowFloatSettings")->trigger();
    EXPECT_FALSE(drawer->isVisible());
    EXPECT_FALSE(Menu::WindowFloatSettings()->Checked());
    EXPECT_FALSE(RizadiStrings::ShowSettingsWindow);
    window->ToolbarAction("settings")->trigger();
    EXPECT_TRUE(drawer->isVisible());
    RizadiStrings::ShowSettingsWindow = shownBefore;
}

TEST_F(DialogPrevTest, TitleModifiedMarkAndProgress) {
    // In a window title Qt reads \"[*]\" as the place of the modified mark. A document's name may
    // contain it by chance; only the part before it is compared, so the check does not depend on
    // how the rest is written.
    RizadiInterface::FixWindowName("Holiday [*] 2026");
    RizadiInterface::SetTheDocWindowModified(true);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().startsWith("Holiday "));
    RizadiInterface::SetTheDocWindowModified(false);
    EXPECT_FALSE(window->isWindowModified());

    RizadiInterface::FixMaxProgress(10);
    // Asks whether the bar would be visible if the main window were, so the answer depends on the
    // bar's own state and not on the screen.
    EXPECT_TRUE(window->ProgressBar()->isVisibleTo(window));
    EXPECT_EQ(window->ProgressBar()->maximum(), 10);
    RizadiInterface::FixValueProgress(4);
    EXPECT_EQ(window->ProgressBar()->value(), 4);
    // Ends the progress: the bar is hidden and its value goes back to 0, so the next run does not
    // begin at the old 4.
    RizadiInterface::FixNullProgress();
    EXPECT_FALSE(window->ProgressBar()->isVisibleTo(window));
    EXPECT_EQ(window->ProgressBar()->value(), 0);
    RizadiInterface::FixValueProgress(3);  // a hidden bar stays hidden
    EXPECT_FALSE(window->ProgressBar()->isVisibleTo(window));

    // The status line under the controls: jobs waiting for their turn.
    EXPECT_FALSE(window->ProgressMessage()->isVisibleTo(window));
    // A tall picture shown, as tall as the preview lets it be.
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/tall.jpg", 300, 3000));
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder.path());
    auto tall = std::make_shared<MyImageItemType>();
    tall->Chemin = framework::GetFolderItem(folder.path() + "/tall.jpg");
    // At 300 by 3000 the picture is ten times as tall as wide, so the height of the preview is
    // what limits it. When the status line takes some of that height, the fit has to be worked out
    // again or the picture would run out at the bottom.
    RizadiFichiers::MyImageFiles = {tall};
    RizadiFichiers::n = 0;
    window->RefreshPreview();
    // The window as laid out on the screen, its toolbar filled.
    QCoreApplication::processEvents();
    // Drops the cached layout and computes it at once. The heights measured next are then settled
    // ones, and any later difference comes from the status line.
    window->layout()->invalidate();
    window->layout()->activate();
    const QSize windowSize = window->size();
    // Measures afresh at each call. The list's height stands for that of the controls, which give
    // way to the line together.
    const auto controlsHeight = [this] { return window->ListPreview()->height(); };
    const int heightBefore = controlsHeight();
    RizadiInterface::FixMaxProgress(10);
    RizadiInterface::FixProgressMessage(QString::fromUtf8("Waiting for their turn: 2 jobs on \u201CHoliday\u201D"));
    QCoreApplication::processEvents();
    QLabel* line = window->ProgressMessage();
    EXPECT_TRUE(line->isVisibleTo(window));
    EXPECT_EQ(line->text(), QString::fromUtf8("Waiting for their turn: 2 jobs on \u201CHoliday\u201D"));
    EXPECT_EQ(line->accessibleName(), line->text());
    // Drawn whole, over none of the window's controls; the window keeps its size.
    const QRect lineRect(line->mapTo(window, QPoint(0, 0)), line->size());
    // A line at least as wide as its size hint shows its text without cutting it off.
    EXPECT_GE(line->width(), line->sizeHint().width());
    const QList<QWidget*> controls{window->TabPanelFilesFavorites(),
                                   window->ListBoxFolder(),
                                   window->ListPreview(),
                                   window->CvPreview(),
                                   window->ProgressBar(),
                                   window->CanvasSplitter(),
                                   window->CanvasSplitterFolders()};
    for (QWidget* control : controls) {
        // The controls may have different parents, so each rectangle is brought into the window's
        // coordinates before it is compared with the line's.
        const QRect controlRect(control->mapTo(window, QPoint(0, 0)), control->size());
        EXPECT_FALSE(lineRect.intersects(controlRect)) << control->objectName().toStdString();
    }
    EXPECT_EQ(window->size(), windowSize);
    EXPECT_LT(controlsHeight(), heightBefore);
    // The preview, shorter too, fits its picture again.
    EXPECT_LE(window->Fit().t + window->Fit().hh, window->CvPreview()->height());
    RizadiInterface::FixProgressMessage(QString());
    QCoreApplication::processEvents();
    EXPECT_FALSE(line->isVisibleTo(window));
    EXPECT_EQ(window->size(), windowSize);
    // The progress bar is still shown at this point, as it is only ended below. The full height
    // being back therefore shows that the line alone had taken the space, not the bar.
    EXPECT_EQ(controlsHeight(), heightBefore);
    RizadiInterface::FixNullProgress();
    // The list and the index are reset together: -1 stands for no item, whereas 0 would point into
    // an empty list.
    RizadiFichiers::MyImageFiles.clear();
    RizadiFichiers::n = -1;
}

TEST_F(DialogPrevTest, StepOneReadsTheChosenFolderIntoTheList) {
    // Written in the order b, A, while the list has to come out as A, b: the rows follow the
    // names, not the order in which the files were made. The text file must not appear at all.
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/b.jpg", 30, 20));
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/A.png", 30, 20));
    ASSERT_TRUE(testsupport::writeFile(folder.path() + "/notes.txt", "not a picture"));
    DialogPrev::FolderChooser = [this](const QString&) { return folder.path(); };
    window->ToolbarAction("step1")->trigger();
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), folder.path());
    // Both conditions are needed: the folder is read on a thread, and the rows reach the list
    // through the event loop, so either may be done before the other.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return framework::Thread::ActiveCount() == 0 && window->ImageList()->rowCount() == 2; }));
    ImageListModel* list = window->ImageList();
    EXPECT_EQ(list->index(0, 1).data().toString(), "A.png");
    EXPECT_EQ(list->index(1, 1).data().toString(), "b.jpg");
    EXPECT_EQ(list->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // Unchecking a row takes the item out of the gallery and marks the document.
    RizadiStrings::DirtyDoc = false;
    // The row number is also the index in the program's list: row 1 is b.jpg, and ItemAt(1) is the
    // item that has to lose its check.
    list->setData(list->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    ASSERT_TRUE(RizadiFichiers::ItemAt(1));
    EXPECT_FALSE(RizadiFichiers::ItemAt(1)->Checked);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
}

TEST_F(DialogPrevTest, AFolderOfManyPicturesFillsTheListInBatches) {
    // A row per picture at each turn of the event loop would have the list
    // laid out and drawn again per picture; the rows come in batches.
    const int count = 400;
    const QString model = folder.path() + "/model.jpg";
    ASSERT_TRUE(testsupport::makePicture(model, 16, 12));
    // Pads the number to four digits, 1 giving IMG_0001 and 400 giving IMG_0400, so that the order
    // of the names is the order of the numbers and the first and last rows are known.
    for (int i = 1; i <= count; ++i)
        ASSERT_TRUE(QFile::copy(model, QString("%1/IMG_%2.jpg").arg(folder.path()).arg(i, 4, 10, QChar('0'))));
    // The model is a picture too and would be read as row 401, breaking the counts below.
    ASSERT_TRUE(QFile::remove(model));
    // Watches the model through the view, as asking the window for its list brings in every row
    // read and would add to the insertions being counted.
    ImageListModel* rows = window->ListPreview()->Model();
    int insertions = 0, inserted = 0;
    const QMetaObject::Connection counting =
        QObject::connect(rows, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
            EXPECT_EQ(first, inserted) << "rows are inserted in order, at the end";
            ++insertions;
            // The signal gives the first and last row inclusively, so rows 0 to 49 are 50 rows.
            // Added up, they must match the next insertion's first row, which the check above
            // compares.
            inserted += last - first + 1;
        });
    DialogPrev::FolderChooser = [this](const QString&) { return folder.path(); };
    QElapsedTimer reading;
    reading.start();
    window->ToolbarAction("step1")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    // Taken as soon as the reading has ended, because it sets the limit on the insertions: whole
    // intervals that fit into it, plus two. Were an interval 100 ms, a read of 950 ms would allow
    // 9 + 2 = 11 insertions, far below one for each of the 400 rows.
    const qint64 elapsed = reading.elapsed();
    // The window hands the list out with every row read.
    EXPECT_EQ(window->ImageList()->rowCount(), count);
    // The lambda refers to local counters, so it is disconnected before they go out of scope; the
    // window lives on until TearDown.
    QObject::disconnect(counting);
    EXPECT_EQ(inserted, count);
    // At most one batch in each interval of the read (however fast the
    // machine reads), the first row's and the last ones' besides.
    EXPECT_LE(insertions, elapsed / ImageListModel::kBatchMilliseconds + 2)
        << insertions << " insertions for " << count << " rows in " << elapsed << " ms";
    EXPECT_EQ(rows->index(0, ImageListModel::NameColumn).data().toString(), "IMG_0001.jpg");
    EXPECT_EQ(rows->index(count - 1, ImageListModel::NameColumn).data().toString(), "IMG_0400.jpg");
    EXPECT_EQ(window->ListIndex(), 0) << "the first picture is chosen as the read starts";
}

TEST_F(DialogPrevTest, AtStartUpTheBrowserLeavesOutTheOutputFoldersTheSettingsName) {
    // A picture folder with sub-folders named like output folders: the
    // default names, and the name a document's settings give its originals.
    for (const char* sub : {"originals", "Originaux", "skipped", "Trips"})
        ASSERT_TRUE(QDir().mkpath(folder.path() + "/" + sub));
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/a.jpg", 30, 20));
    // The document lies outside the picture folder, so it cannot change what the browser lists
    // there.
    QTemporaryDir documents;
    const QString document = documents.path() + "/Trip.quillary";
    RizadiFichiers::SettingsParDefaut();
    RizadiFichiers::OriginalsFolderName = "Originaux";
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder.path());
    RizadiFichiers::MyImageFiles.clear();
    RizadiFichiers::n = -1;
    // EcrireDoc writes to the path in Doc, so the path is set first and cleared afterwards. The
    // settings and the selected folder set above are what the document will bring back when it is
    // opened.
    RizadiFichiers::Doc = framework::GetFolderItem(document);
    RizadiFichiers::EcrireDoc();
    ASSERT_TRUE(QFileInfo(document).isFile());
    RizadiFichiers::Doc = framework::FolderItem();
    RizadiFichiers::SelectedFolder = framework::FolderItem();

    // What is left out depends on the settings in force. By default \"originals\" and \"skipped\"
    // are hidden and \"Originaux\" is an ordinary folder; with the document's settings
    // \"Originaux\" is hidden and \"originals\" becomes ordinary. The names are compared in the
    // order listed.
    struct Case {
        const char* what;
        QString opened;
        QStringList listed;  // the picture folder's sub-folders in the browser
    } cases[] = {
        {"a picture folder, read with the default settings", folder.path(), {"Originaux", "Trips"}},
        {"a document whose settings name its originals folder", document, {"originals", "Trips"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A program just started: no settings read yet.
        for (QString* name : {&RizadiStrings::minidir, &RizadiStrings::htmldir, &RizadiFichiers::OriginalsFolderName,
                              &RizadiFichiers::FilesFolderName, &RizadiFichiers::SkippedFolderName})
            name->clear();
        App::Instance().Event_OpenDocument(framework::GetFolderItem(c.opened));
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        FilesBox* browser = window->ListBoxFolder();
        const int row = browser->ListIndex();
        ASSERT_GE(row, 0);
        ASSERT_EQ(browser->paths(row).AbsolutePath().toStdString(), folder.path().toStdString());
        QStringList listed;
        const QList<qint32> levels = browser->level();
        // The browser is a flat list of rows with levels. The rows below a folder are those that
        // follow with a greater level, up to the first that is not deeper; only those exactly one
        // deeper are its own. With levels 2, 3, 4, 3, 2 from the chosen row on, the two rows at 3
        // are taken.
        for (int i = row + 1; i < levels.size() && levels[i] > levels[row]; ++i)
            if (levels[i] == levels[row] + 1) listed << browser->paths(i).Name();
        EXPECT_EQ(listed.join(", ").toStdString(), c.listed.join(", ").toStdString());
    }
    RizadiFichiers::Doc = framework::FolderItem();
}

TEST_F(DialogPrevTest, ChoosingAFolderShowsItInTheBrowser) {
    for (const char* sub : {"Beach", "Hills"}) ASSERT_TRUE(QDir().mkpath(folder.path() + "/" + sub));
    // The two commands are separate ways into the same choice, so both go through the same steps
    // and must leave the browser in the same state.
    struct Case {
        const char* what;
        std::function<void()> choose;
    } cases[] = {
        {"the toolbar's Select", [this] { window->ToolbarAction("step1")->trigger(); }},
        {"the Edit menu's choose-folder command", [] { App::Instance()._EditHelpSelectOrigin_Action(); }},
    };
    FilesBox* browser = window->ListBoxFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The browser shows the folder chosen before.
        layer.goToFolder(folder.path() + "/Beach", true);
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        ASSERT_EQ(browser->paths(browser->ListIndex()).Name().toStdString(), "Beach");

        // Set anew in each case after the browser was taken to Beach, so choosing Hills is a real
        // change both times and not a repeat of what the first case left.
        DialogPrev::FolderChooser = [this](const QString&) { return folder.path() + "/Hills"; };
        c.choose();
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        EXPECT_EQ(RizadiFichiers::SelectedFolder.Name().toStdString(), "Hills");
        EXPECT_EQ(browser->paths(browser->ListIndex()).Name().toStdString(), "Hills");
        // The row of the folder shown before must lose its selection, not just be joined by the
        // new one.
        EXPECT_EQ(browser->selectedItems().size(), 1);
    }
}

TEST_F(DialogPrevTest, TheWindowsChoosersStartInThePictureFolderAndOfferTheDocumentsType) {
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder.path());
    struct Seen {
        QString folder;
        QStringList filters;
    };
    // Looks at the chooser the window shows, then cancels it.
    const auto seen = [](const std::function<QString()>& show) {
        Seen shown;
        // Queued before the chooser is shown, because showing it blocks. The timer runs in the
        // dialog's event loop, reads the folder and filters, and rejects the dialog, after which
        // the call returns an empty path.
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown.folder = QDir(dialog->directory()).canonicalPath();
                shown.filters = dialog->nameFilters();
                dialog->reject();
            }
        });
        EXPECT_TRUE(show().isEmpty()) << "cancelled";
        return shown;
    };
    // Links are resolved on both sides, since the temporary folder may be reached through one and
    // the plain paths would then differ.
    const QString start = QDir(folder.path()).canonicalPath();
    const Seen chosen = seen([this] { return window->chooseFolder("Select", "Select", nullptr); });
    EXPECT_EQ(chosen.folder.toStdString(), start.toStdString());
    const Seen opened = seen([this] { return window->chooseOpenFile("document", "Open"); });
    EXPECT_EQ(opened.folder.toStdString(), start.toStdString());
    // Taking the value by index gives an empty string when there are no filters, so a missing
    // filter fails the comparison instead of reading outside the list.
    EXPECT_EQ(opened.filters.value(0).toStdString(), "Quillary document (*.quillary)");
    const Seen saved = seen([this] { return window->chooseSaveFile("document", "Trip.quillary", "Save"); });
    EXPECT_EQ(saved.folder.toStdString(), start.toStdString());
    EXPECT_EQ(saved.filters.value(0).toStdString(), "Quillary document (*.quillary)");
}

TEST_F(DialogPrevTest, StepOneCancelledChangesNothing) {
    // An empty path is what a cancelled chooser returns. The test begins without a selected
    // folder, so finding it still nil shows that the step stopped there.
    DialogPrev::FolderChooser = [](const QString&) { return QString(); };
    window->ToolbarAction("step1")->trigger();
    EXPECT_TRUE(RizadiFichiers::SelectedFolder.IsNil());
}

TEST_F(DialogPrevTest, StepTwoAsksTheProgramForTheSiteOfTheSelectedFolder) {
    QList<QStringList> events;
    framework::AppleEvent::SetHandler([&](const framework::AppleEvent& e, const QString& c, const QString& i) {
        // Keeps the event's class, its identifier and its direct parameter, whose key in Apple
        // events is \"----\". For step two that parameter is the path of the selected folder.
        events << QStringList{c, i, e.StringParam("----")};
        return true;
    });
    RizadiFichiers::SelectedFolder = framework::FolderItem();
    window->Step2();  // nothing selected: nothing sent
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder.path());
    window->Step2();
    EXPECT_TRUE(events.isEmpty());  // queued: not handled during the click
    ASSERT_TRUE(testsupport::waitUntil([&] { return !events.isEmpty(); }));
    // Gives any further queued event its turn before the count, so a second one, such as one from
    // the click without a folder, would be noticed.
    QCoreApplication::processEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0], (QStringList{"QuLa", "MKPG", folder.path()}));
    // The handler is global and the test's one refers to the local list, so the application's own
    // is put back before the list goes.
    framework::AppleEvent::SetHandler([](const framework::AppleEvent& e, const QString& c, const QString& i) {
        return App::Instance().Event_HandleAppleEvent(e, c, i);
    });
}

TEST_F(DialogPrevTest, StepThreeOpensTheFirstIndexPageWithTheChosenBrowser) {
    // A "browser" of the test's own: copies the page it is given.
    const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
    ASSERT_TRUE(QDir().mkpath(apps));
    const QString opened = folder.path() + "/opened.html";
    // A desktop entry's \"%f\" is replaced by the file to open, so launching this one copies the
    // page to opened.html. The copy proves both that the chosen browser was started and which page
    // it was given.
    ASSERT_TRUE(testsupport::writeFile(
        apps + "/recordingbrowser.desktop",
        ("[Desktop Entry]\nType=Application\nName=Recorder\nExec=cp %f " + opened + "\n").toUtf8()));
    const QString oldBrowser = RizadiStrings::Brows;
    RizadiStrings::Brows = "recordingbrowser.desktop";
    ASSERT_TRUE(testsupport::writeFile(folder.path() + "/index.html", "<html>gallery</html>"));

    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder.path());
    RizadiFichiers::index = framework::FolderItem();
    window->Step3();  // no generation yet: nothing opens
    RizadiFichiers::index = framework::GetFolderItem(folder.path() + "/index.html");
    window->Step3();
    // The browser is a process of its own and Step3 does not wait for it, so its result has to be
    // waited for.
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFileInfo(opened).isFile(); }));
    EXPECT_EQ(testsupport::readFile(opened), QByteArray("<html>gallery</html>"));
    RizadiStrings::Brows = oldBrowser;
    RizadiFichiers::index = framework::FolderItem();
}

TEST_F(DialogPrevTest, ViewIsOnWheneverThePictureFoldersSiteWasMade) {
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/a.jpg", 30, 20));
    const QString page = folder.path() + "/index.html";  // the first index page under the default settings
    QTemporaryDir elsewhere;
    const QString document = elsewhere.path() + "/Trip.quillary";
    const QString otherSite = elsewhere.path() + "/index.html";
    // This page really exists, so the program cannot drop it merely because the file is missing;
    // it has to notice that it belongs to another folder.
    ASSERT_TRUE(testsupport::writeFile(otherSite, "<html>another folder's site</html>"));
    RizadiFichiers::SettingsParDefaut();
    RizadiStrings::DirtyDoc = false;  // a new document, as New leaves it: nothing to ask about
    layer.goToFolder(folder.path(), true);
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    RizadiFichiers::Doc = framework::GetFolderItem(document);
    // Written after the folder was read, so the document carries this folder and opening it leads
    // back to the same pictures.
    RizadiFichiers::EcrireDoc();
    ASSERT_TRUE(QFileInfo(document).isFile());
    RizadiFichiers::Doc = framework::FolderItem();

    struct Case {
        const char* what;
        bool siteMade;
        bool byDocument;
    } cases[] = {
        {"a picture folder whose site was made", true, false},
        {"a picture folder without a site", false, false},
        {"a document reopened whose site was made", true, true},
        {"a document reopened without a site", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whether a site was made is decided here by the index page being in the picture folder.
        // The page is written or removed each time, so no case depends on the one before.
        if (c.siteMade)
            ASSERT_TRUE(testsupport::writeFile(page, "<html>gallery</html>"));
        else
            QFile::remove(page);
        // The last site made was another folder's.
        RizadiFichiers::index = framework::GetFolderItem(otherSite);
        // Turned on beforehand, so in the cases without a site the disabled item must come from
        // opening the folder. In the cases with one the item proves little, and it is the index,
        // set to the other site above, that has to change.
        RizadiInterface::EnableToolbarItem("step3", true);
        if (c.byDocument)
            App::Instance().Event_OpenDocument(framework::GetFolderItem(document));
        else
            layer.goToFolder(folder.path(), true);
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        EXPECT_EQ(window->ToolbarAction("step3")->isEnabled(), c.siteMade);
        // A nil index is compared as an empty string, so its path is never asked for and both
        // outcomes fit into one check.
        EXPECT_EQ(RizadiFichiers::index.IsNil() ? std::string() : RizadiFichiers::index.AbsolutePath().toStdString(),
                  c.siteMade ? page.toStdString() : std::string());
    }
    RizadiFichiers::Doc = framework::FolderItem();
    RizadiFichiers::index = framework::FolderItem();
}

TEST_F(DialogPrevTest, QuitCancelledAtTheUnsavedPictureKeepsEverything) {
    const QList<int>& exits = layer.exits;
    showPicture("shown.jpg");
    // Three marks are set separately: the document's, the picture's and the window's. The quit
    // asks about the document first and the picture second, which is the order of the answers
    // below.
    RizadiStrings::DirtyDoc = true;
    window->MakeDirty(true);  // a corrected picture not saved yet
    window->setModified(true);
    answers = {0, -1};  // document: No; picture: Cancel
    // The No to the first question has already let the document's changes go when Cancel arrives
    // at the second. The refused quit therefore has to restore that mark too, not just stay open.
    EXPECT_FALSE(App::Instance().QuitRequested());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_FALSE(RizadiStrings::Quitting);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);  // what the quit cleared is back
    EXPECT_TRUE(window->isWindowModified());

    // Asked again, the user lets it go: the window closes and the program ends.
    RizadiStrings::Dirty = false;
    answers = {0};
    EXPECT_TRUE(App::Instance().QuitRequested());
    EXPECT_FALSE(window->isVisible());
    // Comparing the whole list shows that the loop was ended exactly once, with code 0, and that
    // the cancelled attempt added nothing.
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(DialogPrevTest, CloseBoxAsksTheApplicationToQuit) {
    const QList<int>& exits = layer.exits;
    RizadiStrings::DirtyDoc = true;
    answers = {-1};  // Cancel at the document question
    // The close is refused at first and only asks for a quit, which the event loop handles later.
    // That is why the window is checked at once, before the question has come, and again after
    // Cancel was given.
    window->close();
    EXPECT_TRUE(window->isVisible());  // the close itself waits for the quit
    EXPECT_TRUE(testsupport::waitUntil([&] { return asked.size() == 1; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_FALSE(RizadiStrings::Quitting);
}

}  // namespace
