/*
 * Holds decoded pictures between the job that reads a file and the step that uses it. A list keeps
 * them in order of arrival and a hash finds them by cleaned path; the two and the byte count
 * change together under one mutex. Offering stamps a picture with its file's present state, and
 * taking compares that stamp with the file again. Separately, a count per folder tells whether a
 * producing job is still running.
 */
#include "pictures/DecodeCache.h"

#include <QDir>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <iterator>
#include <list>
#include <mutex>

namespace pictures::decodecache {

namespace {

// Two stamps are equal only if all four fields agree, so a file replaced by another of the same
// size still differs by inode or time.
struct Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const Version& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

bool versionOf(const QString& path, Version* v) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    v->device = st.st_dev;
    v->inode = st.st_ino;
    v->size = st.st_size;
    v->modified = st.st_mtim;
    return true;
}

struct Entry {
    QString path;
    Version version;
    QImage image;
};

// The entries, oldest first, and where each path's entry stands: a picture
// is offered and taken by its path, once each, whatever the number held.
std::mutex mutex;
std::list<Entry> entries;
QHash<QString, std::list<Entry>::iterator> byPath;
// The sum of the image bytes of all entries; it must change with every insertion and removal, or
// the budget test drifts.
qint64 held = 0;
QHash<QString, int> producers;

qint64 bytesOf(const QImage& image) { return image.sizeInBytes(); }

qint64 budgetOverride = 0;

qint64 defaultBudget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
    const qint64 MiB = 1024 * 1024;
    // With 8 GiB of memory the budget is 1 GiB; with 1 GiB the eighth, 128 MiB, is raised to 256
    // MiB, as is the 0 of an unknown size.
    return std::clamp<qint64>(memory / 8, 256 * MiB, 1536 * MiB);
}

// The caller holds the mutex. The entry is erased last, because its image and path are still read
// before that.
void removeAt(std::list<Entry>::iterator it) {
    held -= bytesOf(it->image);
    byPath.remove(it->path);
    entries.erase(it);
}

bool inside(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return true;
    const QString f = QDir::cleanPath(folder);
    // The added slash keeps siblings apart: "/a/bc" is not inside "/a/b".
    return path.startsWith(f + QLatin1Char('/'));
}

}  // namespace

qint64 BudgetBytes() {
    static const qint64 standard = defaultBudget();
    std::lock_guard<std::mutex> lock(mutex);
    return budgetOverride > 0 ? budgetOverride : standard;
}

void SetBudgetBytesForTesting(qint64 bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    budgetOverride = bytes;
}

void Offer(const QString& path, const QImage& decoded) {
    if (decoded.isNull()) return;
    const qint64 bytes = bytesOf(decoded);
    // Asked before the lock below, since BudgetBytes takes the same mutex, which cannot be locked
    // twice by one thread.
    const qint64 budget = BudgetBytes();
    if (bytes > budget) return;
    Version v;
    if (!versionOf(path, &v)) return;
    const QString key = QDir::cleanPath(path);
    std::lock_guard<std::mutex> lock(mutex);
    // An older decode of the same path goes first, so its bytes are free before others are dropped
    // to make room.
    if (const auto known = byPath.constFind(key); known != byPath.constEnd()) removeAt(*known);
    while (!entries.empty() && held + bytes > budget) removeAt(entries.begin());
    entries.push_back({key, v, decoded});
    byPath.insert(key, std::prev(entries.end()));
    held += bytes;
}

QImage Take(const QString& path, QSize atLeast) {
    const QString key = QDir::cleanPath(path);
    Version now;
    const bool exists = versionOf(path, &now);
    std::lock_guard<std::mutex> lock(mutex);
    const auto known = byPath.constFind(key);
    if (known == byPath.constEnd()) return {};
    const auto it = *known;
    QImage image = it->image;
    const bool current = exists && it->version == now;
    // The entry leaves even when it turns out stale or too small; the caller then gets null and
    // has to decode the file itself.
    removeAt(it);
    if (!current) return {};
    // Both sides must reach the wanted size: 800 x 600 does not cover 700 x 700. An invalid size
    // asks for nothing.
    if (atLeast.isValid() && (image.width() < atLeast.width() || image.height() < atLeast.height())) return {};
    return image;
}

void Discard(const QString& folder) {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = entries.begin(); it != entries.end();) {
        // Fetched beforehand, because erasing an entry invalidates its own iterator but not the
        // others.
        const auto next = std::next(it);
        if (inside(it->path, folder)) removeAt(it);
        it = next;
    }
}

qint64 BytesHeld() {
    std::lock_guard<std::mutex> lock(mutex);
    return held;
}

void BeginProducer(const QString& folder) {
    std::lock_guard<std::mutex> lock(mutex);
    ++producers[QDir::cleanPath(folder)];
}

void EndProducer(const QString& folder) {
    std::lock_guard<std::mutex> lock(mutex);
    const QString key = QDir::cleanPath(folder);
    // Jobs on one folder may overlap: after two begins, one end leaves 1 and the folder stays
    // active. The key is removed at zero so that finished folders do not pile up.
    if (--producers[key] <= 0) producers.remove(key);
}

bool ProducerActive(const QString& folder) {
    std::lock_guard<std::mutex> lock(mutex);
    return producers.value(QDir::cleanPath(folder)) > 0;
}

}  // namespace pictures::decodecache
