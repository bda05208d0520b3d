/*
 * Sends events through AppleEvent's process-wide hooks and checks where they end up. An event
 * without a target, or with the application's own signature as target, is queued for the handler
 * and runs once the event loop turns; one for another target goes to the outgoing transport.
 * Deliver skips the queue and hands back the handler's answer. The hooks outlive a test, so every
 * test begins with a Reset, whose destructor clears them again.
 */
#include "framework/AppleEvent.h"
#include "framework/Failure.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>

using framework::AppleEvent;
using testsupport::waitUntil;

namespace {

// Does its work in the destructor, so the hooks are cleared on an early return from an ASSERT as
// well. The handlers capture locals of the test by reference; one left installed would be called
// by a later test with those locals gone.
struct Reset {
    ~Reset() {
        AppleEvent::SetHandler({});
        AppleEvent::SetOutgoingTransport({});
        AppleEvent::SetApplicationSignature({});
        framework::SetUnhandledFailureHandler({});
    }
};

TEST(AppleEvent, AnEventSentToSelfIsHandledAfterSendReturns) {
    Reset reset;
    QStringList log;
    AppleEvent::SetHandler([&](const AppleEvent& ev, const QString& cls, const QString& id) {
        log << QStringLiteral("%1/%2 %3").arg(cls, id, ev.StringParam("----"));
        return true;
    });
    AppleEvent ev("QuLa", "MKPG");
    ev.SetStringParam("----", "/home/me/Pictures/Trip");
    EXPECT_TRUE(ev.Send());
    log << "sent";
    // Waits for both entries, since Send only queues the event; the comparison of the log then
    // shows "sent" ahead of the handler's line.
    ASSERT_TRUE(waitUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (QStringList{"sent", "QuLa/MKPG /home/me/Pictures/Trip"}));
}

TEST(AppleEvent, OwnSignatureAddressesSelfAndOtherTargetsNeedATransport) {
    Reset reset;
    int handled = 0;
    AppleEvent::SetHandler([&](const AppleEvent&, const QString&, const QString&) { return ++handled, true; });
    AppleEvent::SetApplicationSignature("QuLa");
    EXPECT_TRUE(AppleEvent("QuLa", "MKTS", "QuLa").Send());
    AppleEvent finder("misc", "actv", "MACS");
    // "MACS" is not the signature set above and no transport is installed, so there is nowhere to
    // send the event.
    EXPECT_FALSE(finder.Send());
    ASSERT_TRUE(waitUntil([&] { return handled == 1; }));

    QString sentTo;
    AppleEvent::SetOutgoingTransport([&](const AppleEvent& e) {
        sentTo = e.Target() + ":" + e.EventClass() + e.EventID();
        return true;
    });
    EXPECT_TRUE(finder.Send());
    EXPECT_EQ(sentTo, QStringLiteral("MACS:miscactv"));
    // Gives an event queued by mistake its chance to run; without this turn of the loop the count
    // of 1 would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 1);  // the other program's event never reached our handler
}

TEST(AppleEvent, ParametersAndDirectDelivery) {
    Reset reset;
    AppleEvent ev("QuLa", "CREA");
    EXPECT_EQ(ev.StringParam("----"), QString());
    EXPECT_FALSE(ev.HasParam("----"));
    ev.SetStringParam("----", "/a");
    ev.SetStringParam("crea", "8BIM");
    EXPECT_EQ(ev.StringParam("crea"), QStringLiteral("8BIM"));
    EXPECT_EQ(ev.Params().size(), 2);

    EXPECT_FALSE(AppleEvent::Deliver(ev));  // no handler yet
    EXPECT_FALSE(ev.Send());
    QString got;
    AppleEvent::SetHandler([&](const AppleEvent& e, const QString&, const QString& id) {
        got = id + " " + e.StringParam("crea");
        return id == "CREA";
    });
    EXPECT_TRUE(AppleEvent::Deliver(ev));  // synchronous
    EXPECT_EQ(got, QStringLiteral("CREA 8BIM"));
    // The handler accepts only "CREA", so its false for "NOPE" comes back through Deliver.
    EXPECT_FALSE(AppleEvent::Deliver(AppleEvent("QuLa", "NOPE")));

    got.clear();
    AppleEvent::Post(ev);
    EXPECT_TRUE(got.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
}

TEST(AppleEvent, AFailingHandlerGoesToTheUnhandledHandler) {
    Reset reset;
    QString reported;
    framework::SetUnhandledFailureHandler([&](std::exception_ptr e) { reported = framework::DescribeFailure(e); });
    AppleEvent::SetHandler([](const AppleEvent&, const QString&, const QString&) -> bool {
        throw framework::OutOfBoundsException("index 7 out of bounds");
    });
    // The exception does not leave Deliver: it is reported to the unhandled-failure handler and
    // the result is false. Send returns true below for the same event, because the handler has not
    // run yet at that point.
    EXPECT_FALSE(AppleEvent::Deliver(AppleEvent("QuLa", "MKPG")));
    EXPECT_EQ(reported, QStringLiteral("index 7 out of bounds"));
    reported.clear();
    EXPECT_TRUE(AppleEvent("QuLa", "MKPG").Send());
    ASSERT_TRUE(waitUntil([&] { return !reported.isEmpty(); }));
}

}  // namespace
