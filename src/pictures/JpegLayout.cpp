#include "pictures/JpegLayout.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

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

}  // namespace

std::optional<JpegLayout> parseJpegLayout(QIODevice& device) {
    unsigned char soi[2];
    if (!readBytes(device, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;

    struct Component {
        int h = 0;
        int v = 0;
    };
    JpegLayout layout;
    Component parts[4];
    bool haveFrame = false;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        // A marker: 0xFF, any fill bytes 0xFF, then its code.
        unsigned char byte = 0;
        if (!readBytes(device, &byte, 1) || byte != 0xFF) return std::nullopt;
        do {
            if (!readBytes(device, &byte, 1)) return std::nullopt;
        } while (byte == 0xFF);
        const int marker = byte;
        if (marker == 0xD9 || marker == 0x00) return std::nullopt;           // end of image, stuffed byte: no frame
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
        unsigned char lengthBytes[2];
        if (!readBytes(device, lengthBytes, 2)) return std::nullopt;
        const int length = (lengthBytes[0] << 8) | lengthBytes[1];
        if (length < 2) return std::nullopt;
        const int body = length - 2;

        if (isFrameMarker(marker)) {
            if (haveFrame || body < 6) return std::nullopt;
            unsigned char frame[6 + 3 * 4];
            if (!readBytes(device, frame, 6)) return std::nullopt;
            layout.height = (frame[1] << 8) | frame[2];
            layout.width = (frame[3] << 8) | frame[4];
            layout.components = frame[5];
            // The height may come later (DNL marker) when it is 0: not
            // something we measure; such files are rare and read as unknown.
            if (layout.width == 0 || layout.height == 0 || layout.components < 1 || layout.components > 4 ||
                body != 6 + 3 * layout.components)
                return std::nullopt;
            if (!readBytes(device, frame + 6, 3 * layout.components)) return std::nullopt;
            int hmax = 1, vmax = 1;
            for (int c = 0; c < layout.components; ++c) {
                const int sampling = frame[6 + 3 * c + 1];
                parts[c].h = sampling >> 4;
                parts[c].v = sampling & 0x0F;
                if (parts[c].h < 1 || parts[c].h > 4 || parts[c].v < 1 || parts[c].v > 4) return std::nullopt;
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
            continue;
        }
        if (marker == 0xDA) {
            // The first scan: a sequential picture whose first scan carries
            // fewer components than the frame has them in several scans.
            if (!haveFrame || body < 1) return std::nullopt;
            unsigned char count = 0;
            if (!readBytes(device, &count, 1)) return std::nullopt;
            layout.wholeImageBuffered = layout.progressive || count < layout.components;
            return layout;
        }
        if (device.skip(body) != body) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<JpegLayout> readJpegLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parseJpegLayout(file);
}

}  // namespace pictures
