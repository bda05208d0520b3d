/*
 * Receives Apple events as D-Bus calls on the session bus and queues them for the application's
 * handler, and sends such calls to whichever process owns the bus name. An incoming call reaches
 * Send, which builds an event from the listed parameters, checks it, and posts it only once a
 * handler is set. At start-up the object is exported before the name is claimed; withdrawing
 * undoes both. The exported object is shared through g_service, made once and used again by later
 * exports. Failures come back as a return value, with the reason in an optional string.
 */
#include "platform/BusAppleEvents.h"

#include "app/base/AppIdentity.h"
#include "framework/FolderItem.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QFileInfo>
#include <QObject>

using StringMap = QMap<QString, QString>;

namespace BusAppleEvents {

namespace {

const QString kDirect = QStringLiteral("----");
const QString kName = QStringLiteral("NAME");
const QString kCreator = QStringLiteral("CREA");

// Qt D-Bus can marshal a QMap<QString, QString> (a{ss}) only after its type is registered, so both
// the exporting and the sending side call this first. The static initialiser makes repeated calls
// cost nothing.
void registerTypes() {
    static const bool done = [] {
        qDBusRegisterMetaType<StringMap>();
        return true;
    }();
    (void)done;
}

// Returns false so that a check can set its reason and leave in one statement; a null `error`
// drops the text.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// The parameters that each handled event reads, in order.
QStringList parametersOf(const QString& eventClass, const QString& eventID) {
    if (eventClass == QLatin1String("aevt")) {
        if (eventID == QLatin1String("odoc")) return {kDirect};
        return {};
    }
    // The class is not looked at here, so an unknown one also gets a list; CheckRequest refuses
    // such an event afterwards. A parameter that a handler is to read must be listed, or
    // BuildEvent drops it before the check and the handler see it.
    if (eventID == QLatin1String("RIMG") || eventID == QLatin1String("MKCP")) return {kDirect, kName};
    if (eventID == QLatin1String("CCRE")) return {kDirect, kCreator};
    return {kDirect};
}

// Leaves out the control ranges 0x00-0x1F and 0x7F-0x9F. Space (0x20) and no-break space (0xA0)
// pass.
bool isPrintableLatin1(QChar c) {
    const ushort u = c.unicode();
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF);
}

// An absolute POSIX path without NUL whose item exists; `folder` asks for a folder.
bool checkPath(const QString& text, bool folderOnly, QString* error) {
    if (text.isEmpty()) return fail(error, QStringLiteral("The direct object \"----\" (an absolute path) is missing"));
    // Tested before the file system is asked: a POSIX path ends at its first NUL, so the item
    // looked up could differ from the text given.
    if (text.contains(QChar(0))) return fail(error, QStringLiteral("The path in \"----\" contains a NUL character"));
    if (!text.startsWith(QLatin1Char('/')))
        return fail(error, QStringLiteral("The path in \"----\" is not absolute: \"%1\"").arg(text));
    const framework::FolderItem item = framework::GetFolderItem(text);
    if (item.IsNil() || !item.Exists())
        return fail(error, QStringLiteral("Nothing exists at \"%1\"").arg(text));
    if (folderOnly && !item.Directory())
        return fail(error, QStringLiteral("\"%1\" is not a folder").arg(text));
    // What exists but is neither a folder nor a regular file, such as a socket, a pipe or a
    // device, is refused here.
    if (!folderOnly && !item.Directory() && !QFileInfo(text).isFile())
        return fail(error, QStringLiteral("\"%1\" is neither a file nor a folder").arg(text));
    return true;
}

// The interface name given to Q_CLASSINFO must equal InterfaceName(), by which
// SendToRunningProgram addresses its call. The object is exported with all its slots, so another
// public slot added here becomes callable from the bus.
class Service : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tervane.quillary.AppleEvents")
public:
    using QObject::QObject;

public slots:
    bool Send(const QString& eventClass, const QString& eventID, const QMap<QString, QString>& parameters) {
        // The event is built before it is checked, so the check sees exactly the parameters that
        // would be posted.
        const framework::AppleEvent event = BuildEvent(eventClass, eventID, parameters);
        QString reason;
        if (!CheckRequest(event, &reason)) {
            // QDBusContext can send an error reply only during a call from the bus. Once it is
            // sent, the caller gets the error and not the false returned below; a direct C++
            // caller gets just the false.
            if (calledFromDBus())
                sendErrorReply(QDBusError::InvalidArgs,
                               QStringLiteral("Request %1/%2 refused: %3").arg(eventClass, eventID, reason));
            return false;
        }
        if (!framework::AppleEvent::HasHandler()) {
            if (calledFromDBus())
                sendErrorReply(QDBusError::Failed, QStringLiteral("The program is not ready for requests yet"));
            return false;
        }
        framework::AppleEvent::Post(event);
        return true;
    }
};

// Its QObject parent is the application object, which owns it. Withdrawing the service unregisters
// it without deleting it.
Service* g_service = nullptr;

}  // namespace

QString ServiceName() { return AppIdentity::ApplicationIdentifier(); }
QString ObjectPath() { return QStringLiteral("/AppleEvents"); }
QString InterfaceName() { return AppIdentity::ApplicationIdentifier() + QStringLiteral(".AppleEvents"); }

bool IsHandledEvent(const QString& eventClass, const QString& eventID) {
    // An ID counts only within its own class: "aevt" with "MKPG" is refused. An ID added here
    // without a branch of its own in CheckRequest is checked for an existing folder and nothing
    // more.
    static const QStringList own{QStringLiteral("MKPG"), QStringLiteral("MKTS"), QStringLiteral("RIMG"),
                                 QStringLiteral("MKIC"), QStringLiteral("ERIC"), QStringLiteral("MKCP"),
                                 QStringLiteral("RSZI"), QStringLiteral("MKQT"), QStringLiteral("CCRE"),
                                 QStringLiteral("RORG")};
    static const QStringList standard{QStringLiteral("pref"), QStringLiteral("odoc"), QStringLiteral("rapp")};
    if (eventClass == AppIdentity::Creator()) return own.contains(eventID);
    if (eventClass == QLatin1String("aevt")) return standard.contains(eventID);
    return false;
}

bool CheckRequest(const framework::AppleEvent& event, QString* error) {
    const QString cls = event.EventClass();
    const QString id = event.EventID();
    if (!IsHandledEvent(cls, id)) {
        if (cls != AppIdentity::Creator() && cls != QLatin1String("aevt"))
            return fail(error, QStringLiteral("The event class \"%1\" is not understood (the classes are \"%2\" "
                                              "and \"aevt\")")
                                   .arg(cls, AppIdentity::Creator()));
        return fail(error, QStringLiteral("The event ID \"%1\" of the class \"%2\" is not understood").arg(id, cls));
    }
    if (cls == QLatin1String("aevt")) {
        if (id == QLatin1String("odoc")) return checkPath(event.StringParam(kDirect), false, error);
        return true;
    }
    // The class can only be the program's own from here on, and each of its events needs a folder,
    // including those with no branch below.
    if (!checkPath(event.StringParam(kDirect), true, error)) return false;
    if (id == QLatin1String("RIMG")) {
        // An empty base name is a request too: the pictures are then named
        // by their numbers alone.
        if (!event.HasParam(kName)) return fail(error, QStringLiteral("\"NAME\" (the new base name) is missing"));
        const QString name = event.StringParam(kName);
        if (!name.isEmpty() && !framework::IsSingleComponent(name))
            return fail(error, QStringLiteral("\"NAME\" must be empty or one file name (no \"/\", not \".\" or \"..\"): \"%1\"")
                                   .arg(name));
    } else if (id == QLatin1String("MKCP")) {
        // The request's text is what is stamped: without one every picture
        // would only be written again, with no notice in it.
        if (!event.HasParam(kName)) return fail(error, QStringLiteral("\"NAME\" (the copyright text) is missing"));
        if (event.StringParam(kName).isEmpty())
            return fail(error, QStringLiteral("\"NAME\" (the copyright text) is empty: nothing would be stamped "
                                              "into the pictures, so nothing was done"));
        if (event.StringParam(kName).contains(QChar(0)))
            return fail(error, QStringLiteral("\"NAME\" contains a NUL character"));
    } else if (id == QLatin1String("CCRE")) {
        // An empty code clears the creator of the pictures.
        if (!event.HasParam(kCreator)) return fail(error, QStringLiteral("\"CREA\" (the creator code) is missing"));
        const QString creator = event.StringParam(kCreator);
        // The size counts UTF-16 units. "ab c" passes, with four units all in range; "abc" fails
        // by its size; an empty code skips the loop and stays accepted.
        bool ok = creator.isEmpty() || creator.size() == 4;
        for (const QChar c : creator) ok = ok && isPrintableLatin1(c);
        if (!ok)
            return fail(error,
                        QStringLiteral("\"CREA\" must be empty or four printable Latin-1 characters: \"%1\"").arg(creator));
    }
    return true;
}

framework::AppleEvent BuildEvent(const QString& eventClass, const QString& eventID, const StringMap& parameters) {
    framework::AppleEvent event(eventClass, eventID);
    // A parameter the caller left out stays unset instead of becoming empty, which lets
    // CheckRequest tell a missing "NAME" from an empty one.
    for (const QString& key : parametersOf(eventClass, eventID))
        if (parameters.contains(key)) event.SetStringParam(key, parameters.value(key));
    return event;
}

Claim ClaimApplicationName(QString* error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        if (error) *error = bus.lastError().message();
        return Claim::NoBus;
    }
    // Without DontQueueService the bus would put this process in line and could make it the owner
    // later, when the present owner leaves. DontAllowReplacement keeps a later claimant from
    // taking the name away.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        ServiceName(), QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        if (error) *error = reply.error().message();
        return Claim::NoBus;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) return Claim::Owner;
    if (error) *error = QStringLiteral("%1 is owned by another process").arg(ServiceName());
    return Claim::AlreadyRunning;
}

bool ExportService(QString* error) {
    registerTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return fail(error, QStringLiteral("no session bus"));
    if (!g_service) g_service = new Service(QCoreApplication::instance());
    if (!bus.registerObject(ObjectPath(), g_service, QDBusConnection::ExportAllSlots)) {
        // Registering fails when the path is already in use, so a repeated export ends here and
        // counts as success if the object there is this one.
        if (bus.objectRegisteredAt(ObjectPath()) == g_service) return true;
        return fail(error, bus.lastError().message().isEmpty() ? QStringLiteral("the object path is taken")
                                                               : bus.lastError().message());
    }
    return true;
}

Claim OpenService(QString* error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        if (error) *error = bus.lastError().message();
        return Claim::NoBus;
    }
    // The name is not claimed when the export fails, since owning it would draw requests that no
    // object answers.
    if (!ExportService(error)) return Claim::NoBus;
    const Claim claim = ClaimApplicationName(error);
    if (claim != Claim::Owner) bus.unregisterObject(ObjectPath());
    return claim;
}

// The results are ignored, so this may be called when nothing was exported or claimed.
void WithdrawService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.unregisterObject(ObjectPath());
    bus.unregisterService(ServiceName());
}

bool SendToRunningProgram(const framework::AppleEvent& event, QString* error, int timeoutMilliseconds) {
    registerTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return fail(error, QStringLiteral("no session bus"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(ServiceName(), ObjectPath(), InterfaceName(), QStringLiteral("Send"));
    call << event.EventClass() << event.EventID() << QVariant::fromValue(event.Params());
    // Blocks the calling thread without running its event loop until the answer or the timeout. A
    // timeout, a missing owner and a refusal by Send all arrive as an error message, whose text
    // becomes the reason.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage) return fail(error, reply.errorMessage());
    if (reply.arguments().isEmpty()) return fail(error, QStringLiteral("empty answer"));
    return reply.arguments().first().toBool();
}

}  // namespace BusAppleEvents

#include "BusAppleEvents.moc"
