#pragma once
// What a photograph carries beside its pixels: the Exif block (camera, date
// taken, orientation), the XMP packet, the colour profile, comments and
// captions. A phone stores a portrait photograph on its side and says so in
// the Exif orientation; the program shows and writes every picture upright.
// A picture it writes again (resize, copyright stamp, a corrected picture)
// keeps what its original carried, with the orientation set to upright,
// since the pixels then are.
//
// JPEG and PNG files are read and written here; pure functions on values,
// safe on any thread.
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

class QIODevice;

namespace pictures {

// ---- Exif orientation: how the stored pixels are shown. 1 as they are,
// 2 mirrored, 3 turned half a turn, 4 upside down (mirrored top to bottom),
// 5 mirrored along the diagonal, 6 turned a quarter clockwise (a phone held
// upright), 7 mirrored along the other diagonal, 8 turned a quarter
// counter-clockwise.

// Whether the picture's sides swap when it is turned upright (5 to 8).
inline bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The orientation an Exif block (its TIFF structure) gives; 1 when it gives
// none, or one outside 1..8, or the block is damaged.
int exifOrientation(const QByteArray& tiff);

// A copy of the Exif block for the picture written upright at `size`: the
// orientation set to 1, the dimensions it records set to `size`, and its
// small preview picture (which shows the old pixels, in the old
// orientation) left out. Everything else stays byte for byte.
QByteArray uprightExif(const QByteArray& tiff, QSize size);

// A copy of an XMP packet whose orientation ("tiff:Orientation") says 1.
QByteArray uprightXmp(const QByteArray& xmp);

// The orientation a JPEG's APP1 segment gives, its body of `length` bytes
// read from the device; nothing when the segment is no Exif block.
std::optional<int> exifSegmentOrientation(QIODevice& device, qint64 length);

// The orientation of a JPEG or PNG file, from its header (a PNG's "eXIf"
// chunk before its pixels); 1 for other files and files that say none.
int readOrientation(const QString& path);
// The same for the data at the device's position, of the given format
// ("jpeg" or "png").
int readOrientation(QIODevice& device, const QByteArray& format);

// A JPEG marker segment: the marker, the length, then `body` (at most
// 65533 bytes).
QByteArray jpegMarkerSegment(int marker, const QByteArray& body);

// ---- Carrying the metadata into a new file
struct PictureMetadata {
    QByteArray format;  // "jpeg" or "png": the file it was read from
    QByteArray exif;    // the Exif block's TIFF structure
    QByteArray xmp;     // the XMP packet
    QByteArray icc;     // the colour profile
    // Carried only into a file of the same format, as they stand: JPEG
    // captions and keywords (APP13), the rest of a long XMP packet, comments;
    // PNG texts and colour descriptions other than a profile.
    QList<QByteArray> sameFormat;
    bool isEmpty() const { return exif.isEmpty() && xmp.isEmpty() && icc.isEmpty() && sameFormat.isEmpty(); }
};

// The metadata of the JPEG or PNG file at `path`; empty for other files
// and for files that carry none (or cannot be read).
PictureMetadata readPictureMetadata(const QString& path);

// `encoded`, a JPEG or PNG file's bytes as the encoder wrote them, with
// `metadata` carried in: the Exif block and XMP packet made upright for
// the picture of `size` it holds, the colour profile, and what carries
// into this format. Where the metadata has a kind the encoder also wrote
// (a colour profile, comments, texts), the metadata's stands in its place.
// The encoded bytes unchanged when there is nothing to carry or they are
// not a file of `format`.
QByteArray withMetadata(const QByteArray& encoded, const QByteArray& format, const PictureMetadata& metadata,
                        QSize size);

}  // namespace pictures
