/*
 * Builds small photos and movies for tests in memory, reads the metadata back out of them, and
 * damages JPEG data in a repeatable way. An Exif block is assembled as a bare TIFF structure whose
 * offsets are patched in once the later parts have a place, and the Exif readers expect such bytes
 * starting at the byte order mark. JPEG and PNG pictures come from a real encoder and get
 * ready-made segments or chunks spliced in behind their opening bytes, while the GIF and the
 * many-scan JPEG are written byte by byte. The garbling functions change coded bytes without
 * adding or removing a marker, and the same seed gives the same damage. A picture with one red
 * corner, and the function that finds that corner again, show how a picture has been turned.
 */
#include "support/PhotoFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace testsupport {

namespace {

// A TIFF structure written in one byte order.
class TiffWriter {
public:
    explicit TiffWriter(bool little) : little_(little) {}
    void u16(QByteArray& b, quint16 v) const {
        char p[2];
        little_ ? qToLittleEndian(v, p) : qToBigEndian(v, p);
        b.append(p, 2);
    }
    void u32(QByteArray& b, quint32 v) const {
        char p[4];
        little_ ? qToLittleEndian(v, p) : qToBigEndian(v, p);
        b.append(p, 4);
    }
    // A read outside the bytes gives 0 instead of failing. A directory offset that points past the
    // end therefore reads as a directory with no entries, and a search in it ends as "absent".
    quint16 r16(const QByteArray& b, qint64 at) const {
        if (at < 0 || at + 2 > b.size()) return 0;
        const uchar* p = reinterpret_cast<const uchar*>(b.constData()) + at;
        return little_ ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 r32(const QByteArray& b, qint64 at) const {
        if (at < 0 || at + 4 > b.size()) return 0;
        const uchar* p = reinterpret_cast<const uchar*>(b.constData()) + at;
        return little_ ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

private:
    bool little_;
};

// One twelve-byte directory entry before it is written. The count is in units of the type, not in
// bytes: a text counts its characters with the closing zero, a short or long entry counts 1.
struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray value;  // already in the byte order; padded to 4 when inline
};

// Writes a directory at the end of `out` (its values after it); `next` is
// the offset of the next directory. Returns where each entry's value field
// lies, in order.
QList<qint64> writeDirectory(QByteArray& out, const TiffWriter& w, QList<Entry> entries, quint32 next) {
    const qint64 start = out.size();
    // Longer values go behind the entry count (2 bytes), the entries (12 each) and the link to the
    // next directory (4). With three entries starting at offset 8 the first such value lies at 8 +
    // 2 + 36 + 4 = 50.
    qint64 values = start + 2 + entries.size() * 12 + 4;
    QByteArray data;
    QList<qint64> fields;
    w.u16(out, quint16(entries.size()));
    for (Entry& e : entries) {
        w.u16(out, e.tag);
        w.u16(out, e.type);
        w.u32(out, e.count);
        // The place is noted before anything is written there, so that a caller can overwrite the
        // field later with an offset it does not know yet.
        fields << out.size();
        if (e.value.size() <= 4) {
            // A short value sits at the front of its four bytes in either byte order, so the
            // padding goes behind it and not in front.
            out += e.value.leftJustified(4, '\0');
        } else {
            w.u32(out, quint32(values + data.size()));
            data += e.value;
            // TIFF wants values at even offsets, so an odd length is padded. The entry's count
            // stays that of the real value.
            if (data.size() % 2) data += '\0';
        }
    }
    w.u32(out, next);
    out += data;
    return fields;
}

// The closing zero belongs to the value and to the count: "ABC" has a count of 4 and still fits
// into the field itself, "ABCD" has 5 and is stored behind the directory.
Entry text(const TiffWriter&, quint16 tag, const QByteArray& s) { return {tag, 2, quint32(s.size() + 1), s + '\0'}; }
Entry shortEntry(const TiffWriter& w, quint16 tag, quint16 v) {
    QByteArray b;
    w.u16(b, v);
    return {tag, 3, 1, b};
}
Entry longEntry(const TiffWriter& w, quint16 tag, quint32 v) {
    QByteArray b;
    w.u32(b, v);
    return {tag, 4, 1, b};
}

// Finds an entry's value field in the directory at `dir`; -1 when absent.
qint64 findEntry(const QByteArray& tiff, const TiffWriter& w, qint64 dir, int tag, quint16* type, quint32* count) {
    const int n = w.r16(tiff, dir);
    for (int i = 0; i < n; ++i) {
        // Entries follow the two-byte count at twelve bytes each. The value field is the last four
        // bytes of an entry, hence the result of e + 8.
        const qint64 e = dir + 2 + qint64(i) * 12;
        if (w.r16(tiff, e) == tag) {
            *type = w.r16(tiff, e + 2);
            *count = w.r32(tiff, e + 4);
            return e + 8;
        }
    }
    return -1;
}

// The value field of `tag` in IFD0 or, for Exif tags, in the Exif directory.
qint64 locate(const QByteArray& tiff, int tag, quint16* type, quint32* count, TiffWriter* writer) {
    // Less than the eight bytes of the header cannot hold the offset of the first directory. The
    // writer is left as the caller passed it in that case.
    if (tiff.size() < 8) return -1;
    *writer = TiffWriter(tiff.startsWith("II"));
    const qint64 ifd0 = writer->r32(tiff, 4);
    // The tag's number alone decides the directory: 0x0112 is looked up in IFD0, 0x9003 through
    // the pointer 0x8769 in the Exif directory.
    if (tag < 0x8000) return findEntry(tiff, *writer, ifd0, tag, type, count);
    quint16 t = 0;
    quint32 c = 0;
    const qint64 pointer = findEntry(tiff, *writer, ifd0, 0x8769, &t, &c);
    if (pointer < 0) return -1;
    return findEntry(tiff, *writer, writer->r32(tiff, pointer), tag, type, count);
}

}  // namespace

// The order of the parts matters: each directory is appended at the current end of the block, and
// the link to it, written as 0 before, is then replaced by that end. Entries are listed by
// ascending tag, as TIFF requires, so new ones must keep that order.
QByteArray exifBlock(const ExifFields& f) {
    const TiffWriter w(f.littleEndian);
    QByteArray out = f.littleEndian ? QByteArray("II*\0", 4) : QByteArray("MM\0*", 4);
    w.u32(out, 8);
    // IFD0: camera, orientation, the Exif directory's place (patched below).
    QList<Entry> ifd0 = {text(w, 0x010F, f.make), text(w, 0x0110, f.model)};
    if (f.orientation > 0) ifd0 << shortEntry(w, 0x0112, quint16(f.orientation));
    ifd0 << longEntry(w, 0x8769, 0);
    const QList<qint64> fields0 = writeDirectory(out, w, ifd0, 0);
    // The link to the next directory follows the last entry's value field directly, so it is found
    // four bytes after it.
    const qint64 nextLink = fields0.last() + 4;
    // The Exif directory: date taken, pixel size.
    QByteArray pointer;
    w.u32(pointer, quint32(out.size()));
    // The Exif pointer must stay the last entry of IFD0, because both this patch and the link
    // above are located through the last field.
    out.replace(fields0.last(), 4, pointer);
    QList<Entry> exif = {text(w, 0x9003, f.dateTaken)};
    // The width alone decides whether both sizes are written. The width is stored as a long and
    // the height as a short, so a reader meets both number types.
    if (f.pixelsX > 0) exif << longEntry(w, 0xA002, quint32(f.pixelsX)) << shortEntry(w, 0xA003, quint16(f.pixelsY));
    writeDirectory(out, w, exif, 0);
    if (f.preview) {
        // IFD1: a small JPEG preview.
        QByteArray link;
        w.u32(link, quint32(out.size()));
        // Without a preview this link keeps its 0, which marks IFD0 as the last directory of the
        // chain.
        out.replace(nextLink, 4, link);
        const QByteArray small = cameraJpeg(cornerPicture(16, 8), {});
        const QList<qint64> fields1 =
            writeDirectory(out, w, {longEntry(w, 0x0201, 0), longEntry(w, 0x0202, quint32(small.size()))}, 0);
        QByteArray at;
        w.u32(at, quint32(out.size()));
        // Tag 0x0201 holds the offset of the preview. It is only known now, when the directory is
        // complete and the JPEG is about to be appended right behind it.
        out.replace(fields1.first(), 4, at);
        out += small;
    }
    return out;
}

// Returns -1 when the tag is absent, has more than one value or is neither a short nor a long. The
// wider return type keeps -1 apart from the largest 32-bit value.
qint64 exifNumber(const QByteArray& tiff, int tag) {
    quint16 type = 0;
    quint32 count = 0;
    TiffWriter w(false);
    const qint64 at = locate(tiff, tag, &type, &count, &w);
    if (at < 0 || count != 1) return -1;
    if (type == 3) return w.r16(tiff, at);
    if (type == 4) return w.r32(tiff, at);
    return -1;
}

// Returns the text without one closing zero, and an empty result when the tag is absent, is not a
// text or has a count of 0.
QByteArray exifText(const QByteArray& tiff, int tag) {
    quint16 type = 0;
    quint32 count = 0;
    TiffWriter w(false);
    const qint64 at = locate(tiff, tag, &type, &count, &w);
    if (at < 0 || type != 2 || count == 0) return {};
    // Up to four bytes lie in the value field itself; beyond that the field holds their offset
    // from the start of the block.
    const qint64 from = count <= 4 ? at : w.r32(tiff, at);
    QByteArray s = tiff.mid(from, count);
    if (s.endsWith('\0')) s.chop(1);
    return s;
}

// The link lies behind the entries of IFD0: with three entries at offset 8 it is read at 8 + 2 +
// 36 = 46. The result is 0 when there is no further directory.
quint32 exifNextDirectory(const QByteArray& tiff) {
    const TiffWriter w(tiff.startsWith("II"));
    const qint64 ifd0 = w.r32(tiff, 4);
    return w.r32(tiff, ifd0 + 2 + qint64(w.r16(tiff, ifd0)) * 12);
}

// The length is written high byte first and counts its own two bytes but not the marker: a body of
// 65 bytes gives 67, that is 0x00 0x43. Two bytes can hold a body of at most 65533 bytes.
QByteArray jpegSegment(int marker, const QByteArray& body) {
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    const int length = int(body.size()) + 2;
    s.append(char(length >> 8)).append(char(length & 0xFF));
    return s + body;
}

// Starts behind the two bytes that open a JPEG and collects application segments (0xE0 to 0xEF)
// and comments (0xFE) up to the first other marker. Such a segment after a table or frame header
// is therefore not listed. The bodies come without marker and length.
QList<QPair<int, QByteArray>> jpegHeaderSegments(const QByteArray& jpeg) {
    QList<QPair<int, QByteArray>> out;
    qint64 at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const int marker = quint8(jpeg[at + 1]);
        if (marker != 0xFE && (marker < 0xE0 || marker > 0xEF)) break;
        const int length = (quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]);
        out.append({marker, jpeg.mid(at + 4, length - 2)});
        at += 2 + length;
    }
    return out;
}

QList<QByteArray> jpegSegmentsOf(const QByteArray& jpeg, int marker, const QByteArray& id) {
    QList<QByteArray> bodies;
    for (const auto& s : jpegHeaderSegments(jpeg))
        if (s.first == marker && s.second.startsWith(id)) bodies << s.second;
    return bodies;
}

QByteArray jpegSampled(const QImage& picture, bool fullColour, int quality) {
    JpegForm form;
    form.fullColour = fullColour;
    form.quality = quality;
    return jpegEncoded(picture, form);
}

QByteArray jpegEncoded(const QImage& picture, const JpegForm& form) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer and a size of 0 libjpeg allocates the buffer itself and may replace it
    // as it grows. The pointer and size are final only after jpeg_finish_compress, and the buffer
    // is released with free, since destroying the compressor does not do it.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also overwrite
    // quality, sampling and scan settings, so all of those have to follow this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, form.quality, TRUE);
    // The two hex digits are the horizontal and vertical factors of the brightness component. 0x22
    // beside colour factors of 1 halves the colour in both directions; 0x11 keeps it at full size.
    const int luma = form.fullColour ? 0x11 : 0x22;
    info.comp_info[0].h_samp_factor = luma >> 4;
    info.comp_info[0].v_samp_factor = luma & 0x0F;
    for (int c = 1; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (form.progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = form.restartRows;
    info.arith_code = form.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The library's row type is not const, but compressing only reads the pixels.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// Overwrites up to `count` bytes from the middle of the file on. Skipped bytes count too, so fewer
// may change. The last byte is left alone, and with it the end marker.
QByteArray garbledInTheMiddle(const QByteArray& jpeg, int count, quint32 seed) {
    QByteArray garbled = jpeg;
    quint32 state = seed * 2654435761u + 1;
    const qsizetype from = jpeg.size() / 2;
    for (qsizetype at = from; at < from + count && at + 1 < jpeg.size(); ++at) {
        // An 0xFF and the byte after it stay, as the pair is a marker or a stuffed 0xFF. Since the
        // new values stop at 0xFE, no marker appears or disappears.
        if (quint8(jpeg[at]) == 0xFF || quint8(jpeg[at - 1]) == 0xFF) continue;
        state = state * 1664525u + 1013904223u;
        garbled[at] = char((state >> 24) % 0xFF);  // 0x00 to 0xFE
    }
    return garbled;
}

namespace {

// Where each scan's coded data begins and ends in a JPEG.
QList<QPair<qsizetype, qsizetype>> codedData(const QByteArray& jpeg) {
    QList<QPair<qsizetype, qsizetype>> ranges;
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0 && at + 4 <= jpeg.size();
         at = jpeg.indexOf("\xFF\xDA", at + 2)) {
        // The scan header's length counts from behind the marker, so the coded data starts at the
        // marker plus 2 plus that length.
        const qsizetype start = at + 2 + ((quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]));
        qsizetype end = start;
        // The data runs on over a stuffed zero (0xFF 0x00) and over the restart markers 0xD0 to
        // 0xD7, which the mask 0xF8 reduces to 0xD0. Another marker ends it.
        while (end + 1 < jpeg.size() &&
               !(quint8(jpeg[end]) == 0xFF && quint8(jpeg[end + 1]) != 0 && (quint8(jpeg[end + 1]) & 0xF8) != 0xD0))
            ++end;
        if (end > start) ranges.append({start, end});
        // The loop's step adds 2 again, so the next search begins exactly at the end of this scan.
        at = end - 2;
    }
    return ranges;
}

}  // namespace

// Damages a run of bytes inside one scan picked by the seed, and never reaches beyond the end of
// that scan. A JPEG without coded data comes back unchanged.
QByteArray garbledRun(const QByteArray& jpeg, Garble how, int count, quint32 seed) {
    QByteArray garbled = jpeg;
    const QList<QPair<qsizetype, qsizetype>> scans = codedData(jpeg);
    if (scans.isEmpty()) return garbled;
    quint32 state = seed * 2654435761u + 7;
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // before a remainder is taken.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const auto [start, end] = scans[qsizetype(next() % quint32(scans.size()))];
    // The run starts at the second byte of the scan at the earliest, so the look at the byte
    // before it stays within the coded data.
    const qsizetype from = start + 1 + qsizetype(next() % quint32(std::max<qsizetype>(end - start - 1, 1)));
    for (qsizetype at = from; at < std::min(from + count, end); ++at) {
        if (quint8(jpeg[at]) == 0xFF || quint8(jpeg[at - 1]) == 0xFF) continue;
        int value = 0;
        switch (how) {
        case Garble::Zeros: value = 0; break;
        case Garble::FlippedBits: value = quint8(jpeg[at]) ^ (1 << (next() % 8)); break;
        case Garble::RandomBytes: value = int(next() % 0xFF); break;
        }
        // A flipped bit can turn 0xFE into 0xFF, which could form a marker with the byte behind
        // it. Such a byte keeps its old value.
        if (value != 0xFF) garbled[at] = char(value);
    }
    return garbled;
}

// Gives the offsets of the Huffman table (0xC4) and scan (0xDA) markers from the end of the first
// scan's data on. The first scan's own header and the tables before it are not among them.
QList<qsizetype> markersBetweenScans(const QByteArray& jpeg) {
    QList<qsizetype> places;
    const QList<QPair<qsizetype, qsizetype>> scans = codedData(jpeg);
    if (scans.isEmpty()) return places;
    for (qsizetype at = scans.front().second; at + 1 < jpeg.size(); ++at)
        if (quint8(jpeg[at]) == 0xFF && (quint8(jpeg[at + 1]) == 0xC4 || quint8(jpeg[at + 1]) == 0xDA))
            places.append(at);
    return places;
}

namespace {

// Bits written first bit first, the last byte filled with ones, 0xFF stuffed.
struct BitWriter {
    QByteArray bytes;
    quint32 buffer = 0;
    int count = 0;
    // Takes the lowest `bits` bits of the value, highest first. With 0 bits nothing is written,
    // which run codes without extra bits rely on.
    void put(quint32 value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            buffer = (buffer << 1) | ((value >> i) & 1);
            if (++count == 8) flushByte();
        }
    }
    void flushByte() {
        bytes.append(char(buffer));
        // A zero after 0xFF tells a decoder that the byte is data and not the start of a marker.
        if (quint8(buffer) == 0xFF) bytes.append('\0');
        buffer = 0;
        count = 0;
    }
    QByteArray finish() {
        while (count != 0) put(1, 1);
        return bytes;
    }
};

}  // namespace

// Writes a progressive grey JPEG without any detail: one scan for the DC values, then the same AC
// scan `acScans` times. Each scan takes a few bytes however large the picture is, while it still
// covers every block. Sizes are rounded up to whole blocks, so 9 by 8 pixels make 2.
QByteArray jpegOfManyScans(int width, int height, int acScans) {
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += jpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame(1, '\x08');
    frame += char(height >> 8);
    frame += char(height & 0xFF);
    frame += char(width >> 8);
    frame += char(width & 0xFF);
    frame += QByteArray("\x01\x01\x11\x00", 4);
    jpeg += jpegSegment(0xC2, frame);
    // DC: one code, '0', for a difference of nothing. AC: fifteen codes of
    // four bits, one for each run of blocks without coefficients.
    QByteArray dc(1, '\x00');
    dc += QByteArray(1, '\x01') + QByteArray(15, '\0') + QByteArray(1, '\0');
    jpeg += jpegSegment(0xC4, dc);
    QByteArray ac(1, '\x10');
    // The sixteen counts say how many codes each length has: none of 1 to 3 bits, fifteen of 4.
    // The sixteenth pattern, all ones, is not allowed in JPEG. Codes are given out in order, so
    // the symbol for r gets the code r itself.
    ac += QByteArray(3, '\0') + QByteArray(1, '\x0F') + QByteArray(12, '\0');
    for (int r = 0; r < 15; ++r) ac += char(r << 4);
    jpeg += jpegSegment(0xC4, ac);
    jpeg += jpegSegment(0xDA, QByteArray("\x01\x01\x00\x00\x00\x00", 6));
    BitWriter dcData;
    for (qint64 b = 0; b < blocks; ++b) dcData.put(0, 1);
    jpeg += dcData.finish();
    BitWriter acData;
    for (qint64 left = blocks; left > 0;) {
        // The largest symbol, r = 14, with its 14 extra bits reaches 16384 + 16383 = 32767 blocks.
        // A larger picture needs several runs.
        const qint64 run = std::min<qint64>(left, 32767);
        int r = 0;
        while ((qint64(2) << r) <= run) ++r;
        // A run is its highest power of two, named by r, plus the rest in r extra bits. A run of 5
        // gives r = 2 and the rest 1: the bits 0010, then 01.
        acData.put(quint32(r), 4);
        acData.put(quint32(run - (qint64(1) << r)), r);
        left -= run;
    }
    const QByteArray scan = jpegSegment(0xDA, QByteArray("\x01\x01\x00\x01\x3F\x00", 6)) + acData.finish();
    for (int i = 0; i < acScans; ++i) jpeg += scan;
    return jpeg + QByteArray("\xFF\xD9", 2);
}

QByteArray qtJpeg(const QImage& picture, int quality, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

// The given segments take the place of the encoder's own application segments, directly behind the
// opening marker. They must be complete, with marker and length, as jpegSegment makes them.
QByteArray cameraJpeg(const QImage& picture, const QList<QByteArray>& segments) {
    const QByteArray bytes = qtJpeg(picture, 90);
    // Leave out the encoder's header segments (JFIF).
    qint64 at = 2;
    while (at + 4 <= bytes.size() && quint8(bytes[at]) == 0xFF && quint8(bytes[at + 1]) >= 0xE0 &&
           quint8(bytes[at + 1]) <= 0xEF)
        at += 2 + ((quint8(bytes[at + 2]) << 8) | quint8(bytes[at + 3]));
    QByteArray out = bytes.left(2);
    for (const QByteArray& s : segments) out += s;
    return out + bytes.mid(at);
}

// The length covers the data alone, while the checksum covers type and data. That is why the
// checksum starts four bytes into the chunk.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray c(4, '\0');
    qToBigEndian(quint32(data.size()), c.data());
    c += type + data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(c.constData() + 4), uInt(c.size() - 4));
    char tail[4];
    qToBigEndian(quint32(crc), tail);
    return c + QByteArray(tail, 4);
}

QByteArray pngWithChunks(const QImage& picture, const QList<QByteArray>& chunks) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage plain = picture;
    plain.setText(QString(), QString());  // no texts of the encoder's
    QImageWriter(&buffer, "png").write(plain);
    buffer.close();
    // The signature (8), the length and type of the header chunk (8), its data (13) and checksum
    // (4) make 33 bytes. PNG demands that chunk first, so the extra ones go right behind it and
    // before the pixels.
    const qint64 ihdrEnd = 8 + 8 + 13 + 4;
    QByteArray out = bytes.left(ihdrEnd);
    for (const QByteArray& c : chunks) out += c;
    return out + bytes.mid(ihdrEnd);
}

// Steps over the signature, then from chunk to chunk by the data's length plus 12 for length, type
// and checksum. The checksum is not compared, and data cut off by the end of the file comes back
// shortened.
QList<QPair<QByteArray, QByteArray>> pngChunks(const QByteArray& png) {
    QList<QPair<QByteArray, QByteArray>> out;
    qint64 at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        out.append({png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + qint64(length);
    }
    return out;
}

// Writes the pixels as GIF codes without compressing them, so no LZW table has to be kept here.
QByteArray plainGif(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray gif("GIF89a");
    const auto word = [&gif](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char((v >> 8) & 0xFF));
    };
    word(grey.width());
    word(grey.height());
    gif.append(char(0xF7));  // a global table of 256 colours
    gif.append(char(0));
    gif.append(char(0));
    // Entry i is the grey i, so a pixel's grey value serves directly as its colour index.
    for (int i = 0; i < 256; ++i) gif.append(3, char(i));
    gif.append(',');
    word(0);
    word(0);
    word(grey.width());
    word(grey.height());
    gif.append(char(0));
    gif.append(char(8));  // codes of 8 bits and more
    // Codes of 9 bits: the clear code, then the pixels themselves, the table
    // cleared again before its codes would need 10 bits.
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto code = [&](int c) {
        // Codes are packed from the lowest bit up. The clear code 256 gives the byte 0x00 and
        // leaves a single 1; a following pixel of 5 makes 1 + (5 << 1) = 11, so the next byte is
        // 0x0B. At most seven bits wait between calls.
        bits |= quint32(c) << count;
        count += 9;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    code(kClear);
    int sinceClear = 0;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            code(grey.constScanLine(y)[x]);
            // A decoder adds an entry for each code after the first, from 258 on. After 254 pixels
            // the last one is 510; entry 511 would fill the 9-bit range and make it read 10-bit
            // codes next.
            if (++sinceClear == 254) {
                code(kClear);
                sinceClear = 0;
            }
        }
    }
    code(kEnd);
    if (count > 0) data.append(char(bits & 0xFF));
    // GIF data comes in blocks of at most 255 bytes, each led by its length; a length of 0 ends
    // them.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(';');
    return gif;
}

// Turns the display of the movie's first track by rewriting the matrix in its header. The frames
// themselves stay as they are and the file keeps its size. The file is changed in place; a missing
// or too short track header leaves it untouched and gives false.
bool turnMovieAsAPhoneDoes(const QString& movie) {
    QFile file(movie);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    file.close();
    const qsizetype box = bytes.indexOf("tkhd");
    if (box < 0 || box + 4 >= bytes.size()) return false;
    const bool wide = bytes[box + 4] == 1;  // 64-bit times
    // Version and flags, two times, the track, a reserved word, the
    // duration, eight reserved bytes, layer, group, volume, reserved.
    const qsizetype matrix = box + 4 + 4 + (wide ? 16 : 8) + 4 + 4 + (wide ? 8 : 4) + 8 + 8;
    // The values are 16.16 fixed point, 0x10000 being 1 and 0xFFFF0000 being -1, except the last,
    // which is 2.30. A point (x, y) goes to (-y, x): right becomes down, a quarter turn clockwise.
    const quint32 turned[9] = {0, 0x10000, 0, 0xFFFF0000u, 0, 0, 0, 0, 0x40000000};
    if (matrix + 36 > bytes.size()) return false;
    for (int i = 0; i < 9; ++i) qToBigEndian(turned[i], bytes.data() + matrix + 4 * i);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The red square in the top left has a side of a third of the shorter edge, at least one pixel: 2
// for 16 by 8.
QImage cornerPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const int side = std::max(1, std::min(width, height) / 3);
    QPainter(&picture).fillRect(0, 0, side, side, Qt::red);
    return picture;
}

// Numbers the corners clockwise from the top left, so a picture made by cornerPicture gives 0, and
// 1 after a quarter turn clockwise. -1 means no picture or no red corner.
int redCorner(const QImage& picture) {
    if (picture.isNull()) return -1;
    const int w = picture.width(), h = picture.height();
    // The sample points lie a little inside, away from edges that compression blurs, yet within
    // the square: at 240 by 120 the inset is 10 and the square 40. The loose colour limits below
    // allow for lossy encoding.
    const int inset = std::max(1, std::min(w, h) / 12);
    const QPoint corners[4] = {
        {inset, inset}, {w - 1 - inset, inset}, {w - 1 - inset, h - 1 - inset}, {inset, h - 1 - inset}};
    for (int i = 0; i < 4; ++i) {
        const QColor c = picture.pixelColor(corners[i]);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return i;
    }
    return -1;
}

}  // namespace testsupport
