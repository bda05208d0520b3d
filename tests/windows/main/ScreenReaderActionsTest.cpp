// What a screen reader meets when it works the main window without a mouse:
// the menu items read their true state with the menus closed and work when
// pressed; an action that opens a modal window answers the reader before the
// window opens; the program tells the calls another program waits on from
// its own events.
#include "ProgramForWindows.h"
#include "app/base/Menu.h"
#include "framework/Commands.h"
#include "platform/HelpRunner.h"
#include "settings/RizadiStrings.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "windows/MenuBarView.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/HIToolbarMain.h"
#include "windows/main/WindowLayer.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <functional>

namespace {

class ScreenReaderActions : public ::testing::Test {
protected:
    void SetUp() override {
        window = windowtests::StartWithMainWindow(&layer);
        ASSERT_NE(window, nullptr);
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
        DialogPrev::SaveFileChooser = nullptr;
        RizadiStrings::DirtyDoc = false;
        windowtests::EndWithMainWindow();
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testsupport::kPatienceMs));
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

// The help is found where a desktop program keeps it: the last menu of the
// bar, read as "Help", whose item names its key (F1) and opens the help
// pages, pressed by the reader as by the key.
TEST_F(ScreenReaderActions, TheHelpMenuIsLastAndItsItemOpensTheHelpPages) {
    QList<QUrl> opened;
    HelpRunner::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const auto browserBack = qScopeGuard([] { HelpRunner::SetUrlOpener(nullptr); });
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->MenuBarShown());
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->childCount(), 0);
    EXPECT_EQ(bar->child(bar->childCount() - 1)->text(QAccessible::Name).toStdString(), "Help");

    QAccessibleInterface* help = MenuItem("HelpBook");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(QAccessible::Name).toStdString(), "Quillary Pro Help");
    EXPECT_EQ(help->text(QAccessible::Accelerator).toStdString(), "F1");
    EXPECT_TRUE(testsupport::waitUntil([&] { return ReadsEnabled(MenuItem("HelpBook")); }));

    const QUrl first = QUrl::fromLocalFile(QDir(HelpRunner::HelpBookFolder()).absoluteFilePath("index.html"));
    ASSERT_TRUE(QFile::exists(first.toLocalFile()));
    ASSERT_TRUE(testsupport::PressAsReader(MenuItem("HelpBook")));
    EXPECT_TRUE(testsupport::waitUntil([&] { return opened.size() == 1; }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::kPatienceMs));
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QList<QUrl>{first, first}));
}

TEST_F(ScreenReaderActions, AnActionThatOpensAModalWindowAnswersBeforeTheWindowOpens) {
    QToolBar* toolbar = window->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    // The crop sheet's item, which the default set leaves out.
    window->Toolbar()->AppendItem(HIToolbarMain::ItemIdentifier("resizecanvas"));
    ASSERT_NE(window->ToolbarAction("resizecanvas"), nullptr);
    const struct {
        const char* what;
        std::function<QAccessibleInterface*()> face;
    } cases[] = {
        {"Brightness & Contrast",
         [&] {
             return QAccessible::queryAccessibleInterface(toolbar->widgetForAction(window->ToolbarAction("contrast")));
         }},
        {"the crop sheet",
         [&] {
             return QAccessible::queryAccessibleInterface(
                 toolbar->widgetForAction(window->ToolbarAction("resizecanvas")));
         }},
        {"Preferences", [&] { return MenuItem("Edittitreprefs"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QAccessibleInterface* face = c.face();
        ASSERT_NE(face, nullptr);
        // Any window that opens is closed as it comes, noting whether the
        // reader's press was still waiting then.
        bool pressing = false;
        QStringList opened;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened << (pressing ? "during the press" : "after the press");
                modal->reject();
            }
        });
        closer.start(10);
        {
            // As the accessibility bus delivers the reader's press.
            const framework::OutsideCall call;
            pressing = true;
            ASSERT_TRUE(testsupport::PressAsReader(face));
            pressing = false;
        }
        EXPECT_TRUE(testsupport::waitUntil([&] { return !opened.isEmpty(); }));
        EXPECT_EQ(opened.join(", ").toStdString(), "after the press");
        closer.stop();
        QApplication::processEvents();
    }
}

TEST(OutsideCalls, TheCallsOfTheBusAreToldFromTheProgramsOwnEvents) {
    // An object the program exports on a bus, as the accessibility tree is.
    class Exported : public QDBusVirtualObject {
    public:
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return false; }
    } exported;
    QObject plain;
    const QEvent timer(QEvent::Timer);
    const QEvent call(QEvent::MetaCall);
    EXPECT_TRUE(framework::IsOutsideCall(&exported, &call));
    EXPECT_FALSE(framework::IsOutsideCall(&exported, &timer));
    EXPECT_FALSE(framework::IsOutsideCall(&plain, &call)) << "a queued call of the program's own";

    // A command runs at once, except while a call is delivered: then after it.
    QStringList ran;
    framework::RunCommand(&plain, [&] { ran << "now"; });
    {
        const framework::OutsideCall outside;
        EXPECT_TRUE(framework::InOutsideCall());
        framework::RunCommand(&plain, [&] { ran << "later"; });
        EXPECT_EQ(ran.join(", ").toStdString(), "now");
    }
    EXPECT_FALSE(framework::InOutsideCall());
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran.join(", ").toStdString(), "now, later");
    {
        // Nothing runs for a context that is gone by then.
        auto* gone = new QObject;
        const framework::OutsideCall outside;
        framework::RunCommand(gone, [&] { ran << "never"; });
        delete gone;
    }
    QApplication::processEvents();
    EXPECT_EQ(ran.size(), 2);
}

}  // namespace
