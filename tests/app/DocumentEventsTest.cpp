// Open-document and new-document events, the recent-folder command, the
// file types and the help book.
#include "AppTestSupport.h"

#include "app/FileTypes.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/AppleEvent.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "platform/HelpRunner.h"
#include "settings/Preferences.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

// The state these tests look at is static and outlives a test, so TearDown brings the folder, the
// document, the history flag and the recent lists back to empty. Switches that a test changes
// beyond those, such as the wizard's, are put back by that test itself. The private data home is
// declared first, so it is constructed before the port and the pictures and destroyed after them.
class DocumentEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App& app = App::Instance();
        app.SetResourcesFolder(SourceResources());
        app._Startup();
        app.Event_Open();
        ASSERT_TRUE(pictures.isValid());
        ASSERT_TRUE(testsupport::makePicture(pictures.path() + "/one.jpg", 40, 30));
        ASSERT_TRUE(testsupport::makePicture(pictures.path() + "/two.png", 40, 30));
    }
    // Waits before it clears: a reading thread that was still running could fill the static state
    // again after it had been emptied, and the next test would start with the leftovers.
    void TearDown() override {
        testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::DirCalledFromHistory = false;
        App::Instance()._OpenRecentClearHistory_Action();  // both lists and menu groups emptied
    }
    // The captions of a recent group's members, member 0 first.
    static QStringList Captions(const QString& group) {
        QStringList out;
        // The menu gives no count, so the loop asks for member 0, 1, 2 and so on until FindItem
        // returns null. A group without members gives an empty list.
        for (qint32 i = 0; framework::MenuItem* member = framework::ApplicationMenuBar()->FindItem(group, i); ++i)
            out << member->Text();
        return out;
    }
    // The document of the picture folder, read and saved by the program as
    // `folder`/Trip.quillary, with no window port meanwhile.
    static void SaveDocumentOfThePictures(const QString& pictureFolder, const QString& folder) {
        // Leaves the program without a port. A test that looks at windows or questions afterwards
        // needs to put one in place, either a new RecordingPort or the fixture's own through
        // SetWindowPort.
        RizadiInterface::SetWindowPort(nullptr);
        RizadiFichiers::SaveOrigin(framework::GetFolderItem(pictureFolder));
        // The folder is read on a thread, and the document is written from what was read, so the
        // wait has to come before EcrireDoc. A failure here only leaves this helper; callers wrap
        // it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        RizadiFichiers::Doc = framework::GetFolderItem(folder + "/Trip.quillary");
        RizadiFichiers::EcrireDoc();
    }
    PrivateDataHome home;
    RecordingPort port;
    QTemporaryDir pictures;
};

TEST_F(DocumentEventsTest, OpeningAFolderMakesItThePictureFolderAndReadsIt) {
    RizadiFichiers::SelectedFolder = framework::FolderItem();
    RizadiFichiers::Doc = framework::FolderItem();
    // A recent list with nothing in it still has one entry, a nil item. That is why the tests may
    // call front() on it without checking the size.
    RizadiFichiers::LastFolder = {framework::FolderItem()};
    RizadiFichiers::DirCalledFromHistory = false;
    // The main window is shown and its folder browser goes to the folder
    // and chooses it.
    port.browserChooses = true;
    App::Instance().Event_OpenDocument(framework::GetFolderItem(pictures.path()));
    EXPECT_EQ(port.mainWindowShown, 1);
    EXPECT_EQ(port.foldersGoneTo, QStringList{pictures.path()});
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), pictures.path());
    // The selection is made during the call, but the pictures are read on a thread, so results of
    // the reading can be checked only after this wait.
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    EXPECT_EQ(RizadiFichiers::n, 1);
    EXPECT_EQ(RizadiFichiers::LastFolder.front().AbsolutePath(), pictures.path());
}

TEST_F(DocumentEventsTest, OpeningAGalleryDocumentReadsItAtOnce) {
    // A document saved by the program for the picture folder.
    RizadiInterface::SetWindowPort(nullptr);
    RizadiFichiers::SaveOrigin(framework::GetFolderItem(pictures.path()));
    // The document is written from the finished reading; saving before the thread has ended would
    // store a folder that was only partly read.
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    QTemporaryDir dir;
    const QString path = dir.path() + "/Trip.quillary";
    RizadiFichiers::Doc = framework::GetFolderItem(path);
    RizadiFichiers::EcrireDoc();
    ASSERT_TRUE(QFileInfo(path).isFile());

    // Another document is open, with nothing unsaved: no question is asked.
    RizadiFichiers::SelectedFolder = framework::FolderItem();
    // Everything the opened document should bring back is wiped first, so the checks below cannot
    // pass on values left over from saving it.
    RizadiFichiers::Doc = framework::FolderItem();
    RizadiFichiers::n = -1;
    RizadiStrings::DirtyDoc = false;
    // The port was taken away for the saving, so a new one watches the opening. Questions are read
    // from this one and not from the fixture's port.
    RecordingPort watching;
    App::Instance().Event_OpenDocument(framework::GetFolderItem(path));
    testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
    EXPECT_EQ(RizadiFichiers::Doc.AbsolutePath(), path);
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), pictures.path());
    EXPECT_EQ(RizadiFichiers::n, 1);
    EXPECT_EQ(RizadiFichiers::LastFile.front().AbsolutePath(), path);
    // With DirtyDoc false there is nothing to lose, so the document in use is replaced without a
    // question.
    EXPECT_TRUE(watching.questions.isEmpty());
}

TEST_F(DocumentEventsTest, AnotherDocumentOpenedOverUnsavedChangesAsksFirst) {
    // A document saved for the picture folder, and another one beside it.
    RizadiInterface::SetWindowPort(nullptr);
    RizadiFichiers::SaveOrigin(framework::GetFolderItem(pictures.path()));
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    QTemporaryDir dir;
    const QString trip = dir.path() + "/Trip.quillary", other = dir.path() + "/Other.quillary";
    // Both documents are written from the one reading above; only the path in Doc differs.
    for (const QString& path : {trip, other}) {
        RizadiFichiers::Doc = framework::GetFolderItem(path);
        RizadiFichiers::EcrireDoc();
        ASSERT_TRUE(QFileInfo(path).isFile());
    }
    RecordingPort watching;

    // Both ways of opening lead to the same document and must ask the same question. The index 1
    // in the second route is Trip's place in the recent list that the loop sets up as Other, Trip.
    const struct {
        const char* route;
        std::function<void()> open;  // opens Trip
    } routes[] = {
        {"an open request (a second launch, the desktop)",
         [&] { App::Instance().Event_OpenDocument(framework::GetFolderItem(trip)); }},
        {"Open Recent", [] { App::Instance()._LastItem_Action(1); }},
    };
    for (const auto& r : routes) {
        // The untitled document of the folder, with a change of the user's.
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::LastFile = {framework::GetFolderItem(other), framework::GetFolderItem(trip)};
        // Rebuilds the menu from the list just assigned. Without it the menu would still show its
        // previous members, and the captions checked after Cancel would not match.
        framework::EnableMenuItems(nullptr);
        RizadiStrings::DirtyDoc = true;
        const QString question = Constantes::StaticSaveThisDoc() + Constantes::TextUntitledDoc() + " ?";

        // Cancel: the document, its changes and the recent list stay.
        watching.questions.clear();
        // The port gives this back when it is asked: -1 stands for Cancel here, and 0, further
        // down, for Don't Save.
        watching.answers = {-1};
        r.open();
        ASSERT_EQ(watching.questions.size(), 1) << r.route;
        EXPECT_EQ(watching.questions[0].explanation, question) << r.route;
        // Checked straight after the call with no wait, since the point is that no reading thread
        // was started at all.
        EXPECT_EQ(framework::Thread::ActiveCount(), 0) << r.route << ": no read started";
        EXPECT_TRUE(RizadiFichiers::Doc.IsNil()) << r.route;
        EXPECT_TRUE(RizadiStrings::DirtyDoc) << r.route;
        EXPECT_EQ(RizadiFichiers::n, 1) << r.route;
        EXPECT_EQ(RizadiFichiers::LastFile.front().AbsolutePath(), other) << r.route;
        EXPECT_EQ(Captions("LastItem"), (QStringList{other, trip})) << r.route;

        // Don't Save: the changes go as the user said, and Trip is read.
        watching.answers = {0};
        // Opens Trip a second time from the same state. The questions were not emptied after the
        // Cancel, so the total expected below is two: one for each attempt.
        r.open();
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        EXPECT_EQ(watching.questions.size(), 2) << r.route;
        EXPECT_EQ(RizadiFichiers::Doc.AbsolutePath(), trip) << r.route;
        EXPECT_FALSE(RizadiStrings::DirtyDoc) << r.route;
        EXPECT_EQ(RizadiFichiers::LastFile.front().AbsolutePath(), trip) << r.route;
        EXPECT_EQ(Captions("LastItem").value(0), trip) << r.route;
        // Empties both recent lists and their menu groups, so the second route does not find Trip
        // there from the first one.
        App::Instance()._OpenRecentClearHistory_Action();
    }
}

TEST_F(DocumentEventsTest, FilesThatAreNoGalleryDocumentAreRefusedWithAWord) {
    QTemporaryDir dir;
    const QString settingsFile = dir.path() + "/Mine.qls";
    ASSERT_TRUE(testsupport::writeFile(settingsFile, "settings"));
    // The file gets the type and creator codes of the program's own settings files. Belonging to
    // the program is not enough: only a gallery document may be opened as one.
    framework::FolderItem item = framework::GetFolderItem(settingsFile);
    const bool typed = item.SetMacType("QuLs") && item.SetMacCreator("QuLa");
    const QString text = dir.path() + "/notes.txt";
    ASSERT_TRUE(testsupport::writeFile(text, "hello"));
    const QString other = dir.path() + "/other.quillary";
    ASSERT_TRUE(testsupport::writeFile(other, "not ours"));
    framework::FolderItem otherItem = framework::GetFolderItem(other);
    // This file has the document ending and the document type but a foreign creator, and its
    // content is no document either.
    const bool otherTyped = otherItem.SetMacType("QuLd") && otherItem.SetMacCreator("XXXX");
    const QString gone = dir.path() + "/gone.quillary";

    RizadiFichiers::Doc = framework::FolderItem();
    RizadiFichiers::LastFile = {framework::FolderItem()};
    for (const QString& path : {settingsFile, text, other, gone}) {
        // Two of the cases rest on Finder codes. Where the file system did not keep them the files
        // would not be what the case describes, so those cases are passed over and the rest still
        // run.
        if ((path == settingsFile && !typed) || (path == other && !otherTyped)) continue;
        port.questions.clear();
        App::Instance().Event_OpenDocument(framework::GetFolderItem(path));
        EXPECT_TRUE(RizadiFichiers::Doc.IsNil()) << path.toStdString();
        // No wait comes before this: the refusal has to happen before a reading thread is started.
        EXPECT_EQ(framework::Thread::ActiveCount(), 0) << path.toStdString() << ": nothing is read";
        EXPECT_TRUE(RizadiFichiers::LastFile.front().IsNil()) << path.toStdString();
        EXPECT_TRUE(port.foldersGoneTo.isEmpty()) << path.toStdString();
        // The user is told, once, which file and why.
        ASSERT_EQ(port.questions.size(), 1) << path.toStdString();
        EXPECT_TRUE(port.questions[0].message.contains("APOPDO")) << port.questions[0].message.toStdString();
        // A path that names nothing gets the message for a missing file, the others the one for an
        // unknown kind of file. In both cases the path follows on a line of its own, so the user
        // sees which file was meant.
        const QString why = path == gone ? Constantes::ErreurNoFile() : Constantes::OpenRefusedUnknownFile();
        EXPECT_EQ(port.questions[0].explanation, why + "\n" + path);
    }
}

TEST_F(DocumentEventsTest, AStartWhoseFilesAllFailToOpenShowsTheWindowOfAPlainStart) {
    QTemporaryDir dir, gone;
    const QString text = dir.path() + "/notes.txt";
    ASSERT_TRUE(testsupport::writeFile(text, "hello"));
    const QString damaged = dir.path() + "/bad.quillary";
    ASSERT_TRUE(testsupport::writeFile(damaged, "not a document"));
    // A document of a folder deleted since.
    ASSERT_TRUE(testsupport::makePicture(gone.path() + "/p.jpg", 20, 20));
    RizadiInterface::SetWindowPort(nullptr);
    RizadiFichiers::SaveOrigin(framework::GetFolderItem(gone.path()));
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    const QString orphan = dir.path() + "/orphan.quillary";
    RizadiFichiers::Doc = framework::GetFolderItem(orphan);
    RizadiFichiers::EcrireDoc();
    ASSERT_TRUE(gone.remove());
    // The document was saved without a port. The fixture's own is put back, because the launches
    // below are judged by what it records.
    RizadiInterface::SetWindowPort(&port);
    // The drawer and the HTML preview were shown at the last quit.
    RizadiStrings::ShowSettingsWindow = true;
    RizadiStrings::ShowPreviewWindow = true;
    // Written out so that the stored preferences ask for the drawer and the preview, as they would
    // after a quit with both of them open.
    RizadiFichiers::PrefsWrite();
    // The wizard is allowed on purpose. That it is not shown below must then come from the launch
    // having been given files, and not from the switch.
    RizadiInterface::DoNotShowAssistantAtStartup = false;

    // The code tells at which stage a file failed. APOPDO reports a file that was not taken as
    // something to open; LIRDOC reports one that was taken as a document but could not be read. In
    // the last case the refused file must not keep the folder beside it from opening.
    const struct {
        const char* label;
        QStringList items;
        const char* refusal;  // the code of the one report
        bool opens;
    } cases[] = {
        {"a file that is neither document, folder nor picture", {text}, "APOPDO", false},
        {"a file that is gone", {dir.path() + "/gone.quillary"}, "APOPDO", false},
        {"a damaged document", {damaged}, "LIRDOC", false},
        {"a document whose folder is gone", {orphan}, "LIRDOC", false},
        {"a refused file and a folder", {text, pictures.path()}, "APOPDO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The program's state and the port's records are both static or shared across the cases,
        // so each launch starts from an empty window and from counters at zero.
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiStrings::DirtyDoc = false;
        port.toolbar.clear();
        port.questions.clear();
        port.htmlPreview.clear();
        port.drawerRefreshed = 0;
        port.assistantShown = 0;
        port.browserChooses = true;
        App::Instance().Launch(c.items);
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        // The refusal is said once.
        ASSERT_EQ(port.questions.size(), 1);
        EXPECT_TRUE(port.questions[0].message.contains(c.refusal)) << port.questions[0].message.toStdString();
        // The mixed case ends here: its folder was opened, so the checks of an empty window do not
        // apply to it.
        if (c.opens) {
            EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), pictures.path());
            EXPECT_EQ(RizadiFichiers::n, 1);
            continue;
        }
        // The window is the empty one of a plain start: its picture tools
        // off, the drawer and the preview as the preferences show them.
        EXPECT_TRUE(RizadiFichiers::SelectedFolder.IsNil());
        EXPECT_TRUE(RizadiFichiers::Doc.IsNil());
        EXPECT_FALSE(RizadiStrings::DirtyDoc);
        for (const char* tool : {"slideshow", "checkall", "uncheckall", "cancel", "save", "restore", "delete",
                                 "rotate90", "rotate270", "zoom", "step2", "step3"}) {
            // Looked up first because reading a missing key with the index operator gives false. A
            // tool the program never switched would otherwise pass as switched off.
            ASSERT_TRUE(port.toolbar.contains(tool)) << tool;
            EXPECT_FALSE(port.toolbar[tool]) << tool;
        }
        // At least once, since a start may refresh the drawer more than one time; only its having
        // been refreshed matters.
        EXPECT_GE(port.drawerRefreshed, 1);
        EXPECT_TRUE(port.htmlPreview.contains("refresh")) << port.htmlPreview.join(", ").toStdString();
        EXPECT_EQ(port.assistantShown, 0) << "the wizard is for a start with nothing to open";
    }

    // Handed over later (a second launch, a drop), a document that cannot be
    // read leaves the document in use its own, in the recent list too.
    const framework::FolderItem current = framework::GetFolderItem(dir.path() + "/current.quillary");
    for (const QString& unread : {damaged, orphan}) {
        RizadiFichiers::Doc = current;
        RizadiFichiers::LastFile = {current};
        // The call reports the failure by returning false. The document and the recent list are
        // both compared, because an opening that entered the file first and read it afterwards
        // would leave it in the list.
        EXPECT_FALSE(App::Instance().Event_OpenDocument(framework::GetFolderItem(unread)));
        EXPECT_EQ(RizadiFichiers::Doc, current) << unread.toStdString();
        ASSERT_EQ(RizadiFichiers::LastFile.size(), 1u);
        EXPECT_EQ(RizadiFichiers::LastFile.front(), current) << unread.toStdString();
    }
    // Switched off and written again, so that the stored preferences no longer ask for the two
    // windows this test turned on.
    RizadiStrings::ShowSettingsWindow = false;
    RizadiStrings::ShowPreviewWindow = false;
    RizadiFichiers::PrefsWrite();
}

TEST_F(DocumentEventsTest, AGalleryDocumentIsKnownByItsContentHoweverItComesIn) {
    // A document saved by the program, then copied as a download or a mail
    // attachment leaves it: the bytes alone, without the ending and without
    // the extended attributes.
    QTemporaryDir dir;
    // The helper can only return early when its own assertion fails. This wrapper makes such a
    // failure end the test too, before it copies a document that was never written.
    ASSERT_NO_FATAL_FAILURE(SaveDocumentOfThePictures(pictures.path(), dir.path()));
    const QString copy = dir.path() + "/Trip (download)";
    // Only the bytes are copied. The new name has no document ending, and the type and creator
    // codes stay behind with the original.
    ASSERT_TRUE(testsupport::writeFile(copy, testsupport::readFile(dir.path() + "/Trip.quillary")));
    // Confirms the starting point: with Finder information on the copy, the program could know it
    // by its codes, and the test would say nothing about the content.
    ASSERT_TRUE(framework::GetFolderItem(copy).FinderInfo().isEmpty());
    RecordingPort watching;

    // Each route leads to a file that neither its name nor its attributes mark as a document, so
    // any of them that judged by those alone would fail here.
    const struct {
        const char* route;
        std::function<void()> open;
    } routes[] = {
        {"an open request (command line, second launch, the desktop, a drop)",
         [&] { App::Instance().Event_OpenDocument(framework::GetFolderItem(copy)); }},
        {"File > Open",
         [&] {
             // The port answers the Open dialog with this path, as if the user had chosen it
             // there.
             watching.openChoice = copy;
             App::Instance()._FileOpen_Action();
         }},
        {"Open Recent",
         [&] {
             RizadiFichiers::LastFile = {framework::GetFolderItem(copy)};
             // Puts the entry just assigned into the menu, so that member 0 of the group is the
             // copy when the command is called.
             framework::EnableMenuItems(nullptr);
             App::Instance()._LastItem_Action(0);
         }},
    };
    for (const auto& r : routes) {
        // Cleared for each route, so that every one of them has to bring back the document and its
        // picture folder by itself.
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::n = -1;
        RizadiStrings::DirtyDoc = false;
        watching.questions.clear();
        r.open();
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        EXPECT_EQ(RizadiFichiers::Doc.AbsolutePath(), copy) << r.route;
        EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), pictures.path()) << r.route;
        EXPECT_EQ(RizadiFichiers::n, 1) << r.route;
        EXPECT_EQ(RizadiFichiers::LastFile.front().AbsolutePath(), copy) << r.route;
        EXPECT_TRUE(watching.questions.isEmpty()) << r.route;
        // Keeps the entry of one route from helping the next. After the last route it also leaves
        // a nil item at the front of the list, which the refusal below expects to find unchanged.
        App::Instance()._OpenRecentClearHistory_Action();
    }

    // A file that is no document, chosen among all files in File > Open, is
    // refused: nothing is read and the recent list stays as it was.
    const QString text = dir.path() + "/notes";
    ASSERT_TRUE(testsupport::writeFile(text, "hello"));
    RizadiFichiers::Doc = framework::FolderItem();
    watching.questions.clear();
    watching.openChoice = text;
    App::Instance()._FileOpen_Action();
    EXPECT_EQ(framework::Thread::ActiveCount(), 0);
    EXPECT_TRUE(RizadiFichiers::Doc.IsNil());
    EXPECT_TRUE(RizadiFichiers::LastFile.front().IsNil());
    ASSERT_EQ(watching.questions.size(), 1);
    // The Open command gives its own reason for the refusal, a different text from the one an open
    // request gives for an unknown file. The path follows it on a second line in the same way.
    EXPECT_EQ(watching.questions[0].explanation, Constantes::OpenRefusedNotDocument() + "\n" + text);
}

TEST_F(DocumentEventsTest, OpeningAPictureOpensItsFolder) {
    RizadiFichiers::SelectedFolder = framework::FolderItem();
    // As with a folder, the selection comes from the browser choosing what it is sent to.
    port.browserChooses = true;
    App::Instance().Event_OpenDocument(framework::GetFolderItem(pictures.path() + "/two.png"));
    // The browser is sent to the folder that holds the picture and not to the picture's own path.
    EXPECT_EQ(port.foldersGoneTo, QStringList{pictures.path()});
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), pictures.path());
    EXPECT_TRUE(port.questions.isEmpty());
}

TEST_F(DocumentEventsTest, NothingToOpenResetsTheWindowForAnEmptyDocument) {
    // All three values are set to something else first, so that the reset is visible: a nil item
    // means there is nothing to open, and folder, document and unsaved mark must all be cleared by
    // it.
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(pictures.path());
    RizadiFichiers::Doc = framework::GetFolderItem(pictures.path() + "/x.quillary");
    RizadiStrings::DirtyDoc = true;
    App::Instance().Event_OpenDocument(framework::FolderItem());
    EXPECT_TRUE(RizadiFichiers::SelectedFolder.IsNil());
    EXPECT_TRUE(RizadiFichiers::Doc.IsNil());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
}

TEST_F(DocumentEventsTest, NewDocumentShowsTheWizardUnlessSwitchedOff) {
    RizadiInterface::DoNotShowAssistantAtStartup = false;
    App::Instance().Event_NewDocument();
    EXPECT_EQ(port.assistantShown, 1);
    EXPECT_EQ(port.mainWindowShown, 1);
    RizadiInterface::DoNotShowAssistantAtStartup = true;
    App::Instance().Event_NewDocument();
    // Still 1: the counter is not reset between the two calls, so the second one must not have
    // added to it.
    EXPECT_EQ(port.assistantShown, 1);
    // The switch is static and the fixture does not reset it, so it is put back here for the tests
    // that follow.
    RizadiInterface::DoNotShowAssistantAtStartup = false;
}

TEST_F(DocumentEventsTest, SecondLaunchesListEachFolderAndDocumentOnce) {
    // Folders A and B, and a document of the picture folder.
    QTemporaryDir a, b, dir;
    for (const QTemporaryDir* folder : {&a, &b})
        ASSERT_TRUE(testsupport::makePicture(folder->path() + "/p.jpg", 20, 20));
    RizadiInterface::SetWindowPort(nullptr);
    RizadiFichiers::SaveOrigin(framework::GetFolderItem(pictures.path()));
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    const QString trip = dir.path() + "/Trip.quillary";
    RizadiFichiers::Doc = framework::GetFolderItem(trip);
    RizadiFichiers::EcrireDoc();
    // Reading the folder and saving the document may already have entered them in the recent
    // lists. The lists are emptied so that only the launches below count.
    App::Instance()._OpenRecentClearHistory_Action();
    RecordingPort watching;
    watching.browserChooses = true;

    // What a second launch hands over: an open request per item.
    const auto secondLaunch = [](const QString& path) {
        framework::AppleEvent open(QStringLiteral("aevt"), QStringLiteral("odoc"));
        open.SetStringParam(QStringLiteral("----"), path);
        EXPECT_TRUE(App::Instance().Event_HandleAppleEvent(open, open.EventClass(), open.EventID()));
        testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
        RizadiStrings::DirtyDoc = false;  // nothing of the user's to ask about
        RizadiInterface::EnableMenuItems();
    };
    // The folder list goes from A to B, A, then A, B and again B, A: an item that is already
    // listed moves to the top and is not added again. Trip comes three times and must appear once.
    // Opening it must not list its picture folder either, since only A and B are expected.
    for (const QString& path : {a.path(), b.path(), a.path(), b.path(), trip, trip, trip}) secondLaunch(path);

    EXPECT_EQ(Captions("LastItem"), QStringList{trip});
    EXPECT_EQ(Captions("LastDirItem"), (QStringList{b.path(), a.path()}));
    ASSERT_EQ(RizadiFichiers::LastFolder.size(), 2u);
    EXPECT_EQ(RizadiFichiers::LastFolder[0].AbsolutePath(), b.path());
    ASSERT_EQ(RizadiFichiers::LastFile.size(), 1u);

    // Saving again, and choosing A from the list: each stays once.
    RizadiFichiers::EcrireDoc();
    // A stands second at this point and moves to the front, which turns the order into A, B.
    secondLaunch(a.path());
    EXPECT_EQ(Captions("LastItem"), QStringList{trip});
    EXPECT_EQ(Captions("LastDirItem"), (QStringList{a.path(), b.path()}));
}

// ---------------------------------------------------------------- recent folder

TEST_F(DocumentEventsTest, RecentFolderMovesToTheTopAndIsNotAddedTwice) {
    QTemporaryDir a, b;
    // The picture folder is put last, at index 2, so that moving it to the top shifts both of the
    // others down by one place.
    RizadiFichiers::LastFolder = {framework::GetFolderItem(a.path()), framework::GetFolderItem(b.path()),
                                  framework::GetFolderItem(pictures.path())};
    RizadiInterface::EnableMenuItems();  // the menu shows the three
    ASSERT_EQ(Captions("LastDirItem"), (QStringList{a.path(), b.path(), pictures.path()}));
    port.browserChooses = true;
    bool flagDuringSelection = false;
    // The flag has to be set while the selection is going on, so it is read from inside the call
    // that shows the main window. After the command it must be cleared again.
    port.onShowMainWindow = [&] { flagDuringSelection = RizadiFichiers::DirCalledFromHistory; };

    // False is the result even though the folder is opened, so it is no sign of a failure here.
    // What the command did is read from the list, the menu and the selection.
    EXPECT_FALSE(App::Instance()._LastDirItem_Action(2));
    // Three entries as before: the chosen folder was moved and not added as a fourth.
    ASSERT_EQ(RizadiFichiers::LastFolder.size(), 3u);
    EXPECT_EQ(RizadiFichiers::LastFolder[0].AbsolutePath(), pictures.path());
    EXPECT_EQ(RizadiFichiers::LastFolder[1].AbsolutePath(), a.path());
    EXPECT_EQ(RizadiFichiers::LastFolder[2].AbsolutePath(), b.path());
    EXPECT_EQ(Captions("LastDirItem"), (QStringList{pictures.path(), a.path(), b.path()}));
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), pictures.path());
    EXPECT_TRUE(flagDuringSelection);
    EXPECT_FALSE(RizadiFichiers::DirCalledFromHistory);
}

TEST_F(DocumentEventsTest, RecentFolderThatIsGoneIsReportedAndNothingMoves) {
    QTemporaryDir a, dir;
    // A link whose target moved away leads nowhere, as a deleted folder; so
    // does a link to a file.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/target"));
    ASSERT_TRUE(QFile::link(dir.path() + "/target", dir.path() + "/link"));
    ASSERT_TRUE(QDir().rename(dir.path() + "/target", dir.path() + "/moved"));
    ASSERT_TRUE(testsupport::writeFile(dir.path() + "/file", "x"));
    ASSERT_TRUE(QFile::link(dir.path() + "/file", dir.path() + "/file link"));
    port.browserChooses = true;
    for (const QString& gone : {pictures.path() + "/gone", dir.path() + "/link", dir.path() + "/file link"}) {
        port.questions.clear();
        // Assigned again for each path, with the missing folder second. If the command moved it
        // before checking, it would show up at index 0 below.
        RizadiFichiers::LastFolder = {framework::GetFolderItem(a.path()), framework::GetFolderItem(gone)};
        EXPECT_FALSE(App::Instance()._LastDirItem_Action(1));
        ASSERT_EQ(port.questions.size(), 1) << gone.toStdString();
        EXPECT_TRUE(port.questions[0].message.contains("(LSTDTM)"));
        // The reason is the one for a missing file in all three cases, even for the link whose
        // target does exist but is a file.
        EXPECT_EQ(port.questions[0].explanation, Constantes::ErreurNoFile());
        EXPECT_EQ(RizadiFichiers::LastFolder[0].AbsolutePath(), a.path());
        EXPECT_TRUE(RizadiFichiers::SelectedFolder.IsNil());
        EXPECT_TRUE(port.foldersGoneTo.isEmpty());
    }
    // A link that leads to a folder is that folder.
    ASSERT_TRUE(QFile::link(dir.path() + "/moved", dir.path() + "/good link"));
    port.questions.clear();
    RizadiFichiers::LastFolder = {framework::GetFolderItem(a.path()), framework::GetFolderItem(dir.path() + "/good link")};
    RizadiInterface::EnableMenuItems();  // the menu shows the two
    App::Instance()._LastDirItem_Action(1);
    EXPECT_TRUE(port.questions.isEmpty());
    // The browser is sent to the path of the link itself, not to the folder it leads to.
    EXPECT_EQ(port.foldersGoneTo, QStringList{dir.path() + "/good link"});
}

TEST_F(DocumentEventsTest, RecentDocumentThatIsGoneIsReportedAndNothingIsRead) {
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(SaveDocumentOfThePictures(pictures.path(), dir.path()));
    // The helper left the program without a port. The fixture's port is put back so that the
    // reports can be counted.
    RizadiInterface::SetWindowPort(&port);
    // The order matters: this link is made before the document is renamed, so it ends up leading
    // nowhere, while the good link is made afterwards to the new name.
    ASSERT_TRUE(QFile::link(dir.path() + "/Trip.quillary", dir.path() + "/link.quillary"));
    ASSERT_TRUE(QFile::rename(dir.path() + "/Trip.quillary", dir.path() + "/Moved.quillary"));
    ASSERT_TRUE(QFile::link(dir.path() + "/Moved.quillary", dir.path() + "/good link.quillary"));
    const framework::FolderItem current = framework::GetFolderItem(dir.path() + "/current.quillary");
    for (const QString& gone : {dir.path() + "/deleted.quillary", dir.path() + "/link.quillary"}) {
        port.questions.clear();
        // A document is in use and stands first in the list, so it would show if the failed
        // command had replaced it or moved the missing one ahead of it.
        RizadiFichiers::Doc = current;
        RizadiFichiers::LastFile = {current, framework::GetFolderItem(gone)};
        EXPECT_FALSE(App::Instance()._LastItem_Action(1));
        // The missing document has to be noticed before any reading starts, so this is checked
        // without waiting.
        EXPECT_EQ(framework::Thread::ActiveCount(), 0) << gone.toStdString() << ": nothing is read";
        ASSERT_EQ(port.questions.size(), 1) << gone.toStdString();
        EXPECT_TRUE(port.questions[0].message.contains("(LSTITM)"));
        EXPECT_EQ(port.questions[0].explanation, Constantes::ErreurNoFile());
        EXPECT_EQ(RizadiFichiers::LastFile[0], current);
        EXPECT_EQ(RizadiFichiers::Doc, current);
    }
    // A link that leads to the document opens it.
    port.questions.clear();
    RizadiFichiers::Doc = framework::FolderItem();
    RizadiFichiers::LastFile = {framework::GetFolderItem(dir.path() + "/good link.quillary")};
    App::Instance()._LastItem_Action(0);
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    EXPECT_TRUE(port.questions.isEmpty());
    // The document names its own picture folder, and this is the folder selected when it is opened
    // through the link.
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), pictures.path());
}

TEST_F(DocumentEventsTest, RecentFolderFlagIsClearedWhenTheSelectionFails) {
    RizadiFichiers::LastFolder = {framework::GetFolderItem(pictures.path())};
    // The exception is raised in the middle of the command, after the flag has been set. The flag
    // must be cleared on this way out too, or later selections would be taken for ones made from
    // the history.
    port.onShowMainWindow = [] { throw framework::NilObjectException(); };
    // RunGuarded turns the exception into a report on the port and returns false, so the test can
    // go on and look at the state left behind.
    EXPECT_FALSE(App::RunGuarded([] { App::Instance()._LastDirItem_Action(0); }));
    EXPECT_FALSE(RizadiFichiers::DirCalledFromHistory);
    ASSERT_EQ(port.questions.size(), 1);
    EXPECT_TRUE(port.questions[0].message.contains("(QLPAPP)"));
}

// ---------------------------------------------------------------- quit failure

class ThrowingPort : public RecordingPort {
public:
    int askUser(const QString&, const QString&, const QString&, const QString&, const QString&, QObject*,
                bool) override {
        // Only the first question throws. The report of that failure is itself a question put to
        // this port, and it has to get an answer; if it threw as well, the guard could not finish
        // its report.
        if (!thrown) {
            // Set before the throw, since nothing after the throw would run.
            thrown = true;
            throw framework::NilObjectException();
        }
        return 1;  // the report's Ok
    }
    bool thrown = false;
};

TEST(QuitFailure, FailureDuringTheQuitCommandLeavesNoQuitInProgress) {
    ThrowingPort port;
    App& app = App::Instance();
    app._Startup();
    // Clears what an earlier test may have left of a quit, so that the request below is treated as
    // a first one.
    app.ForgetQuitForTesting();
    // Unsaved changes, together with saving not being switched off, make the quit ask a question.
    // That question is where the port throws.
    RizadiStrings::DirtyDoc = true;
    RizadiStrings::NeverSaveQLPDocs = false;
    EXPECT_FALSE(App::RunGuarded([&] { app.QuitRequested(); }));
    EXPECT_TRUE(port.thrown);
    // The quit was broken off, so no sign of it may remain: the flag is down, the changes are
    // still marked unsaved and no exit code was given. A flag left set would make the program
    // behave as if it were still quitting.
    EXPECT_FALSE(RizadiStrings::Quitting);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(port.exitCodes.isEmpty());
    // This test has no fixture to clean up after it, and the mark is static: left set, it would
    // make later tests ask about unsaved changes.
    RizadiStrings::DirtyDoc = false;
}

// ---------------------------------------------------------------- file types

TEST(FileTypesTest, TheFiveTypes) {
    FileTypes::_Initialize();
    struct Row {
        const FileTypes::FileType* type;
        const char *name, *extensions, *macType, *creator;
    };
    // Empty codes are part of what is expected: "any" names no type and no creator. Only the
    // settings type lists an ending; the document type has none here.
    const Row rows[] = {
        {FileTypes::pPreference, "preference", "", "QuLp", "QuLa"},
        {FileTypes::pDocument, "document", "", "QuLd", "QuLa"},
        {FileTypes::pAny, "any", "", "", ""},
        {FileTypes::pSpecialFolder, "special/folder", "", "fold", "MACS"},
        {FileTypes::pSettings, "settings", "qls", "QuLs", "QuLa"},
    };
    for (const Row& r : rows) {
        // Fatal, because the lines below read through the pointer.
        ASSERT_NE(r.type, nullptr) << r.name;
        EXPECT_EQ(r.type->Name.toStdString(), r.name);
        EXPECT_EQ(r.type->Extensions.toStdString(), r.extensions);
        EXPECT_EQ(r.type->MacType.toStdString(), r.macType);
        EXPECT_EQ(r.type->MacCreator.toStdString(), r.creator);
        // Looks the name up in capitals, for instance "SPECIAL/FOLDER", and must get the very same
        // object back, so the lookup ignores case and makes no copy.
        EXPECT_EQ(FileTypes::Named(QString::fromLatin1(r.name).toUpper()), r.type);
    }
    // A name that is not registered gives null, so a caller has to check the result.
    EXPECT_EQ(FileTypes::Named("picture"), nullptr);
}

TEST(FileTypesTest, ItemsAreOfATypeByTheirTypeAndCreator) {
    FileTypes::_Initialize();
    QTemporaryDir dir;
    const QString path = dir.path() + "/Gallery";
    ASSERT_TRUE(testsupport::writeFile(path, "x"));
    framework::FolderItem file = framework::GetFolderItem(path);
    // All the checks rest on the two codes, so the test is skipped where the file system cannot
    // hold them.
    if (!file.SetMacType("QuLd") || !file.SetMacCreator("QuLa"))
        GTEST_SKIP() << "this file system keeps no Finder info";
    EXPECT_TRUE(FileTypes::IsOfType(file, *FileTypes::pDocument));
    EXPECT_TRUE(FileTypes::IsOfType(file, *FileTypes::pAny));
    EXPECT_FALSE(FileTypes::IsOfType(file, *FileTypes::pSettings));
    EXPECT_FALSE(FileTypes::IsOfType(file, *FileTypes::pSpecialFolder));
    // Only the creator changes and the type stays. The file is then no document any more, which
    // shows that both codes have to match.
    ASSERT_TRUE(file.SetMacCreator("8BIM"));
    EXPECT_FALSE(FileTypes::IsOfType(file, *FileTypes::pDocument));
    const framework::FolderItem folder = framework::GetFolderItem(dir.path());
    // A folder is of the folder type without any codes having been set on it. It does not count as
    // "any", which stands for files that exist: the missing path in the last check is refused too.
    EXPECT_TRUE(FileTypes::IsOfType(folder, *FileTypes::pSpecialFolder));
    EXPECT_FALSE(FileTypes::IsOfType(folder, *FileTypes::pAny));
    EXPECT_FALSE(FileTypes::IsOfType(framework::GetFolderItem(dir.path() + "/missing"), *FileTypes::pAny));
}

// ---------------------------------------------------------------- help book

TEST(HelpBook, RegistersTheShippedBookAndOpensItsPages) {
    RecordingPort port;
    QList<QUrl> opened;
    // Takes the place of the system's URL opener, so no browser starts and the addresses can be
    // compared. It refers to a local list and is therefore taken out again at the end of the test.
    HelpRunner::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    HelpRunner::SetHelpBookFolder(SourceResources() + "/help");
    ASSERT_TRUE(HelpRunner::RegisterAppleHelp());
    EXPECT_TRUE(HelpRunner::AHRegistered);
    EXPECT_TRUE(port.questions.isEmpty());
    EXPECT_TRUE(HelpRunner::ShowHelp());
    EXPECT_TRUE(HelpRunner::ShowHelp("scripting.html"));
    // The path leads out of the book's folder and is refused for that; the next one stays inside
    // but names no page.
    EXPECT_FALSE(HelpRunner::ShowHelp("../../README.md"));
    EXPECT_FALSE(HelpRunner::ShowHelp("missing.html"));
    // Two successes and two refusals were asked for, so a size of two means that the refused pages
    // did not reach the opener.
    ASSERT_EQ(opened.size(), 2);
    // Without a page name the book opens at its index. The expected path is cleaned because the
    // resource folder may be given with ".." in it, and the two URLs are compared as they are
    // written.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir::cleanPath(SourceResources() + "/help/index.html")));
    // Every page the first page links to is part of the book.
    const QByteArray index = testsupport::readFile(SourceResources() + "/help/index.html");
    for (const char* page : {"steps.html", "settings.html", "tools.html", "scripting.html"}) {
        // Checked from both sides: the first page has to mention the file, and the book has to be
        // able to give a URL for it.
        EXPECT_TRUE(index.contains(page)) << page;
        EXPECT_TRUE(HelpRunner::HelpPageUrl(page).isValid()) << page;
    }
    HelpRunner::SetUrlOpener(nullptr);
}

TEST(HelpBook, FailuresAreShownAndStartUpGoesOn) {
    RecordingPort port;
    QTemporaryDir empty;
    // Each message belongs to a different stage: no folder set, a folder that does not exist, and
    // a folder that exists but holds no book.
    const std::pair<QString, QString> cases[] = {
        {QString(), "Help Book was not successfully registered. (bundleRef=0)"},
        {empty.path() + "/none", "Help Book was not successfully registered. (urlRef=0)"},
        {empty.path(), "Help Book was not successfully registered."},
    };
    for (const auto& [folder, message] : cases) {
        port.questions.clear();
        HelpRunner::SetHelpBookFolder(folder);
        EXPECT_FALSE(HelpRunner::RegisterAppleHelp());
        // Checked for every case, since the flag is static and the test before this one may have
        // left it set. A failed registration has to clear it.
        EXPECT_FALSE(HelpRunner::AHRegistered);
        ASSERT_EQ(port.questions.size(), 1);
        EXPECT_EQ(port.questions[0].message, message);
        // With no registered book there is no page to show, so asking for help fails quietly with
        // false.
        EXPECT_FALSE(HelpRunner::ShowHelp());
    }
}

}  // namespace
