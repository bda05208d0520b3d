#pragma once
// What a thumbnail was made from, kept inside the thumbnail itself: a JPEG
// comment right after its JFIF header, which browsers and viewers pass
// over. It holds what the picture's file was as it was read (its size,
// modification and change times to the nanosecond, its inode, and a digest
// of its bytes), the settings that shape the thumbnail's pixels, whether
// the picture could be read only in part, how many bytes of the file follow
// the comment, and a digest of the thumbnail's own bytes.
//
// A thumbnail is current for its picture only while all of that still
// holds. The picture is compared as git's index compares a file: its size,
// its modification time, its change time (which no tool can set back: every
// write, rename or change of the file's attributes moves it) and its inode
// (another file put in its place). A picture whose change time alone moved
// (a chmod, a creator code set, an extended attribute) is current when its
// bytes still have the recorded digest. The settings of this moment must be
// the recorded ones, and the thumbnail must be whole: its length what was
// recorded, its end the JPEG end marker, its bytes those it was written
// with (one damaged in place is made again). Telling it costs a look at
// the picture's status and a reading of the thumbnail: no picture is
// decoded, and a picture is read only when its change time alone moved. A
// thumbnail without the record (made by an older version of the program,
// or by anything else) is never current.
//
// Pure functions on files, safe on any thread.
#include "pictures/PictureWork.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pictures {

// The settings that shape a thumbnail's pixels.
struct ThumbnailShape {
    qint64 size = 0;
    int mode = LongestSide;
    int quality = 512;   // 0..1024 scale
    bool movie = false;  // a movie's poster frame rather than a decoded picture
    bool operator==(const ThumbnailShape&) const = default;
};
ThumbnailShape shapeOf(const ThumbnailRequest& request);

// What the record compares of a picture's file, from its status alone.
struct PictureVersion {
    FileStamp stamp;       // size and modification time
    qint64 changed = 0;    // change time (st_ctim), nanoseconds since 1970
    qint64 inode = 0;
    bool isEmpty() const { return stamp.isEmpty(); }
    bool operator==(const PictureVersion&) const = default;
};
// The version of the regular file at `path`, a link followed (the file a
// reader reads); empty when there is none.
PictureVersion pictureVersion(const QString& path);
// A digest of the bytes of the regular file at `path` (zlib's CRC-32 and
// Adler-32 of them, side by side); kNoDigest when it cannot be read.
constexpr qint64 kNoDigest = -1;
qint64 fileDigest(const QString& path);

// What a thumbnail was made from.
struct ThumbnailOrigin {
    PictureVersion picture;  // the picture (or movie) before it was read
    qint64 digest = kNoDigest;  // of the picture's bytes as they were read; none for a movie
    ThumbnailShape shape;
    bool damaged = false;  // the picture could be read only in part: the thumbnail shows that part
    bool operator==(const ThumbnailOrigin&) const = default;
};

// `jpeg`, a thumbnail's bytes as the encoder wrote them, with `origin`
// recorded in them; unchanged when they are no JPEG file.
QByteArray withThumbnailOrigin(const QByteArray& jpeg, const ThumbnailOrigin& origin);

// What the thumbnail at `thumbnailPath` records, when it is a regular file
// of its own (never read through a link) that holds the record and is
// whole, its bytes those it was written with; nothing otherwise.
std::optional<ThumbnailOrigin> readThumbnailOrigin(const QString& thumbnailPath);

// Whether the thumbnail at `thumbnailPath` still shows the picture at
// `picturePath` as it is now, made by the settings `shape` (see above):
// Stale, Current, or current if the picture's bytes still have the
// recorded digest (its change time alone moved; see sameBytesAsRecorded).
// `origin` gets what the thumbnail records, when it records anything.
enum class ThumbnailState { Stale, Current, CurrentIfSameBytes };
ThumbnailState thumbnailState(const QString& thumbnailPath, const QString& picturePath, const ThumbnailShape& shape,
                              ThumbnailOrigin* origin = nullptr);
// Whether the picture's bytes have the digest `origin` records (reads the
// whole picture: on the pool, not on the event loop's thread).
bool sameBytesAsRecorded(const QString& picturePath, const ThumbnailOrigin& origin);
// thumbnailState, the picture's bytes read when it takes that. `damaged`,
// when given and the thumbnail is current, says whether it was made of
// what could be read of a damaged picture.
bool thumbnailCurrent(const QString& thumbnailPath, const QString& picturePath, const ThumbnailShape& shape,
                      bool* damaged = nullptr);

// For a picture written again from itself (the site's resize step writes
// each picture smaller from the decode its thumbnail was made of): when the
// thumbnail at `thumbnailPath` is whole and records the picture as it was
// read (`was`: its size and modification time), its record is moved to the
// picture at `picturePath` as it was written (`now`), the rest of the
// thumbnail byte for byte, so that it stays current: the picture's change
// time, inode and digest are taken from the file, which must still be as
// written. The
// thumbnail is written again through a temporary file and keeps its Finder
// type and creator. False, the thumbnail left as it is, otherwise.
bool carryThumbnailOrigin(const QString& thumbnailPath, const QString& picturePath, const FileStamp& was,
                          const FileStamp& now);

}  // namespace pictures
