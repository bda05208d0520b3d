#include "framework/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {
std::mutex& faultMutex() {
    static std::mutex m;
    return m;
}
std::function<bool(const QString&)>& faultHook() {
    static std::function<bool(const QString&)> f;
    return f;
}
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}
QString sysText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }
}  // namespace

void SetAtomicWriteFaultForTesting(std::function<bool(const QString&)> fault) {
    std::lock_guard lock(faultMutex());
    faultHook() = std::move(fault);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error, bool durable) {
    if (path.isEmpty()) return fail(error, QStringLiteral("no file to write"));
    if (path.contains(QChar(0))) return fail(error, QStringLiteral("invalid file name"));
    const QFileInfo info(path);
    if (info.isDir()) return fail(error, QStringLiteral("\"%1\" is a folder").arg(path));
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    // Permissions: those of the file we replace, else the usual ones.
    mode_t mode = 0666;
    struct stat st {};
    const bool replacing = ::stat(target.constData(), &st) == 0;
    if (replacing) mode = st.st_mode & 07777;

    QByteArray tmpl = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName().left(40) +
                                        QStringLiteral(".tmp-XXXXXX"));
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        const int err = errno;
        return fail(error, QStringLiteral("cannot write in \"%1\": %2").arg(folder, sysText(err)));
    }
    auto abandon = [&](const QString& text) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return fail(error, text);
    };
    if (replacing) {
        ::fchmod(fd, mode);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            return abandon(QStringLiteral("cannot write \"%1\": %2").arg(path, sysText(err)));
        }
        p += n;
        left -= n;
    }
    if (durable && ::fsync(fd) != 0) {
        const int err = errno;
        return abandon(QStringLiteral("cannot write \"%1\": %2").arg(path, sysText(err)));
    }
    {
        std::function<bool(const QString&)> fault;
        {
            std::lock_guard lock(faultMutex());
            fault = faultHook();
        }
        if (fault && fault(info.absoluteFilePath()))
            return abandon(QStringLiteral("cannot write \"%1\": write failure").arg(path));
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return fail(error, QStringLiteral("cannot write \"%1\": %2").arg(path, sysText(err)));
    }
    if (::rename(tmpl.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return fail(error, QStringLiteral("cannot replace \"%1\": %2").arg(path, sysText(err)));
    }
    // Make the rename itself durable.
    const int dfd = durable ? ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY) : -1;
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace framework
