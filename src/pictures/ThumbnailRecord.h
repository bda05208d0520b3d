#pragma once
// What a thumbnail was made from, kept inside the thumbnail itself: a JPEG
// comment right after its JFIF header, which browsers and viewers pass
// over. It holds the picture's stamp (size and modification time, to the
// nanosecond) as it was before the picture was read, the settings that
// shape the thumbnail's pixels, whether the picture could be read only in
// part, and how many bytes of the file follow the comment.
//
// A thumbnail is current for its picture only while all of that still
// holds: the picture's stamp equals the recorded one (an older date is
// another picture too), the settings of this moment are the recorded ones,
// and the thumbnail file is whole (its length what was recorded, its end
// the JPEG end marker). Telling it costs a look at the picture's stamp and
// at the thumbnail's first bytes and last two: no picture is decoded. A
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

// What a thumbnail was made from.
struct ThumbnailOrigin {
    FileStamp picture;  // the picture (or movie) before it was read
    ThumbnailShape shape;
    bool damaged = false;  // the picture could be read only in part: the thumbnail shows that part
    bool operator==(const ThumbnailOrigin&) const = default;
};

// `jpeg`, a thumbnail's bytes as the encoder wrote them, with `origin`
// recorded in them; unchanged when they are no JPEG file.
QByteArray withThumbnailOrigin(const QByteArray& jpeg, const ThumbnailOrigin& origin);

// What the thumbnail at `thumbnailPath` records, when it is a regular file
// of its own (never read through a link) that holds the record and is
// whole; nothing otherwise.
std::optional<ThumbnailOrigin> readThumbnailOrigin(const QString& thumbnailPath);

// Whether the thumbnail at `thumbnailPath` still shows the picture at
// `picturePath` as it is now, made by the settings `shape` (see above).
// `damaged`, when given and the thumbnail is current, says whether it was
// made of what could be read of a damaged picture.
bool thumbnailCurrent(const QString& thumbnailPath, const QString& picturePath, const ThumbnailShape& shape,
                      bool* damaged = nullptr);

// For a picture written again from itself (the site's resize step writes
// each picture smaller from the decode its thumbnail was made of): when the
// thumbnail at `thumbnailPath` is whole and records the picture as it was
// read (`was`), its record is moved to the picture as it was written
// (`now`), the rest of the thumbnail byte for byte, so that it stays
// current. The thumbnail is written again through a temporary file and
// keeps its Finder type and creator. False, the thumbnail left as it is,
// otherwise.
bool carryThumbnailOrigin(const QString& thumbnailPath, const FileStamp& was, const FileStamp& now);

}  // namespace pictures
