/*
 * Reads a PNG file into an ARGB32 picture and writes a picture back as an RGBA PNG, with libpng
 * working on byte arrays in memory. Reading first walks the chunk headers to learn the declared
 * size and how many compressed pixel bytes are present, and weighs one against the other before
 * libpng starts. Both directions hand libpng small callbacks for input, output and errors, and an
 * error jumps back to the setjmp point of the running function, which frees what it allocated. The
 * jump runs no destructors, so what the code between allocates is held through pointers declared
 * before setjmp.
 */
#include "pictures/PngFile.h"

#include "framework/AtomicFile.h"
#include "framework/RegularFiles.h"
#include "pictures/PictureWork.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <limits>
#include <cstdio>
#include <vector>

namespace pictures {

namespace {

// What libpng may reserve for the data of one chunk it keeps (a text, a
// colour profile; the pixels are read in pieces whatever their chunks say),
// and how many such chunks it keeps.
constexpr png_alloc_size_t kMaxChunkBytes = 16 * 1024 * 1024;
constexpr png_uint_32 kMaxChunksKept = 256;
// More chunks than this are not walked (a picture of 2 GB in the smallest
// pixel chunks encoders write has a quarter of them).
constexpr int kMaxChunksWalked = 1 << 20;
// Deflate gives at most this many bytes of one.
constexpr qint64 kMaxInflateRatio = 1032;

// The bytes are borrowed, so the array must outlive the libpng read; pos never passes its end.
struct ReadState {
    const QByteArray* bytes;
    size_t pos = 0;
};

// libpng expects exactly length bytes or no return at all, so a short buffer ends in png_error,
// which jumps out before memcpy could read past the end.
void readFromBuffer(png_structp png, png_bytep out, png_size_t length) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    if (st->pos + length > size_t(st->bytes->size())) png_error(png, "unexpected end of file");
    memcpy(out, st->bytes->constData() + st->pos, length);
    st->pos += length;
}

void writeToBuffer(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// The output is memory, so there is nothing to flush. Passing null instead would select libpng's
// default, which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

void warningIgnored(png_structp, png_const_charp) {}

// A plain array in the caller's frame keeps the message across the jump without needing a
// destructor.
struct ErrorText {
    char text[256] = {};
};

// libpng requires that an error handler does not return. The message is copied before the jump and
// cut to 255 characters.
[[noreturn]] void errorToLongjmp(png_structp png, png_const_charp message) {
    auto* e = static_cast<ErrorText*>(png_get_error_ptr(png));
    if (e) snprintf(e->text, sizeof e->text, "%s", message);
    png_longjmp(png, 1);
}

}  // namespace

// Counts the bytes the pixels take once inflated, before any conversion. An unknown colour type
// counts as 0 channels, leaving one byte a row.
qint64 PngLayout::rawBytes() const {
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int channels = colorType >= 0 && colorType < 7 ? kChannels[colorType] : 0;
    const qint64 bitsPerPixel = qint64(channels) * depth;
    // Sides up to 2^31 and 64 bits a pixel: a row takes at most 2^34 bytes,
    // and the whole is counted up to the largest number it can be.
    constexpr qint64 kMost = std::numeric_limits<qint64>::max();
    const auto rows = [&](qint64 w, qint64 h) -> qint64 {
        if (w <= 0 || h <= 0) return 0;
        // Each row starts with a filter byte and is padded to whole bytes: 10 pixels of 1 bit take
        // 1 + 17 / 8 = 3 bytes.
        const qint64 row = 1 + (w * bitsPerPixel + 7) / 8;
        return row > kMost / h ? kMost : h * row;
    };
    if (!interlaced) return rows(width, height);
    // The seven passes of Adam7: where each starts and how far apart its
    // pixels lie, across and down.
    static constexpr int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static constexpr int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    qint64 total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        // Rounds up to the pixels this pass holds. In the second pass, which starts at column 4
        // with step 8, a width of 5 gives 8 / 8 = 1 and a width of 4 gives 7 / 8 = 0; an empty
        // pass adds no rows.
        const qint64 w = (width - kStart[pass][0] + kStep[pass][0] - 1) / kStep[pass][0];
        const qint64 h = (height - kStart[pass][1] + kStep[pass][1] - 1) / kStep[pass][1];
        // Adds without overflow: the total is lowered first so that the sum stops at kMost.
        total = std::min(kMost - rows(w, h), total) + rows(w, h);
    }
    return total;
}

// A 1000 x 1000 picture of 8-bit RGBA needs 1000 * 4001 = 4001000 raw bytes, so at least 3813
// compressed bytes, since (3813 + 64) * 1032 = 4001064. When the walk stopped early the count is
// incomplete, and the answer is yes.
bool PngLayout::pixelsCanFit() const {
    // A zlib stream has a few bytes of its own beside the compressed blocks.
    return !walkedAll || (pixelDataBytes + 64) * kMaxInflateRatio >= rawBytes();
}

// Reads from the device's current position, which must be the start of the file. No result means
// the signature or header chunk is unusable; later trouble ends the walk and returns what was
// gathered, with flags.
std::optional<PngLayout> parsePngLayout(QIODevice& device) {
    static const QByteArray kSignature = QByteArrayLiteral("\x89PNG\r\n\x1A\n");
    if (device.read(kSignature.size()) != kSignature) return std::nullopt;
    const qint64 size = device.size();
    PngLayout layout;
    for (int n = 0;; ++n) {
        if (n == kMaxChunksWalked) {
            layout.walkedAll = false;
            break;
        }
        const QByteArray header = device.read(8);
        if (header.size() != 8) {
            if (n == 0) return std::nullopt;
            break;  // no end chunk: what came before is read as it is
        }
        const qint64 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.mid(4);
        // Bytes left after the chunk's length and type; a whole chunk needs its data plus 4 bytes
        // of checksum.
        const qint64 left = size - device.pos();
        if (n == 0) {
            // The header chunk comes first, whole.
            unsigned char ihdr[13];
            if (type != "IHDR" || length != 13 || device.read(reinterpret_cast<char*>(ihdr), 13) != 13)
                return std::nullopt;
            layout.width = qFromBigEndian<quint32>(ihdr);
            layout.height = qFromBigEndian<quint32>(ihdr + 4);
            layout.depth = ihdr[8];
            layout.colorType = ihdr[9];
            layout.interlaced = ihdr[12] != 0;
            if (layout.width == 0 || layout.height == 0 || layout.width > 0x7FFFFFFF || layout.height > 0x7FFFFFFF)
                return std::nullopt;
            if (!device.skip(4)) return std::nullopt;
            continue;
        }
        if (type == "IDAT") {
            // Only bytes really present count, so a chunk declaring more than the file holds
            // cannot make the pixels seem to fit.
            layout.pixelDataBytes += std::min(length, std::max<qint64>(left, 0));
            if (length + 4 > left) {
                // Kept apart from chunkPastEnd, which readPng refuses outright; cut pixel data is
                // judged there by pixelsCanFit and then by libpng.
                layout.pixelsCutShort = true;
                break;
            }
        } else if (length + 4 > left) {
            layout.chunkPastEnd = true;
            break;
        }
        if (type == "IEND") break;
        if (device.skip(length + 4) != length + 4) break;
    }
    return layout;
}

QImage readPng(const QString& path, QString* error) {
    QByteArray bytes;
    QString why;
    if (!framework::ReadRegularFile(path, framework::kMaxPictureBytes, &bytes, &why)) {
        if (error) *error = QStringLiteral("Cannot open %1: %2").arg(path, why);
        return {};
    }
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0) {
        if (error) *error = QStringLiteral("%1 is not a PNG file").arg(path);
        return {};
    }
    // What the file declares is weighed against what it holds before
    // anything is reserved for it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<PngLayout> layout = parsePngLayout(buffer);
    // Without a layout the file still goes on to libpng, which reports its own error, and the size
    // is checked again after png_read_info.
    if (layout) {
        if (const QString tooLarge = tooLargeReason(layout->width, layout->height); !tooLarge.isEmpty()) {
            if (error) *error = QStringLiteral("%1 is not read: %2").arg(path, tooLarge);
            return {};
        }
        if (layout->chunkPastEnd || !layout->pixelsCanFit()) {
            if (error) *error = QStringLiteral("%1 is a damaged PNG file: it holds less than it declares").arg(path);
            return {};
        }
    }
    ErrorText err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, errorToLongjmp, warningIgnored);
    if (!png) {
        if (error) *error = QStringLiteral("libpng could not start");
        return {};
    }
    png_infop info = png_create_info_struct(png);
    ReadState state{&bytes, 0};
    // Everything the jump may skip lives outside this frame's locals changed after setjmp.
    QImage* volatile result = nullptr;
    // Both pointers change after setjmp, so without volatile their values would be indeterminate
    // after the jump. Starting at null makes the deletes harmless when the error comes early.
    std::vector<png_bytep>* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete result;
        delete rows;
        png_destroy_read_struct(&png, &info, nullptr);
        if (error) *error = QStringLiteral("%1 is a damaged PNG file: %2").arg(path, QString::fromUtf8(err.text));
        return {};
    }
    png_set_read_fn(png, &state, readFromBuffer);
    png_set_user_limits(png, png_uint_32(kMaxPictureSide), png_uint_32(kMaxPictureSide));
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxChunksKept);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Raising a libpng error here reuses the cleanup at the setjmp point instead of repeating it.
    if (width == 0 || height == 0 || !tooLargeReason(width, height).isEmpty()) png_error(png, "picture too large");
    // These conversions bring every kind of PNG to four 8-bit channels, the layout of the rows
    // allocated below; a missing one would leave rows of another width or channel order.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte only to pixels that have no alpha by then.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);   // RGBA in memory
    png_set_interlace_handling(png);
    // Must follow the conversions, since it fixes the row layout that png_read_image writes.
    png_read_update_info(png, info);
    result = new QImage(int(width), int(height), QImage::Format_RGBA8888);
    if (result->isNull()) png_error(png, "out of memory");
    rows = new std::vector<png_bytep>(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = result->scanLine(int(y));
    png_read_image(png, rows->data());
    // Reads on to the end chunk, so a file that stops before it fails even when its pixels were
    // complete.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    QImage out = result->convertToFormat(QImage::Format_ARGB32);
    delete result;
    delete rows;
    return out;
}

bool writePng(const QString& path, const QImage& picture, QString* error) {
    if (picture.isNull()) {
        if (error) *error = QStringLiteral("No picture to write");
        return false;
    }
    // The row pointers below point into this copy, so it must live until png_write_image is done.
    // An opaque picture is written with an alpha channel too.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    ErrorText err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, errorToLongjmp, warningIgnored);
    if (!png) {
        if (error) *error = QStringLiteral("libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep>* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete rows;
        png_destroy_write_struct(&png, &info);
        if (error) *error = QStringLiteral("Cannot encode %1: %2").arg(path, QString::fromUtf8(err.text));
        return false;
    }
    png_set_write_fn(png, &bytes, writeToBuffer, flushNothing);
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows = new std::vector<png_bytep>(size_t(rgba.height()));
    // libpng's signature wants non-const rows, but it only reads them.
    for (int y = 0; y < rgba.height(); ++y) (*rows)[size_t(y)] = const_cast<png_bytep>(rgba.constScanLine(y));
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    delete rows;

    QString why;
    // The path is touched only once the whole file is encoded, so an encoding error leaves an
    // existing file as it was.
    if (!framework::WriteFileAtomically(path, bytes, &why)) {
        if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, why);
        return false;
    }
    return true;
}

}  // namespace pictures
