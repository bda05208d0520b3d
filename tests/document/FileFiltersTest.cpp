// Which files the program accepts as pictures and movies, which folders the
// browser lists, and the thumbnail-name length check.

#include "DocumentFixture.h"

using doctest::DocumentTest;
using framework::FolderItem;

namespace {

class FileFilters : public DocumentTest {};

// In these tests a movie is an accepted file as well, so no case has movie set without accepted.
struct NameCase {
    const char* name;
    bool accepted;
    bool movie;
};

// Only the last ending counts: "x.jpg.txt" is refused although ".jpg" stands inside it, and "jpg"
// without a dot has no ending at all. "photo.jpeg" is refused because the ending accepted by
// default is "jpg".
TEST_F(FileFilters, NamesAreJudgedByTheirEndingWithoutRegardToCase)
{
    // Default preferences: the seven kinds by type and by ending, no extras.
    const NameCase cases[] = {
        {"a.jpg", true, false},   {"IMG_0001.JPG", true, false}, {"b.Png", true, false},
        {"c.gif", true, false},   {"clip.MOV", true, true},      {"d.mpg", true, true},
        {"e.avi", true, true},    {"VID_1.MP4", true, true},     {"f.m4v", false, false},
        {"photo.jpeg", false, false}, {"notes.txt", false, false},
        {"._photo.jpg", true, false}, {"jpg", false, false},     {"x.jpg.txt", false, false},
    };
    for (const NameCase& c : cases) {
        // The default content is "text\n", which shows no picture or movie type, so the name alone
        // decides here.
        makeText(QString::fromLatin1(c.name));
        const FolderItem file = item(QString::fromLatin1(c.name));
        EXPECT_EQ(RizadiFichiers::Filtrer(file), c.accepted) << c.name;
        EXPECT_EQ(RizadiFichiers::FiltrerMovie(file), c.movie) << c.name;
    }
}

TEST_F(FileFilters, SwitchesAndTheExtraEnding)
{
    makeText("IMG_0001.JPG");
    makeText("photo.jpeg");
    const FolderItem jpg = item("IMG_0001.JPG");
    const FolderItem jpeg = item("photo.jpeg");
    // The file holds plain text, so with its ending switched off nothing else speaks for it.
    RizadiStrings::ExtJPG = false;
    EXPECT_FALSE(RizadiFichiers::Filtrer(jpg));
    RizadiStrings::ExtJPG = true;
    EXPECT_TRUE(RizadiFichiers::Filtrer(jpg));

    EXPECT_FALSE(RizadiFichiers::Filtrer(jpeg));
    RizadiStrings::BoolExtSup = true;
    // The extra ending is given without its dot and needs BoolExtSup set as well.
    RizadiStrings::ExtSup = QStringLiteral("jpeg");
    EXPECT_TRUE(RizadiFichiers::Filtrer(jpeg));
    EXPECT_FALSE(RizadiFichiers::FiltrerMovie(jpeg)) << "an extra ending is never a movie";
    // BoolExtSup stays on, so it is the emptied text that has to refuse the file.
    RizadiStrings::ExtSup.clear();
    EXPECT_FALSE(RizadiFichiers::Filtrer(jpeg)) << "an empty extra ending accepts nothing";
}

TEST_F(FileFilters, MacTypeDecidesWhateverTheName)
{
    // Neither the ending nor the content makes this a picture, so a yes below can come only from
    // the stored type.
    makeText("scan.txt");
    FolderItem file = item("scan.txt");
    if (!file.SetMacType(QStringLiteral("JPEG")))
        GTEST_SKIP() << "this file system keeps no Finder info";
    EXPECT_TRUE(RizadiFichiers::Filtrer(file));
    RizadiStrings::TypeJPG = false;
    EXPECT_FALSE(RizadiFichiers::Filtrer(file));
    ASSERT_TRUE(file.SetMacType(QStringLiteral("MooV")));
    EXPECT_TRUE(RizadiFichiers::FiltrerMovie(file));
    RizadiStrings::BoolTypeSup = true;
    RizadiStrings::TypeSup.clear();
    ASSERT_TRUE(file.SetMacType(QStringLiteral("TIFF")));
    EXPECT_FALSE(RizadiFichiers::Filtrer(file)) << "an empty extra type accepts nothing";
    // The setting is in lower case and the file's type is "TIFF": the two are compared without
    // regard to case.
    RizadiStrings::TypeSup = QStringLiteral("tiff");
    EXPECT_TRUE(RizadiFichiers::Filtrer(file));
}

TEST_F(FileFilters, WithoutFinderInfoTheContentShowsTheType)
{
    // Linux files carry no Finder info: their first bytes say what they are.
    const struct {
        // Apart from "clip.mp4", no name here has an ending that the default preferences accept,
        // so a yes comes from the content.
        const char* name;
        // A QByteArray made from a literal without a length ends at the first zero byte, so
        // contents with zeros that matter give their length. The GIF case gives none and keeps
        // "GIF89a\x01", which is enough to know it by. Some literals are split because a hex
        // escape takes in every hex digit after it: "\x10" followed directly by "Exif" would
        // swallow the "E".
        QByteArray content;
        bool accepted;
        bool movie;
    } cases[] = {
        {"photo.jpeg", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), true, false},
        {"IMG_0001.JPEG", QByteArray("\xFF\xD8\xFF\xE1\0\x10" "Exif", 10), true, false},
        {"drawing.PNG.txt", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), true, false},
        {"anim", QByteArray("GIF89a\x01\0\x01\0"), true, false},
        {"clip.mp4", QByteArray("\0\0\0\x14" "ftypqt  \0\0\0\0", 16), true, true},
        // Phone movies: MPEG-4, whatever their name.
        {"VID_20240501.mp4.part", QByteArray("\0\0\0\x18" "ftypisom\0\0\x02\0", 16), true, true},
        {"clip.m4v", QByteArray("\0\0\0\x1C" "ftypM4V \0\0\0\x01", 16), true, true},
        {"trip.MTS.mov.bak", QByteArray("\0\0\x01\xBA\x44\0\x04\0", 8), true, true},
        {"old.avi.x", QByteArray("RIFF\x10\0\0\0" "AVI LIST", 16), true, true},
        // Kinds that no preference accepts stay out, whatever their content.
        {"scan.tif", QByteArray("II*\0\x08\0\0\0", 8), false, false},
        {"song.wav", QByteArray("RIFF\x10\0\0\0" "WAVEfmt ", 16), false, false},
        // Pictures and sounds in the same boxes are no movies.
        {"IMG_0002.HEIC.x", QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0", 16), false, false},
        {"voice.m4a.x", QByteArray("\0\0\0\x1C" "ftypM4A \0\0\0\0", 16), false, false},
        // A name is not content: text named like a picture is refused.
        {"fake.jpeg", QByteArray("just some text"), false, false},
        {"empty.jpeg", QByteArray(), false, false},
    };
    for (const auto& c : cases) {
        makeText(QString::fromLatin1(c.name), c.content);
        const FolderItem file = item(QString::fromLatin1(c.name));
        EXPECT_EQ(RizadiFichiers::Filtrer(file), c.accepted) << c.name;
        EXPECT_EQ(RizadiFichiers::FiltrerMovie(file), c.movie) << c.name;
    }
    // A type the user accepts as the extra type.
    RizadiStrings::BoolTypeSup = true;
    // "scan.tif" still holds the TIFF bytes written in the loop; the setting is all that changes
    // between the refusal there and the yes here.
    RizadiStrings::TypeSup = QStringLiteral("TIFF");
    EXPECT_TRUE(RizadiFichiers::Filtrer(item("scan.tif")));
    EXPECT_FALSE(RizadiFichiers::FiltrerMovie(item("scan.tif")));
    // A symbolic link is judged by itself: its target's content is not read.
    ASSERT_TRUE(QFile::link(path("photo.jpeg"), path("link to photo.jpeg")));
    // The link's own name ends in ".jpeg", which is not accepted, while its target was accepted by
    // content above. A yes here would mean that the link had been followed.
    EXPECT_FALSE(RizadiFichiers::Filtrer(item("link to photo.jpeg")));
}

TEST_F(FileFilters, TheExtraTypeMayBeAMimeTypeThatTheContentShows)
{
    // TIFF has two byte orders: "II" is little-endian, and "MM" in the next file is big-endian.
    // Both have to show as image/tiff, the second one without an ending to help.
    makeText("scan.tif", QByteArray("II*\0\x08\0\0\0", 8));
    makeText("scan", QByteArray("MM\0*\0\0\0\x08", 8));
    makeText("notes.tif", QByteArray("just some text"));
    ASSERT_TRUE(QFile::link(path("scan.tif"), path("link to scan")));
    RizadiStrings::BoolTypeSup = true;
    const struct {
        // This text goes into TypeSup and is compared without regard to case, as "IMAGE/TIFF"
        // shows. "notes.tif" passes for text/plain and fails for image/tiff because its bytes are
        // judged, not its ending.
        const char* extra;
        const char* name;
        bool accepted;
    } cases[] = {
        {"image/tiff", "scan.tif", true},   {"IMAGE/TIFF", "scan", true},
        {"image/tiff", "notes.tif", false}, {"image/tiff", "link to scan", false},
        {"image/webp", "scan.tif", false},  {"text/plain", "notes.tif", true},
    };
    for (const auto& c : cases) {
        RizadiStrings::TypeSup = QString::fromLatin1(c.extra);
        EXPECT_EQ(RizadiFichiers::Filtrer(item(QString::fromLatin1(c.name))), c.accepted) << c.extra << " " << c.name;
    }
    RizadiStrings::BoolTypeSup = false;
    RizadiStrings::TypeSup = QStringLiteral("image/tiff");
    EXPECT_FALSE(RizadiFichiers::Filtrer(item("scan.tif"))) << "the extra type counts only when switched on";
}

TEST_F(FileFilters, FinderInfoTypeComesBeforeTheContent)
{
    makeText("photo.jpeg", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    FolderItem file = item("photo.jpeg");
    if (!file.SetMacType(QStringLiteral("TEXT")))
        GTEST_SKIP() << "this file system keeps no Finder info";
    // The first bytes are those of a JPEG, so the refusal comes from the stored type, which is
    // looked at first.
    EXPECT_FALSE(RizadiFichiers::Filtrer(file));
    ASSERT_TRUE(file.SetMacType(QString()));  // no type again: the content decides
    EXPECT_TRUE(RizadiFichiers::Filtrer(file));
}

TEST_F(FileFilters, AFolderIsNeverAPicture)
{
    // The name has an accepted ending, so the refusal has to come from its being a folder.
    makeFolder("holiday.jpg");
    EXPECT_FALSE(RizadiFichiers::Filtrer(item("holiday.jpg")));
}

TEST_F(FileFilters, FolderBrowserListing)
{
    // The folders left out begin with "." or "<", are called "mini" (in either case) or "html", or
    // bear the name of a special folder. "index" is an ordinary name and stays in the list.
    struct Case {
        const char* name;
        bool folder;
        bool listed;
    } cases[] = {
        {"Holiday", true, true}, {".git", true, false},     {"<odd", true, false},
        {"mini", true, false},   {"MINI", true, false},     {"html", true, false},
        {"originals", true, false}, {"files", true, false}, {"skipped", true, false},
        {"index", true, true},   {"readme.txt", false, false},
    };
    for (const Case& c : cases) {
        if (c.folder)
            makeFolder(QString::fromLatin1(c.name));
        else
            makeText(QString::fromLatin1(c.name));
        EXPECT_EQ(RizadiFichiers::FilterFolder(item(QString::fromLatin1(c.name))), c.listed) << c.name;
    }
    // A setting of ":" names no folder.
    RizadiFichiers::SkippedFolderName = QStringLiteral(":");
    // The folder made in the loop is still there; with the setting at ":" its name is no longer a
    // special one.
    EXPECT_TRUE(RizadiFichiers::FilterFolder(item("skipped")));
}

TEST_F(FileFilters, ThumbnailNameLengthLimit)
{
    makeFolder("empty");
    // True means that some name is too long, so a folder without files answers false.
    EXPECT_FALSE(RizadiFichiers::CheckLength(item("empty")));

    // "small" is 5 characters: 249 + 5 = 254 fits, 250 + 5 does not.
    makeFolder("ok");
    makeText("ok/" + QString(245, QLatin1Char('a')) + ".jpg");  // 249 characters
    EXPECT_FALSE(RizadiFichiers::CheckLength(item("ok")));

    makeFolder("long");
    makeText("long/" + QString(246, QLatin1Char('b')) + ".jpg");  // 250 characters
    EXPECT_TRUE(RizadiFichiers::CheckLength(item("long")));

    makeFolder("refused");
    // 254 characters and 5 more make 259, well over the limit, but a ".txt" file is no picture and
    // gets no thumbnail name.
    makeText("refused/" + QString(250, QLatin1Char('c')) + ".txt");
    EXPECT_FALSE(RizadiFichiers::CheckLength(item("refused"))) << "a refused file does not count";

    // Asked for them, every name too long, in the folder's order, and no other.
    QStringList tooLong;
    EXPECT_FALSE(RizadiFichiers::CheckLength(item("ok"), &tooLong));
    EXPECT_TRUE(tooLong.isEmpty());
    // With "b" (250 characters) from above, the folder now also holds "a" (249, which fits), "c"
    // (not a picture) and "d" (251). That leaves "b" and "d" for the list.
    makeText("long/" + QString(245, QLatin1Char('a')) + ".jpg");
    makeText("long/" + QString(250, QLatin1Char('c')) + ".txt");
    makeText("long/" + QString(247, QLatin1Char('d')) + ".jpg");
    EXPECT_TRUE(RizadiFichiers::CheckLength(item("long"), &tooLong));
    EXPECT_EQ(tooLong, QStringList({QString(246, QLatin1Char('b')) + ".jpg", QString(247, QLatin1Char('d')) + ".jpg"}));
}

}  // namespace
