#include "framework/Commands.h"

#include <QEvent>
#include <QTimer>

namespace framework {

namespace {
int g_outsideCalls = 0;
}  // namespace

OutsideCall::OutsideCall() { ++g_outsideCalls; }
OutsideCall::~OutsideCall() { --g_outsideCalls; }

bool InOutsideCall() { return g_outsideCalls > 0; }

bool IsOutsideCall(const QObject* receiver, const QEvent* event) {
    // The bus's calls reach the objects of the interface thread as meta-call
    // events: the accessibility tree is a virtual object, the program's own
    // requests an adaptor.
    return event->type() == QEvent::MetaCall && receiver &&
           (receiver->inherits("QDBusVirtualObject") || receiver->inherits("QDBusAbstractAdaptor"));
}

void RunCommand(const QObject* context, std::function<void()> command) {
    if (!command) return;
    if (!InOutsideCall()) {
        command();
        return;
    }
    QTimer::singleShot(0, context, std::move(command));
}

}  // namespace framework
