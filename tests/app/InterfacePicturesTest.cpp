// The interface pictures: loaded once from the resources folder, tried again
// while missing, told by their content, masks drawn into their alpha; and
// every picture ships with the program.
#include "app/App.h"
#include "app/InterfacePictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

namespace P = InterfacePictures;

// A resources folder of the test's own, put back when the test ends.
class InterfacePicturesTest : public ::testing::Test {
protected:
    // App is one instance for the whole process, so the folder in force is read before it is
    // replaced. In the other order TearDown would put back the temporary folder, which is deleted
    // together with the fixture.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous = App::Instance().ResourcesFolder();
        App::Instance().SetResourcesFolder(folder.path());
    }
    void TearDown() override { App::Instance().SetResourcesFolder(previous); }
    QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    // A plain picture of one colour saved as PNG under `name`.
    bool Write(const QString& name, QColor colour, QSize size = {8, 8}) const {
        // RGB32 stores no transparency, so any alpha below 255 seen in the mask test can only come
        // from a mask file.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(Path(name), "png");
    }
    QTemporaryDir folder;
    QString previous;
};

// A loaded picture outlives its test, since the store belongs to the process. Each test here
// therefore loads pictures that no other test in this file loads, and a new test has to do the
// same.
TEST_F(InterfacePicturesTest, APictureIsReadOnceAndKeptForTheRun) {
    ASSERT_TRUE(Write("crop.png", Qt::blue));
    const QImage first = P::_x_crop::crop();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(QFile::remove(Path("crop.png")));
    ASSERT_TRUE(Write("crop.png", Qt::green));  // replaced: the run keeps the first
    const QImage second = P::_x_crop::crop();
    // Copies of a QImage share their cache key until one is modified. Equal keys therefore prove
    // one stored image, where equal pixels could also come from two reads.
    EXPECT_EQ(second.cacheKey(), first.cacheKey()) << "the same picture";
    EXPECT_EQ(second.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(InterfacePicturesTest, AMissingPictureIsTriedAgainAtTheNextCall) {
    EXPECT_TRUE(P::_x_sepia::sepia().isNull());
    // A file that exists but cannot be decoded counts as missing too: the result is null and is
    // not remembered, so the good file written below is still found.
    ASSERT_TRUE(testsupport::writeFile(Path("sepia.png"), "no picture"));
    EXPECT_TRUE(P::_x_sepia::sepia().isNull());
    ASSERT_TRUE(QFile::remove(Path("sepia.png")));
    ASSERT_TRUE(Write("sepia.png", QColor(112, 66, 20)));
    EXPECT_EQ(P::_x_sepia::sepia().pixelColor(1, 1), QColor(112, 66, 20));
}

TEST_F(InterfacePicturesTest, StepThreeLoadsFromItsFileWithoutExtensionByContent) {
    ASSERT_TRUE(Write("step3.png", Qt::red));
    EXPECT_TRUE(P::_x_step3::step3().isNull()) << "\"step3.png\" is not its file";
    // Renaming leaves PNG data under a name with no extension, so nothing but the content can tell
    // the format.
    ASSERT_TRUE(Write("plain.png", Qt::red));
    ASSERT_TRUE(QFile::rename(Path("plain.png"), Path("step3")));
    EXPECT_EQ(P::_x_step3::step3().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(P::ByFileName("step3").cacheKey(), P::_x_step3::step3().cacheKey());
}

TEST_F(InterfacePicturesTest, MaskedPicturesTakeTheirAlphaFromTheirMaskFile) {
    ASSERT_TRUE(Write("indexpic.png", Qt::red));
    ASSERT_TRUE(Write("image.png", Qt::green));
    QImage mask(8, 8, QImage::Format_RGB32);
    mask.fill(Qt::white);  // transparent
    // Columns 0 to 2 become black, column 3 grey and columns 4 to 7 stay white; the checks below
    // take one pixel from each band.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) mask.setPixelColor(x, y, x == 3 ? QColor(128, 128, 128) : QColor(Qt::black));
    ASSERT_TRUE(mask.save(Path("indexmask.png"), "png"));
    for (const QImage& picture : {P::_x_indexpic::indexpic(), P::_x_image::image()}) {
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 255) << "black: opaque";
        // Alpha is the inverse of the mask's grey value: 255 - 128 = 127.
        EXPECT_EQ(picture.pixelColor(3, 5).alpha(), 127) << "grey: half";
        EXPECT_EQ(picture.pixelColor(6, 2).alpha(), 0) << "white: transparent";
    }
    EXPECT_EQ(P::_x_indexpic::indexpic().pixelColor(0, 0).red(), 255);
    // The mask itself is one picture for both.
    ASSERT_TRUE(QFile::remove(Path("indexmask.png")));
    EXPECT_FALSE(P::_x_indexmask::indexmask().isNull());

    // A mask smaller than its picture leaves the rest as it was.
    const QImage partial = P::WithMask(QImage(4, 4, QImage::Format_RGB32), mask.copy(0, 0, 2, 2));
    // The 4 by 4 picture is never filled, so only its alpha means anything. Pixel (0, 0) lies
    // under the black 2 by 2 mask, (3, 3) outside it.
    EXPECT_EQ(partial.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(partial.pixelColor(3, 3).alpha(), 255);
}

TEST_F(InterfacePicturesTest, AMaskedPictureWithoutItsMaskFileStaysOpaque) {
    ASSERT_TRUE(Write("plugin.png", Qt::cyan));
    const QImage plugin = P::_x_plugin::plugin();
    ASSERT_FALSE(plugin.isNull());
    EXPECT_EQ(plugin.pixelColor(4, 4).alpha(), 255);
}

TEST(InterfacePicturesShipped, EveryPictureOfTheTableShipsWithTheProgram) {
    const QDir resources(testsupport::sourceDir() + "/resources");
    // The table macro expands once per row and keeps only the file name, so a new row is checked
    // without a change to this list. Only the count below has to be adjusted.
    const struct {
        const char* file;
    } expected[] = {
#define QP_EXPECT_PICTURE(name, file, mask) {file},
        QP_INTERFACE_PICTURES(QP_EXPECT_PICTURE)
#undef QP_EXPECT_PICTURE
    };
    ASSERT_EQ(std::size(expected), 43u);
    for (const auto& picture : expected) {
        QImageReader reader(resources.filePath(picture.file));
        // Some files, such as step3, have no extension to go by.
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << picture.file << ": " << reader.errorString().toStdString();
        const QString file = QString::fromLatin1(picture.file);
        // The skip comes after the read, so a JPEG still has to decode.
        if (file.endsWith(".jpg")) continue;  // the badge and the backdrops keep their own sizes
        EXPECT_EQ(image.size(), QSize(32, 32)) << picture.file << ": the toolbar and the drawer show 32 pixels";
    }
    // Each masked picture and its mask are of one size.
    for (const char* pair :
         {"indexpic:indexmask", "image:indexmask", "plugin:pluginmask", "folder:foldermask", "tools:toolsmask",
          "copyright:copyrightmask", "quicktime:quicktimemask", "disk:diskmask"}) {
        const QStringList names = QString::fromLatin1(pair).split(':');
        EXPECT_EQ(QImage(resources.filePath(names[0] + ".png")).size(),
                  QImage(resources.filePath(names[1] + ".png")).size())
            << pair;
    }
}

}  // namespace
