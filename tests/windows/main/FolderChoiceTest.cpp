// Choosing another picture folder while the document holds the user's
// changes: every way of choosing one asks the save question first, and
// Cancel leaves the folder, the document, the recent folders and the folder
// browser as they were.
#include "ProgramForWindows.h"
#include "app/App.h"
#include "app/base/RizadiInterface.h"
#include "controls/FilesBox.h"
#include "document/DocumentState.h"
#include "framework/AppleEvent.h"
#include "framework/Thread.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/ImageListModel.h"
#include "windows/main/WindowLayer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <functional>

namespace {

using framework::FolderItem;

// Drives the real main window over a temporary disk with two folders, First (a.jpg, b.jpg) and
// Second (c.jpg), and checks what choosing a folder does to the static state in RizadiFichiers and
// RizadiStrings. The save question is answered by a hook instead of a dialog: it records the
// explanation in asked and takes the next number from answers, where -1 is Cancel and 0 lets the
// changes go. Folders are read on framework threads, so a test waits with JobsEnd before it looks
// at the items of a folder just chosen.
class FolderChoice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* picture : {"First/a.jpg", "First/b.jpg", "Second/c.jpg"}) {
            // The path of the file info is the parent folder, so First/a.jpg makes First. mkpath
            // also succeeds when the folder is already there, as it is for b.jpg.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path(picture)).path()));
            ASSERT_TRUE(testsupport::makePicture(path(picture), 40, 30));
        }
        windowtests::StartProgram(&layer);
        // Second has to be row 0, the row the favorites route double-clicks. An empty item closes
        // the list, as it does in the list TearDown puts back.
        RizadiInterface::Favorites = {FolderItem(path("Second")), FolderItem()};
        window = &DialogPrev::Get();
        // One volume rooted at the temporary folder keeps the browser off the machine's own disks.
        // The function holds this, so the window has to go before the fixture does; TearDown
        // deletes it.
        window->ListBoxFolder()->setVolumeSource([this] {
            return QList<FilesBox::Volume>{{QStringLiteral("Disk"), FolderItem(dir.path()), {}}};
        });
        window->show();
        // With no answer queued the question is cancelled rather than accepted, and it still shows
        // up in asked, where a test that expected none will find it.
        DialogPrev::QuestionAnswerer = [this](const QString&, const QString& explanation, const QString&,
                                              const QString&, const QString&) {
            asked << explanation;
            return answers.isEmpty() ? -1 : answers.takeFirst();
        };
    }
    // The static hooks hold this or locals of a test body that has already returned, so they are
    // cleared first. Jobs end before the window is deleted, so that no folder read outlives the
    // window or the temporary folder.
    void TearDown() override {
        DialogPrev::QuestionAnswerer = nullptr;
        DialogPrev::FolderChooser = nullptr;
        RizadiStrings::DirtyDoc = false;
        RizadiInterface::Favorites = {FolderItem()};
        App::Instance()._OpenRecentClearHistory_Action();
        windowtests::LetJobsEnd();
        delete DialogPrev::Existing();
        RizadiInterface::SetWindowPort(nullptr);
    }
    QString path(const char* relative) const { return dir.filePath(QString::fromLatin1(relative)); }
    static bool JobsEnd() {
        return testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
    }
    // n is the last index and not a count, hence the <=. With n at -1 the loop does not run and
    // the list is empty.
    QStringList Items() const {
        QStringList names;
        for (qint32 i = 0; i <= RizadiFichiers::n; ++i) names << RizadiFichiers::ItemAt(i)->Chemin.Name();
        return names;
    }

    QTemporaryDir dir;
    WindowLayer layer;
    DialogPrev* window = nullptr;
    QStringList asked;
    QList<int> answers;
};

TEST_F(FolderChoice, EveryWayOfChoosingAFolderAsksFirstAndCancelKeepsEverything) {
    FilesBox* browser = window->ListBoxFolder();
    const QString second = path("Second");
    // Builds an open-documents event with the folder as its direct object and hands it straight to
    // the application's handler, so that a second launch is played without a second process.
    const auto openRequest = [](const QString& folder) {
        framework::AppleEvent event(QStringLiteral("aevt"), QStringLiteral("odoc"));
        event.SetStringParam(QStringLiteral("----"), folder);
        App::Instance().Event_HandleAppleEvent(event, QStringLiteral("aevt"), QStringLiteral("odoc"));
    };
    // For each route prepare runs once and choose twice, first cancelled and then accepted, so
    // choose must work again from the state Cancel left. Whatever moves the tab or the browser's
    // selection beforehand belongs in prepare, which runs before the state to keep is noted.
    const struct Route {
        const char* name;
        std::function<void()> prepare;  // what the user does before choosing
        std::function<void()> choose;
    } routes[] = {
        {"Select", [] {},
         [&] {
             DialogPrev::FolderChooser = [&](const QString&) { return second; };
             App::Instance()._EditHelpSelectOrigin_Action();
         }},
        {"a folder dropped on the window", [] {}, [&] { window->Event_DropObject({QUrl::fromLocalFile(second)}); }},
        {"a favorite", [&] { window->TabPanelFilesFavorites()->setCurrentIndex(1); },
         [&] {
             QTreeWidget* favorites = window->ListBoxFavorites();
             favorites->setCurrentItem(favorites->topLevelItem(0));
             emit favorites->itemDoubleClicked(favorites->topLevelItem(0), 0);
         }},
        {"the folder browser's Return", [&] { browser->Go2Folder(second, false); },
         [&] { QTest::keyClick(browser, Qt::Key_Return); }},
        {"a double-click in the folder browser", [&] { browser->Go2Folder(second, false); },
         [&] {
             // visualItemRect answers in viewport coordinates, so the double-click goes to the
             // viewport and not to the tree itself.
             const QPoint row = browser->visualItemRect(browser->currentItem()).center();
             QTest::mouseDClick(browser->viewport(), Qt::LeftButton, {}, row);
         }},
        {"a second launch naming the folder", [] {}, [&] { openRequest(second); }},
        {"a recent folder",
         [&] {
             App::Instance()._OpenRecentClearHistory_Action();
             // Second sits at index 1, the entry that choose picks. EnableMenuItems follows
             // because the list was changed behind the menu's back.
             RizadiFichiers::LastFolder = {FolderItem(path("First")), FolderItem(second)};
             RizadiInterface::EnableMenuItems();
         },
         [] { App::Instance()._LastDirItem_Action(1); }},
    };
    for (const Route& route : routes) {
        // The first folder, just read: no question.
        asked.clear();
        // The favorites route leaves tab 1 in front and an accepted choice ends in Second, so each
        // round goes back to the first tab and to First to give the routes the same start.
        window->TabPanelFilesFavorites()->setCurrentIndex(0);
        ASSERT_TRUE(window->goToFolder(path("First"), true)) << route.name;
        ASSERT_TRUE(JobsEnd());
        ASSERT_TRUE(asked.isEmpty()) << route.name << ": " << asked.join('\n').toStdString();
        // A change of the user's: a picture left out of the gallery.
        ImageListModel* list = window->ImageList();
        // Row 1 is b.jpg, and the change goes through the model as a click on its check box would.
        // DirtyDoc being set is necessary but no proof of a user's change, since reading a folder
        // sets it too.
        list->setData(list->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        ASSERT_TRUE(RizadiStrings::DirtyDoc);
        route.prepare();

        // Noted after prepare, so the browser already standing on Second, or the favorites tab in
        // front, is part of what Cancel has to keep.
        const FilesBox::View view = browser->CurrentView();
        const std::vector<FolderItem> recent = RizadiFichiers::LastFolder;
        const int tab = window->TabPanelFilesFavorites()->currentIndex();
        const qint32 shown = RizadiStrings::LastIndex;
        answers = {-1};
        route.choose();
        // Comparing the whole list checks the wording and also that the question came exactly
        // once.
        EXPECT_EQ(asked, QStringList{Constantes::StaticSaveThisDoc() + Constantes::TextUntitledDoc() + " ?"})
            << route.name;
        EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), path("First")) << route.name;
        EXPECT_EQ(Items(), (QStringList{"a.jpg", "b.jpg"})) << route.name;
        EXPECT_FALSE(RizadiFichiers::ItemAt(1)->Checked) << route.name;
        EXPECT_TRUE(RizadiStrings::DirtyDoc) << route.name;
        EXPECT_EQ(RizadiFichiers::LastFolder, recent) << route.name;
        EXPECT_EQ(window->TabPanelFilesFavorites()->currentIndex(), tab) << route.name;
        EXPECT_EQ(RizadiStrings::LastIndex, shown) << route.name;
        const FilesBox::View now = browser->CurrentView();
        EXPECT_EQ(now.expanded, view.expanded) << route.name;
        EXPECT_EQ(now.selected, view.selected) << route.name;
        // A read started in spite of Cancel would replace the items only later, after the checks
        // above had passed; having no active thread rules that out.
        EXPECT_EQ(framework::Thread::ActiveCount(), 0) << route.name << ": no read started";

        // Asked again, the user lets the changes go: the folder is chosen.
        answers = {0};
        route.choose();
        // asked is not cleared between the two choices, so 2 means one question for each.
        EXPECT_EQ(asked.size(), 2) << route.name;
        EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), second) << route.name;
        ASSERT_TRUE(JobsEnd());
        EXPECT_EQ(Items(), QStringList{"c.jpg"}) << route.name;
        // The recent-folder route starts with Second at index 1, so finding it at 0 shows that a
        // chosen folder moves to the front.
        EXPECT_EQ(RizadiFichiers::LastFolder[0].AbsolutePath(), second) << route.name;
    }
}

// The requests are nested: the outer one asks, the answerer sends the inner one before it returns,
// the inner one comes back without a question, and only then does -1 cancel the outer one.
TEST_F(FolderChoice, ARequestThatComesWhileTheQuestionWaitsIsNotTaken) {
    ASSERT_TRUE(window->goToFolder(path("First"), true));
    ASSERT_TRUE(JobsEnd());
    ImageListModel* list = window->ImageList();
    list->setData(list->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    const auto openRequest = [](const QString& folder) {
        framework::AppleEvent event(QStringLiteral("aevt"), QStringLiteral("odoc"));
        event.SetStringParam(QStringLiteral("----"), folder);
        App::Instance().Event_HandleAppleEvent(event, QStringLiteral("aevt"), QStringLiteral("odoc"));
    };
    // While the user reads the question, a third launch names another
    // folder: it brings no second question and chooses nothing.
    DialogPrev::QuestionAnswerer = [&](const QString&, const QString& explanation, const QString&, const QString&,
                                       const QString&) {
        asked << explanation;
        // Only the first question sends a request. If the inner request did ask, the count would
        // reach 2 and fail the check below instead of nesting without end.
        if (asked.size() == 1) openRequest(path("Second"));
        return -1;
    };
    openRequest(path("Second"));
    EXPECT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), path("First"));
    EXPECT_EQ(Items(), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(framework::Thread::ActiveCount(), 0) << "no read started";

    // Once it is answered, the next request asks again.
    DialogPrev::QuestionAnswerer = [&](const QString&, const QString& explanation, const QString&, const QString&,
                                       const QString&) {
        asked << explanation;
        return 0;
    };
    // The same request is taken now, so the refusal lasts only as long as the question is open.
    openRequest(path("Second"));
    EXPECT_EQ(asked.size(), 2);
    ASSERT_TRUE(JobsEnd());
    EXPECT_EQ(Items(), QStringList{"c.jpg"});
}

TEST_F(FolderChoice, AFolderJustReadGoesWithoutAQuestion) {
    ASSERT_TRUE(window->goToFolder(path("First"), true));
    ASSERT_TRUE(JobsEnd());
    // DirtyDoc is true here and yet the drop below must not ask, so the question cannot hang on
    // DirtyDoc alone; if it did, leaving any folder just read would bring it up.
    ASSERT_TRUE(RizadiStrings::DirtyDoc) << "a folder read marks the document";
    window->Event_DropObject({QUrl::fromLocalFile(path("Second"))});
    ASSERT_TRUE(JobsEnd());
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), path("Second"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
}

}  // namespace
