/*
 * Carries an event either to this program's one handler or to an installed transport. The handler,
 * transport and signature are function-local statics, built at first use and shared without a
 * lock. Send() picks the route by comparing the target with the signature; a local event goes
 * through Post() to the event loop, where Deliver() runs the handler and turns an escaping
 * exception into a report and false.
 */
#include "framework/AppleEvent.h"

#include "framework/Failure.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace framework {

namespace {
AppleEvent::Handler& handler() {
    static AppleEvent::Handler h;
    return h;
}
AppleEvent::OutgoingTransport& transport() {
    static AppleEvent::OutgoingTransport t;
    return t;
}
QString& signature() {
    static QString s;
    return s;
}
}  // namespace

AppleEvent::AppleEvent(const QString& eventClass, const QString& eventID, const QString& target)
    : class_(eventClass), id_(eventID), target_(target) {}

void AppleEvent::SetHandler(Handler h) { handler() = std::move(h); }
bool AppleEvent::HasHandler() { return bool(handler()); }
void AppleEvent::SetApplicationSignature(const QString& s) { signature() = s; }
void AppleEvent::SetOutgoingTransport(OutgoingTransport t) { transport() = std::move(t); }

bool AppleEvent::Deliver(const AppleEvent& event) {
    const Handler h = handler();  // a copy: the handler may replace itself
    if (!h) return false;
    try {
        return h(event, event.class_, event.id_);
    } catch (...) {
        ReportUnhandledFailure(std::current_exception());
        return false;
    }
}

void AppleEvent::Post(const AppleEvent& event) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The lambda holds its own copy of the event, so the caller's may be gone when it runs.
    QMetaObject::invokeMethod(app, [event] { Deliver(event); }, Qt::QueuedConnection);
}

bool AppleEvent::Send() const {
    const bool toSelf = target_.isEmpty() || (!signature().isEmpty() && target_ == signature());
    if (toSelf) {
        // True means queued, not acted on: the result of Deliver() is discarded in Post().
        if (!HasHandler() || !QCoreApplication::instance()) return false;
        Post(*this);
        return true;
    }
    const OutgoingTransport t = transport();
    if (!t) return false;
    try {
        return t(*this);
    } catch (...) {
        ReportUnhandledFailure(std::current_exception());
        return false;
    }
}

}  // namespace framework
