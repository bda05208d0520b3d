// What a screen reader meets when it works the main window without a mouse:
// the menu items read their true state with the menus closed and work when
// pressed.
#include "ProgramForWindows.h"
#include "app/base/Menu.h"
#include "settings/RizadiStrings.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "windows/MenuBarView.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/WindowLayer.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

class ScreenReaderActions : public ::testing::Test {
protected:
    void SetUp() override {
        windowtests::StartProgram(&layer);
        window = &DialogPrev::Get();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // A folder of two pictures, the first one shown, and the document changed.
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(testsupport::makePicture(folder.path() + "/beach.jpg", 60, 40));
        ASSERT_TRUE(testsupport::makePicture(folder.path() + "/dune.jpg", 40, 60));
        DialogPrev::FolderChooser = [this](const QString&) { return folder.path(); };
        window->ToolbarAction("step1")->trigger();
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        ASSERT_FALSE(RizadiStrings::PicPreview.isNull()) << "a picture is shown";
        RizadiStrings::DirtyDoc = true;
        window->setModified(true);
    }
    void TearDown() override {
        DialogPrev::FolderChooser = nullptr;
        DialogPrev::SaveFileChooser = nullptr;
        RizadiStrings::DirtyDoc = false;
        windowtests::LetJobsEnd();
        delete DialogPrev::Existing();
        RizadiInterface::SetWindowPort(nullptr);
    }
    QAccessibleInterface* MenuItem(const char* name) const {
        return testsupport::MenuItemAsRead(window->MenuBarShown(), window->MenuBarShown()->Action(name));
    }
    static bool ReadsEnabled(QAccessibleInterface* face) { return face && !face->state().disabled; }

    WindowLayer layer;
    DialogPrev* window = nullptr;
    QTemporaryDir folder;
};

TEST_F(ScreenReaderActions, MenuItemsReadTheirTrueStateWithTheMenusClosed) {
    ASSERT_NE(MenuItem("FileSave"), nullptr);
    ASSERT_NE(MenuItem("FileDiaporama"), nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ReadsEnabled(MenuItem("FileSave")); }));

    // Another window of the program comes to the front: the main window's
    // commands are not its own. It goes, and they come back, no menu opened.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !ReadsEnabled(MenuItem("FileSave")); }));
    other.hide();
    for (const char* item : {"FileSave", "FileSaveAs", "FileDiaporama", "FileTimedSlideshow", "FileClose"})
        EXPECT_TRUE(testsupport::waitUntil([&] { return ReadsEnabled(MenuItem(item)); })) << item;

    // Pressed as the reader presses it, the item does its command.
    const QString document = folder.path() + "/trip.quillary";
    DialogPrev::SaveFileChooser = [&](const QString&, const QString&, const QString&) { return document; };
    ASSERT_TRUE(testsupport::PressAsReader(MenuItem("FileSave")));
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFile::exists(document); }));
}

}  // namespace
