#pragma once
// What a JPEG file's header tells about decoding it, read without decoding:
// its size, and whether the decoder has to keep the coefficients of the
// whole picture in memory (progressive files, and sequential files whose
// colour components come in separate scans) and how many bytes they take.
// Jobs use it to know how much memory a picture will hold while it is read.
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QIODevice;

namespace pictures {

struct JpegLayout {
    qint64 width = 0;
    qint64 height = 0;
    int components = 0;
    bool progressive = false;
    // The decoder reads the whole file into a coefficient buffer before
    // giving the first row: progressive, or several scans.
    bool wholeImageBuffered = false;
    // The size of that buffer: for each component its 8x8 blocks, rounded
    // up to whole groups of its sampling factors, 128 bytes a block (as the
    // decoder allocates them, whether or not the picture is buffered).
    qint64 coefficientBytes = 0;
    // The Exif orientation (1..8; 1 when the file gives none): width and
    // height are the stored picture's, its sides swap upright for 5 to 8.
    int orientation = 1;

    // What the decoder holds of the coefficients while it reads: all of
    // them for a buffered picture, none (a few rows) otherwise.
    qint64 bufferedBytes() const { return wholeImageBuffered ? coefficientBytes : 0; }
};

// What decoding a JPEG may reserve for each byte of its file before its
// coded data is weighed: 1 KB, a picture of 256 pixels at 32 bits. The most
// compressed photographs take a bit for every 8 to 30 pixels; so even a
// photograph cut to a tenth of its length comes well within it, and only a
// large declared size in a tiny file goes past it.
constexpr qint64 kJpegReservePerFileByte = 1024;

// How far the coded data of a JPEG file goes, and what its frame header
// says of the picture it codes.
struct JpegExtent {
    // Every scan's data ends at a marker, and the data reaches its
    // end-of-image marker: nothing of the picture is missing at its end.
    // (Only told by a walk to the end, see walkJpegData.)
    bool reachesEnd = false;
    int scans = 0;
    // The bytes of coded data the scans hold (up to where the data ends).
    qint64 codedBytes = 0;
    // The frame header's size (0 x 0 when there is none), and the 8x8
    // blocks of all its components (each component's own count).
    qint64 width = 0;
    qint64 height = 0;
    qint64 blocks = 0;
    // The scans are arithmetic-coded (rare) rather than Huffman-coded.
    bool arithmetic = false;
    // The decoder keeps the coefficients of every block while it reads: a
    // progressive picture, or one whose first scan carries fewer components
    // than the frame has.
    bool wholeImageBuffered = false;
    // The bytes of the data (the device's size).
    qint64 fileBytes = 0;

    // What decoding the whole picture reserves: the picture at 32 bits, and
    // the coefficients (128 bytes a block) of a buffered picture.
    qint64 decodeReserve() const { return width * height * 4 + (wholeImageBuffered ? blocks * 128 : 0); }
    // Whether that is far more than a photograph of the file's size could
    // need (kJpegReservePerFileByte): a large declared size in a tiny file.
    bool reservesFarMoreThanItsFileCanNeed() const { return decodeReserve() > kJpegReservePerFileByte * fileBytes; }
    // Whether the coded data can hold the picture at all: a Huffman-coded
    // picture spends at least one bit on every block (its first scan of the
    // DC coefficients codes each one).
    bool codedDataCanHold() const { return arithmetic || codedBytes >= (blocks + 7) / 8; }
    // Whether a decoder may read it: a picture whose decoding reserves no
    // more than its file's size can need is read as far as it goes (a file
    // cut short shows what there is); one that reserves far more is read
    // only when its coded data can hold it, since decoding data that cannot
    // would reserve the whole picture for nothing to show.
    bool decodable() const { return !reservesFarMoreThanItsFileCanNeed() || codedDataCanHold(); }
};

// Walks the JPEG data at the device's position to its end-of-image marker,
// or to the end of the data, as the decoder reads it: every segment by its
// length (one whose length is below 2 as having no body; bytes between
// segments passed over), every scan's
// coded data byte by byte to the marker after it (the only way to find
// where it ends). Empty when it is no JPEG. The decoder says nothing when
// the data ends before the picture does (it only warns, and shows the rest
// grey); this says it for the whole file, at little cost beside decoding.
// With `toTheEnd` false the walk stops at the first scan's header when the
// picture need not be weighed (decodable() holds whatever the coded data),
// so that telling whether a picture can be read costs a header's reading
// for every photograph and a walk only for tiny files.
std::optional<JpegExtent> walkJpegData(QIODevice& device, bool toTheEnd = true);

// Walks the marker segments of the JPEG data at the device's position, from
// its start to the header of its first scan (included): `visit` gets each
// segment's marker and the length of its body, the device at the body's
// start; it may read some of the body (the walk goes on after the body
// whatever it read) and returns false to stop the walk. True when the walk
// reached the scan or a visit stopped it; false when the data is no JPEG, or
// is damaged or cut short before.
bool walkJpegHeader(QIODevice& device, const std::function<bool(int marker, qint64 bodyLength)>& visit);

// The layout of the JPEG data at the device's current position; empty when
// it is no JPEG or its header is damaged or cut short. Reads only the
// header (up to the first scan), skipping the other segments.
std::optional<JpegLayout> parseJpegLayout(QIODevice& device);
// The same for a file.
std::optional<JpegLayout> readJpegLayout(const QString& path);

}  // namespace pictures
