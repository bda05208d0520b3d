/*
 * Stands in for the desktop's notification service, so a test can send notices through D-Bus and
 * then read them back from the received list. The constructor claims the object path and the
 * service name, and the destructor gives both up.
 */
#pragma once
// A notification service for the tests: owns org.freedesktop.Notifications on
// the test's private session bus and records every Notify call.
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

struct ReceivedNotice {
    QString appName, summary, body, name;
};

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Registers the service; check registered() before relying on it.
    FakeNotificationService() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object is registered before the name, so whoever sees the service on the bus finds
        // the object already there. The first failure stops the chain and leaves registered_
        // false.
        registered_ = bus.isConnected() &&
                      bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                         QDBusConnection::ExportAllSlots) &&
                      bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~FakeNotificationService() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    bool registered() const { return registered_; }
    QList<ReceivedNotice> received;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        (void)replacesId; (void)icon; (void)actions; (void)timeout;
        // A missing hint gives an empty name. Since replacesId is ignored, a replacement is added
        // as one more entry, and the returned ids count up from 1.
        received.append({appName, summary, body, hints.value(QStringLiteral("x-quillary-notification")).toString()});
        return uint(received.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    bool registered_ = false;
};
