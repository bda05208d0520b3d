// The thumbnails and rewritten pictures the program makes, against the
// plain way of making them kept here as the reference: the file read with
// Qt's reader (at the same reduced JPEG scale), turned into 32-bit ARGB,
// scaled smoothly through premultiplied alpha, flattened onto white and
// written by Qt's JPEG writer. Whatever the program does to go faster, its
// pictures must have the same size and look the same (PSNR of at least
// 45 dB against the reference).
#include "PicturesTestUtil.h"
#include "pictures/DecodeCache.h"
#include "pictures/Originals.h"
#include "pictures/PictureWork.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

using namespace pictures;
using picturestest::TempFolderTest;

namespace {

// A picture like a photograph: gradients, soft detail at several scales and grain.
QImage photograph(int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    const double fx = 0.01 + rng.generateDouble() * 0.05, fy = 0.01 + rng.generateDouble() * 0.05;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double detail = 30 * std::sin(x * fx) * std::cos(y * fy) + 12 * std::sin((x + 2 * y) * 0.31);
            const int grain = int(rng.bounded(9)) - 4;
            line[x] = qRgb(std::clamp(int(60 + 150.0 * x / w + detail) + grain, 0, 255),
                           std::clamp(int(90 + 100.0 * y / h + detail) + grain, 0, 255),
                           std::clamp(int(200 - 120.0 * y / h - detail / 2) + grain, 0, 255));
        }
    }
    return img;
}

bool writeJpeg(const QImage& img, const QString& path, bool progressive, int quality = 92) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(img);
}

// The reference: the plain way, step by step.
QImage referenceDecode(const QString& path, QSize atLeast) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    if (reader.format() == "jpeg" && atLeast.isValid()) {
        for (int denom : {8, 4, 2}) {
            const QSize reduced((full.width() + denom - 1) / denom, (full.height() + denom - 1) / denom);
            if (reduced.width() >= atLeast.width() && reduced.height() >= atLeast.height()) {
                reader.setScaledSize(reduced);
                break;
            }
        }
    }
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

QImage referenceScale(const QImage& picture, QSize size) {
    if (picture.size() == size) return picture;
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QByteArray referenceEncode(const QImage& picture, int quality) {
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    writer.write(flat);
    return bytes;
}

// Peak signal-to-noise ratio of two pictures of one size over their RGB
// channels; infinity when they are equal.
double psnr(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]), dg = qGreen(p[col]) - qGreen(q[col]),
                      db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    if (sum == 0) return std::numeric_limits<double>::infinity();
    const double mse = sum / (3.0 * x.width() * x.height());
    return 10 * std::log10(255.0 * 255.0 / mse);
}

class RenderingReference : public TempFolderTest {
protected:
    // Compares the JPEG file the program wrote with the reference bytes.
    void expectSameLook(const QString& written, const QByteArray& reference, QSize size) {
        const QImage ours(written);
        const QImage theirs = QImage::fromData(reference, "jpeg");
        ASSERT_FALSE(ours.isNull()) << written.toStdString();
        ASSERT_EQ(ours.size(), size);
        ASSERT_EQ(theirs.size(), size);
        EXPECT_GE(psnr(ours, theirs), 45.0);
    }
};

TEST_F(RenderingReference, ThumbnailsLookLikeThePlainWayOfMakingThem) {
    struct Case {
        const char* name;
        const char* file;
        QImage picture;
        bool progressive;
        qint64 size;
        int mode;
        QSize expected;
    };
    QImage translucent(300, 200, QImage::Format_ARGB32);
    translucent.fill(QColor(30, 90, 200, 120));
    QPainter(&translucent).fillRect(50, 40, 120, 90, QColor(250, 200, 20, 255));
    QImage gray = photograph(800, 600, 5).convertToFormat(QImage::Format_Grayscale8);
    QImage indexed = photograph(320, 240, 6).convertToFormat(QImage::Format_Indexed8);
    const std::vector<Case> cases = {
        {"large baseline JPEG, read at an eighth", "wide.jpg", photograph(1600, 1200, 1), false, 100, LongestSide, {100, 75}},
        {"progressive JPEG, portrait", "tall.jpg", photograph(1200, 1600, 2), true, 100, LongestSide, {75, 100}},
        {"JPEG read at a quarter", "mid.jpg", photograph(1000, 700, 3), false, 200, FixedWidth, {200, 140}},
        {"small JPEG, read whole", "small.jpg", photograph(150, 120, 4), false, 100, LongestSide, {100, 80}},
        {"grey JPEG", "grey.jpg", gray, false, 100, LongestSide, {100, 75}},
        {"PNG with transparency, flattened on white", "clear.png", translucent, false, 100, LongestSide, {100, 66}},
        {"PNG of a palette", "palette.png", indexed, false, 50, Percentage, {160, 120}},
        {"small PNG enlarged", "tiny.png", photograph(50, 40, 7), false, 100, FixedWidth, {100, 80}},
    };
    QDir().mkpath(path("mini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = path(c.file);
        if (QString::fromLatin1(c.file).endsWith(".jpg"))
            ASSERT_TRUE(writeJpeg(c.picture, source, c.progressive));
        else
            ASSERT_TRUE(c.picture.save(source, "png"));

        ThumbnailRequest request;
        request.source = source;
        request.destination = path(QStringLiteral("mini/") + QString::fromLatin1(c.file).section('.', 0, 0) + "small.jpg");
        request.size = c.size;
        request.mode = c.mode;
        request.quality = 512;  // JPEG quality 75
        const ThumbnailJob job = makeThumbnail(request);
        ASSERT_TRUE(job.written) << job.error.toStdString();

        const QByteArray reference =
            referenceEncode(referenceScale(referenceDecode(source, c.expected), c.expected), 75);
        expectSameLook(job.writtenPath, reference, c.expected);
    }
}

TEST_F(RenderingReference, ResizedPicturesLookLikeThePlainWayWithOrWithoutTheThumbnailJobsDecode) {
    // A resize after the thumbnail job takes the decode that job kept; one
    // without it reads the picture itself. Both give the reference picture.
    struct Case {
        const char* name;
        bool afterThumbnails;
        bool progressive;
    };
    for (const Case& c : {Case{"alone", false, false}, Case{"after the thumbnail job", true, false},
                          Case{"progressive, after the thumbnail job", true, true}}) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QString::fromLatin1(c.name).replace(' ', '_').replace(',', '_'));
        QDir().mkpath(folder + "/mini");
        QDir().mkpath(folder + "/originals");
        const QString picture = folder + "/photo.jpg";
        ASSERT_TRUE(writeJpeg(photograph(2000, 1500, 11), picture, c.progressive));
        const QSize resized(512, 384);
        // The reference reads the picture at the scale covering both sizes,
        // as the thumbnail job does; for the resize alone the same scale
        // covers the resize size.
        const QByteArray reference = referenceEncode(referenceScale(referenceDecode(picture, resized), resized), 75);

        decodecache::Discard();
        if (c.afterThumbnails) {
            ThumbnailRequest thumb;
            thumb.source = picture;
            thumb.destination = folder + "/mini/photosmall.jpg";
            thumb.keepForSize = 512;
            thumb.keepForMode = LongestSide;
            ASSERT_TRUE(makeThumbnail(thumb).written);
            ASSERT_GT(decodecache::BytesHeld(), 0);
        }
        ResizeSettings settings;
        settings.size = 512;
        settings.mode = LongestSide;
        settings.quality = 512;
        const ResizeStep step = resizePicture(picture, folder + "/originals", settings);
        ASSERT_TRUE(step.rewritten()) << step.error().toStdString();
        EXPECT_EQ(decodecache::BytesHeld(), 0);  // the kept decode was taken
        expectSameLook(picture, reference, resized);
    }
}

}  // namespace
