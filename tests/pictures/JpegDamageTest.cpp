// A JPEG is damaged exactly when its picture is: bytes a decoder passes
// over after a scan whose every block it decoded (a camera's padding, a gap
// between two scans) leave it whole; every JPEG that libjpeg's own tool
// djpeg finds damaged is damaged to the program too, however the data
// reaches the decoder; and a JPEG of more scans than a reader goes through
// is named, never read through.
#include "PicturesTestUtil.h"
#include "pictures/JpegDecode.h"
#include "pictures/JpegScans.h"
#include "pictures/Originals.h"
#include "pictures/PictureWork.h"
#include "support/PhotoFixture.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>

using namespace pictures;
using picturestest::TempFolderTest;

namespace {

// What djpeg, libjpeg's decoding tool, says of the JPEG file: its warnings
// and errors, empty when it reads the file without a word.
QString djpegSays(const QString& file) {
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), file});
    if (!djpeg.waitForStarted()) return {};
    if (!djpeg.waitForFinished(testsupport::kPatienceMs)) return QStringLiteral("djpeg did not finish");
    return QString::fromLocal8Bit(djpeg.readAllStandardError()).trimmed();
}

class JpegDamage : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(prepareOriginalsFolder(path("originals"), settings.noBackups));
        ASSERT_TRUE(QDir().mkpath(path("thumbs")));
        settings.size = 300;
    }
    // What the program makes of the JPEG `bytes` as the file `name`: its
    // decode (whole size), whether that was damaged, the thumbnail job's
    // verdict, and the resize step's outcome.
    struct Verdict {
        QImage decoded;
        bool damaged = false;
        bool thumbnailDamaged = false;
        ResizeOutcome resized = ResizeOutcome::Unreadable;
        QByteArray afterwards;  // the file after the resize step
    };
    Verdict judge(const QString& name, const QByteArray& bytes) {
        Verdict v;
        const QString file = path(name);
        EXPECT_TRUE(testsupport::writeFile(file, bytes));
        v.decoded = decodePicture(file, QSize(), nullptr, nullptr, &v.damaged);
        ThumbnailRequest thumbnail;
        thumbnail.source = file;
        thumbnail.destination = path(QStringLiteral("thumbs/") + name);
        thumbnail.exactName = true;
        v.thumbnailDamaged = makeThumbnail(thumbnail).damaged;
        v.resized = resizePicture(file, path("originals"), settings).outcome;
        v.afterwards = testsupport::readFile(file);
        return v;
    }
    ResizeSettings settings;
};

}  // namespace

// Padding before the end-of-image marker (zeros, 0xAA, pairs of 0xFF 0x00)
// and zeros between two scans of a progressive JPEG
// (before each of its table and scan markers in turn): every block is
// decoded from its own data, so each picture is the unpadded one, pixel for
// pixel, at full size and for its thumbnail, and the resize rewrites it.
TEST_F(JpegDamage, BytesPassedOverAfterWholeScansLeaveThePictureWhole) {
    const QImage photo = testsupport::photographPicture(600, 375, 11);
    testsupport::JpegForm progressiveForm;
    progressiveForm.progressive = true;
    const struct {
        const char* form;
        QByteArray jpeg;
    } forms[] = {
        {"baseline", testsupport::qtJpeg(photo, 85)},
        {"4:4:4", testsupport::jpegSampled(photo, true, 85)},
        {"progressive", testsupport::qtJpeg(photo, 85, true)},
        {"progressive 4:2:0", testsupport::jpegEncoded(photo, progressiveForm)},
    };
    int n = 0;
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        ASSERT_TRUE(testsupport::writeFile(path("unpadded.jpg"), f.jpeg));
        const QImage whole = decodePicture(path("unpadded.jpg"));
        ASSERT_FALSE(whole.isNull());
        QList<QPair<QString, QByteArray>> cases;
        const auto beforeTheEnd = [&](const char* what, const QByteArray& bytes) {
            cases.append({QString::fromLatin1(what), f.jpeg.chopped(2) + bytes + f.jpeg.right(2)});
        };
        beforeTheEnd("32 zeros before the end", QByteArray(32, '\0'));
        beforeTheEnd("64 zeros before the end", QByteArray(64, '\0'));
        beforeTheEnd("512 zeros before the end", QByteArray(512, '\0'));
        beforeTheEnd("64 bytes 0xAA before the end", QByteArray(64, '\xAA'));
        beforeTheEnd("eight pairs FF 00 before the end", QByteArray("\xFF\x00", 2).repeated(8));
        for (const qsizetype at : testsupport::markersBetweenScans(f.jpeg))
            for (const int gap : {4, 64})
                cases.append({QStringLiteral("%1 zeros before the marker at %2").arg(gap).arg(at),
                              f.jpeg.left(at) + QByteArray(gap, '\0') + f.jpeg.mid(at)});
        if (QByteArray(f.form).startsWith("progressive")) {
            EXPECT_GT(cases.size(), 5 + 2 * 5) << "gaps before several scans";
        }
        for (const auto& [what, bytes] : cases) {
            SCOPED_TRACE(what.toStdString());
            const Verdict v = judge(QStringLiteral("padded%1.jpg").arg(++n), bytes);
            EXPECT_FALSE(v.damaged);
            EXPECT_TRUE(v.decoded == whole) << "the same pixels as the unpadded picture";
            EXPECT_FALSE(v.thumbnailDamaged);
            EXPECT_EQ(v.resized, ResizeOutcome::Rewritten);
        }
    }
}

// Runs of the coded data of 600-pixel JPEGs (baseline, 4:4:4 and
// progressive) garbled with zeros, flipped bits or random bytes, no marker
// made: of those djpeg warns about, each one is damaged to the program (or,
// when its decoder could not go on at all, no picture), at full size and
// for its thumbnail, and the resize leaves it byte for byte. libjpeg-turbo
// reads a bad code as a zero without a word when it holds much of the data
// at once; djpeg reads 4 KB at a time and hears what the program must too.
TEST_F(JpegDamage, EveryGarbledJpegThatDjpegCallsDamagedIsDamagedToTheProgram) {
    ASSERT_EQ(djpegSays(QStringLiteral("/nonexistent.jpg")).isEmpty(), false) << "djpeg (libjpeg-turbo-progs) is needed";
    const QImage photo = testsupport::photographPicture(600, 375, 3);
    const QByteArray sources[] = {testsupport::qtJpeg(photo, 85), testsupport::jpegSampled(photo, true, 85), testsupport::qtJpeg(photo, 85, true)};
    const testsupport::Garble kinds[] = {testsupport::Garble::Zeros, testsupport::Garble::FlippedBits,
                                         testsupport::Garble::RandomBytes};
    const int lengths[] = {1, 2, 4, 16, 64, 128, 400};
    int garbled = 0, damaged = 0, badCodes = 0, passedOver = 0;
    for (quint32 seed = 1; seed <= 240; ++seed) {
        const QByteArray& source = sources[seed % 3];
        const QByteArray bytes = testsupport::garbledRun(source, kinds[(seed / 3) % 3], lengths[seed % 7], seed);
        if (bytes == source) continue;
        ++garbled;
        const QString name = QStringLiteral("garbled%1.jpg").arg(seed);
        ASSERT_TRUE(testsupport::writeFile(path(name), bytes));
        const QString says = djpegSays(path(name));
        if (says.isEmpty()) continue;
        SCOPED_TRACE((name + QStringLiteral(": ") + says).toStdString());
        ++damaged;
        badCodes += says.contains(QLatin1String("bad Huffman code"));
        passedOver += says.contains(QLatin1String("extraneous bytes"));
        const Verdict v = judge(name, bytes);
        EXPECT_TRUE(v.damaged || v.decoded.isNull());
        EXPECT_TRUE(v.thumbnailDamaged || v.decoded.isNull());
        EXPECT_TRUE(v.resized == ResizeOutcome::Damaged || v.resized == ResizeOutcome::Unreadable);
        EXPECT_EQ(v.afterwards, bytes);
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("originals/") + name)));
    }
    EXPECT_GE(damaged, 100) << "of " << garbled << " garbled";
    EXPECT_GE(badCodes, 5);
    EXPECT_GE(passedOver, 5);
}

// libjpeg-turbo's tools read a JPEG through 500 scans at most, since each
// scan may go over every block again: the decoder itself stops there and
// gives what those scans made of the picture, damaged; and the check made
// before any decoding refuses a file of more scans at once, naming why.
// A file of exactly that many scans is read whole.
TEST_F(JpegDamage, AJpegOfMoreScansThanAReaderGoesThroughIsNamedAndNotReadThrough) {
    const QByteArray atTheLimit = testsupport::jpegOfManyScans(64, 48, kJpegScanLimit - 1);
    const QByteArray pastIt = testsupport::jpegOfManyScans(64, 48, kJpegScanLimit);
    for (const bool past : {false, true}) {
        SCOPED_TRACE(past);
        QBuffer data;
        data.setData(past ? pastIt : atTheLimit);
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        const JpegDecoded decoded = decodeJpeg(data, [](QSize) { return 1; });
        EXPECT_EQ(decoded.image.size(), QSize(64, 48));
        EXPECT_EQ(decoded.damaged, past) << decoded.error.toStdString();
        const Verdict v = judge(QStringLiteral("scans%1.jpg").arg(past), data.data());
        QString readError;
        EXPECT_EQ(decodePicture(path(QStringLiteral("scans%1.jpg").arg(past)), QSize(), nullptr, &readError).isNull(),
                  past);
        EXPECT_EQ(readError.contains(QStringLiteral("%1 scans, more than the %2").arg(kJpegScanLimit + 1).arg(kJpegScanLimit)),
                  past)
            << readError.toStdString();
        EXPECT_EQ(v.resized, past ? ResizeOutcome::Unreadable : ResizeOutcome::Unchanged);
        EXPECT_EQ(v.afterwards, data.data());
    }
}

// The walk of the coded scans takes what any bytes declare: a frame of a
// precision no JPEG has (as fuzzing made one), a JPEG of its header alone,
// bytes that are no JPEG; it walks none of them and tells no data left.
TEST(JpegScansWalk, DataItCannotWalkHoldsNothingLeftUnread) {
    const QByteArray jpeg = testsupport::qtJpeg(testsupport::photographPicture(64, 48, 2), 85);
    const QByteArray padded = jpeg.chopped(2) + QByteArray(64, '\x55') + jpeg.right(2);
    const qsizetype frame = padded.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    QByteArray precision = padded;
    precision[frame + 4] = char(155);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a frame of 155 bits a sample", precision},
        {"the header alone", padded.left(padded.indexOf("\xFF\xDA") + 14)},
        {"no JPEG", QByteArray(300, '\x55')},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        QBuffer data;
        data.setData(c.bytes);
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        EXPECT_FALSE(jpegDataLeftUnread(data, kJpegScanLimit)) << c.what;
    }
}
