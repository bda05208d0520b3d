/*
 * Writes a file under a temporary name in the target's folder and gives it the target's name only
 * at commit. The calls go Open(), then Write() or CopyFrom(), then Commit(), with Park() possible
 * before the commit. Commit() is CommitTogether() with one writer: it flushes through FlushFile(),
 * names through Name(), then syncs the folder. Failures pass through Fail(), which records the
 * error and cancels, so a non-empty error_ marks a writer that has failed.
 */
#include "framework/AtomicFile.h"

#include "framework/Failure.h"
#include "framework/TemporaryFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <mutex>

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
// The hook is copied under the lock and called outside it, so a hook that installs another one
// does not deadlock.
bool faultFor(const QString& target) {
    std::function<bool(const QString&)> fault;
    {
        std::lock_guard lock(faultMutex());
        fault = faultHook();
    }
    return fault && fault(target);
}
void syncFolder(const QString& folder) {
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
}  // namespace

void SetAtomicWriteFaultForTesting(std::function<bool(const QString&)> fault) {
    std::lock_guard lock(faultMutex());
    faultHook() = std::move(fault);
}

bool WriteFaultInjected(const QString& targetPath) { return faultFor(targetPath); }

AtomicFileWriter::AtomicFileWriter(QString path, bool durable) : path_(std::move(path)), durable_(durable) {}

AtomicFileWriter::~AtomicFileWriter() { Cancel(); }

// `err` arrives by value, so the close and unlink in Cancel() cannot change the number reported.
// `what` must not be empty: Commit() and FlushFile() take an empty error_ for success.
bool AtomicFileWriter::Fail(int err, const QString& what) {
    errno_ = err;
    error_ = err ? QStringLiteral("%1: %2").arg(what, SystemErrorText(err)) : what;
    Cancel();
    return false;
}

bool AtomicFileWriter::Open() {
    Cancel();
    errno_ = 0;
    error_.clear();
    targetExists_ = false;
    if (path_.isEmpty()) return Fail(EINVAL, QStringLiteral("no file to write"));
    // As a C string the name would end at the NUL and mean another file.
    if (path_.contains(QChar(0))) return Fail(EINVAL, QStringLiteral("invalid file name"));
    const QFileInfo info(path_);
    if (info.isDir()) return Fail(EISDIR, QStringLiteral("\"%1\" is a folder").arg(path_));
    folder_ = info.absolutePath();
    target_ = QFile::encodeName(info.absoluteFilePath());

    const int fd = CreateTemporaryFile(folder_, info.fileName(), &temp_);
    if (fd < 0) return Fail(errno, QStringLiteral("cannot write in \"%1\"").arg(folder_));
    fd_ = fd;
    struct stat st {};
    // The mask 07777 keeps the permission bits of st_mode and drops the file type.
    if (::stat(target_.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::fchmod(fd_, st.st_mode & 07777);
    } else {
        // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    return true;
}

void AtomicFileWriter::SetPermissions(mode_t mode) {
    if (fd_ >= 0) ::fchmod(fd_, mode & 07777);
}

bool AtomicFileWriter::Write(const char* data, qint64 size) {
    if (fd_ < 0) return Fail(EBADF, QStringLiteral("\"%1\" is not open for writing").arg(path_));
    while (size > 0) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // size of 0 writes nothing and succeeds.
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno, QStringLiteral("cannot write \"%1\"").arg(path_));
        }
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFileWriter::CopyFrom(int source, qint64 size) {
    if (fd_ < 0) return Fail(EBADF, QStringLiteral("\"%1\" is not open for writing").arg(path_));
#ifdef FICLONE
    // A whole file shares its blocks where the file system can.
    struct stat st {};
    // FICLONE clones the whole source whatever its position, so it is tried only when the request
    // is for all of it: the size matches and the position is 0. If it is refused, the loops below
    // do the copy.
    if (::fstat(source, &st) == 0 && st.st_size == size && ::lseek(source, 0, SEEK_CUR) == 0 &&
        ::ioctl(fd_, FICLONE, source) == 0)
        return true;
#endif
    qint64 done = 0;
    while (done < size) {
        // With null offsets the kernel moves the positions of both descriptors, so the read loop
        // below can take over at `done` without seeking.
        const ssize_t n = ::copy_file_range(source, nullptr, fd_, nullptr, size_t(size - done), 0);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The source has fewer bytes than promised; failing here keeps a shortened copy from being
        // committed.
        if (n == 0) return Fail(EIO, QStringLiteral("\"%1\" ended early").arg(path_));
        // These errors mean that this pair of files cannot be copied this way, so plain reads and
        // writes take over. Other errors end the copy.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
        return Fail(errno, QStringLiteral("cannot write \"%1\"").arg(path_));
    }
    // What the kernel would not copy, from where it stopped.
    QByteArray buffer(done < size ? 1 << 20 : 0, Qt::Uninitialized);
    // With 3 MiB asked and 1 MiB done by the kernel, this reads the other 2 MiB in pieces of at
    // most 1 MiB.
    while (done < size) {
        const ssize_t n = ::read(source, buffer.data(), size_t(std::min<qint64>(buffer.size(), size - done)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(n < 0 ? errno : EIO, QStringLiteral("cannot read what \"%1\" copies").arg(path_));
        if (!Write(buffer.constData(), n)) return false;
        done += n;
    }
    return true;
}

void AtomicFileWriter::StartFlush() {
    // A length of 0 means up to the end of the file. The result is not looked at, since the
    // fsync() in FlushFile() is the one that decides.
    if (durable_ && fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void AtomicFileWriter::Park() {
    if (fd_ < 0) return;
    ::close(fd_);
    // temp_ stays set, so FlushFile() can reopen the file and Cancel() can still remove it. A
    // Write() from here on finds no descriptor, fails, and thereby deletes the temporary file.
    fd_ = -1;
    parked_ = true;
}

bool AtomicFileWriter::FlushFile() {
    if (!error_.isEmpty()) return false;  // failed already, and said why
    if (fd_ < 0 && parked_ && !temp_.isEmpty()) {
        // Read-only is enough: only fsync() and close() follow, and fsync() needs no write access.
        fd_ = ::open(temp_.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return Fail(errno, QStringLiteral("cannot write \"%1\"").arg(path_));
        parked_ = false;
    }
    if (fd_ < 0) return Fail(EBADF, QStringLiteral("\"%1\" is not open for writing").arg(path_));
    if (durable_ && ::fsync(fd_) != 0) return Fail(errno, QStringLiteral("cannot write \"%1\"").arg(path_));
    return true;
}

// Needs the open descriptor that a successful FlushFile() leaves. The fault hook is asked first,
// while the target is still untouched.
bool AtomicFileWriter::Name(Replace replace) {
    if (faultFor(QFile::decodeName(target_))) return Fail(ENOSPC, QStringLiteral("cannot write \"%1\"").arg(path_));
    const int fd = fd_;
    // Cleared before the close because Linux releases the descriptor even when close() reports an
    // error; Cancel() must not close that number again, as it may by then belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        fd_ = -1;
        ::unlink(temp_.constData());
        DropTemp();
        return Fail(err, QStringLiteral("cannot write \"%1\"").arg(path_));
    }
    int rc;
    if (replace == Replace::Never) {
        // link() never replaces: if an item of that name appeared meanwhile, it stays.
        rc = ::link(temp_.constData(), target_.constData());
        // The temporary name goes whether or not the link was made; after a success the target's
        // name keeps the file alive. The unlink may overwrite errno, which is read again below.
        const int err = errno;
        ::unlink(temp_.constData());
        errno = err;
    } else {
        rc = ::rename(temp_.constData(), target_.constData());
    }
    if (rc != 0) {
        const int err = errno;
        ::unlink(temp_.constData());
        DropTemp();
        targetExists_ = err == EEXIST;
        return Fail(err, QStringLiteral("cannot name \"%1\"").arg(path_));
    }
    DropTemp();
    return true;
}

bool AtomicFileWriter::Commit(Replace replace) {
    CommitTogether({this}, replace);
    return error_.isEmpty();
}

// Works in passes so that the disk can write all the files while the first fsync() waits. A writer
// that fails drops out with its own error and the others go on. Folders come last, because a new
// name survives a power cut only once its folder is flushed, and each is listed once however many
// files it received.
void AtomicFileWriter::CommitTogether(const std::vector<AtomicFileWriter*>& writers, Replace replace) {
    for (AtomicFileWriter* w : writers) {
        if (w->parked_ || w->fd_ < 0) continue;
        w->StartFlush();
    }
    std::vector<AtomicFileWriter*> flushed;
    for (AtomicFileWriter* w : writers)
        if (w->FlushFile()) flushed.push_back(w);
    QStringList folders;
    for (AtomicFileWriter* w : flushed)
        if (w->Name(replace) && w->durable_ && !folders.contains(w->folder_)) folders << w->folder_;
    for (const QString& folder : folders) syncFolder(folder);
}

// May be called repeatedly. After a successful commit fd_ is -1 and temp_ is empty, so the
// destructor's call leaves the named file alone.
void AtomicFileWriter::Cancel() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    parked_ = false;
    if (!temp_.isEmpty()) {
        ::unlink(temp_.constData());
        DropTemp();
    }
}

// Does not delete anything: callers have already unlinked or renamed the file. Clearing temp_
// keeps a later Cancel() from unlinking that path again.
void AtomicFileWriter::DropTemp() {
    if (temp_.isEmpty()) return;
    ForgetUnfinished(temp_);
    temp_.clear();
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error, bool durable) {
    AtomicFileWriter out(path, durable);
    if (out.Open() && out.Write(bytes) && out.Commit()) return true;
    if (error) *error = out.ErrorString();
    return false;
}

}  // namespace framework
