// Pictures stored turned, as phones store portrait photographs, are
// measured, decoded and thumbnailed as they are shown: upright.
#include "PicturesTestUtil.h"
#include "pictures/PictureMetadata.h"
#include "pictures/PictureWork.h"
#include "support/PhotoFixture.h"

#include <QImageReader>

using namespace pictures;
using picturestest::TempFolderTest;
using testsupport::cornerPicture;
using testsupport::redCorner;

namespace {

class Upright : public TempFolderTest {
protected:
    // A camera JPEG of the stored picture, with an Exif block of `orientation`.
    QString phoneJpeg(const QString& name, int orientation, const QImage& stored) {
        testsupport::ExifFields exif;
        exif.orientation = orientation;
        const QByteArray app1 =
            testsupport::jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + testsupport::exifBlock(exif));
        EXPECT_TRUE(testsupport::writeFile(path(name), testsupport::cameraJpeg(stored, {app1})));
        return path(name);
    }
};

// Where the stored picture's top left corner is shown (0 top left, 1 top
// right, 2 bottom right, 3 bottom left) for each orientation.
struct OrientationCase {
    int orientation;
    int corner;
};
const OrientationCase kOrientations[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {6, 1}, {7, 2}, {8, 3}};

TEST_F(Upright, EveryOrientationIsMeasuredDecodedAndThumbnailedAsShown) {
    const QImage stored = cornerPicture(96, 48);
    for (const OrientationCase& c : kOrientations) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        const QString file = phoneJpeg(QStringLiteral("o%1.jpg").arg(c.orientation), c.orientation, stored);
        const QSize shown = c.orientation >= 5 ? QSize(48, 96) : QSize(96, 48);
        EXPECT_EQ(measurePicture(file), (PictureSize{shown.width(), shown.height()}));
        EXPECT_EQ(readOrientation(file), c.orientation);

        const QImage whole = decodePicture(file);
        EXPECT_EQ(whole.size(), shown);
        EXPECT_EQ(redCorner(whole), c.corner);
        EXPECT_EQ(decodeWorkingPicture(file).size(), shown);
        // Read at a quarter of its size for a small thumbnail: the scale is
        // chosen for the picture as shown, the decode turned upright.
        const QImage quarter = decodePicture(file, shown / 4);
        EXPECT_EQ(quarter.size(), shown / 4);
        EXPECT_EQ(redCorner(quarter), c.corner);

        ThumbnailRequest request;
        request.source = file;
        request.destination = path(QStringLiteral("o%1small.jpg").arg(c.orientation));
        request.size = 48;
        request.mode = LongestSide;
        const ThumbnailJob job = makeThumbnail(request);
        ASSERT_TRUE(job.written) << job.error.toStdString();
        EXPECT_EQ(job.sourceSize, (PictureSize{shown.width(), shown.height()}));
        QImageReader thumbnail(job.writtenPath);
        thumbnail.setAutoTransform(false);  // as it is stored: upright already
        const QImage small = thumbnail.read();
        EXPECT_EQ(small.size(), shown / 2);
        EXPECT_EQ(redCorner(small), c.corner);
    }
}

TEST_F(Upright, OrientationsThatMeanNothingLeaveThePictureAsStored) {
    const QImage stored = cornerPicture(64, 32);
    // No orientation entry, a value outside 1..8, an Exif block cut short.
    QByteArray cut = testsupport::exifBlock({.orientation = 6});
    cut.truncate(20);
    const QList<QByteArray> blocks = {testsupport::exifBlock({}), testsupport::exifBlock({.orientation = 9}), cut,
                                      QByteArray("not a TIFF structure")};
    int i = 0;
    for (const QByteArray& block : blocks) {
        SCOPED_TRACE(i);
        const QString file = path(QStringLiteral("odd%1.jpg").arg(i++));
        const QByteArray app1 = testsupport::jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + block);
        ASSERT_TRUE(testsupport::writeFile(file, testsupport::cameraJpeg(stored, {app1})));
        EXPECT_EQ(readOrientation(file), 1);
        EXPECT_EQ(measurePicture(file), (PictureSize{64, 32}));
        EXPECT_EQ(redCorner(decodePicture(file)), 0);
    }
}

TEST_F(Upright, APngSaysItsOrientationInItsExifChunk) {
    const QImage stored = cornerPicture(64, 32);
    const QString file = path("screen.png");
    const QByteArray exif = testsupport::pngChunk("eXIf", testsupport::exifBlock({.orientation = 6}));
    ASSERT_TRUE(testsupport::writeFile(file, testsupport::pngWithChunks(stored, {exif})));
    EXPECT_EQ(readOrientation(file), 6);
    EXPECT_EQ(measurePicture(file), (PictureSize{32, 64}));
    const QImage shown = decodePicture(file);
    EXPECT_EQ(shown.size(), QSize(32, 64));
    EXPECT_EQ(redCorner(shown), 1);
}

// A PNG of 324 bytes whose "eXIf" chunk declares 2 GB, made by hand: its
// header, then an Exif block that says "turned a quarter", then nothing
// more. Read in a child whose memory is limited (a request for the 2 GB
// the chunk declares ends it), the orientation and metadata readers find
// the chunk cut short and take nothing from it; the same picture with its
// chunk whole still says its orientation within the same limit.
TEST_F(Upright, APngChunkDeclaringTwoGigabytesIsReadWithinBoundedMemory) {
    testsupport::ExifFields fields;
    fields.orientation = 6;
    fields.preview = false;
    const QByteArray exif = testsupport::exifBlock(fields);
    const QByteArray whole = testsupport::pngWithChunks(cornerPicture(4, 2), {testsupport::pngChunk("eXIf", exif)});
    const qsizetype chunk = 8 + 25;  // after the signature and IHDR
    ASSERT_EQ(whole.mid(chunk + 4, 4), "eXIf");
    QByteArray declared = whole.left(chunk) +
                          QByteArray(
                              "\x7F\xFF\xFF\x00"
                              "eXIf",
                              8) +
                          exif;
    ASSERT_LE(declared.size(), 324);
    declared.append(324 - declared.size(), '\0');

    const struct {
        const char* name;
        QByteArray bytes;
        int orientation;
        QByteArray exif;  // what the metadata reader carries
    } cases[] = {
        {"declares 2 GB", declared, 1, {}},
        {"whole", whole, 6, exif},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("%1.png").arg(QLatin1String(c.name)));
        ASSERT_TRUE(testsupport::writeFile(file, c.bytes));
        // The orientation, or 100 more when the metadata is not what it should be.
        const int read = testsupport::inBoundedMemory([&] {
            const int orientation = readOrientation(file);
            return readPictureMetadata(file).exif == c.exif ? orientation : 100 + orientation;
        });
        EXPECT_EQ(read, c.orientation) << "-1: the reader asked for more memory than the limit";
    }
    EXPECT_EQ(testsupport::readFile(path("declares 2 GB.png")).size(), 324);
}

}  // namespace
