#include "settings/Settings.h"

#include "texts/Constantes.h"

#include <QtGlobal>

namespace RizadiFichiers {

// Calls none of the SettingsHooks: the decoration names and indexes change here, but this function
// neither reloads nor releases pictures loaded earlier.
void SettingsParDefaut()
{
    using namespace RizadiStrings;
    namespace H = RizadiHTML;
    // Fetched once so that the decoration names share one marker, in the current language, which
    // SettingsValues::IsNone recognises.
    const QString none = Constantes::none();

    // Page colours and texts
    PutColorhtml = true;
    H::ColorHTML = QColor(255, 255, 255);
    PutColorText = true;
    H::ColorTEXT = QColor(0, 0, 0);
    PutColorLien = true;
    H::ColorLink = QColor(0, 0, 255);
    PutColorLienVisit = true;
    H::ColorLinkVisit = QColor(255, 0, 255);
    PutColorLienActif = true;
    H::ColorLinkActif = QColor(255, 0, 0);
    HTMLDescription.clear();
    Keywords.clear();
    H::HeadHead.clear();
    H::Entete.clear();
    H::PiedPage.clear();
    HTMLinEntetePiedPage = true;
    // EntetePiedPageImagesAsIndex keeps its value.

    // Title and banner
    TitlePut = true;
    TextSize = 4;
    police = 0;
    PutColorTitle = true;
    H::ColorTitle = QColor(255, 0, 0);
    TitleAsBanner = true;
    HTMLBackAsBannerBack = true;
    PutColorBackTitle = true;
    ColorBackTitle = QColor(255, 255, 255);
    H::TitleInImage = true;

    // Index pages and thumbnails
    CreaMin = true;
    Size4Thumbs = 2;
    Taille = 100;
    ImageQuality = 512;
    ThumbsInTable = true;
    NumberColumns = 5;
    ThumbsBorder = 1;
    TableBorder = 0;
    H::CellPadding = 2;
    H::CellSpacing = 2;
    PosInTable = QStringLiteral("middle");
    LimitImagePage = true;
    NumberImagePage = 20;
    ImagesAndTexts = true;
    ImagesDimensions = true;
    FilesSizes = true;
    PutDescription = true;
    PutTargetWindow = 0;

    // Picture pages
    H::ImagesInHTML = 1;
    H::LinksInImageHTML = 2;
    H::LinksOnImages = 3;
    H::PersonnalizedLink.clear();
    H::ImagesBorder = 1;
    H::ImagesAndTextsInImage = true;
    H::ImagesDimensionsInImage = true;
    H::FilesSizesInImage = true;
    H::PutDescriptionInImage = true;
    // Link texts are stored as translated now; a later change of language does not alter them.
    StringPrevious = Constantes::PrecedentHTML();
    StringNext = Constantes::SuivantHTML();
    StringHome = QStringLiteral("index");
    StringSlideshow = Constantes::SlideShowHTML();
    H::InsertTextWhenNoImage = true;

    // Decorations
    CadreName = none;
    CadreIndex = 0;
    BackPlaneName = none;
    BackPlaneIndex = 0;
    H::BackPlaneFixed = true;
    NextPreviousName = none;
    NextPreviousIndex = 0;
    HomeName = none;
    HomeIndex = 0;

    // Folders and file names
    minidir = QStringLiteral("mini");
    htmldir = QStringLiteral("html");
    FilesFolderName = QStringLiteral("files");
    SkippedFolderName = QStringLiteral("skipped");
    OriginalsFolderName = QStringLiteral("originals");
    // A lone colon means the picture folder itself, not a subfolder, and IsSafeFolderSetting
    // accepts it by a test of its own.
    IndexFolder = QStringLiteral(":");
    IndexName = QStringLiteral("index.html");

    // HTML slideshow
    MakeSlideshow = true;
    HTMLSlideShowDelay = 3;

    // Copyright stamp
    CopyrightString = qEnvironmentVariable("USER") + QStringLiteral(" \u00A9");
    CopyrightPolice = 0;
    CopyrightTextSize = 20;
    CopyrightColor = QColor(0, 0, 0);
    CopyrightPosition = 6;
    CopyrightTransparency = 5;
    // CopyrightPictureName keeps its value.
    CopyrightPictureIndex = 0;

    // Resizing all pictures
    Size4Pics = 2;
    TailleAll = 512;
    ImageQualityAll = 512;
    ResizeImagesWhileAll = true;

    // Slideshow movie
    QuicktimeDuration = 0;
    QuicktimeFramePerEffect = QStringLiteral("10");

    Crea.clear();
    // Raised unconditionally, even when every setting already had its default.
    DirtyDoc = true;
}

}  // namespace RizadiFichiers
