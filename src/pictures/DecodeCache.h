#pragma once
// Pictures decoded once for two uses.
//
// When the site is made, the thumbnail job and the resize step both read
// every picture, and reading a large JPEG costs far more than anything done
// with it afterwards. The thumbnail job therefore decodes at the size the
// resize step will want and leaves the picture, already scaled to the resize
// size, here; the resize step takes it instead of reading the file again. An entry belongs to one version
// of its file (device, inode, size, modification time): once the file
// changes, the entry is never handed out. The cache holds a bounded number
// of bytes, oldest entries leaving first.
//
// Thread-safe: the pool threads offer and take.
#include <QImage>
#include <QSize>
#include <QString>

namespace pictures::decodecache {

// Bytes the cache may hold (an eighth of the memory, between 256 MiB and
// 1.5 GiB); past it the oldest entries are dropped.
qint64 BudgetBytes();

// Keeps `decoded` (a decode of the file at `path` as it is now).
void Offer(const QString& path, const QImage& decoded);
// The kept decode of the file at `path`, when it belongs to the file as it is
// now and covers `atLeast`; the entry leaves the cache. Null otherwise.
QImage Take(const QString& path, QSize atLeast);
// Drops every entry of files inside `folder` (all entries when empty).
void Discard(const QString& folder = QString());
qint64 BytesHeld();

// Replaces the budget (tests); 0 restores the default.
void SetBudgetBytesForTesting(qint64 bytes);

// A job that fills the cache for a folder says so while it runs, so that
// the step that will take from it can wait for it instead of reading the
// same files at the same time.
void BeginProducer(const QString& folder);
void EndProducer(const QString& folder);
bool ProducerActive(const QString& folder);

// Scope of a producing job.
class ProducerScope {
public:
    explicit ProducerScope(const QString& folder) : folder_(folder) {
        if (!folder_.isEmpty()) BeginProducer(folder_);
    }
    ~ProducerScope() {
        if (!folder_.isEmpty()) EndProducer(folder_);
    }
    ProducerScope(const ProducerScope&) = delete;
    ProducerScope& operator=(const ProducerScope&) = delete;

private:
    QString folder_;
};

}  // namespace pictures::decodecache
