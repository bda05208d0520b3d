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

// Every event of the program passes here, so the receiver may be an object
// of a library built without type information (Qt WebEngine's). The
// undefined-behaviour sanitizer cannot tell the type of such an object and
// would report a call on it as made on no QObject at all: its type check is
// off in this function, which asks the receiver's class itself, as
// QObject::inherits() would.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
bool IsOutsideCall(const QObject* receiver, const QEvent* event) {
    // The bus's calls reach the objects of the interface thread as meta-call
    // events: the accessibility tree is a virtual object, the program's own
    // requests an adaptor.
    if (event->type() != QEvent::MetaCall || !receiver) return false;
    QObject* object = const_cast<QObject*>(receiver);
    return object->qt_metacast("QDBusVirtualObject") || object->qt_metacast("QDBusAbstractAdaptor");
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
