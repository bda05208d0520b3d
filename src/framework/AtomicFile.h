#pragma once
// Writing a whole file so that a reader sees either the old content or the
// new one, never a half-written file: the bytes go to a temporary file in the
// same folder (named as TemporaryFiles.h says), are flushed to disk, and the
// temporary file then takes the target's name. Every file the program writes
// goes through here, so one fault hook can make any write fail as a full disk
// would.
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include <sys/types.h>

namespace framework {

// One file being written. Open it, write its bytes, then Commit: only then
// does the target change. A writer destroyed (or cancelled) before its Commit
// removes its temporary file and leaves the target as it was.
//
//     AtomicFileWriter out(path);
//     if (!out.Open() || !out.Write(bytes) || !out.Commit()) report(out.ErrorString());
class AtomicFileWriter {
public:
    // `durable` false leaves out the flushes to disk: readers still see the
    // old file or the new one, but after a power cut the new one may be
    // lost. For files the program can make again (pages, thumbnails), never
    // for the user's own files or documents.
    explicit AtomicFileWriter(QString path, bool durable = true);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Makes the temporary file beside the target. Its permissions are those
    // of the file it will replace, else 0666 less the umask.
    bool Open();
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Writes the `size` bytes of the open file `source` from its current
    // position, copied by the kernel (blocks shared where the file system
    // can, copy_file_range otherwise).
    bool CopyFrom(int source, qint64 size);
    // Gives the file these permission bits instead.
    void SetPermissions(mode_t mode);
    // Starts writing the file to disk now, without waiting: a later Commit
    // then finds it (nearly) there. Nothing for a writer that is not durable.
    void StartFlush();
    // Closes the temporary file (it stays on disk) until its Commit, so many
    // writers can wait for one commit without holding a file each.
    void Park();
    // The open temporary file, for the attributes a copy carries over.
    int Handle() const { return fd_; }

    enum class Replace { Allowed, Never };
    // Flushes, closes and names the file. With Replace::Never an existing
    // item of the target's name is never replaced: the commit then fails
    // with TargetExists() set.
    bool Commit(Replace replace = Replace::Allowed);
    // Commits several writers at once: every file is flushed (the writes of
    // all started together, then each waited for), then each takes its name,
    // then each folder is flushed once. Each writer ends as its own Commit
    // would have ended it.
    static void CommitTogether(const std::vector<AtomicFileWriter*>& writers, Replace replace = Replace::Allowed);
    void Cancel();

    QString ErrorString() const { return error_; }
    // The system error of the failure (ENOSPC for the fault hook's full disk).
    int ErrorNumber() const { return errno_; }
    bool TargetExists() const { return targetExists_; }

private:
    bool Fail(int err, const QString& what);
    // The steps of a commit: the flush of the file, and its naming.
    bool FlushFile();
    bool Name(Replace replace);
    // The temporary file is gone or has taken its name.
    void DropTemp();

    QString path_;
    QByteArray target_;
    QByteArray temp_;
    QString folder_;
    bool durable_;
    int fd_ = -1;
    bool parked_ = false;
    bool targetExists_ = false;
    int errno_ = 0;
    QString error_;
};

// Writes `bytes` to `path` atomically. Returns false and fills `error` (when
// given) on failure; the previous file, if any, is then untouched and no
// temporary file is left behind. The new file keeps the permissions of the
// file it replaces (0644 less the umask for a new file).
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         bool durable = true);

// Test seam: when set, called with the target's path before any file written
// through AtomicFileWriter takes its name; returning true makes that write
// fail there with "No space left on device", as a full disk would, and the
// target is left as it was. The Finder-info writer asks it too. An empty
// function removes the hook.
void SetAtomicWriteFaultForTesting(std::function<bool(const QString& targetPath)> fault);

// Whether that hook fails a write of `targetPath` now: for the writers that
// change a file without writing it whole (its Finder info).
bool WriteFaultInjected(const QString& targetPath);

}  // namespace framework
