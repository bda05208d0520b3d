// The Apple-event handler, the checks of requests from other programs and
// the session-bus method that carries them.
#include "AppTestSupport.h"

#include "framework/Failure.h"
#include "framework/Thread.h"
#include "platform/BusAppleEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

using framework::AppleEvent;

namespace {

// One entry per operation call, in the order the calls came. An operation that was handed a nil
// folder item is stored with an empty folder string, so a test can compare paths without touching
// a FolderItem.
struct Call {
    QString id, folder, text;
};

// Replaces every operation of the program's class with a recorder.
class RecordedOperations {
public:
    // Each installed lambda keeps a pointer to this object and its own copy of the event ID, so
    // the recorder must stay at one address for as long as the operations are installed. The
    // destructor takes them out again.
    RecordedOperations() {
        for (const char* id : kIds) {
            const QString eventID = QString::fromLatin1(id);
            AppleEventsDispatch::SetOperation(
                eventID, [this, eventID](const framework::FolderItem& folder, const QString& text) {
                    // The call is recorded before the hook runs, so a hook that blocks or throws
                    // still leaves its entry in the list.
                    calls.append({eventID, folder.IsNil() ? QString() : folder.AbsolutePath(), text});
                    if (onCall) onCall();
                });
        }
    }
    // An empty function takes the recorder's lambda out of the dispatch table, and the program's
    // real operation answers again. Without this the table would keep lambdas that point to a
    // destroyed object. It also removes an operation that a test set itself under one of these
    // IDs, such as the throwing MKTS.
    ~RecordedOperations() {
        for (const char* id : kIds) AppleEventsDispatch::SetOperation(QString::fromLatin1(id), {});
    }
    // Public because the bus tests walk the same list to bring the real operations back in the
    // middle of a test. An ID left out here would neither be recorded nor be reset, and its real
    // operation would run on the test's folder.
    static constexpr const char* kIds[] = {"MKPG", "RIMG", "MKIC", "ERIC", "MKTS",
                                           "MKCP", "RSZI", "MKQT", "CCRE", "RORG"};
    QList<Call> calls;
    // Optional hook that runs inside the operation, on whichever thread carries it out. It is
    // empty by default, and the lambda tests for that before calling it.
    std::function<void()> onCall;
};

// The members are constructed before SetUp runs, so the recorder is already installed when the
// application starts up. They are destroyed in reverse order: the port first, then the recorder,
// and the temporary folder last, once no recorded operation is installed any more.
class AppleEventTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the folder's
    // path without checking it again.
    void SetUp() override {
        App::Instance().SetResourcesFolder(SourceResources());
        App::Instance()._Startup();
        ASSERT_TRUE(folder.isValid());
    }
    QTemporaryDir folder;
    RecordedOperations operations;
    RecordingPort port;
};

// The events are given straight to the application's handler with no bus and no request check in
// between, so a failure here lies in the dispatch or in how the parameters are read.
TEST_F(AppleEventTest, EachEventOfTheProgramCallsItsOperationWithItsParameters) {
    struct Case {
        const char* id;
        const char* parameter;
        const char* value;
    };
    // An empty parameter key means that the event carries a folder and nothing else. Its value is
    // then empty too, which is also the text the recorder must have seen. For RIMG the key NAME
    // with "holiday" must arrive as the text "holiday"; for CCRE the text comes from CREA instead.
    const Case cases[] = {
        {"MKPG", "", ""},         {"RIMG", "NAME", "holiday"},
        {"MKIC", "", ""},         {"ERIC", "", ""},
        {"MKTS", "", ""},         {"MKCP", "NAME", "(c) Me"},
        {"RSZI", "", ""},         {"MKQT", "", ""},
        {"CCRE", "CREA", "8BIM"}, {"RORG", "", ""},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a size of 1 and index 0 below speak of this event alone.
        operations.calls.clear();
        AppleEvent event("QuLa", c.id);
        // "----" is the key of an Apple event's direct parameter; for the program's own events it
        // carries the folder to work on.
        event.SetStringParam("----", folder.path());
        // Looks at the first character of the key: the terminating zero of an empty string skips
        // the call, so no parameter with an empty key is ever set.
        if (*c.parameter) event.SetStringParam(c.parameter, c.value);
        EXPECT_TRUE(App::Instance().Event_HandleAppleEvent(event, event.EventClass(), event.EventID())) << c.id;
        // Must be fatal, since the next lines read entry 0, which does not exist if the operation
        // was not called.
        ASSERT_EQ(operations.calls.size(), 1) << c.id;
        EXPECT_EQ(operations.calls[0].id.toStdString(), c.id);
        EXPECT_EQ(operations.calls[0].folder, folder.path()) << c.id;
        EXPECT_EQ(operations.calls[0].text.toStdString(), c.value) << c.id;
    }
}

TEST_F(AppleEventTest, EventsThatAreNotTheProgramsAreNotHandled) {
    // Class and ID have to match as a pair and to the letter. "pref" is a known ID but belongs to
    // "aevt", "MKPG" is known but belongs to "QuLa", and "mkpg" and "qula" differ from known codes
    // in case only. Two empty codes match nothing.
    const std::pair<const char*, const char*> cases[] = {{"QuLa", "pref"}, {"aevt", "MKPG"}, {"QuLa", "mkpg"},
                                                         {"qula", "MKPG"}, {"QuLa", "XXXX"}, {"", ""}};
    for (const auto& [cls, id] : cases) {
        AppleEvent event(cls, id);
        event.SetStringParam("----", folder.path());
        EXPECT_FALSE(App::Instance().Event_HandleAppleEvent(event, cls, id)) << cls << "/" << id;
    }
    // The list is not emptied inside the loop, so this one check covers every pair above.
    EXPECT_TRUE(operations.calls.isEmpty());
}

TEST_F(AppleEventTest, PreferencesRequestShowsThePreferencesWindow) {
    // This event needs no parameter: the request is handled without a folder and goes to the
    // window port, not to one of the recorded operations.
    EXPECT_TRUE(App::Instance().Event_HandleAppleEvent(AppleEvent("aevt", "pref"), "aevt", "pref"));
    EXPECT_EQ(port.preferencesShown, 1);
}

// Puts a throwing operation in the recorder's place and sends the event by Deliver. The exception
// must not reach the test: it becomes one report on the port that ends with the code, and Deliver
// returns false.
TEST_F(AppleEventTest, FailureInsideAnOperationIsReportedWithQLPAPP) {
    AppleEventsDispatch::SetOperation(
        "MKTS", [](const framework::FolderItem&, const QString&) { throw framework::NilObjectException(); });
    AppleEvent event("QuLa", "MKTS");
    event.SetStringParam("----", folder.path());
    EXPECT_FALSE(AppleEvent::Deliver(event));  // the failure ended the handler
    ASSERT_EQ(port.questions.size(), 1);
    EXPECT_TRUE(port.questions[0].message.endsWith("(QLPAPP)")) << port.questions[0].message.toStdString();
}

// ---------------------------------------------------------------- checks

TEST_F(AppleEventTest, RequestChecks) {
    const QString dir = folder.path();
    // The file must really exist: it serves as the path that names something other than a folder,
    // refused for MKPG but accepted for the open-document event.
    ASSERT_TRUE(testsupport::writeFile(dir + "/a.jpg", "x"));
    // The parameters are a map so that a key left out and a key with an empty value remain two
    // different requests. RIMG shows why: with NAME set to "" it is accepted, with no NAME at all
    // it is refused.
    struct Case {
        const char* cls;
        const char* id;
        QMap<QString, QString> params;
        bool accepted;
    };
    const QString file = dir + "/a.jpg";
    // The same key follows different rules in different events. In RIMG the NAME becomes part of
    // file names, so "a/b", "." and ".." are refused; in MKCP it is a text, so "Me / You" passes,
    // but an empty one does not. CREA is either empty or four characters of a limited set: "8BI"
    // has three, "8BIMX" five, while "8BI€" and "8B" plus newline plus "M" have four and are
    // refused for what they contain.
    const Case cases[] = {
        {"QuLa", "MKPG", {{"----", dir}}, true},
        {"QuLa", "MKPG", {{"----", dir + "/"}}, true},
        {"QuLa", "MKPG", {}, false},                                    // no folder
        {"QuLa", "MKPG", {{"----", ""}}, false},                        // empty
        {"QuLa", "MKPG", {{"----", dir + "/missing"}}, false},          // names nothing
        {"QuLa", "MKPG", {{"----", file}}, false},                      // a file, not a folder
        {"QuLa", "MKPG", {{"----", "relative/folder"}}, false},         // not absolute
        {"QuLa", "MKPG", {{"----", "Macintosh HD:Users:me:"}}, false},  // colon path
        {"QuLa", "MKPG", {{"----", dir + QChar(0)}}, false},            // NUL
        {"QuLa", "RIMG", {{"----", dir}, {"NAME", "holiday"}}, true},
        {"QuLa", "RIMG", {{"----", dir}, {"NAME", "a/b"}}, false},
        {"QuLa", "RIMG", {{"----", dir}, {"NAME", "../up"}}, false},
        {"QuLa", "RIMG", {{"----", dir}, {"NAME", ".."}}, false},
        {"QuLa", "RIMG", {{"----", dir}, {"NAME", "."}}, false},
        {"QuLa", "RIMG", {{"----", dir}, {"NAME", ""}}, true},  // numbers alone
        {"QuLa", "RIMG", {{"----", dir}}, false},               // no name given at all
        {"QuLa", "RIMG", {{"----", dir}, {"NAME", "/"}}, false},
        {"QuLa", "RIMG", {{"----", dir}, {"NAME", QString("a") + QChar(0) + "b"}}, false},
        {"QuLa", "MKCP", {{"----", dir}, {"NAME", "(c) 2026 Me / You"}}, true},
        {"QuLa", "MKCP", {{"----", dir}}, false},
        {"QuLa", "MKCP", {{"----", dir}, {"NAME", ""}}, false},  // nothing to stamp
        {"QuLa", "MKCP", {{"----", dir}, {"NAME", " "}}, true},  // a text, if a blank one
        {"QuLa", "CCRE", {{"----", dir}, {"CREA", "8BIM"}}, true},
        {"QuLa", "CCRE", {{"----", dir}, {"CREA", "ttxt"}}, true},
        {"QuLa", "CCRE", {{"----", dir}, {"CREA", ""}}, true},  // clears the creator
        {"QuLa", "CCRE", {{"----", dir}, {"CREA", " "}}, false},
        {"QuLa", "CCRE", {{"----", dir}, {"CREA", "8BI"}}, false},
        {"QuLa", "CCRE", {{"----", dir}, {"CREA", "8BIMX"}}, false},
        {"QuLa", "CCRE", {{"----", dir}, {"CREA", QString::fromUtf8("8BI€")}}, false},
        {"QuLa", "CCRE", {{"----", dir}, {"CREA", QString("8B\nM")}}, false},
        {"QuLa", "CCRE", {{"----", dir}}, false},
        {"aevt", "odoc", {{"----", file}}, true},
        {"aevt", "odoc", {{"----", dir}}, true},
        {"aevt", "odoc", {{"----", dir + "/missing.quillary"}}, false},
        {"aevt", "pref", {}, true},
        {"aevt", "rapp", {}, true},
        {"aevt", "quit", {}, false},
        {"QuLa", "XXXX", {{"----", dir}}, false},
    };
    for (const Case& c : cases) {
        AppleEvent event(c.cls, c.id);
        // Sets just the keys that the case lists, so a parameter missing from the table is missing
        // from the event as well.
        for (auto it = c.params.begin(); it != c.params.end(); ++it) event.SetStringParam(it.key(), it.value());
        QString reason;
        const bool accepted = BusAppleEvents::CheckRequest(event, &reason);
        // value() gives an empty string for a key the case does not have, so a missing and an
        // empty parameter look alike in this failure message; the table tells them apart.
        EXPECT_EQ(accepted, c.accepted) << c.cls << "/" << c.id << " " << c.params.value("----").toStdString() << " "
                                        << c.params.value("NAME").toStdString() << c.params.value("CREA").toStdString();
        // A refusal must come with words for the caller. Nothing is demanded of the reason when
        // the request is accepted.
        if (!c.accepted) {
            EXPECT_FALSE(reason.isEmpty()) << c.id;
        }
    }
}

TEST(BusEvent, BuildKeepsOnlyTheParametersTheEventReads) {
    const AppleEvent rename =
        BusAppleEvents::BuildEvent("QuLa", "RIMG", {{"----", "/x"}, {"NAME", "n"}, {"CREA", "abcd"}, {"evil", "y"}});
    // Two lists are compared, so the order of the keys counts as well as their presence.
    EXPECT_EQ(rename.Params().keys(), (QList<QString>{"----", "NAME"}));
    // The preferences event reads no parameter, so even the direct one is dropped.
    const AppleEvent pref = BusAppleEvents::BuildEvent("aevt", "pref", {{"----", "/x"}});
    EXPECT_TRUE(pref.Params().isEmpty());
}

// ---------------------------------------------------------------- the bus

class BusTest : public AppleEventTest {
protected:
    // A skip or a fatal failure here keeps the test body from running, but TearDown still follows.
    // Each test needs to own the bus name, so the claim is fatal when it does not give ownership.
    void SetUp() override {
        AppleEventTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus in this run";
        ASSERT_EQ(BusAppleEvents::OpenService(), BusAppleEvents::Claim::Owner);
    }
    // Gives the name and the object back, so that the next test's OpenService finds the name free
    // and becomes its owner again.
    void TearDown() override { BusAppleEvents::WithdrawService(); }

    // A call from another connection, as another program makes it; runs on
    // its own thread so that this thread's event loop can serve the call.
    struct Answer {
        // Replied stays false both for a refusal and for a call that ran out of time; the error
        // name and text say which of the two it was. Value means something only when replied is
        // true.
        bool replied = false;
        bool value = false;
        QString error;
        QString errorName;
    };
    // The client thread blocks in its call while this thread runs the event loop inside waitUntil
    // and so serves it. Blocking here instead would leave the call unanswered until its timeout.
    // The lambda writes to locals by reference, so the thread has to be joined before the function
    // returns.
    Answer CallFromOutside(const QString& cls, const QString& id, const QMap<QString, QString>& params) {
        Answer answer;
        std::atomic<bool> done{false};
        std::thread client([&] {
            // Qt can marshal the map into a D-Bus argument only once its type is registered.
            // Registering it again on later calls does no harm.
            qDBusRegisterMetaType<QMap<QString, QString>>();
            // A connection opened under a name of its own has its own identity on the bus, so the
            // service sees another caller and not the process's shared session connection.
            QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "outside-client");
            QDBusMessage call = QDBusMessage::createMethodCall(
                BusAppleEvents::ServiceName(), BusAppleEvents::ObjectPath(), BusAppleEvents::InterfaceName(), "Send");
            call << cls << id << QVariant::fromValue(params);
            const QDBusMessage reply = other.call(call, QDBus::Block, testsupport::kPatienceMs);
            answer.replied = reply.type() == QDBusMessage::ReplyMessage;
            // A reply without arguments leaves value at false, so it cannot be mistaken for an
            // accepted request.
            if (answer.replied && !reply.arguments().isEmpty()) answer.value = reply.arguments().first().toBool();
            if (reply.type() == QDBusMessage::ErrorMessage) {
                answer.error = reply.errorMessage();
                answer.errorName = reply.errorName();
            }
            // Set last, after the whole answer is filled in, because it is what ends the wait on
            // the main thread.
            done = true;
        });
        testsupport::waitUntil([&] { return done.load(); });
        // Joined whether or not the wait succeeded: the client's call has a time limit of its own,
        // so the thread comes to an end, and the answer may be read only after that.
        client.join();
        // connectToBus returns an existing connection if the name is in use. Closing it here gives
        // each later call a fresh one.
        QDBusConnection::disconnectFromBus("outside-client");
        return answer;
    }
};

// A second launch finds the name taken: it hands its request over and leaves
// no object of its own on the bus.
TEST(BusOpen, NameOwnedElsewhereLeavesNoObjectBehind) {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus in this run";
    // A bus name belongs to a connection, not to a process. This second connection can therefore
    // play the program that started first, although both live in the same test.
    QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first-launch");
    ASSERT_TRUE(first.isConnected());
    // With DontQueueService a taken name is refused at once instead of being waited for, so a
    // success here means that this connection really holds it.
    ASSERT_EQ(first.interface()
                  ->registerService(BusAppleEvents::ServiceName(), QDBusConnectionInterface::DontQueueService,
                                    QDBusConnectionInterface::DontAllowReplacement)
                  .value(),
              QDBusConnectionInterface::ServiceRegistered);
    EXPECT_EQ(BusAppleEvents::OpenService(), BusAppleEvents::Claim::AlreadyRunning);
    // The object path is looked up on the shared session connection, the one a running program
    // would answer on. A null pointer shows that the failed claim left nothing registered there.
    EXPECT_EQ(QDBusConnection::sessionBus().objectRegisteredAt(BusAppleEvents::ObjectPath()), nullptr);
    // Give the name back by a call the bus answers: a closed connection's
    // names are freed only when the bus gets round to it, and the next test
    // claims the name at once.
    EXPECT_TRUE(first.interface()->unregisterService(BusAppleEvents::ServiceName()).value());
    QDBusConnection::disconnectFromBus("first-launch");
}

TEST_F(BusTest, SecondClaimOfTheNameSeesTheRunningProgram) {
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second-launch");
    ASSERT_TRUE(other.isConnected());
    // The fixture has already made the program the owner, so this claim comes second and must
    // fail. The flags rule out both waiting in the queue and replacing the owner.
    const auto reply =
        other.interface()->registerService(BusAppleEvents::ServiceName(), QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    EXPECT_NE(reply.value(), QDBusConnectionInterface::ServiceRegistered);
    QDBusConnection::disconnectFromBus("second-launch");
}

TEST_F(BusTest, AcceptedEventReachesTheHandlerAfterTheCallHasReturned) {
    // The operation waits (without serving the event loop) for the caller
    // to have its answer: it can only get it if the call returned before
    // the work started.
    std::atomic<bool> callerAnswered{false};
    bool answeredBeforeWork = false;
    operations.onCall = [&] {
        // If the reply were held back until the work was done, the caller would wait for the
        // operation and the operation for the caller. The time limit ends that, and the test then
        // fails on answeredBeforeWork instead of hanging.
        const QDeadlineTimer bound(testsupport::kPatience);
        while (!callerAnswered && !bound.hasExpired()) QThread::msleep(10);
        answeredBeforeWork = callerAnswered;
    };
    Answer answer;
    // The client is written out here and not taken from CallFromOutside, because the flag the
    // operation waits for has to be raised the moment the reply is in, while the main thread is
    // still inside the operation.
    std::thread client([&] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "outside-client2");
        QDBusMessage call = QDBusMessage::createMethodCall(BusAppleEvents::ServiceName(), BusAppleEvents::ObjectPath(),
                                                           BusAppleEvents::InterfaceName(), "Send");
        call << QString("QuLa") << QString("MKTS")
             << QVariant::fromValue(QMap<QString, QString>{{"----", folder.path()}});
        const QDBusMessage reply = other.call(call, QDBus::Block, testsupport::kPatienceMs);
        answer.replied = reply.type() == QDBusMessage::ReplyMessage;
        answer.value = answer.replied && reply.arguments().value(0).toBool();
        // Raised after both fields of the answer are written. It releases the operation that is
        // waiting on the main thread.
        callerAnswered = true;
    });
    // The event loop turns inside this wait: it first answers the call and then runs the
    // operation, which blocks in the hook until the client has its reply.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !operations.calls.isEmpty(); }));
    client.join();
    QDBusConnection::disconnectFromBus("outside-client2");
    EXPECT_TRUE(answer.replied);
    EXPECT_TRUE(answer.value);
    ASSERT_EQ(operations.calls.size(), 1);
    EXPECT_EQ(operations.calls[0].folder, folder.path());
    EXPECT_TRUE(answeredBeforeWork);
}

TEST_F(BusTest, RefusedRequestsChangeNothing) {
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/a.jpg", 40, 30));
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/b.png", 40, 30));
    // The real operations: a request that got through would rename the pictures.
    for (const char* id : RecordedOperations::kIds) AppleEventsDispatch::SetOperation(id, {});
    // With the real operations back in place the recorder sees nothing, so the folder itself has
    // to be the evidence. It is compared with this snapshot at the end.
    const auto before = TreeSnapshot(folder.path());

    // Kept beyond its own checks: its error name is the one that the unknown events further down
    // must share.
    const Answer badFolder = CallFromOutside("QuLa", "RIMG", {{"----", folder.path() + "/none"}, {"NAME", "x"}});
    EXPECT_FALSE(badFolder.replied);
    EXPECT_TRUE(badFolder.error.contains("Nothing exists")) << badFolder.error.toStdString();
    const Answer slash = CallFromOutside("QuLa", "RIMG", {{"----", folder.path()}, {"NAME", "../x"}});
    EXPECT_FALSE(slash.replied);
    EXPECT_TRUE(slash.error.contains("NAME")) << slash.error.toStdString();
    const Answer creator = CallFromOutside("QuLa", "CCRE", {{"----", folder.path()}, {"CREA", "TOOLONG"}});
    EXPECT_FALSE(creator.replied);
    EXPECT_TRUE(creator.error.contains("CREA")) << creator.error.toStdString();
    // A stamp with no text would only write every picture again.
    for (const QMap<QString, QString>& stamp : {QMap<QString, QString>{{"----", folder.path()}, {"NAME", ""}},
                                                QMap<QString, QString>{{"----", folder.path()}}}) {
        const Answer noText = CallFromOutside("QuLa", "MKCP", stamp);
        EXPECT_FALSE(noText.replied);
        EXPECT_TRUE(noText.error.contains("\"NAME\" (the copyright text) is")) << noText.error.toStdString();
    }
    // An event the program does not know is refused as the bad requests
    // are, and the error names what was not understood.
    const struct {
        const char* cls;
        const char* id;
        const char* named;
    } unknownEvents[] = {
        {"QuLa", "ZZZZ", "The event ID \"ZZZZ\" of the class \"QuLa\""},
        {"aevt", "quit", "The event ID \"quit\" of the class \"aevt\""},
        {"QuLa", "mkpg", "The event ID \"mkpg\" of the class \"QuLa\""},  // codes are exact
        {"XXXX", "MKPG", "The event class \"XXXX\""},
        {"qula", "MKPG", "The event class \"qula\""},
    };
    // A wrong class is named by itself, while a wrong ID is named together with its class:
    // "XXXX"/"MKPG" must complain of the class, "QuLa"/"ZZZZ" of the ID.
    for (const auto& e : unknownEvents) {
        SCOPED_TRACE(std::string(e.cls) + "/" + e.id);
        const Answer unknown = CallFromOutside(e.cls, e.id, {{"----", folder.path()}});
        EXPECT_FALSE(unknown.replied);
        EXPECT_EQ(unknown.errorName, badFolder.errorName);
        EXPECT_TRUE(unknown.error.contains(QString::fromLatin1(e.named))) << unknown.error.toStdString();
        EXPECT_TRUE(unknown.error.contains("not understood")) << unknown.error.toStdString();
    }

    // Nothing was queued: a valid event sent now is the first to arrive.
    QList<QString> delivered;
    // The handler keeps a reference to the local list, so the application's own handler has to be
    // put back before this test returns.
    AppleEvent::SetHandler([&](const AppleEvent& e, const QString&, const QString& id) {
        delivered << id + ":" + e.StringParam("----");
        return true;
    });
    // Had one of the refused requests been queued, it would be delivered ahead of this one and the
    // list would hold more than "rapp:". The text after the colon is empty because this event
    // carries no folder.
    const Answer sentinel = CallFromOutside("aevt", "rapp", {});
    EXPECT_TRUE(sentinel.value);
    testsupport::waitUntil([&] { return !delivered.isEmpty(); });
    EXPECT_EQ(delivered, QList<QString>{"rapp:"});
    AppleEvent::SetHandler([](const AppleEvent& e, const QString& c, const QString& i) {
        return App::Instance().Event_HandleAppleEvent(e, c, i);
    });
    EXPECT_EQ(TreeDifferences(before, TreeSnapshot(folder.path())), "");
    EXPECT_TRUE(port.questions.isEmpty());
}

TEST_F(BusTest, EmptyNameAndEmptyCreatorFromOutsideAreCarriedOut) {
    // The real operations: an empty base name numbers the pictures alone, an
    // empty creator code clears the pictures' creators.
    for (const char* id : RecordedOperations::kIds) AppleEventsDispatch::SetOperation(id, {});
    App::Instance().Event_Open();
    const QString dir = folder.path();
    ASSERT_TRUE(testsupport::makePicture(dir + "/x.jpg", 30, 20));
    ASSERT_TRUE(testsupport::makePicture(dir + "/y.jpg", 30, 20));
    framework::FolderItem probe(dir + "/x.jpg");
    // Whether a creator code can be stored depends on the file system. It is written and read back
    // once, and the checks of creator codes are left out where that fails; the request itself is
    // made in either case.
    const bool finderInfo = probe.SetMacCreator("8BIM") && probe.MacCreator() == "8BIM";
    if (finderInfo) {
        ASSERT_TRUE(framework::FolderItem(dir + "/y.jpg").SetMacCreator("8BIM"));
    }

    const Answer creator = CallFromOutside("QuLa", "CCRE", {{"----", dir}, {"CREA", ""}});
    EXPECT_TRUE(creator.replied) << creator.error.toStdString();
    EXPECT_TRUE(creator.value);
    // Lets the work of the first request finish before the rename is asked for, so the two do not
    // work on the same pictures at once.
    ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
    if (finderInfo) {
        for (const char* name : {"/x.jpg", "/y.jpg"})
            EXPECT_EQ(framework::FolderItem(dir + name).MacCreator(), QString()) << name;
    }

    const Answer rename = CallFromOutside("QuLa", "RIMG", {{"----", dir}, {"NAME", ""}});
    EXPECT_TRUE(rename.replied) << rename.error.toStdString();
    EXPECT_TRUE(rename.value);
    // An idle thread count alone would also be true before the job has started. Only together with
    // the old name being gone does it show that the renaming is over.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return framework::Thread::ActiveCount() == 0 && !QFileInfo::exists(dir + "/x.jpg");
    })) << QDir(dir).entryList().join(',').toStdString();
    const QStringList names = QDir(dir).entryList({"*.jpg"}, QDir::Files);
    ASSERT_EQ(names.size(), 2) << names.join(',').toStdString();
    // Only digits may stand before the ending, so "01.jpg" would pass and "x01.jpg" would not. How
    // many digits there are is left open.
    for (const QString& name : names)
        EXPECT_TRUE(QRegularExpression("^\\d+\\.jpg$").match(name).hasMatch()) << name.toStdString();
    EXPECT_TRUE(port.questions.isEmpty());
}

TEST_F(BusTest, TheDocumentedGdbusCommandMakesTheRequest) {
    const QString gdbus = QStandardPaths::findExecutable("gdbus");
    if (gdbus.isEmpty()) GTEST_SKIP() << "gdbus is not installed";
    QProcess process;
    // The service, path and method names are spelled out and not taken from BusAppleEvents, so a
    // change to those names breaks this test as it would break a script that uses the command. The
    // map is written in GVariant text form.
    process.start(
        gdbus, {"call", "--session", "--dest", "com.tervane.quillary", "--object-path", "/AppleEvents", "--method",
                "com.tervane.quillary.AppleEvents.Send", "QuLa", "MKPG", QString("{'----': '%1'}").arg(folder.path())});
    ASSERT_TRUE(process.waitForStarted(testsupport::kPatienceMs));
    // The process is watched through waitUntil and not with a blocking waitForFinished, since
    // gdbus cannot finish until this thread's event loop has answered its call.
    EXPECT_TRUE(testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }));
    // gdbus prints the reply as a tuple, and a tuple of one value keeps its comma. The line break
    // at the end is trimmed off.
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("(true,)"));
    // The command has its answer before the work starts, so the end of the process does not yet
    // mean that the operation was called.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !operations.calls.isEmpty(); }));
    ASSERT_EQ(operations.calls.size(), 1);
    EXPECT_EQ(operations.calls[0].id, "MKPG");
    EXPECT_EQ(operations.calls[0].folder, folder.path());
}

}  // namespace

namespace {

TEST(AppleEventRealOperations, RenameRequestRenamesThePicturesOfTheFolder) {
    App::Instance().SetResourcesFolder(SourceResources());
    App::Instance()._Startup();
    App::Instance().Event_Open();
    RecordingPort port;
    QTemporaryDir folder;
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/x.jpg", 30, 20));
    ASSERT_TRUE(testsupport::makePicture(folder.path() + "/y.jpg", 30, 20));
    AppleEvent event("QuLa", "RIMG");
    event.SetStringParam("----", folder.path());
    event.SetStringParam("NAME", "trip");
    // Goes through Send and the real operation, with no recorder in place. A true result says that
    // the request was handled, not that the pictures are renamed: the next check still finds the
    // old name.
    ASSERT_TRUE(event.Send());
    // The job runs after the request has been handled.
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "/x.jpg"));
    // Both conditions are needed: the thread count may be zero before the job begins, and the
    // first picture may have its new name while the job is still busy with the second.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return framework::Thread::ActiveCount() == 0 && !QFileInfo::exists(folder.path() + "/x.jpg"); }));
    // The numbering follows the preferences; the base name is the request's.
    const QStringList names = QDir(folder.path()).entryList({"*.jpg"}, QDir::Files);
    ASSERT_EQ(names.size(), 2) << names.join(',').toStdString();
    for (const QString& name : names)
        EXPECT_TRUE(QRegularExpression("^trip\\d+\\.jpg$").match(name).hasMatch()) << name.toStdString();
}

}  // namespace
