#pragma once
// Photographs as cameras and phones write them, made byte by byte for the
// tests: an Exif block (camera, date taken, orientation, pixel size, a small
// preview), XMP, a colour profile, comments, and the segments a camera adds
// that describe its own file; a phone's portrait movie. And readers of what
// a file holds, written apart from the program's own.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

struct ExifFields {
    int orientation = 0;  // 0: no orientation entry
    QByteArray make = "Tervane Optics";
    QByteArray model = "TX-100";
    QByteArray dateTaken = "2024:05:01 10:30:00";
    int pixelsX = 0;  // 0: no pixel size entries
    int pixelsY = 0;
    bool preview = true;        // a second directory with a small preview
    bool littleEndian = false;  // "II" rather than "MM"
};
// The Exif block's TIFF structure.
QByteArray exifBlock(const ExifFields& fields);

// Reads back one entry of IFD0 (tag < 0x8000) or of the Exif directory: its
// whole number (SHORT or LONG) or its text (ASCII, without the final zero).
// -1 / empty when absent.
qint64 exifNumber(const QByteArray& tiff, int tag);
QByteArray exifText(const QByteArray& tiff, int tag);
// The offset of the directory after IFD0 (the preview's), 0 when none.
quint32 exifNextDirectory(const QByteArray& tiff);

// A JPEG segment: FF, marker, length, body.
QByteArray jpegSegment(int marker, const QByteArray& body);
// `picture` encoded as JPEG by Qt's writer at `quality`, baseline (4:2:0)
// or progressive.
QByteArray qtJpeg(const QImage& picture, int quality, bool progressive = false);
// `picture` encoded as JPEG (quality 90) with `segments` right after the
// start of image, in place of the encoder's own APP0 (as a camera writes).
QByteArray cameraJpeg(const QImage& picture, const QList<QByteArray>& segments);
// The segments of a JPEG's header before its first frame or table: marker
// and body.
QList<QPair<int, QByteArray>> jpegHeaderSegments(const QByteArray& jpeg);
// The bodies of the header segments of `marker` whose body begins with `id`.
QList<QByteArray> jpegSegmentsOf(const QByteArray& jpeg, int marker, const QByteArray& id = {});

// `picture` encoded as a baseline JPEG by libjpeg itself, its colour sampled
// 4:4:4 (every component at full size, as cameras write their finest
// pictures) or 4:2:0 (the colour at half size each way, as Qt writes them).
QByteArray jpegSampled(const QImage& picture, bool fullColour, int quality = 90);
// The forms of JPEG libjpeg writes beside that: progressive, with restart
// markers every few rows of blocks, arithmetic-coded.
struct JpegForm {
    bool fullColour = false;
    int quality = 90;
    bool progressive = false;
    int restartRows = 0;  // 0: no restart markers
    bool arithmetic = false;
};
QByteArray jpegEncoded(const QImage& picture, const JpegForm& form);
// A JPEG with `count` bytes of its coded data garbled from the middle of
// the file on, at full length and without making a marker (no byte becomes
// 0xFF, none after a 0xFF changes): what a bad sector or a faulty card
// leaves. The same seed garbles the same way.
QByteArray garbledInTheMiddle(const QByteArray& jpeg, int count, quint32 seed);
// How a run of a JPEG's coded data is garbled: set to zero, one bit of each
// byte flipped, or random bytes.
enum class Garble { Zeros, FlippedBits, RandomBytes };
// A JPEG with a run of `count` bytes of one scan's coded data garbled as
// `how` says, from a place drawn by `seed` (the scan too), at full length
// and without making a marker (no byte becomes 0xFF, none after a 0xFF
// changes); the headers of the scans are left as they are.
QByteArray garbledRun(const QByteArray& jpeg, Garble how, int count, quint32 seed);
// The places in a JPEG after its first scan's data where a marker of a
// table or of a scan begins (a progressive JPEG's later scans).
QList<qsizetype> markersBetweenScans(const QByteArray& jpeg);

// A grey progressive JPEG of width x height whose picture is its DC scan,
// followed by `acScans` scans that each give the AC coefficients of every
// block again, all of them zero: a valid file, each scan of which makes a
// decoder go over every block of the picture once more.
QByteArray jpegOfManyScans(int width, int height, int acScans);

// A PNG chunk: length, type, data, CRC.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data);
// `picture` encoded as PNG with `chunks` right after IHDR.
QByteArray pngWithChunks(const QImage& picture, const QList<QByteArray>& chunks);
// The chunks of a PNG: type and data.
QList<QPair<QByteArray, QByteArray>> pngChunks(const QByteArray& png);

// `picture` as a GIF89a file (Qt reads GIF but does not write it): grey,
// 256 shades, its picture data in sub-blocks as a GIF encoder writes them
// (plain codes, the code table cleared before it grows).
QByteArray plainGif(const QImage& picture);

// Writes into a movie's track header the matrix a phone writes for a movie
// held upright: its picture is shown turned a quarter clockwise. False when
// the file has no track header.
bool turnMovieAsAPhoneDoes(const QString& movie);

// A picture of width x height, white, with a red square of a third of its
// shorter side in its top left corner: which corner the red square
// ends up in shows how the picture was turned.
QImage cornerPicture(int width, int height);
// The corner (0 top left, 1 top right, 2 bottom right, 3 bottom left) where
// `picture` is red; -1 when none is.
int redCorner(const QImage& picture);

}  // namespace testsupport
