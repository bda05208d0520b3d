#include "pictures/JpegLayout.h"
#include "framework/RegularFiles.h"

#include "pictures/JpegBytes.h"
#include "pictures/PictureMetadata.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <memory>

namespace pictures {

namespace {

// A header with more segments than this before its first scan is taken as
// damaged (real files have a dozen).
constexpr int kMaxSegments = 1024;

bool readBytes(QIODevice& device, unsigned char* out, qint64 count) {
    return device.read(reinterpret_cast<char*>(out), count) == count;
}

qint64 divUp(qint64 a, qint64 b) { return (a + b - 1) / b; }
qint64 roundUp(qint64 a, qint64 b) { return divUp(a, b) * b; }

// Start-of-frame markers: C0..CF except C4 (Huffman tables), C8 (reserved)
// and CC (arithmetic conditioning).
bool isFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
// Progressive frames: C2 and C6 (Huffman), CA and CE (arithmetic).
bool isProgressiveMarker(int m) { return m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE; }
// Arithmetic-coded frames: C9 to CF.
bool isArithmeticMarker(int m) { return m >= 0xC9 && m <= 0xCF; }


}  // namespace

bool walkJpegHeader(QIODevice& device, const std::function<bool(int marker, qint64 bodyLength)>& visit) {
    unsigned char soi[2];
    if (!readBytes(device, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        // A marker: 0xFF, any fill bytes 0xFF, then its code.
        unsigned char byte = 0;
        if (!readBytes(device, &byte, 1) || byte != 0xFF) return false;
        do {
            if (!readBytes(device, &byte, 1)) return false;
        } while (byte == 0xFF);
        const int marker = byte;
        if (marker == 0xD9 || marker == 0x00) return false;                  // end of image, stuffed byte: no scan
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
        unsigned char lengthBytes[2];
        if (!readBytes(device, lengthBytes, 2)) return false;
        const int length = (lengthBytes[0] << 8) | lengthBytes[1];
        if (length < 2) return false;
        const qint64 body = length - 2;
        const qint64 start = device.pos();
        if (!visit(marker, body) || marker == 0xDA) return true;
        const qint64 left = body - (device.pos() - start);
        if (left < 0 || device.skip(left) != left) return false;
    }
    return false;
}

std::optional<JpegLayout> parseJpegLayout(QIODevice& device) {
    struct Component {
        int h = 0;
        int v = 0;
    };
    JpegLayout layout;
    Component parts[4];
    bool haveFrame = false;
    bool haveExif = false;
    bool damaged = false;
    bool scanned = false;
    const bool walked = walkJpegHeader(device, [&](int marker, qint64 body) {
        if (isFrameMarker(marker)) {
            unsigned char frame[6 + 3 * 4];
            damaged = haveFrame || body < 6 || !readBytes(device, frame, 6);
            if (damaged) return false;
            layout.height = (frame[1] << 8) | frame[2];
            layout.width = (frame[3] << 8) | frame[4];
            layout.components = frame[5];
            // The height may come later (DNL marker) when it is 0: not
            // something we measure; such files are rare and read as unknown.
            damaged = layout.width == 0 || layout.height == 0 || layout.components < 1 || layout.components > 4 ||
                      body != 6 + 3 * layout.components || !readBytes(device, frame + 6, 3 * layout.components);
            if (damaged) return false;
            int hmax = 1, vmax = 1;
            for (int c = 0; c < layout.components; ++c) {
                const int sampling = frame[6 + 3 * c + 1];
                parts[c].h = sampling >> 4;
                parts[c].v = sampling & 0x0F;
                damaged = parts[c].h < 1 || parts[c].h > 4 || parts[c].v < 1 || parts[c].v > 4;
                if (damaged) return false;
                hmax = std::max(hmax, parts[c].h);
                vmax = std::max(vmax, parts[c].v);
            }
            layout.progressive = isProgressiveMarker(marker);
            for (int c = 0; c < layout.components; ++c) {
                const qint64 wide = divUp(layout.width * parts[c].h, qint64(8) * hmax);
                const qint64 tall = divUp(layout.height * parts[c].v, qint64(8) * vmax);
                layout.coefficientBytes += roundUp(wide, parts[c].h) * roundUp(tall, parts[c].v) * 128;
            }
            haveFrame = true;
            return true;
        }
        if (marker == 0xE1 && !haveExif) {
            // The first Exif block says how the picture is shown.
            const std::optional<int> orientation = exifSegmentOrientation(device, body);
            haveExif = orientation.has_value();
            layout.orientation = orientation.value_or(1);
            return true;
        }
        if (marker == 0xDA) {
            // The first scan: a sequential picture whose first scan carries
            // fewer components than the frame has them in several scans.
            unsigned char count = 0;
            damaged = !haveFrame || body < 1 || !readBytes(device, &count, 1);
            if (damaged) return false;
            layout.wholeImageBuffered = layout.progressive || count < layout.components;
            scanned = true;
        }
        return true;
    });
    if (!walked || damaged || !scanned) return std::nullopt;
    return layout;
}

std::optional<JpegExtent> walkJpegData(QIODevice& device, bool toTheEnd) {
    const qint64 start = device.pos();
    ByteReader in(device);
    if (in.next() != 0xFF || in.next() != 0xD8) return std::nullopt;
    JpegExtent extent;
    extent.fileBytes = std::max<qint64>(device.size() - start, 0);
    bool haveFrame = false;
    int components = 0;  // of the frame
    // Whether the 0xFF of the next marker was taken already (at the end of
    // a scan's data). The walk moves on at every step, so it ends.
    bool markerBegun = false;
    for (;;) {
        // A marker: 0xFF, any fill bytes 0xFF, then its code. Bytes before
        // it that belong to no segment are passed over, as the decoder does.
        if (!markerBegun) {
            qint64 passedOver = 0;
            if (!in.toNextFF(passedOver)) return extent;
            in.next();
        }
        markerBegun = false;
        int marker = 0;
        do {
            marker = in.next();
        } while (marker == 0xFF);
        if (marker < 0) return extent;
        if (marker == 0xD9) {
            extent.reachesEnd = extent.scans > 0;
            return extent;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        const int high = in.next();
        const int low = in.next();
        if (low < 0) return extent;
        const qint64 body = std::max(((high << 8) | low) - 2, 0);
        if (isFrameMarker(marker) && !haveFrame) {
            // The picture's size and its components' sampling, as the
            // decoder takes them from the first frame header.
            haveFrame = true;
            QByteArray frame;
            for (qint64 i = 0; i < body; ++i) {
                const int b = in.next();
                if (b < 0) return extent;
                frame.append(char(b));
            }
            const auto at = [&frame](int i) { return i < frame.size() ? int(static_cast<unsigned char>(frame[i])) : 0; };
            extent.height = (at(1) << 8) | at(2);
            extent.width = (at(3) << 8) | at(4);
            extent.arithmetic = isArithmeticMarker(marker);
            extent.wholeImageBuffered = isProgressiveMarker(marker);
            components = std::min(at(5), int((frame.size() - 6) / 3));
            int hmax = 1, vmax = 1;
            for (int c = 0; c < components; ++c) {
                hmax = std::max(hmax, at(7 + 3 * c) >> 4);
                vmax = std::max(vmax, at(7 + 3 * c) & 0x0F);
            }
            for (int c = 0; c < components; ++c) {
                const int h = std::max(at(7 + 3 * c) >> 4, 1);
                const int v = std::max(at(7 + 3 * c) & 0x0F, 1);
                extent.blocks += divUp(divUp(extent.width * h, hmax), 8) * divUp(divUp(extent.height * v, vmax), 8);
            }
            continue;
        }
        if (marker != 0xDA) {
            if (!in.skip(body)) return extent;
            continue;
        }
        // A scan's header: the components it carries come first.
        const int carried = body > 0 ? in.next() : 0;
        if (carried < 0 || !in.skip(std::max<qint64>(body - 1, 0))) return extent;
        if (extent.scans == 0 && carried < components) extent.wholeImageBuffered = true;
        if (extent.scans == 0 && !toTheEnd && !extent.reservesFarMoreThanItsFileCanNeed()) return extent;
        // A scan's coded data: every 0xFF in it is followed by a stuffed 0
        // or a restart marker; any other code is the marker after it.
        ++extent.scans;
        for (;;) {
            if (!in.toNextFF(extent.codedBytes)) return extent;
            in.next();
            const int code = in.peek();
            if (code < 0) return extent;
            if (code != 0x00 && (code < 0xD0 || code > 0xD7)) break;
            in.next();
            extent.codedBytes += 2;
        }
        markerBegun = true;
    }
}

std::optional<JpegLayout> readJpegLayout(const QString& path) {
    const std::unique_ptr<QFile> file = framework::OpenRegularQFile(path, framework::kMaxPictureBytes);
    if (!file) return std::nullopt;
    return parseJpegLayout(*file);
}

}  // namespace pictures
