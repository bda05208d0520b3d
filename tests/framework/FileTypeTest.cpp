// The type a file's first bytes show, when it has no Finder info.
#include <QTemporaryDir>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "framework/FileType.h"
#include "support/TestSupport.h"

namespace {

// Each case pairs the first bytes of a file with the four-character type expected for them; an
// empty string means that the bytes show no known kind. The byte arrays that contain NULs carry an
// explicit length, since the length would otherwise be taken up to the first NUL.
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

// The head of an AppleSingle (or AppleDouble) file: the header, the entry
// list and the entries' bytes at the offsets the list gives.
QByteArray Container(quint32 magic, std::vector<std::tuple<quint32, quint32, QByteArray>> entries)
{
    // Writes a number with its highest byte first, as these headers store it: be(0x00051600, 4)
    // gives 00 05 16 00 and be(2, 2) gives 00 02.
    const auto be = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = bytes - 1; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xFF));
        return out;
    };
    // The fixed part takes 4 + 4 + 16 + 2 = 26 bytes and each list entry 12, so the list ends at
    // 38 with one entry, at 50 with two and at 62 with three. An offset given by a caller has to
    // lie at or past that end, or the entry's bytes would overwrite the list.
    QByteArray head = be(magic, 4) + be(0x00020000, 4) + QByteArray(16, '\0') + be(quint32(entries.size()), 2);
    for (const auto& [id, offset, bytes] : entries)
        head += be(id, 4) + be(offset, 4) + be(quint32(bytes.size()), 4);
    for (const auto& [id, offset, bytes] : entries) {
        // Fills the gap up to the entry with zeros. A single entry at offset 50 leaves the bytes
        // from 38 to 49 zero.
        if (head.size() < int(offset))
            head.append(QByteArray(int(offset) - head.size(), '\0'));
        // When the head ends exactly at the offset there is nothing to replace, and the bytes are
        // simply added at the end.
        head.replace(int(offset), bytes.size(), bytes);
    }
    return head;
}

TEST(FileType, AnAppleSingleFileShowsTheTypeAndCreatorOfItsFinderInfo)
{
    // The 32 bytes of a Finder info: type "QuLd", creator "QuLa", then 24 bytes left at zero.
    const QByteArray document = QByteArray("QuLdQuLa") + QByteArray(24, '\0');
    const QByteArray fork(300, 'r');
    // The offsets follow from the sizes. With three entries the list ends at 62, "Trip" fills 62
    // to 65, the 40 bytes of the fork 66 to 105, and the Finder info starts at 106. The two
    // damaged cases cut the result: at 512 bytes, before an entry placed at 600, and at 30 bytes,
    // four bytes into the only list entry. Both must give empty answers instead of a read past the
    // end.
    const struct {
        const char* what;
        QByteArray head;
        const char* type;
        const char* creator;
    } cases[] = {
        {"the program's own layout", Container(0x00051600, {{9, 50, document}, {2, 82, fork}}), "QuLd", "QuLa"},
        {"the Finder info after another entry",
         Container(0x00051600, {{3, 62, "Trip"}, {2, 66, fork.left(40)}, {9, 106, document}}), "QuLd", "QuLa"},
        {"a settings file", Container(0x00051600, {{9, 50, QByteArray("QuLsQuLa") + QByteArray(24, '\0')}}),
         "QuLs", "QuLa"},
        {"no Finder info entry", Container(0x00051600, {{2, 38, fork}}), "", ""},
        {"a Finder info of zeros", Container(0x00051600, {{9, 50, QByteArray(32, '\0')}}), "", ""},
        {"the Finder info beyond the head", Container(0x00051600, {{9, 600, document}}).left(512), "", ""},
        {"a companion file (AppleDouble) describes another file",
         Container(0x00051607, {{9, 50, document}}), "", ""},
        {"cut within the entry list", Container(0x00051600, {{9, 50, document}}).left(30), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(framework::ContentFileType(c.head), QString::fromLatin1(c.type)) << c.what;
        EXPECT_EQ(framework::ContentFileCreator(c.head), QString::fromLatin1(c.creator)) << c.what;
    }
    EXPECT_EQ(framework::ContentFileCreator(QByteArray("\xFF\xD8\xFF\xDB", 4)), QString()) << "a picture";
}

TEST(FileType, FinderInfoFirstThenTheContent)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString picture = tmp.path() + "/picture";
    ASSERT_TRUE(testsupport::makePicture(picture + ".jpg", 8, 8));
    // The name loses its extension, so that only the content can tell that this is a JPEG.
    ASSERT_TRUE(QFile::rename(picture + ".jpg", picture));
    framework::FolderItem file(picture);
    EXPECT_EQ(framework::FileType(file), QStringLiteral("JPEG"));
    // A folder, a missing file, a nil item and, below, a symbolic link have no type. The nil item
    // gives an empty string here, where FolderItem's own methods throw; the link is not followed
    // to the picture it leads to.
    EXPECT_EQ(framework::FileType(framework::FolderItem(tmp.path())), QString());
    EXPECT_EQ(framework::FileType(framework::FolderItem(tmp.path() + "/missing")), QString());
    EXPECT_EQ(framework::FileType(framework::FolderItem()), QString());
    ASSERT_TRUE(QFile::link(picture, tmp.path() + "/link"));
    EXPECT_EQ(framework::FileType(framework::FolderItem(tmp.path() + "/link")), QString());
    // A document that lost its extended attributes on the way.
    const QString copy = tmp.path() + "/Trip";
    ASSERT_TRUE(testsupport::writeFile(copy, Container(0x00051600, {{9, 50, QByteArray("QuLdQuLa") +
                                                                             QByteArray(24, '\0')}})));
    EXPECT_EQ(framework::FileType(framework::FolderItem(copy)), QStringLiteral("QuLd"));
    EXPECT_EQ(framework::FileCreator(framework::FolderItem(copy)), QStringLiteral("QuLa"));
    // Picture data carries no creator, so without Finder info there is none to report.
    EXPECT_EQ(framework::FileCreator(file), QString());
    // Setting the attribute doubles as the test for support. It comes last because the checks
    // above hold on a file system without extended attributes too, and a skip ends the test here.
    if (!file.SetMacType(QStringLiteral("PICT")))
        GTEST_SKIP() << "this file system keeps no Finder info";
    // The attribute wins over the content, which is still a JPEG.
    EXPECT_EQ(framework::FileType(file), QStringLiteral("PICT"));
    framework::FolderItem marked(copy);
    // Only the creator is set on this copy, whose content still names "QuLa"; the answer must come
    // from the attribute.
    ASSERT_TRUE(marked.SetMacCreator(QStringLiteral("XXXX")));
    EXPECT_EQ(framework::FileCreator(marked), QStringLiteral("XXXX")) << "the attribute, where there is one";
}

}  // namespace
