#include "pictures/ThumbnailRecord.h"

#include "framework/AtomicFile.h"
#include "framework/FolderItem.h"
#include "framework/RegularFiles.h"
#include "pictures/JpegLayout.h"
#include "pictures/PictureMetadata.h"

#include <QBuffer>
#include <QHash>

#include <algorithm>

#include <unistd.h>

namespace pictures {

namespace {

constexpr int kCommentMarker = 0xFE;
// The record's first words, its form's number with them.
const QByteArray kTag = QByteArrayLiteral("quillary-thumbnail 1");
// What is read of a thumbnail's beginning to find the record: it follows
// the JFIF header, within the first few hundred bytes.
constexpr qint64 kHeadBytes = 4096;

QByteArray recordText(const ThumbnailOrigin& o, qint64 rest) {
    QByteArray text = kTag;
    const auto field = [&text](const char* key, qint64 value) {
        text += ' ';
        text += key;
        text += '=';
        text += QByteArray::number(value);
    };
    field("picture-bytes", o.picture.bytes);
    field("picture-modified", o.picture.modified);
    field("size", o.shape.size);
    field("mode", o.shape.mode);
    field("quality", o.shape.quality);
    field("movie", o.shape.movie ? 1 : 0);
    field("damaged", o.damaged ? 1 : 0);
    field("rest", rest);
    return text;
}

// The record's comment, read back.
struct Record {
    ThumbnailOrigin origin;
    qint64 start = 0;  // where the comment segment begins in the file
    qint64 end = 0;    // where it ends
    qint64 rest = 0;   // the bytes of the file after it, as written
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
    for (const char* key : {"picture-bytes", "picture-modified", "size", "mode", "quality", "movie", "damaged", "rest"})
        if (!values.contains(key)) return std::nullopt;
    Record r;
    r.origin.picture = {values.value("picture-bytes"), values.value("picture-modified")};
    r.origin.shape = {values.value("size"), int(values.value("mode")), int(values.value("quality")),
                      values.value("movie") != 0};
    r.origin.damaged = values.value("damaged") != 0;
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

bool endsTheData(const char tail[2]) { return quint8(tail[0]) == 0xFF && quint8(tail[1]) == 0xD9; }

// The file's length and its end are what the record says they were.
bool whole(const Record& r, qint64 fileBytes, const char tail[2]) {
    return fileBytes == r.end + r.rest && endsTheData(tail);
}

}  // namespace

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
    return jpeg.left(at) + jpegMarkerSegment(kCommentMarker, recordText(origin, jpeg.size() - at)) + jpeg.mid(at);
}

std::optional<ThumbnailOrigin> readThumbnailOrigin(const QString& thumbnailPath) {
    qint64 size = 0;
    const int fd = framework::OpenRegularFile(thumbnailPath, framework::kMaxPictureBytes, nullptr, &size,
                                              framework::Links::Refuse);
    if (fd < 0) return std::nullopt;
    QByteArray head(std::min(size, kHeadBytes), Qt::Uninitialized);
    char tail[2] = {0, 0};
    const bool read = size >= 4 && ::pread(fd, head.data(), size_t(head.size()), 0) == head.size() &&
                      ::pread(fd, tail, 2, size - 2) == 2;
    ::close(fd);
    if (!read) return std::nullopt;
    const std::optional<Record> record = findRecord(head);
    if (!record || !whole(*record, size, tail)) return std::nullopt;
    return record->origin;
}

bool thumbnailCurrent(const QString& thumbnailPath, const QString& picturePath, const ThumbnailShape& shape,
                      bool* damaged) {
    const std::optional<ThumbnailOrigin> origin = readThumbnailOrigin(thumbnailPath);
    if (!origin || origin->shape != shape) return false;
    const FileStamp picture = fileStamp(picturePath);
    if (picture.isEmpty() || picture != origin->picture) return false;
    if (damaged) *damaged = origin->damaged;
    return true;
}

bool carryThumbnailOrigin(const QString& thumbnailPath, const FileStamp& was, const FileStamp& now) {
    if (was.isEmpty() || now.isEmpty()) return false;
    QByteArray bytes;
    if (!framework::ReadRegularFile(thumbnailPath, framework::kMaxPictureBytes, &bytes, nullptr,
                                    framework::Links::Refuse) ||
        bytes.size() < 4)
        return false;
    const std::optional<Record> record = findRecord(bytes.left(kHeadBytes));
    if (!record || !whole(*record, bytes.size(), bytes.constData() + bytes.size() - 2) || record->origin.picture != was)
        return false;
    ThumbnailOrigin carried = record->origin;
    carried.picture = now;
    const QByteArray out = bytes.left(record->start) +
                           jpegMarkerSegment(kCommentMarker, recordText(carried, record->rest)) +
                           bytes.mid(record->end);
    const framework::FolderItem file(thumbnailPath);
    const QByteArray info = file.FinderInfo();
    if (!framework::WriteFileAtomically(thumbnailPath, out, nullptr, /*durable=*/false)) return false;
    if (!info.isEmpty()) framework::FolderItem(thumbnailPath).SetFinderInfo(info);
    return true;
}

}  // namespace pictures
