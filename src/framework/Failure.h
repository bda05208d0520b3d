#pragma once
// The failure model shared by the whole program: the two failures that the
// operations report (a nil object, an index out of range), the format and
// input/output failures of the file layer, and the hook that receives every
// failure nobody caught (a job's, an event handler's).
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace framework {

// Base of the program's own failures: a readable message in UTF-8.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A member called on a nil item or object.
class NilObjectException : public Failure {
public:
    explicit NilObjectException(const QString& message = QStringLiteral("nil object"));
};

// An index outside the range of a list.
class OutOfBoundsException : public Failure {
public:
    explicit OutOfBoundsException(const QString& message = QStringLiteral("index out of bounds"));
};

// A file whose content cannot be read as what it should be (truncated,
// empty, garbage). Nothing was changed on disk.
class FormatError : public Failure {
public:
    explicit FormatError(const QString& message);
};

// The system's text for the error number `err` (errno), as the reports give
// it after what failed ("Permission denied").
QString SystemErrorText(int err);

// A file operation the system refused (open, write, rename...).
class IOError : public Failure {
public:
    explicit IOError(const QString& message);
};

// Receives every failure that no handler caught (a job body, an Apple-event
// handler, a queued call). The application installs its own; the default
// prints the message to stderr. Passing an empty function restores the default.
using UnhandledFailureHandler = std::function<void(std::exception_ptr)>;
void SetUnhandledFailureHandler(UnhandledFailureHandler handler);
// Hands `failure` to the installed handler. Never throws.
void ReportUnhandledFailure(std::exception_ptr failure) noexcept;
// A readable text for any exception pointer ("unknown failure" when it is not
// a std::exception).
QString DescribeFailure(std::exception_ptr failure);

}  // namespace framework
