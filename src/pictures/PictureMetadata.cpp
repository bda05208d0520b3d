#include "pictures/PictureMetadata.h"

#include "framework/RegularFiles.h"
#include "pictures/JpegLayout.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <map>

namespace pictures {

namespace {

// What is carried of a file at most: more than any photograph's metadata
// (a colour profile, long XMP, captions), so a file made to hold more
// cannot make a rewrite hold it.
constexpr qint64 kMaxCarried = 16 * 1024 * 1024;

// The next `length` bytes of the device (a segment's or a chunk's data), or
// nothing when its header declares more than `limit` or the device ends
// first. Read piece by piece, so that what a header declares takes no
// memory before the bytes are there: a file of a few hundred bytes that
// declares a chunk of 2 GB costs no more than its own bytes.
std::optional<QByteArray> readBounded(QIODevice& device, qint64 length, qint64 limit) {
    if (length < 0 || length > limit) return std::nullopt;
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray data;
    while (data.size() < length) {
        const QByteArray piece = device.read(std::min(kPiece, length - data.size()));
        if (piece.isEmpty()) return std::nullopt;
        data += piece;
    }
    return data;
}

// ---------------------------------------------------------------- Exif

// Tags of the Exif block that the upright copy changes.
constexpr quint16 kTagWidth = 0x0100;        // ImageWidth
constexpr quint16 kTagHeight = 0x0101;       // ImageLength
constexpr quint16 kTagOrientation = 0x0112;  // Orientation
constexpr quint16 kTagExifIfd = 0x8769;      // the Exif sub-directory
constexpr quint16 kTagPixelsX = 0xA002;      // PixelXDimension
constexpr quint16 kTagPixelsY = 0xA003;      // PixelYDimension
constexpr quint16 kTypeShort = 3;
constexpr quint16 kTypeLong = 4;
constexpr quint16 kTypeIfd = 13;

// A TIFF structure read in its own byte order, every read bounded.
class Tiff {
public:
    explicit Tiff(QByteArray& bytes) : b_(bytes) {
        if (b_.size() < 8) return;
        if (b_.startsWith(QByteArrayLiteral("II*\0")))
            little_ = true;
        else if (!b_.startsWith(QByteArrayLiteral("MM\0*")))
            return;
        valid_ = true;
    }
    bool valid() const { return valid_; }
    bool fits(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset + length <= b_.size(); }
    quint16 u16(qint64 at) const {
        if (!fits(at, 2)) return 0;
        const uchar* p = reinterpret_cast<const uchar*>(b_.constData()) + at;
        return little_ ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(qint64 at) const {
        if (!fits(at, 4)) return 0;
        const uchar* p = reinterpret_cast<const uchar*>(b_.constData()) + at;
        return little_ ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    void put16(qint64 at, quint16 v) {
        if (!fits(at, 2)) return;
        uchar* p = reinterpret_cast<uchar*>(b_.data()) + at;
        little_ ? qToLittleEndian(v, p) : qToBigEndian(v, p);
    }
    void put32(qint64 at, quint32 v) {
        if (!fits(at, 4)) return;
        uchar* p = reinterpret_cast<uchar*>(b_.data()) + at;
        little_ ? qToLittleEndian(v, p) : qToBigEndian(v, p);
    }
    qint64 firstDirectory() const { return u32(4); }
    // The entries of the directory at `at`: their count, 0 when the
    // directory does not lie whole in the block.
    int entries(qint64 at) const {
        if (!fits(at, 2)) return 0;
        const int count = u16(at);
        return fits(at + 2, qint64(count) * 12 + 4) ? count : 0;
    }
    qint64 entry(qint64 directory, int i) const { return directory + 2 + qint64(i) * 12; }
    // Where a directory's link to the next one is.
    qint64 nextLink(qint64 directory) const { return directory + 2 + qint64(u16(directory)) * 12; }

    // A whole number held in the entry itself (SHORT or LONG, one value).
    bool setNumber(qint64 e, quint32 value) {
        const quint16 type = u16(e + 2);
        if (u32(e + 4) != 1) return false;
        if (type == kTypeShort && value <= 0xFFFF) {
            put16(e + 8, quint16(value));
            return true;
        }
        if (type == kTypeLong) {
            put32(e + 8, value);
            return true;
        }
        return false;
    }

private:
    QByteArray& b_;
    bool little_ = false;
    bool valid_ = false;
};

// The orientation entry of IFD0; -1 when there is none.
qint64 orientationEntry(const Tiff& tiff) {
    const qint64 ifd0 = tiff.firstDirectory();
    const int count = tiff.entries(ifd0);
    for (int i = 0; i < count; ++i) {
        const qint64 e = tiff.entry(ifd0, i);
        if (tiff.u16(e) == kTagOrientation && tiff.u16(e + 2) == kTypeShort && tiff.u32(e + 4) == 1) return e;
    }
    return -1;
}

// Sets the picture's width and height in the directory's entries of the
// two tags, where the directory has them.
void setDimensions(Tiff& tiff, qint64 directory, quint16 widthTag, quint16 heightTag, QSize size) {
    const int count = tiff.entries(directory);
    for (int i = 0; i < count; ++i) {
        const qint64 e = tiff.entry(directory, i);
        if (tiff.u16(e) == widthTag) tiff.setNumber(e, quint32(size.width()));
        if (tiff.u16(e) == heightTag) tiff.setNumber(e, quint32(size.height()));
    }
}

// ---------------------------------------------------------------- JPEG

const QByteArray kExifId = QByteArrayLiteral("Exif\0\0");
const QByteArray kXmpId = QByteArrayLiteral("http://ns.adobe.com/xap/1.0/\0");
const QByteArray kXmpExtensionId = QByteArrayLiteral("http://ns.adobe.com/xmp/extension/\0");
const QByteArray kIccId = QByteArrayLiteral("ICC_PROFILE\0");
const QByteArray kPhotoshopId = QByteArrayLiteral("Photoshop 3.0\0");
constexpr int kMaxSegmentBody = 65533;
// What a profile's segment holds of it: the segment less its name, number
// and count.
constexpr int kIccPiece = kMaxSegmentBody - 14;

PictureMetadata readJpegMetadata(QIODevice& device) {
    PictureMetadata m;
    m.format = "jpeg";
    std::map<int, QByteArray> iccPieces;
    int iccCount = 0;
    qint64 carried = 0;
    walkJpegHeader(device, [&](int marker, qint64 length) {
        if (marker != 0xFE && (marker < 0xE1 || marker > 0xEF)) return true;
        if ((carried += length) > kMaxCarried) return false;
        const std::optional<QByteArray> read = readBounded(device, length, kMaxCarried);
        if (!read) return false;
        const QByteArray& body = *read;
        if (marker == 0xE1 && body.startsWith(kExifId)) {
            if (m.exif.isEmpty()) m.exif = body.mid(kExifId.size());
        } else if (marker == 0xE1 && body.startsWith(kXmpId)) {
            if (m.xmp.isEmpty()) m.xmp = body.mid(kXmpId.size());
        } else if (marker == 0xE2 && body.startsWith(kIccId) && body.size() > kIccId.size() + 2) {
            const int sequence = quint8(body[kIccId.size()]);
            iccCount = quint8(body[kIccId.size() + 1]);
            iccPieces[sequence] = body.mid(kIccId.size() + 2);
        } else if ((marker == 0xE1 && body.startsWith(kXmpExtensionId)) ||
                   (marker == 0xED && body.startsWith(kPhotoshopId)) || marker == 0xFE) {
            m.sameFormat << jpegMarkerSegment(marker, body);
        }
        // Other application segments describe this encoding (JFIF, Adobe's
        // colour transform) or point at data the new file has not (a second
        // picture after the end): they are not carried.
        return true;
    });
    // A profile is kept only whole: every piece from 1 to its count.
    if (iccCount > 0 && int(iccPieces.size()) == iccCount && iccPieces.begin()->first == 1 &&
        iccPieces.rbegin()->first == iccCount) {
        for (const auto& piece : iccPieces) m.icc += piece.second;
    }
    return m;
}

// The segments of a JPEG file's header (up to its first frame, table or
// scan), each whole, and where the rest of the file begins.
struct JpegHead {
    QList<QPair<int, QByteArray>> segments;  // marker, whole segment
    qint64 rest = -1;
};

JpegHead splitJpegHead(const QByteArray& file) {
    JpegHead head;
    if (file.size() < 4 || quint8(file[0]) != 0xFF || quint8(file[1]) != 0xD8) return head;
    qint64 at = 2;
    while (at + 4 <= file.size() && quint8(file[at]) == 0xFF) {
        const int marker = quint8(file[at + 1]);
        if (marker != 0xFE && (marker < 0xE0 || marker > 0xEF)) break;
        const int length = (quint8(file[at + 2]) << 8) | quint8(file[at + 3]);
        if (length < 2 || at + 2 + length > file.size()) return {};
        head.segments.append({marker, file.mid(at, 2 + length)});
        at += 2 + length;
    }
    head.rest = at;
    return head;
}

QByteArray jpegWithMetadata(const QByteArray& encoded, const PictureMetadata& m, QSize size) {
    const JpegHead head = splitJpegHead(encoded);
    if (head.rest < 0) return encoded;
    const bool sameFormat = m.format == "jpeg";
    bool comments = false;
    if (sameFormat)
        for (const QByteArray& s : m.sameFormat) comments = comments || quint8(s[1]) == 0xFE;

    QByteArray out;
    out.reserve(encoded.size() + m.exif.size() + m.xmp.size() + m.icc.size() + 1024);
    out.append(encoded.left(2));
    // The encoder's own picture format segment first (JFIF).
    for (const auto& s : head.segments)
        if (s.first == 0xE0) out += s.second;
    const QByteArray exif = uprightExif(m.exif, size);
    if (!exif.isEmpty() && kExifId.size() + exif.size() <= kMaxSegmentBody)
        out += jpegMarkerSegment(0xE1, kExifId + exif);
    const QByteArray xmp = uprightXmp(m.xmp);
    if (!xmp.isEmpty() && kXmpId.size() + xmp.size() <= kMaxSegmentBody) out += jpegMarkerSegment(0xE1, kXmpId + xmp);
    const int iccSegments = int((m.icc.size() + kIccPiece - 1) / kIccPiece);
    const bool icc = !m.icc.isEmpty() && iccSegments <= 255;
    for (int i = 0; icc && i < iccSegments; ++i)
        out += jpegMarkerSegment(
            0xE2, kIccId + char(i + 1) + char(iccSegments) + m.icc.mid(qint64(i) * kIccPiece, kIccPiece));
    if (sameFormat)
        for (const QByteArray& s : m.sameFormat) out += s;
    // What the encoder wrote of the kinds the original has not.
    for (const auto& s : head.segments) {
        const bool isIcc = s.first == 0xE2 && s.second.mid(4).startsWith(kIccId);
        if ((isIcc && !icc) || (s.first == 0xFE && !comments)) out += s.second;
    }
    out.append(encoded.constData() + head.rest, encoded.size() - head.rest);
    return out;
}

// ---------------------------------------------------------------- PNG

const QByteArray kPngSignature = QByteArrayLiteral("\x89PNG\r\n\x1A\n");
const QByteArray kXmpKeyword = QByteArrayLiteral("XML:com.adobe.xmp");
// A file with more chunks than this is taken as damaged.
constexpr int kMaxChunks = 1 << 16;

// Walks the chunks of the PNG data at the device's position: `visit` gets
// each chunk's type and length, the device at its data; it may read some of
// the data and returns false to stop. Stops after "IEND". False when the
// data is no PNG or is cut short.
bool walkPngChunks(QIODevice& device, const std::function<bool(const QByteArray& type, qint64 length)>& visit) {
    if (device.read(kPngSignature.size()) != kPngSignature) return false;
    for (int n = 0; n < kMaxChunks; ++n) {
        const QByteArray header = device.read(8);
        if (header.size() != 8) return false;
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        if (length > 0x7FFFFFFFu) return false;
        const QByteArray type = header.mid(4);
        const qint64 start = device.pos();
        if (!visit(type, length)) return true;
        const qint64 left = qint64(length) - (device.pos() - start) + 4;  // and the CRC
        if (left < 0 || device.skip(left) != left) return false;
        if (type == "IEND") return true;
    }
    return false;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray c(4, '\0');
    qToBigEndian(quint32(data.size()), c.data());
    c += type + data;
    const uLong crc =
        crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(c.constData() + 4), uInt(c.size() - 4));
    QByteArray tail(4, '\0');
    qToBigEndian(quint32(crc), tail.data());
    return c + tail;
}

QByteArray inflate(const QByteArray& data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    QByteArray out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK && out.size() < kMaxCarried) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = ::inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray deflate(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

bool isColourChunk(const QByteArray& type) {
    return type == "iCCP" || type == "sRGB" || type == "gAMA" || type == "cHRM" || type == "cICP";
}
bool isTextChunk(const QByteArray& type) { return type == "tEXt" || type == "zTXt" || type == "iTXt"; }

// The XMP packet of an "iTXt" chunk's data; empty when it holds another
// text, or a compressed one.
QByteArray xmpOfText(const QByteArray& data) {
    if (!data.startsWith(kXmpKeyword + '\0') || data.size() < kXmpKeyword.size() + 3) return {};
    qint64 at = kXmpKeyword.size() + 1;
    if (data[at] != 0) return {};              // compressed
    at += 2;                                   // flag and method
    for (int field = 0; field < 2; ++field) {  // language, translated keyword
        const qint64 end = data.indexOf('\0', at);
        if (end < 0) return {};
        at = end + 1;
    }
    return data.mid(at);
}

PictureMetadata readPngMetadata(QIODevice& device) {
    PictureMetadata m;
    m.format = "png";
    qint64 carried = 0;
    walkPngChunks(device, [&](const QByteArray& type, qint64 length) {
        const bool wanted = type == "eXIf" || isColourChunk(type) || isTextChunk(type);
        if (!wanted) return true;
        if ((carried += length) > kMaxCarried) return false;
        const std::optional<QByteArray> read = readBounded(device, length, kMaxCarried);
        if (!read) return false;
        const QByteArray& data = *read;
        if (type == "eXIf") {
            if (m.exif.isEmpty()) m.exif = data;
        } else if (type == "iCCP") {
            // Its name, a zero, the compression method, the profile: kept as
            // it is for a PNG, unpacked for a JPEG.
            const qint64 end = data.indexOf('\0');
            if (end > 0 && end + 2 <= data.size() && m.icc.isEmpty()) {
                m.icc = inflate(data.mid(end + 2));
                if (!m.icc.isEmpty()) m.sameFormat << pngChunk(type, data);
            }
        } else if (type == "iTXt" && !xmpOfText(data).isEmpty()) {
            if (m.xmp.isEmpty()) m.xmp = xmpOfText(data);
        } else {
            m.sameFormat << pngChunk(type, data);
        }
        return true;
    });
    return m;
}

QByteArray pngWithMetadata(const QByteArray& encoded, const PictureMetadata& m, QSize size) {
    // The signature, then "IHDR", always first.
    const qint64 ihdrEnd = kPngSignature.size() + 8 + 13 + 4;
    if (!encoded.startsWith(kPngSignature) || encoded.size() < ihdrEnd || encoded.mid(12, 4) != "IHDR") return encoded;
    const bool sameFormat = m.format == "png";
    bool colour = !m.icc.isEmpty(), texts = !m.xmp.isEmpty();
    if (sameFormat) {
        for (const QByteArray& c : m.sameFormat) {
            colour = colour || isColourChunk(c.mid(4, 4));
            texts = texts || isTextChunk(c.mid(4, 4));
        }
    }
    QByteArray out = encoded.left(ihdrEnd);
    bool rawProfile = false;
    if (sameFormat)
        for (const QByteArray& c : m.sameFormat) rawProfile = rawProfile || c.mid(4, 4) == "iCCP";
    if (!m.icc.isEmpty() && !rawProfile) {
        const QByteArray profile = deflate(m.icc);
        if (!profile.isEmpty()) out += pngChunk("iCCP", QByteArrayLiteral("ICC profile\0\0") + profile);
    }
    const QByteArray exif = uprightExif(m.exif, size);
    if (!exif.isEmpty()) out += pngChunk("eXIf", exif);
    const QByteArray xmp = uprightXmp(m.xmp);
    if (!xmp.isEmpty()) out += pngChunk("iTXt", kXmpKeyword + QByteArrayLiteral("\0\0\0\0\0") + xmp);
    if (sameFormat)
        for (const QByteArray& c : m.sameFormat) out += c;
    // The encoder's chunks, less those of the kinds the original has.
    QBuffer rest;
    rest.setData(encoded);
    rest.open(QIODevice::ReadOnly);
    qint64 at = ihdrEnd;
    const bool whole = walkPngChunks(rest, [&](const QByteArray& type, qint64 length) {
        const qint64 chunkStart = rest.pos() - 8;
        const bool replaced =
            (colour && isColourChunk(type)) || (texts && isTextChunk(type)) || (!exif.isEmpty() && type == "eXIf");
        if (chunkStart >= ihdrEnd && !replaced) out += encoded.mid(chunkStart, 12 + length);
        at = chunkStart + 12 + length;
        return true;
    });
    return whole && at == encoded.size() ? out : encoded;
}

QByteArray formatOfHead(const QByteArray& head) {
    if (head.startsWith("\xFF\xD8")) return "jpeg";
    if (head.startsWith(kPngSignature)) return "png";
    return {};
}

}  // namespace

QByteArray jpegMarkerSegment(int marker, const QByteArray& body) {
    QByteArray s;
    s.reserve(body.size() + 4);
    s.append(char(0xFF)).append(char(marker));
    const int length = int(body.size()) + 2;
    s.append(char(length >> 8)).append(char(length & 0xFF));
    return s + body;
}

int exifOrientation(const QByteArray& tiff) {
    QByteArray bytes = tiff;
    const Tiff t(bytes);
    if (!t.valid()) return 1;
    const qint64 e = orientationEntry(t);
    const int value = e < 0 ? 1 : t.u16(e + 8);
    return value >= 1 && value <= 8 ? value : 1;
}

QByteArray uprightExif(const QByteArray& tiff, QSize size) {
    QByteArray bytes = tiff;
    Tiff t(bytes);
    if (!t.valid()) return {};
    const qint64 ifd0 = t.firstDirectory();
    if (t.entries(ifd0) == 0) return {};
    const qint64 orientation = orientationEntry(t);
    if (orientation >= 0) t.put16(orientation + 8, 1);
    setDimensions(t, ifd0, kTagWidth, kTagHeight, size);
    const int count = t.entries(ifd0);
    for (int i = 0; i < count; ++i) {
        const qint64 e = t.entry(ifd0, i);
        if (t.u16(e) == kTagExifIfd && (t.u16(e + 2) == kTypeLong || t.u16(e + 2) == kTypeIfd))
            setDimensions(t, t.u32(e + 8), kTagPixelsX, kTagPixelsY, size);
    }
    // The small preview in the next directory shows the old picture.
    t.put32(t.nextLink(ifd0), 0);
    return bytes;
}

QByteArray uprightXmp(const QByteArray& xmp) {
    QByteArray out = xmp;
    const QByteArray name = QByteArrayLiteral("tiff:Orientation");
    for (qsizetype at = out.indexOf(name); at >= 0; at = out.indexOf(name, at + name.size())) {
        // tiff:Orientation="6" or <tiff:Orientation>6</tiff:Orientation>
        qsizetype value = at + name.size();
        if (out.mid(value, 2) == "=\"" || out.mid(value, 2) == "='")
            value += 2;
        else if (value < out.size() && out[value] == '>')
            value += 1;
        else
            continue;
        if (value < out.size() && out[value] >= '1' && out[value] <= '8') out[value] = '1';
    }
    return out;
}

std::optional<int> exifSegmentOrientation(QIODevice& device, qint64 length) {
    const std::optional<QByteArray> body = readBounded(device, length, kMaxSegmentBody);
    if (!body || !body->startsWith(kExifId)) return std::nullopt;
    return exifOrientation(body->mid(kExifId.size()));
}

int readOrientation(QIODevice& device, const QByteArray& format) {
    int orientation = 1;
    if (format == "jpeg") {
        // The first Exif block says it.
        walkJpegHeader(device, [&](int marker, qint64 length) {
            if (marker != 0xE1) return true;
            const std::optional<int> exif = exifSegmentOrientation(device, length);
            if (exif) orientation = *exif;
            return !exif;
        });
    } else if (format == "png") {
        // Browsers follow only an "eXIf" chunk before the pixels.
        walkPngChunks(device, [&](const QByteArray& type, qint64 length) {
            if (type == "IDAT") return false;
            if (type != "eXIf") return true;
            const std::optional<QByteArray> exif = readBounded(device, length, kMaxCarried);
            if (exif) orientation = exifOrientation(*exif);
            return false;
        });
    }
    return orientation;
}

int readOrientation(const QString& path) {
    const std::unique_ptr<QFile> file = framework::OpenRegularQFile(path, framework::kMaxPictureBytes);
    if (!file) return 1;
    const QByteArray format = formatOfHead(file->peek(8));
    return readOrientation(*file, format);
}

PictureMetadata readPictureMetadata(const QString& path) {
    const std::unique_ptr<QFile> file = framework::OpenRegularQFile(path, framework::kMaxPictureBytes);
    if (!file) return {};
    const QByteArray format = formatOfHead(file->peek(8));
    if (format == "jpeg") return readJpegMetadata(*file);
    if (format == "png") return readPngMetadata(*file);
    return {};
}

QByteArray withMetadata(const QByteArray& encoded, const QByteArray& format, const PictureMetadata& metadata,
                        QSize size) {
    if (metadata.isEmpty()) return encoded;
    if (format == "jpeg") return jpegWithMetadata(encoded, metadata, size);
    if (format == "png") return pngWithMetadata(encoded, metadata, size);
    return encoded;
}

}  // namespace pictures
