#pragma once
// The program's own temporary files. Every file the program writes is
// written under a temporary name beside its target and then takes the
// target's name (AtomicFile.h); a copy of a folder or a movie under way
// does the same. All of them carry one name:
//
//     .quillary-tmp-<process id>-<the target's name, cut>-<6 letters or digits>
//
// A program that ends by a crash, a kill or a power cut leaves these
// behind. The next start removes those in the folders where the program
// made any (it keeps a list of them), and each job on a folder removes
// those there: only names of that form whose process is no longer running,
// so the files of a running program, this one included, are never touched,
// nor anything else.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace framework {

// Makes a new, empty temporary file in `folder` for a file called `name`,
// open for reading and writing (close-on-exec, permissions 0600): its
// descriptor, and its path in `path`. It is noted as unfinished until
// ForgetUnfinished. -1, with errno set, when none can be made (EINTR after
// RemoveUnfinishedTemporaryFiles(true)).
int CreateTemporaryFile(const QString& folder, const QString& name, QByteArray* path);

// A temporary name in `folder` for an item called `name`, nothing made
// there yet (for a folder copied under it): unused when it is given, never
// the same twice.
QString TemporaryName(const QString& folder, const QString& name);

// Makes a new temporary folder (permissions 0700) in `folder` for an item
// called `name`, noted as unfinished: its path, or empty when none can be
// made. RemoveTemporaryItem removes it with all it holds.
QString MakeTemporaryFolder(const QString& folder, const QString& name);
void RemoveTemporaryItem(const QString& path);

// The temporary item at `path` is unfinished (removed by
// RemoveUnfinishedTemporaryFiles), or no longer: gone, or named. Noting
// fails (false) once the end is under way: the item is then not to be made.
bool NoteUnfinished(const QByteArray& path);
void ForgetUnfinished(const QByteArray& path);

// Whether `name` is one of the program's temporary names; `pid` receives
// the process that made it.
bool IsTemporaryName(const QString& name, qint64* pid = nullptr);

// Removes the unfinished temporary items of this program (files, and
// folders with all they hold): for an end that runs no destructors. With
// `stop`, no temporary file is made from then on, so that work still
// running cannot leave one behind after the end.
void RemoveUnfinishedTemporaryFiles(bool stop = false);

// Removes, in each of `folders` (not in their subfolders), the temporary
// items of processes that are no longer running. The number removed.
int RemoveLeftoverTemporaryFiles(const QStringList& folders);

// The file that lists the folders where temporary files were made, kept
// for the next start (empty: no list is kept, as in tests). The folder of
// the list itself is not listed, nor are `own` folders: those a start
// cleans anyway.
void SetTemporaryFolderList(const QString& path, const QStringList& own = {});
// At a start: removes the leftovers in the listed folders, the list's own
// folder and the `own` folders, then empties the list. The number removed.
int RemoveLeftoversOfEarlierRuns();

}  // namespace framework
