/*
 * Exercises thumbnail making and JPEG export against real files in a temporary folder. A typical
 * test writes a source picture, makes the call, then reads the result back from disk, so what the
 * call reports is compared with what was stored. Refusals and failures are checked through file
 * bytes or folder listings taken around the call, to show that nothing was changed or left behind.
 * The write fault used near the end stays set until it is cleared, so the sample files have to
 * exist before it is set.
 */
#include "PicturesTestUtil.h"
#include "pictures/PictureWork.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <sys/xattr.h>

using namespace pictures;
using picturestest::TempFolderTest;
using testsupport::makePicture;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QSize sizeOf(const QString& path) { return QImageReader(path).size(); }

QStringList entries(const QString& folder) {
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
    // Sorting by name gives a fixed order, which the exact list comparisons rely on.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class Thumbnails : public TempFolderTest {};

TEST_F(Thumbnails, FixtureSetFollowsTheSizeRuleAndKeepsTheAspect) {
    struct Fixture {
        const char* name;
        int w, h;
        qint64 size;
        int mode;
        int ew, eh;
    };
    // The expected sizes fix the rounding: fractions are cut off. FixedWidth 100 on 300 by 200
    // gives 200 * 100 / 300 = 66.7, stored as 66, and 50 percent of 301 by 201 is 150.5 by 100.5,
    // stored as 150 by 100. The 80 by 60 picture already fits in 100 and is not enlarged.
    const Fixture fixtures[] = {
        {"wide.jpg", 400, 300, 100, LongestSide, 100, 75},  {"tall.JPG", 300, 400, 100, LongestSide, 75, 100},
        {"small.png", 80, 60, 100, LongestSide, 80, 60},    {"big.jpg", 1600, 1200, 100, LongestSide, 100, 75},
        {"w.png", 300, 200, 100, FixedWidth, 100, 66},       {"h.jpg", 300, 200, 100, FixedHeight, 150, 100},
        {"pct.jpg", 301, 201, 50, Percentage, 150, 100},
    };
    for (const Fixture& f : fixtures) {
        const QString src = path(QStringLiteral("pics/") + f.name);
        ASSERT_TRUE(makePicture(src, f.w, f.h)) << f.name;
        ThumbnailRequest r;
        r.source = src;
        r.destination = path(QStringLiteral("mini/") + QFileInfo(src).completeBaseName() + "small.jpg");
        r.size = f.size;
        r.mode = f.mode;
        QDir().mkpath(path("mini"));
        const ThumbnailJob job = makeThumbnail(r);
        ASSERT_TRUE(job.written) << f.name << ": " << job.error.toStdString();
        EXPECT_EQ(job.writtenPath, r.destination);
        EXPECT_EQ(job.sourceSize, (PictureSize{f.w, f.h})) << f.name;
        EXPECT_EQ(job.size, (PictureSize{f.ew, f.eh})) << f.name;
        EXPECT_EQ(sizeOf(job.writtenPath), QSize(f.ew, f.eh)) << f.name;
        EXPECT_EQ(QImageReader(job.writtenPath).format(), QByteArray("jpeg"));
        // The picture is scaled, not cropped: the middle of the ellipse keeps
        // the inverse colour, the corner the base colour.
        const QImage thumb(job.writtenPath);
        // The base red of 200 has the inverse 255 - 200 = 55. The tolerance of 25 leaves room for
        // JPEG loss, yet the ranges 175 to 225 and 30 to 80 stay well apart.
        const QColor corner = thumb.pixelColor(0, 0), middle = thumb.pixelColor(f.ew / 2, f.eh / 2);
        EXPECT_NEAR(corner.red(), 200, 25) << f.name;
        EXPECT_NEAR(middle.red(), 55, 25) << f.name;
        EXPECT_TRUE(QFileInfo::exists(src));
    }
}

TEST_F(Thumbnails, GifSourceIsRead) {
    const QString gif = path("dot.gif");
    ASSERT_TRUE(writeFile(gif, picturestest::tinyGif()));
    ThumbnailRequest r{gif, path("dotsmall.jpg"), 512, 100, LongestSide};
    const ThumbnailJob job = makeThumbnail(r);
    ASSERT_TRUE(job.written) << job.error.toStdString();
    EXPECT_EQ(sizeOf(path("dotsmall.jpg")), QSize(1, 1));
}

TEST_F(Thumbnails, QualitySettingChangesTheEncoding) {
    const QString src = path("q.png");
    ASSERT_TRUE(makePicture(src, 200, 200));
    const QImage picture = decodePicture(src);
    const QByteArray low = encodeJpeg(picture, 0), best = encodeJpeg(picture, 1024);
    ASSERT_FALSE(low.isEmpty());
    ASSERT_FALSE(best.isEmpty());
    EXPECT_LT(low.size(), best.size());
}

TEST_F(Thumbnails, ReducedJpegDecodeStillCoversTheWantedSize) {
    const QString src = path("large.jpg");
    ASSERT_TRUE(makePicture(src, 1601, 1203));
    // The second argument is a lower bound, not the exact result: a coarser decode is fine while
    // both sides still cover it. One eighth of 1601 by 1203, for example, is about 200 by 150,
    // which is enough for 100 by 75.
    const QImage reduced = decodePicture(src, QSize(100, 75));
    ASSERT_FALSE(reduced.isNull());
    EXPECT_GE(reduced.width(), 100);
    EXPECT_GE(reduced.height(), 75);
    EXPECT_LT(reduced.width(), 1601);   // decoded at a DCT scale, not whole
    EXPECT_EQ(decodePicture(src).size(), QSize(1601, 1203));
}

TEST_F(Thumbnails, NeverReplacesItsOwnSource) {
    // Thumbnails folder ":" with an affix holding a dot: the JPEG name of
    // "IMG.x.jpg" would be "IMG.jpg", the source itself.
    const QString src = path("IMG.jpg");
    ASSERT_TRUE(makePicture(src, 300, 200));
    const QByteArray before = readFile(src);
    // The two paths differ as text, so comparing them as given would not find the clash. It shows
    // only once the JPEG name has been derived from the destination.
    ThumbnailRequest r{src, path("IMG.xsmall.jpg"), 512, 50, LongestSide};
    const ThumbnailJob job = makeThumbnail(r);
    EXPECT_FALSE(job.written);
    EXPECT_FALSE(job.error.isEmpty());
    EXPECT_EQ(readFile(src), before);
    EXPECT_EQ(entries(tmp.path()), QStringList{"IMG.jpg"});
}

TEST_F(Thumbnails, SourceAsItsOwnThumbnailIsRefusedUnlessRewritingInPlace) {
    // Thumbnails folder ":" with an empty affix: a.jpg would be its own thumbnail.
    ASSERT_TRUE(makePicture(path("a.jpg"), 300, 200));
    const QByteArray before = readFile(path("a.jpg"));
    ThumbnailRequest r{path("a.jpg"), path("a.jpg"), 512, 50, LongestSide};
    EXPECT_FALSE(makeThumbnail(r).written);
    EXPECT_EQ(readFile(path("a.jpg")), before);
    // The same request goes through once the flag is set, so the flag alone decides. 300 by 200
    // with a longest side of 50 gives 200 * 50 / 300 = 33.3, cut to 33.
    r.rewriteInPlace = true;
    EXPECT_TRUE(makeThumbnail(r).written);
    EXPECT_EQ(sizeOf(path("a.jpg")), QSize(50, 33));
}

TEST_F(Thumbnails, ExistingThumbnailIsReplaced) {
    const QString src = path("a.jpg");
    ASSERT_TRUE(makePicture(src, 400, 300));
    QDir().mkpath(path("mini"));
    // The old thumbnail is 10 by 10, so finding 100 by 75 later proves that it was replaced. A
    // destination that itself ends in .jpg may be overwritten; a .jpg name derived from another
    // ending may not.
    ASSERT_TRUE(makePicture(path("mini/asmall.jpg"), 10, 10));
    const ThumbnailJob job = makeThumbnail({src, path("mini/asmall.jpg"), 512, 100, LongestSide});
    ASSERT_TRUE(job.written) << job.error.toStdString();
    EXPECT_EQ(sizeOf(path("mini/asmall.jpg")), QSize(100, 75));
    EXPECT_EQ(entries(path("mini")), QStringList{"asmall.jpg"});
}

TEST_F(Thumbnails, UnreadableSourceWritesNothingAndKeepsTheOldThumbnail) {
    const QString bad = path("broken.jpg");
    // The data opens with the bytes of a real JPEG, so the ending and the signature both look
    // right and the failure has to come from decoding. The length of 30 counts those 4 bytes and
    // the 26 characters after them.
    QByteArray bytes("\xFF\xD8\xFF\xE0 this is not really a JPEG", 30);
    ASSERT_TRUE(writeFile(bad, bytes));
    QDir().mkpath(path("mini"));
    ASSERT_TRUE(makePicture(path("mini/brokensmall.jpg"), 10, 10));
    const QByteArray oldThumb = readFile(path("mini/brokensmall.jpg"));
    // The source must be decoded before the destination is touched; otherwise the old thumbnail
    // would be lost to a picture that cannot be read.
    const ThumbnailJob job = makeThumbnail({bad, path("mini/brokensmall.jpg"), 512, 100, LongestSide});
    EXPECT_FALSE(job.written);
    EXPECT_FALSE(job.error.isEmpty());
    EXPECT_EQ(readFile(bad), bytes);
    EXPECT_EQ(readFile(path("mini/brokensmall.jpg")), oldThumb);
    // a missing file, likewise
    EXPECT_FALSE(makeThumbnail({path("nothing.jpg"), path("mini/nothingsmall.jpg")}).written);
    EXPECT_FALSE(QFileInfo::exists(path("mini/nothingsmall.jpg")));
}

TEST_F(Thumbnails, ModeOutsideTheTableWritesNothing) {
    ASSERT_TRUE(makePicture(path("m.jpg"), 40, 40));
    // The mode is passed as a plain number, so a value with no rule can reach the call. The source
    // is a good picture, which leaves 7 as the reason to refuse.
    const ThumbnailJob job = makeThumbnail({path("m.jpg"), path("msmall.jpg"), 512, 100, 7});
    EXPECT_FALSE(job.written);
    EXPECT_FALSE(QFileInfo::exists(path("msmall.jpg")));
}

class JpegExport : public TempFolderTest {};

TEST_F(JpegExport, PngDestinationWritesAJpgBesideIt) {
    ASSERT_TRUE(makePicture(path("photo.png"), 30, 20));
    const QByteArray png = readFile(path("photo.png"));
    const ExportResult r = writeJpegFile(path("photo.png"), decodePicture(path("photo.png")), 512);
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(r.path, path("photo.jpg"));
    EXPECT_EQ(readFile(path("photo.png")), png);
    EXPECT_EQ(QImageReader(path("photo.jpg")).format(), QByteArray("jpeg"));
    EXPECT_EQ(sizeOf(path("photo.jpg")), QSize(30, 20));
    EXPECT_EQ(entries(tmp.path()), (QStringList{"photo.jpg", "photo.png"}));   // no temporary file left
}

TEST_F(JpegExport, NeverReplacesAnotherFileOfTheJpegName) {
    ASSERT_TRUE(makePicture(path("a.png"), 30, 20));
    // This picture already holds the name a.jpg that the export of a.png would use. It is not the
    // file the caller named, so it is kept and the export fails.
    ASSERT_TRUE(makePicture(path("a.jpg"), 50, 50, QColor(0, 0, 255)));
    const QByteArray other = readFile(path("a.jpg"));
    const ExportResult r = writeJpegFile(path("a.png"), decodePicture(path("a.png")), 512);
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(readFile(path("a.jpg")), other);
    EXPECT_EQ(entries(tmp.path()), (QStringList{"a.jpg", "a.png"}));
}

TEST_F(JpegExport, RewriteInPlaceKeepsOneFileEvenWithUpperCaseEnding) {
    ASSERT_TRUE(makePicture(path("IMG_1.JPG"), 400, 300));
    // An ending in upper case already counts as JPEG, so the name is used as it stands. Changing
    // it to IMG_1.jpg would leave two files where names are case-sensitive.
    ThumbnailRequest r{path("IMG_1.JPG"), path("IMG_1.JPG"), 512, 200, LongestSide};
    r.rewriteInPlace = true;
    const ThumbnailJob job = makeThumbnail(r);
    ASSERT_TRUE(job.written) << job.error.toStdString();
    EXPECT_EQ(job.writtenPath, path("IMG_1.JPG"));
    EXPECT_EQ(entries(tmp.path()), QStringList{"IMG_1.JPG"});
    EXPECT_EQ(sizeOf(path("IMG_1.JPG")), QSize(200, 150));
}

TEST_F(JpegExport, NullPictureOrNoNameLeavesTheDestinationAlone) {
    ASSERT_TRUE(makePicture(path("keep.jpg"), 10, 10));
    const QByteArray before = readFile(path("keep.jpg"));
    EXPECT_FALSE(writeJpegFile(path("keep.jpg"), QImage(), 512).written);
    EXPECT_EQ(readFile(path("keep.jpg")), before);
    EXPECT_FALSE(writeJpegFile(QString(), QImage(4, 4, QImage::Format_ARGB32), 512).written);
    // With only a leading dot, the part before the ending is empty and the JPEG name would be just
    // .jpg. The picture is not null here, so the name causes the refusal.
    EXPECT_FALSE(writeJpegFile(path(".hidden"), QImage(4, 4, QImage::Format_ARGB32), 512).written);
    EXPECT_FALSE(QFileInfo::exists(path(".jpg")));
}

TEST_F(JpegExport, FileGetsJpegTypeAndTheCreator) {
    ASSERT_TRUE(makePicture(path("c.png"), 8, 8));
    const ExportResult r = writeJpegFile(path("c.png"), decodePicture(path("c.png")), 512, QStringLiteral("GKON"));
    ASSERT_TRUE(r.written);
    char info[32] = {};
    // The system call needs the path in the file system's own bytes. The record is 32 bytes long
    // and starts with the four-letter type, then the four-letter creator.
    const ssize_t got = ::getxattr(QFile::encodeName(r.path).constData(), "user.com.apple.FinderInfo", info, sizeof info);
    if (got < 0) GTEST_SKIP() << "this file system keeps no extended attributes";
    ASSERT_EQ(got, 32);
    EXPECT_EQ(QByteArray(info, 8), QByteArray("JPEGGKON"));
}

}  // namespace

namespace {

TEST_F(JpegExport, RewriteKeepsTheFilePermissionsAndNewFilesAreReadable) {
    ASSERT_TRUE(makePicture(path("p.jpg"), 40, 30));
    // Qt reports the User bits for the current user besides the Owner bits, so both sets are
    // needed for the exact comparison after the rewrite.
    const QFileDevice::Permissions wanted =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
        QFileDevice::ReadUser | QFileDevice::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(path("p.jpg"), wanted));
    ThumbnailRequest rewrite{path("p.jpg"), path("p.jpg"), 512, 20, LongestSide};
    rewrite.rewriteInPlace = true;
    ASSERT_TRUE(makeThumbnail(rewrite).written);
    EXPECT_EQ(QFile::permissions(path("p.jpg")), wanted);
    ASSERT_TRUE(writeJpegFile(path("fresh.png"), QImage(4, 4, QImage::Format_ARGB32), 512).written);
    // A temporary file is commonly created readable by its owner alone and a rename keeps that
    // mode, so a writer working that way has to widen the permissions of a new file.
    EXPECT_TRUE(QFile::permissions(path("fresh.jpg")) & QFileDevice::ReadOther);
}

}  // namespace

namespace {

TEST_F(Thumbnails, RenderWithoutWritingThenWriteTheBytes) {
    ASSERT_TRUE(makePicture(path("r.jpg"), 400, 200));
    QDir().mkpath(path("mini"));
    const ThumbnailRequest r{path("r.jpg"), path("mini/rsmall.jpg"), 512, 100, LongestSide};
    // Rendering fills in the bytes and the path they are meant for but leaves written false, so
    // writtenPath alone does not mean that a file exists. 400 by 200 at 100 gives 100 by 50.
    const ThumbnailJob job = renderThumbnail(r);
    EXPECT_FALSE(job.written);
    ASSERT_FALSE(job.jpeg.isEmpty()) << job.error.toStdString();
    EXPECT_EQ(job.writtenPath, path("mini/rsmall.jpg"));
    EXPECT_FALSE(QFileInfo::exists(path("mini/rsmall.jpg")));   // nothing on disk yet
    const ExportResult w = writeJpegBytes(r.destination, job.jpeg);
    ASSERT_TRUE(w.written) << w.error.toStdString();
    EXPECT_EQ(readFile(path("mini/rsmall.jpg")), job.jpeg);
    EXPECT_EQ(sizeOf(path("mini/rsmall.jpg")), QSize(100, 50));
    // the same refusals as the direct export
    ASSERT_TRUE(makePicture(path("x.jpg"), 4, 4));
    const QByteArray other = readFile(path("x.jpg"));
    EXPECT_FALSE(writeJpegBytes(path("x.png"), job.jpeg).written);
    EXPECT_EQ(readFile(path("x.jpg")), other);
    EXPECT_FALSE(renderThumbnail({path("r.jpg"), path("r.jpg"), 512, 10, LongestSide}).error.isEmpty());
}

}  // namespace

#include "framework/AtomicFile.h"
#include "framework/FolderItem.h"
#include "pictures/PngFile.h"

namespace {

// A short creator is stored as the creator job stores it: padded with spaces.
TEST_F(JpegExport, AShortCreatorIsPaddedAsEveryFinderCodeIs) {
    ASSERT_TRUE(makePicture(path("c.png"), 8, 8));
    const ExportResult r = writeJpegFile(path("c.png"), decodePicture(path("c.png")), 512, QStringLiteral("ab"));
    ASSERT_TRUE(r.written);
    const QByteArray info = framework::FolderItem(r.path).FinderInfo();
    if (info.isEmpty()) GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_EQ(info.left(8), QByteArray("JPEGab  "));
    EXPECT_EQ(framework::FolderItem(r.path).MacCreator(), QStringLiteral("ab  "));
}

// Every picture writer writes through the one atomic writer: a full disk
// (the writer's fault hook) leaves the earlier file whole and nothing beside it.
TEST_F(JpegExport, AFullDiskLeavesEveryEarlierPictureWhole) {
    ASSERT_TRUE(makePicture(path("p.jpg"), 40, 30));
    ASSERT_TRUE(writePng(path("banner.png"), QImage(6, 6, QImage::Format_ARGB32)));
    const QByteArray jpeg = readFile(path("p.jpg")), png = readFile(path("banner.png"));
    const QImage picture = decodePicture(path("p.jpg"));
    const QStringList before = entries(tmp.path());

    // The hook answers true for any path, so the writes below fail until an empty function
    // replaces it. Results are kept in variables and checked after that, so a failing check cannot
    // leave the hook set for other tests.
    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    ThumbnailRequest rewrite{path("p.jpg"), path("p.jpg"), 512, 20, LongestSide};
    rewrite.rewriteInPlace = true;
    const ThumbnailJob rewritten = makeThumbnail(rewrite);
    const ExportResult exported = writeJpegFile(path("p.jpg"), picture, 512);
    // t.jpg does not exist beforehand, so this covers a first write, and the unchanged listing at
    // the end shows that no partial file stays behind.
    const ExportResult thumb = writeJpegBytes(path("t.jpg"), jpeg, QStringLiteral("prvw"), /*durable=*/false);
    QString pngError;
    const bool pngWritten = writePng(path("banner.png"), picture, &pngError);
    framework::SetAtomicWriteFaultForTesting({});

    EXPECT_FALSE(rewritten.written);
    EXPECT_TRUE(rewritten.error.contains(QStringLiteral("No space left"))) << rewritten.error.toStdString();
    EXPECT_FALSE(exported.written);
    EXPECT_FALSE(thumb.written);
    EXPECT_FALSE(pngWritten);
    EXPECT_FALSE(pngError.isEmpty());
    EXPECT_EQ(readFile(path("p.jpg")), jpeg);
    EXPECT_EQ(readFile(path("banner.png")), png);
    EXPECT_EQ(entries(tmp.path()), before);
}

}  // namespace
