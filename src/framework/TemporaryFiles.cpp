/*
 * Makes uniquely named temporary items and finds them again for removal, along two paths. Within a
 * run, a set of unfinished paths and a stop flag share one mutex, and
 * RemoveUnfinishedTemporaryFiles empties the set. Across runs, the process number inside each name
 * tells leftovers from live work, and a saved list of folders, under a second mutex, says where to
 * look. SetTemporaryFolderList has to come before any folder can be noted or
 * RemoveLeftoversOfEarlierRuns can do anything. TemporaryName gives a name without adding it to
 * the set, so its caller does that through NoteUnfinished.
 */
#include "framework/TemporaryFiles.h"

#include "framework/AtomicFile.h"
#include "framework/RegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>

namespace framework {

namespace {

constexpr char kPrefix[] = ".quillary-tmp-";
constexpr int kRandomLength = 6;
// A folder list longer than this loses its oldest folders (their leftovers
// then go at the next job there).
constexpr qsizetype kMaxListedFolders = 200;

// Guards both the set and the stop flag, so that adding an item and checking for the end are one
// step.
std::mutex& unfinishedMutex() {
    static std::mutex m;
    return m;
}
std::set<QByteArray>& unfinished() {
    static std::set<QByteArray> items;
    return items;
}
bool& stopped() {
    static bool value = false;
    return value;
}

// The name up to the random part: the prefix, the process, the target's
// name cut to 40 characters.
QString stem(const QString& name) {
    // Process 4242 and "a.txt" give ".quillary-tmp-4242-a.txt-"; IsTemporaryName must accept
    // whatever is built here.
    return QLatin1String(kPrefix) + QString::number(::getpid()) + QLatin1Char('-') + name.left(40) + QLatin1Char('-');
}

bool isRandomCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs to
// another user. The number must be above 0, since kill takes 0 as the caller's whole process
// group.
bool running(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// ---- The list of folders with temporary files

struct FolderList {
    std::mutex mutex;
    QString path;     // empty: no list
    QStringList own;  // the list's own folder and the others a start cleans: never listed
    bool loaded = false;
    QStringList folders;
};
FolderList& folderList() {
    static FolderList list;
    return list;
}

// A list that cannot be read counts as empty. The empty piece after the final newline is skipped.
QStringList readList(const QString& path) {
    QByteArray bytes;
    QStringList folders;
    if (!ReadRegularFile(path, kMaxListBytes, &bytes)) return folders;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty()) folders << QString::fromUtf8(line);
    return folders;
}

// Set while the list is written: its own temporary file is made in the
// list's folder, which a start cleans anyway.
thread_local bool writingList = false;

void writeList(const QString& path, const QStringList& folders) {
    if (folders.isEmpty()) {
        QFile::remove(path);
        return;
    }
    writingList = true;
    WriteFileAtomically(path, folders.join(QLatin1Char('\n')).toUtf8() + '\n', nullptr, /*durable=*/false);
    writingList = false;
}

void noteFolder(const QString& folder) {
    // Must come before the lock: writeList runs with list.mutex held, and locking it again on the
    // same thread would deadlock.
    if (writingList) return;
    FolderList& list = folderList();
    // One spelling per folder, so that "/a/b/../c" and "/a/c" match in the lookups below.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    std::lock_guard lock(list.mutex);
    if (list.path.isEmpty() || list.own.contains(clean)) return;
    // Inside a temporary item (a folder being copied): that item goes whole.
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (IsTemporaryName(part)) return;
    if (!list.loaded) {
        // Folders left by earlier runs are read in before the first write, which would otherwise
        // overwrite them.
        list.folders = readList(list.path);
        list.loaded = true;
    }
    if (list.folders.contains(clean)) return;
    list.folders << clean;
    while (list.folders.size() > kMaxListedFolders) list.folders.removeFirst();
    writeList(list.path, list.folders);
}

void removeItem(const QByteArray& path) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link is itself unlinked and its target stays.
    if (::lstat(path.constData(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(path.toStdString()), ec);
    } else {
        ::unlink(path.constData());
    }
}

}  // namespace

int CreateTemporaryFile(const QString& folder, const QString& name, QByteArray* path) {
    QByteArray pattern = QFile::encodeName(folder + QLatin1Char('/') + stem(name) + QString(kRandomLength, u'X'));
    {
        // Checked before the file is made and again after, because the end can come between the
        // two and its sweep would not know this file.
        std::lock_guard lock(unfinishedMutex());
        if (stopped()) {
            errno = EINTR;
            return -1;
        }
    }
    // mkostemp replaces the X's in place, so from here on pattern holds the real path.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    {
        std::lock_guard lock(unfinishedMutex());
        if (stopped()) {  // the end came meanwhile
            ::close(fd);
            ::unlink(pattern.constData());
            errno = EINTR;
            return -1;
        }
        unfinished().insert(pattern);
    }
    // Called with the mutex above released, because saving the list makes a temporary file too.
    noteFolder(folder);
    *path = pattern;
    return fd;
}

QString TemporaryName(const QString& folder, const QString& name) {
    static const char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (;;) {
        QString random;
        // sizeof counts the closing zero byte, so one less gives 62 characters, indexes 0 to 61.
        for (int i = 0; i < kRandomLength; ++i)
            random += QLatin1Char(kCharacters[QRandomGenerator::global()->bounded(int(sizeof kCharacters) - 1)]);
        const QString candidate = folder + QLatin1Char('/') + stem(name) + random;
        struct stat st {};
        if (::lstat(QFile::encodeName(candidate).constData(), &st) != 0 && errno == ENOENT) {
            noteFolder(folder);
            return candidate;
        }
    }
}

QString MakeTemporaryFolder(const QString& folder, const QString& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = TemporaryName(folder, name);
        const QByteArray encoded = QFile::encodeName(path);
        if (::mkdir(encoded.constData(), 0700) == 0) {
            if (NoteUnfinished(encoded)) return path;
            ::rmdir(encoded.constData());  // the end came meanwhile
            break;
        }
        // Another process may take the name between the check and mkdir; only that case is worth
        // another try.
        if (errno != EEXIST) break;
    }
    return QString();
}

void RemoveTemporaryItem(const QString& path) {
    if (path.isEmpty()) return;
    const QByteArray encoded = QFile::encodeName(path);
    // Removed first and forgotten after, so an end that comes in between still finds the item in
    // the set.
    removeItem(encoded);
    ForgetUnfinished(encoded);
}

bool NoteUnfinished(const QByteArray& path) {
    std::lock_guard lock(unfinishedMutex());
    if (stopped()) return false;
    unfinished().insert(path);
    return true;
}

void ForgetUnfinished(const QByteArray& path) {
    std::lock_guard lock(unfinishedMutex());
    unfinished().erase(path);
}

// In ".quillary-tmp-4242-a.txt-Ab3xYz" the digits start at 14, `at` stops at 18, and the random
// part starts at 31 - 6 = 25, with its "-" at 24. `pid` is written only when the name is accepted.
bool IsTemporaryName(const QString& name, qint64* pid) {
    const QLatin1String prefix(kPrefix);
    if (!name.startsWith(prefix)) return false;
    // The process: 1 to 10 digits, the first not 0, then "-".
    qsizetype at = prefix.size();
    const qsizetype digits = at;
    while (at < name.size() && name.at(at).isDigit() && name.at(at) < u'\x80') ++at;
    if (at == digits || at - digits > 10 || name.at(digits) == u'0' || at >= name.size() || name.at(at) != u'-')
        return false;
    // Then the target's name (maybe empty), "-" and the random part.
    const qsizetype random = name.size() - kRandomLength;
    // The two "-" must be different characters: "4242--Ab3xYz" passes with an empty target name,
    // "4242-Ab3xYz" does not.
    if (random - 1 <= at || name.at(random - 1) != u'-') return false;
    for (qsizetype i = random; i < name.size(); ++i)
        if (!isRandomCharacter(name.at(i))) return false;
    bool ok = false;
    const qint64 process = name.mid(digits, at - digits).toLongLong(&ok);
    // Ten digits can exceed pid_t, as 9999999999 does at 32 bits, and the cast in running() would
    // then ask about some other process.
    if (!ok || process > std::numeric_limits<pid_t>::max()) return false;
    if (pid) *pid = process;
    return true;
}

void RemoveUnfinishedTemporaryFiles(bool stop) {
    std::lock_guard lock(unfinishedMutex());
    for (const QByteArray& item : unfinished()) removeItem(item);
    unfinished().clear();
    // Set under the same lock as the sweep: a file being made was either in the set already or
    // meets the flag at its second check.
    if (stop) stopped() = true;
}

int RemoveLeftoverTemporaryFiles(const QStringList& folders) {
    int removed = 0;
    for (const QString& folder : folders) {
        const QByteArray encoded = QFile::encodeName(folder);
        DIR* dir = ::opendir(encoded.constData());
        if (!dir) continue;
        // Collected first and removed after closedir, so the folder does not change while it is
        // being read.
        QList<QByteArray> leftovers;
        while (const dirent* entry = ::readdir(dir)) {
            qint64 pid = 0;
            if (entry->d_name[0] == '.' && IsTemporaryName(QFile::decodeName(entry->d_name), &pid) && !running(pid))
                leftovers << encoded + '/' + entry->d_name;
        }
        ::closedir(dir);
        for (const QByteArray& item : leftovers) {
            removeItem(item);
            ++removed;
        }
    }
    return removed;
}

void SetTemporaryFolderList(const QString& path, const QStringList& own) {
    FolderList& list = folderList();
    std::lock_guard lock(list.mutex);
    list.path = path;
    list.own.clear();
    if (!path.isEmpty()) {
        list.own << QDir::cleanPath(QFileInfo(path).absolutePath());
        for (const QString& folder : own)
            if (!folder.isEmpty()) list.own << QDir::cleanPath(QDir(folder).absolutePath());
        list.own.removeDuplicates();
    }
    // Whatever was loaded belonged to the previous path; the next use reads the new file.
    list.loaded = false;
    list.folders.clear();
}

int RemoveLeftoversOfEarlierRuns() {
    FolderList& list = folderList();
    QStringList folders;
    {
        // The list is emptied first: folders noted from now on are this
        // run's.
        std::lock_guard lock(list.mutex);
        if (list.path.isEmpty()) return 0;
        folders = list.loaded ? list.folders : readList(list.path);
        folders << list.own;
        list.folders.clear();
        // Marks the emptied list as current, so noteFolder does not read the file again. The
        // removal itself runs after the lock is released, and other threads can note folders
        // meanwhile.
        list.loaded = true;
        writeList(list.path, {});
    }
    folders.removeDuplicates();
    return RemoveLeftoverTemporaryFiles(folders);
}

}  // namespace framework
