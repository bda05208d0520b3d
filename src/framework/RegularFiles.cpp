/*
 * Opens and reads files after checking that they are regular and within a size bound. RefusedAs
 * holds the rule; OpenRegularFile applies it first to the path and then to the open descriptor,
 * and the QFile and whole-file readers build on that descriptor. A failure travels as the return
 * value, an optional message and errno, so the order of closing, building texts and setting errno
 * matters throughout.
 */
#include "framework/RegularFiles.h"

#include "framework/Failure.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace framework {

namespace {

// Says why, and keeps errno as it was.
bool fail(QString* error, const QString& why) {
    // Assigning the text may free or allocate memory, which can change errno.
    const int err = errno;
    if (error) *error = why;
    errno = err;
    return false;
}

// Why the item described by `st` is not read, or the empty text; errno
// tells it too.
QString refusal(const QString& path, const struct stat& st, qint64 maxBytes, Links links) {
    const int refused = RefusedAs(st, maxBytes, links);
    if (refused == 0) return QString();
    errno = refused;
    switch (refused) {
    case ELOOP:
        return QStringLiteral("\"%1\" is a symbolic link, which is not followed").arg(path);
    case EMLINK:
        return QStringLiteral("\"%1\" has another name too (a hard link), which is not followed").arg(path);
    case EFBIG:
        // The shift turns bytes into binary megabytes: kMaxListBytes, 64 << 20, is shown as 64.
        return QStringLiteral("\"%1\" is larger than the %2 MB read at most").arg(path).arg(maxBytes >> 20);
    default:
        return QStringLiteral("\"%1\" is not a regular file").arg(path);
    }
}

}  // namespace

// The kind is settled before the names are counted, since a folder usually has a link count above
// one and should be reported as EISDIR, not EMLINK. ELOOP can come up only for data from lstat, as
// stat has already gone through the link. A file of exactly maxBytes is taken.
int RefusedAs(const struct stat& st, qint64 maxBytes, Links links) {
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
    if (links == Links::RefuseAny && st.st_nlink > 1) return EMLINK;
    if (st.st_size > maxBytes) return EFBIG;
    return 0;
}

int OpenRegularFile(const QString& path, qint64 maxBytes, QString* error, qint64* size, Links links) {
    const bool follow = links == Links::Follow;
    const QByteArray name = QFile::encodeName(path);
    // The system call stops at the first zero byte, so a name holding one would open a different,
    // shorter path.
    if (path.isEmpty() || name.contains('\0')) {
        fail(error, QStringLiteral("\"%1\" is no file name").arg(path));
        // Set after fail(), which puts back the errno it found.
        errno = EINVAL;
        return -1;
    }
    // Looked at first, so that a pipe or a device is not even opened...
    struct stat st {};
    // lstat describes the link itself, which lets RefusedAs see it; stat describes the file it
    // leads to.
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) {
        fail(error, QStringLiteral("\"%1\" cannot be read: %2").arg(path, SystemErrorText(errno)));
        return -1;
    }
    if (const QString why = refusal(path, st, maxBytes, links); !why.isEmpty()) {
        fail(error, why);
        return -1;
    }
    // ...then opened without waiting, and the descriptor looked at again: an
    // item put in its place meanwhile is caught there.
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting on a pipe without a writer, O_NOCTTY keeps a
        // terminal from becoming the controlling one, and O_NOFOLLOW fails if a link has taken the
        // file's place.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail(error, QStringLiteral("\"%1\" cannot be read: %2").arg(path, SystemErrorText(errno)));
        return -1;
    }
    const bool looked = ::fstat(fd, &st) == 0;
    const QString why = looked ? refusal(path, st, maxBytes, links)
                               : QStringLiteral("\"%1\" cannot be read: %2").arg(path, SystemErrorText(errno));
    if (!why.isEmpty()) {
        // Closing may overwrite the reason that refusal() or fstat left in errno.
        const int err = errno;
        ::close(fd);
        fail(error, why);
        errno = err;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // By now st comes from fstat, so this is the size of the file really opened.
    if (size) *size = st.st_size;
    return fd;
}

std::unique_ptr<QFile> OpenRegularQFile(const QString& path, qint64 maxBytes, QString* error) {
    const int fd = OpenRegularFile(path, maxBytes, error);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<QFile>();
    // Once this succeeds the QFile owns the descriptor and closes it; when it fails the descriptor
    // is still ours to close.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(error, QStringLiteral("\"%1\" cannot be read: %2").arg(path, file->errorString()));
        return nullptr;
    }
    return file;
}

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error, Links links) {
    qint64 size = 0;
    const int fd = OpenRegularFile(path, maxBytes, error, &size, links);
    if (fd < 0) return false;
    // One byte more than the bound is asked for, so that a file grown past
    // it since it was measured is told from one that ends there.
    QByteArray out(qsizetype(std::min(size, maxBytes) + 1), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        // A full buffer within the bound means more may follow than was measured. A file measured
        // as empty starts with 1 byte, then gets 4096, then 8192, up to maxBytes + 1.
        if (done == out.size()) {
            if (done > maxBytes) break;
            out.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(done * 2, 4096))));
        }
        const ssize_t n = ::read(fd, out.data() + done, size_t(out.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(error, QStringLiteral("\"%1\" cannot be read: %2").arg(path, SystemErrorText(err)));
        }
        if (n == 0) break;
        done += n;
    }
    ::close(fd);
    if (done > maxBytes) {
        errno = EFBIG;
        return fail(error,
                    QStringLiteral("\"%1\" is larger than the %2 MB read at most").arg(path).arg(maxBytes >> 20));
    }
    out.truncate(qsizetype(done));
    *bytes = std::move(out);
    return true;
}

// Sizes are compared first, then pieces of 1 MiB, so that large movies are not loaded whole.
bool SameContents(const QString& a, const QString& b) {
    const std::unique_ptr<QFile> fa = OpenRegularQFile(a, kMaxMovieBytes);
    const std::unique_ptr<QFile> fb = OpenRegularQFile(b, kMaxMovieBytes);
    if (!fa || !fb || fa->size() != fb->size()) return false;
    while (!fa->atEnd())
        if (fa->read(1 << 20) != fb->read(1 << 20)) return false;
    return fb->atEnd();
}

bool IsRegularFile(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace framework
