// Screen readers and UI automation see what a user sees: every control of
// the main window's toolbar, every item of its menus and every control of
// the toolbar's customization sheet has a name.
#include "ProgramForWindows.h"
#include "app/App.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentState.h"
#include "framework/Thread.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "windows/MenuBarView.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/HIToolbarMain.h"
#include "windows/main/WindowLayer.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class AccessibleNames : public ::testing::Test {
protected:
    void SetUp() override {
        window = windowtests::StartWithMainWindow(&layer);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { windowtests::EndWithMainWindow(); }
    WindowLayer layer;
    DialogPrev* window = nullptr;
};

TEST_F(AccessibleNames, TheToolbarTheMenusAndTheSheetAreNamed) {
    // With a folder read and the drawer shown, as a user works.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/beach.jpg", 30, 20));
    DialogPrev::FolderChooser = [&](const QString&) { return folder.path(); };
    window->ToolbarAction("step1")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    window->ToolbarAction("settings")->trigger();  // the drawer, docked on the window
    QApplication::processEvents();

    auto* toolbar = window->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(testsupport::UnnamedControls(toolbar).join(", ").toStdString(), "");
    ASSERT_NE(window->MenuBarShown(), nullptr);
    window->MenuBarShown()->UpdateMenus();
    EXPECT_EQ(testsupport::UnnamedMenuItems(window->menuBar()).join(", ").toStdString(), "");

    window->Toolbar()->ShowCustomizationSheet();
    auto* sheet = window->findChild<QDialog*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(testsupport::UnnamedControls(sheet).join(", ").toStdString(), "");
    sheet->close();
}

TEST(AccessibleCheck, FindsTheControlsWithoutAName) {
    // The check itself: a button without caption or help tag is found, a
    // list inside a named frame is found, and a named one is not.
    QWidget form;
    auto* named = new QPushButton(QStringLiteral("Save"), &form);
    auto* bare = new QToolButton(&form);
    bare->setObjectName(QStringLiteral("bare"));
    auto* tagged = new QToolButton(&form);
    tagged->setToolTip(QStringLiteral("Rotate"));
    tagged->setAccessibleName(QStringLiteral("Rotate"));
    auto* list = new QListWidget(&form);
    list->setObjectName(QStringLiteral("list"));
    auto* hidden = new QToolButton(&form);
    hidden->hide();
    Q_UNUSED(named);
    EXPECT_EQ(testsupport::UnnamedControls(&form).join(", ").toStdString(), "QToolButton bare, QListWidget list");
    list->setAccessibleName(QStringLiteral("Pictures"));
    bare->setText(QStringLiteral("Crop"));
    EXPECT_EQ(testsupport::UnnamedControls(&form).join(", ").toStdString(), "");
}

// A pop-up menu is named by its own name or by the label that names it,
// never by the row it shows; a control named only by its object name is
// unnamed, as the control factory names a control that has no text.
TEST(AccessibleCheck, APopupIsNamedByItsNameNotByItsRow) {
    enum Naming { None, OwnName, Label, CodeName };
    const struct {
        const char* what;
        Naming naming;
        QStringList rows;
        bool found;
    } cases[] = {
        {"no name, a row shown", None, {"Custom", "Default"}, true},
        {"no name, no row", None, {}, true},
        {"named", OwnName, {"Custom"}, false},
        {"named by a label", Label, {"Custom"}, false},
        {"named only by its object name", CodeName, {"Custom"}, true},
    };
    for (const auto& c : cases) {
        QWidget form;
        auto* popup = new QComboBox(&form);
        popup->setObjectName(QStringLiteral("PopupSettings"));
        popup->addItems(c.rows);
        if (c.naming == OwnName) popup->setAccessibleName(QStringLiteral("Settings template"));
        if (c.naming == CodeName) popup->setAccessibleName(QStringLiteral("PopupSettings"));
        if (c.naming == Label) (new QLabel(QStringLiteral("&Template"), &form))->setBuddy(popup);
        const QStringList expected = c.found ? QStringList{QStringLiteral("QComboBox PopupSettings")} : QStringList{};
        EXPECT_EQ(testsupport::UnnamedControls(&form), expected) << c.what;
    }
    // A button named only by its object name is found as well.
    QWidget form;
    auto* button = new QToolButton(&form);
    button->setObjectName(QStringLiteral("PushRotate"));
    button->setAccessibleName(QStringLiteral("PushRotate"));
    EXPECT_EQ(testsupport::UnnamedControls(&form), QStringList{QStringLiteral("QToolButton PushRotate")});
    button->setAccessibleName(QStringLiteral("Rotate"));
    EXPECT_EQ(testsupport::UnnamedControls(&form), QStringList{});
}

}  // namespace
