/*
 * Gives the settings tests a common way to capture, change and compare the settings, which live as
 * separate variables in three namespaces. Snapshot copies them into a map, SetDistinctValues and
 * ClearAll move them to known states, and Diff turns two maps into readable text. A typical test
 * sets values, takes a Snapshot, runs the code under test and expects the Diff with a second
 * Snapshot to be empty. The functions name each setting by hand, so a new setting has to be added
 * to all of them and to the expected defaults.
 */
#include "SettingsFixture.h"

#include "settings/Settings.h"

namespace settingstest {

namespace S = RizadiStrings;
namespace H = RizadiHTML;
namespace F = RizadiFichiers;

// Copies the current values, so the map stays as it is when the settings change later. Version,
// Crea and DirtyDoc are left out, and tests that care about them check them separately.
QVariantMap Snapshot()
{
    QVariantMap m;
    // RizadiStrings
    m["S.PutColorhtml"] = S::PutColorhtml;
    // The prefix S, H or F tells which namespace a setting comes from, and the rest is the
    // variable's name, not the name of its stored resource: S.Taille, for instance, is stored as
    // "Size".
    m["S.PutColorText"] = S::PutColorText;
    m["S.PutColorLien"] = S::PutColorLien;
    m["S.PutColorLienVisit"] = S::PutColorLienVisit;
    m["S.PutColorLienActif"] = S::PutColorLienActif;
    m["S.HTMLDescription"] = S::HTMLDescription;
    m["S.Keywords"] = S::Keywords;
    m["S.HTMLinEntetePiedPage"] = S::HTMLinEntetePiedPage;
    m["S.EntetePiedPageImagesAsIndex"] = S::EntetePiedPageImagesAsIndex;
    m["S.TitlePut"] = S::TitlePut;
    m["S.TextSize"] = S::TextSize;
    m["S.police"] = S::police;
    m["S.PutColorTitle"] = S::PutColorTitle;
    m["S.TitleAsBanner"] = S::TitleAsBanner;
    m["S.CreaMin"] = S::CreaMin;
    m["S.Size4Thumbs"] = S::Size4Thumbs;
    m["S.Taille"] = S::Taille;
    m["S.ThumbsInTable"] = S::ThumbsInTable;
    m["S.NumberColumns"] = S::NumberColumns;
    m["S.ThumbsBorder"] = S::ThumbsBorder;
    m["S.TableBorder"] = S::TableBorder;
    m["S.PosInTable"] = S::PosInTable;
    m["S.LimitImagePage"] = S::LimitImagePage;
    m["S.NumberImagePage"] = S::NumberImagePage;
    m["S.FilesSizes"] = S::FilesSizes;
    m["S.PutDescription"] = S::PutDescription;
    m["S.PutTargetWindow"] = S::PutTargetWindow;
    m["S.StringPrevious"] = S::StringPrevious;
    m["S.StringNext"] = S::StringNext;
    m["S.StringHome"] = S::StringHome;
    m["S.StringSlideshow"] = S::StringSlideshow;
    m["S.minidir"] = S::minidir;
    m["S.htmldir"] = S::htmldir;
    m["S.MakeSlideshow"] = S::MakeSlideshow;
    m["S.HTMLSlideShowDelay"] = S::HTMLSlideShowDelay;
    m["S.Size4Pics"] = S::Size4Pics;
    m["S.TailleAll"] = S::TailleAll;
    m["S.ResizeImagesWhileAll"] = S::ResizeImagesWhileAll;
    m["S.QuicktimeDuration"] = S::QuicktimeDuration;
    // Kept as text, unlike the duration above it, so its value in the map is a string.
    m["S.QuicktimeFramePerEffect"] = S::QuicktimeFramePerEffect;
    // RizadiHTML
    m["H.ColorHTML"] = H::ColorHTML.name();
    // Colours go in as "#rrggbb" strings. That makes them readable in a Diff and lets an
    // expectation be written as plain text; name() leaves out the alpha channel.
    m["H.ColorTEXT"] = H::ColorTEXT.name();
    m["H.ColorLink"] = H::ColorLink.name();
    m["H.ColorLinkVisit"] = H::ColorLinkVisit.name();
    m["H.ColorLinkActif"] = H::ColorLinkActif.name();
    m["H.HeadHead"] = H::HeadHead;
    m["H.Entete"] = H::Entete;
    m["H.PiedPage"] = H::PiedPage;
    m["H.ColorTitle"] = H::ColorTitle.name();
    m["H.TitleInImage"] = H::TitleInImage;
    m["H.CellPadding"] = H::CellPadding;
    m["H.CellSpacing"] = H::CellSpacing;
    m["H.ImagesInHTML"] = H::ImagesInHTML;
    m["H.LinksInImageHTML"] = H::LinksInImageHTML;
    m["H.LinksOnImages"] = H::LinksOnImages;
    m["H.PersonnalizedLink"] = H::PersonnalizedLink;
    m["H.ImagesBorder"] = H::ImagesBorder;
    m["H.ImagesAndTextsInImage"] = H::ImagesAndTextsInImage;
    m["H.ImagesDimensionsInImage"] = H::ImagesDimensionsInImage;
    m["H.FilesSizesInImage"] = H::FilesSizesInImage;
    m["H.PutDescriptionInImage"] = H::PutDescriptionInImage;
    m["H.InsertTextWhenNoImage"] = H::InsertTextWhenNoImage;
    m["H.BackPlaneFixed"] = H::BackPlaneFixed;
    // RizadiFichiers
    m["F.HTMLBackAsBannerBack"] = F::HTMLBackAsBannerBack;
    m["F.PutColorBackTitle"] = F::PutColorBackTitle;
    m["F.ColorBackTitle"] = F::ColorBackTitle.name();
    m["F.ImageQuality"] = F::ImageQuality;
    m["F.ImagesAndTexts"] = F::ImagesAndTexts;
    m["F.ImagesDimensions"] = F::ImagesDimensions;
    // Name and index of a decoration are separate entries, so a Diff shows when only one of the
    // two has changed.
    m["F.CadreName"] = F::CadreName;
    m["F.CadreIndex"] = F::CadreIndex;
    m["F.BackPlaneName"] = F::BackPlaneName;
    m["F.BackPlaneIndex"] = F::BackPlaneIndex;
    m["F.NextPreviousName"] = F::NextPreviousName;
    m["F.NextPreviousIndex"] = F::NextPreviousIndex;
    m["F.HomeName"] = F::HomeName;
    m["F.HomeIndex"] = F::HomeIndex;
    m["F.FilesFolderName"] = F::FilesFolderName;
    m["F.SkippedFolderName"] = F::SkippedFolderName;
    m["F.OriginalsFolderName"] = F::OriginalsFolderName;
    m["F.IndexFolder"] = F::IndexFolder;
    m["F.IndexName"] = F::IndexName;
    m["F.CopyrightString"] = F::CopyrightString;
    m["F.CopyrightPolice"] = F::CopyrightPolice;
    m["F.CopyrightTextSize"] = F::CopyrightTextSize;
    m["F.CopyrightColor"] = F::CopyrightColor.name();
    m["F.CopyrightPosition"] = F::CopyrightPosition;
    m["F.CopyrightTransparency"] = F::CopyrightTransparency;
    m["F.CopyrightPictureName"] = F::CopyrightPictureName;
    m["F.CopyrightPictureIndex"] = F::CopyrightPictureIndex;
    m["F.ImageQualityAll"] = F::ImageQualityAll;
    return m;
}

// Sets everything that Snapshot captures to false, 0, empty or black. This isn't the default
// state: minidir becomes empty here, whereas SettingsParDefaut makes it "mini".
void ClearAll()
{
    S::PutColorhtml = S::PutColorText = S::PutColorLien = S::PutColorLienVisit = S::PutColorLienActif = false;
    S::HTMLDescription.clear();
    S::Keywords.clear();
    S::HTMLinEntetePiedPage = S::EntetePiedPageImagesAsIndex = false;
    S::TitlePut = false;
    S::TextSize = S::police = 0;
    S::PutColorTitle = S::TitleAsBanner = S::CreaMin = false;
    S::Size4Thumbs = S::Taille = 0;
    S::ThumbsInTable = false;
    S::NumberColumns = S::ThumbsBorder = S::TableBorder = 0;
    S::PosInTable.clear();
    S::LimitImagePage = false;
    S::NumberImagePage = 0;
    S::FilesSizes = S::PutDescription = false;
    S::PutTargetWindow = 0;
    S::StringPrevious.clear();
    S::StringNext.clear();
    S::StringHome.clear();
    S::StringSlideshow.clear();
    S::minidir.clear();
    S::htmldir.clear();
    S::MakeSlideshow = false;
    S::HTMLSlideShowDelay = 0;
    S::Size4Pics = S::TailleAll = 0;
    S::ResizeImagesWhileAll = false;
    S::QuicktimeDuration = 0;
    S::QuicktimeFramePerEffect.clear();
    // An explicit black, because a default-constructed QColor is invalid and doesn't compare equal
    // to black.
    H::ColorHTML = H::ColorTEXT = H::ColorLink = H::ColorLinkVisit = H::ColorLinkActif = QColor(0, 0, 0);
    H::HeadHead.clear();
    H::Entete.clear();
    H::PiedPage.clear();
    H::ColorTitle = QColor(0, 0, 0);
    H::TitleInImage = false;
    H::CellPadding = H::CellSpacing = 0;
    H::ImagesInHTML = H::LinksInImageHTML = H::LinksOnImages = 0;
    H::PersonnalizedLink.clear();
    H::ImagesBorder = 0;
    H::ImagesAndTextsInImage = H::ImagesDimensionsInImage = H::FilesSizesInImage = false;
    H::PutDescriptionInImage = H::InsertTextWhenNoImage = H::BackPlaneFixed = false;
    F::HTMLBackAsBannerBack = F::PutColorBackTitle = false;
    F::ColorBackTitle = QColor(0, 0, 0);
    F::ImageQuality = 0;
    F::ImagesAndTexts = F::ImagesDimensions = false;
    F::CadreName.clear();
    F::BackPlaneName.clear();
    F::NextPreviousName.clear();
    F::HomeName.clear();
    F::CadreIndex = F::BackPlaneIndex = F::NextPreviousIndex = F::HomeIndex = 0;
    F::FilesFolderName.clear();
    F::SkippedFolderName.clear();
    F::OriginalsFolderName.clear();
    F::IndexFolder.clear();
    F::IndexName.clear();
    F::CopyrightString.clear();
    F::CopyrightPolice = F::CopyrightTextSize = F::CopyrightPosition = F::CopyrightTransparency = 0;
    F::CopyrightColor = QColor(0, 0, 0);
    F::CopyrightPictureName.clear();
    F::CopyrightPictureIndex = 0;
    F::ImageQualityAll = 0;
}

// Moves the settings away from their defaults, so that both a forgotten default and a value lost
// in a round trip can be seen. The block tests also expect some of these values as exact bytes, so
// a change here must be carried over there.
void SetDistinctValues()
{
    // Booleans: the opposite of their defaults.
    S::PutColorhtml = false;
    S::PutColorText = false;
    S::PutColorLien = false;
    S::PutColorLienVisit = false;
    S::PutColorLienActif = false;
    S::HTMLinEntetePiedPage = false;
    // The one flag set to true. SettingsParDefaut doesn't reset it, and it gives the block a
    // stored "1" (id 114) among the flags stored as "0".
    S::EntetePiedPageImagesAsIndex = true;
    S::TitlePut = false;
    S::PutColorTitle = false;
    S::TitleAsBanner = false;
    S::CreaMin = false;
    S::ThumbsInTable = false;
    S::LimitImagePage = false;
    S::FilesSizes = false;
    S::PutDescription = false;
    S::MakeSlideshow = false;
    S::ResizeImagesWhileAll = false;
    H::TitleInImage = false;
    H::ImagesAndTextsInImage = false;
    H::ImagesDimensionsInImage = false;
    H::FilesSizesInImage = false;
    H::PutDescriptionInImage = false;
    H::InsertTextWhenNoImage = false;
    H::BackPlaneFixed = false;
    F::HTMLBackAsBannerBack = false;
    F::PutColorBackTitle = false;
    F::ImagesAndTexts = false;
    F::ImagesDimensions = false;

    // Integers: each different, some negative or large.
    S::TextSize = 7;
    S::police = 13;
    S::Size4Thumbs = 1;
    S::Taille = 240;
    S::NumberColumns = 9;
    S::ThumbsBorder = 4;
    S::TableBorder = 3;
    S::NumberImagePage = 36;
    S::PutTargetWindow = 2;
    S::HTMLSlideShowDelay = 12;
    S::Size4Pics = 3;
    S::TailleAll = 75;
    S::QuicktimeDuration = 19;
    H::CellPadding = 8;
    // Negative, so that the sign has to survive being stored as text.
    H::CellSpacing = -1;
    H::ImagesInHTML = 5;
    H::LinksInImageHTML = 3;
    H::LinksOnImages = 6;
    H::ImagesBorder = 10;
    F::ImageQuality = 768;
    F::CadreIndex = 4;
    F::BackPlaneIndex = 5;
    F::NextPreviousIndex = 6;
    F::HomeIndex = 7;
    // The largest 32-bit signed value: it must come back unchanged, right at the limit where the
    // reader starts to clamp.
    F::CopyrightPolice = 2147483647;
    F::CopyrightTextSize = 47;
    F::CopyrightPosition = 2;
    F::CopyrightTransparency = 60;
    F::CopyrightPictureIndex = 3;
    F::ImageQualityAll = 1024;

    // Colours: every component distinct, so a swapped component shows.
    H::ColorTitle = QColor(1, 2, 3);
    // The components run on from 1 to 24 over the eight colours, so a stored number points to one
    // component of one colour: 5 can only be the green of ColorHTML.
    H::ColorHTML = QColor(4, 5, 6);
    H::ColorTEXT = QColor(7, 8, 9);
    H::ColorLink = QColor(10, 11, 12);
    H::ColorLinkVisit = QColor(13, 14, 15);
    // Stored green first: 17 goes to id 60, 16 to id 61 and 18 to id 62. With equal components a
    // mix-up of the ids would not be noticed.
    H::ColorLinkActif = QColor(16, 17, 18);
    F::ColorBackTitle = QColor(19, 20, 21);
    F::CopyrightColor = QColor(22, 23, 24);

    // Texts, with non-ASCII characters and markup.
    S::HTMLDescription = QStringLiteral("Été à Zürich");
    S::Keywords = QStringLiteral("lake, mountains");
    S::PosInTable = QStringLiteral("bottom");
    // Guillemets and accents take two bytes each in UTF-8, so a text cut by character count or
    // written in another encoding would not come back the same.
    S::StringPrevious = QStringLiteral("« Précédent");
    S::StringNext = QStringLiteral("Suivant »");
    S::StringHome = QStringLiteral("Accueil");
    S::StringSlideshow = QStringLiteral("Diaporama");
    // Folder names have to be ones that the reader accepts: a single name, or an absolute path as
    // for htmldir. A value such as "a/b" would be replaced by the fallback and break the round
    // trip.
    S::minidir = QStringLiteral("thumbs");
    S::htmldir = QStringLiteral("/srv/www/pages");
    S::QuicktimeFramePerEffect = QStringLiteral("25");
    H::HeadHead = QStringLiteral("<meta name=\"x\" content=\"y\">");
    // Tags and the bare ampersand must be stored as they stand. An escaping step would turn "&"
    // into "&amp;".
    H::Entete = QStringLiteral("<h1>Header & co</h1>");
    // The line break inside checks that a text is stored whole and not line by line.
    H::PiedPage = QStringLiteral("Footer\nsecond line");
    H::PersonnalizedLink = QStringLiteral("https://example.org/?a=1&b=2");
    F::CadreName = QStringLiteral("Wood");
    F::BackPlaneName = QStringLiteral("paper.jpg");
    F::NextPreviousName = QStringLiteral("Arrows");
    F::HomeName = QStringLiteral("house.gif");
    F::FilesFolderName = QStringLiteral("decor");
    F::SkippedFolderName = QStringLiteral("set aside");
    F::OriginalsFolderName = QStringLiteral("backup");
    F::IndexFolder = QStringLiteral("gallery");
    F::IndexName = QStringLiteral("start.htm");
    F::CopyrightString = QStringLiteral("© Ana Pérez");
    // SettingsParDefaut keeps this name, so the defaults test expects to find it again after the
    // reset.
    F::CopyrightPictureName = QStringLiteral("logo.png");
}

// Returns one line per difference and an empty string when the maps agree. Tests compare the
// result with QString(), so a failure prints the settings concerned instead of two whole maps.
QString Diff(const QVariantMap& expected, const QVariantMap& actual)
{
    QStringList lines;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // For a key that actual lacks, value() gives an invalid QVariant, whose text is empty: the
        // line then ends in "got []".
        const QVariant other = actual.value(it.key());
        // The three-argument arg() fills all markers in one pass, so a setting whose text contains
        // something like "%2" isn't expanded again.
        if (other != it.value())
            lines << QStringLiteral("%1: expected [%2] got [%3]")
                         .arg(it.key(), it.value().toString(), other.toString());
    }
    // The first loop only walks the expected keys. This one finds those that exist only in actual,
    // such as a setting added to Snapshot but not to the expected defaults.
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        if (!expected.contains(it.key()))
            lines << QStringLiteral("%1: unexpected").arg(it.key());
    // Both maps are sorted by key, so the lines come in a stable order: first the differing
    // values, then the unexpected keys.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace settingstest
