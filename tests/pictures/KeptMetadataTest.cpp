// A picture the program writes again keeps what its original carried:
// camera and date taken, the Exif block, colour profile, XMP, captions and
// comments, the orientation set to upright as the new pixels are.
#include "PicturesTestUtil.h"
#include "pictures/Originals.h"
#include "pictures/PictureMetadata.h"
#include "pictures/PictureWork.h"
#include "support/PhotoFixture.h"

#include <QColorSpace>
#include <QImageReader>

#include <zlib.h>

using namespace pictures;
using picturestest::TempFolderTest;
using namespace testsupport;

namespace {

// These names end in zeros that belong to them, so each is given with its size; as a plain C
// string it would stop at the first zero.
const QByteArray kExifId("Exif\0\0", 6);
const QByteArray kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray kIccId("ICC_PROFILE\0", 12);
const QByteArray kPhotoshopId("Photoshop 3.0\0", 14);
// One Photoshop resource, the IPTC block (0x0404, no name, 10 bytes), holding
// the object name "Quay!".
const QByteArray kIptcCaption = QByteArray("8BIM\x04\x04\0\0", 8) + QByteArray("\0\0\0\x0A", 4) +
                                QByteArray("\x1C\x02\x05\0\x05", 5) + "Quay!";

// Two packets differ in nothing but the orientation. Comparing a whole written packet with
// xmpPacket("1") therefore shows both that the orientation was set and that the rest was left byte
// for byte.
QByteArray xmpPacket(const char* orientation) {
    return QByteArray(
               "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
               "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
               "tiff:Orientation=\"") +
           orientation +
           "\"><dc:title>Harbour at dawn</dc:title></rdf:Description></rdf:RDF></x:xmpmeta>"
           "<?xpacket end=\"w\"?>";
}

// The colour profile of the JPEG's APP2 segments, put back together.
QByteArray iccOf(const QByteArray& jpeg) {
    QByteArray profile;
    // After the name come two bytes, the segment's number and the count of segments. The pieces
    // are joined in file order without looking at the numbers, so segments written out of order
    // would not give the profile back.
    for (const QByteArray& body : jpegSegmentsOf(jpeg, 0xE2, kIccId)) profile += body.mid(kIccId.size() + 2);
    return profile;
}

QByteArray exifOf(const QByteArray& jpeg) {
    const QList<QByteArray> blocks = jpegSegmentsOf(jpeg, 0xE1, kExifId);
    // Two Exif blocks give an empty result just as none does, so the tests also fail when a block
    // is carried twice.
    return blocks.size() == 1 ? blocks.first().mid(kExifId.size()) : QByteArray();
}

QByteArray inflated(const QByteArray& data) {
    // Room for 1 MiB, well over the 70000 bytes of the test's profile; data that needs more makes
    // uncompress fail and gives an empty result.
    QByteArray out(1 << 20, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                   uLong(data.size())) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

class KeptMetadata : public TempFolderTest {
protected:
    // A longest side of 32 halves the 64-pixel pictures below. No backups are kept, which is why
    // the tests can pass an empty originals folder.
    ResizeSettings settings() const {
        ResizeSettings s;
        s.size = 32;
        s.mode = LongestSide;
        s.noBackups = true;
        return s;
    }
    // What a camera writes: its Exif block, XMP, a colour profile in two
    // segments, captions and keywords, a comment, and segments describing
    // its own file (a second picture's index, Adobe's colour transform).
    QList<QByteArray> cameraSegments(const ExifFields& exif, const char* xmpOrientation) const {
        // The profile is cut at 40000 bytes, as a segment's body holds 65533 at most, and the
        // pieces are numbered 1 and 2 of 2. SetUp() must have filled the profile first.
        return {jpegSegment(0xE1, kExifId + exifBlock(exif)),
                jpegSegment(0xE1, kXmpId + xmpPacket(xmpOrientation)),
                jpegSegment(0xE2, kIccId + char(1) + char(2) + profile.left(40000)),
                jpegSegment(0xE2, kIccId + char(2) + char(2) + profile.mid(40000)),
                jpegSegment(0xED, kPhotoshopId + kIptcCaption),
                jpegSegment(0xFE, "Shot from the pier"),
                jpegSegment(0xE2, QByteArray("MPF\0MM\0*\0\0\0\x08", 12)),
                jpegSegment(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\x01", 12))};
    }
    void SetUp() override {
        TempFolderTest::SetUp();
        // A real profile, padded to 70000 bytes. A single segment has room for 65519 after the
        // name and the two number bytes, so a writer has to split it too. The real part must be
        // shorter than 70000.
        profile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
        // Long enough to need two segments of its own in any JPEG.
        profile += QByteArray(70000 - profile.size(), '\x5A');
    }
    QByteArray profile;
};

TEST_F(KeptMetadata, AResizedCameraPhotoKeepsWhatItCarried) {
    const QString file = path("DSC_0042.jpg");
    ExifFields exif;
    exif.orientation = 1;
    // The block states the old size, so that the checks can see it follow the picture from 64 x 48
    // to 32 x 24.
    exif.pixelsX = 64;
    exif.pixelsY = 48;
    ASSERT_TRUE(writeFile(file, cameraJpeg(cornerPicture(64, 48), cameraSegments(exif, "1"))));

    const ResizeStep step = resizePicture(file, QString(), settings());
    ASSERT_TRUE(step.rewritten()) << step.error().toStdString();
    const QByteArray written = readFile(file);
    EXPECT_EQ(QImageReader(file).size(), QSize(32, 24));

    const QByteArray block = exifOf(written);
    ASSERT_FALSE(block.isEmpty());
    EXPECT_EQ(exifText(block, 0x010F), "Tervane Optics");
    EXPECT_EQ(exifText(block, 0x0110), "TX-100");
    EXPECT_EQ(exifText(block, 0x9003), "2024:05:01 10:30:00");
    EXPECT_EQ(exifNumber(block, 0x0112), 1);
    EXPECT_EQ(exifNumber(block, 0xA002), 32);
    EXPECT_EQ(exifNumber(block, 0xA003), 24);
    // An offset of 0 ends the chain of directories.
    EXPECT_EQ(exifNextDirectory(block), 0u) << "the old picture's preview goes";

    EXPECT_EQ(iccOf(written), profile);
    // Comparing lists also proves that there is exactly one such packet.
    EXPECT_EQ(jpegSegmentsOf(written, 0xE1, kXmpId), QList<QByteArray>{kXmpId + xmpPacket("1")});
    EXPECT_EQ(jpegSegmentsOf(written, 0xED).size(), 1);
    EXPECT_EQ(jpegSegmentsOf(written, 0xFE), QList<QByteArray>{"Shot from the pier"});
    // What described the camera's own file is not carried.
    EXPECT_TRUE(jpegSegmentsOf(written, 0xE2, "MPF").isEmpty());
    // Adobe's segment tells a decoder which colour transform the coded data went through. Carried
    // over, it would speak for data the encoder has since coded anew.
    EXPECT_TRUE(jpegSegmentsOf(written, 0xEE).isEmpty());
    // Still a JFIF file, first, as the encoder wrote it.
    ASSERT_FALSE(jpegHeaderSegments(written).isEmpty());
    // JFIF wants its segment right after the start of the image, so the kept ones have to go in
    // behind it.
    EXPECT_EQ(jpegHeaderSegments(written).first().first, 0xE0);
    EXPECT_EQ(readPictureMetadata(file).icc, profile);
}

TEST_F(KeptMetadata, APhonePhotoWrittenAgainStandsUprightAndSaysSo) {
    const QString file = path("IMG_1234.jpg");
    ExifFields exif;
    exif.orientation = 6;
    exif.make = "Phonemaker";
    // Little-endian, so the numbers set in the block must be written in the block's own byte
    // order.
    exif.littleEndian = true;
    exif.pixelsX = 64;
    exif.pixelsY = 32;
    ASSERT_TRUE(writeFile(file, cameraJpeg(cornerPicture(64, 32), cameraSegments(exif, "6"))));

    const ResizeStep step = resizePicture(file, QString(), settings());
    ASSERT_TRUE(step.rewritten()) << step.error().toStdString();
    // Read as any viewer reads it, turned as it says: upright, 16 x 32.
    QImageReader viewer(file);
    // QImageReader does not turn a picture unless told to. Had the file kept orientation 6 over
    // pixels already turned, the viewer would turn them again and show 32 x 16.
    viewer.setAutoTransform(true);
    const QImage shown = viewer.read();
    EXPECT_EQ(shown.size(), QSize(16, 32));
    // A turn the wrong way would give 16 x 32 as well; the place of the red corner tells the two
    // apart.
    EXPECT_EQ(redCorner(shown), 1);

    const QByteArray written = readFile(file);
    const QByteArray block = exifOf(written);
    EXPECT_EQ(exifText(block, 0x010F), "Phonemaker");
    EXPECT_EQ(exifNumber(block, 0x0112), 1);
    // The stated size is that of the turned picture: 64 x 32 is shown as 32 x 64 and halved to 16
    // x 32.
    EXPECT_EQ(exifNumber(block, 0xA002), 16);
    EXPECT_EQ(exifNumber(block, 0xA003), 32);
    EXPECT_EQ(jpegSegmentsOf(written, 0xE1, kXmpId), QList<QByteArray>{kXmpId + xmpPacket("1")});
    EXPECT_EQ(readOrientation(file), 1);
}

TEST_F(KeptMetadata, APngWrittenAgainKeepsItsChunksOnce) {
    const QString file = path("scan.png");
    const QImage stored = cornerPicture(64, 32);
    // A profile chunk is a name, a zero, a method byte and the compressed data. In the XMP chunk
    // the five zeros end the keyword, say that the text is not compressed, and leave language and
    // translated keyword empty.
    const QList<QByteArray> chunks = {
        pngChunk(
            "iCCP", QByteArray("P3\0\0", 4) +
                        [&] {
                            // compressBound gives the most that compression can need; the packed
                            // data is then cut to its true size, so that no spare zeros end up in
                            // the chunk.
                            QByteArray packed(int(compressBound(uLong(profile.size()))), '\0');
                            uLongf size = uLongf(packed.size());
                            compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                                     reinterpret_cast<const Bytef*>(profile.constData()), uLong(profile.size()));
                            packed.resize(qsizetype(size));
                            return packed;
                        }()),
        pngChunk("eXIf", exifBlock({.orientation = 6})),
        pngChunk("tEXt", QByteArray("Author\0Ana", 10)),
        pngChunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmpPacket("6")),
    };
    ASSERT_TRUE(writeFile(file, pngWithChunks(stored, chunks)));

    const ResizeStep step = resizePicture(file, QString(), settings());
    ASSERT_TRUE(step.rewritten()) << step.error().toStdString();
    const QImage shown = decodePicture(file);
    EXPECT_EQ(shown.size(), QSize(16, 32));
    EXPECT_EQ(redCorner(shown), 1);

    QMap<QByteArray, QList<QByteArray>> kinds;
    // Grouped by kind, so that a chunk both copied from the original and written by the encoder
    // shows as two.
    for (const auto& chunk : pngChunks(readFile(file))) kinds[chunk.first] << chunk.second;
    ASSERT_EQ(kinds["eXIf"].size(), 1);
    EXPECT_EQ(exifNumber(kinds["eXIf"].first(), 0x0112), 1);
    EXPECT_EQ(exifText(kinds["eXIf"].first(), 0x010F), "Tervane Optics");
    ASSERT_EQ(kinds["iCCP"].size(), 1);
    const QByteArray iccp = kinds["iCCP"].first();
    // The search for the zero allows for a profile name of any length, and 2 skips that zero and
    // the method byte. The profile is compared unpacked, since the same data may be compressed
    // differently.
    EXPECT_EQ(inflated(iccp.mid(iccp.indexOf('\0') + 2)), profile);
    EXPECT_EQ(kinds["tEXt"], QList<QByteArray>{QByteArray("Author\0Ana", 10)});
    ASSERT_EQ(kinds["iTXt"].size(), 1);
    EXPECT_TRUE(kinds["iTXt"].first().endsWith(xmpPacket("1")));
    // A kind that was not found reads as an empty list here.
    EXPECT_TRUE(kinds["zTXt"].isEmpty());
}

TEST_F(KeptMetadata, AStampedOrCorrectedPictureKeepsWhatItsOriginalCarried) {
    // The copyright stamp and a corrected picture are written as JPEG from
    // whatever the original was.
    const QString jpeg = path("DSC_0043.jpg");
    ExifFields exif;
    exif.orientation = 8;
    ASSERT_TRUE(writeFile(jpeg, cameraJpeg(cornerPicture(64, 32), cameraSegments(exif, "8"))));
    const QString png = path("drawing.png");
    ASSERT_TRUE(
        writeFile(png, pngWithChunks(cornerPicture(64, 32), {pngChunk("eXIf", exifBlock({.orientation = 3}))})));

    for (const QString& original : {jpeg, png}) {
        SCOPED_TRACE(original.toStdString());
        const QImage picture = decodeWorkingPicture(original);
        ASSERT_FALSE(picture.isNull());
        // The last argument names the file whose metadata is carried, so the original has to be
        // there still when its picture is encoded.
        const QByteArray written = encodeJpeg(picture, 512, nullptr, original);
        const QByteArray block = exifOf(written);
        EXPECT_EQ(exifText(block, 0x010F), "Tervane Optics");
        EXPECT_EQ(exifNumber(block, 0x0112), 1);
        // Written upright, the picture reads the same with or without
        // following its orientation.
        QImage read;
        ASSERT_TRUE(read.loadFromData(written, "JPEG"));
        EXPECT_EQ(read.size(), picture.size());
        // Compared with the working picture, not with a fixed corner, as the two originals are
        // turned differently.
        EXPECT_EQ(redCorner(read), redCorner(picture));
    }
    // Only the JPEG is asked for its profile; the PNG was given none.
    EXPECT_EQ(iccOf(encodeJpeg(decodeWorkingPicture(jpeg), 512, nullptr, jpeg)), profile);
}

TEST_F(KeptMetadata, APictureWithoutMetadataIsWrittenAsTheEncoderWritesIt) {
    const QString plain = path("plain.jpg");
    ASSERT_TRUE(makePicture(plain, 40, 30));
    const QImage picture = decodeWorkingPicture(plain);
    // Byte for byte the same, so naming an original that has nothing to carry adds nothing, not
    // even an empty segment.
    EXPECT_EQ(encodeJpeg(picture, 512, nullptr, plain), encodeJpeg(picture, 512));
    // A thumbnail carries nothing of its picture's.
    const QString phone = path("IMG_2000.jpg");
    ASSERT_TRUE(writeFile(phone, cameraJpeg(cornerPicture(64, 32), cameraSegments({.orientation = 6}, "6"))));
    ThumbnailRequest request;
    request.source = phone;
    request.destination = path("IMG_2000small.jpg");
    request.size = 16;
    // Needed before the last check: a thumbnail that was never written would have no Exif block
    // either.
    ASSERT_TRUE(makeThumbnail(request).written);
    EXPECT_TRUE(exifOf(readFile(path("IMG_2000small.jpg"))).isEmpty());
}

}  // namespace
