// The thumbnail list, the line of links between the index pages and the
// link to the slideshow.
#include <gtest/gtest.h>

#include "IndexFixture.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "generator/IndexRun.h"

using namespace indextest;
using IndexPages::NavigationLine;

namespace {
// A new QImage of a given size has undefined pixels, so it is filled. The tests look only at the
// width and height.
QImage Picture(int w, int h)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    return picture;
}
} // namespace

TEST_F(IndexFixture, NavigationOnTheMiddleOfThreePages)
{
    run.NumberPages = 3;
    // The page argument counts from zero, so 1 is the page shown as 2. Its own number is an A
    // without an address, which can't be clicked. Previous repeats its text in the title, while
    // the text link Next has just a blank there.
    EXPECT_EQ(NavigationLine(run, 1, "index.html", "index3.html"),
              QStringLiteral("<P><div align=\"center\"><A HREF=\"index.html\" title=\"Previous\">Previous</A> "
                             "<A HREF=\"index.html\" title=\" \">1</A> <A>2 </A> "
                             "<A HREF=\"index3.html\" title=\" \">3</A> "
                             "<A HREF=\"index3.html\" title=\" \">Next</A></div></P>"));
}

TEST_F(IndexFixture, NavigationOnFirstAndLastPage)
{
    run.NumberPages = 3;
    // The first page passes no previous address and the last page no next one, and that link is
    // then left out altogether. Each number brings its own trailing blank, which is why the last
    // page still has one before the closing div.
    const QString first = NavigationLine(run, 0, QString(), "index2.html");
    EXPECT_TRUE(first.startsWith(QLatin1String("<P><div align=\"center\"><A>1 </A> "))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QLatin1String("<A HREF=\"index2.html\" title=\" \">Next</A></div></P>")));
    const QString last = NavigationLine(run, 2, "index2.html", QString());
    EXPECT_TRUE(last.endsWith(QLatin1String("<A>3 </A> </div></P>"))) << last.toStdString();
    EXPECT_TRUE(last.startsWith(QLatin1String(
        "<P><div align=\"center\"><A HREF=\"index2.html\" title=\"Previous\">Previous</A> ")));
}

TEST_F(IndexFixture, NoNavigationWithOnePage)
{
    run.NumberPages = 1;
    // A single page gives an empty text, not an empty paragraph, so the caller gets no stray
    // markup.
    EXPECT_EQ(NavigationLine(run, 0, QString(), QString()), QString());
}

TEST_F(IndexFixture, TwelvePagesNumberTheirFilesWithTwoDigits)
{
    run.NumberPages = 12;
    const QString line = NavigationLine(run, 11, "index11.html", QString());
    QString numbers = QStringLiteral("<A HREF=\"index.html\" title=\" \">1</A> ");
    // The file number is padded to two digits but the visible one isn't: k = 2 gives index02.html
    // with the text 2. Page 1 stays index.html. The loop stops at 11 because page 12 is the
    // current one and has no link.
    for (int k = 2; k <= 11; ++k)
        numbers += QStringLiteral("<A HREF=\"index%1.html\" title=\" \">%2</A> ")
                       .arg(k, 2, 10, QLatin1Char('0'))
                       .arg(k);
    numbers += QStringLiteral("<A>12 </A> ");
    EXPECT_EQ(line, QStringLiteral("<P><div align=\"center\"><A HREF=\"index11.html\" title=\"Previous\">Previous</A> ")
                        + numbers + QStringLiteral("</div></P>"));
}

TEST_F(IndexFixture, ArrowSetMakesPictureLinksWithTheArrowsSizes)
{
    run.NumberPages = 2;
    RizadiFichiers::NextPreviousName = QStringLiteral("Blue");
    // The two arrows have different sizes, so mixing them up would show in the width and height of
    // the expected lines.
    RizadiFichiers::PreviousPicture = Picture(30, 20);
    RizadiFichiers::NextPicture = Picture(31, 21);
    // The file name comes from the fixture's lambda: Blue, then next, then .jpg, behind the files/
    // prefix. With an arrow the title is Next, unlike the blank title of the text link.
    EXPECT_EQ(NavigationLine(run, 0, QString(), "index2.html"),
              QStringLiteral("<P><div align=\"center\"><A>1 </A> <A HREF=\"index2.html\" title=\" \">2</A> "
                             "<A HREF=\"index2.html\" title=\"Next\"><IMG width=\"31\" height=\"21\" "
                             "SRC=\"files/Bluenext.jpg\" border=\"0\" alt=\"Next\"></A></div></P>"));
    EXPECT_EQ(NavigationLine(run, 1, "index.html", QString()),
              QStringLiteral("<P><div align=\"center\"><A HREF=\"index.html\" title=\"Previous\"><IMG width=\"30\" "
                             "height=\"20\" SRC=\"files/Blueprevious.jpg\" border=\"0\" alt=\"Previous\"></A> "
                             "<A HREF=\"index.html\" title=\" \">1</A> <A>2 </A> </div></P>"));
}

TEST_F(IndexFixture, ArrowNotLoadedIsANilObject)
{
    run.NumberPages = 2;
    RizadiFichiers::NextPreviousName = QStringLiteral("Blue");
    // A null image stands for an arrow that was never loaded. A set name promises a picture, so
    // asking for its size must throw instead of writing a link with a size of zero.
    RizadiFichiers::NextPicture = QImage();
    EXPECT_THROW(NavigationLine(run, 0, QString(), "index2.html"), framework::NilObjectException);
}

TEST_F(IndexFixture, LinkTextsAreEscaped)
{
    run.NumberPages = 2;
    // These texts hold characters that HTML reserves as well as accented letters. Previous is
    // escaped twice over, in the title and in the visible text; Next only in its text, because its
    // title is a blank.
    RizadiStrings::StringPrevious = QStringLiteral("<< Pr\u00e9c\u00e9dent");
    RizadiStrings::StringNext = QStringLiteral("Suite & fin");
    EXPECT_EQ(NavigationLine(run, 0, QString(), "index2.html"),
              QStringLiteral("<P><div align=\"center\"><A>1 </A> <A HREF=\"index2.html\" title=\" \">2</A> "
                             "<A HREF=\"index2.html\" title=\" \">Suite &amp; fin</A></div></P>"));
    EXPECT_TRUE(NavigationLine(run, 1, "index.html", QString())
                    .startsWith(QLatin1String("<P><div align=\"center\"><A HREF=\"index.html\" "
                                              "title=\"&lt;&lt; Pr&eacute;c&eacute;dent\">&lt;&lt; "
                                              "Pr&eacute;c&eacute;dent</A> ")));
}

TEST_F(IndexFixture, SlideshowLinePerWayOfOpening)
{
    // The zeros in the page's name are as many as the digits of z here: 44 gives Slideshow00,
    // while 3 in the next test gives a single 0.
    run.z = 44;
    run.MaxWidth = 640;
    run.MaxHeight = 480;
    const QStringList expected = {
        "<div align=\"center\"><P><A HREF=\"html/Slideshow00.html\" title=\"Slideshow\">Slideshow</A></P></div>",
        "<div align=\"center\"><P><A HREF=\"html/Slideshow00.html\" target=\"_blank\" "
        "title=\"Slideshow\">Slideshow</A></P></div>",
        "<div align=\"center\"><P><A HREF=\"javascript:OpenWindow('html/Slideshow00.html','670','630')\" "
        "title=\"Slideshow\">Slideshow</A></P></div>",
    };
    for (int targetWindow = 0; targetWindow < 3; ++targetWindow) {
        RizadiStrings::PutTargetWindow = targetWindow;
        // The display mode must not matter: even the lightbox modes link to the slideshow page in
        // the same way, and only the way of opening changes the line.
        for (int mode : {0, 1, 2, 3, 4, 5}) {
            RizadiHTML::ImagesInHTML = mode;
            EXPECT_EQ(IndexPages::SlideshowLine(run), expected[targetWindow]) << "mode " << mode;
        }
    }
}

TEST_F(IndexFixture, SlideshowLineEscapesItsParts)
{
    run.z = 3;
    run.Dif_IdxF_HTMLF = QStringLiteral("Ann's/");
    RizadiStrings::StringSlideshow = QStringLiteral("Show & tell");
    RizadiStrings::PutTargetWindow = 2;
    // The address is escaped twice because the browser decodes a javascript: address once before
    // running it. The apostrophe becomes %27 and then %2527, so it can't end the script's string.
    // The title and the text get HTML escapes instead. No maximum size is set, so the window is
    // just the margins, 30 by 150.
    EXPECT_EQ(IndexPages::SlideshowLine(run),
              QStringLiteral("<div align=\"center\"><P><A HREF=\"javascript:OpenWindow('Ann%2527s/"
                             "Show%2520%2526%2520tell0.html','30','150')\" title=\"Show &amp; tell\">Show &amp; "
                             "tell</A></P></div>"));
}

TEST_F(IndexFixture, ListWithoutThumbnailsShowsTheFileNames)
{
    Add(QStringLiteral("Beach.jpg"), QStringLiteral("Sun"));
    Add(QStringLiteral("Dune.jpg"));
    RizadiStrings::ThumbsAvailable = false;
    RizadiFichiers::ImagesAndTexts = false;
    // Both indexes are included, so 0 and 1 give two links. Without thumbnails the file name is
    // the only thing to click, so it appears even with ImagesAndTexts off. The title stays blank
    // although the first picture has a description.
    EXPECT_EQ(IndexPages::ListLine(run, 0, 1),
              QStringLiteral("<A HREF=\"html/Beach.html\" title=\" \">Beach.jpg</A>"
                             "<A HREF=\"html/Dune.html\" title=\" \">Dune.jpg</A>"));
}

TEST_F(IndexFixture, ListWithThumbnails)
{
    Add(QStringLiteral("Beach.jpg"), QStringLiteral("Sun"));
    Add(QStringLiteral("my dune.jpg"));
    RizadiStrings::ThumbsAvailable = true;
    RizadiStrings::ThumbsBorder = 3;
    RizadiFichiers::ImagesAndTexts = false;
    // A description fills both title and alt; without one the title is a blank and alt is left
    // out. The thumbnail's address follows the fixture's naming, body plus small.jpg in mini, with
    // the blank in the name escaped.
    EXPECT_EQ(IndexPages::ListLine(run, 0, 1),
              QStringLiteral("<A HREF=\"html/Beach.html\" title=\"Sun\"><IMG SRC=\"mini/Beachsmall.jpg\" "
                             "border=\"3\" alt=\"Sun\"></A>"
                             "<A HREF=\"html/my%20dune.html\" title=\" \"><IMG SRC=\"mini/my%20dunesmall.jpg\" "
                             "border=\"3\"></A>"));
    RizadiFichiers::ImagesAndTexts = true;
    // First and last index are equal, which gives exactly one item. The name now follows the
    // thumbnail inside the same link, with its blank unescaped because it is text, not an address.
    EXPECT_EQ(IndexPages::ListLine(run, 1, 1),
              QStringLiteral("<A HREF=\"html/my%20dune.html\" title=\" \"><IMG SRC=\"mini/my%20dunesmall.jpg\" "
                             "border=\"3\">my dune.jpg</A>"));
}

TEST_F(IndexFixture, ListInOtherModesLinksLikeTheTable)
{
    Add(QStringLiteral("Beach.jpg"), QString(), 800, 600);
    RizadiStrings::ThumbsAvailable = false;
    // Only modes 2 and 3 carry this number, as the index value the PHP or ASP page receives; the
    // other rows show that it doesn't leak into their links.
    run.PageNum = QStringLiteral("2");
    const std::vector<std::pair<int, QString>> cases = {
        {0, "<A HREF=\"Beach.jpg\" title=\" \">Beach.jpg</A>"},
        {2, "<A HREF=\"html/images.php?img=Beach.jpg&width=800&height=600&index=2\" title=\" \">Beach.jpg</A>"},
        {3, "<A HREF=\"html/images.asp?img=Beach.jpg&width=800&height=600&index=2\" title=\" \">Beach.jpg</A>"},
        {4, "<A HREF=\"Beach.jpg\" rel=\"lightbox\" title=\" \">Beach.jpg</A>"},
        {5, "<A HREF=\"Beach.jpg\" rel=\"lightbox[minis]\" title=\" \">Beach.jpg</A>"},
    };
    for (const auto& [mode, line] : cases) {
        RizadiHTML::ImagesInHTML = mode;
        EXPECT_EQ(IndexPages::ListLine(run, 0, 0), line) << "mode " << mode;
    }
}

TEST_F(IndexFixture, EmptyListIsAnEmptyLine)
{
    // A last index of -1 is what counting from zero gives for no pictures. The range 0 to -1 must
    // be taken as empty, without touching the list of items. A null and an empty QString compare
    // equal, so either result passes.
    EXPECT_EQ(IndexPages::ListLine(run, 0, -1), QString());
}
