/*
 * Tests the lookup and loading of site decorations, first on the sets kept in the source tree,
 * then on small trees built in a temporary folder. A name is resolved to a folder or file without
 * regard to case, a piece or arrow is picked inside that folder by its ending, and the path found
 * goes to a loader. A lookup that finds nothing gives an empty string and a loader that fails
 * gives a null image, so a miss travels down the chain without a special case. The name for the
 * site is put together from the set's folder and the file found in it.
 */
#include "PicturesTestUtil.h"
#include "pictures/Decorations.h"
#include "pictures/PngFile.h"

#include <QDir>
#include <QFileInfo>

#include <sys/xattr.h>

using namespace pictures;
using picturestest::TempFolderTest;
using testsupport::makePicture;
using testsupport::writeFile;

namespace {

QString shipped() { return testsupport::sourceDir() + "/resources/TervanePlugins"; }

TEST(ShippedDecorations, EverySetIsCompleteAndEveryPictureReadable) {
    const QString root = shipped();
    for (const char* set : {"Gold", "Slate"}) {
        const QString folder = setFolder(root, kFramesFolder, set);
        // Without a folder the piece checks below would mean nothing, so a missing set ends the
        // test here.
        ASSERT_FALSE(folder.isEmpty()) << set;
        EXPECT_TRUE(has10Sides(folder)) << set;
        for (const QString& piece : kFramePieces) {
            const QImage img = loadPicture(framePieceIn(folder, piece));
            EXPECT_FALSE(img.isNull()) << set << " " << piece.toStdString();
        }
    }
    for (const char* set : {"Classic", "Round"}) {
        const QString folder = setFolder(root, kNextPreviousFolder, set);
        EXPECT_TRUE(has2Directions(folder)) << set;
        // An arrow that is not found comes back as an empty path, which loads as a null image:
        // this one check covers both a missing and an undecodable arrow.
        EXPECT_FALSE(loadPicture(arrowIn(folder, "next")).isNull()) << set;
        EXPECT_FALSE(loadPicture(arrowIn(folder, "previous")).isNull()) << set;
    }
    for (const char* name : {"House.png", "Cottage.jpg"})
        EXPECT_FALSE(loadPicture(decorationFile(root, kHomeFolder, name)).isNull()) << name;
    for (const char* name : {"Paper.jpg", "Linen.png"})
        EXPECT_FALSE(loadPicture(decorationFile(root, kBackplanesFolder, name)).isNull()) << name;
    for (const char* name : {"Circle.png", "AllRights.png"}) {
        QString error;
        const QImage img = loadCopyrightPicture(decorationFile(root, kCopyrightsFolder, name), &error);
        ASSERT_FALSE(img.isNull()) << name << ": " << error.toStdString();
        // the transparency comes through: clear corners, some opaque-ish pixels
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << name;
        // Counts pixels of alpha above 150 out of 255. A picture decoded as wholly transparent
        // would pass the corner check above but fail this one.
        int solid = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) solid += qAlpha(img.pixel(x, y)) > 150;
        EXPECT_GT(solid, 10) << name;
    }
    EXPECT_FALSE(QImage(testsupport::sourceDir() + "/resources/dadodurerivireve.jpg").isNull());
}

class DecorationLookup : public TempFolderTest {
protected:
    QString root() const { return path("TervanePlugins"); }
    // Writes a 4 x 4 picture for each frame piece not in `skip`, whose entries must be spelled as
    // in kFramePieces. A failed assertion leaves only this helper: the calling test is marked
    // failed but runs on with an unfinished set.
    void makeFrameSet(const QString& set, const QString& ext, const QStringList& skip = {}) {
        for (const QString& piece : kFramePieces) {
            if (!skip.contains(piece)) {
                ASSERT_TRUE(makePicture(root() + "/Frames/" + set + "/" + piece + ext, 4, 4));
            }
        }
    }
};

TEST_F(DecorationLookup, KindAndSetNamesIgnoreCaseAndKeepTheDiskSpelling) {
    makeFrameSet("Gold", ".png");
    // "frames" and "gold" find "Frames" and "Gold"
    const QString folder = setFolder(root(), "frames", "gold");
    ASSERT_EQ(folder, root() + "/Frames/Gold");
    EXPECT_EQ(framePieceIn(folder, "BottomCenterLeft"), folder + "/bottomcenterleft.png");
    // The set's name and the file's name are joined with nothing between them: "Gold" and
    // "topleft.png" give "Goldtopleft.png".
    EXPECT_EQ(siteNameFor(folder, framePieceIn(folder, "topleft")), QStringLiteral("Goldtopleft.png"));
}

TEST_F(DecorationLookup, GifComesBeforeJpgAndPng) {
    makeFrameSet("Mixed", ".png");
    const QString folder = root() + "/Frames/Mixed";
    // The PNG pieces stay in place, so "top" now exists as GIF and PNG and "left" as JPG and PNG,
    // while "right" has its PNG alone.
    ASSERT_TRUE(writeFile(folder + "/top.gif", picturestest::tinyGif()));
    ASSERT_TRUE(makePicture(folder + "/left.jpg", 4, 4));
    EXPECT_EQ(framePieceIn(folder, "top"), folder + "/top.gif");
    EXPECT_EQ(framePieceIn(folder, "left"), folder + "/left.jpg");
    EXPECT_EQ(framePieceIn(folder, "right"), folder + "/right.png");
    EXPECT_EQ(siteNameFor(folder, framePieceIn(folder, "top")), QStringLiteral("Mixedtop.gif"));
    // The GIF is 1 x 1 and the PNG beside it 4 x 4, so the size tells which of them was loaded.
    EXPECT_EQ(loadPicture(framePieceIn(folder, "top")).size(), QSize(1, 1));
}

TEST_F(DecorationLookup, CompletenessTests) {
    makeFrameSet("Full", ".jpg");
    // One absent piece is enough to make a set incomplete.
    makeFrameSet("Lacking", ".png", {"bottomcenterleft"});
    EXPECT_TRUE(has10Sides(root() + "/Frames/Full"));
    EXPECT_FALSE(has10Sides(root() + "/Frames/Lacking"));
    EXPECT_FALSE(has10Sides(root() + "/Frames/Missing"));

    const QString png = root() + "/NextPrevious/Png", mixed = root() + "/NextPrevious/Mixed",
                  half = root() + "/NextPrevious/Half";
    ASSERT_TRUE(makePicture(png + "/next.png", 4, 4));
    ASSERT_TRUE(makePicture(png + "/previous.png", 4, 4));
    ASSERT_TRUE(writeFile(mixed + "/next.gif", picturestest::tinyGif()));
    ASSERT_TRUE(makePicture(mixed + "/previous.jpg", 4, 4));
    ASSERT_TRUE(makePicture(half + "/next.jpg", 4, 4));
    EXPECT_FALSE(has2Directions(png));      // PNG arrows do not count
    EXPECT_TRUE(has2Directions(mixed));
    EXPECT_FALSE(has2Directions(half));
    // Frame pieces may be PNG but arrows may not: next.png is in the folder, and the lookup still
    // gives nothing.
    EXPECT_EQ(arrowIn(png, "next"), QString());
    EXPECT_EQ(siteNameFor(mixed, arrowIn(mixed, "previous")), QStringLiteral("Mixedprevious.jpg"));
}

TEST_F(DecorationLookup, MissingFoldersAndUnsafeNamesGiveNothing) {
    // Nothing has been created under the root yet, so these two lookups meet missing folders.
    EXPECT_EQ(setFolder(root(), kFramesFolder, "Gold"), QString());
    EXPECT_EQ(decorationFile(root(), kHomeFolder, "House.png"), QString());
    ASSERT_TRUE(makePicture(root() + "/Home/House.png", 4, 4));
    // This file lies beside the root, exactly where "../../secret.png" leads from the Home folder.
    // It exists, so an empty answer below comes from refusing the name, not from a missing file.
    ASSERT_TRUE(makePicture(path("secret.png"), 4, 4));
    EXPECT_EQ(decorationFile(root(), kHomeFolder, "house.PNG"), root() + "/Home/House.png");
    for (const char* bad : {"", ".", "..", "../../secret.png", "a/b"})
        EXPECT_EQ(decorationFile(root(), kHomeFolder, bad), QString()) << bad;
    EXPECT_EQ(setFolder(root(), "..", "secret.png"), QString());
    EXPECT_TRUE(loadPicture(QString()).isNull());
    EXPECT_EQ(siteNameFor(QString(), QString()), QString());
}

TEST_F(DecorationLookup, CopyrightPngPathByExtensionOrFinderType) {
    const QString folder = root() + "/copyrights";
    QImage alpha(6, 4, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    alpha.setPixel(2, 1, qRgba(10, 20, 30, 255));
    alpha.setPixel(3, 1, qRgba(200, 100, 0, 128));
    QDir().mkpath(folder);
    ASSERT_TRUE(writePng(folder + "/mark.PNG", alpha));
    ASSERT_TRUE(writePng(folder + "/noext", alpha));
    // Only the last ending counts: ".png" in the middle of the name does not make this a PNG.
    ASSERT_TRUE(makePicture(folder + "/photo.png.jpg", 5, 5));

    EXPECT_TRUE(isPngCopyrightFile(folder + "/mark.PNG"));
    EXPECT_FALSE(isPngCopyrightFile(folder + "/photo.png.jpg"));
    const QImage img = loadCopyrightPicture(folder + "/mark.PNG");
    ASSERT_EQ(img.size(), QSize(6, 4));
    EXPECT_EQ(img.pixel(2, 1), qRgba(10, 20, 30, 255));
    EXPECT_EQ(qAlpha(img.pixel(3, 1)), 128);
    // Red must come back as 200 although the pixel is half transparent. Colours left multiplied by
    // their alpha would give about 100 (200 x 128 / 255).
    EXPECT_EQ(qRed(img.pixel(3, 1)), 200);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(loadCopyrightPicture(folder + "/photo.png.jpg").size(), QSize(5, 5));

    // A file without an ending is a PNG when its Finder type says so.
    char info[32] = {'P', 'N', 'G', 'f'};
    // The Finder type is the first four bytes of the 32-byte attribute, and the rest stay zero.
    // This step comes last because a skip ends the test, and the checks above do not need extended
    // attributes.
    if (::setxattr(QFile::encodeName(folder + "/noext").constData(), "user.com.apple.FinderInfo", info, 32, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_TRUE(isPngCopyrightFile(folder + "/noext"));
}

TEST_F(DecorationLookup, DamagedPngIsAClearErrorNotACrash) {
    QDir().mkpath(root() + "/copyrights");
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    const QString file = root() + "/copyrights/cut.png";
    ASSERT_TRUE(writePng(file, img));
    const QByteArray whole = testsupport::readFile(file);
    // The first half keeps the PNG signature but loses the end of the file, so the reader fails
    // after a valid start; the text written further down fails at the signature.
    ASSERT_TRUE(writeFile(file, whole.left(whole.size() / 2)));
    QString error;
    EXPECT_TRUE(readPng(file, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(writeFile(file, "garbage, not a PNG"));
    // Cleared so that the message from the cut file cannot satisfy the next check.
    error.clear();
    EXPECT_TRUE(loadCopyrightPicture(file, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(readPng(root() + "/copyrights/none.png", &error).isNull());
}

}  // namespace
