#include "pictures/PngFile.h"

#include "framework/AtomicFile.h"
#include "framework/RegularFiles.h"

#include <QFile>
#include <QFileInfo>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace pictures {

namespace {

constexpr png_uint_32 kMaxSide = 65535;
// Larger pictures are refused rather than allocated (400 megapixels).
constexpr quint64 kMaxPixels = 400ull * 1000 * 1000;

struct ReadState {
    const QByteArray* bytes;
    size_t pos = 0;
};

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

void flushNothing(png_structp) {}

void warningIgnored(png_structp, png_const_charp) {}

struct ErrorText {
    char text[256] = {};
};

[[noreturn]] void errorToLongjmp(png_structp png, png_const_charp message) {
    auto* e = static_cast<ErrorText*>(png_get_error_ptr(png));
    if (e) snprintf(e->text, sizeof e->text, "%s", message);
    png_longjmp(png, 1);
}

}  // namespace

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
    std::vector<png_bytep>* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete result;
        delete rows;
        png_destroy_read_struct(&png, &info, nullptr);
        if (error) *error = QStringLiteral("%1 is a damaged PNG file: %2").arg(path, QString::fromUtf8(err.text));
        return {};
    }
    png_set_read_fn(png, &state, readFromBuffer);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        quint64(width) * height > kMaxPixels)
        png_error(png, "unsupported picture size");
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);   // RGBA in memory
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    result = new QImage(int(width), int(height), QImage::Format_RGBA8888);
    if (result->isNull()) png_error(png, "out of memory");
    rows = new std::vector<png_bytep>(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = result->scanLine(int(y));
    png_read_image(png, rows->data());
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
    for (int y = 0; y < rgba.height(); ++y) (*rows)[size_t(y)] = const_cast<png_bytep>(rgba.constScanLine(y));
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    delete rows;

    QString why;
    if (!framework::WriteFileAtomically(path, bytes, &why)) {
        if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, why);
        return false;
    }
    return true;
}

}  // namespace pictures
