// Program entry point.
//
// One program per user session: the first launch owns the application's
// name on the session bus; a later launch hands what it was given (folders
// and documents to open, or nothing: come to the front) to the running
// program and ends.
#include "app/App.h"
#include "app/base/AppIdentity.h"
#include "app/base/RizadiInterface.h"
#include "framework/AppleEvent.h"
#include "framework/TemporaryFiles.h"
#include "framework/Thread.h"
#include "platform/BusAppleEvents.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/QuillaryApplication.h"
#include "windows/main/WindowLayer.h"

#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace {

void Warn(const QString& text) {
    const QByteArray line = (AppIdentity::ApplicationName() + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8();
    std::fputs(line.constData(), stderr);
}

// Hands the launch's items to the running program; the exit code.
int HandToRunningProgram(const QStringList& items) {
    QList<framework::AppleEvent> events;
    for (const QString& path : items) {
        framework::AppleEvent open(QStringLiteral("aevt"), QStringLiteral("odoc"));
        open.SetStringParam(QStringLiteral("----"), QFileInfo(path).absoluteFilePath());
        events << open;
    }
    if (events.isEmpty()) events << framework::AppleEvent(QStringLiteral("aevt"), QStringLiteral("rapp"));
    int code = 0;
    for (const framework::AppleEvent& event : events) {
        QString error;
        if (!BusAppleEvents::SendToRunningProgram(event, &error)) {
            Warn(error.isEmpty() ? QStringLiteral("the running program refused the request") : error);
            code = 1;
        }
    }
    return code;
}

// Signals are handled from the event loop, not from the signal handler.
// Ctrl+C in the terminal (SIGINT) asks for the quit like the window's close
// box does, questions about unsaved work included; a second one after a
// refused quit quits without the document question. SIGTERM (a shutdown, a
// service manager, a session that is ending) may come with nobody there to
// answer: the program ends within seconds without a question, once the
// picture work under way has finished its files. The question about saving
// belongs to the session manager's request before logging out.
// Work on the main thread that keeps the event loop from running (the
// preferences being read at the start) ends on SIGTERM too, at its next
// time slice (framework::TerminableWork).
int g_signalPipe[2] = {-1, -1};

void OnQuitSignal(int signal) {
    if (signal == SIGTERM) framework::TerminableWork::NoteSignal();
    const char byte = signal == SIGTERM ? 'T' : 'I';
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

// The end on SIGTERM: whatever loop is running (a dialog's included),
// nothing of the program runs after this.
[[noreturn]] void EndAsTheSystemAsks() {
    const int code = App::Instance().Terminate();
    // Work still running may not start a file of its own after this.
    framework::RemoveUnfinishedTemporaryFiles(/*stop=*/true);
    std::fflush(nullptr);
    ::_exit(code);
}

void WatchQuitSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], &byte, 1);
        if (byte == 'T') EndAsTheSystemAsks();
        static bool refusedOnce = false;
        if (refusedOnce)
            App::Instance().Quit(0);
        else
            refusedOnce = !App::Instance().QuitRequested();
    });
    framework::TerminableWork::SetEnd(&EndAsTheSystemAsks);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The session manager asks before the session ends: the question about an
// unsaved document is asked here, when the session allows it.
void WatchSessionEnd(QGuiApplication& application) {
    QObject::connect(&application, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        const bool goOn = App::Instance().CommitData(mayAsk);
        if (mayAsk) manager.release();
        if (!goOn) manager.cancel();
    });
}

}  // namespace

int main(int argc, char** argv) {
    QuillaryApplication application(argc, argv);
    QApplication::setApplicationName(AppIdentity::ApplicationName());
    QApplication::setOrganizationName(AppIdentity::MakerName());
    QApplication::setApplicationDisplayName(QStringLiteral("Quillary Pro"));
    QApplication::setApplicationVersion(QStringLiteral("5.0.0"));
    QApplication::setDesktopFileName(AppIdentity::ApplicationIdentifier());

    const QStringList items = QApplication::arguments().mid(1);

    // The request object is on the bus before the name, so whoever sees the
    // name can call at once. Calls reach the object through the event loop:
    // after the start-up routine below, and after the launch queued there.
    QString busError;
    const BusAppleEvents::Claim claim = BusAppleEvents::OpenService(&busError);
    if (claim == BusAppleEvents::Claim::AlreadyRunning) return HandToRunningProgram(items);
    if (claim == BusAppleEvents::Claim::NoBus)
        Warn(QStringLiteral("no session bus, requests from other programs are off (%1)").arg(busError));

    App& app = App::Instance();
    if (app.ResourcesFolder().isEmpty()) Warn(QStringLiteral("the resources folder cannot be found"));
    InstallWindowLayer();
    app._Startup();
    WatchQuitSignals();
    WatchSessionEnd(application);

    QTimer::singleShot(0, [&app, items] { app.Launch(items); });

    const int code = QApplication::exec();
    BusAppleEvents::WithdrawService();
    RizadiInterface::SetWindowPort(nullptr);
    delete DialogPrev::Existing();
    // Jobs stopped at the end never finish the files they were writing.
    framework::RemoveUnfinishedTemporaryFiles(/*stop=*/true);
    return code;
}
