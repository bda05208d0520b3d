/*
 * Stands in for the desktop's notification service by exporting its slots on the session bus while
 * an instance lives, and keeps what arrives in `received` for a test to read once `registered()`
 * has confirmed the claim.
 */
#pragma once
// A desktop notification service for the end-to-end test: owns
// org.freedesktop.Notifications on the test's session bus and records every
// Notify call, with the program's notice name from its hints.
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

struct RecordedNotice {
    QString appName, summary, body, name;
};

class RecordingNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    RecordingNotifications() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object goes up before the name is claimed, so a caller that sees the name finds the
        // path answering; a name already owned elsewhere leaves this false.
        registered_ = bus.isConnected() &&
                      bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                         QDBusConnection::ExportAllSlots) &&
                      bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~RecordingNotifications() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    bool registered() const { return registered_; }
    QList<RecordedNotice> received;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        (void)replacesId;
        (void)icon;
        (void)actions;
        (void)timeout;
        // A notice without the hint is still kept, with an empty `name`.
        received.append({appName, summary, body, hints.value(QStringLiteral("x-quillary-notification")).toString()});
        // Taken after the append, so ids run 1, 2, 3 and never 0; a replacing notice also gets a
        // new entry and id.
        return uint(received.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    // QtDBus sends the return value first, then the reference parameters in order.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("recording");
    }

private:
    bool registered_ = false;
};
