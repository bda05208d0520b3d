// Which files the program accepts as pictures and movies, which folders the
// browser lists, and the thumbnail-name length check.

#include "DocumentFixture.h"

using doctest::DocumentTest;
using framework::FolderItem;

namespace {

class FileFilters : public DocumentTest {};

struct NameCase {
    const char* name;
    bool accepted;
    bool movie;
};

TEST_F(FileFilters, NamesAreJudgedByTheirEndingWithoutRegardToCase)
{
    // Default preferences: the six kinds by type and by ending, no extras.
    const NameCase cases[] = {
        {"a.jpg", true, false},   {"IMG_0001.JPG", true, false}, {"b.Png", true, false},
        {"c.gif", true, false},   {"clip.MOV", true, true},      {"d.mpg", true, true},
        {"e.avi", true, true},    {"photo.jpeg", false, false},  {"notes.txt", false, false},
        {"._photo.jpg", true, false}, {"jpg", false, false},     {"x.jpg.txt", false, false},
    };
    for (const NameCase& c : cases) {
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
    RizadiStrings::ExtJPG = false;
    EXPECT_FALSE(RizadiFichiers::Filtrer(jpg));
    RizadiStrings::ExtJPG = true;
    EXPECT_TRUE(RizadiFichiers::Filtrer(jpg));

    EXPECT_FALSE(RizadiFichiers::Filtrer(jpeg));
    RizadiStrings::BoolExtSup = true;
    RizadiStrings::ExtSup = QStringLiteral("jpeg");
    EXPECT_TRUE(RizadiFichiers::Filtrer(jpeg));
    EXPECT_FALSE(RizadiFichiers::FiltrerMovie(jpeg)) << "an extra ending is never a movie";
    RizadiStrings::ExtSup.clear();
    EXPECT_FALSE(RizadiFichiers::Filtrer(jpeg)) << "an empty extra ending accepts nothing";
}

TEST_F(FileFilters, MacTypeDecidesWhateverTheName)
{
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
    RizadiStrings::TypeSup = QStringLiteral("tiff");
    EXPECT_TRUE(RizadiFichiers::Filtrer(file));
}

TEST_F(FileFilters, AFolderIsNeverAPicture)
{
    makeFolder("holiday.jpg");
    EXPECT_FALSE(RizadiFichiers::Filtrer(item("holiday.jpg")));
}

TEST_F(FileFilters, FolderBrowserListing)
{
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
    EXPECT_TRUE(RizadiFichiers::FilterFolder(item("skipped")));
}

TEST_F(FileFilters, ThumbnailNameLengthLimit)
{
    makeFolder("empty");
    EXPECT_FALSE(RizadiFichiers::CheckLength(item("empty")));

    // "small" is 5 characters: 249 + 5 = 254 fits, 250 + 5 does not.
    makeFolder("ok");
    makeText("ok/" + QString(245, QLatin1Char('a')) + ".jpg");  // 249 characters
    EXPECT_FALSE(RizadiFichiers::CheckLength(item("ok")));

    makeFolder("long");
    makeText("long/" + QString(246, QLatin1Char('b')) + ".jpg");  // 250 characters
    EXPECT_TRUE(RizadiFichiers::CheckLength(item("long")));

    makeFolder("refused");
    makeText("refused/" + QString(250, QLatin1Char('c')) + ".txt");
    EXPECT_FALSE(RizadiFichiers::CheckLength(item("refused"))) << "a refused file does not count";
}

}  // namespace
