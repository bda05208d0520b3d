#pragma once
// Writing a whole file so that a reader sees either the old content or the
// new one, never a half-written file: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over
// the target.
#include <QByteArray>
#include <QString>

#include <functional>

namespace framework {

// Writes `bytes` to `path` atomically. Returns false and fills `error` (when
// given) on failure; the previous file, if any, is then untouched and no
// temporary file is left behind. The new file keeps the permissions of the
// file it replaces (0644 less the umask for a new file).
//
// `durable` false leaves out the flushes to disk: readers still see the old
// file or the new one, but after a power cut the new one may be lost. For
// files the program can make again (pages, thumbnails), never for the user's
// own files or documents.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         bool durable = true);

// Test seam: when set, called before the temporary file is renamed over the
// target; returning true makes the write fail there, as a full disk would.
void SetAtomicWriteFaultForTesting(std::function<bool(const QString& targetPath)> fault);

}  // namespace framework
