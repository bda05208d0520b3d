// The application's Apple-event handler: each of the program's events
// becomes one call of the operation layer, which starts its job and returns.
#include "app/App.h"

#include "app/base/AppIdentity.h"
#include "app/base/RizadiInterface.h"
#include "jobs/CopyrightJob.h"
#include "jobs/EraseIcons.h"
#include "jobs/JobLaunchers.h"
#include "jobs/MakeIconsNew.h"
#include "jobs/MakeMovie.h"
#include "jobs/ModifyCreator.h"

#include <QHash>

using framework::FolderItem;

namespace {

using Operation = AppleEventsDispatch::FolderOperation;

// The events of the program's own class, in the order they are tested,
// with the further parameter each one reads ("" for none).
struct Row {
    // Compared with the event's ID as a whole and case-sensitively. The IDs in the table are
    // distinct, so at most one row acts on an event.
    const char* id;
    const char* parameter;
};
constexpr Row kRows[] = {
    {"MKPG", ""},     {"RIMG", "NAME"}, {"MKIC", ""}, {"ERIC", ""},     {"MKTS", ""},
    {"MKCP", "NAME"}, {"RSZI", ""},     {"MKQT", ""}, {"CCRE", "CREA"}, {"RORG", ""},
};

// Gives the operation layer's call for an ID, or an empty function for an ID it doesn't know. Each
// row of kRows needs a branch here: without one, and with no replacement set, the handler would
// still answer true for the event but start nothing.
Operation RealOperation(const QString& id) {
    if (id == QLatin1String("MKPG"))
        return [](const FolderItem& folder, const QString&) { RizadiInterface::MakePages(folder, false); };
    if (id == QLatin1String("RIMG"))
        return [](const FolderItem& folder, const QString& name) { RizadiInterface::MakeNames(folder, name); };
    if (id == QLatin1String("MKTS"))
        return [](const FolderItem& folder, const QString&) { RizadiInterface::MakeThumbs(folder); };
    if (id == QLatin1String("RSZI"))
        return [](const FolderItem& folder, const QString&) { RizadiInterface::MakeResize(folder); };
    if (id == QLatin1String("RORG"))
        return [](const FolderItem& folder, const QString&) { RizadiInterface::MakeRestoreAll(folder); };
    if (id == QLatin1String("MKIC"))
        return [](const FolderItem& folder, const QString&) { RizadiInterface::MakeAddIcons(folder); };
    if (id == QLatin1String("ERIC"))
        return [](const FolderItem& folder, const QString&) { RizadiInterface::MakeRemoveIcons(folder); };
    if (id == QLatin1String("MKCP"))
        return [](const FolderItem& folder, const QString& text) { RizadiInterface::MakeAddCopyright(folder, text); };
    if (id == QLatin1String("MKQT"))
        return [](const FolderItem& folder, const QString&) { RizadiInterface::MakeQuicktime(folder); };
    if (id == QLatin1String("CCRE"))
        return [](const FolderItem& folder, const QString& code) { RizadiInterface::MakeChangeCreator(folder, code); };
    return {};
}

// The replacements set by SetOperation, keyed by event ID and read at each dispatch. As a local
// static the table is built on first use, so a call made during another file's static
// initialization finds it ready.
QHash<QString, Operation>& Replaced() {
    static QHash<QString, Operation> table;
    return table;
}

}  // namespace

namespace AppleEventsDispatch {
void SetOperation(const QString& eventID, FolderOperation operation) {
    // An empty std::function tests false. Removing the entry is enough to restore the real
    // operation, since the handler falls back to RealOperation for an ID that isn't in the table.
    if (operation)
        Replaced().insert(eventID, std::move(operation));
    else
        Replaced().remove(eventID);
}
}  // namespace AppleEventsDispatch

bool App::Event_HandleAppleEvent(const framework::AppleEvent& event, const QString& eventClass,
                                 const QString& eventID) {
    if (eventClass == QLatin1String("aevt")) {
        if (eventID == QLatin1String("pref")) {
            if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->showPreferences();
            return true;
        }
        // The standard requests that the framework itself answers elsewhere:
        // open a file or folder, and the program brought to the front.
        if (eventID == QLatin1String("odoc")) {
            const QString path = event.StringParam(QStringLiteral("----"));
            // A missing or empty path becomes a nil item, which counts as nothing to open. The
            // answer of Event_OpenDocument is dropped: the event is reported as handled even when
            // the item was refused.
            Event_OpenDocument(path.isEmpty() ? FolderItem() : framework::GetFolderItem(path));
            return true;
        }
        if (eventID == QLatin1String("rapp")) {
            if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->bringToFront();
            return true;
        }
        // Any other "aevt" event is declined here and never reaches the table below, whatever its
        // ID.
        return false;
    }
    if (eventClass != AppIdentity::Creator()) return false;
    for (const Row& row : kRows) {
        const QString id = QString::fromLatin1(row.id);
        if (id != eventID) continue;
        const FolderItem folder = framework::GetFolderItem(event.StringParam(QStringLiteral("----")));
        // The test looks at the first character, which for "" is the terminating zero. "RIMG" thus
        // reads its "NAME" parameter, while "MKPG" reads none and passes a null string.
        const QString parameter = *row.parameter ? event.StringParam(QString::fromLatin1(row.parameter)) : QString();
        // A replacement wins over the real operation, which is only the default for a missing key.
        // The function is held as a copy, so an operation that calls SetOperation for its own ID
        // doesn't destroy itself while running.
        const Operation operation = Replaced().value(id, RealOperation(id));
        if (operation) operation(folder, parameter);
        // True means that the event was recognized, not that its work succeeded: the operations
        // return nothing.
        return true;
    }
    return false;
}
