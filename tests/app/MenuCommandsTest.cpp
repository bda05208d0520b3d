// The application's menu commands: its bindings, its enabling event and the
// recent groups it keeps in step with the recent lists.
#include "AppTestSupport.h"

#include "app/base/Menu.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/AppleEvent.h"
#include "framework/Thread.h"
#include "platform/HelpRunner.h"
#include "plist/plistFile.h"
#include "settings/Preferences.h"
#include "settings/RecentDocuments.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace {

using framework::FolderItem;
using framework::MenuItem;

// The application, its menu bar, the recent lists and the flags are shared by the whole process.
// SetUp and TearDown both clear them, so that a test depends neither on its predecessor nor on the
// order of the run.
class MenuCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App& app = App::Instance();
        // The folder is set before _Startup, so whatever startup loads from it comes from the
        // source tree.
        app.SetResourcesFolder(SourceResources());
        app._Startup();
        // Captions and Enabled read Menu::Instance(), while the framework works on the
        // application's menu bar. The tests mean something only if the two are the same object.
        ASSERT_EQ(framework::ApplicationMenuBar(), &Menu::Instance());
        App::Instance()._OpenRecentClearHistory_Action();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // Threads are waited for first, because one still running could write to the shared state
        // after it has been reset below.
        testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
        App::Instance()._OpenRecentClearHistory_Action();
        RizadiFichiers::SelectedFolder = FolderItem();
        RizadiFichiers::Doc = FolderItem();
        RizadiStrings::ShowPreviewWindow = false;
        RizadiStrings::Quitting = false;
        RizadiStrings::DirtyDoc = false;
        // The quit state lives in App and would otherwise carry over into the next test.
        App::Instance().ForgetQuitForTesting();
    }
    // Raises the enabling event with no window in front, so only the application's own handlers
    // can switch items on.
    static void Update() { framework::EnableMenuItems(nullptr); }
    // Walks the group's members from index 0 until FindItem returns null, so the result follows
    // member order and a gap in the indexes would end it early.
    static QStringList Captions(const QString& group) {
        QStringList out;
        for (qint32 i = 0; MenuItem* member = Menu::Instance().FindItem(group, i); ++i) out << member->Text();
        return out;
    }
    static QList<bool> Enabled(const QString& group) {
        QList<bool> out;
        for (qint32 i = 0; MenuItem* member = Menu::Instance().FindItem(group, i); ++i) out << member->Enabled();
        return out;
    }
    // A folder (or file) in the test's folder.
    FolderItem Made(const QString& name, bool folder = true) {
        // The item returned exists on disk. A file holds just the text "doc", which is enough for
        // tests that need a path that is there rather than a readable gallery.
        const QString path = dir.path() + "/" + name;
        if (folder)
            QDir().mkpath(path);
        else
            testsupport::writeFile(path, "doc");
        return framework::GetFolderItem(path);
    }
    // Members are constructed before SetUp runs, so the private home and the recording port are in
    // place before _Startup is called.
    PrivateDataHome home;
    RecordingPort port;
    QTemporaryDir dir;
};

// The list comparison is sensitive to order, so moving a binding fails this test just as adding or
// removing one does.
TEST_F(MenuCommandsTest, TheApplicationBindsItsCommandsByItemName) {
    // All eighteen, in binding order.
    EXPECT_EQ(
        App::Instance().Handlers().Names(),
        (QStringList{"Edittitreprefs", "MenuAbout", "FileOpen", "WindowPreview", "FileNew", "FileQuit",
                     "EditMakeAllHTM", "EditMakeAllHTML", "LastItem", "OpenRecentClearHistory", "EditHelpShowPages",
                     "EditHelpSelectOrigin", "LastDirItem", "EditHelpReload", "MenuWindowMenuBringAllToFront",
                     "MenuWindowMenuMinimize", "MenuWindowMenuNoneOpen", "HelpBook"}));
}

// An empty group still has one member: member 0 remains as a disabled placeholder, so the group
// never shrinks to nothing. The submenu that holds the groups stays enabled.
TEST_F(MenuCommandsTest, EmptyHistoryLeavesTheGroupsDisabledAndClearHistoryOff) {
    Update();
    EXPECT_EQ(Captions("LastItem"), QStringList{"No History"});
    EXPECT_EQ(Captions("LastDirItem"), QStringList{"No History"});
    EXPECT_EQ(Enabled("LastItem"), QList<bool>{false});
    EXPECT_EQ(Enabled("LastDirItem"), QList<bool>{false});
    EXPECT_FALSE(Menu::OpenRecentClearHistory()->Enabled());
    EXPECT_TRUE(Menu::FileHistory()->Enabled());
}

TEST_F(MenuCommandsTest, TheCommandsOfTheApplicationAreEnabledEvenWithoutAFolder) {
    RizadiFichiers::SelectedFolder = FolderItem();
    Update();
    // Being enabled does not mean a command can act. EditMakeAllHTML is on here without a folder,
    // yet choosing it in that state sends no event, as the gallery command test shows; that check
    // belongs to the handler.
    for (const char* name : {"MenuAbout", "FileNew", "FileOpen", "EditMakeAllHTM", "EditMakeAllHTML",
                             "EditHelpShowPages", "EditHelpSelectOrigin", "Edittitreprefs", "EditHelpReload",
                             "WindowPreview", "FileQuit", "MenuWindowMenuMinimize"})
        EXPECT_TRUE(Menu::Instance().FindItem(name)->Enabled()) << name;
    // Served by windows (or nobody): off unless a window in front enables them.
    for (const char* name : {"FileSave", "FileClose", "EditUndo", "EditCut", "EditCopy", "EditPaste",
                             "MenuWindowMenuNoneOpen", "MenuWindowMenuBringAllToFront"})
        EXPECT_FALSE(Menu::Instance().FindItem(name)->Enabled()) << name;
}

// The Help menu's item opens the help book's first page, and is on only
// while the book is registered; a page that no browser could be started
// for is told, with where it is.
TEST_F(MenuCommandsTest, TheHelpItemOpensTheHelpBook) {
    QList<QUrl> opened;
    bool browserStarts = true;
    // The opener replaces the real browser and refers to two locals of this test, so it must not
    // stay installed after the test returns.
    HelpRunner::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return browserStarts;
    });
    // The browser and the program's own book come back, whatever happens.
    const auto restore = qScopeGuard([] {
        // The guard is declared after opened and browserStarts and so runs before they are
        // destroyed; the opener never outlives what it refers to. It also runs when an ASSERT
        // leaves the test early.
        HelpRunner::SetUrlOpener(nullptr);
        HelpRunner::SetHelpBookFolder(SourceResources() + "/help");
        HelpRunner::RegisterAppleHelp();
    });
    const QString firstPage = QDir::cleanPath(SourceResources() + "/help/index.html");
    // An empty report means that no question may be shown. Only the middle case has one: the book
    // is registered and the page is handed over, but the opener answers false.
    const struct {
        const char* what;
        QString folder;
        bool registered;
        bool browserStarts;
        QList<QUrl> opened;
        QString report;
    } cases[] = {
        {"the book in the browser", SourceResources() + "/help", true, true, {QUrl::fromLocalFile(firstPage)}, ""},
        {"no browser",
         SourceResources() + "/help",
         true,
         false,
         {QUrl::fromLocalFile(firstPage)},
         Constantes::HelpNotShown() + "\n" + firstPage},
        {"no book", dir.path() + "/no help", false, true, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        HelpRunner::SetHelpBookFolder(c.folder);
        // Registration is repeated for each folder, and its result has to agree with the enabled
        // state found after Update.
        EXPECT_EQ(HelpRunner::RegisterAppleHelp(), c.registered);
        // Emptied for each case, so that the count of one below belongs to this case alone.
        port.questions.clear();
        browserStarts = c.browserStarts;
        Update();
        EXPECT_EQ(Menu::HelpBook()->Enabled(), c.registered);
        EXPECT_EQ(Menu::HelpBook()->KeyboardShortcut(), "F1");
        // The item is chosen even where it is disabled. In the case without a book this shows that
        // the command itself opens nothing and reports nothing.
        framework::ChooseMenuItem(*Menu::HelpBook(), nullptr);
        EXPECT_EQ(opened, c.opened);
        if (c.report.isEmpty()) {
            EXPECT_TRUE(port.questions.isEmpty());
        } else {
            ASSERT_EQ(port.questions.size(), 1);
            EXPECT_TRUE(port.questions[0].explanation.contains(c.report))
                << port.questions[0].explanation.toStdString();
        }
    }
}

TEST_F(MenuCommandsTest, ThePreviewItemIsCheckedExactlyWhenThePreviewIsShown) {
    // The flag is set directly, without the command, and returns to true at the end, so the check
    // mark has to follow it in both directions.
    for (bool shown : {true, false, true}) {
        RizadiStrings::ShowPreviewWindow = shown;
        Update();
        EXPECT_EQ(Menu::WindowPreview()->Checked(), shown);
    }
}

TEST_F(MenuCommandsTest, ThePreviewCommandShowsAndRebuildsThenHides) {
    RizadiStrings::ShowPreviewWindow = false;
    Update();
    framework::ChooseMenuItem(*Menu::WindowPreview(), nullptr);
    EXPECT_TRUE(RizadiStrings::ShowPreviewWindow);
    // Update is not called after the choice, so the command has to bring the check mark into step
    // by itself.
    EXPECT_TRUE(Menu::WindowPreview()->Checked());
    // The window is shown before it is rebuilt, and the list comparison holds that order.
    EXPECT_EQ(port.htmlPreview, (QStringList{"show", "refresh"}));

    framework::ChooseMenuItem(*Menu::WindowPreview(), nullptr);
    EXPECT_FALSE(RizadiStrings::ShowPreviewWindow);
    EXPECT_FALSE(Menu::WindowPreview()->Checked());
    EXPECT_EQ(port.htmlPreview, (QStringList{"show", "refresh", "hide"}));

    // While it is off, nothing asks the window to rebuild.
    RizadiInterface::RefreshHTMLPreview();
    EXPECT_EQ(port.htmlPreview.size(), 3);
}

TEST_F(MenuCommandsTest, RecentListsFromThePreferencesGetTheirMembersAtTheNextUpdate) {
    const FolderItem a = Made("a.quillary", false), b = Made("b.quillary", false), c = Made("c.quillary", false);
    // Assigning the list goes round AddMenuItemFor, so nothing tells the menu about it. The
    // members appear when the next enabling event compares the group with the list.
    RizadiFichiers::LastFile = {a, b, c};
    EXPECT_EQ(Captions("LastItem"), QStringList{"No History"}) << "nothing before the update";
    Update();
    EXPECT_EQ(Captions("LastItem"), (QStringList{a.AbsolutePath(), b.AbsolutePath(), c.AbsolutePath()}));
    EXPECT_EQ(Enabled("LastItem"), (QList<bool>{true, true, true}));
    EXPECT_TRUE(Menu::OpenRecentClearHistory()->Enabled());
    Update();  // a second update makes no further members
    EXPECT_EQ(Captions("LastItem").size(), 3);
}

TEST_F(MenuCommandsTest, OnlyFoldersInTheHistoryStillEnableClearHistory) {
    // SetUp left the document list with a single nil entry, so this folder is the only real
    // history; one list with a real entry is enough to enable the command.
    RizadiFichiers::LastFolder = {Made("pics")};
    Update();
    EXPECT_TRUE(Menu::OpenRecentClearHistory()->Enabled());
    EXPECT_EQ(Captions("LastDirItem"), QStringList{dir.path() + "/pics"});
}

TEST_F(MenuCommandsTest, TheDocumentGroupGrowsToTenThenDropsTheOldest) {
    Update();
    QStringList added;
    // Eleven documents are one more than the group holds. At the end added runs from d11 down to
    // d1, its first ten are d11 to d2, and d1 is the one dropped.
    for (int i = 1; i <= 11; ++i) {
        const FolderItem doc = Made(QString("d%1.quillary").arg(i), false);
        RizadiFichiers::AddMenuItemFor(doc);
        added.prepend(doc.AbsolutePath());
        Update();
    }
    EXPECT_EQ(RizadiFichiers::LastFile.size(), 10u);
    EXPECT_EQ(Captions("LastItem"), added.mid(0, 10)) << "newest first, the first one gone";
    EXPECT_EQ(Enabled("LastItem"), QList<bool>(10, true));
}

TEST_F(MenuCommandsTest, ClearHistoryEmptiesBothGroupsAndLists) {
    RizadiFichiers::LastFile = {Made("1.quillary", false), Made("2.quillary", false), Made("3.quillary", false),
                                Made("4.quillary", false)};
    RizadiFichiers::LastFolder = {Made("p"), Made("q")};
    Update();
    ASSERT_EQ(Captions("LastItem").size(), 4);
    ASSERT_EQ(Captions("LastDirItem").size(), 2);
    const MenuItem* clear = Menu::OpenRecentClearHistory();
    framework::ChooseMenuItem(*clear, nullptr);
    // The groups shrink from four and two members to one each before any Update, so the command
    // itself removes the surplus members.
    EXPECT_EQ(Captions("LastItem"), QStringList{"No History"});
    EXPECT_EQ(Captions("LastDirItem"), QStringList{"No History"});
    // A cleared list is not empty: it keeps one nil item, which matches the placeholder member.
    // Code that reads these lists has to expect a nil entry.
    ASSERT_EQ(RizadiFichiers::LastFile.size(), 1u);
    EXPECT_TRUE(RizadiFichiers::LastFile[0].IsNil());
    ASSERT_EQ(RizadiFichiers::LastFolder.size(), 1u);
    EXPECT_TRUE(RizadiFichiers::LastFolder[0].IsNil());
    Update();
    // The nil entries do not count as history, so the command goes off although both lists have a
    // size of one.
    EXPECT_FALSE(Menu::OpenRecentClearHistory()->Enabled());

    // Then a folder is chosen: it fills member 0, no member is made.
    RizadiFichiers::SaveOrigin(Made("fresh"));
    // A single caption shows that the nil entry was replaced rather than pushed down to a second
    // place.
    EXPECT_EQ(Captions("LastDirItem"), QStringList{dir.path() + "/fresh"});
    Update();
    EXPECT_TRUE(Menu::OpenRecentClearHistory()->Enabled());
}

TEST_F(MenuCommandsTest, ChoosingARecentDocumentMovesItToTheTopAndReadsIt) {
    // The first three files are created; the fourth item is only a path, so it stands for a
    // document deleted after it was listed.
    const FolderItem a = Made("a.quillary", false), b = Made("b.quillary", false), c = Made("c.quillary", false),
                     gone = FolderItem(dir.path() + "/gone.quillary");
    RizadiFichiers::LastFile = {a, b, c, gone};
    RizadiStrings::DirtyDoc = false;
    Update();
    // Member 2 is c, so a, b, c, gone becomes c, a, b, gone: the chosen entry moves up and the
    // others keep their order.
    framework::ChooseMenuItem(*Menu::LastItem(2), nullptr);
    EXPECT_EQ(Captions("LastItem"),
              (QStringList{c.AbsolutePath(), a.AbsolutePath(), b.AbsolutePath(), gone.AbsolutePath()}));
    EXPECT_EQ(RizadiFichiers::LastFile[0], c);
    EXPECT_EQ(RizadiFichiers::LastFile[3], gone);
    // Threads started by the choice have to end before the questions are looked at, or a late one
    // would be missed.
    testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
    for (const ShownQuestion& question : port.questions)
        EXPECT_NE(question.message, Constantes::savemessage()) << "nothing unsaved: no question";

    // One that was deleted is reported and nothing moves.
    port.questions.clear();
    // The missing document is still member 3 after the move above. It is reported once and keeps
    // its place in both the menu and the list.
    framework::ChooseMenuItem(*Menu::LastItem(3), nullptr);
    ASSERT_EQ(port.questions.size(), 1);
    EXPECT_TRUE(port.questions[0].message.contains("(LSTITM)"));
    EXPECT_EQ(Captions("LastItem").value(3), gone.AbsolutePath());
    EXPECT_EQ(RizadiFichiers::LastFile[3], gone);
}

TEST_F(MenuCommandsTest, TheRecentDocumentsAndTheirMenuAgreeAfterOpensFromEveryRoute) {
    App::Instance().Event_Open();  // the preferences of this test's home, read as at start-up
    // Twelve gallery documents of one picture folder.
    const FolderItem pictures = Made("pics");
    ASSERT_TRUE(testsupport::makePicture(pictures.AbsolutePath() + "/a.jpg", 40, 30));
    ASSERT_TRUE(RizadiFichiers::SaveOrigin(pictures));
    // Choosing the folder may leave threads at work; the documents are written only once none is
    // running.
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    QStringList documents;
    for (int i = 1; i <= 12; ++i) {
        documents << dir.path() + QString("/d%1.quillary").arg(i);
        // Doc names the file that EcrireDoc writes. DirtyDoc has to be false afterwards, since
        // unsaved changes would make the opens below ask about saving.
        RizadiFichiers::Doc = framework::GetFolderItem(documents.last());
        RizadiFichiers::EcrireDoc();
        ASSERT_FALSE(RizadiStrings::DirtyDoc) << i;
    }
    // What the preferences held at start: one document.
    App::Instance()._OpenRecentClearHistory_Action();
    // The history was cleared just above because writing twelve documents may have changed it. The
    // expected list can then start from exactly this one entry.
    RizadiFichiers::AddMenuItemFor(framework::GetFolderItem(documents[0]));
    RizadiFichiers::PrefsWrite();
    Update();

    QStringList expected{documents[0]};
    // Models the rule for a new document: newest first, at most ten. It does not look for
    // duplicates, so opening a document already listed needs its expected order written out.
    const auto put = [&](const QString& document) {
        expected.prepend(document);
        expected = expected.mid(0, 10);
    };
    // Checks the list and the menu against the same expectation, so a route that updates only one
    // of them fails. The wait comes first because opening may go on in a thread, and a nil entry
    // is compared as an empty string.
    const auto listAndMenuAgree = [&](const std::string& route) {
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; })) << route;
        Update();
        QStringList paths;
        for (const FolderItem& f : RizadiFichiers::LastFile) paths << (f.IsNil() ? QString() : f.AbsolutePath());
        EXPECT_EQ(paths, expected) << route;
        EXPECT_EQ(Captions("LastItem"), expected) << route;
    };
    // The open request that a second launch sends, and the one a file
    // dropped on the program's icon sends.
    const auto openRequest = [](const QString& document) {
        // The document's path travels as the direct parameter, whose key is "----". The event is
        // given straight to the application's handler and does not pass through the installed
        // event handler.
        framework::AppleEvent event(QStringLiteral("aevt"), QStringLiteral("odoc"));
        event.SetStringParam(QStringLiteral("----"), document);
        App::Instance().Event_HandleAppleEvent(event, QStringLiteral("aevt"), QStringLiteral("odoc"));
    };

    // The port's answer to the file dialog has to be set before the command is chosen.
    port.openChoice = documents[1];
    framework::ChooseMenuItem(*Menu::FileOpen(), nullptr);
    put(documents[1]);
    listAndMenuAgree("File > Open");
    openRequest(documents[2]);
    put(documents[2]);
    listAndMenuAgree("a second launch");
    // The list is now documents 2, 1, 0, so member 2 is documents[0]. It moves to the top and
    // gives 0, 2, 1; put would have listed it twice.
    framework::ChooseMenuItem(*Menu::LastItem(2), nullptr);
    expected = QStringList{documents[0], documents[2], documents[1]};
    listAndMenuAgree("Open Recent");
    EXPECT_EQ(RizadiFichiers::Doc.AbsolutePath(), documents[0]);
    // Nine more documents join the three listed, two too many for ten places. The list ends as 11
    // down to 3 followed by 0, while 2 and 1 have dropped out.
    for (int i = 3; i < 12; ++i) {
        openRequest(documents[i]);
        put(documents[i]);
        listAndMenuAgree("open request " + std::to_string(i));
    }
    EXPECT_EQ(expected.size(), 10);
    EXPECT_EQ(RizadiFichiers::Doc.AbsolutePath(), documents[11]);

    // The preferences file keeps the same list.
    RizadiFichiers::PrefsWrite();
    // The file is read back from disk, so the check covers what was written and not the list in
    // memory.
    plist saved(RizadiFichiers::PreferencesFile().AbsolutePath());
    const plistDictPtr stored = saved.root->FindChild(QStringLiteral("Last documents"));
    ASSERT_TRUE(stored);
    QStringList storedPaths;
    // Keys are taken by position, so the stored order is compared as well as the paths.
    for (int i = 0; i < stored->count(); ++i) storedPaths << stored->GetValue(stored->types.Key(i));
    EXPECT_EQ(storedPaths, expected);

    // Clear History empties the list and the menu alike.
    framework::ChooseMenuItem(*Menu::OpenRecentClearHistory(), nullptr);
    // One empty string stands for the single nil entry that clearing leaves in the list.
    expected = QStringList{QString()};
    QStringList paths;
    for (const FolderItem& f : RizadiFichiers::LastFile) paths << (f.IsNil() ? QString() : f.AbsolutePath());
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(Captions("LastItem"), QStringList{Constantes::NoHistory()});
    EXPECT_TRUE(port.questions.isEmpty()) << port.questions.value(0).explanation.toStdString();
}

TEST_F(MenuCommandsTest, GalleryCommandsSendTheirEventForTheSelectedFolderOnly) {
    QList<QStringList> sent;
    // The replacement handler records the event's class, id and direct parameter, and returns true
    // so that the event counts as handled.
    framework::AppleEvent::SetHandler([&](const framework::AppleEvent& e, const QString& c, const QString& i) {
        sent << QStringList{c, i, e.StringParam("----")};
        return true;
    });
    RizadiFichiers::SelectedFolder = FolderItem();
    // Without a folder this choice must send nothing. Had it sent an event, that event would come
    // first and sent[0] below would not carry the site folder.
    framework::ChooseMenuItem(*Menu::EditMakeAllHTML(), nullptr);
    RizadiFichiers::SelectedFolder = Made("site");
    framework::ChooseMenuItem(*Menu::EditMakeAllHTML(), nullptr);
    framework::ChooseMenuItem(*Menu::EditMakeAllHTM(), nullptr);
    // The events are waited for, because they need not have arrived when ChooseMenuItem returns.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent.size() == 2; }));
    EXPECT_EQ(sent[0], (QStringList{"QuLa", "MKPG", dir.path() + "/site"}));
    EXPECT_EQ(sent[1], (QStringList{"QuLa", "MKTS", dir.path() + "/site"}));
    // Puts back a handler that passes events on to the application. The recording one refers to
    // sent, which ceases to exist when the test returns.
    framework::AppleEvent::SetHandler([](const framework::AppleEvent& e, const QString& c, const QString& i) {
        return App::Instance().Event_HandleAppleEvent(e, c, i);
    });
}

TEST_F(MenuCommandsTest, TheQuitItemQuitsWhenNoHandlerConsumesIt) {
    App::Instance().ForgetQuitForTesting();
    // With unsaved changes the quit could stop at a question, so the flag is cleared first.
    RizadiStrings::DirtyDoc = false;
    framework::ChooseMenuItem(*Menu::FileQuit(), nullptr);
    // The port records the exit code instead of ending the process, which is what lets the test go
    // on.
    EXPECT_EQ(port.exitCodes, QList<int>{0});
    EXPECT_TRUE(App::Instance().Quitting());
    // The second half has to start from a program that is not quitting, or its last check would
    // see the first quit.
    App::Instance().ForgetQuitForTesting();

    // A window in front that consumes the quit keeps the program running.
    struct Keeper : framework::MenuCommandTarget {
        Keeper() {
            // A handler is found by the item's name, and returning true consumes the command. The
            // application's own FileQuit is then not reached.
            Handlers().Add("FileQuit", [] { return true; });
        }
    } keeper;
    port.exitCodes.clear();
    framework::ChooseMenuItem(*Menu::FileQuit(), &keeper);
    EXPECT_TRUE(port.exitCodes.isEmpty());
    EXPECT_FALSE(App::Instance().Quitting());
}

TEST_F(MenuCommandsTest, ThePreferencesItemShowsThePreferencesWindow) {
    framework::ChooseMenuItem(*Menu::Edittitreprefs(), nullptr);
    EXPECT_EQ(port.preferencesShown, 1);
}

TEST_F(MenuCommandsTest, TheAboutItemShowsTheAboutBox) {
    framework::ChooseMenuItem(*Menu::MenuAbout(), nullptr);
    EXPECT_EQ(port.aboutShown, 1);
    // Together with the count above this shows that the two window commands are not bound to each
    // other's items.
    EXPECT_EQ(port.preferencesShown, 0);
}

TEST_F(MenuCommandsTest, TheOtherCommandsFromTheirMenuItems) {
    // Each item as the user chooses it, and what reaches the windows.
    const FolderItem folder = Made("trip");
    struct Case {
        const char* item;
        // A function rather than a pointer, so the item is looked up when its case runs.
        std::function<MenuItem*()> find;
        // Runs after the selected folder has been set to nil, so a case that needs a folder, such
        // as EditHelpReload, has to choose it here.
        std::function<void()> before;
        QStringList expected;  // calls of the window port, in order, among those recorded
    } cases[] = {
        {"FileOpen", Menu::FileOpen, [] {}, {"chooseOpenFile"}},
        {"FileNew", Menu::FileNew, [] {}, {"setTitle " + Constantes::TextUntitledDoc()}},
        {"EditHelpSelectOrigin", Menu::EditHelpSelectOrigin, [] {}, {"chooseFolder"}},
        {"EditHelpReload", Menu::EditHelpReload,
         [&] { RizadiFichiers::SelectedFolder = folder; }, {"imageListRemoveAllRows"}},
        {"MenuWindowMenuBringAllToFront", Menu::MenuWindowMenuBringAllToFront, [] {},
         {"bringToFront", "restoreMainWindow"}},
        {"MenuWindowMenuMinimize", [] { return Menu::Instance().FindItem("MenuWindowMenuMinimize"); }, [] {},
         {"minimizeMainWindow"}},
        {"MenuWindowMenuNoneOpen", Menu::MenuWindowMenuNoneOpen, [] {}, {"restoreMainWindow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        RizadiFichiers::SelectedFolder = FolderItem();
        c.before();
        // Cleared after the preparation, so calls caused by before() itself are not counted.
        port.calls.clear();
        MenuItem* item = c.find();
        ASSERT_NE(item, nullptr);
        framework::ChooseMenuItem(*item, nullptr);
        testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
        // Keeps the first occurrence of each expected call in the order recorded. Further calls
        // are allowed, but a missing or misplaced one fails: for bringToFront and
        // restoreMainWindow the first has to come before the second.
        QStringList seen;
        for (const QString& call : port.calls)
            if (c.expected.contains(call) && !seen.contains(call)) seen << call;
        EXPECT_EQ(seen, c.expected) << port.calls.join(", ").toStdString();
        EXPECT_EQ(port.assistantShown, 0) << "only a launch without a document shows the wizard";
    }
}

TEST_F(MenuCommandsTest, ShowPagesOpensTheLastIndexPageWithTheChosenBrowser) {
    // A browser of the desktop that copies what it is given: the page
    // reaches it as one argument.
    const QString copy = dir.path() + "/opened.html";
    // The desktop entry goes into the private home's applications folder, so the real user's
    // entries are left alone.
    QDir().mkpath(home.data() + "/applications");
    testsupport::writeFile(home.data() + "/applications/copier.desktop",
                           ("[Desktop Entry]\nType=Application\nName=Copier\nExec=/bin/cp %f " + copy + "\n")
                               .toUtf8());
    // The space in the folder's name is deliberate: a path split at the space would give cp the
    // wrong arguments and no copy would appear.
    const QString pageFolder = dir.path() + "/my site";
    QDir().mkpath(pageFolder);
    testsupport::writeFile(pageFolder + "/index.html", "<HTML>page</HTML>");
    const QString oldBrowser = RizadiStrings::Brows;
    // This is the base name of the desktop file written above. The setting is static, so the old
    // value is kept and put back at the end.
    RizadiStrings::Brows = "copier";

    // Before any run has made pages, or without a folder: nothing.
    RizadiFichiers::index = FolderItem();
    RizadiFichiers::SelectedFolder = Made("trip");
    framework::ChooseMenuItem(*Menu::EditHelpShowPages(), nullptr);
    RizadiFichiers::index = framework::GetFolderItem(pageFolder + "/index.html");
    RizadiFichiers::SelectedFolder = FolderItem();
    framework::ChooseMenuItem(*Menu::EditHelpShowPages(), nullptr);
    // That nothing happens can only be shown within a time limit. After 300 milliseconds without a
    // copy, both choices count as having started no browser.
    EXPECT_FALSE(testsupport::waitUntil([&] { return QFile::exists(copy); }, std::chrono::milliseconds(300)));

    // The index page is still set from the second attempt, so with a folder both conditions hold.
    RizadiFichiers::SelectedFolder = Made("trip");
    framework::ChooseMenuItem(*Menu::EditHelpShowPages(), nullptr);
    // The copy exists before cp has written it: wait for the whole page.
    const auto copied = [&] {
        // A file that cannot be opened yet reads as empty, so the wait simply tries again.
        QFile opened(copy);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return copied() == "<HTML>page</HTML>"; })) << copied().constData();
    RizadiStrings::Brows = oldBrowser;
    RizadiFichiers::index = FolderItem();
}

TEST_F(MenuCommandsTest, ARecentFolderFromItsMenuItemBecomesThePictureFolder) {
    const FolderItem older = Made("older"), newer = Made("newer");
    // The older folder is member 1, so choosing it has to change the order; member 0 would prove
    // nothing.
    RizadiFichiers::LastFolder = {newer, older};
    Update();
    port.browserChooses = true;
    framework::ChooseMenuItem(*Menu::LastDirItem(1), nullptr);
    // The choice passes through the port's folder browser, which is sent to exactly this one path.
    EXPECT_EQ(port.foldersGoneTo, QStringList{older.AbsolutePath()});
    EXPECT_EQ(RizadiFichiers::SelectedFolder, older);
    // The size stays two: newer, older becomes older, newer. The chosen folder is moved to the
    // top, not added a second time.
    ASSERT_EQ(RizadiFichiers::LastFolder.size(), 2u);
    EXPECT_EQ(RizadiFichiers::LastFolder[0], older);
    EXPECT_EQ(RizadiFichiers::LastFolder[1], newer);
    // The flag is static, so left on it would still mark the next folder choice as one from the
    // history.
    EXPECT_FALSE(RizadiFichiers::DirCalledFromHistory);
}

}  // namespace
