// Icon families: rendering with the mask, attaching them to files as their
// thumbnail-cache entries and taking them away.
#include "platform/IconFamily.h"

#include "framework/Failure.h"
#include "platform/IconThumbnailCache.h"
#include "platform/IconTestPng.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::ThumbnailSize;

namespace {

QImage Solid(int w, int h, QColor colour)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// A family as the icon job makes it: the picture in every data member and an
// opaque 128-pixel mask in every mask member.
std::shared_ptr<IconFamilyMBS> JobFamily(const QImage& picture)
{
    // Black in a mask means opaque. The mask stays 128 by 128 whatever the picture measures, so
    // rendering has to fit it to the picture.
    QImage mask(128, 128, QImage::Format_ARGB32);
    mask.fill(Qt::black);
    auto family = NewIconFamilyMBS();
    family->Dither = true;
    family->Thumbnail32BitData = picture;
    family->Thumbnail8BitMask = mask;
    family->Large8BitData = picture;
    family->Large1BitMask = mask;
    family->Large1BitData = picture;
    family->Large4BitData = picture;
    family->Large32BitData = picture;
    family->Large8BitMask = mask;
    return family;
}

class IconFamilyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The thumbnail cache is not part of the temporary folder and outlives a test, so it is
        // emptied before and after; an entry from an earlier run could otherwise pass for a new
        // one.
        QDir(platform::ThumbnailRoot()).removeRecursively();
        file = tmp.path() + QStringLiteral("/a.jpg");
        ASSERT_TRUE(testsupport::makePicture(file, 300, 200));
    }
    void TearDown() override { QDir(platform::ThumbnailRoot()).removeRecursively(); }
    QString entry(ThumbnailSize size) const { return platform::ThumbnailPath(file, size); }
    QTemporaryDir tmp;
    QString file;
};

}  // namespace

TEST(IconFamilyRender, OpaqueMaskGivesAnOpaqueIconOfThePicture)
{
    const auto family = JobFamily(Solid(300, 200, QColor(20, 40, 220)));
    const QImage normal = family->Render(128);
    // 300 by 200 is fitted into the box by its longer side: 200 * 128 / 300 = 85.3 gives 85, and
    // at 256 it is 170.7, which gives 171. Icon sizes are thus rounded to the nearest pixel, not
    // cut off.
    EXPECT_EQ(normal.size(), QSize(128, 85));
    EXPECT_FALSE(normal.hasAlphaChannel());
    EXPECT_EQ(normal.pixelColor(0, 0), QColor(20, 40, 220));
    EXPECT_EQ(normal.pixelColor(127, 84), QColor(20, 40, 220));
    EXPECT_EQ(family->Render(256).size(), QSize(256, 171));
}

TEST(IconFamilyRender, WhiteMaskPartsBecomeTransparent)
{
    auto family = NewIconFamilyMBS();
    family->Thumbnail32BitData = Solid(64, 64, Qt::red);
    QImage mask(128, 128, QImage::Format_RGB32);
    mask.fill(Qt::black);
    for (int y = 0; y < 128; ++y)
        for (int x = 64; x < 128; ++x)
            mask.setPixelColor(x, y, Qt::white);  // right half transparent
    family->Thumbnail8BitMask = mask;
    // The 128-pixel mask is scaled to the 64-pixel picture, so column 60 takes its value from
    // around mask column 120, in the white half, and column 5 from around 10, in the black half.
    const QImage icon = family->Render(128);
    ASSERT_EQ(icon.size(), QSize(64, 64));  // small pictures are not enlarged
    EXPECT_TRUE(icon.hasAlphaChannel());
    EXPECT_EQ(qAlpha(icon.pixel(5, 30)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(60, 30)), 0);
}

TEST(IconFamilyRender, FirstDataMemberSetIsThePicture)
{
    auto family = NewIconFamilyMBS();
    EXPECT_FALSE(family->HasPicture());
    EXPECT_TRUE(family->Render(128).isNull());
    // The 1-bit member is assigned first, yet the 32-bit one supplies the picture, and a thumbnail
    // set later takes over from both. The choice follows a ranking of the members, not the order
    // of assignment.
    family->Large1BitData = Solid(32, 32, Qt::black);
    family->Large32BitData = Solid(32, 32, Qt::green);
    EXPECT_TRUE(family->HasPicture());
    EXPECT_EQ(family->Render(128).pixelColor(3, 3), QColor(Qt::green));
    family->Thumbnail32BitData = Solid(40, 30, Qt::blue);
    EXPECT_EQ(family->Render(128).size(), QSize(40, 30));
    EXPECT_EQ(family->Render(128).pixelColor(3, 3), QColor(Qt::blue));
}

TEST(IconFamilyRender, PreparedRenderingsFollowLaterChanges)
{
    auto family = JobFamily(Solid(300, 200, Qt::red));
    family->Prepare();
    // The picture turns from red to blue after Prepare, so an icon written from stale renderings
    // would still be red.
    family->Thumbnail32BitData = Solid(300, 200, Qt::blue);
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/x.png");
    ASSERT_TRUE(testsupport::makePicture(file, 10, 10));
    ASSERT_EQ(AddCustomIconMBS(framework::FolderItem(file), *family, true), IconErrors::noErr);
    const QImage written(platform::ThumbnailPath(file, ThumbnailSize::Normal));
    EXPECT_EQ(written.pixelColor(10, 10), QColor(Qt::blue));
    QDir(platform::ThumbnailRoot()).removeRecursively();
}

TEST_F(IconFamilyTest, AddWritesBothEntriesAndLeavesTheFileAlone)
{
    const QByteArray bytes = testsupport::readFile(file);
    // Taken before the icon is added. The entry stores the file's modification time, and a
    // thumbnail counts as current only while the two agree, so adding an icon must not change it.
    const QDateTime modified = QFileInfo(file).lastModified();
    auto family = JobFamily(Solid(300, 200, QColor(200, 10, 10)));
    family->Prepare();
    ASSERT_EQ(AddCustomIconMBS(framework::FolderItem(file), *family, true), 0);

    // Joined without percent-encoding, so it matches only while the temporary path has no
    // characters that a URI would escape.
    const QString uri = QStringLiteral("file://") + file;
    const struct {
        ThumbnailSize size;
        QSize pixels;
    } expected[] = {{ThumbnailSize::Normal, {128, 85}}, {ThumbnailSize::Large, {256, 171}}};
    for (const auto& e : expected) {
        QImageReader reader(entry(e.size));
        const auto texts = icontest::PngTextChunks(entry(e.size));
        EXPECT_EQ(reader.size(), e.pixels);
        EXPECT_EQ(texts.value(QStringLiteral("Thumb::URI")), uri);
        EXPECT_EQ(texts.value(QStringLiteral("Thumb::MTime")), QString::number(modified.toSecsSinceEpoch()));
        EXPECT_EQ(reader.read().pixelColor(20, 20), QColor(200, 10, 10));
    }
    EXPECT_EQ(testsupport::readFile(file), bytes);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.jpg")});

    EXPECT_EQ(RemoveCustomIconFromFileMBS(framework::FolderItem(file)), 0);
    EXPECT_FALSE(QFileInfo::exists(entry(ThumbnailSize::Normal)));
    EXPECT_FALSE(QFileInfo::exists(entry(ThumbnailSize::Large)));
    // Removing an icon that is already gone counts as success, so callers need not check first.
    EXPECT_EQ(RemoveCustomIconFromFileMBS(framework::FolderItem(file)), 0);
}

TEST_F(IconFamilyTest, ErrorCodes)
{
    const auto family = JobFamily(Solid(50, 50, Qt::red));
    EXPECT_EQ(AddCustomIconMBS(framework::FolderItem(tmp.path() + QStringLiteral("/gone.jpg")), *family, true),
              IconErrors::fnfErr);
    // A folder is answered like a missing file.
    EXPECT_EQ(AddCustomIconMBS(framework::FolderItem(tmp.path()), *family, true), IconErrors::fnfErr);
    // A family without a picture has nothing to render and is refused. The temporary shared
    // pointer lives until the call ends, so the reference to its object stays valid.
    EXPECT_EQ(AddCustomIconMBS(framework::FolderItem(file), *NewIconFamilyMBS(), false), IconErrors::paramErr);
    EXPECT_FALSE(QFileInfo::exists(entry(ThumbnailSize::Normal)));
    // An item built without a path throws, while the cases above return a code.
    EXPECT_THROW(AddCustomIconMBS(framework::FolderItem(), *family, true), framework::NilObjectException);
    EXPECT_THROW(RemoveCustomIconFromFileMBS(framework::FolderItem()), framework::NilObjectException);
}

TEST_F(IconFamilyTest, CacheThatCannotBeWrittenGivesIoErrAndNoHalfIcon)
{
    // "large" taken by a plain file: the normal entry can be written, the
    // large one cannot, and the attempt leaves neither.
    ASSERT_TRUE(QDir().mkpath(platform::ThumbnailRoot()));
    // The root has to exist first, since this puts a plain file where the large folder would go.
    ASSERT_TRUE(testsupport::writeFile(platform::ThumbnailFolder(ThumbnailSize::Large), "in the way"));
    const auto family = JobFamily(Solid(300, 200, Qt::red));
    EXPECT_EQ(AddCustomIconMBS(framework::FolderItem(file), *family, true), IconErrors::ioErr);
    // A normal entry on its own would give the file an icon at one size and none at the other.
    EXPECT_FALSE(QFileInfo::exists(entry(ThumbnailSize::Normal)));
    EXPECT_EQ(testsupport::readFile(platform::ThumbnailFolder(ThumbnailSize::Large)), QByteArray("in the way"));
}
