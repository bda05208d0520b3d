// The caption cells under the thumbnails: which texts they hold, in which
// order, and the link around them.
#include <gtest/gtest.h>

#include "IndexFixture.h"
#include "generator/IndexRun.h"

using namespace indextest;

namespace {

// The rows below fill these fields by position, and the first four share the type bool, so a
// reordered field still compiles and silently tests another combination.
struct CaptionCase {
    bool description;
    bool name;
    bool dimensions;
    bool size;
    int mode;
    QString itemDescription;
    QString caption;
};

// Every row runs as its own test on a new fixture object, so the fixture's SetUp resets the
// settings before each one. That matters because the test body changes global settings and doesn't
// put them back.
class IndexCaptions : public IndexFixture, public ::testing::WithParamInterface<CaptionCase> {};

} // namespace

TEST_P(IndexCaptions, TextOfTheCaption)
{
    const CaptionCase& c = GetParam();
    const auto item = Add(QStringLiteral("beach.jpg"), c.itemDescription, 800, 600, 100, 75,
                          QStringLiteral("56 K"));
    // These are set after the item exists and just before the call: the caption follows the
    // settings in force when it is asked for.
    RizadiStrings::PutDescription = c.description;
    RizadiFichiers::ImagesAndTexts = c.name;
    RizadiFichiers::ImagesDimensions = c.dimensions;
    RizadiStrings::FilesSizes = c.size;
    RizadiHTML::ImagesInHTML = c.mode;
    EXPECT_EQ(IndexPages::CaptionText(*item), c.caption);
}

// Parts that are off or empty leave no separator behind: with an empty description the text starts
// at beach.html, without a leading <br>. Mode 0 names the picture file, while modes 1 and 4 name
// the page, even though mode 4 links to the picture itself. Descriptions are escaped, so a <b>
// typed by the user shows as text, but the <br> between the parts stays real markup.
INSTANTIATE_TEST_SUITE_P(
    Combinations, IndexCaptions,
    ::testing::Values(
        CaptionCase{true, true, true, true, 1, "Sun", "Sun<br>beach.html<br>800x600<br>(56 K)"},
        CaptionCase{true, true, true, true, 0, "Sun", "Sun<br>beach.jpg<br>800x600<br>(56 K)"},
        CaptionCase{true, true, true, true, 4, "Sun", "Sun<br>beach.html<br>800x600<br>(56 K)"},
        CaptionCase{true, true, true, true, 1, "", "beach.html<br>800x600<br>(56 K)"},
        CaptionCase{false, false, false, true, 1, "Sun", "(56 K)"},
        CaptionCase{false, false, true, false, 1, "Sun", "800x600"},
        CaptionCase{false, true, false, false, 0, "Sun", "beach.jpg"},
        CaptionCase{true, false, false, false, 1, "", ""},
        CaptionCase{true, false, false, false, 1, "Caf\u00e9 & cr\u00e8me", "Caf&eacute; &amp; cr&egrave;me"},
        CaptionCase{false, false, false, false, 1, "Sun", ""},
        CaptionCase{true, false, true, false, 1, "<b>Sun</b>", "&lt;b&gt;Sun&lt;/b&gt;<br>800x600"}));

TEST_F(IndexFixture, CaptionCellLinksWhereTheThumbnailLinks)
{
    const auto item = Add(QStringLiteral("beach.jpg"), QStringLiteral("Sun"), 800, 600);
    // No setting is touched here, so the expected link relies on the defaults after the reset: all
    // four parts shown and one page per picture.
    EXPECT_EQ(IndexPages::CaptionCellLines(run, *item),
              (QStringList{"<TD align=\"center\" valign=\"bottom\">",
                           "<A HREF=\"html/beach.html\" title=\"Sun\">Sun<br>beach.html<br>800x600<br>(56 K)</A>",
                           "</TD>"}));
}

TEST_F(IndexFixture, CaptionTitleIsTheDescriptionEvenWhenNotShown)
{
    const auto item = Add(QStringLiteral("beach.jpg"), QStringLiteral("Sun"), 800, 600);
    RizadiStrings::PutDescription = false;
    RizadiFichiers::ImagesAndTexts = false;
    RizadiFichiers::ImagesDimensions = false;
    // Element 1 is the link, between the opening and the closing cell tag. Only the size is left
    // in the text, yet the title still says Sun.
    EXPECT_EQ(IndexPages::CaptionCellLines(run, *item)[1],
              QStringLiteral("<A HREF=\"html/beach.html\" title=\"Sun\">(56 K)</A>"));
}

TEST_F(IndexFixture, EmptyCaptionStillWritesItsCell)
{
    const auto item = Add(QStringLiteral("beach.jpg"));
    RizadiFichiers::ImagesAndTexts = false;
    RizadiFichiers::ImagesDimensions = false;
    RizadiStrings::FilesSizes = false;
    // Without a description the title is a single blank, not an empty value, and the link is
    // written with nothing inside it.
    EXPECT_EQ(IndexPages::CaptionCellLines(run, *item),
              (QStringList{"<TD align=\"center\" valign=\"bottom\">", "<A HREF=\"html/beach.html\" title=\" \"></A>",
                           "</TD>"}));
}

TEST_F(IndexFixture, LightboxTwoCaptionsFormTheirOwnGroup)
{
    const auto item = Add(QStringLiteral("beach.jpg"), QStringLiteral("Sun"));
    RizadiHTML::ImagesInHTML = 5;
    // The caption's link is element 1 of its cell, but the thumbnail's is element 2 of its own,
    // which has one more line before the link. The two group names differ (txt and minis) although
    // both links open the same file.
    EXPECT_TRUE(IndexPages::CaptionCellLines(run, *item)[1].startsWith(
        QLatin1String("<A HREF=\"beach.jpg\" rel=\"lightbox[txt]\" title=\"Sun\">")));
    EXPECT_TRUE(IndexPages::ThumbCellLines(run, *item)[2].startsWith(
        QLatin1String("<A HREF=\"beach.jpg\" rel=\"lightbox[minis]\" title=\"Sun\"><IMG")));
}
