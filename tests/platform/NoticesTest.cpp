// End-of-job notices: the desktop notification through the session bus, the
// attention request only when the program is in the background.
#include "FakeNotificationService.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "platform/Notices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks what happens when a job ends and StartNotify is called: the notice goes to the desktop
// client and to an optional observer, and the user's attention is requested if another program is
// in front. A fake service on the session bus records what arrives, while this port counts
// attention requests. The fixture installs the port, resets the notification flag and creates the
// client before each test. Tests that need the bus are skipped when the fake service cannot
// register.
struct AttentionPort : RizadiInterface::WindowPort {
    int attention = 0;
    void requestAttention() override { ++attention; }
};

class Notices : public ::testing::Test {
protected:
    void SetUp() override {
        RizadiInterface::SetWindowPort(&port);
        // The flag is static and outlives a test, so each one starts from false, whatever ran
        // before it.
        RizadiErreurs::NotificationFlag = false;
        RizadiErreurs::CreateNotificationClient();
    }
    void TearDown() override {
        // The port is a member of the fixture and dies with it, so the static pointer to it has to
        // be cleared first.
        RizadiInterface::SetWindowPort(nullptr);
        RizadiErreurs::SetFrontProcessNameSource({});
    }
    void setFront(const QString& name) {
        // The name is captured by value because the source is called later, after the argument's
        // lifetime may have ended.
        RizadiErreurs::SetFrontProcessNameSource([name] { return name; });
    }
    AttentionPort port;
};

TEST_F(Notices, FifteenNamesInRegistrationOrder) {
    const QStringList& names = DeclareLib::NotificationNames();
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names.first(), "Folder read");
    EXPECT_EQ(names.at(7), "All images resized");
    EXPECT_EQ(names.last(), "Make all completed");
    EXPECT_EQ(RizadiErreurs::MyGrowl->Names(), names);
}

TEST_F(Notices, PostedToTheRunningServiceWithNameTitleAndDescription) {
    FakeNotificationService service;
    if (!service.registered()) GTEST_SKIP() << "no session bus for the test";
    setFront("Quillary Pro");  // in front: notice posted, no attention request
    DeclareLib::StartNotify("Make all completed", "Pages created", "The web site is ready");
    // Notices travel over the bus and arrive some time after StartNotify returns, so the test
    // waits before it reads the first one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !service.received.isEmpty(); }));
    const ReceivedNotice& n = service.received.first();
    EXPECT_EQ(n.appName, "Quillary");
    EXPECT_EQ(n.summary, "Pages created");
    EXPECT_EQ(n.body, "The web site is ready");
    EXPECT_EQ(n.name, "Make all completed");
    EXPECT_EQ(port.attention, 0);
}

TEST_F(Notices, BackgroundNoticesAskForAttentionOnceAndBothPost) {
    FakeNotificationService service;
    if (!service.registered()) GTEST_SKIP() << "no session bus for the test";
    setFront("Firefox");
    DeclareLib::StartNotify("Thumbs created", "One", "first");
    DeclareLib::StartNotify("Images renamed", "Two", "second");
    ASSERT_TRUE(testsupport::waitUntil([&] { return service.received.size() == 2; }));
    // Two notices were posted, yet one request is expected: the second finds the program still in
    // the background and must not ask again.
    EXPECT_EQ(port.attention, 1);
    // A later error report in the background makes no second request either.
    RizadiErreurs::Message(1, "text", "ABCDEF");
    EXPECT_EQ(port.attention, 1);
}

TEST_F(Notices, NoServiceOrNoClientIsNoFailure) {
    setFront("Quillary");
    // No fake service is created in this test, so nothing must answer on its bus for this to hold.
    EXPECT_FALSE(RizadiErreurs::MyGrowl->IsRunning());
    EXPECT_NO_THROW(DeclareLib::StartNotify("Folder read", "t", "d"));
    RizadiErreurs::NotificationClient* saved = RizadiErreurs::MyGrowl;
    RizadiErreurs::MyGrowl = nullptr;
    EXPECT_NO_THROW(DeclareLib::StartNotify("Folder read", "t", "d"));
    RizadiErreurs::MyGrowl = saved;
}

TEST_F(Notices, TheObserverSeesEveryNoticeWithOrWithoutAService) {
    setFront("Quillary");
    QStringList seen;
    // The observer holds a reference to the local list, so it must be removed before the test
    // ends, as is done below.
    DeclareLib::SetNoticeObserver([&](const QString& name, const QString& title, const QString& description) {
        seen << name + "|" + title + "|" + description;
    });
    RizadiErreurs::NotificationClient* saved = RizadiErreurs::MyGrowl;
    DeclareLib::StartNotify("Folder read", "Folder read", "The folder was read");
    RizadiErreurs::MyGrowl = nullptr;  // no desktop client: still observed
    DeclareLib::StartNotify("Make all completed", "Pages created", "ready");
    RizadiErreurs::MyGrowl = saved;
    DeclareLib::SetNoticeObserver({});
    DeclareLib::StartNotify("Thumbs created", "t", "d");  // no observer any more
    EXPECT_EQ(seen, (QStringList{"Folder read|Folder read|The folder was read", "Make all completed|Pages created|ready"}));
}

}  // namespace
