/*
 * Turns the end of a job into up to three signals: an attention request, a desktop notification
 * over the session bus, and a call to an installed observer. StartNotify runs them in that order,
 * and none of their outcomes reaches its caller. The desktop step depends on the shared MyGrowl
 * pointer, which stays null until CreateNotificationClient has run. The client keeps no connection
 * of its own: its bus methods look up the session bus again at each call, so a service that starts
 * or stops later is noticed.
 */
#include "platform/Notices.h"

#include "app/base/AppIdentity.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace {
const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kInterface = "org.freedesktop.Notifications";
}  // namespace

namespace DeclareLib {

const QStringList& NotificationNames() {
    static const QStringList names{
        QStringLiteral("Folder read"),
        QStringLiteral("Document read"),
        QStringLiteral("Thumbs created"),
        QStringLiteral("Index pages files created"),
        QStringLiteral("Images pages files created"),
        QStringLiteral("Quicktime movie created"),
        QStringLiteral("Copyrights inserted into images"),
        QStringLiteral("All images resized"),
        QStringLiteral("All icons created"),
        QStringLiteral("All icons cleared"),
        QStringLiteral("Images renamed"),
        QStringLiteral("Creators changed"),
        QStringLiteral("Originals restored"),
        QStringLiteral("Slideshows files created"),
        QStringLiteral("Make all completed"),
    };
    return names;
}

namespace {
NoticeObserver& Observer() {
    // Built on first use, so an observer can be installed during static initialisation whatever
    // the order of the source files.
    static NoticeObserver observer;
    return observer;
}
}  // namespace

void SetNoticeObserver(NoticeObserver observer) { Observer() = std::move(observer); }

void StartNotify(const QString& notificationName, const QString& title, const QString& description) {
    // Attention is requested only when the front process is not this program; a user already
    // looking at it gets just the notification.
    if (!RizadiErreurs::IsProgramName(GetFrontProcessName())) NotifyStart(QString());
    // Both tests must pass before anything is posted. A service that could be started on demand
    // but is not running passes IsInstalled and fails IsRunning, so no notification is sent to it.
    const RizadiErreurs::NotificationClient* client = RizadiErreurs::MyGrowl;
    // No client yet: no desktop notification.
    if (client && client->IsInstalled() && client->IsRunning())
        client->PostNotification(notificationName, title, description);
    // Outside the client test on purpose: the observer sees the notice even when no notification
    // could be shown.
    if (const NoticeObserver& observer = Observer()) observer(notificationName, title, description);
}

void NotifyStart(const QString& message) {
    (void)message;  // every caller passes the empty text
    RizadiErreurs::RequestAttentionOnce();
}

QString GetFrontProcessName() { return RizadiErreurs::FrontProcessName(); }

void BringAllWindowsToFront() {
    if (auto* port = RizadiInterface::Port()) port->bringToFront();
}

void ObscureCursor() {
    if (auto* port = RizadiInterface::Port()) port->obscureCursor();
}

void WriteToConsole(const QString& text) { (void)text; }

}  // namespace DeclareLib

namespace RizadiErreurs {

NotificationClient::NotificationClient() = default;

bool NotificationClient::IsInstalled() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // A running service settles the question at once; the slower list of startable services is
    // requested only when nobody owns the name.
    if (bus.interface()->isServiceRegistered(QString::fromLatin1(kService))) return true;
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    // An error or a timeout comes back as another message type, and is treated as not installed.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().first().toStringList().contains(QString::fromLatin1(kService));
}

bool NotificationClient::IsRunning() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    return bus.interface()->isServiceRegistered(QString::fromLatin1(kService));
}

void NotificationClient::Register(const QString& applicationName, const QStringList& names) {
    applicationName_ = applicationName;
    names_ = names;
}

bool NotificationClient::PostNotification(const QString& name, const QString& title,
                                          const QString& description) const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), QStringLiteral("transfer.complete"));
    hints.insert(QStringLiteral("desktop-entry"), AppIdentity::ApplicationIdentifier());
    hints.insert(QStringLiteral("x-quillary-notification"), name);
    // Notify is matched by its argument types, so the casts matter: quint32(0) replaces no earlier
    // notification and qint32(-1) leaves the display time to the service. The name falls back to
    // the program's own while Register has not been called.
    call << (applicationName_.isEmpty() ? AppIdentity::ApplicationName() : applicationName_)
         << quint32(0) << QString() << title << description << QStringList() << hints << qint32(-1);
    // Fire and forget: the notice must never hold up the job that posts it.
    return bus.send(call);
}

void CreateNotificationClient() {
    // One static object serves the whole run, so MyGrowl never dangles while jobs run; calling
    // again registers the same names on the same object.
    static NotificationClient client;
    client.Register(AppIdentity::ApplicationName(), DeclareLib::NotificationNames());
    MyGrowl = &client;
}

}  // namespace RizadiErreurs
