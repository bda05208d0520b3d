#pragma once
// The heavy picture work: measuring, decoding, scaling and JPEG encoding.
// Everything here is a pure function on values: no globals, no widgets, so
// a job may run it on the thread pool (framework::Await / QtConcurrent)
// while it goes on writing pages in order.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <vector>

struct stat;

namespace pictures {

// Width and height of a picture, 64-bit so that size rules never overflow.
struct PictureSize {
    qint64 width = 0;
    qint64 height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PictureSize&) const = default;
};

// The largest picture the program reads: 250 megapixels (the largest
// photographs cameras make have 100 to 200), at most 65535 pixels a side.
// Decoded, such a picture takes up to 1 GB (2 GB as a 16-bit PNG). A file
// that declares more is refused before any decoder reserves memory for it,
// and the reports name it as too large.
constexpr qint64 kMaxPicturePixels = 250'000'000;
constexpr qint64 kMaxPictureSide = 65535;
// Why a picture of width x height is not read ("it is too large: ..."), as
// the reports give it; empty when it is within the bounds.
QString tooLargeReason(qint64 width, qint64 height);

// The four size modes of the thumbnail and resize settings.
enum SizeMode : int { FixedWidth = 0, FixedHeight = 1, LongestSide = 2, Percentage = 3 };

// The size a picture of width w and height h is brought to with the size
// value `size` in mode `mode`:
//   0: width = size,          height = size*h/w
//   1: width = size*w/h,      height = size
//   2: the longer side brought down to size; a picture that fits keeps its size
//   3: both sides size percent of themselves
// Quotients drop their fraction. A mode outside 0..3, a size below 1 or an
// empty picture gives {0,0}; otherwise a side that would drop to 0 (a very
// long, thin picture) is kept at 1 pixel.
PictureSize targetSize(qint64 w, qint64 h, qint64 size, int mode);

// JPEG quality (1..100) for a picture quality setting of the 0..1024 scale:
// piecewise linear through 0->30, 256->50, 512->75, 768->90, 1023->95,
// 1024->100, rounded; values outside the scale are clamped to it.
int jpegQualityFromScale(int scale);

// The size of a picture file as it is shown, from its header without
// decoding the pixels: width and height swap for a picture stored turned a
// quarter (a phone's portrait photograph); {0,0} when the file is not a
// readable picture. `readError`, when given, tells a file that cannot be
// read for a reason of its own from one that was read and holds no picture
// (left empty): the system would not let it be read (no permission, gone,
// not a plain file: the reason of the call that failed), or it is larger
// than a picture may be (tooLargeReason). What it measures is what
// decodePicture reads, by one rule: a file that declares far more than it
// holds (a PNG whose chunks or compressed pixels cannot hold what they
// declare, a large picture declared in a tiny JPEG whose coded data cannot
// hold it, a GIF whose data cannot cover its canvas) is no readable picture
// for either, since a decoder would reserve what it declares; a file merely
// cut short is read as far as it goes by both.
PictureSize measurePicture(const QString& path, QString* readError = nullptr);

// The most memory that reading the picture file at `path` whole and working
// on it may take (pixels at 32 bits, plus what the decoder keeps of a
// progressive JPEG), from its header; a small fixed amount for a file that
// is no readable picture (a movie, a damaged file). What a job reserves of
// the pool's memory budget for one picture.
qint64 workingMemoryEstimate(const QString& path);
// The same for a picture of `size` (read from its header already).
qint64 workingMemoryEstimate(PictureSize size);
struct ThumbnailRequest;
// The most memory that `request` (renderThumbnail) may take: for a JPEG the
// decode at the reduced scale it is read at, its copies, and the
// coefficients the decoder holds of a progressive picture; for other
// pictures as above.
qint64 workingMemoryEstimate(const ThumbnailRequest& request);
// The most memory that reading the whole picture at `path`
// (decodeWorkingPicture), drawing into it and encoding it as JPEG at
// `qualityScale` (encodeJpeg) may take.
qint64 rewriteMemoryEstimate(const QString& path, int qualityScale);

// Decodes a picture file, upright as its orientation says it is shown. When
// `atLeast` is not empty and the file is a JPEG, it is decoded at the
// smallest DCT scale (1/2, 1/4, 1/8) that still covers atLeast, which is
// much faster for thumbnails. The result is a 32-bit picture (ARGB32), or a
// null image with *error set; `readError` as for measurePicture.
// `damaged`, when given, is set when the file could be read only in part (a
// JPEG or GIF whose data ends before the picture does, a JPEG whose coded
// data the decoder finds damaged (JpegDecode.h), a PNG whose decoder
// stopped in its pixels): the picture is what could be read, its rest
// blank, grey or what the damaged data gives, and is never to be written
// over the file.
QImage decodePicture(const QString& path, QSize atLeast = QSize(), QString* error = nullptr,
                     QString* readError = nullptr, bool* damaged = nullptr);
// Decodes a whole picture, upright, in the form it is worked on and encoded from:
// 32-bit RGB (RGB32) when it has no transparency, as a JPEG decoder gives it,
// ARGB32 when it has. A null image with *error set when it cannot be read;
// `readError` and `damaged` as for decodePicture.
QImage decodeWorkingPicture(const QString& path, QString* error = nullptr, QString* readError = nullptr,
                            bool* damaged = nullptr);

// A new 32-bit picture of width x height with the whole of `picture` drawn
// into it (smooth scaling, proportions those of the given size). A null
// picture or a size below 1x1 gives a null image.
QImage scalePicture(const QImage& picture, qint64 width, qint64 height);

// The picture encoded as a JPEG file's bytes at the JPEG quality that the
// 0..1024 setting maps to. Empty with *error set when encoding fails.
// A picture that is another written again (resized, stamped, corrected)
// names it in `metadataFrom`: the new file keeps what that one carried
// (camera and date taken, the Exif block, colour profile, XMP, comments),
// its orientation set to upright as the pixels are (PictureMetadata.h).
QByteArray encodeJpeg(const QImage& picture, int qualityScale, QString* error = nullptr,
                      const QString& metadataFrom = QString());

// The name a JPEG export gives a destination name: the name up to its first
// dot (the whole name without a dot, empty when it begins with a dot),
// followed by ".jpg".
QString jpegNameFor(const QString& destinationName);

// The file a JPEG export of `destinationPath` writes: jpegNameFor() of its
// name, in its folder. When that name equals the destination's own name
// without regard to case ("IMG_1.JPG"), the destination's own spelling is
// kept, so rewriting a picture in place never leaves a second file beside it.
QString jpegPathFor(const QString& destinationPath);

// One version of a file's content as the disk tells it without reading
// it: its size and its modification time to the nanosecond. A file written
// again, or another file put in its place (`cp -p` of another photograph
// keeps that one's date, not this one's size and date both), has another
// stamp. Compared for equality only: an older date is another file too.
struct FileStamp {
    qint64 bytes = -1;
    qint64 modified = 0;  // nanoseconds since 1970
    bool isEmpty() const { return bytes < 0; }
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file `st` describes.
FileStamp stampOf(const struct stat& st);
// The stamp of the regular file at `path`, a link followed (the file a
// reader reads); empty when there is none.
FileStamp fileStamp(const QString& path);

struct ExportResult {
    bool written = false;
    QString path;    // the file that was (or would have been) written
    QString error;   // why nothing was written
    FileStamp stamp;  // with written, for the pictures written over themselves: the file as it was written
};

// Writes `picture` as a JPEG file for `destinationPath` (see jpegPathFor):
// through a temporary file in the same folder that then takes the final
// name, so a failed write leaves any earlier file whole. An existing file of
// the final name is replaced only when it is the destination itself (same
// name, or same name without regard to case); another file that happens to
// bear the final name (a.jpg beside the destination a.png) is never
// replaced and the export fails. The file gets the Finder type "JPEG" and
// `creator` (best effort).
ExportResult writeJpegFile(const QString& destinationPath, const QImage& picture, int qualityScale,
                           const QString& creator = QStringLiteral("prvw"));

// The check writeJpegFile makes before writing: `path` is the JPEG file it
// would write, `error` why it must not (empty when it may). With
// `exactName` the destination is the file itself, whatever its name
// (a thumbnail named by its own rule).
ExportResult checkJpegTarget(const QString& destinationPath, bool exactName = false);

// Writes already encoded JPEG bytes for `destinationPath`, by the rules of
// writeJpegFile (same file name, same refusals, temporary file and rename).
// `durable` false leaves out the flush to disk; only for files the program
// can make again (thumbnails), never for a picture of the user's.
// `exactName` as for checkJpegTarget.
ExportResult writeJpegBytes(const QString& destinationPath, const QByteArray& jpeg,
                            const QString& creator = QStringLiteral("prvw"), bool durable = true,
                            bool exactName = false);

// The format of a picture file as its content shows it ("jpeg", "png",
// "gif", ...), whatever its name says; empty when it is not a picture.
// `readError` as for measurePicture.
QByteArray pictureFormat(const QString& path, QString* readError = nullptr);

// The line a report gives a file that gave no picture: "<name> could not be
// read as a picture." for a file that was read and holds none, "<name> could
// not be read (<readError>)." for one the system would not let be read.
QString unreadableLine(const QString& name, const QString& readError);
// The line a report gives a picture that could be read only in part:
// "<name> is damaged: only part of the picture could be read."
QString damagedLine(const QString& name);
// The error a step gives a picture at `path` that it left as it is because
// it could be read only in part: "<path> is damaged: only part of the
// picture could be read".
QString damagedError(const QString& path);

// Whether a picture of this format is rewritten in place by the resize: JPEG
// and PNG; pictures of other formats (GIF) keep their size.
bool rewritableFormat(const QByteArray& format);

// The picture encoded in `format` ("jpeg" at the quality the 0..1024 setting
// maps to; "png" lossless, keeping transparency). Empty with *error set
// otherwise. `metadataFrom` as for encodeJpeg.
QByteArray encodePicture(const QImage& picture, const QByteArray& format, int qualityScale, QString* error = nullptr,
                         const QString& metadataFrom = QString());

// The check writePictureInPlace makes: the picture must be a plain file.
ExportResult checkInPlaceTarget(const QString& picturePath);

// Writes encoded bytes over the picture at `picturePath`, under its own
// name, through a temporary file and a rename (flushed to disk: the file is
// the user's). The file gets the Finder type of the format ("JPEG", "PNGf")
// and `creator` (best effort).
ExportResult writePictureInPlace(const QString& picturePath, const QByteArray& bytes, const QByteArray& format,
                                 const QString& creator = QStringLiteral("prvw"));

// Several pictures written over themselves at once: each as
// writePictureInPlace does, their flushes to disk started together and the
// folders flushed once. One result per write, in order.
struct InPlaceWrite {
    QString picturePath;
    QByteArray bytes;
    QByteArray format;
    QString creator;
};
std::vector<ExportResult> writePicturesInPlace(const std::vector<InPlaceWrite>& writes);

// One thumbnail or in-place rewrite, as a plain record: what to read, where
// to write, and the size rule.
struct ThumbnailRequest {
    QString source;                // picture or movie file
    QString destination;           // gives folder and name (may be the source itself)
    int quality = 512;             // 0..1024 scale
    qint64 size = 100;
    int mode = LongestSide;
    bool sourceIsMovie = false;    // take the movie's poster frame
    QString creator = QStringLiteral("prvw");
    // Set only for the in-place rewrite of the resize run (destination ==
    // source): the picture is written back under its own name in its own
    // format (JPEG or PNG; a picture of another format is refused and keeps
    // its size), keeping the metadata it carried (see encodeJpeg). Without
    // it, a request whose JPEG file would be the source itself is refused,
    // so a thumbnail never replaces its own picture.
    bool rewriteInPlace = false;
    // The destination is the thumbnail file itself, under the name its
    // thumbnail rule gives it (a name with dots in it included), rather than
    // the JPEG export's name up to the first dot.
    bool exactName = false;
    // A resize will follow at this size and mode (keepForSize > 0): decode at
    // what it needs too and leave the decode in the decode cache for it.
    qint64 keepForSize = 0;
    int keepForMode = LongestSide;
    // Take the decode the thumbnail job left in the decode cache, if any.
    bool useKeptDecode = false;
};

struct ThumbnailJob {
    bool written = false;
    QString writtenPath;           // the JPEG file written
    PictureSize sourceSize;        // the picture (or poster frame) read
    PictureSize size;              // the size written
    QString error;                 // empty when written, or when nothing had to be done
    QByteArray jpeg;               // the encoded file (renderThumbnail, makeThumbnail)
    QByteArray format;             // its format: "jpeg", or "png" for a PNG rewritten in place
    bool unreadable = false;       // the source could not be read (empty, damaged, not a picture)
    QString readError;             // with unreadable: why it could not be read, empty when it was read
                                   // and holds no picture (see measurePicture)
    bool damaged = false;          // the source could be read only in part (see decodePicture): a
                                   // thumbnail shows what could be read; an in-place rewrite is refused
};

// Decodes the source (at a reduced DCT scale when possible), scales it by the
// size rule and writes it as JPEG for the destination. Never writes over the
// source unless the request is the in-place rewrite (rewriteInPlace with the
// source as destination), and never over another file (see writeJpegFile). An unreadable source
// writes nothing and says why in `error`. A damaged source (read only in
// part) gets a thumbnail of what could be read, `damaged` set; it is never
// rewritten in place, since that would put the part over the whole.
// A thumbnail (not an in-place rewrite) records in itself what it was made
// from: the source's stamp as it was before it was read, the settings that
// shape it and whether it was read only in part (ThumbnailRecord.h).
ThumbnailJob makeThumbnail(const ThumbnailRequest& request);

// makeThumbnail without the write: decodes, scales and encodes, and checks
// the target, leaving the JPEG bytes in `jpeg` and the file to write in
// `writtenPath` (written stays false). For jobs that keep every change of
// the disk on their own thread: run this on the pool, then writeJpegBytes.
ThumbnailJob renderThumbnail(const ThumbnailRequest& request);

}  // namespace pictures
