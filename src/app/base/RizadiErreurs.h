#pragma once
// The error report: the one way the program tells the user that something
// went wrong. An operation that can fail ends in a handler that calls
//     RizadiErreurs::Message(1, Constantes::ErreurNil(), QStringLiteral("MKALHT"));
// with its explanation and its six-character location code.
//
// The alert goes through the main window's port (RizadiInterface::AskUser):
// a caution alert with the message line, the explanation and the single
// button "Ok". With no window port installed the report is written to
// standard error instead. When the program is not in front, an attention
// request comes first, at most once per run.
#include <QString>

#include <exception>
#include <functional>

namespace RizadiErreurs {

// True once the attention request has been made in this run; never reset.
// Shared with the end-of-job notices, which make the same request.
inline bool NotificationFlag = false;

// Shows the report and returns when the user has dismissed it. `kind` is not
// used (every caller passes 1). When `code` is exactly six characters long the
// message line is Constantes::ErreurType() + " (" + code + ")"; otherwise
// `code` itself is the message line, the empty text included. `text` is the
// explanation. Never throws. Inside a job that counts its reports (see
// JobReports), only the job's first report is shown.
void Message(int kind, const QString& text, const QString& code);

// A report that names files a job left out or moved aside on purpose (files
// that are no pictures, a file of the user's moved to the Trash out of a
// page's way), shown like Message but no failure of the job: it is always
// shown and JobReports does not count it.
void ReportLeftOut(const QString& text, const QString& code);

// The reports of one job. Made at the start of a job's body, on the job's own
// stack: from then until it goes, the job's first report is shown and its
// later ones are only counted, so that one cause hitting every file or step
// (a full disk, a folder that cannot be written) is told once, with the
// first failure's own text. The job asks Count() before its success notice:
// a job that reported a failure has not done what its notice would say.
// Outside a job it does nothing.
class JobReports {
public:
    JobReports();
    ~JobReports();
    JobReports(const JobReports&) = delete;
    JobReports& operator=(const JobReports&) = delete;
    // The reports the running job made (shown or not) since its JobReports
    // was made; 0 outside a job or without one.
    static int Count();

private:
    const void* job_;
};

// The one failure handler of an operation, for the failure it caught:
//   - a nil object (framework::NilObjectException) is reported with
//     `nilText` (Constantes::ErreurNil() when empty) under `code`,
//   - an index out of range (framework::OutOfBoundsException) with
//     Constantes::ErreurOutOfBounds() under `code`,
//   - a file operation the system refused (framework::IOError) with its own
//     text, which names the file and the system's reason,
//   - a file that could not be read as what it should be and was left as it
//     is (framework::FormatError) with its own text, which names the file,
//   - any other std::exception is dropped without a report,
//   - anything else (a killed job's unwinding, framework::ThreadKilled) is
//     thrown on, so the caller may catch everything with `catch (...)`.
// Answers whether a report was shown. A null `failure` reports nothing.
//
//     } catch (...) {
//         RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("MAKPAG"));
//         RizadiInterface::FixNullProgress();
//     }
bool ReportFailure(std::exception_ptr failure, const QString& code, const QString& nilText = QString());

// The message line of a report for a given third argument (see Message).
QString MessageLine(const QString& code);

// Whether a front process of that name is this program: its first characters,
// as many as the program's name "Quillary" has, equal that name without regard
// to case. A shorter or empty name is another program.
bool IsProgramName(const QString& frontProcessName);

// The name of the frontmost process as far as the program can tell: the
// program's own name while one of its windows is active, else the empty text.
// Tests and the application may replace the source (an empty function
// restores the default).
QString FrontProcessName();
void SetFrontProcessNameSource(std::function<QString()> source);

// The attention request (bouncing task-bar entry) through the window port,
// made at most once per run: the first call that finds a window port sets
// NotificationFlag and asks; later calls do nothing. Used by Message and by
// the end-of-job notices.
void RequestAttentionOnce();

// Debugging hook: discards its text.
void DebugToConsole(const QString& text);

}  // namespace RizadiErreurs
