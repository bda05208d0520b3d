#include "pictures/PictureWork.h"

#include "framework/AtomicFile.h"
#include "framework/FolderItem.h"
#include "framework/RegularFiles.h"
#include "pictures/DecodeCache.h"
#include "pictures/JpegDecode.h"
#include "pictures/JpegLayout.h"
#include "pictures/PictureMetadata.h"
#include "pictures/PictureOps.h"
#include "pictures/PngFile.h"
#include "pictures/ThumbnailRecord.h"
#include "platform/MovieInfo.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace pictures {

namespace {

// Pictures larger than this on a side are refused rather than allocated.
constexpr qint64 kMaxSide = kMaxPictureSide;
// What the image reader may allocate for one decoded picture, in MiB: the
// largest picture read, in the widest form it decodes one to (64-bit RGBA,
// a 16-bit PNG). Its own default is far below what a large photograph
// needs; beyond this it refuses, whatever the file says.
constexpr int kReaderLimitMiB = int((kMaxPicturePixels * 8 + (1 << 20) - 1) >> 20);
// What reading a movie's poster frame or a file we cannot measure is counted for.
constexpr qint64 kSmallWork = 8 * 1024 * 1024;
// What a JPEG coder holds beside the pictures: its rows and the file's buffer.
constexpr qint64 kCoderRows = 2 * 1024 * 1024;

qint64 atLeastOne(qint64 v) { return v < 1 ? 1 : v; }

// Gives the file the Finder type and creator (best effort: file systems
// without user extended attributes simply keep no type).
void setFinderTypeCreator(const QString& path, const QString& type, const QString& creator) {
    framework::FolderItem(path).SetMacTypeAndCreator(type, creator.left(4));
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Why a JPEG of `scans` scans is not read, as the reports give it.
QString tooManyScansReason(int scans) {
    return texts::Localized("Picture.TooManyScans", "it is damaged: it has %1 scans, more than the %2 a JPEG is "
                                                    "read through")
        .arg(scans)
        .arg(kJpegScanLimit);
}

// What a picture file's own structure says before a decoder reads it.
struct FileCheck {
    bool readable = true;  // false: no decoder may read it
    QString readError;     // why not, when it has a reason of its own (too large)
    bool damaged = false;  // its data ends before the picture does: what there is can be read
};

// What a GIF's blocks say: whether its data reaches its end (every block
// whole, up to its trailer, or for files written without one, to the end of
// the file just after a block; the decoder shows a GIF cut short without a
// word), and whether its data can cover the canvas the decoder draws it on
// and reserves first. That canvas is the GIF's screen (a side of it that is
// empty taken from the frames), and a GIF may leave most of it to its
// background colour: so a canvas of up to 16 megapixels (64 MB) is always
// taken, a larger one only when its frames' data can cover it (a code of
// the data, 3 to 12 bits, gives at most 4096 pixels). Otherwise 25 bytes
// could make the decoder reserve 300 MB.
struct GifBlocks {
    bool reachesEnd = false;
    bool canvasCoded = true;
};
constexpr qint64 kGifCanvasTaken = 16 * 1024 * 1024;
GifBlocks walkGif(QIODevice& file) {
    GifBlocks gif;
    const auto byte = [&file]() -> int {
        char c = 0;
        return file.getChar(&c) ? static_cast<unsigned char>(c) : -1;
    };
    const auto skip = [&file](qint64 count) { return file.skip(count) == count; };
    const auto word = [](const QByteArray& b, int at) -> qint64 {
        return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
    };
    // The sub-blocks of an extension or of a picture's data, to the empty
    // one; `bytes` grows by their data.
    const auto skipBlocks = [&](qint64& bytes) {
        for (;;) {
            const int length = byte();
            if (length < 0) return false;
            if (length == 0) return true;
            if (!skip(length)) return false;
            bytes += length;
        }
    };
    const QByteArray header = file.read(13);
    if (header.size() != 13 || !header.startsWith("GIF8")) return gif;
    const qint64 screenWidth = word(header, 6);
    const qint64 screenHeight = word(header, 8);
    qint64 framesWidth = 0, framesHeight = 0, pictureBytes = 0;
    const auto judge = [&] {
        const qint64 canvas =
            (screenWidth > 0 ? screenWidth : framesWidth) * (screenHeight > 0 ? screenHeight : framesHeight);
        gif.canvasCoded = canvas <= std::max(kGifCanvasTaken, (pictureBytes * 8 / 3 + 1) * 4096);
    };
    const int screen = static_cast<unsigned char>(header[10]);
    if ((screen & 0x80) && !skip(3 * (qint64(2) << (screen & 7)))) return gif;
    int pictures = 0;
    for (;;) {
        const int block = byte();
        if (block < 0 || block == 0x3B) {
            gif.reachesEnd = pictures > 0;
            break;
        }
        qint64 extensionBytes = 0;
        if (block == 0x21) {
            if (byte() < 0 || !skipBlocks(extensionBytes)) break;
        } else if (block == 0x2C) {
            const QByteArray descriptor = file.read(9);
            if (descriptor.size() != 9) break;
            framesWidth = std::max(framesWidth, word(descriptor, 0) + word(descriptor, 4));
            framesHeight = std::max(framesHeight, word(descriptor, 2) + word(descriptor, 6));
            const int local = static_cast<unsigned char>(descriptor[8]);
            if ((local & 0x80) && !skip(3 * (qint64(2) << (local & 7)))) break;
            if (byte() < 0 || !skipBlocks(pictureBytes)) break;
            ++pictures;
        } else {
            break;
        }
    }
    judge();
    return gif;
}

// Checks the picture file (at its start; left there) by what its first
// bytes say it is: whether a decoder may read it, one rule for every reader
// of pictures (measuring it for the pages, decoding it for a thumbnail or a
// rewrite), so that what one takes the others take too. What a file
// declares is weighed against what it holds before any decoder reserves
// memory for it: a PNG whose chunks declare more than it holds, or whose
// compressed pixels cannot hold the picture it declares; a JPEG whose
// decoding would reserve far more than its file's size can need and whose
// coded data cannot hold its picture (JpegExtent::decodable); a GIF whose
// data cannot cover the canvas it is drawn on. Each is no readable picture,
// and one larger than a picture may be is refused with the reason. With
// `wholeData` (before decoding) the data of a JPEG is walked to its end, to
// tell a file cut short, which is read as far as it goes.
FileCheck checkFile(QIODevice& file, bool wholeData) {
    FileCheck check;
    const QByteArray start = file.peek(8);
    if (start.startsWith("\x89PNG")) {
        const std::optional<PngLayout> png = parsePngLayout(file);
        if (png) check.readError = tooLargeReason(png->width, png->height);
        check.readable = png && check.readError.isEmpty() && !png->chunkPastEnd && png->pixelsCanFit();
        check.damaged = png && png->pixelsCutShort;
    } else if (start.startsWith("\xFF\xD8")) {
        if (const std::optional<JpegExtent> extent = walkJpegData(file, wholeData)) {
            check.readError = tooLargeReason(extent->width, extent->height);
            // Scans past the limit would each go over the picture again:
            // told by the walk, before the decoder spends anything on them.
            if (check.readError.isEmpty() && wholeData && extent->scans > kJpegScanLimit)
                check.readError = tooManyScansReason(extent->scans);
            check.readable = check.readError.isEmpty() && extent->decodable();
            check.damaged = wholeData && !extent->reachesEnd;
        }
    } else if (start.startsWith("GIF8")) {
        // Its blocks are skipped, not read: a short walk whatever the file.
        const GifBlocks gif = walkGif(file);
        check.readable = gif.canvasCoded;
        check.damaged = !gif.reachesEnd;
    }
    file.seek(0);
    return check;
}

}  // namespace

QString tooLargeReason(qint64 width, qint64 height) {
    if (width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels) return {};
    return texts::Localized("Picture.TooLarge", "it is too large: %1 x %2 pixels, more than the %3 megapixels "
                                                "a picture may have")
        .arg(width)
        .arg(height)
        .arg(kMaxPicturePixels / 1000000);
}

PictureSize targetSize(qint64 w, qint64 h, qint64 size, int mode) {
    if (w <= 0 || h <= 0 || size <= 0) return {};
    switch (mode) {
    case FixedWidth:
        return {size, atLeastOne(size * h / w)};
    case FixedHeight:
        return {atLeastOne(size * w / h), size};
    case LongestSide:
        if (w <= h && size <= h) return {atLeastOne(size * w / h), size};
        if (h <= w && size <= w) return {size, atLeastOne(size * h / w)};
        return {w, h};
    case Percentage:
        return {atLeastOne(size * w / 100), atLeastOne(size * h / 100)};
    default:
        return {};
    }
}

int jpegQualityFromScale(int scale) {
    struct Point { int scale; int quality; };
    static constexpr Point points[] = {{0, 30}, {256, 50}, {512, 75}, {768, 90}, {1023, 95}, {1024, 100}};
    if (scale <= points[0].scale) return points[0].quality;
    for (size_t i = 1; i < std::size(points); ++i) {
        if (scale <= points[i].scale) {
            const Point a = points[i - 1], b = points[i];
            const double q = a.quality + double(scale - a.scale) * (b.quality - a.quality) / (b.scale - a.scale);
            return int(std::lround(q));
        }
    }
    return 100;
}

namespace {

// The Exif orientation of the picture the reader reads: from the file's own
// header for JPEG and PNG (one reading of it for the sizes, the decode and
// the metadata written again), from the reader for other formats (a TIFF's
// orientation tag).
int orientationOf(QImageReader& reader, const QString& path, const QByteArray& format) {
    if (format == "jpeg" || format == "png") return readOrientation(path);
    static constexpr int fromTransformation[8] = {1, 2, 4, 3, 6, 7, 5, 8};
    const int t = int(reader.transformation());
    return t >= 0 && t < 8 ? fromTransformation[t] : 1;
}

}  // namespace

PictureSize measurePicture(const QString& path, QString* readError) {
    if (readError) readError->clear();
    const std::unique_ptr<QFile> file = framework::OpenRegularQFile(path, framework::kMaxPictureBytes, readError);
    if (!file) return {};
    const FileCheck check = checkFile(*file, /*wholeData=*/false);
    if (!check.readable) {
        if (readError) *readError = check.readError;
        return {};
    }
    QImageReader reader(file.get());
    reader.setAutoTransform(false);
    const QSize s = reader.size();
    if (!s.isValid() || s.isEmpty()) return {};
    if (const QString tooLarge = tooLargeReason(s.width(), s.height()); !tooLarge.isEmpty()) {
        if (readError) *readError = tooLarge;
        return {};
    }
    // The picture as it is shown: its sides swap when it stands turned.
    if (orientationSwapsSides(orientationOf(reader, path, reader.format().toLower()))) return {s.height(), s.width()};
    return {s.width(), s.height()};
}

qint64 workingMemoryEstimate(const QString& path) { return workingMemoryEstimate(measurePicture(path)); }

qint64 workingMemoryEstimate(PictureSize size) {
    if (size.isEmpty()) return kSmallWork;
    // 4 bytes a pixel for the decoded picture, up to 6 more for the
    // coefficients a progressive JPEG is decoded from.
    return std::max(kSmallWork, size.width * size.height * 10);
}

namespace {

// A side of a JPEG read at 1/denom of its size, as the decoder rounds it.
qint64 scaledSide(qint64 side, int denom) { return (side + denom - 1) / denom; }

// libjpeg decodes at 1/2, 1/4 or 1/8 of the size directly: the smallest of
// these scales that still covers `atLeast` (the smooth scaling does the
// rest), as its denominator; 1 to read the whole size.
int jpegScaleFor(PictureSize full, QSize atLeast) {
    if (full.isEmpty() || !atLeast.isValid() || atLeast.isEmpty()) return 1;
    for (int denom : {8, 4, 2}) {
        if (scaledSide(full.width, denom) >= atLeast.width() && scaledSide(full.height, denom) >= atLeast.height())
            return denom;
    }
    return 1;
}

// What a thumbnail request reads of a picture of size `header`: the size
// its decode must cover, and the size the resize that follows will want
// of it (empty when none is to be kept).
struct DecodeSizes {
    QSize atLeast;
    PictureSize later;
};
DecodeSizes decodeSizesFor(const ThumbnailRequest& request, PictureSize header) {
    DecodeSizes sizes;
    const PictureSize wanted = targetSize(header.width, header.height, request.size, request.mode);
    if (!wanted.isEmpty() && wanted.width <= kMaxSide && wanted.height <= kMaxSide)
        sizes.atLeast = QSize(int(wanted.width), int(wanted.height));
    if (request.keepForSize > 0) {
        const PictureSize later = targetSize(header.width, header.height, request.keepForSize, request.keepForMode);
        // Worth keeping only while the picture is larger than the resize makes it.
        if (!later.isEmpty() && later.width <= kMaxSide && later.height <= kMaxSide &&
            (later.width < header.width || later.height < header.height)) {
            sizes.atLeast = sizes.atLeast.expandedTo(QSize(int(later.width), int(later.height)));
            sizes.later = later;
        }
    }
    return sizes;
}

}  // namespace

qint64 workingMemoryEstimate(const ThumbnailRequest& request) {
    if (request.sourceIsMovie) return kSmallWork;
    const std::optional<JpegLayout> jpeg = readJpegLayout(request.source);
    if (!jpeg) return workingMemoryEstimate(measurePicture(request.source));
    // Refused before it is decoded.
    if (!tooLargeReason(jpeg->width, jpeg->height).isEmpty()) return kSmallWork;
    // The size rules work on the picture as it is shown.
    const bool turned = orientationSwapsSides(jpeg->orientation);
    const PictureSize full{turned ? jpeg->height : jpeg->width, turned ? jpeg->width : jpeg->height};
    const int denom = jpegScaleFor(full, decodeSizesFor(request, full).atLeast);
    const qint64 decoded = scaledSide(full.width, denom) * scaledSide(full.height, denom) * 4;
    // The decode, the copy kept for the resize and the scaled picture are
    // each at most the decode's size (a decode turned upright is copied,
    // and let go of before the others are made); the decoder's rows and the
    // file's buffer take a little more; a progressive picture's coefficients
    // are held whole, whatever the scale.
    return kCoderRows + 3 * decoded + jpeg->bufferedBytes();
}

qint64 rewriteMemoryEstimate(const QString& path, int qualityScale) {
    const std::optional<JpegLayout> jpeg = readJpegLayout(path);
    if (!jpeg) return workingMemoryEstimate(measurePicture(path));
    if (!tooLargeReason(jpeg->width, jpeg->height).isEmpty()) return kSmallWork;
    const qint64 pixels = jpeg->width * jpeg->height;
    // Read: the picture, and a progressive picture's coefficients; a picture
    // turned upright a quarter is copied once the decoder is done.
    const qint64 reading =
        std::max(4 * pixels + jpeg->bufferedBytes(), orientationSwapsSides(jpeg->orientation) ? 8 * pixels : 0);
    // Written: the picture, the encoder's coefficients of the whole picture
    // (it chooses its code tables from them; 4:2:0, 3 bytes a pixel) and the
    // file's bytes, more of them at the highest qualities.
    const qint64 fileBytes = jpegQualityFromScale(qualityScale) >= 95 ? 3 * pixels : pixels;
    const qint64 writing = 4 * pixels + 3 * pixels + fileBytes;
    return kCoderRows + std::max(reading, writing);
}

namespace {

// The picture as its reader gives it, turned as its orientation says it is
// shown: 32-bit RGB without alpha for a JPEG (the decoder's own output),
// whatever suits the file for other formats. `atLeast` is a size of the
// picture as it is shown.
QImage decodeUpright(const QString& path, QSize atLeast, QString* error, QString* readError = nullptr,
                     bool* damaged = nullptr) {
    // What the reader may allocate for a picture: Qt's own default refuses
    // camera pictures of 100 megapixels; beyond the largest picture read, it
    // refuses whatever the file says.
    static std::once_flag limitSet;
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(kReaderLimitMiB); });
    if (damaged) *damaged = false;
    QString unreadable;
    const std::unique_ptr<QFile> file = framework::OpenRegularQFile(path, framework::kMaxPictureBytes, &unreadable);
    if (readError) *readError = file ? QString() : unreadable;
    if (!file) {
        if (error) *error = QStringLiteral("Not a readable picture: %1 (%2)").arg(path, unreadable);
        return {};
    }
    // Weighed before a decoder reserves anything for it.
    const FileCheck check = checkFile(*file, /*wholeData=*/true);
    if (!check.readable) {
        if (readError) *readError = check.readError;
        if (error)
            *error = check.readError.isEmpty() ? QStringLiteral("Not a readable picture: %1").arg(path)
                                               : QStringLiteral("%1 is not read: %2").arg(path, check.readError);
        return {};
    }
    const auto refuseTooLarge = [&](const QString& tooLarge) {
        if (readError) *readError = tooLarge;
        if (error) *error = QStringLiteral("%1 is not read: %2").arg(path, tooLarge);
    };
    if (file->peek(2) == "\xFF\xD8") {
        // A JPEG is read by libjpeg itself, which tells damaged data apart.
        const int orientation = readOrientation(path);
        QString tooLarge;
        JpegDecoded decoded = decodeJpeg(*file, [&](QSize stored) {
            tooLarge = tooLargeReason(stored.width(), stored.height());
            if (!tooLarge.isEmpty()) return 0;
            // The decoder scales the picture as it is stored.
            return jpegScaleFor(PictureSize{stored.width(), stored.height()},
                                orientationSwapsSides(orientation) ? atLeast.transposed() : atLeast);
        });
        if (!tooLarge.isEmpty()) {
            refuseTooLarge(tooLarge);
            return {};
        }
        if (decoded.image.isNull()) {
            if (error) *error = QStringLiteral("Could not decode the picture %1: %2").arg(path, decoded.error);
            return {};
        }
        if (damaged) *damaged = decoded.damaged || check.damaged;
        return turnUpright(std::move(decoded.image), orientation);
    }
    QImageReader reader(file.get());
    reader.setAutoTransform(false);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty()) {
        if (error) *error = QStringLiteral("Not a readable picture: %1 (%2)").arg(path, reader.errorString());
        return {};
    }
    const QSize full = reader.size();
    if (const QString tooLarge = full.isValid() ? tooLargeReason(full.width(), full.height()) : QString();
        !tooLarge.isEmpty()) {
        refuseTooLarge(tooLarge);
        return {};
    }
    const int orientation = orientationOf(reader, path, format);
    QImage image;
    // A decoder that stops in the pixels (a PNG cut short) gives what it
    // read, the rest blank, and says it failed.
    const bool whole = reader.read(&image);
    if (image.isNull()) {
        if (error) *error = QStringLiteral("Could not decode the picture %1: %2").arg(path, reader.errorString());
        return {};
    }
    if (damaged) *damaged = !whole || check.damaged;
    return turnUpright(std::move(image), orientation);
}

// The picture in the form it is scaled and encoded from: 32-bit RGB when it
// has no transparency (no conversion at all for a JPEG), 32-bit ARGB when
// it has.
QImage workingForm(QImage image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return std::move(image).convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Smooth scaling (area-averaging when shrinking, bilinear when enlarging)
// that keeps the working form. Opaque pictures are scaled as they are; only
// pictures with transparency go through premultiplied alpha and back.
QImage scaleWorking(const QImage& src, qint64 width, qint64 height) {
    if (src.isNull() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return {};
    if (src.width() == width && src.height() == height) return src;
    QImage scaled = src.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.format() != src.format()) scaled = std::move(scaled).convertToFormat(src.format());
    return scaled;
}

// The encoded file with the metadata of the picture at `metadataFrom`
// carried in (none when it is empty).
QByteArray keepMetadata(QByteArray encoded, const QByteArray& format, const QString& metadataFrom, QSize size) {
    if (metadataFrom.isEmpty()) return encoded;
    return withMetadata(encoded, format, readPictureMetadata(metadataFrom), size);
}

}  // namespace

QImage decodeWorkingPicture(const QString& path, QString* error, QString* readError, bool* damaged) {
    return workingForm(decodeUpright(path, QSize(), error, readError, damaged));
}

QImage decodePicture(const QString& path, QSize atLeast, QString* error, QString* readError, bool* damaged) {
    QImage image = decodeUpright(path, atLeast, error, readError, damaged);
    if (image.isNull()) return {};
    return std::move(image).convertToFormat(QImage::Format_ARGB32);
}

QImage scalePicture(const QImage& picture, qint64 width, qint64 height) {
    if (picture.isNull()) return {};
    return scaleWorking(picture.convertToFormat(QImage::Format_ARGB32), width, height);
}

QByteArray encodeJpeg(const QImage& picture, int qualityScale, QString* error, const QString& metadataFrom) {
    if (picture.isNull()) {
        if (error) *error = QStringLiteral("No picture to write");
        return {};
    }
    // JPEG has no transparency: a picture that has some is flattened onto
    // white, as it is shown on a page.
    QImage flat;
    if (picture.hasAlphaChannel()) {
        flat = QImage(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    } else {
        flat = picture.convertToFormat(QImage::Format_RGB32);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQualityFromScale(qualityScale));
    writer.setOptimizedWrite(true);
    if (!writer.write(flat)) {
        if (error) *error = QStringLiteral("JPEG encoding failed: %1").arg(writer.errorString());
        return {};
    }
    buffer.close();
    return keepMetadata(std::move(bytes), "jpeg", metadataFrom, flat.size());
}

QString jpegNameFor(const QString& destinationName) {
    const qsizetype dot = destinationName.indexOf(QLatin1Char('.'));
    const QString body = dot < 0 ? destinationName : destinationName.left(dot);
    return body + QStringLiteral(".jpg");
}

QString jpegPathFor(const QString& destinationPath) {
    const QFileInfo info(destinationPath);
    const QString name = info.fileName();
    QString finalName = jpegNameFor(name);
    if (finalName.compare(name, Qt::CaseInsensitive) == 0) finalName = name;
    return QDir(info.absolutePath()).filePath(finalName);
}

ExportResult checkJpegTarget(const QString& destinationPath, bool exactName) {
    ExportResult result;
    if (destinationPath.isEmpty()) {
        result.error = QStringLiteral("No destination for the JPEG file");
        return result;
    }
    const QFileInfo dest(destinationPath);
    result.path = exactName ? dest.absoluteFilePath() : jpegPathFor(destinationPath);
    const QFileInfo target(result.path);
    if (!exactName && target.fileName() == QStringLiteral(".jpg")) {
        result.error = QStringLiteral("The name %1 leaves no name for its JPEG file").arg(dest.fileName());
        return result;
    }
    if (target.exists() || target.isSymLink()) {
        const bool isDestination = target.fileName() == dest.fileName();
        if (!isDestination) {
            result.error = QStringLiteral("%1 already exists and is another file; it is left alone").arg(result.path);
            return result;
        }
        if (!target.isFile() || target.isSymLink()) {
            result.error = QStringLiteral("%1 is not a plain file; it is left alone").arg(result.path);
            return result;
        }
    }
    return result;
}

ExportResult writeJpegFile(const QString& destinationPath, const QImage& picture, int qualityScale,
                           const QString& creator) {
    ExportResult result = checkJpegTarget(destinationPath);
    if (!result.error.isEmpty()) return result;
    QString error;
    const QByteArray bytes = encodeJpeg(picture, qualityScale, &error);
    if (bytes.isEmpty()) {
        result.error = error;
        return result;
    }
    return writeJpegBytes(destinationPath, bytes, creator);
}

ExportResult writeJpegBytes(const QString& destinationPath, const QByteArray& jpeg, const QString& creator,
                            bool durable, bool exactName) {
    ExportResult result = checkJpegTarget(destinationPath, exactName);
    if (!result.error.isEmpty()) return result;
    if (jpeg.isEmpty()) {
        result.error = QStringLiteral("No JPEG data to write");
        return result;
    }
    QString error;
    if (!framework::WriteFileAtomically(result.path, jpeg, &error, durable)) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(result.path, error);
        return result;
    }
    setFinderTypeCreator(result.path, QStringLiteral("JPEG"), creator);
    result.written = true;
    return result;
}

namespace {
// Why a source gave no picture: the system's reason when it would not let the
// file be read.
QString notReadable(const QString& source, const QString& readError) {
    return readError.isEmpty() ? QStringLiteral("Not a readable picture: %1").arg(source) : readError;
}
}  // namespace

ThumbnailJob renderThumbnail(const ThumbnailRequest& request) {
    ThumbnailJob job;
    if (request.source.isEmpty() || request.destination.isEmpty()) {
        job.error = QStringLiteral("No source or destination given");
        return job;
    }
    // A thumbnail never takes its source's place: only the in-place rewrite
    // (destination == source) may write over the source.
    const QString finalPath =
        request.exactName ? QFileInfo(request.destination).absoluteFilePath() : jpegPathFor(request.destination);
    const QString sourcePath = QFileInfo(request.source).absoluteFilePath();
    if (request.rewriteInPlace) {
        if (QFileInfo(request.destination).absoluteFilePath() != sourcePath) {
            job.error = QStringLiteral("A picture is rewritten only in its own place: %1").arg(request.destination);
            return job;
        }
        // The picture keeps its name and its format; only the formats we can
        // write back are rewritten.
        job.format = pictureFormat(request.source, &job.readError);
        if (!rewritableFormat(job.format)) {
            job.unreadable = job.format.isEmpty();
            job.error = job.format.isEmpty() ? notReadable(request.source, job.readError)
                                             : QStringLiteral("%1 is a %2 picture, which is not rewritten")
                                                   .arg(request.source, QString::fromLatin1(job.format.toUpper()));
            return job;
        }
    } else {
        job.format = "jpeg";
        if (QFileInfo(finalPath).absoluteFilePath() == sourcePath || sameFile(finalPath, request.source)) {
            job.error = QStringLiteral("The JPEG file %1 would replace its own source picture").arg(finalPath);
            return job;
        }
    }

    // A thumbnail records the source as it was before it was read: one
    // changed while it is read is not taken for what was read.
    const PictureVersion before = request.rewriteInPlace ? PictureVersion() : pictureVersion(request.source);
    QImage picture;
    QString error;
    if (request.sourceIsMovie) {
        picture = platform::moviePosterFrame(request.source, &error);
        if (!picture.isNull()) job.sourceSize = {picture.width(), picture.height()};
    } else {
        const PictureSize header = measurePicture(request.source, &job.readError);
        if (header.isEmpty()) {
            job.error = notReadable(request.source, job.readError);
            job.unreadable = true;
            return job;
        }
        job.sourceSize = header;
        const DecodeSizes sizes = decodeSizesFor(request, header);
        const QSize atLeast = sizes.atLeast;
        const PictureSize later = sizes.later;
        // A kept decode is of the whole picture: a damaged one is never kept.
        if (request.useKeptDecode) picture = decodecache::Take(request.source, atLeast);
        if (picture.isNull())
            picture = workingForm(decodeUpright(request.source, atLeast, &error, &job.readError, &job.damaged));
        if (job.damaged && request.rewriteInPlace) {
            // What could be read, written over the whole, would lose the rest.
            job.error = damagedError(request.source);
            return job;
        }
        // Kept already scaled to the resize size: the resize would scale this
        // same decode to it, so its picture comes out the same, and the cache
        // holds several times more pictures.
        if (!later.isEmpty() && !picture.isNull() && !job.damaged)
            decodecache::Offer(request.source, scaleWorking(picture, later.width, later.height));
    }
    if (picture.isNull()) {
        job.error = error.isEmpty() ? QStringLiteral("Nothing to read in %1").arg(request.source) : error;
        job.unreadable = true;
        return job;
    }
    // The size rule works on the picture's own size, not the reduced decode.
    job.size = targetSize(job.sourceSize.width, job.sourceSize.height, request.size, request.mode);
    if (job.size.isEmpty()) {
        job.error = QStringLiteral("The size settings leave nothing to draw for %1").arg(request.source);
        return job;
    }
    const QImage scaled = scaleWorking(workingForm(picture), job.size.width, job.size.height);
    if (scaled.isNull()) {
        job.error = QStringLiteral("Could not scale %1 to %2 x %3")
                        .arg(request.source).arg(job.size.width).arg(job.size.height);
        return job;
    }
    // Refuse early what the write would refuse, so no work is wasted on it.
    const ExportResult target =
        request.rewriteInPlace ? checkInPlaceTarget(request.destination)
                               : checkJpegTarget(request.destination, request.exactName);
    job.writtenPath = target.path;
    if (!target.error.isEmpty()) {
        job.error = target.error;
        return job;
    }
    // A picture written again in its own place keeps what it carried.
    job.jpeg = encodePicture(scaled, job.format, request.quality, &job.error,
                             request.rewriteInPlace ? request.source : QString());
    if (!request.rewriteInPlace && !job.jpeg.isEmpty() && !before.isEmpty()) {
        // And the digest of a picture's bytes, taken while the file is as it
        // was when it was read: one that changed in between vouches for none.
        const qint64 digest = request.sourceIsMovie ? kNoDigest : fileDigest(request.source);
        const bool steady = pictureVersion(request.source) == before;
        job.jpeg = withThumbnailOrigin(job.jpeg, {before, steady ? digest : kNoDigest, shapeOf(request), job.damaged});
    }
    return job;
}

ThumbnailJob makeThumbnail(const ThumbnailRequest& request) {
    ThumbnailJob job = renderThumbnail(request);
    if (job.jpeg.isEmpty()) return job;
    // A thumbnail can be made again; a picture rewritten in place is the user's.
    const ExportResult written = request.rewriteInPlace
                                     ? writePictureInPlace(request.destination, job.jpeg, job.format, request.creator)
                                     : writeJpegBytes(request.destination, job.jpeg, request.creator,
                                                      /*durable=*/false, request.exactName);
    job.written = written.written;
    job.writtenPath = written.path;
    job.error = written.error;
    return job;
}

FileStamp stampOf(const struct stat& st) {
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

FileStamp fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return stampOf(st);
}

QByteArray pictureFormat(const QString& path, QString* readError) {
    if (readError) readError->clear();
    const std::unique_ptr<QFile> file = framework::OpenRegularQFile(path, framework::kMaxPictureBytes, readError);
    if (!file) return {};
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    return reader.format().toLower();
}

QString unreadableLine(const QString& name, const QString& readError) {
    if (readError.isEmpty()) return Constantes::PictureUnreadable().arg(name);
    return Constantes::PictureNotRead().arg(name, readError);
}

QString damagedLine(const QString& name) {
    return texts::Localized("Picture.Damaged", "%1 is damaged: only part of the picture could be read.").arg(name);
}

QString damagedError(const QString& path) {
    return QStringLiteral("%1 is damaged: only part of the picture could be read").arg(path);
}

bool rewritableFormat(const QByteArray& format) { return format == "jpeg" || format == "png"; }

QByteArray encodePicture(const QImage& picture, const QByteArray& format, int qualityScale, QString* error,
                         const QString& metadataFrom) {
    if (format == "jpeg") return encodeJpeg(picture, qualityScale, error, metadataFrom);
    if (format != "png") {
        if (error) *error = QStringLiteral("Pictures are not written as %1").arg(QString::fromLatin1(format));
        return {};
    }
    if (picture.isNull()) {
        if (error) *error = QStringLiteral("No picture to write");
        return {};
    }
    // PNG keeps the picture's transparency; the compression is lossless, so
    // the quality setting does not apply.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture)) {
        if (error) *error = QStringLiteral("PNG encoding failed: %1").arg(writer.errorString());
        return {};
    }
    buffer.close();
    return keepMetadata(std::move(bytes), "png", metadataFrom, picture.size());
}

ExportResult checkInPlaceTarget(const QString& picturePath) {
    ExportResult result;
    result.path = QFileInfo(picturePath).absoluteFilePath();
    const QFileInfo target(result.path);
    if (!target.isFile() || target.isSymLink())
        result.error = QStringLiteral("%1 is not a plain file; it is left alone").arg(result.path);
    return result;
}

ExportResult writePictureInPlace(const QString& picturePath, const QByteArray& bytes, const QByteArray& format,
                                 const QString& creator) {
    return writePicturesInPlace({{picturePath, bytes, format, creator}}).front();
}

std::vector<ExportResult> writePicturesInPlace(const std::vector<InPlaceWrite>& writes) {
    std::vector<ExportResult> results(writes.size());
    std::vector<std::unique_ptr<framework::AtomicFileWriter>> files(writes.size());
    std::vector<framework::AtomicFileWriter*> ready;
    std::vector<FileStamp> stamps(writes.size());
    for (size_t i = 0; i < writes.size(); ++i) {
        const InPlaceWrite& w = writes[i];
        ExportResult& result = results[i];
        result = checkInPlaceTarget(w.picturePath);
        if (!result.error.isEmpty()) continue;
        if (w.bytes.isEmpty() || !rewritableFormat(w.format)) {
            result.error = QStringLiteral("Nothing to write over %1").arg(result.path);
            continue;
        }
        files[i] = std::make_unique<framework::AtomicFileWriter>(result.path);
        if (!files[i]->Open() || !files[i]->Write(w.bytes)) {
            result.error = QStringLiteral("Cannot write %1: %2").arg(result.path, files[i]->ErrorString());
            continue;
        }
        // Its size and date as written: naming it and flushing it change neither.
        struct stat written {};
        if (::fstat(files[i]->Handle(), &written) == 0) stamps[i] = stampOf(written);
        files[i]->StartFlush();
        ready.push_back(files[i].get());
    }
    framework::AtomicFileWriter::CommitTogether(ready);
    for (size_t i = 0; i < writes.size(); ++i) {
        if (!files[i] || !results[i].error.isEmpty()) continue;
        if (!files[i]->ErrorString().isEmpty()) {
            results[i].error = QStringLiteral("Cannot write %1: %2").arg(results[i].path, files[i]->ErrorString());
            continue;
        }
        setFinderTypeCreator(results[i].path, writes[i].format == "png" ? QStringLiteral("PNGf") : QStringLiteral("JPEG"),
                             writes[i].creator);
        results[i].written = true;
        results[i].stamp = stamps[i];
    }
    return results;
}

}  // namespace pictures
