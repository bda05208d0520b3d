// The settings templates shipped in resources/TervanePlugins/Settings.
//
// They are made with the program's own block writer by the disabled test
// below (run it with --gtest_also_run_disabled_tests
// --gtest_filter='*MakeShippedTemplates*' after changing a look); the other
// tests check the files against the values written out here by hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

#include "SettingsFixture.h"
#include "framework/FolderItem.h"
#include "framework/ResourceFork.h"
#include "settings/Settings.h"
#include "settings/SettingsBlock.h"

namespace {

namespace S = RizadiStrings;
namespace H = RizadiHTML;
namespace F = RizadiFichiers;

// The path is built from QUILLARY_SOURCE_DIR, a macro set when the tests are compiled, so both
// writing and reading go straight to the source tree and not to a copy in the build folder.
QString TemplatesFolder()
{
    return QStringLiteral(QUILLARY_SOURCE_DIR) + QStringLiteral("/resources/TervanePlugins/Settings");
}

// What every shipped look sets on top of the defaults.
void CommonLook()
{
    // The defaults must come first: each look is a short list of changes over them, and a later
    // call would undo the values set below. It also makes the looks independent of each other,
    // since nothing from the look written before is left over.
    F::SettingsParDefaut();
    S::StringPrevious = QStringLiteral("Previous");
    S::StringNext = QStringLiteral("Next");
    S::StringSlideshow = QStringLiteral("Slideshow");
    F::CopyrightString = QStringLiteral(" \u00A9");
    F::CopyrightPictureName.clear();
    S::EntetePiedPageImagesAsIndex = false;
    // ReadShipped expects the text "5" as the first stored entry, so a change of this number has
    // to be made there too, and the templates made again.
    S::Version = 5;
}

// The expected values in the Classic test below are typed a second time by hand. A change here
// therefore needs three steps: this function, the test, and a new run of the disabled test that
// writes the file.
void ClassicLook()
{
    CommonLook();
    H::ColorHTML = QColor(255, 255, 240);
    H::ColorTitle = QColor(128, 0, 0);
    S::TitleAsBanner = false;
    S::TableBorder = 1;
    S::ThumbsBorder = 0;
    H::CellPadding = 4;
    H::CellSpacing = 0;
    S::NumberColumns = 4;
    S::PosInTable = QStringLiteral("top");
    // Framed thumbnails on paper, with arrow and home buttons: each name at
    // its row of the drawer's list ("<none>" first, then the folder's order).
    F::CadreName = QStringLiteral("Gold");
    F::CadreIndex = 1;
    F::BackPlaneName = QStringLiteral("Paper.jpg");
    F::BackPlaneIndex = 2;
    F::NextPreviousName = QStringLiteral("Classic");
    F::NextPreviousIndex = 1;
    F::HomeName = QStringLiteral("House.png");
    F::HomeIndex = 2;
}

void ModernLook()
{
    CommonLook();
    H::ColorHTML = QColor(34, 34, 34);
    H::ColorTEXT = QColor(230, 230, 230);
    H::ColorLink = QColor(102, 170, 255);
    H::ColorLinkVisit = QColor(187, 153, 255);
    H::ColorLinkActif = QColor(255, 204, 0);
    H::ColorTitle = QColor(255, 255, 255);
    // Repeats the value given to ColorHTML above, so that title and page share one dark colour.
    // They are separate settings: changing only one makes them differ.
    F::ColorBackTitle = QColor(34, 34, 34);
    S::TextSize = 5;
    S::NumberColumns = 4;
    S::Taille = 150;
    S::ThumbsBorder = 0;
    H::CellPadding = 8;
    H::CellSpacing = 8;
    H::ImagesBorder = 0;
}

// Leaves ColorHTML at its default, which the Simple test expects to be white, and mostly switches
// things off or makes them smaller.
void SimpleLook()
{
    CommonLook();
    H::ColorTEXT = QColor(51, 51, 51);
    H::ColorLink = QColor(0, 102, 153);
    H::ColorLinkVisit = QColor(102, 102, 153);
    H::ColorTitle = QColor(51, 51, 51);
    S::TitleAsBanner = false;
    S::NumberColumns = 6;
    S::Taille = 120;
    S::ThumbsBorder = 0;
    S::FilesSizes = false;
    F::ImagesDimensions = false;
    H::FilesSizesInImage = false;
    H::ImagesDimensionsInImage = false;
    S::MakeSlideshow = false;
    S::NumberImagePage = 30;
}

// This is a generator in the form of a test: it overwrites the shipped files, which is why it
// stays disabled in a normal run. Each look fills the global settings, and the block writer then
// stores whatever those globals hold.
TEST(ShippedTemplates, DISABLED_MakeShippedTemplates)
{
    const std::map<QString, std::function<void()>> looks = {
        {QStringLiteral("Classic"), ClassicLook},
        {QStringLiteral("Modern"), ModernLook},
        {QStringLiteral("Simple"), SimpleLook},
    };
    // mkpath also succeeds when the folder already exists, so a repeated run passes here.
    ASSERT_TRUE(QDir().mkpath(TemplatesFolder()));
    for (const auto& [name, look] : looks) {
        // Has to run before SaveSettingsInResource, which is given no look and takes the values
        // from the global settings.
        look();
        const framework::FolderItem file(TemplatesFolder() + QLatin1Char('/') + name + QStringLiteral(".qls"));
        // Removes the earlier file so that Create starts at a free path and no old entry can stay
        // behind. On a first run there is nothing to remove, and the false result is of no
        // interest.
        QFile::remove(file.AbsolutePath());
        auto fork = framework::ResourceFork::Create(file, QStringLiteral("QuLs"), QStringLiteral("QuLa"));
        ASSERT_TRUE(fork);
        F::SaveSettingsInResource(*fork, QStringLiteral("DFLT"));
        // A template counts as written only when Close succeeds as well; otherwise the test stops
        // and shows the last error of the fork.
        ASSERT_TRUE(fork->Close()) << fork->LastError().toStdString();
    }
}

// Reads a shipped template into the settings.
void ReadShipped(const QString& name)
{
    // Every setting first gets a value that is neither its default nor zero. A setting that the
    // template fails to restore keeps that value and shows up in the expectations, where it could
    // otherwise pass by luck because the default was already in place.
    settingstest::SetDistinctValues();
    auto fork = framework::ResourceFork::Open(
        framework::FolderItem(TemplatesFolder() + QLatin1Char('/') + name + QStringLiteral(".qls")), false);
    // A failed ASSERT leaves only this helper, not the test that called it. The expectations after
    // it still run, against the distinct values set above, so the first failure reported is the
    // one to look at.
    ASSERT_TRUE(fork) << name.toStdString();
    EXPECT_EQ(fork->MacType(), QStringLiteral("QuLs"));
    EXPECT_EQ(fork->MacCreator(), QStringLiteral("QuLa"));
    // The number of entries is fixed. When the block writer stores one more or one less, this line
    // must change and the three files must be made again.
    ASSERT_EQ(fork->ResourceCount(QStringLiteral("DFLT")), 108);
    EXPECT_EQ(fork->GetResource(QStringLiteral("DFLT"), 0), QByteArray("5"));
    F::ReadSettingsFromResource(*fork, QStringLiteral("DFLT"));
}

// Values every shipped look holds (the defaults it keeps), written by hand.
void ExpectCommon(const QString& name)
{
    // Adds the template's name to each failure below, since the same lines run for all three
    // looks.
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(S::StringPrevious, QStringLiteral("Previous"));
    EXPECT_EQ(S::StringNext, QStringLiteral("Next"));
    EXPECT_EQ(S::StringHome, QStringLiteral("index"));
    EXPECT_EQ(S::StringSlideshow, QStringLiteral("Slideshow"));
    EXPECT_EQ(F::CopyrightString, QStringLiteral(" \u00A9"));
    EXPECT_EQ(F::CopyrightPictureName, QString());
    EXPECT_FALSE(S::EntetePiedPageImagesAsIndex);
    EXPECT_EQ(S::minidir, QStringLiteral("mini"));
    EXPECT_EQ(S::htmldir, QStringLiteral("html"));
    EXPECT_EQ(F::FilesFolderName, QStringLiteral("files"));
    EXPECT_EQ(F::SkippedFolderName, QStringLiteral("skipped"));
    EXPECT_EQ(F::OriginalsFolderName, QStringLiteral("originals"));
    EXPECT_EQ(F::IndexFolder, QStringLiteral(":"));
    EXPECT_EQ(F::IndexName, QStringLiteral("index.html"));
    EXPECT_EQ(F::ImageQuality, 512);
    EXPECT_EQ(S::Size4Thumbs, 2);
    EXPECT_TRUE(S::CreaMin);
    EXPECT_TRUE(S::ThumbsInTable);
    EXPECT_EQ(H::ImagesInHTML, 1);
    EXPECT_EQ(H::LinksOnImages, 3);
    EXPECT_EQ(F::CopyrightTextSize, 20);
    EXPECT_EQ(F::CopyrightPosition, 6);
    EXPECT_EQ(S::QuicktimeFramePerEffect, QStringLiteral("10"));
}

// The text and link colours, the size 100 and the slideshow are not set by ClassicLook. Checking
// them here shows that the defaults were stored in the file as well, not only the changes.
TEST(ShippedTemplates, ClassicIsALightPageWithATextTitleAndTableBorders)
{
    ReadShipped(QStringLiteral("Classic"));
    ExpectCommon(QStringLiteral("Classic"));
    EXPECT_EQ(H::ColorHTML, QColor(255, 255, 240));
    EXPECT_EQ(H::ColorTEXT, QColor(0, 0, 0));
    EXPECT_EQ(H::ColorLink, QColor(0, 0, 255));
    EXPECT_EQ(H::ColorTitle, QColor(128, 0, 0));
    EXPECT_FALSE(S::TitleAsBanner);
    EXPECT_EQ(S::TableBorder, 1);
    EXPECT_EQ(S::ThumbsBorder, 0);
    EXPECT_EQ(H::CellPadding, 4);
    EXPECT_EQ(H::CellSpacing, 0);
    EXPECT_EQ(S::NumberColumns, 4);
    EXPECT_EQ(S::PosInTable, QStringLiteral("top"));
    EXPECT_EQ(S::Taille, 100);
    EXPECT_TRUE(S::MakeSlideshow);
    EXPECT_EQ(F::CadreName, QStringLiteral("Gold"));
    EXPECT_EQ(F::CadreIndex, 1);
    EXPECT_EQ(F::BackPlaneName, QStringLiteral("Paper.jpg"));
    EXPECT_EQ(F::BackPlaneIndex, 2);
    EXPECT_EQ(F::NextPreviousName, QStringLiteral("Classic"));
    EXPECT_EQ(F::NextPreviousIndex, 1);
    EXPECT_EQ(F::HomeName, QStringLiteral("House.png"));
    EXPECT_EQ(F::HomeIndex, 2);
}

// The plain looks choose no decoration.
void ExpectNoDecoration()
{
    // Only the names are compared here, not the indexes that go with them.
    EXPECT_EQ(F::CadreName, QStringLiteral("<none>"));
    EXPECT_EQ(F::BackPlaneName, QStringLiteral("<none>"));
    EXPECT_EQ(F::NextPreviousName, QStringLiteral("<none>"));
    EXPECT_EQ(F::HomeName, QStringLiteral("<none>"));
}

// Banner, "middle" and slideshow come from the defaults, the other values in this test's own list
// from ModernLook.
TEST(ShippedTemplates, ModernIsADarkPageWithABannerAndWideSpacing)
{
    ReadShipped(QStringLiteral("Modern"));
    ExpectCommon(QStringLiteral("Modern"));
    ExpectNoDecoration();
    EXPECT_EQ(H::ColorHTML, QColor(34, 34, 34));
    EXPECT_EQ(H::ColorTEXT, QColor(230, 230, 230));
    EXPECT_EQ(H::ColorLink, QColor(102, 170, 255));
    EXPECT_EQ(H::ColorLinkVisit, QColor(187, 153, 255));
    EXPECT_EQ(H::ColorLinkActif, QColor(255, 204, 0));
    EXPECT_EQ(H::ColorTitle, QColor(255, 255, 255));
    EXPECT_EQ(F::ColorBackTitle, QColor(34, 34, 34));
    EXPECT_TRUE(S::TitleAsBanner);
    EXPECT_EQ(S::TextSize, 5);
    EXPECT_EQ(S::NumberColumns, 4);
    EXPECT_EQ(S::Taille, 150);
    EXPECT_EQ(S::ThumbsBorder, 0);
    EXPECT_EQ(H::CellPadding, 8);
    EXPECT_EQ(H::CellSpacing, 8);
    EXPECT_EQ(H::ImagesBorder, 0);
    EXPECT_EQ(S::PosInTable, QStringLiteral("middle"));
    EXPECT_TRUE(S::MakeSlideshow);
}

// White page and PutDescription are defaults that SimpleLook leaves alone; the five settings
// expected to be false besides them are the ones it turns off.
TEST(ShippedTemplates, SimpleIsAPlainPageWithoutSizesOrSlideshow)
{
    ReadShipped(QStringLiteral("Simple"));
    ExpectCommon(QStringLiteral("Simple"));
    ExpectNoDecoration();
    EXPECT_EQ(H::ColorHTML, QColor(255, 255, 255));
    EXPECT_EQ(H::ColorTEXT, QColor(51, 51, 51));
    EXPECT_EQ(H::ColorLink, QColor(0, 102, 153));
    EXPECT_EQ(H::ColorLinkVisit, QColor(102, 102, 153));
    EXPECT_EQ(H::ColorTitle, QColor(51, 51, 51));
    EXPECT_FALSE(S::TitleAsBanner);
    EXPECT_EQ(S::NumberColumns, 6);
    EXPECT_EQ(S::Taille, 120);
    EXPECT_EQ(S::ThumbsBorder, 0);
    EXPECT_FALSE(S::FilesSizes);
    EXPECT_FALSE(F::ImagesDimensions);
    EXPECT_FALSE(H::FilesSizesInImage);
    EXPECT_FALSE(H::ImagesDimensionsInImage);
    EXPECT_FALSE(S::MakeSlideshow);
    EXPECT_EQ(S::NumberImagePage, 30);
    EXPECT_TRUE(S::PutDescription);
}

// Reads the folder as it is, so a new template counts at once. One sorting before "Modern", say
// "Basic", would move it to row 3 and fail the test.
TEST(ShippedTemplates, ModernIsTheSecondTemplateOfTheList)
{
    // The preferences' default selection is row 2 "Modern": row 0 is
    // "Default", the templates follow in name order.
    QStringList names;
    for (const QFileInfo& info : QDir(TemplatesFolder()).entryInfoList({QStringLiteral("*.qls")}, QDir::Files,
                                                                        QDir::Name | QDir::IgnoreCase))
        names << info.completeBaseName();
    // At least three, not exactly three, so that further templates can be added after "Modern"
    // without touching this test.
    ASSERT_GE(names.size(), 3);
    // indexOf counts from 0 and the list has "Default" on top, hence the 1 added: Classic is 0 and
    // gets row 1, Modern is 1 and gets row 2. A missing file gives -1 + 1 = 0 and fails too.
    EXPECT_EQ(names.indexOf(QStringLiteral("Modern")) + 1, 2);
}

}  // namespace
