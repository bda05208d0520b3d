// The type a file's first bytes show, when it has no Finder info.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "framework/FileType.h"
#include "support/TestSupport.h"

namespace {

TEST(FileType, FirstBytesShowTheKind)
{
    const struct {
        QByteArray head;
        const char* type;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xDB", 4), "JPEG"},
        {QByteArray("\x89PNG\r\n\x1A\n", 8), "PNGf"},
        {QByteArray("GIF87a"), "GIFf"},
        {QByteArray("GIF89a"), "GIFf"},
        {QByteArray("II*\0", 4), "TIFF"},
        {QByteArray("MM\0*", 4), "TIFF"},
        {QByteArray("BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18), "BMPf"},
        {QByteArray("BMW! said the driver"), ""},  // "BM" alone is no bitmap
        {QByteArray("\0\0\0\x14" "ftypqt  ", 12), "MooV"},
        {QByteArray("\0\0\0\x18" "ftypmp42", 12), "mpg4"},
        {QByteArray("\0\0\0\x20" "ftypisom", 12), "mpg4"},  // a phone's movie
        {QByteArray("\0\0\0\x1C" "ftypM4V ", 12), "mpg4"},
        {QByteArray("\0\0\0\x14" "ftyp3gp5", 12), "mpg4"},
        // Still pictures and sounds in the same boxes are no movies.
        {QByteArray("\0\0\0\x18" "ftypheic", 12), ""},
        {QByteArray("\0\0\0\x18" "ftypmif1", 12), ""},
        {QByteArray("\0\0\0\x1C" "ftypavif", 12), ""},
        {QByteArray("\0\0\0\x18" "ftypcrx ", 12), ""},
        {QByteArray("\0\0\0\x20" "ftypM4A ", 12), ""},
        {QByteArray("\0\0\0\x08" "wide", 8), "MooV"},
        {QByteArray("\0\0\x01\xB3", 4), "MPEG"},
        {QByteArray("\0\0\x01\xBA", 4), "MPEG"},
        {QByteArray("RIFF\0\0\0\0AVI ", 12), "DAVI"},
        {QByteArray("RIFF\0\0\0\0WAVE", 12), "WAVE"},
        {QByteArray("FORM\0\0\0\0AIFF", 12), "AIFF"},
        {QByteArray("ID3\x04", 4), "MPG3"},
        {QByteArray("\xFF\xD8", 2), ""},  // cut before the marker
        {QByteArray("<html>"), ""},
        {QByteArray(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framework::ContentFileType(c.head), QString::fromLatin1(c.type)) << c.head.toHex().constData();
}

TEST(FileType, FinderInfoFirstThenTheContent)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString picture = tmp.path() + "/picture";
    ASSERT_TRUE(testsupport::makePicture(picture + ".jpg", 8, 8));
    ASSERT_TRUE(QFile::rename(picture + ".jpg", picture));
    framework::FolderItem file(picture);
    EXPECT_EQ(framework::FileType(file), QStringLiteral("JPEG"));
    EXPECT_EQ(framework::FileType(framework::FolderItem(tmp.path())), QString());
    EXPECT_EQ(framework::FileType(framework::FolderItem(tmp.path() + "/missing")), QString());
    EXPECT_EQ(framework::FileType(framework::FolderItem()), QString());
    ASSERT_TRUE(QFile::link(picture, tmp.path() + "/link"));
    EXPECT_EQ(framework::FileType(framework::FolderItem(tmp.path() + "/link")), QString());
    if (!file.SetMacType(QStringLiteral("PICT")))
        GTEST_SKIP() << "this file system keeps no Finder info";
    EXPECT_EQ(framework::FileType(file), QStringLiteral("PICT"));
}

}  // namespace
