#pragma once
// End-of-job notices: the attention request when the program is in the
// background, and a desktop notification through the freedesktop
// notification service on the session bus when that service is running.
#include <QString>
#include <QStringList>

#include <functional>

namespace DeclareLib {

// The notification names, in the order they are registered at start-up.
const QStringList& NotificationNames();

// Posts the end-of-job notice `notificationName` with a title and a
// description. Never fails: a missing bus or service only means that no
// desktop notification is shown. Every notice of the program, whatever job
// or reader posts it, goes through here.
void StartNotify(const QString& notificationName, const QString& title, const QString& description);

// The observer of the notices: called with (name, title, description) for
// every notice StartNotify posts, after it was posted. Empty by default;
// tests install one to see which notices a job posted. An empty function
// removes it.
using NoticeObserver = std::function<void(const QString&, const QString&, const QString&)>;
void SetNoticeObserver(NoticeObserver observer);

// Makes the attention request (once per run; see RizadiErreurs).
void NotifyStart(const QString& message);

// The frontmost process's name as far as the program can tell.
QString GetFrontProcessName();
void BringAllWindowsToFront();
void ObscureCursor();
void WriteToConsole(const QString& text);

}  // namespace DeclareLib

namespace RizadiErreurs {

// The client of the desktop notification service.
class NotificationClient {
public:
    NotificationClient();
    // The service can be reached on the session bus (running, or started on demand).
    bool IsInstalled() const;
    // The service runs now.
    bool IsRunning() const;
    // The names this program posts under (recorded at start-up).
    void Register(const QString& applicationName, const QStringList& names);
    // Sends one notification; returns whether the call was handed to the bus.
    bool PostNotification(const QString& name, const QString& title, const QString& description) const;
    QString ApplicationName() const { return applicationName_; }
    QStringList Names() const { return names_; }

private:
    QString applicationName_;
    QStringList names_;
};

// Created by the start-up event; none before it (notices then show no
// desktop notification).
inline NotificationClient* MyGrowl = nullptr;

// Creates MyGrowl when needed and registers the program's names with it.
void CreateNotificationClient();

}  // namespace RizadiErreurs
