/*
 * Builds the program's exceptions, turns any exception pointer into text, and passes uncaught
 * failures to one replaceable handler. Messages are stored as UTF-8 in std::runtime_error and read
 * back as UTF-8. The handler is shared by all threads behind a mutex; without one, or when it
 * throws, the report goes to stderr.
 */
#include "framework/Failure.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace framework {

QString SystemErrorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

Failure::Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
NilObjectException::NilObjectException(const QString& message) : Failure(message) {}
OutOfBoundsException::OutOfBoundsException(const QString& message) : Failure(message) {}
FormatError::FormatError(const QString& message) : Failure(message) {}
IOError::IOError(const QString& message) : Failure(message) {}

namespace {
std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
UnhandledFailureHandler& hook() {
    static UnhandledFailureHandler h;
    return h;
}
}  // namespace

QString DescribeFailure(std::exception_ptr failure) {
    if (!failure) return QStringLiteral("no failure");
    try {
        // Rethrowing is the only standard way to learn the type behind an exception_ptr.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

void SetUnhandledFailureHandler(UnhandledFailureHandler handler) {
    std::lock_guard lock(hookMutex());
    hook() = std::move(handler);
}

void ReportUnhandledFailure(std::exception_ptr failure) noexcept {
    UnhandledFailureHandler h;
    {
        // Copied under the lock but called after it is released, so a handler may install another
        // or report a failure itself without deadlock.
        std::lock_guard lock(hookMutex());
        h = hook();
    }
    try {
        if (h) {
            h(failure);
            return;
        }
    } catch (...) {
        // A handler that fails itself falls back to the default report.
    }
    const QByteArray text = DescribeFailure(failure).toUtf8();
    std::fprintf(stderr, "Unhandled failure: %s\n", text.constData());
}

}  // namespace framework
