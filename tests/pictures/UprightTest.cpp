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

}  // namespace
