#include "pictures/JpegDecode.h"

#include "pictures/JpegScans.h"
#include "pictures/PictureWork.h"

#include <QColorSpace>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared
#include <cstdlib>
#include <cstring>
#include <memory>

// jpeglib.h first: the messages jerror.h lists depend on its configuration.
extern "C" {
#include <jpeglib.h>
// clang-format off
#include <jerror.h>
// clang-format on
}

namespace pictures {

bool jpegWarningMeansDamage(const JpegWarning& warning) {
    switch (warning.code) {
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_JPEG_EOF:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

namespace {

// The data is read from the device in pieces of this size, and handed to
// the decoder a little at a time: while it holds fewer bytes than its
// fastest Huffman decoding wants for one block (512), libjpeg-turbo takes
// its careful way, which warns of every bad code; the fast one reads a bad
// code as a zero without a word, so that how much of the data the decoder
// held at once decided whether damage was heard.
constexpr qint64 kPieceBytes = 64 * 1024;
constexpr size_t kHandedBytes = 511;
// The decoder writes each pixel straight into a 32-bit RGB picture: blue,
// green, red, then a byte it sets to 0xFF, in memory order.
constexpr J_COLOR_SPACE kPixelOrder = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
// Rows handed to the decoder at once (it gives up to its own output rows).
constexpr int kRowsAtOnce = 16;

struct Source : jpeg_source_mgr {
    QIODevice* device = nullptr;
    JOCTET* bytes = nullptr;  // the piece read last
    qint64 pieceBytes = 0;    // of that piece
    qint64 handedTo = 0;      // the end of what the decoder was given of it
    bool ended = false;       // the data's end was met, or reading was stopped
};

struct Errors : jpeg_error_mgr {
    std::jmp_buf jump;
    bool inScans = false;
    bool damaged = false;
    bool passedOverInScans = false;  // bytes were passed over after a scan's data
    char message[JMSG_LENGTH_MAX] = {};
};

struct Progress : jpeg_progress_mgr {
    bool pastScanLimit = false;
};

extern "C" {

static void initSource(j_decompress_ptr) {}

static boolean fillInput(j_decompress_ptr info) {
    Source& source = *static_cast<Source*>(info->src);
    if (!source.ended && source.handedTo >= source.pieceBytes) {
        source.pieceBytes = std::max<qint64>(source.device->read(reinterpret_cast<char*>(source.bytes), kPieceBytes), 0);
        source.handedTo = 0;
        if (source.pieceBytes == 0) {
            // The data ends before its end-of-image marker: one is made up,
            // as libjpeg asks, and the rest of the picture stays grey.
            WARNMS(info, JWRN_JPEG_EOF);
            source.ended = true;
        }
    }
    if (source.ended) {
        static const JOCTET end[2] = {0xFF, JPEG_EOI};
        source.next_input_byte = end;
        source.bytes_in_buffer = 2;
        return TRUE;
    }
    const qint64 at = source.handedTo;
    source.handedTo = std::min<qint64>(source.pieceBytes, at + qint64(kHandedBytes));
    source.next_input_byte = source.bytes + at;
    source.bytes_in_buffer = size_t(source.handedTo - at);
    return TRUE;
}

static void skipInput(j_decompress_ptr info, long count) {
    Source& source = *static_cast<Source*>(info->src);
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        fillInput(info);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
    }
}

static void termSource(j_decompress_ptr) {}

static void errorExit(j_common_ptr info) {
    Errors& errors = *static_cast<Errors*>(info->err);
    errors.format_message(info, errors.message);
    std::longjmp(errors.jump, 1);
}

// Warnings (level -1) are weighed; the decoder's trace messages dropped.
static void emitMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    Errors& errors = *static_cast<Errors*>(info->err);
    ++errors.num_warnings;
    const JpegWarning warning{errors.msg_code, errors.inScans};
    if (warning.code == JWRN_EXTRANEOUS_DATA && warning.inScans) errors.passedOverInScans = true;
    if (jpegWarningMeansDamage(warning)) {
        if (!errors.damaged) errors.format_message(info, errors.message);
        errors.damaged = true;
    }
}

// Called as the decoder reads on: past the scan limit, the data is taken
// to end there. What the scans before gave is the picture, damaged.
static void watchProgress(j_common_ptr info) {
    if (!info->is_decompressor) return;
    const auto decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= kJpegScanLimit) return;
    Progress& progress = *static_cast<Progress*>(info->progress);
    Source& source = *static_cast<Source*>(decompress->src);
    if (!progress.pastScanLimit) {
        progress.pastScanLimit = true;
        source.ended = true;
        source.bytes_in_buffer = 0;
    }
}

static void outputMessage(j_common_ptr) {}

}  // extern "C"

// Everything the decoding touches on either side of a jump out of libjpeg.
struct Decoding {
    jpeg_decompress_struct info{};
    Errors errors;
    Source source;
    Progress progress;
    QImage* image = nullptr;
    QSize stored;
    int rowsRead = 0;
    JOCTET* profile = nullptr;  // the colour profile, malloc'd by libjpeg
    unsigned int profileBytes = 0;
    QList<QPair<QString, QString>> texts;  // the header's comments, as keys and texts
};

// The comments of the header (the decoder lets them go when it is done),
// as an image reader gives them: "Key: text", else the whole text under
// "Description".
void takeComments(Decoding& d) {
    for (jpeg_saved_marker_ptr marker = d.info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_COM) continue;
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(marker->data), qsizetype(marker->data_length));
        const qsizetype colon = text.indexOf(QLatin1String(": "));
        if (colon < 0 || text.indexOf(QLatin1Char(' ')) < colon)
            d.texts.append({QStringLiteral("Description"), text});
        else
            d.texts.append({text.left(colon), text.mid(colon + 2)});
    }
}

enum class Read { Nothing, Stopped, Whole };

// The decoding proper. Between the jump's mark and a jump back, no object
// of this frame has a destructor: libjpeg leaves by std::longjmp.
Read readPicture(Decoding& d, const std::function<int(QSize)>& denominatorFor) {
    if (setjmp(d.errors.jump)) return d.rowsRead > 0 ? Read::Stopped : Read::Nothing;
    jpeg_save_markers(&d.info, JPEG_COM, 0xFFFF);
    jpeg_save_markers(&d.info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&d.info, TRUE);
    d.stored = QSize(int(d.info.image_width), int(d.info.image_height));
    jpeg_read_icc_profile(&d.info, &d.profile, &d.profileBytes);
    takeComments(d);
    d.errors.inScans = true;
    const int denominator = denominatorFor(d.stored);
    if (denominator <= 0) return Read::Nothing;
    d.info.scale_num = 1;
    d.info.scale_denom = unsigned(denominator);
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : kPixelOrder;
    jpeg_calc_output_dimensions(&d.info);
    *d.image = QImage(int(d.info.output_width), int(d.info.output_height), QImage::Format_RGB32);
    if (d.image->isNull()) {
        std::snprintf(d.errors.message, sizeof d.errors.message, "not enough memory for %u x %u pixels",
                      d.info.output_width, d.info.output_height);
        return Read::Nothing;
    }
    jpeg_start_decompress(&d.info);
    const int width = int(d.info.output_width);
    const int height = int(d.info.output_height);
    JSAMPARRAY cmykRows =
        cmyk ? (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                            JDIMENSION(width * 4), kRowsAtOnce)
             : nullptr;
    while (d.rowsRead < height) {
        JSAMPROW rows[kRowsAtOnce];
        const int wanted = std::min(kRowsAtOnce, height - d.rowsRead);
        for (int r = 0; r < wanted; ++r)
            rows[r] = cmyk ? cmykRows[r] : d.image->scanLine(d.rowsRead + r);
        const int got = int(jpeg_read_scanlines(&d.info, rows, JDIMENSION(wanted)));
        if (cmyk) {
            // Adobe's inverted CMYK, as photo software writes it.
            for (int r = 0; r < got; ++r) {
                const JOCTET* in = cmykRows[r];
                QRgb* out = reinterpret_cast<QRgb*>(d.image->scanLine(d.rowsRead + r));
                for (int x = 0; x < width; ++x, in += 4) {
                    const int k = in[3];
                    out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
                }
            }
        }
        d.rowsRead += got;
        if (got == 0) break;
    }
    jpeg_finish_decompress(&d.info);
    return Read::Whole;
}

// What the file says beside its pixels, put on the picture as an image
// reader puts it: its comments as texts, its density, its colour profile.
void takeMetadata(const Decoding& d, QImage& image) {
    for (const auto& [key, text] : d.texts) image.setText(key, text);
    if (d.info.density_unit == 1) {
        image.setDotsPerMeterX(int(100. * d.info.X_density / 2.54));
        image.setDotsPerMeterY(int(100. * d.info.Y_density / 2.54));
    } else if (d.info.density_unit == 2) {
        image.setDotsPerMeterX(int(100. * d.info.X_density));
        image.setDotsPerMeterY(int(100. * d.info.Y_density));
    }
    if (d.profile && d.profileBytes > 0)
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(d.profile), qsizetype(d.profileBytes))));
}

}  // namespace

JpegDecoded decodeJpeg(QIODevice& device, const std::function<int(QSize)>& denominatorFor) {
    JpegDecoded result;
    const auto d = std::make_unique<Decoding>();
    const std::unique_ptr<JOCTET[]> bytes(new JOCTET[kPieceBytes]);
    const qint64 start = device.pos();
    d->image = &result.image;
    d->source.device = &device;
    d->source.bytes = bytes.get();
    d->source.init_source = initSource;
    d->source.fill_input_buffer = fillInput;
    d->source.skip_input_data = skipInput;
    d->source.resync_to_restart = jpeg_resync_to_restart;
    d->source.term_source = termSource;
    d->info.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = errorExit;
    d->errors.emit_message = emitMessage;
    d->errors.output_message = outputMessage;
    d->progress.progress_monitor = watchProgress;
    jpeg_create_decompress(&d->info);
    d->info.src = &d->source;
    d->info.progress = &d->progress;

    const Read read = readPicture(*d, denominatorFor);
    result.stored = d->stored;
    switch (read) {
    case Read::Nothing:
        result.image = QImage();
        result.error = QString::fromLocal8Bit(d->errors.message);
        break;
    case Read::Stopped:
        // What the decoder could not give stays grey, as libjpeg leaves
        // data it cannot read.
        for (int y = d->rowsRead; y < result.image.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(result.image.scanLine(y)), result.image.width(), qRgb(128, 128, 128));
        result.damaged = true;
        result.error = QString::fromLocal8Bit(d->errors.message);
        break;
    case Read::Whole:
        result.damaged = d->errors.damaged;
        if (result.damaged) result.error = QString::fromLocal8Bit(d->errors.message);
        break;
    }
    if (d->progress.pastScanLimit) {
        result.damaged = true;
        result.error = QStringLiteral("it has more than %1 scans").arg(kJpegScanLimit);
    } else if (!result.damaged && !result.image.isNull() && d->errors.passedOverInScans && device.seek(start) &&
               jpegDataLeftUnread(device, kJpegScanLimit)) {
        // Every block was decoded, and bytes were passed over after some
        // scan's data: they are data the decoder did not place.
        result.damaged = true;
        result.error = QStringLiteral("coded data is left after the last block of a scan");
    }
    if (!result.image.isNull()) takeMetadata(*d, result.image);
    std::free(d->profile);
    jpeg_destroy_decompress(&d->info);
    return result;
}

}  // namespace pictures
