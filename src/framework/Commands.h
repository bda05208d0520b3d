#pragma once
// The commands a user gives through the windows (a control's action, a menu
// item, a toolbar item) and whoever waits for them.
//
// A screen reader or a UI automation tool presses a control by a call over
// the accessibility bus and waits for the answer. A command that opens a
// modal window (a sheet, a question, the preferences) would keep the caller
// waiting until that window closes, and the reader hangs meanwhile. So while
// such a call is being delivered, a command runs from the event loop right
// after it: the caller is answered at once, and the window opens then. At
// any other time (the mouse, the keyboard, a test's click) the command runs
// at once, as before.
#include <QObject>

#include <functional>

class QEvent;

namespace framework {

// Marks, for its lifetime, the delivery of a call that another program waits on.
class OutsideCall {
public:
    OutsideCall();
    ~OutsideCall();
    OutsideCall(const OutsideCall&) = delete;
    OutsideCall& operator=(const OutsideCall&) = delete;
};

// True while a call from another program is being delivered.
bool InOutsideCall();

// Whether delivering `event` to `receiver` answers a call from another
// program: a call that the session or accessibility bus hands to an object
// the program exported there.
bool IsOutsideCall(const QObject* receiver, const QEvent* event);

// Runs `command` now, or, during an outside call, from the event loop once
// the call has been answered; not at all when `context` is gone by then.
void RunCommand(const QObject* context, std::function<void()> command);

}  // namespace framework
