// What a picture file declares is weighed against what it holds before any
// decoder reserves memory for it, and a picture that could be read only in
// part is said to be damaged, never written over its file.
#include "PicturesTestUtil.h"
#include "pictures/JpegDecode.h"
#include "pictures/JpegLayout.h"
#include "pictures/Originals.h"
#include "pictures/PictureWork.h"
#include "pictures/PngFile.h"
#include "support/PhotoFixture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>

#include <cstdio>
extern "C" {
#include <jpeglib.h>
// clang-format off
#include <jerror.h>
// clang-format on
}

using namespace pictures;
using picturestest::TempFolderTest;

namespace {

QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// A PNG header chunk of width x height, 8-bit RGB.
QByteArray pngHeader(quint32 width, quint32 height, int colorType = 2) {
    return QByteArrayLiteral("\x89PNG\r\n\x1A\n") +
           testsupport::pngChunk("IHDR", be32(width) + be32(height) + QByteArray(1, char(8)) +
                                             QByteArray(1, char(colorType)) + QByteArray(3, '\0'));
}

// A PNG of width x height whose pixel data is a few bytes only: what a file
// of some sixty bytes can declare.
QByteArray pngDeclaring(quint32 width, quint32 height) {
    const QByteArray pixels = qCompress(QByteArray(10, '\0')).mid(4);  // a zlib stream
    return pngHeader(width, height) + testsupport::pngChunk("IDAT", pixels) + testsupport::pngChunk("IEND", {});
}

// A PNG of a small picture whose next chunk, of `type`, declares `declared`
// bytes and holds what follows up to `fileSize` bytes in all.
QByteArray pngWithChunkDeclaring(const QByteArray& type, quint32 declared, const QByteArray& body, int fileSize) {
    QByteArray png = pngHeader(4, 1) + be32(declared) + type + body;
    png.append(qMax<qsizetype>(0, fileSize - png.size()), 'x');
    return png;
}

// A grey PNG of width x height whose pixels are all black, deflated whole:
// a plausible picture of that size, without the memory to hold it.
QByteArray blackGreyPng(quint32 width, quint32 height) {
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray row(qsizetype(width) + 1, '\0');
    QByteArray pixels;
    char out[65536];
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            pixels.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    }
    deflateEnd(&z);
    return pngHeader(width, height, 0) + testsupport::pngChunk("IDAT", pixels) + testsupport::pngChunk("IEND", {});
}

// A real JPEG whose frame header says width x height: its coded data is
// that of a far smaller picture, with `codedBytes` more bytes of it (a file
// of the size such a picture takes).
QByteArray jpegDeclaring(quint16 width, quint16 height, qsizetype codedBytes = 0) {
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(small);
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    if (frame < 0 || !jpeg.endsWith("\xFF\xD9")) return {};
    qToBigEndian(height, jpeg.data() + frame + 5);
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg.insert(jpeg.size() - 2, QByteArray(codedBytes, '\x55'));
}

// A GIF of a few bytes: one frame of one pixel's data, `frame` large, on a
// screen of `screen` (a screen of no height takes the frame's; a frame
// larger than its screen is clipped to it).
QByteArray gifOfOneFrame(QSize screen, QSize frame) {
    QByteArray gif("GIF89a");
    const auto word = [&gif](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char(v >> 8));
    };
    word(screen.width());
    word(screen.height());
    gif.append("\x80\0\0", 3);  // a table of 2 colours
    gif.append("\xFF\xFF\xFF\0\0\0", 6);
    gif.append(',');
    word(0);
    word(0);
    word(frame.width());
    word(frame.height());
    gif.append('\0');
    gif.append("\x02\x02\x44\x01\0;", 6);  // codes of 2 bits and more, one pixel
    return gif;
}

class DecodeBounds : public TempFolderTest {};

TEST_F(DecodeBounds, ThePictureSizeBoundTakesEveryPhotographAndNoMore) {
    const struct {
        qint64 width, height;
        bool tooLarge;
    } cases[] = {
        {11648, 8736, false},    // 102 megapixels, the largest camera sensors
        {17280, 10800, false},   // 187 megapixels, a camera's high-resolution shot
        {20000, 12500, false},   // 250 megapixels exactly
        {65535, 3814, false},    // a panorama at the longest side
        {15812, 15812, true},    // just over 250 megapixels
        {20000, 20000, true},    // 400 megapixels
        {65536, 10, true},       // a side longer than a picture may have
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const QString why = tooLargeReason(c.width, c.height);
        EXPECT_EQ(!why.isEmpty(), c.tooLarge) << why.toStdString();
        if (c.tooLarge) {
            EXPECT_EQ(why, QStringLiteral("it is too large: %1 x %2 pixels, more than the 250 megapixels a picture "
                                          "may have")
                               .arg(c.width)
                               .arg(c.height));
        }
    }
    // Files of such sizes, read from their headers alone: a 240-megapixel PNG
    // and JPEG are measured as what they are, larger ones are refused with
    // the reason.
    const struct {
        const char* name;
        QByteArray bytes;
        PictureSize size;
    } files[] = {
        {"large.png", blackGreyPng(16000, 15000), {16000, 15000}},
        // 4:2:0: 5.6 million blocks, a bit each at the least.
        {"large.jpg", jpegDeclaring(16000, 15000, 704 * 1024), {16000, 15000}},
        {"too large.jpg", jpegDeclaring(20000, 20000), {}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(testsupport::writeFile(path(QString::fromLatin1(f.name)), f.bytes));
        QString readError;
        EXPECT_EQ(measurePicture(path(QString::fromLatin1(f.name)), &readError), f.size);
        EXPECT_EQ(readError.contains(QStringLiteral("too large")), f.size.isEmpty()) << readError.toStdString();
    }
}

// Files of a few hundred bytes that declare gigabytes, by their size or by a
// chunk's length: every reader of pictures (measuring, decoding whole or for
// a thumbnail, the program's own PNG reader) refuses them without reserving
// what they declare, and names the ones larger than a picture may be as too
// large. Read in a child whose address space is bounded (a reader that asks
// for gigabytes is refused it there), and whose peak of address space is
// looked at: what a reader reserved shows there even when it did not use it.
TEST_F(DecodeBounds, AFewHundredBytesNeverMakeAReaderReserveWhatTheyDeclare) {
    const QByteArray exifDeclared = pngWithChunkDeclaring("eXIf", 0x7FFFFF00u, QByteArray("MM\0*", 4), 324);
    const struct {
        const char* name;
        QByteArray bytes;
        bool tooLarge;  // named as too large, rather than as no readable picture
    } cases[] = {
        {"20000 x 20000 pixels", pngDeclaring(20000, 20000), true},
        {"9000 x 9000 pixels", pngDeclaring(9000, 9000), false},
        {"a text chunk of 2 GB", pngWithChunkDeclaring("tEXt", 0x7FFFFF00u, "Comment", 263), false},
        {"a text chunk of 300 MB", pngWithChunkDeclaring("tEXt", 300u << 20, "Comment", 263), false},
        {"an Exif chunk of 2 GB", exifDeclared, false},
        {"a JPEG of 20000 x 20000", jpegDeclaring(20000, 20000), true},
        {"a JPEG of 16000 x 15000", jpegDeclaring(16000, 15000), false},
        {"a JPEG of 2560 x 1600", jpegDeclaring(2560, 1600), false},
        {"a GIF whose screen has no height", gifOfOneFrame({4000, 0}, {4000, 20000}), false},
        {"a GIF screen of 9000 x 9000", gifOfOneFrame({9000, 9000}, {1, 1}), false},
        // An empty segment and bytes that belong to no segment, which the
        // decoder passes over (found by fuzzing).
        {"a JPEG with bytes between its segments",
         jpegDeclaring(9000, 9000).insert(2, QByteArray("\xFF\xE0\0\0IDAT\0\0", 10)), false},
    };
    // Readers met once before, so that what they load is not counted.
    ASSERT_TRUE(testsupport::makePicture(path("real.png"), 40, 30));
    ASSERT_TRUE(testsupport::makePicture(path("real.jpg"), 40, 30));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("%1.png").arg(QLatin1String(c.name)));
        ASSERT_TRUE(testsupport::writeFile(file, c.bytes));
        ASSERT_LT(c.bytes.size(), 1000);
        // 0 when every reader refused it as it should; 1 when one did not,
        // 2 when one reserved more than 64 MB (both: 3).
        const int outcome = testsupport::inBoundedMemory([&] {
            for (const char* real : {"real.png", "real.jpg"}) {
                decodePicture(path(QLatin1String(real)));
                decodePicture(path(QLatin1String(real)), QSize(8, 8));
                readPng(path(QLatin1String(real)));
            }
            const qint64 before = testsupport::peakAddressSpace();
            const auto named = [&](const QString& why) { return why.contains(QStringLiteral("too large")) == c.tooLarge; };
            QString measureError, decodeError, pngError;
            bool right = measurePicture(file, &measureError).isEmpty() && named(measureError);
            right = decodePicture(file, QSize(), nullptr, &decodeError).isNull() && named(decodeError) && right;
            right = decodePicture(file, QSize(100, 100)).isNull() && right;
            right = readPng(file, &pngError).isNull() && right;
            if (c.tooLarge && !c.bytes.startsWith("\xFF\xD8")) right = named(pngError) && right;
            const bool reserved = testsupport::peakAddressSpace() - before > (qint64(64) << 20);
            return (right ? 0 : 1) | (reserved ? 2 : 0);
        });
        EXPECT_EQ(outcome, 0) << "1: a reader did not refuse it as it should, 2: one reserved what it declares, "
                                 "-1: the child ended";
        EXPECT_EQ(testsupport::readFile(file), c.bytes);
    }
    // A frame larger than its screen is clipped to it, and read.
    ASSERT_TRUE(testsupport::writeFile(path("clipped.gif"), gifOfOneFrame({4000, 10}, {4000, 20000})));
    EXPECT_EQ(decodePicture(path("clipped.gif")).size(), QSize(4000, 10));
    // A screen mostly left to its background colour, up to 16 megapixels.
    ASSERT_TRUE(testsupport::writeFile(path("sparse.gif"), gifOfOneFrame({4000, 4000}, {1, 1})));
    EXPECT_EQ(decodePicture(path("sparse.gif")).size(), QSize(4000, 4000));
}

// Pictures whose data ends before the picture does are decoded as far as
// they go and said to be damaged: a thumbnail shows what there is, the
// resize leaves the file as it is (with no backup made for it). A file of
// its header alone holds no picture at all.
TEST_F(DecodeBounds, APictureReadOnlyInPartIsSaidDamagedAndNeverWrittenOver) {
    ASSERT_TRUE(testsupport::makePhotograph(path("source.jpg"), 640, 480, 7));
    const QImage photo(path("source.jpg"));
    ASSERT_FALSE(photo.isNull());
    const auto encoded = [&photo](const char* format, bool progressive) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        writer.write(photo);
        return bytes;
    };
    const QByteArray jpeg = encoded("jpeg", false);
    const QByteArray progressive = encoded("jpeg", true);
    const QByteArray png = encoded("png", false);
    const QByteArray gif = testsupport::plainGif(photo);
    const auto cut = [](const QByteArray& whole) { return whole.left(whole.size() * 3 / 10); };
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    // Bytes put in before the end-of-image marker, or between the header's
    // first two segments.
    const auto beforeTheEnd = [](const QByteArray& whole, const QByteArray& bytes) {
        return whole.chopped(2) + bytes + whole.right(2);
    };
    const qsizetype secondSegment = 4 + ((quint8(jpeg[4]) << 8) | quint8(jpeg[5]));
    const QByteArray betweenSegments = jpeg.left(secondSegment) + "\x12\x34\x56" + jpeg.mid(secondSegment);
    testsupport::JpegForm withRestarts;
    withRestarts.restartRows = 2;
    const QByteArray restarts = testsupport::jpegEncoded(photo, withRestarts);
    const QByteArray camera = testsupport::cameraJpeg(
        photo, {testsupport::jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + testsupport::exifBlock({})),
                testsupport::jpegSegment(0xFE, "Shot from the pier")});
    const struct {
        const char* name;
        QByteArray bytes;
        bool damaged;
        ResizeOutcome resized;
    } cases[] = {
        {"whole.jpg", jpeg, false, ResizeOutcome::Rewritten},
        {"cut.jpg", cut(jpeg), true, ResizeOutcome::Damaged},
        {"progressive cut.jpg", cut(progressive), true, ResizeOutcome::Damaged},
        {"trailing bytes.jpg", jpeg + QByteArray(300, '\x55'), false, ResizeOutcome::Rewritten},
        {"camera.jpg", camera, false, ResizeOutcome::Rewritten},
        {"progressive.jpg", progressive, false, ResizeOutcome::Rewritten},
        {"restarts.jpg", restarts, false, ResizeOutcome::Rewritten},
        {"padded.jpg", beforeTheEnd(jpeg, QByteArray(8, '\0')), false, ResizeOutcome::Rewritten},
        {"bytes between segments.jpg", betweenSegments, false, ResizeOutcome::Rewritten},
        {"garbled.jpg", testsupport::garbledInTheMiddle(jpeg, 300, 1), true, ResizeOutcome::Damaged},
        {"garbled again.jpg", testsupport::garbledInTheMiddle(jpeg, 300, 2), true, ResizeOutcome::Damaged},
        {"progressive garbled.jpg", testsupport::garbledInTheMiddle(progressive, 300, 1), true,
         ResizeOutcome::Damaged},
        {"restarts garbled.jpg", testsupport::garbledInTheMiddle(restarts, 300, 1), true, ResizeOutcome::Damaged},
        {"bytes left before its end.jpg", beforeTheEnd(jpeg, "\x12\x34\x56\x78\x9A\xBC"), false,
         ResizeOutcome::Rewritten},
        {"whole.png", png, false, ResizeOutcome::Rewritten},
        {"cut.png", cut(png), true, ResizeOutcome::Damaged},
        {"whole.gif", gif, false, ResizeOutcome::OtherFormat},
        {"no trailer.gif", gif.chopped(1), false, ResizeOutcome::OtherFormat},
        {"cut.gif", cut(gif), true, ResizeOutcome::OtherFormat},
        {"header only.jpg", jpeg.left(scan + 14), false, ResizeOutcome::Unreadable},
    };
    ResizeSettings settings;
    settings.size = 320;
    ASSERT_TRUE(prepareOriginalsFolder(path("originals"), settings.noBackups));
    ASSERT_TRUE(QDir().mkpath(path("thumbs")));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(testsupport::writeFile(file, c.bytes));
        const bool unreadable = c.resized == ResizeOutcome::Unreadable;
        bool damaged = !c.damaged;
        const QImage decoded = decodePicture(file, QSize(), nullptr, nullptr, &damaged);
        EXPECT_EQ(decoded.isNull(), unreadable);
        EXPECT_EQ(damaged, c.damaged);
        if (!unreadable) {
            EXPECT_EQ(decoded.size(), photo.size());
        }
        // The thumbnail, read at a reduced scale, tells it too.
        damaged = !c.damaged;
        EXPECT_EQ(decodePicture(file, QSize(80, 60), nullptr, nullptr, &damaged).isNull(), unreadable);
        EXPECT_EQ(damaged, c.damaged);
        ThumbnailRequest thumbnail;
        thumbnail.source = file;
        thumbnail.destination = path(QStringLiteral("thumbs/%1.jpg").arg(++n));
        const ThumbnailJob made = makeThumbnail(thumbnail);
        EXPECT_EQ(made.written, !unreadable) << made.error.toStdString();
        EXPECT_EQ(made.damaged, c.damaged);

        const ResizeStep step = resizePicture(file, path("originals"), settings);
        EXPECT_EQ(step.outcome, c.resized) << step.error().toStdString();
        if (c.resized != ResizeOutcome::Rewritten) {
            EXPECT_EQ(testsupport::readFile(file), c.bytes);
        }
        // A copy of the original is made only for a picture that is resized or kept at its size.
        if (c.resized == ResizeOutcome::Damaged || unreadable) {
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("originals/%1").arg(QLatin1String(c.name)))));
        }
    }
}

// Which of libjpeg's warnings say that the picture could be read only in
// part: bad codes, scans ending before their data, misplaced markers, the
// file's end and a broken progression always do; bytes passed over before
// a marker never do by themselves, in the coded data or in the header
// (whether they are coded data left unplaced is told from the data); the
// rest leave the picture whole.
TEST(JpegWarnings, OnlyThoseOfDamagedDataMeanDamage) {
    const struct {
        const char* what;
        JpegWarning warning;
        bool damage;
    } cases[] = {
        {"bad Huffman code", {JWRN_HUFF_BAD_CODE, true}, true},
        {"bad arithmetic code", {JWRN_ARITH_BAD_CODE, true}, true},
        {"premature end of data segment", {JWRN_HIT_MARKER, true}, true},
        {"marker instead of the restart expected", {JWRN_MUST_RESYNC, true}, true},
        {"premature end of file", {JWRN_JPEG_EOF, true}, true},
        {"premature end of file in the header", {JWRN_JPEG_EOF, false}, true},
        {"inconsistent progression", {JWRN_BOGUS_PROGRESSION, true}, true},
        {"bytes passed over after a scan", {JWRN_EXTRANEOUS_DATA, true}, false},
        {"bytes between header segments", {JWRN_EXTRANEOUS_DATA, false}, false},
        {"unknown JFIF revision", {JWRN_JFIF_MAJOR, false}, false},
        {"unknown Adobe transform", {JWRN_ADOBE_XFORM, false}, false},
        {"bad colour profile", {JWRN_BOGUS_ICC, false}, false},
        {"unusual scan header", {JWRN_NOT_SEQUENTIAL, true}, false},
        {"too many scanlines asked", {JWRN_TOO_MUCH_DATA, true}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(jpegWarningMeansDamage(c.warning), c.damage) << c.what;
}

// A camera's photograph cut short (an interrupted copy): 2560 x 1600 with
// photographic grain, in 4:4:4 (the finest cameras write) and in 4:2:0, cut
// to its first 20,000 bytes. Its coded data holds less than a bit for every
// block of the picture, yet its decoding reserves no more than a file of
// that size can need: it is measured for the pages, decoded as far as it
// goes and said to be damaged, and gets a thumbnail of that part, as every
// reader of pictures agrees. The same picture declared in a file of its
// header and a few coded bytes is none.
TEST_F(DecodeBounds, APhotographCutShortIsReadAsFarAsItGoesByEveryReader) {
    const QImage photo = testsupport::photographPicture(2560, 1600, 41);
    ASSERT_TRUE(QDir().mkpath(path("thumbs")));
    for (const bool fullColour : {true, false}) {
        const QByteArray whole = testsupport::jpegSampled(photo, fullColour);
        ASSERT_GT(whole.size(), 500 * 1000) << "20,000 bytes is a real cut";
        const qsizetype scan = whole.indexOf("\xFF\xDA");
        ASSERT_GT(scan, 0);
        const struct {
            const char* name;
            QByteArray bytes;
            bool readable;
        } cases[] = {
            {"cut.jpg", whole.left(20000), true},
            {"header and a little.jpg", whole.left(scan + 14 + 100), false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(fullColour ? "4:4:4 " : "4:2:0 ") + c.name);
            const QString file = path(QString::fromLatin1(c.name));
            ASSERT_TRUE(testsupport::writeFile(file, c.bytes));
            QBuffer buffer;
            buffer.setData(c.bytes);
            ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
            const std::optional<JpegExtent> extent = walkJpegData(buffer);
            ASSERT_TRUE(extent.has_value());
            EXPECT_EQ(extent->width, 2560);
            EXPECT_EQ(extent->blocks, fullColour ? 3 * 320 * 200 : 320 * 200 + 2 * 160 * 100);
            EXPECT_FALSE(extent->reachesEnd);
            EXPECT_EQ(extent->decodable(), c.readable);
            if (fullColour) {
                EXPECT_FALSE(extent->codedDataCanHold()) << "less than a bit a block";
            }

            QString readError;
            const PictureSize measured = measurePicture(file, &readError);
            EXPECT_EQ(measured, c.readable ? PictureSize({2560, 1600}) : PictureSize());
            EXPECT_TRUE(readError.isEmpty()) << readError.toStdString();
            bool damaged = false;
            const QImage decoded = decodePicture(file, QSize(), nullptr, nullptr, &damaged);
            EXPECT_EQ(decoded.isNull(), !c.readable);
            EXPECT_EQ(damaged, c.readable);
            ThumbnailRequest thumbnail;
            thumbnail.source = file;
            thumbnail.destination = path(QStringLiteral("thumbs/%1%2").arg(fullColour ? "444 " : "420 ", c.name));
            const ThumbnailJob made = makeThumbnail(thumbnail);
            EXPECT_EQ(made.written, c.readable) << made.error.toStdString();
            EXPECT_EQ(made.damaged, c.readable);
            EXPECT_EQ(made.unreadable, !c.readable);
            if (c.readable) {
                EXPECT_EQ(QImage(made.writtenPath).size(), QSize(100, 62));
            }
        }
    }
}

// A PNG's layout as its chunks tell it, weighed before decoding.
TEST_F(DecodeBounds, APngLayoutTellsWhatItsFileHolds) {
    const QByteArray whole = testsupport::pngWithChunks(QImage(64, 48, QImage::Format_RGB32), {});
    const struct {
        const char* name;
        QByteArray bytes;
        bool pixelsCutShort, chunkPastEnd, pixelsCanFit;
    } cases[] = {
        {"whole", whole, false, false, true},
        {"cut in its pixels", whole.left(whole.size() - 30), true, false, true},
        {"a chunk past its end", pngWithChunkDeclaring("tEXt", 1000, "Comment\0", 100), false, true, true},
        {"9000 x 9000 in a few bytes", pngDeclaring(9000, 9000), false, false, false},
        // Sides of 2^31 - 1 in RGBA: more bytes than a 64-bit count holds.
        {"the largest sides a header gives",
         pngHeader(0x7FFFFFFF, 0x7FFFFFFF, 6) + testsupport::pngChunk("IDAT", qCompress(QByteArray(10, '\0')).mid(4)) +
             testsupport::pngChunk("IEND", {}),
         false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const std::optional<PngLayout> layout = parsePngLayout(buffer);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->pixelsCutShort, c.pixelsCutShort);
        EXPECT_EQ(layout->chunkPastEnd, c.chunkPastEnd);
        EXPECT_EQ(layout->pixelsCanFit(), c.pixelsCanFit);
        EXPECT_GT(layout->rawBytes(), 0);
    }
    QBuffer notPng;
    notPng.setData("GIF89a");
    ASSERT_TRUE(notPng.open(QIODevice::ReadOnly));
    EXPECT_FALSE(parsePngLayout(notPng).has_value());
}

}  // namespace
