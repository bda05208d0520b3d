#pragma once
// Apple events from other programs over the user's session bus.
//
// The running program owns the bus name equal to its application identifier
// and exports, at the object path "/AppleEvents" on the interface
// "<application identifier>.AppleEvents", one method
//
//     Send(s eventClass, s eventID, a{ss} parameters) -> b
//
// Every request is checked before anything runs (CheckRequest); a request
// that fails the check, an event the program does not handle included, is
// answered with a D-Bus error whose message says why (for an unknown event,
// the class or the ID that is not understood), and nothing happens. An
// accepted event is queued for the application's handler
// (framework::AppleEvent::Post) and the call answers true before the work
// starts.
//
// A script makes the site of a folder with:
//     gdbus call --session --dest com.tervane.quillary --object-path /AppleEvents
//         --method com.tervane.quillary.AppleEvents.Send QuLa MKPG "{'----': '/path/to/folder'}"
// (one line).
#include "framework/AppleEvent.h"

#include <QMap>
#include <QString>

namespace BusAppleEvents {

// "<application identifier>": the bus name the running program owns.
QString ServiceName();
// "/AppleEvents".
QString ObjectPath();
// "<application identifier>.AppleEvents".
QString InterfaceName();

// The events the program handles: class "QuLa" with MKPG, MKTS, RIMG, MKIC,
// ERIC, MKCP, RSZI, MKQT, CCRE, RORG; class "aevt" with "pref" (preferences
// window), "odoc" (open the file or folder "----") and "rapp" (bring the
// program to the front). Exact, case-sensitive codes.
bool IsHandledEvent(const QString& eventClass, const QString& eventID);

// Checks a request from outside. The rules:
//  - "----" of the "QuLa" events: the absolute path of an existing folder;
//  - "----" of "odoc": the absolute path of an existing file or folder;
//  - "NAME" of "RIMG" (the new base name of the pictures): present, and
//    empty (numbers alone) or one file-name component (no "/", no NUL, not
//    "." or "..");
//  - "NAME" of "MKCP" (the copyright text): present, not empty, no NUL;
//  - "CREA" of "CCRE": present, and empty (the creator is cleared) or
//    exactly four characters, each printable Latin-1.
// Returns true when the request may run; otherwise false with the reason in
// `error` (when given). An event that is not handled is not checked: false,
// the reason naming the class that is not understood, or the ID within a
// class that is.
bool CheckRequest(const framework::AppleEvent& event, QString* error = nullptr);

// The event that an accepted request becomes: its class and ID, with only
// the parameters that event reads (others are dropped).
framework::AppleEvent BuildEvent(const QString& eventClass, const QString& eventID,
                                 const QMap<QString, QString>& parameters);

// Taking the bus name at start-up.
enum class Claim {
    Owner,           // this process owns the name now
    AlreadyRunning,  // another process owns it: hand the request to it
    NoBus,           // no session bus (or it refused): run without it
};
Claim ClaimApplicationName(QString* error = nullptr);

// Exports the Send method on the session bus at ObjectPath(). Requests that
// pass the check are posted to the application's handler.
bool ExportService(QString* error = nullptr);

// What the program does at start-up: exports the object, then takes the
// name, so that a script that sees the name (`gdbus wait`) finds the object
// at once. When the name is not taken (another process owns it, or the bus
// refused) the object is withdrawn again; no bus at all answers NoBus.
Claim OpenService(QString* error = nullptr);
// Withdraws the object and releases the name (tests; the end of the program).
void WithdrawService();

// Calls Send of the running program (the owner of ServiceName()) with the
// event's class, ID and parameters. Returns the program's answer; false with
// `error` set when the call failed or was refused.
bool SendToRunningProgram(const framework::AppleEvent& event, QString* error = nullptr,
                          int timeoutMilliseconds = 10000);

}  // namespace BusAppleEvents
