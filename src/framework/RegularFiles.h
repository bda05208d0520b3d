#pragma once
// Reading the files a folder holds: the user's pictures, movies and
// property lists, documents, settings and preferences. A folder may hold
// anything under a picture's name (a named pipe, a device, a socket, or a
// link to one), and reading such an item would wait for ever or never end.
// So every outside file is opened here: only a regular file (a link to one
// is followed, unless the reader asks that links be refused: the program's
// own files in a folder are never read through one), opened without waiting (the item is looked at before it is
// opened, and the opened descriptor again, so that an item swapped in
// between is caught too), and read whole only when its size is within a
// bound given before anything is read.
//
//     QByteArray bytes;
//     QString error;
//     if (!framework::ReadRegularFile(path, framework::kMaxListBytes, &bytes, &error)) report(error);
#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

struct stat;

namespace framework {

// The bounds of what is read, by kind of file.
constexpr qint64 kMaxListBytes = qint64(64) << 20;       // property lists, journals, records, text tables
constexpr qint64 kMaxDocumentBytes = qint64(512) << 20;  // gallery documents and settings files
constexpr qint64 kMaxPictureBytes = qint64(2) << 30;     // pictures, decoration and copyright pictures
constexpr qint64 kMaxMovieBytes = qint64(1) << 40;       // movies and sounds, read in pieces

// Whether a symbolic link at the path itself is followed to the file it
// leads to, or refused (errno ELOOP) as if it were no regular file. With
// RefuseAny a file that bears another name too (a hard link: more than one
// name, looked at on the open descriptor) is refused as well (errno
// EMLINK): a file the program keeps in a folder and writes again is never
// another file's second name.
enum class Links { Follow, Refuse, RefuseAny };

// Why the item that `st` describes is not taken for a regular file of at
// most `maxBytes` bytes under `links` (for one looked at without following
// a link, or on its open descriptor): ELOOP, EISDIR, ENOTSUP, EMLINK or
// EFBIG as below; 0 when it is taken.
int RefusedAs(const struct stat& st, qint64 maxBytes, Links links);

// Opens `path` for reading when it is a regular file of at most `maxBytes`
// bytes. Returns the descriptor (close-on-exec, blocking reads: a regular
// file never waits), or -1 with `error` (when given) saying why: no such
// file, not a regular file (errno EISDIR for a folder, ELOOP for a link
// refused, ENOTSUP for anything else), a second name refused (EMLINK), too
// large (EFBIG), or the system's reason. `size`, when given, receives the file's size.
int OpenRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr, qint64* size = nullptr,
                    Links links = Links::Follow);

// The same file as a QFile opened for reading (for the readers that want a
// device, QImageReader among them); nullptr with `error` as above.
std::unique_ptr<QFile> OpenRegularQFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Reads the whole regular file at `path` when it holds at most `maxBytes`
// bytes; false with `error` and errno as above (a file that grows past the
// bound while it is read is refused too, EFBIG).
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error = nullptr,
                     Links links = Links::Follow);

// Whether two regular files hold the same bytes (false when either is not a
// regular file or cannot be read).
bool SameContents(const QString& a, const QString& b);

// Whether `path` is a regular file (links followed), looked at without
// opening it: for the readers that open a file themselves (a media player).
bool IsRegularFile(const QString& path);

}  // namespace framework
