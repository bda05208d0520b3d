#include "app/base/RizadiErreurs.h"

#include "app/base/AppIdentity.h"
#include "app/base/RizadiInterface.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "texts/Constantes.h"

#include <QGuiApplication>

#include <cstdio>
#include <unordered_map>

namespace RizadiErreurs {

namespace {

std::function<QString()>& FrontNameSource() {
    static std::function<QString()> source;
    return source;
}

qsizetype CharacterCount(const QString& s) { return s.toUcs4().size(); }

// The jobs that count their reports: how many JobReports each has alive and
// how many reports it made.
struct Counted {
    int scopes = 0;
    int reports = 0;
};
std::unordered_map<const void*, Counted>& CountedJobs() {
    static std::unordered_map<const void*, Counted> jobs;
    return jobs;
}

void WriteToStandardError(const QString& message, const QString& text) {
    const QByteArray line = (AppIdentity::ApplicationName() + QStringLiteral(": ") + message +
                             (message.isEmpty() || text.isEmpty() ? QString() : QStringLiteral(": ")) + text +
                             QLatin1Char('\n'))
                                .toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

QString MessageLine(const QString& code) {
    if (CharacterCount(code) == 6) return Constantes::ErreurType() + QStringLiteral(" (") + code + QLatin1Char(')');
    return code;
}

bool IsProgramName(const QString& frontProcessName) {
    const QString program = AppIdentity::ApplicationName();
    if (frontProcessName.size() < program.size()) return false;
    return QStringView(frontProcessName).left(program.size()).compare(program, Qt::CaseInsensitive) == 0;
}

QString FrontProcessName() {
    if (const auto& source = FrontNameSource()) return source();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::applicationState() == Qt::ApplicationActive)
        return AppIdentity::ApplicationName();
    return {};
}

void SetFrontProcessNameSource(std::function<QString()> source) { FrontNameSource() = std::move(source); }

void RequestAttentionOnce() {
    // Test and set with nothing in between: two reports or notices arriving
    // together still make one request.
    if (NotificationFlag) return;
    RizadiInterface::WindowPort* port = RizadiInterface::Port();
    if (!port) return;
    NotificationFlag = true;
    port->requestAttention();
}

JobReports::JobReports() : job_(framework::Thread::Current()) {
    if (job_) ++CountedJobs()[job_].scopes;
}

JobReports::~JobReports() {
    if (!job_) return;
    auto it = CountedJobs().find(job_);
    if (it != CountedJobs().end() && --it->second.scopes <= 0) CountedJobs().erase(it);
}

int JobReports::Count() {
    const auto it = CountedJobs().find(framework::Thread::Current());
    return it == CountedJobs().end() ? 0 : it->second.reports;
}

namespace {
void Show(const QString& text, const QString& code) {
    QString line = code;
    try {
        line = MessageLine(code);
        if (!IsProgramName(FrontProcessName())) RequestAttentionOnce();
        if (RizadiInterface::Port()) {
            RizadiInterface::AskUser(line, text, QStringLiteral("Ok"), QString(), QString());
            return;
        }
    } catch (...) {
        // The report must reach the user whatever failed on the way.
    }
    WriteToStandardError(line, text);
}
}  // namespace

void Message(int kind, const QString& text, const QString& code) {
    (void)kind;
    if (const void* job = framework::Thread::Current()) {
        const auto it = CountedJobs().find(job);
        if (it != CountedJobs().end() && it->second.reports++ > 0) return;  // told once already
    }
    Show(text, code);
}

void ReportLeftOut(const QString& text, const QString& code) { Show(text, code); }

bool ReportFailure(std::exception_ptr failure, const QString& code, const QString& nilText) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const framework::NilObjectException&) {
        Message(1, nilText.isEmpty() ? Constantes::ErreurNil() : nilText, code);
        return true;
    } catch (const framework::OutOfBoundsException&) {
        Message(1, Constantes::ErreurOutOfBounds(), code);
        return true;
    } catch (const framework::IOError& refused) {
        Message(1, refused.Message(), code);
        return true;
    } catch (const framework::FormatError& damaged) {
        // A file that could not be read as what it should be, left as it
        // is: what the operation meant to write did not reach it.
        Message(1, damaged.Message(), code);
        return true;
    } catch (const std::exception&) {
        return false;  // any other failure ends the operation without a report
    }
}

void DebugToConsole(const QString& text) { (void)text; }

}  // namespace RizadiErreurs
