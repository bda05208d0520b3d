/*
 * Builds JPEG headers byte by byte and checks what the parser reads from them, then checks the
 * memory estimates that rest on those readings. The hand-made half goes from segment() through
 * frame() and scan() to parse(), and needs no coded picture data, since the header alone has to
 * give the answer. The other half works on files in a temporary folder. There the estimates are
 * held against the bytes that decoded pictures, their coefficients and encoded files take up, or
 * against the estimate of a twin file.
 */
#include "PicturesTestUtil.h"
#include "pictures/JpegLayout.h"
#include "pictures/PictureWork.h"
#include "support/PhotoFixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <initializer_list>

using namespace pictures;
using picturestest::TempFolderTest;

namespace {

// Hand-made JPEG headers: segments with their lengths, a frame (SOF) with
// its components' sampling factors, the first scan's header.
QByteArray segment(int marker, const QByteArray& body) {
    QByteArray s;
    s += char(0xFF);
    s += char(marker);
    // The length counts its own two bytes but not the marker: a body of 306 bytes gives 308, or
    // 0x0134, written 01 34. A body must stay under 65534 bytes, or the upper bits are lost.
    const int length = int(body.size()) + 2;
    s += char(length >> 8);
    s += char(length & 0xFF);
    return s + body;
}

// Each sampling value holds the horizontal factor in its high four bits and the vertical in its
// low four, so 0x22 is two by two. Ids count up from 1, the same ids scan() names.
QByteArray frame(int marker, int width, int height, std::initializer_list<int> sampling) {
    QByteArray body;
    body += char(8);  // precision
    // The format puts height before width, the reverse of the parameters.
    body += char(height >> 8);
    body += char(height & 0xFF);
    body += char(width >> 8);
    body += char(width & 0xFF);
    body += char(sampling.size());
    int id = 1;
    for (int s : sampling) {
        body += char(id++);
        body += char(s);
        body += char(0);  // quantization table
    }
    return segment(marker, body);
}

// A scan that names fewer components than its frame has means that others must follow. That is how
// the cases below make a sequential picture one that has to be buffered whole.
QByteArray scan(int components) {
    QByteArray body;
    body += char(components);
    for (int c = 1; c <= components; ++c) {
        body += char(c);
        body += char(0);
    }
    // The size is given because the bytes begin with a zero: read as a C string they would be
    // empty.
    body += QByteArray("\x00\x3F\x00", 3);
    return segment(0xDA, body);
}

const QByteArray kSoi("\xFF\xD8", 2);
// Filler behind an Exif name, 310 bytes with marker and length, which the parser has to step over
// to reach the frame.
const QByteArray kApp1 = segment(0xE1, QByteArray("Exif\0\0", 6) + QByteArray(300, 'x'));

std::optional<JpegLayout> parse(const QByteArray& bytes) {
    QBuffer buffer;
    // The data is set before opening, as QBuffer refuses to change it once open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return parseJpegLayout(buffer);
}

}  // namespace

TEST(JpegLayout, HeadersGiveSizeBufferingAndCoefficients) {
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 width, height;
        bool progressive, buffered;
        qint64 coefficientBytes;
    };
    // 100 x 60 in 4:2:0: luma 13 blocks wide rounded to 14 (pairs), 8 tall;
    // each chroma 7 x 4: 112 + 28 + 28 blocks of 128 bytes.
    const qint64 k420 = (112 + 28 + 28) * 128;
    // In 4:4:4 every component is 13 x 8 blocks.
    const qint64 k444 = 3 * 13 * 8 * 128;
    // The grey case drops the frame's own 0xFF with mid(1), so the stream reads FF FF C0: one fill
    // byte, then the marker. Its 17 x 9 pixels need 3 x 2 blocks, and its single component in a
    // single scan needs no buffering.
    const Case cases[] = {
        {"baseline 4:2:0, one scan", kSoi + kApp1 + frame(0xC0, 100, 60, {0x22, 0x11, 0x11}) + scan(3), 100, 60, false,
         false, k420},
        {"progressive 4:2:0", kSoi + frame(0xC2, 100, 60, {0x22, 0x11, 0x11}) + scan(1), 100, 60, true, true, k420},
        {"sequential 4:4:4 in separate scans", kSoi + frame(0xC1, 100, 60, {0x11, 0x11, 0x11}) + scan(1), 100, 60,
         false, true, k444},
        {"grey, fill bytes before the frame marker",
         kSoi + QByteArray("\xFF\xFF", 2) + frame(0xC0, 17, 9, {0x11}).mid(1) + scan(1), 17, 9, false, false,
         3 * 2 * 128},
        {"arithmetic progressive", kSoi + frame(0xCA, 8, 8, {0x11}) + scan(1), 8, 8, true, true, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<JpegLayout> layout = parse(c.bytes);
        // Stops the test here, because the lines below read through the optional.
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->width, c.width);
        EXPECT_EQ(layout->height, c.height);
        EXPECT_EQ(layout->progressive, c.progressive);
        EXPECT_EQ(layout->wholeImageBuffered, c.buffered);
        EXPECT_EQ(layout->coefficientBytes, c.coefficientBytes);
    }
}

TEST(JpegLayout, DamagedOrForeignHeadersGiveNothing) {
    const QByteArray good = kSoi + kApp1 + frame(0xC0, 100, 60, {0x22, 0x11, 0x11}) + scan(3);
    QByteArray endless = kSoi;
    // Each comment is well formed, its length of 2 covering just itself, and a good frame and scan
    // follow the 20000 bytes. What is refused is thus the long run of segments, not a broken one.
    for (int i = 0; i < 5000; ++i) endless += QByteArray("\xFF\xFE\x00\x02", 4);  // empty comments
    endless += frame(0xC0, 10, 10, {0x11}) + scan(1);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a PNG", QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(40, '\0')},
        {"empty", QByteArray()},
        {"end of image before any frame", kSoi + QByteArray("\xFF\xD9", 2)},
        {"a length below two", kSoi + QByteArray("\xFF\xE0\x00\x01", 4)},
        {"a scan before the frame", kSoi + scan(1)},
        {"five components", kSoi + frame(0xC0, 10, 10, {0x11, 0x11, 0x11, 0x11, 0x11}) + scan(1)},
        {"a sampling factor of 0", kSoi + frame(0xC0, 10, 10, {0x01}) + scan(1)},
        {"width 0", kSoi + frame(0xC0, 0, 10, {0x11}) + scan(1)},
        {"two frames", kSoi + frame(0xC0, 10, 10, {0x11}) + frame(0xC2, 10, 10, {0x11}) + scan(1)},
        {"thousands of segments before the frame", endless},
        {"no marker where one belongs", kSoi + QByteArray("junk")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parse(c.bytes).has_value());
    }
    // Cut short anywhere before the scan's component count.
    const qsizetype countAt = good.size() - scan(3).size() + 4;
    // The scan's marker and length take four bytes, so the count stands at offset 335 of 345. The
    // longest cut keeps bytes 0 to 334 and just misses it.
    for (qsizetype cut = 0; cut <= countAt; ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(parse(good.left(cut)).has_value());
    }
}

class JpegMemory : public TempFolderTest {
protected:
    // `picture` written as the JPEG file `name`, baseline or progressive.
    QString writeJpeg(const QString& name, const QImage& picture, bool progressive) {
        const QString file = path(name);
        QImageWriter writer(file, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        // EXPECT, since ASSERT returns without a value and cannot be used in a function that
        // returns a string.
        EXPECT_TRUE(writer.write(picture)) << name.toStdString();
        return file;
    }
};

TEST_F(JpegMemory, FilesQtWritesAreReadAsTheyAre) {
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        const QString file = writeJpeg(progressive ? "p.jpg" : "b.jpg", picture, progressive);
        const std::optional<JpegLayout> layout = readJpegLayout(file);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->width, 320);
        EXPECT_EQ(layout->height, 200);
        EXPECT_EQ(layout->components, 3);
        EXPECT_EQ(layout->progressive, progressive);
        // The baseline file has its three components in one scan, so progressive coding alone
        // decides whether the whole picture is buffered.
        EXPECT_EQ(layout->wholeImageBuffered, progressive);
        // Whatever the sampling, at least a block of each 8 x 8 pixels of luma.
        EXPECT_GE(layout->coefficientBytes, 40 * 25 * 128);
    }
    EXPECT_FALSE(readJpegLayout(path("missing.jpg")).has_value());
}

// The memory a thumbnail request reserves covers what its decode takes, and
// for a JPEG read at a reduced scale it is far below the whole picture.
TEST_F(JpegMemory, EstimateCoversTheDecodeAtItsScale) {
    const int w = 2400, h = 1600;
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 60));
    const qint64 whole = qint64(w) * h * 4;
    struct Case {
        const char* name;
        bool progressive;
        qint64 keepForSize;
    };
    for (const Case& c : {Case{"b.jpg", false, 0}, Case{"p.jpg", true, 0}, Case{"r.jpg", false, 1000}}) {
        SCOPED_TRACE(c.name);
        const QString file = writeJpeg(c.name, picture, c.progressive);
        ThumbnailRequest request;
        request.source = file;
        request.destination = path(QStringLiteral("t_") + c.name);
        request.size = 100;
        request.keepForSize = c.keepForSize;
        const qint64 estimate = workingMemoryEstimate(request);
        // The sizes keep the 3:2 shape, rounded up: 1000 x 1600 / 2400 is 666.7, so 667. With
        // keepForSize set, the decode has to serve that larger size and not the thumbnail's 100.
        const QSize atLeast = c.keepForSize > 0 ? QSize(1000, 667) : QSize(100, 67);
        const qint64 decoded = decodePicture(file, atLeast).sizeInBytes();
        // A failed decode has 0 bytes and would make the next check pass for nothing.
        ASSERT_GT(decoded, 0);
        EXPECT_GE(estimate, 3 * decoded);
        if (c.progressive) {
            // A progressive file needs the coefficients of the full picture even at a reduced
            // scale. In 4:2:0 that is 90000 blocks, 11.5 million bytes, still under the 15.4
            // million of the whole picture checked below.
            EXPECT_GE(estimate, readJpegLayout(file)->coefficientBytes);
        }
        EXPECT_LT(estimate, whole);
    }
    // Other pictures are counted whole.
    const QString png = path("a.png");
    ASSERT_TRUE(picture.save(png));
    ThumbnailRequest request;
    request.source = png;
    request.destination = path("t_a.jpg");
    EXPECT_GE(workingMemoryEstimate(request), whole);
}

// A phone's portrait photograph is stored landscape and says it is shown
// turned: its header gives the orientation, and a thumbnail of it reserves
// what the same picture stored upright would (the decoder's scale is chosen
// for the picture as it is shown).
TEST_F(JpegMemory, APictureStoredTurnedCostsWhatItsUprightTwinCosts) {
    const QByteArray turned = segment(0xE1, QByteArray("Exif\0\0", 6) + testsupport::exifBlock({.orientation = 6}));
    const QString phone = path("phone.jpg");
    const QString twin = path("twin.jpg");
    // Both files end after the scan header, so the estimates must come from the headers alone.
    ASSERT_TRUE(testsupport::writeFile(phone, kSoi + turned + frame(0xC0, 4000, 3000, {0x22, 0x11, 0x11}) + scan(3)));
    ASSERT_TRUE(testsupport::writeFile(twin, kSoi + frame(0xC0, 3000, 4000, {0x22, 0x11, 0x11}) + scan(3)));
    const std::optional<JpegLayout> layout = readJpegLayout(phone);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->orientation, 6);
    // Without an Exif block the orientation counts as 1, upright.
    EXPECT_EQ(readJpegLayout(twin)->orientation, 1);
    // The longest side is 4000 for both files, so the fixed modes are the telling ones: at a width
    // of 1000, the stored width would give a reduction of 4 for the phone's file and 3 for its
    // twin.
    for (const int mode : {LongestSide, FixedWidth, FixedHeight}) {
        for (const qint64 size : {100, 1000, 1600}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " size " << size);
            ThumbnailRequest request;
            request.size = size;
            request.mode = mode;
            request.source = phone;
            const qint64 phoneEstimate = workingMemoryEstimate(request);
            request.source = twin;
            EXPECT_EQ(phoneEstimate, workingMemoryEstimate(request));
        }
    }
    // A whole rewrite counts the copy the turn makes.
    EXPECT_GE(rewriteMemoryEstimate(phone, 512), 8 * 4000 * 3000);
}

// Rewriting a whole picture (the copyright stamp) reserves what its decode,
// the encoder's whole-picture coefficients and the new file hold.
TEST_F(JpegMemory, RewriteEstimateCoversTheWholePictureAndItsEncoding) {
    const int w = 1200, h = 800;
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 60));
    const qint64 pixels = qint64(w) * h;
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        const QString file = writeJpeg(progressive ? "p.jpg" : "b.jpg", picture, progressive);
        const QImage decoded = decodeWorkingPicture(file);
        // Four bytes a pixel, which makes the decoded picture 3840000 bytes in the sums below.
        ASSERT_EQ(decoded.format(), QImage::Format_RGB32);
        for (const int quality : {512, 1024}) {
            const qint64 estimate = rewriteMemoryEstimate(file, quality);
            const qint64 encoded = encodeJpeg(decoded, quality).size();
            // The picture, the encoder's coefficients (4:2:0) and the file.
            EXPECT_GE(estimate, decoded.sizeInBytes() + 3 * pixels + encoded);
            if (progressive) {
                // The decoder's own coefficients are checked against the picture alone, not added
                // to the encoder's.
                EXPECT_GE(estimate, decoded.sizeInBytes() + readJpegLayout(file)->coefficientBytes);
            }
        }
    }
}
