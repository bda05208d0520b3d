/*
 * Checks what SettingsParDefaut puts into the settings. The expected map is written out by hand
 * and compared with a Snapshot taken after the settings were first moved to other values, so a
 * setting that isn't reset shows up in the Diff. Three entries are parameters, because they depend
 * on the USER variable or on what was there before the call.
 */
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "settings/Settings.h"

namespace {

using settingstest::Diff;
using settingstest::Snapshot;

// The defaults, written out by hand.
QVariantMap ExpectedDefaults(const QString& copyright, const QString& pictureName, bool imagesAsIndex)
{
    // The keys must match those of Snapshot exactly, since Diff reports a key found on only one
    // side. A new setting therefore needs an entry in both places.
    QVariantMap m;
    m["S.PutColorhtml"] = true;
    m["S.PutColorText"] = true;
    m["S.PutColorLien"] = true;
    m["S.PutColorLienVisit"] = true;
    m["S.PutColorLienActif"] = true;
    m["S.HTMLDescription"] = QString();
    m["S.Keywords"] = QString();
    m["S.HTMLinEntetePiedPage"] = true;
    // Not a fixed default: SettingsParDefaut leaves this flag as it was, so the caller passes the
    // value it set beforehand.
    m["S.EntetePiedPageImagesAsIndex"] = imagesAsIndex;
    m["S.TitlePut"] = true;
    m["S.TextSize"] = 4;
    m["S.police"] = 0;
    m["S.PutColorTitle"] = true;
    m["S.TitleAsBanner"] = true;
    m["S.CreaMin"] = true;
    m["S.Size4Thumbs"] = 2;
    m["S.Taille"] = 100;
    m["S.ThumbsInTable"] = true;
    m["S.NumberColumns"] = 5;
    m["S.ThumbsBorder"] = 1;
    m["S.TableBorder"] = 0;
    m["S.PosInTable"] = QStringLiteral("middle");
    m["S.LimitImagePage"] = true;
    m["S.NumberImagePage"] = 20;
    m["S.FilesSizes"] = true;
    m["S.PutDescription"] = true;
    m["S.PutTargetWindow"] = 0;
    m["S.StringPrevious"] = QStringLiteral("Previous");
    m["S.StringNext"] = QStringLiteral("Next");
    m["S.StringHome"] = QStringLiteral("index");
    m["S.StringSlideshow"] = QStringLiteral("Slideshow");
    m["S.minidir"] = QStringLiteral("mini");
    m["S.htmldir"] = QStringLiteral("html");
    m["S.MakeSlideshow"] = true;
    m["S.HTMLSlideShowDelay"] = 3;
    m["S.Size4Pics"] = 2;
    m["S.TailleAll"] = 512;
    m["S.ResizeImagesWhileAll"] = true;
    m["S.QuicktimeDuration"] = 0;
    // A text and not a number, like the setting itself.
    m["S.QuicktimeFramePerEffect"] = QStringLiteral("10");
    // Colours are compared in the form QColor::name() gives: "#rrggbb" in lower case.
    m["H.ColorHTML"] = QStringLiteral("#ffffff");
    m["H.ColorTEXT"] = QStringLiteral("#000000");
    m["H.ColorLink"] = QStringLiteral("#0000ff");
    m["H.ColorLinkVisit"] = QStringLiteral("#ff00ff");
    m["H.ColorLinkActif"] = QStringLiteral("#ff0000");
    m["H.HeadHead"] = QString();
    m["H.Entete"] = QString();
    m["H.PiedPage"] = QString();
    m["H.ColorTitle"] = QStringLiteral("#ff0000");
    m["H.TitleInImage"] = true;
    m["H.CellPadding"] = 2;
    m["H.CellSpacing"] = 2;
    m["H.ImagesInHTML"] = 1;
    m["H.LinksInImageHTML"] = 2;
    m["H.LinksOnImages"] = 3;
    m["H.PersonnalizedLink"] = QString();
    m["H.ImagesBorder"] = 1;
    m["H.ImagesAndTextsInImage"] = true;
    m["H.ImagesDimensionsInImage"] = true;
    m["H.FilesSizesInImage"] = true;
    m["H.PutDescriptionInImage"] = true;
    m["H.InsertTextWhenNoImage"] = true;
    m["H.BackPlaneFixed"] = true;
    m["F.HTMLBackAsBannerBack"] = true;
    m["F.PutColorBackTitle"] = true;
    m["F.ColorBackTitle"] = QStringLiteral("#ffffff");
    m["F.ImageQuality"] = 512;
    m["F.ImagesAndTexts"] = true;
    m["F.ImagesDimensions"] = true;
    m["F.CadreName"] = QStringLiteral("<none>");
    m["F.CadreIndex"] = 0;
    m["F.BackPlaneName"] = QStringLiteral("<none>");
    m["F.BackPlaneIndex"] = 0;
    m["F.NextPreviousName"] = QStringLiteral("<none>");
    m["F.NextPreviousIndex"] = 0;
    m["F.HomeName"] = QStringLiteral("<none>");
    m["F.HomeIndex"] = 0;
    m["F.FilesFolderName"] = QStringLiteral("files");
    m["F.SkippedFolderName"] = QStringLiteral("skipped");
    m["F.OriginalsFolderName"] = QStringLiteral("originals");
    m["F.IndexFolder"] = QStringLiteral(":");
    m["F.IndexName"] = QStringLiteral("index.html");
    // Built from the user's name at the time of the call, so it can't be a constant here.
    m["F.CopyrightString"] = copyright;
    m["F.CopyrightPolice"] = 0;
    m["F.CopyrightTextSize"] = 20;
    m["F.CopyrightColor"] = QStringLiteral("#000000");
    m["F.CopyrightPosition"] = 6;
    m["F.CopyrightTransparency"] = 5;
    // Left as it was by SettingsParDefaut, like EntetePiedPageImagesAsIndex.
    m["F.CopyrightPictureName"] = pictureName;
    m["F.CopyrightPictureIndex"] = 0;
    m["F.ImageQualityAll"] = 512;
    return m;
}

// Keeps the value of USER around each test, because the environment belongs to the whole process
// and the tests here change it.
class SettingsDefaults : public ::testing::Test {
protected:
    void SetUp() override { savedUser_ = qgetenv("USER"); }
    void TearDown() override { qputenv("USER", savedUser_); }
    QByteArray savedUser_;
};

TEST_F(SettingsDefaults, EverySettingTakesItsDefaultExceptTheTwoThatAreNeverReset)
{
    qputenv("USER", "ana");
    // Gives the settings values that differ from their defaults, so a forgotten one can't pass by
    // chance.
    settingstest::SetDistinctValues();
    // Crea and DirtyDoc aren't part of Snapshot. They start opposite to what is expected and are
    // checked on their own below.
    RizadiStrings::Crea = QStringLiteral("8BIM");
    RizadiStrings::DirtyDoc = false;

    RizadiFichiers::SettingsParDefaut();

    EXPECT_EQ(Diff(ExpectedDefaults(QStringLiteral("ana \u00A9"), QStringLiteral("logo.png"), true), Snapshot()),
              QString());
    EXPECT_TRUE(RizadiStrings::Crea.isEmpty());
    // Applying the defaults counts as a change to the document.
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
}

TEST_F(SettingsDefaults, CopyrightWithoutUserIsTheSignAlone)
{
    qunsetenv("USER");
    RizadiFichiers::SettingsParDefaut();
    EXPECT_EQ(RizadiFichiers::CopyrightString, QStringLiteral(" \u00A9"));
}

}  // namespace
