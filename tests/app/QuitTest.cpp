// The quit command and the unhandled-failure event.
#include "AppTestSupport.h"

#include "document/DocumentFile.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <stdexcept>

namespace {

// Drives the App singleton through the ways a program can end and checks what each leaves behind.
// Every test sets the static document flags, queues answers on the recording port, makes one call
// such as QuitRequested, CommitData or Terminate, then reads back questions, close attempts, exit
// codes and flags. The singleton and the statics outlive each test, so SetUp and TearDown put the
// shared ones back. The last tests do without this fixture and check how exceptions become reports
// on the same kind of port.
class QuitTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the port and the private data home exist before startup
    // and the loading of preferences. DirtyDoc is not set here: each test has to choose it before
    // it asks for a quit.
    void SetUp() override {
        App& app = App::Instance();
        app.SetResourcesFolder(SourceResources());
        app._Startup();
        app.Event_Open();  // preferences loaded, as before any quit
        // A quit that went through leaves App::Quitting() true, and RizadiStrings::Quitting is a
        // second, separate flag. Both must be cleared, or a test would begin as if the program
        // were already ending.
        app.ForgetQuitForTesting();
        RizadiStrings::Quitting = false;
        RizadiStrings::NeverSaveQLPDocs = false;
        RizadiFichiers::Doc = framework::FolderItem();
    }
    void TearDown() override {
        App::Instance().ForgetQuitForTesting();
        RizadiStrings::DirtyDoc = false;
        RizadiStrings::Quitting = false;
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::SelectedFolder = framework::FolderItem();
    }
    // The preferences file's date, to see whether the Close event wrote it.
    qint64 PrefsStamp() const { return QFileInfo(home.prefsFile()).lastModified().toMSecsSinceEpoch(); }

    PrivateDataHome home;
    RecordingPort port;
    // These references bind to the port's own fields, so they show its current values without
    // copying. They stay below port because members are initialised in declaration order.
    const int& closeAttempts = port.closeAttempts;
    bool& windowsAgree = port.windowsAgree;
    const QList<int>& exitCodes = port.exitCodes;
};

TEST_F(QuitTest, NothingUnsavedQuitsWithoutAQuestion) {
    RizadiStrings::DirtyDoc = false;
    EXPECT_TRUE(App::Instance().QuitRequested());
    EXPECT_TRUE(port.questions.isEmpty());
    EXPECT_EQ(closeAttempts, 1);
    // Comparing the whole list checks two things at once: the program was told to exit exactly
    // once, and with code 0.
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_TRUE(App::Instance().Quitting());
}

TEST_F(QuitTest, NeverSavePreferenceQuitsWithoutAQuestion) {
    RizadiStrings::DirtyDoc = true;
    RizadiStrings::NeverSaveQLPDocs = true;
    EXPECT_TRUE(App::Instance().QuitRequested());
    EXPECT_TRUE(port.questions.isEmpty());
    EXPECT_EQ(exitCodes, QList<int>{0});
    // TearDown does not touch this preference, so it is put back here for tests that run without
    // this fixture's SetUp.
    RizadiStrings::NeverSaveQLPDocs = false;
}

TEST_F(QuitTest, QuestionNamesTheUntitledDocument) {
    RizadiStrings::DirtyDoc = true;
    // Queued answers stand for the three buttons: 1 is Oui, 0 is Non and -1 is the cancel button.
    port.answers = {-1};
    App::Instance().QuitRequested();
    // ASSERT rather than EXPECT, because the lines below index questions[0] and must not run on an
    // empty list.
    ASSERT_EQ(port.questions.size(), 1);
    EXPECT_EQ(port.questions[0].message, Constantes::savemessage());
    EXPECT_EQ(port.questions[0].explanation,
              Constantes::StaticSaveThisDoc() + Constantes::TextUntitledDoc() + QStringLiteral(" ?"));
    EXPECT_EQ(port.questions[0].action, Constantes::Oui());
    EXPECT_EQ(port.questions[0].alternate, Constantes::Non());
    EXPECT_EQ(port.questions[0].cancel, Constantes::TextUndo());
}

TEST_F(QuitTest, CancelKeepsTheProgramAndClearsQuitting) {
    RizadiStrings::DirtyDoc = true;
    port.answers = {-1};
    EXPECT_FALSE(App::Instance().QuitRequested());
    EXPECT_FALSE(RizadiStrings::Quitting);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    // Zero attempts shows that the question comes before any window is asked to close, so a cancel
    // leaves the windows untouched.
    EXPECT_EQ(closeAttempts, 0);
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_FALSE(App::Instance().Quitting());
}

TEST_F(QuitTest, NoLosesTheChangesAndQuits) {
    RizadiStrings::DirtyDoc = true;
    port.answers = {0};
    const qint64 before = PrefsStamp();
    QThread::msleep(20);
    EXPECT_TRUE(App::Instance().QuitRequested());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_EQ(closeAttempts, 1);
    EXPECT_GE(PrefsStamp(), before);  // the Close event wrote the preferences
    EXPECT_TRUE(QFileInfo(home.prefsFile()).isFile());
}

TEST_F(QuitTest, VetoedQuitRestoresQuittingAndTheChangedDocument) {
    // Answer No (the changed flag is cleared for the quit), then a window
    // refuses to close: the document is still unsaved and must say so.
    RizadiStrings::DirtyDoc = true;
    // The port holds a modified mark beside DirtyDoc. Both start true so that the checks after the
    // veto can show that neither was left cleared.
    port.modified = true;
    port.answers = {0};
    windowsAgree = false;
    EXPECT_FALSE(App::Instance().QuitRequested());
    // One attempt with no exit code means the quit got past the question and was stopped by the
    // windows.
    EXPECT_EQ(closeAttempts, 1);
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_FALSE(RizadiStrings::Quitting);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(port.modified);
    EXPECT_FALSE(App::Instance().Quitting());

    // A later quit asks again.
    windowsAgree = true;
    port.answers = {-1};
    App::Instance().QuitRequested();
    // The list was not cleared in between: one question from the vetoed quit plus one from this
    // quit makes 2.
    EXPECT_EQ(port.questions.size(), 2);
}

TEST_F(QuitTest, VetoedQuitWithNothingUnsavedClearsQuitting) {
    // Counterpart of the previous test: a veto must bring back the former value, not simply mark
    // the document as changed.
    RizadiStrings::DirtyDoc = false;
    windowsAgree = false;
    EXPECT_FALSE(App::Instance().QuitRequested());
    EXPECT_FALSE(RizadiStrings::Quitting);
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(QuitTest, YesWithTheSaveSheetCancelledAbandonsTheQuit) {
    RizadiStrings::DirtyDoc = true;
    port.answers = {1};
    port.saveChoice.clear();  // the save-as sheet is cancelled
    EXPECT_FALSE(App::Instance().QuitRequested());
    EXPECT_FALSE(RizadiStrings::Quitting);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_EQ(closeAttempts, 0);
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(QuitTest, YesWithAFailedSaveAbandonsTheQuit) {
    // The document's folder is gone: the save fails and reports it; the
    // changes exist nowhere else, so the program stays.
    QTemporaryDir dir;
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(dir.path());
    RizadiFichiers::n = -1;
    // The temporary folder exists but its "gone" subfolder is never created, so the file cannot be
    // written there.
    RizadiFichiers::Doc = framework::GetFolderItem(dir.path() + "/gone/Gallery.quillary");
    RizadiStrings::DirtyDoc = true;
    port.answers = {1};
    EXPECT_FALSE(App::Instance().QuitRequested());
    EXPECT_FALSE(RizadiStrings::Quitting);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_EQ(closeAttempts, 0);
    EXPECT_TRUE(exitCodes.isEmpty());
    ASSERT_GE(port.questions.size(), 2);  // the question, then the save's report
    EXPECT_TRUE(port.questions[1].message.contains("(ECRDOC)")) << port.questions[1].message.toStdString();
}

TEST_F(QuitTest, YesSavesThenQuits) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Gallery.quillary";
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(dir.path());
    RizadiFichiers::n = -1;
    RizadiFichiers::Doc = framework::GetFolderItem(path);
    RizadiStrings::DirtyDoc = true;
    port.answers = {1};
    EXPECT_TRUE(App::Instance().QuitRequested());
    // Exactly one question means the save raised no report of its own. Doc already names a file,
    // so no save sheet answer is prepared.
    EXPECT_EQ(port.questions.size(), 1);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_EQ(exitCodes, QList<int>{0});
}

// ---------------------------------------------------------------- ends the system asks for

// The session manager's request before the session ends: the save question
// is asked there, and only when the session lets the program ask.
TEST_F(QuitTest, SessionEndAsksAboutTheUnsavedDocumentOnlyWhenItMay) {
    QTemporaryDir dir;
    const QString document = dir.path() + "/Gallery.quillary";
    struct Case {
        const char* name;
        bool dirty, neverSave, mayAsk;
        std::deque<int> answers;
        QString saveChoice;  // the save sheet's answer for an untitled document
        bool goOn;           // the session may end
        int questions;
        bool saved;
    };
    // Rows are chosen so that a wrong path shows. In "not allowed to ask", a Yes and a file name
    // are waiting: had the question been asked, the count would be 1 and the file would exist,
    // instead of 0 and no file.
    const Case cases[] = {
        {"nothing unsaved", false, false, true, {}, {}, true, 0, false},
        {"never-save preference", true, true, true, {}, {}, true, 0, false},
        {"not allowed to ask", true, false, false, {1}, document, true, 0, false},
        {"Yes saves", true, false, true, {1}, document, true, 1, true},
        {"Yes, save sheet cancelled", true, false, true, {1}, {}, false, 1, false},
        {"No", true, false, true, {0}, document, true, 1, false},
        {"Cancel", true, false, true, {-1}, document, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one path, so the file written by "Yes saves" would otherwise make the
        // next row, where the sheet is cancelled, look saved.
        QFile::remove(document);
        // An empty item makes the document untitled again, so a Yes has to go through the save
        // sheet and saveChoice.
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::SelectedFolder = framework::GetFolderItem(dir.path());
        RizadiFichiers::n = -1;
        RizadiStrings::DirtyDoc = c.dirty;
        RizadiStrings::NeverSaveQLPDocs = c.neverSave;
        port.questions.clear();
        port.answers = c.answers;
        port.saveChoice = c.saveChoice;
        EXPECT_EQ(App::Instance().CommitData(c.mayAsk), c.goOn);
        EXPECT_EQ(port.questions.size(), c.questions);
        EXPECT_EQ(QFileInfo(document).isFile(), c.saved);
        // Only the session ends the program: nothing is closed here.
        EXPECT_EQ(closeAttempts, 0);
        EXPECT_TRUE(exitCodes.isEmpty());
        EXPECT_FALSE(App::Instance().Quitting());
    }
    RizadiStrings::NeverSaveQLPDocs = false;
}

// SIGTERM: no question, nothing saved, the preferences written, the picture
// work under way finished and the work not yet begun dropped.
TEST_F(QuitTest, TerminateAsksNothingAndLetsTheWorkUnderWayFinishItsFile) {
    QTemporaryDir dir;
    RizadiStrings::DirtyDoc = true;
    port.answers = {1};
    // With the old file gone, finding it again at the end proves that Terminate wrote it.
    QFile::remove(home.prefsFile());

    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // With a single worker, the first task occupies the pool and the five after it have to wait in
    // the queue.
    pool->setMaxThreadCount(1);
    std::atomic<bool> started{false};
    pool->start([&] {
        started = true;
        // The flag is raised before this pause, so Terminate is called while the task still has
        // its file to write. Only waiting for the task makes "whole" readable afterwards.
        QThread::msleep(300);
        testsupport::writeFile(dir.path() + "/under-way", "whole");
    });
    for (int i = 0; i < 5; ++i)
        pool->start([&dir, i] { testsupport::writeFile(dir.path() + QString("/queued-%1").arg(i), "x"); });
    // Without this wait the first task might still be queued when Terminate runs, and be dropped
    // with the others.
    ASSERT_TRUE(testsupport::waitUntil([&] { return started.load(); }));

    EXPECT_EQ(App::Instance().Terminate(), 0);
    pool->setMaxThreadCount(threads);

    EXPECT_TRUE(port.questions.isEmpty());
    EXPECT_EQ(RizadiInterface::Port(), nullptr);  // nobody is asked from now on
    EXPECT_TRUE(App::Instance().Quitting());
    EXPECT_TRUE(RizadiStrings::DirtyDoc);  // unsaved stays unsaved
    EXPECT_EQ(testsupport::readFile(dir.path() + "/under-way"), QByteArray("whole"));
    // Gives any queued task that survived the time to run, so the empty listing below means
    // dropped and not merely late. It also keeps dir and started alive until no task can use them.
    pool->waitForDone();
    EXPECT_EQ(QDir(dir.path()).entryList({"queued-*"}, QDir::Files), QStringList());
    EXPECT_TRUE(QFileInfo(home.prefsFile()).isFile());
    // Terminate left the port null; the fixture's port goes back in before TearDown and the port's
    // own destruction.
    RizadiInterface::SetWindowPort(&port);
}

// ---------------------------------------------------------------- failures

TEST(UnhandledFailure, EveryKindIsReportedWithQLPAPPAndTheProgramGoesOn) {
    App::Instance()._Startup();
    RecordingPort port;
    struct Case {
        std::function<void()> body;
        QString explanation;
    };
    // The last two rows expect the same text: neither the message of a standard exception nor a
    // thrown value that is no exception class reaches the explanation.
    const Case cases[] = {
        {[] { throw framework::NilObjectException(); }, Constantes::ErreurNil()},
        {[] { throw framework::OutOfBoundsException(); }, Constantes::ErreurOutOfBounds()},
        {[] { throw std::runtime_error("disk on fire"); }, QStringLiteral("unknown error, please forward to Tervane")},
        {[] { throw 42; }, QStringLiteral("unknown error, please forward to Tervane")},
    };
    for (const Case& c : cases) {
        port.questions.clear();
        // False tells the caller that the body threw. The exception itself must not get out, or
        // the remaining rows would not run.
        EXPECT_FALSE(App::RunGuarded(c.body));
        ASSERT_EQ(port.questions.size(), 1);
        EXPECT_TRUE(port.questions[0].message.endsWith(QStringLiteral("(QLPAPP)")));
        EXPECT_EQ(port.questions[0].explanation, c.explanation);
    }
    // A body that does not fail reports nothing.
    port.questions.clear();
    // Shows that the true result comes from a body that really ran, not from one that was skipped.
    bool ran = false;
    EXPECT_TRUE(App::RunGuarded([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(port.questions.isEmpty());
}

TEST(UnhandledFailure, FailuresOfJobsAndQueuedEventsReachTheSameReport) {
    App::Instance()._Startup();
    RecordingPort port;
    // Hands over a stored exception without throwing it through RunGuarded, and expects the same
    // tag and explanation as for a thrown one.
    framework::ReportUnhandledFailure(std::make_exception_ptr(framework::OutOfBoundsException()));
    ASSERT_EQ(port.questions.size(), 1);
    EXPECT_TRUE(port.questions[0].message.endsWith(QStringLiteral("(QLPAPP)")));
    EXPECT_EQ(port.questions[0].explanation, Constantes::ErreurOutOfBounds());
}

}  // namespace
