/*
 * Checks how the settings, held in process-wide variables, are turned into a block of 108 small
 * text resources in a resource fork and back again. Each test gets its own fork file in a
 * temporary directory. Some tests save the whole block and look at the ids, names and bytes;
 * others plant a few resources by id and look at what the reader makes of them. Full round trips
 * take a Snapshot before writing, move the settings to other values, read, and expect an empty
 * Diff. The hooks and the settings outlive a test, so a test must set what it depends on before
 * saving.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

#include "SettingsFixture.h"
#include "framework/FolderItem.h"
#include "framework/ResourceFork.h"
#include "settings/Settings.h"
#include "settings/SettingsBlock.h"
#include "settings/SettingsHooks.h"

namespace {

namespace S = RizadiStrings;
namespace H = RizadiHTML;
namespace F = RizadiFichiers;
using settingstest::Diff;
using settingstest::Snapshot;

// The stored block, in writing order, as documents and settings files hold it.
const std::vector<std::pair<int, const char*>> kBlock = {
    {0, "version"}, {6, "HeightAll"}, {7, "SizeAll"}, {8, "PutTargetWindow"}, {9, "Size"},
    {10, "Height"}, {12, "HTMLDescription"}, {13, "Keywords"}, {14, "RedTitle"}, {15, "GreenTitle"},
    {16, "creamin"}, {17, "BlueTitle"}, {18, "RedHTML"}, {19, "GreenHTML"}, {20, "BlueHTML"},
    {21, "RedTEXT"}, {22, "GreenTEXT"}, {23, "BlueTEXT"}, {24, "titleput"}, {25, "TextSize"},
    {26, "Font"}, {27, "RedLink"}, {28, "GreenLink"}, {29, "BlueLink"}, {30, "RedLinkVisit"},
    {31, "GreenLinkVisit"}, {32, "BlueLinkVisit"}, {34, "ThumbsInTable"}, {35, "NumberColumns"},
    {36, "ThumbsBorder"}, {37, "PutDescription"}, {38, "ImagesAndTexts"}, {39, "TableBorder"},
    {40, "FilesSizes"}, {41, "ImagesDimensions"}, {43, "ImageQualityAll"}, {44, "ImageQuality"},
    {45, "PosInTable"}, {47, "Header"}, {48, "HTMLinHeaderFooter"}, {49, "TitleAsBanner"},
    {50, "PiedPage"}, {51, "LimitImagePage"}, {52, "NumberImagePage"}, {53, "GreenCopyright"},
    {54, "RedCopyright"}, {55, "BlueCopyright"}, {56, "CopyrightTextSize"}, {57, "CopyrightPolice"},
    {58, "CopyrightPosition"}, {59, "Copyright"}, {60, "GreenLinkActif"}, {61, "RedLinkActif"},
    {62, "BlueLinkActif"}, {63, "PutColorHtml"}, {64, "PutColorText"}, {65, "PutColorLien"},
    {66, "PutColorLienVisit"}, {67, "PutColorLienActif"}, {68, "GreenColorBackTitle"},
    {69, "RedColorBackTitle"}, {70, "BlueColorBackTitle"}, {71, "PutColorBackTitle"},
    {72, "PutColorTitle"}, {73, "HTMLBackAsBannerBack"}, {74, "ImagesInHTML"},
    {75, "LinksInImageHTML"}, {76, "LinksOnImages"}, {77, "FrameName"}, {78, "FrameIndex"},
    {79, "HeadHead"}, {80, "CellPadding"}, {81, "CellSpacing"}, {82, "ImagesBorder"},
    {83, "FilesSizesInImage"}, {84, "ImagesAndTextsInImage"}, {85, "ImagesDimensionsInImage"},
    {86, "PutDescriptionInImage"}, {87, "BackPlaneName"}, {88, "BackPlaneIndex"},
    {89, "BackPlaneFixed"}, {90, "CopyrightTransparency"}, {91, "TitleInImage"},
    {92, "PersonnalizedLink"}, {93, "NextPreviousName"}, {94, "NextPreviousIndex"}, {95, "HomeName"},
    {96, "HomeIndex"}, {97, "InsertTextWhenNoImage"}, {98, "minidir"}, {99, "htmldir"},
    {100, "FilesFolderName"}, {101, "SkippedFolderName"}, {102, "OriginalsFolderName"},
    {103, "IndexName"}, {104, "IndexFolder"}, {105, "MakeSlideshow"}, {106, "HTMLSlideShowDelay"},
    {107, "StringPrevious"}, {108, "StringNext"}, {109, "StringHome"}, {110, "StringSlideshow"},
    {111, "CopyrightPictureIndex"}, {1111, "CopyrightPictureName"}, {112, "QuicktimeDuration"},
    {113, "QuicktimeFramePerEffect"}, {114, "EntetePiedPageImagesAsIndex"},
    {115, "ResizeImagesWhileAll"},
};

// Holds one open fork per test, with helpers to plant or fetch a resource of type DFLT by id.
class SettingsBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use fork_
        // without a null check.
        ASSERT_TRUE(dir_.isValid());
        file_ = framework::FolderItem(dir_.filePath(QStringLiteral("block.qls")));
        fork_ = framework::ResourceFork::Create(file_, QStringLiteral("QuLs"), QStringLiteral("QuLa"));
        ASSERT_TRUE(fork_);
        // Progress positions are computed from this number. Fixing it at 4 makes the values in
        // ProgressMovesAtTheFixedPoints predictable.
        SettingsHooks::ItemUpperIndex = [] { return 4; };
    }
    void TearDown() override
    {
        // The hooks are shared by the whole process, and some tests install lambdas that capture
        // their own locals by reference. Left in place, those would be called by a later test's
        // reading after the locals are gone.
        SettingsHooks::ItemUpperIndex = nullptr;
        SettingsHooks::LoadFramePieces = nullptr;
        SettingsHooks::LoadBackPlane = nullptr;
        SettingsHooks::LoadNextPrevious = nullptr;
        SettingsHooks::LoadHomePicture = nullptr;
    }
    // Ids are narrowed to 16 bits, so an id used here must not exceed 32767; the largest in the
    // block is 1111.
    QByteArray Data(int id) const { return fork_->GetResource(QStringLiteral("DFLT"), static_cast<int16_t>(id)); }
    void Put(int id, const QByteArray& data)
    {
        // Every planted resource is named "x", whatever its id. The reading tests still find their
        // values, which shows that the reader looks resources up by id and not by name.
        fork_->AddResource(data, QStringLiteral("DFLT"), static_cast<int16_t>(id), QStringLiteral("x"));
    }

    // Members are destroyed in reverse order, so the fork goes before the temporary directory that
    // contains its file. Keep dir_ declared first.
    QTemporaryDir dir_;
    framework::FolderItem file_;
    std::unique_ptr<framework::ResourceFork> fork_;
};

TEST_F(SettingsBlockTest, WritesThe108ResourcesWithTheirIdsAndNames)
{
    // Starts from the defaults, since the settings may still hold what an earlier test left in
    // them.
    F::SettingsParDefaut();
    F::SaveSettingsInResource(*fork_, QStringLiteral("DFLT"));

    // The exact count complements the loop below: the loop proves that the listed ids are there,
    // the count that no others came along.
    ASSERT_EQ(fork_->ResourceCount(QStringLiteral("DFLT")), 108);
    EXPECT_EQ(kBlock.size(), 108u);
    for (const auto& [id, name] : kBlock) {
        EXPECT_TRUE(fork_->HasResource(QStringLiteral("DFLT"), static_cast<int16_t>(id))) << id;
        EXPECT_EQ(fork_->ResourceNameOf(QStringLiteral("DFLT"), static_cast<int16_t>(id)),
                  QString::fromLatin1(name))
            << id;
    }
    // Nothing under the document's own ids or the unused ones.
    for (int id : {1, 2, 3, 4, 5, 11, 33, 42, 46})
        EXPECT_FALSE(fork_->HasResource(QStringLiteral("DFLT"), static_cast<int16_t>(id))) << id;
}

// Compares the row table itself, not the fork, because looking resources up by id would not reveal
// a changed order. The order is not simply ascending: 1111 stands between 111 and 112.
TEST_F(SettingsBlockTest, WriterOrderIsTheStoredOrder)
{
    const auto& rows = SettingsBlock::Rows();
    // Must stop the test on a mismatch, as the loop indexes kBlock with positions taken from rows.
    ASSERT_EQ(rows.size(), kBlock.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, kBlock[i].first) << i;
        EXPECT_STREQ(rows[i].name, kBlock[i].second) << i;
    }
}

// Pins the exact bytes: numbers as decimal text, flags as "1" or "0", a colour as three separate
// numbers, and texts as UTF-8. A round trip alone would miss a change made to writer and reader
// alike.
TEST_F(SettingsBlockTest, StoredFormsOfDecimalsFlagsColoursAndTexts)
{
    settingstest::SetDistinctValues();
    // SetDistinctValues leaves Version alone, so it is given its value here to make id 0
    // predictable.
    S::Version = 5;
    F::SaveSettingsInResource(*fork_, QStringLiteral("DFLT"));

    // The values come from SetDistinctValues. For example Taille = 240 is expected under id 9 and
    // TailleAll = 75 under id 7, while CellSpacing = -1 keeps its sign under id 81.
    const std::vector<std::pair<int, QByteArray>> expected = {
        {0, "5"}, {6, "3"}, {7, "75"}, {9, "240"}, {10, "1"}, {16, "0"}, {24, "0"},
        {81, "-1"}, {57, "2147483647"},
        // Title colour (1, 2, 3): red, green, blue at 14, 15, 17.
        {14, "1"}, {15, "2"}, {17, "3"},
        {18, "4"}, {19, "5"}, {20, "6"}, {21, "7"}, {22, "8"}, {23, "9"},
        {27, "10"}, {28, "11"}, {29, "12"}, {30, "13"}, {31, "14"}, {32, "15"},
        // Green first: active links (16, 17, 18), banner (19, 20, 21), copyright (22, 23, 24).
        {60, "17"}, {61, "16"}, {62, "18"}, {68, "20"}, {69, "19"}, {70, "21"},
        {53, "23"}, {54, "22"}, {55, "24"},
        {114, "1"}, {115, "0"},
        {12, "\xC3\x89t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich"},
        {47, "<h1>Header & co</h1>"}, {99, "/srv/www/pages"}, {1111, "logo.png"},
        {113, "25"},
    };
    for (const auto& [id, data] : expected)
        EXPECT_EQ(Data(id), data) << "id " << id;
}

// Goes through the file: the fork is closed and opened again, so the values can't come from the
// first fork object's memory.
TEST_F(SettingsBlockTest, EveryValueReadsBackAsWritten)
{
    settingstest::SetDistinctValues();
    const QVariantMap written = Snapshot();
    F::SaveSettingsInResource(*fork_, QStringLiteral("DFLT"));
    ASSERT_TRUE(fork_->Close());

    // Moves the settings away from the written values, so that a default left standing after the
    // reading shows up in the Diff.
    F::SettingsParDefaut();
    auto reopened = framework::ResourceFork::Open(file_, false);
    ASSERT_TRUE(reopened);
    F::ReadSettingsFromResource(*reopened, QStringLiteral("DFLT"));
    EXPECT_EQ(Diff(written, Snapshot()), QString());
}

// Version is written under id 0, but reading a block must leave the current one untouched.
TEST_F(SettingsBlockTest, DefaultsReadBackAndVersionIsNotRead)
{
    F::SettingsParDefaut();
    S::Version = 5;
    const QVariantMap written = Snapshot();
    F::SaveSettingsInResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(Data(0), QByteArray("5"));

    // Replaces the defaults with different values, so that the comparison below can't succeed
    // merely because nothing was read.
    settingstest::SetDistinctValues();
    S::Version = 77;
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(Diff(written, Snapshot()), QString());
    // Needs its own check because Snapshot doesn't include Version. It must still be 77, not the
    // stored 5.
    EXPECT_EQ(S::Version, 77);
}

// A missing resource doesn't leave the old value standing: numbers become 0, flags false and texts
// empty, while folder and index names go back to usable ones.
TEST_F(SettingsBlockTest, MissingIdsGiveZeroExceptTheFolderNames)
{
    // Gives the fork a resource of the right type whose id lies outside the block, so DFLT exists
    // but every lookup by the reader fails.
    Put(500, "unrelated");
    settingstest::SetDistinctValues();
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));

    // The snapshot only supplies the keys and value types here. Each value is overwritten in the
    // loop, so the result of the reading doesn't leak into the expectation.
    QVariantMap expected = Snapshot();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        switch (it.value().typeId()) {
        case QMetaType::Bool: it.value() = false; break;
        case QMetaType::Int: it.value() = 0; break;
        default: it.value() = QString(); break;
        }
    }
    // Three missing components read as 0, 0, 0, which is black.
    for (const char* colour : {"H.ColorHTML", "H.ColorTEXT", "H.ColorLink", "H.ColorLinkVisit",
                               "H.ColorLinkActif", "H.ColorTitle", "F.ColorBackTitle", "F.CopyrightColor"})
        expected[colour] = QStringLiteral("#000000");
    expected["S.minidir"] = QStringLiteral("mini");
    expected["S.htmldir"] = QStringLiteral("html");
    expected["F.FilesFolderName"] = QStringLiteral("files");
    expected["F.SkippedFolderName"] = QStringLiteral("skipped");
    expected["F.OriginalsFolderName"] = QStringLiteral("originals");
    expected["F.IndexName"] = QStringLiteral("index.html");
    expected["F.IndexFolder"] = QStringLiteral(":");
    EXPECT_EQ(Diff(expected, Snapshot()), QString());
}

// One stored text and the flag it must give.
struct FlagCase {
    const char* stored;
    bool expected;
};

class StoredFlag : public SettingsBlockTest, public ::testing::WithParamInterface<FlagCase> {};

// The comparison is with the whole text, not a number parse or a prefix test: "01" and "11" are
// both false. Two flags, ids 16 and 105, are tried with each text.
TEST_P(StoredFlag, OnlyTheExactTextOneIsTrue)
{
    Put(16, GetParam().stored);
    Put(105, GetParam().stored);
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(S::CreaMin, GetParam().expected) << GetParam().stored;
    EXPECT_EQ(S::MakeSlideshow, GetParam().expected) << GetParam().stored;
}

INSTANTIATE_TEST_SUITE_P(Texts, StoredFlag,
                         ::testing::Values(FlagCase{"1", true}, FlagCase{"0", false}, FlagCase{"", false},
                                           FlagCase{"11", false}, FlagCase{" 1", false},
                                           FlagCase{"01", false}, FlagCase{"true", false}));

// One stored text and the number it must give.
struct DecimalCase {
    const char* stored;
    qint32 expected;
};

class StoredDecimal : public SettingsBlockTest, public ::testing::WithParamInterface<DecimalCase> {};

// Parsing stops at the first character that doesn't fit, so "12abc" gives 12 and "abc" gives 0.
// Fractions are cut toward zero: "-3.9" gives -3, not -4. Numbers beyond 32 bits stop at the
// nearest limit instead of wrapping.
TEST_P(StoredDecimal, ReadsTheLeadingNumberTruncatedAndClamped)
{
    Put(35, GetParam().stored);
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(S::NumberColumns, GetParam().expected) << GetParam().stored;
}

// The lowest value is written as -2147483647 - 1 because 2147483648 doesn't fit an int literal,
// and negating it would not give an int.
INSTANTIATE_TEST_SUITE_P(Texts, StoredDecimal,
                         ::testing::Values(DecimalCase{"7", 7}, DecimalCase{"-12", -12}, DecimalCase{"", 0},
                                           DecimalCase{"abc", 0}, DecimalCase{"12abc", 12},
                                           DecimalCase{"3.9", 3}, DecimalCase{"-3.9", -3},
                                           DecimalCase{"99999999999", 2147483647},
                                           DecimalCase{"-99999999999", -2147483647 - 1}));

TEST_F(SettingsBlockTest, ColourComponentsAreReadByTheirNamesNotTheirOrder)
{
    Put(53, "255");  // GreenCopyright
    Put(54, "0");    // RedCopyright
    Put(55, "0");    // BlueCopyright
    Put(60, "10");   // GreenLinkActif
    Put(61, "200");  // RedLinkActif
    Put(62, "30");   // BlueLinkActif
    Put(14, "300");  // out of range: clamped
    Put(15, "-4");
    // The title's blue is 17 and not 16, since 16 holds the creamin flag in the middle of the
    // three components.
    Put(17, "128");
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(F::CopyrightColor, QColor(0, 255, 0));
    EXPECT_EQ(H::ColorLinkActif, QColor(200, 10, 30));
    EXPECT_EQ(H::ColorTitle, QColor(255, 0, 128));
}

// The id says which name is stored; the last field is what the setting must hold after reading.
struct FolderCase {
    int id;
    const char* stored;
    const char* expected;
};

class StoredFolderName : public SettingsBlockTest, public ::testing::WithParamInterface<FolderCase> {};

// A plain name or an accepted absolute path is kept as it is. A relative path, a dot name or an
// empty text is replaced by the fallback for that id.
TEST_P(StoredFolderName, StaysOneNameAnAbsolutePathOrThePictureFolder)
{
    Put(GetParam().id, GetParam().stored);
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    const QString expected = QString::fromUtf8(GetParam().expected);
    // The default branch fails, so a case added with an id not handled here can't pass unnoticed.
    switch (GetParam().id) {
    case 98: EXPECT_EQ(S::minidir, expected); break;
    case 99: EXPECT_EQ(S::htmldir, expected); break;
    case 100: EXPECT_EQ(F::FilesFolderName, expected); break;
    case 101: EXPECT_EQ(F::SkippedFolderName, expected); break;
    case 102: EXPECT_EQ(F::OriginalsFolderName, expected); break;
    case 103: EXPECT_EQ(F::IndexName, expected); break;
    case 104: EXPECT_EQ(F::IndexFolder, expected); break;
    default: FAIL();
    }
}

// A single space counts as a name and is kept. Absolute paths, with slashes or with colons, are
// kept for 99 and 104, but "/etc/passwd" for 103 gives "index.html", because the index must be a
// file name. For 104 the fallback is ":".
INSTANTIATE_TEST_SUITE_P(
    Names, StoredFolderName,
    ::testing::Values(FolderCase{98, " ", " "}, FolderCase{98, "thumbs", "thumbs"},
                      FolderCase{98, "", "mini"}, FolderCase{98, "../../etc", "mini"},
                      FolderCase{98, "..", "mini"}, FolderCase{98, ".", "mini"},
                      FolderCase{99, "a/b", "html"}, FolderCase{99, "/srv/www/html", "/srv/www/html"},
                      FolderCase{99, "Macintosh HD:Sites:html", "Macintosh HD:Sites:html"},
                      FolderCase{100, ":", ":"}, FolderCase{100, "../files", "files"},
                      FolderCase{101, "set aside", "set aside"}, FolderCase{101, "x/..", "skipped"},
                      FolderCase{102, "../../originals", "originals"},
                      FolderCase{103, "start.htm", "start.htm"}, FolderCase{103, "../index.html", "index.html"},
                      FolderCase{103, "/etc/passwd", "index.html"}, FolderCase{103, "", "index.html"},
                      FolderCase{104, "/home/site", "/home/site"}, FolderCase{104, "", ":"},
                      FolderCase{104, "x/../../y", ":"}));

TEST_F(SettingsBlockTest, DecorationNamesFromAFileStayInsideTheirFolders)
{
    Put(77, "../../../etc");
    Put(87, "a/b.jpg");
    Put(93, "..");
    Put(95, "house.gif");
    Put(1111, "../secret.png");
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(F::CadreName, QStringLiteral("<none>"));
    EXPECT_EQ(F::BackPlaneName, QStringLiteral("<none>"));
    EXPECT_EQ(F::NextPreviousName, QStringLiteral("<none>"));
    EXPECT_EQ(F::HomeName, QStringLiteral("house.gif"));
    EXPECT_EQ(F::CopyrightPictureName, QString());
}

// Each hook must run after its own name has been read, as it takes the name from the setting and
// gets no argument.
TEST_F(SettingsBlockTest, DecorationPicturesLoadAtTheirPointsOfTheReading)
{
    Put(77, "Wood");
    Put(87, "paper.jpg");
    Put(93, "Arrows");
    Put(95, "house.gif");
    // A marker for the old value: the backplane hook must still see "before", which proves that it
    // runs before id 93 is read.
    F::NextPreviousName = QStringLiteral("before");
    QStringList calls;
    SettingsHooks::LoadFramePieces = [&] { calls << QStringLiteral("frames:") + F::CadreName; };
    SettingsHooks::LoadBackPlane = [&] {
        // Read after the backplane's name, before the button set's.
        calls << QStringLiteral("backplane:") + F::BackPlaneName + QLatin1Char('/') + F::NextPreviousName;
    };
    SettingsHooks::LoadNextPrevious = [&] { calls << QStringLiteral("buttons:") + F::NextPreviousName; };
    SettingsHooks::LoadHomePicture = [&] { calls << QStringLiteral("home:") + F::HomeName; };
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(calls, QStringList({"frames:Wood", "backplane:paper.jpg/before", "buttons:Arrows",
                                  "home:house.gif"}));
}

TEST_F(SettingsBlockTest, NoFramePiecesForTheNoneMarkerButTheOtherLookupsRun)
{
    Put(77, "<NONE>");
    Put(87, "<none>");
    int frames = 0, others = 0;
    SettingsHooks::LoadFramePieces = [&] { ++frames; };
    SettingsHooks::LoadBackPlane = [&] { ++others; };
    SettingsHooks::LoadNextPrevious = [&] { ++others; };
    SettingsHooks::LoadHomePicture = [&] { ++others; };
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(others, 3);
}

TEST_F(SettingsBlockTest, ProgressMovesAtTheFixedPoints)
{
    // Collects the progress values in the order they are set.
    settingstest::RecordingPort port;
    F::SettingsParDefaut();
    F::SaveSettingsInResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(port.values, QList<int>({11, 12, 13, 14, 15}));  // n = 4: 2n+3 .. 2n+7
    // The writer's and reader's values overlap at 13 to 15, so the list is emptied before the
    // second check.
    port.values.clear();
    F::ReadSettingsFromResource(*fork_, QStringLiteral("DFLT"));
    EXPECT_EQ(port.values, QList<int>({13, 14, 15, 16}));  // 2n+5 .. 2n+8
}

// The resource type is the caller's choice: with "#STR" the whole block goes there and nothing is
// left under DFLT.
TEST_F(SettingsBlockTest, TheSameBlockServesDocumentsUnderTheirOwnType)
{
    settingstest::SetDistinctValues();
    const QVariantMap written = Snapshot();
    F::SaveSettingsInResource(*fork_, QStringLiteral("#STR"));
    EXPECT_EQ(fork_->ResourceCount(QStringLiteral("#STR")), 108);
    EXPECT_EQ(fork_->ResourceCount(QStringLiteral("DFLT")), 0);
    F::SettingsParDefaut();
    F::ReadSettingsFromResource(*fork_, QStringLiteral("#STR"));
    EXPECT_EQ(Diff(written, Snapshot()), QString());
}

}  // namespace
