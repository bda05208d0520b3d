#include "pictures/ThumbnailRecord.h"

#include "framework/AtomicFile.h"
#include "framework/FolderItem.h"
#include "framework/RegularFiles.h"
#include "pictures/JpegLayout.h"
#include "pictures/PictureMetadata.h"

#include <QBuffer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace pictures {

namespace {

constexpr int kCommentMarker = 0xFE;
// The record's first words, its form's number with them.
const QByteArray kTag = QByteArrayLiteral("quillary-thumbnail 2");
// What is read of a thumbnail's beginning to find the record: it follows
// the JFIF header, within the first few hundred bytes.
constexpr qint64 kHeadBytes = 4096;

// The digest of bytes given piece by piece: CRC-32 in the high half,
// Adler-32 in the low one.
struct Digest {
    uLong crc = crc32(0L, Z_NULL, 0);
    uLong adler = adler32(0L, Z_NULL, 0);
    void add(const char* bytes, qint64 count) {
        while (count > 0) {
            const uInt piece = uInt(std::min<qint64>(count, 1 << 30));
            crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), piece);
            adler = adler32(adler, reinterpret_cast<const Bytef*>(bytes), piece);
            bytes += piece;
            count -= piece;
        }
    }
    qint64 value() const { return qint64((quint64(crc & 0xFFFFFFFFu) << 32) | quint64(adler & 0xFFFFFFFFu)); }
};

// The digest of a thumbnail's bytes without its record's segment.
qint64 thumbnailDigest(const QByteArray& before, const QByteArray& after) {
    Digest d;
    d.add(before.constData(), before.size());
    d.add(after.constData(), after.size());
    return d.value();
}

QByteArray recordText(const ThumbnailOrigin& o, qint64 thumbnail, qint64 rest) {
    QByteArray text = kTag;
    const auto field = [&text](const char* key, qint64 value) {
        text += ' ';
        text += key;
        text += '=';
        text += QByteArray::number(value);
    };
    field("picture-bytes", o.picture.stamp.bytes);
    field("picture-modified", o.picture.stamp.modified);
    field("picture-changed", o.picture.changed);
    field("picture-inode", o.picture.inode);
    field("picture-digest", o.digest);
    field("size", o.shape.size);
    field("mode", o.shape.mode);
    field("quality", o.shape.quality);
    field("movie", o.shape.movie ? 1 : 0);
    field("damaged", o.damaged ? 1 : 0);
    field("thumbnail-digest", thumbnail);
    field("rest", rest);
    return text;
}

// The record's comment, read back.
struct Record {
    ThumbnailOrigin origin;
    qint64 start = 0;      // where the comment segment begins in the file
    qint64 end = 0;        // where it ends
    qint64 rest = 0;       // the bytes of the file after it, as written
    qint64 thumbnail = 0;  // the digest of the file's bytes without the segment
};

std::optional<Record> parseRecordText(const QByteArray& body) {
    if (!body.startsWith(kTag + ' ')) return std::nullopt;
    QHash<QByteArray, qint64> values;
    for (const QByteArray& word : body.mid(kTag.size() + 1).split(' ')) {
        const qsizetype equals = word.indexOf('=');
        bool ok = false;
        const qint64 value = equals > 0 ? word.mid(equals + 1).toLongLong(&ok) : 0;
        if (!ok) return std::nullopt;
        values.insert(word.left(equals), value);
    }
    for (const char* key : {"picture-bytes", "picture-modified", "picture-changed", "picture-inode", "picture-digest",
                            "size", "mode", "quality", "movie", "damaged", "thumbnail-digest", "rest"})
        if (!values.contains(key)) return std::nullopt;
    Record r;
    r.origin.picture = {{values.value("picture-bytes"), values.value("picture-modified")},
                        values.value("picture-changed"),
                        values.value("picture-inode")};
    r.origin.digest = values.value("picture-digest");
    r.origin.shape = {values.value("size"), int(values.value("mode")), int(values.value("quality")),
                      values.value("movie") != 0};
    r.origin.damaged = values.value("damaged") != 0;
    r.thumbnail = values.value("thumbnail-digest");
    r.rest = values.value("rest");
    if (r.origin.picture.isEmpty() || r.rest < 2) return std::nullopt;
    return r;
}

// The record among the application and comment segments that open the
// JPEG data `head` (the file's first bytes, or all of them).
std::optional<Record> findRecord(const QByteArray& head) {
    QBuffer device;
    device.setData(head);
    if (!device.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<Record> found;
    walkJpegHeader(device, [&](int marker, qint64 body) {
        if (marker != kCommentMarker) return marker >= 0xE0 && marker <= 0xEF;
        const qint64 at = device.pos();
        const QByteArray text = device.read(body);
        // Only a segment written as ours, with no fill bytes before its marker.
        const qint64 start = at - 4;
        if (text.size() != body || start < 2 || quint8(head[start]) != 0xFF ||
            quint8(head[start + 1]) != kCommentMarker)
            return true;
        if (std::optional<Record> r = parseRecordText(text)) {
            r->start = start;
            r->end = at + body;
            found = r;
            return false;
        }
        return true;
    });
    return found;
}

// The thumbnail `bytes` (the whole file) end as a JPEG does, and the bytes
// around the record have the digest it records.
bool whole(const Record& r, const QByteArray& bytes) {
    const qint64 size = bytes.size();
    return quint8(bytes[size - 2]) == 0xFF && quint8(bytes[size - 1]) == 0xD9 &&
           thumbnailDigest(bytes.left(r.start), bytes.mid(r.end)) == r.thumbnail;
}

// All `count` bytes of the file from `at`, or false.
bool readAt(int fd, char* into, qint64 count, qint64 at) {
    while (count > 0) {
        const ssize_t got = ::pread(fd, into, size_t(count), at);
        if (got <= 0) return false;
        into += got;
        count -= got;
        at += got;
    }
    return true;
}

// The record of the thumbnail at `path` with the file's bytes, when it is
// a regular file of its own that holds the record and is whole. Its first
// bytes are read first, and the rest only when the file's length is the
// recorded one (compared without adding what the record says, which may
// be any number), so that a large file of another's is never read whole.
std::optional<Record> readWholeRecord(const QString& path, QByteArray* bytes) {
    qint64 size = 0;
    const int fd = framework::OpenRegularFile(path, framework::kMaxPictureBytes, nullptr, &size,
                                              framework::Links::Refuse);
    if (fd < 0) return std::nullopt;
    std::optional<Record> record;
    if (size >= 4) {
        const qint64 head = std::min(size, kHeadBytes);
        bytes->resize(head);
        if (readAt(fd, bytes->data(), head, 0)) record = findRecord(*bytes);
        if (record && (size < record->end || size - record->end != record->rest)) record.reset();
        if (record) {
            bytes->resize(size);
            if (!readAt(fd, bytes->data() + head, size - head, head) || !whole(*record, *bytes)) record.reset();
        }
    }
    ::close(fd);
    return record;
}

PictureVersion versionOf(const struct stat& st) {
    return {stampOf(st), qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, qint64(st.st_ino)};
}

}  // namespace

PictureVersion pictureVersion(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return versionOf(st);
}

qint64 fileDigest(const QString& path) {
    const int fd = framework::OpenRegularFile(path, framework::kMaxPictureBytes, nullptr, nullptr);
    if (fd < 0) return kNoDigest;
    Digest d;
    std::array<char, 64 * 1024> piece;
    ssize_t got = 0;
    while ((got = ::read(fd, piece.data(), piece.size())) > 0) d.add(piece.data(), got);
    ::close(fd);
    return got < 0 ? kNoDigest : d.value();
}

ThumbnailShape shapeOf(const ThumbnailRequest& request) {
    return {request.size, request.mode, request.quality, request.sourceIsMovie};
}

QByteArray withThumbnailOrigin(const QByteArray& jpeg, const ThumbnailOrigin& origin) {
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xFF || quint8(jpeg[1]) != 0xD8) return jpeg;
    // After the JFIF header, which must come first.
    qint64 at = 2;
    if (jpeg.size() >= 6 && quint8(jpeg[2]) == 0xFF && quint8(jpeg[3]) == 0xE0) {
        const qint64 length = (quint8(jpeg[4]) << 8) | quint8(jpeg[5]);
        if (length >= 2 && at + 2 + length <= jpeg.size()) at += 2 + length;
    }
    const QByteArray before = jpeg.left(at), after = jpeg.mid(at);
    return before +
           jpegMarkerSegment(kCommentMarker, recordText(origin, thumbnailDigest(before, after), after.size())) +
           after;
}

std::optional<ThumbnailOrigin> readThumbnailOrigin(const QString& thumbnailPath) {
    QByteArray bytes;
    const std::optional<Record> record = readWholeRecord(thumbnailPath, &bytes);
    if (!record) return std::nullopt;
    return record->origin;
}

ThumbnailState thumbnailState(const QString& thumbnailPath, const QString& picturePath, const ThumbnailShape& shape,
                              ThumbnailOrigin* origin) {
    const std::optional<ThumbnailOrigin> recorded = readThumbnailOrigin(thumbnailPath);
    if (!recorded) return ThumbnailState::Stale;
    if (origin) *origin = *recorded;
    if (recorded->shape != shape) return ThumbnailState::Stale;
    const PictureVersion picture = pictureVersion(picturePath);
    if (picture.isEmpty() || picture.stamp != recorded->picture.stamp || picture.inode != recorded->picture.inode)
        return ThumbnailState::Stale;
    if (picture.changed == recorded->picture.changed) return ThumbnailState::Current;
    return recorded->digest == kNoDigest ? ThumbnailState::Stale : ThumbnailState::CurrentIfSameBytes;
}

bool sameBytesAsRecorded(const QString& picturePath, const ThumbnailOrigin& origin) {
    return origin.digest != kNoDigest && fileDigest(picturePath) == origin.digest;
}

bool thumbnailCurrent(const QString& thumbnailPath, const QString& picturePath, const ThumbnailShape& shape,
                      bool* damaged) {
    ThumbnailOrigin origin;
    const ThumbnailState state = thumbnailState(thumbnailPath, picturePath, shape, &origin);
    const bool current = state == ThumbnailState::Current ||
                         (state == ThumbnailState::CurrentIfSameBytes && sameBytesAsRecorded(picturePath, origin));
    if (current && damaged) *damaged = origin.damaged;
    return current;
}

bool carryThumbnailOrigin(const QString& thumbnailPath, const QString& picturePath, const FileStamp& was,
                          const FileStamp& now) {
    if (was.isEmpty() || now.isEmpty()) return false;
    QByteArray bytes;
    const std::optional<Record> record = readWholeRecord(thumbnailPath, &bytes);
    if (!record || record->origin.picture.stamp != was) return false;
    // The picture's file as it stands now, which must be as it was written
    // and stay so while its digest is taken, is what the record follows.
    ThumbnailOrigin carried = record->origin;
    carried.picture = pictureVersion(picturePath);
    carried.digest = fileDigest(picturePath);
    if (carried.picture.stamp != now || carried.digest == kNoDigest || pictureVersion(picturePath) != carried.picture)
        return false;
    const QByteArray out = bytes.left(record->start) +
                           jpegMarkerSegment(kCommentMarker, recordText(carried, record->thumbnail, record->rest)) +
                           bytes.mid(record->end);
    const framework::FolderItem file(thumbnailPath);
    const QByteArray info = file.FinderInfo();
    if (!framework::WriteFileAtomically(thumbnailPath, out, nullptr, /*durable=*/false)) return false;
    if (!info.isEmpty()) framework::FolderItem(thumbnailPath).SetFinderInfo(info);
    return true;
}

}  // namespace pictures
