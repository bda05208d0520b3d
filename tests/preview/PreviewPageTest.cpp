// The rules of the preview page, part by part: file URLs, the BODY tag, the
// head and title, the items of the first page, the cells, captions and list,
// the slideshow link, footer and badge, and what a failed build leaves.
#include "PreviewFixture.h"

#include <QFileDevice>

#include <memory>

#include "framework/Failure.h"
#include "generator/RizadiHTML.h"

using namespace previewtest;
using Result = PreviewHTMLPage::Result;

namespace {

// Checks the preview page rule by rule, mostly by changing global settings, building the fixture's
// page and looking at single lines of it. Pictures makes a plain folder, Built builds and splits
// the page at its CRs, and Head cuts out the head block. Many tests build the same page object
// several times, so settings made for one build stay in force for the next until they are set
// again; SetUp resets them between tests. DifFold, EscapedURL and EcrireCouleursPreview are also
// called directly, without a build.
class PreviewPage : public PreviewFixture {
protected:
    // A folder "F" of pictures a.jpg, b.jpg ... (count of them), each
    // 40 by 30 pixels and 2048 bytes ("2 K").
    void Pictures(int count) {
        MakeFolder(QStringLiteral("F"));
        // The names count up from 'a', so a count of 3 gives a.jpg, b.jpg and c.jpg. Beyond 26 the
        // names would run past the letters.
        for (int i = 0; i < count; ++i) Picture(QStringLiteral("%1.jpg").arg(QChar(u'a' + i)), 40, 30, 2048);
    }
    // Spells the expected address without calling the page's own DifFold or EscapedURL, so an
    // error there can't hide in both sides of a comparison.
    QString Url(const QString& name) const { return QStringLiteral("file://localhost") + Escape(root + "/" + name); }
    QStringList Built() {
        // EXPECT, not ASSERT, because gtest's fatal checks need a function that returns void.
        // After a failed build the caller therefore goes on with whatever lines page.s holds.
        EXPECT_EQ(page.Build(), Result::Built);
        return Lines();
    }
    // The lines from "<HEAD>" to "</HEAD>".
    QStringList Head() {
        const QStringList lines = Built();
        const qsizetype end = lines.indexOf(QStringLiteral("</HEAD>"));
        return end < 1 ? QStringList() : lines.mid(1, end);
    }
};

// Finds the text anywhere inside a line, whereas QStringList::contains, used elsewhere in these
// tests, needs the whole line to be equal.
bool Contains(const QStringList& lines, const QString& text) {
    for (const QString& line : lines)
        if (line.contains(text)) return true;
    return false;
}

}  // namespace

TEST_F(PreviewPage, FileUrlsNameTheFilesThemselves) {
    MakeFolder(QStringLiteral("a b"));
    File(QStringLiteral("x.jpg"));
    const framework::FolderItem folder(root);
    struct Case {
        framework::FolderItem from, to;
        QString url, escaped;
    } cases[] = {
        // A folder ends with "/", a file with its name; `from` changes nothing.
        {framework::FolderItem(), folder, "file://localhost" + root + "/", "file://localhost" + Escape(root) + "/"},
        {folder, folder.Child("x.jpg"), "file://localhost" + root + "/x.jpg",
         "file://localhost" + Escape(root) + "/x.jpg"},
        {framework::FolderItem("/"), folder.Child("x.jpg"), "file://localhost" + root + "/x.jpg",
         "file://localhost" + Escape(root) + "/x.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewHTMLPage::DifFold(c.from, c.to), c.url);
        EXPECT_EQ(PreviewHTMLPage::EscapedURL(c.url), c.escaped);
    }
    // The blank is kept by the URL and escaped in the attribute.
    EXPECT_TRUE(PreviewHTMLPage::DifFold({}, folder).contains(QStringLiteral("/a b/")));
    EXPECT_TRUE(PreviewHTMLPage::EscapedURL(PreviewHTMLPage::DifFold({}, folder)).endsWith(QStringLiteral("/a%20b/")));
    // The target must be a real item: a nil one throws, while a nil `from` is accepted, as the
    // first case shows.
    EXPECT_THROW(PreviewHTMLPage::DifFold(folder, framework::FolderItem()), framework::NilObjectException);
}

TEST_F(PreviewPage, BodyTag) {
    const QString prefix = QStringLiteral("file://localhost/data/my plugins/backplanes/");
    // In the first case the fixed switch is on but there is no backplane, so no bgproperties may
    // appear. The blanks of both the prefix and the file name must come out as %20.
    struct Case {
        QString backplane;
        bool fixed, colours;
        QString tag;
    } cases[] = {
        {"<none>", true, false, "<BODY>"},
        {"<none>", true, true,
         R"~(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" VLINK="#FF00FF" ALINK="#FF0000">)~"},
        {"my paper.jpg", false, false,
         R"~(<BODY background="file://localhost/data/my%20plugins/backplanes/my%20paper.jpg">)~"},
        {"paper.jpg", true, false,
         R"~(<BODY background="file://localhost/data/my%20plugins/backplanes/paper.jpg" bgproperties="fixed">)~"},
    };
    for (const Case& c : cases) {
        RizadiFichiers::BackPlaneName = c.backplane;
        RizadiHTML::BackPlaneFixed = c.fixed;
        // The five colour switches go on and off together here, so a tag with only some of the
        // colours isn't covered by these cases.
        RizadiStrings::PutColorhtml = RizadiStrings::PutColorText = RizadiStrings::PutColorLien = c.colours;
        RizadiStrings::PutColorLienVisit = RizadiStrings::PutColorLienActif = c.colours;
        EXPECT_EQ(page.EcrireCouleursPreview(prefix), c.tag) << c.backplane.toStdString();
        // The site's pages carry the same tag for the same prefix.
        EXPECT_EQ(page.EcrireCouleursPreview(QStringLiteral("files/")),
                  RizadiHTML::EcrireCouleurs(QStringLiteral("files/")));
    }
}

TEST_F(PreviewPage, HeadBlock) {
    Pictures(1);
    // These five lines are the smallest head. The later index checks count from them: keywords go
    // in at 4, just before "</HEAD>".
    const QStringList base = {
        "<HEAD>",
        "<TITLE>T</TITLE>",
        R"~(<META http-equiv="content-type" content="text/html;charset=ISO-8859-1">)~",
        R"~(<META name="generator" content="Quillary">)~",
        "</HEAD>",
    };
    RizadiStrings::PageTitle = QStringLiteral("T");
    EXPECT_EQ(Head(), base);
    // No display mode adds a line: the lightbox scripts are the site's.
    for (int mode : {0, 2, 3, 4, 5}) {
        // The loop leaves mode 5 set for the rest of the test, which is harmless as long as no
        // mode touches the head.
        RizadiHTML::ImagesInHTML = mode;
        EXPECT_EQ(Head(), base) << mode;
    }
    // Value 1 needs no script in the head; value 2, set further down, does.
    RizadiStrings::PutTargetWindow = 1;
    EXPECT_EQ(Head(), base);

    // Accented letters and "&" as entities, and no tag can open in the title.
    RizadiStrings::PageTitle = QStringLiteral("\u00e9t\u00e9 & <b>");
    // Index 1 is the title, after "<HEAD>". value() gives an empty string for a missing line, so a
    // short head fails the comparison and doesn't stop the program.
    EXPECT_EQ(Head().value(1), QStringLiteral("<TITLE>&eacute;t&eacute; &amp; &lt;b&gt;</TITLE>"));

    // The script window's script comes after the META lines, before the extra text.
    RizadiStrings::PageTitle = QStringLiteral("T");
    RizadiStrings::PutTargetWindow = 2;
    RizadiStrings::Keywords = QStringLiteral("k");
    RizadiHTML::HeadHead = QStringLiteral("<meta name=\"x\" content=\"a&b\">");
    RizadiStrings::HTMLinEntetePiedPage = true;
    QStringList head = Head();
    // Four basic lines, the keywords, eight script lines (5 to 12), the extra text and "</HEAD>"
    // make 15. The check is fatal because the indexing below would run out of range on a shorter
    // head.
    ASSERT_EQ(head.size(), 15);
    EXPECT_EQ(head[4], QStringLiteral(R"~(<META name="keywords" content="k">)~"));
    EXPECT_EQ(head[5], QStringLiteral(R"~(<SCRIPT LANGUAGE="JavaScript">)~"));
    EXPECT_EQ(head[12], QStringLiteral("</SCRIPT>"));
    EXPECT_EQ(head[13], RizadiHTML::HeadHead);
    RizadiStrings::HTMLinEntetePiedPage = false;
    // The same text at the same index, now escaped, quotes included, since the switch for raw HTML
    // is off.
    EXPECT_EQ(Head().value(13), QStringLiteral("&lt;meta name=&quot;x&quot; content=&quot;a&amp;b&quot;&gt;"));
}

TEST_F(PreviewPage, TitleLineIsAlwaysText) {
    Pictures(1);
    RizadiStrings::PageTitle = QStringLiteral("Caf\u00e9");
    // Index 0 matches the title's font only while the reset settings leave the font choice at the
    // first entry.
    const QString font = framework::FontFamilyAt(0);  // as browsers know it
    // The first case asks for a banner and still expects a text line. Size 0 is written as "+0",
    // not left out, and the colour attribute disappears when its switch is off.
    struct Case {
        bool put, banner, colour;
        int size;
        QString line;  // empty: no title line
    } cases[] = {
        {true, true, true, 4,
         "<P><div align=\"center\"><FONT SIZE=\"+4\" FACE=\"" + font +
             "\" color=\"#FF0000\">Caf&eacute;</FONT></div></P>"},
        {true, false, false, 0,
         "<P><div align=\"center\"><FONT SIZE=\"+0\" FACE=\"" + font + "\">Caf&eacute;</FONT></div></P>"},
        {false, false, true, 4, QString()},
    };
    for (const Case& c : cases) {
        RizadiStrings::TitlePut = c.put;
        RizadiStrings::TitleAsBanner = c.banner;
        RizadiStrings::PutColorTitle = c.colour;
        RizadiStrings::TextSize = c.size;
        const QStringList lines = Built();
        // indexOf compares whole lines, so the title line, which contains the same tag among
        // others, is not mistaken for the division.
        const qsizetype body = lines.indexOf(QStringLiteral(R"~(<div align="center">)~"));
        ASSERT_GT(body, 0);
        // The title line stands right before the centred division.
        if (c.line.isEmpty())
            EXPECT_TRUE(lines[body - 1].startsWith(QStringLiteral("<BODY")));
        else
            EXPECT_EQ(lines[body - 1], c.line);
    }
}

TEST_F(PreviewPage, FirstPageHoldsTheFolderOrderUpToTheLimit) {
    MakeFolder(QStringLiteral("Many"));
    // Two digits with a leading zero make name order equal to number order: p02 comes before p10,
    // where p2 would come after it.
    for (int i = 0; i < 30; ++i) Picture(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 8, 6, 700);
    // The text file and the folder made next sort before the pictures but must use up no place:
    // with a limit of 20 the last picture is still p19, not p18 or p17.
    File(QStringLiteral("a.txt"));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("A folder")));
    const auto shown = [this] {
        QStringList names;
        for (const QString& line : Built())
            if (line.startsWith(QStringLiteral("<A HREF=\"p")) && line.contains(QStringLiteral("<IMG")))
                names << line.mid(9, 3);
        return names;
    };
    // With the limit off the 20 is ignored and all 30 pictures appear. A limit of zero or below
    // gives an empty page, not an unlimited one.
    struct Case {
        bool limit;
        int perPage;
        int count;
        QString last;
    } cases[] = {
        {true, 20, 20, "p19"}, {false, 20, 30, "p29"}, {true, 0, 0, ""}, {true, 1, 1, "p00"}, {true, -3, 0, ""},
    };
    for (const Case& c : cases) {
        RizadiStrings::LimitImagePage = c.limit;
        RizadiStrings::NumberImagePage = c.perPage;
        const QStringList names = shown();
        EXPECT_EQ(names.size(), c.count) << c.perPage;
        // For an empty list this asks for index -1, which value() answers with an empty string,
        // equal to the expected "".
        EXPECT_EQ(names.value(names.size() - 1), c.last) << c.perPage;
        if (!names.isEmpty()) {
            EXPECT_EQ(names.first(), QStringLiteral("p00"));
        }
    }
    // With no item the table holds one empty row.
    RizadiStrings::LimitImagePage = true;
    RizadiStrings::NumberImagePage = 0;
    const QStringList lines = Built();
    const qsizetype table = lines.indexOf(QStringLiteral(R"~(<TABLE border="0" cellpadding="2" cellspacing="2">)~"));
    ASSERT_GT(table, 0);
    EXPECT_EQ(lines.mid(table + 1, 4), QStringList({"<TR>", "</TR>", "</TABLE>", "</div>"}));
}

TEST_F(PreviewPage, PageNumberOnlyWithALimit) {
    Pictures(1);
    // A value no build would give here, so it shows whether Build wrote the number or left it
    // alone.
    page.PageNum = QStringLiteral("7");
    RizadiStrings::LimitImagePage = false;
    Built();
    EXPECT_EQ(page.PageNum, QStringLiteral("7"));
    RizadiStrings::LimitImagePage = true;
    Built();
    EXPECT_EQ(page.PageNum, QStringLiteral("1"));
}

TEST_F(PreviewPage, ThumbnailSizesAndUnreadableFiles) {
    MakeFolder(QStringLiteral("Sizes"));
    // The longer side is brought down to 100 and the other follows: 400x300 becomes 100x75 and
    // 300x400 becomes 75x100. The 80x60 picture already fits and is not enlarged.
    Picture(QStringLiteral("a.jpg"), 400, 300, 20000);
    Picture(QStringLiteral("b.jpg"), 300, 400, 20000);
    Picture(QStringLiteral("c.jpg"), 80, 60, 20000);
    File(QStringLiteral("d.jpg"), "not a picture");
    const QStringList lines = Built();
    const QString img = QStringLiteral(R"~(<IMG width="%1" height="%2" SRC="%3")~");
    // The address is filled in last. It may hold escapes such as %20, which a later arg() would
    // take for place markers.
    EXPECT_TRUE(Contains(lines, img.arg(100).arg(75).arg(Url("a.jpg"))));
    EXPECT_TRUE(Contains(lines, img.arg(75).arg(100).arg(Url("b.jpg"))));
    EXPECT_TRUE(Contains(lines, img.arg(80).arg(60).arg(Url("c.jpg"))));
    // A file that cannot be read is still an item, of no size.
    EXPECT_TRUE(Contains(lines, QStringLiteral(R"~(<IMG SRC=")~") + Url("d.jpg")));
    // Thirteen is the length of "not a picture"; a size this small is given in bytes, not in K.
    EXPECT_TRUE(Contains(lines, QStringLiteral(">d.html<br>0x0<br>(13 bytes)</A>")));
}

// A thumbnail made before the picture was resized (from its 600 x 400
// original: 150 x 100) is what the site's index page shows, at its own
// size; the preview gives the same. Thumbnails that are not up to date
// will be made again from the picture as it is (512 x 341: 150 x 99).
TEST_F(PreviewPage, CurrentThumbnailsAreShownAtTheSizeOfTheirFiles) {
    MakeFolder(QStringLiteral("Resized"));
    Picture(QStringLiteral("a.jpg"), 512, 341, 20000);
    // The fixture's Picture would pad the file; here just the pixel size matters, so the thumbnail
    // is made directly.
    ASSERT_TRUE(testsupport::makePicture(root + QStringLiteral("/mini/asmall.jpg"), 150, 100));
    RizadiStrings::Taille = 150;
    RizadiStrings::Size4Thumbs = 2;
    const QString img = QStringLiteral(R"~(<IMG width="%1" height="%2" SRC="%3")~");
    RizadiStrings::ThumbsAvailable = true;
    // The size comes from the thumbnail file, but the address is still that of the full picture.
    EXPECT_TRUE(Contains(Built(), img.arg(150).arg(100).arg(Url("a.jpg"))));
    RizadiStrings::ThumbsAvailable = false;
    // Scaling 341 by 150/512 gives 99.9, which is cut to 99, not rounded. That one pixel is what
    // tells the two sources of the size apart.
    EXPECT_TRUE(Contains(Built(), img.arg(150).arg(99).arg(Url("a.jpg"))));
}

TEST_F(PreviewPage, CellsFollowThePreviewsOwnLinks) {
    Pictures(2);
    // The badge is switched off so that its picture can't get among the lines collected from the
    // cells.
    RizadiHTML::Support = false;
    const auto cells = [this] {
        QStringList out;
        for (const QString& line : Built())
            if (line.contains(QStringLiteral("<IMG")) || line.startsWith(QStringLiteral("<TD valign"))) out << line;
        return out;
    };
    const QStringList standard = cells();
    ASSERT_EQ(standard.size(), 4);
    // Index 0 is the first cell's opening tag and index 1 the link inside it. The link goes to the
    // picture's page, a.html, while the image is the picture file itself.
    EXPECT_EQ(standard[1],
              QStringLiteral(R"~(<A HREF="a.html" title="a.jpg (2 K)"><IMG width="40" height="30" SRC=")~") +
                  Url("a.jpg") + QStringLiteral(R"~(" border="1" alt="a.jpg (2 K)"></A>)~"));
    // Where pictures open and how their pages are made change no cell.
    for (const auto& [mode, window] : std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {4, 1}, {1, 2}}) {
        RizadiHTML::ImagesInHTML = mode;
        RizadiStrings::PutTargetWindow = window;
        EXPECT_EQ(cells(), standard) << mode << " " << window;
    }
    // The loop ended with window 2, so both settings are put back before the next checks.
    RizadiHTML::ImagesInHTML = 1;
    RizadiStrings::PutTargetWindow = 0;

    RizadiStrings::PosInTable = QStringLiteral("top");
    EXPECT_EQ(cells().value(0), QStringLiteral(R"~(<TD valign="top">)~"));

    // Without thumbnails the link is empty.
    RizadiStrings::CreaMin = false;
    EXPECT_TRUE(Contains(Built(), QStringLiteral(R"~(<A HREF="a.html" title="a.jpg (2 K)"></A>)~")));
}

TEST_F(PreviewPage, MovieKeepsItsPlayerWithoutThumbnails) {
    MakeFolder(QStringLiteral("M"));
    // The content can't be read as a movie, so its size counts as 0 by 0; the player must be
    // written all the same.
    File(QStringLiteral("clip.mov"), "not a movie");
    RizadiStrings::CreaMin = false;
    RizadiStrings::Size4Thumbs = 3;  // percent: a movie of no size plays at 0 by 0
    const QStringList lines = Built();
    // Looks at the ends of the OBJECT and EMBED parts; what stands before them in the line is left
    // unchecked.
    EXPECT_TRUE(Contains(
        lines,
        QStringLiteral(
            R"~(width="0" height="0"><PARAM name="SRC" value=""><PARAM name="scale" value="Aspect"><PARAM name="border" value="0">)~")));
    EXPECT_TRUE(Contains(
        lines, QStringLiteral(R"~(width="0" border="0" src=""></EMBED></OBJECT></P><A name="NOFOCUS"></A>)~")));
    EXPECT_FALSE(Contains(lines, QStringLiteral("<video")));
}

TEST_F(PreviewPage, Captions) {
    MakeFolder(QStringLiteral("C"));
    Picture(QStringLiteral("beach.jpg"), 80, 60, 2048);
    Picture(QStringLiteral("dune.jpg"), 60, 80, 2048);
    // Dune has no description on purpose of the third case: beach's text alone is enough for a
    // caption row, in which dune's link is empty.
    Descriptions({{"beach.jpg", "Tom & Jerry"}});
    // Parts keep the order description, name, dimensions, size, joined by <br>, and a part that is
    // absent leaves no <br> behind. Display 1 names the page (beach.html), display 0 the file
    // (beach.jpg).
    struct Case {
        bool description, name, dimensions, sizes;
        int display;
        QString beach, dune;  // the caption links; empty: no caption row
    } cases[] = {
        {false, false, false, false, 1, "", ""},
        {false, false, false, true, 1, "(2 K)", "(2 K)"},
        {true, false, false, false, 1, "Tom &amp; Jerry", ""},
        {true, true, true, true, 1, "Tom &amp; Jerry<br>beach.html<br>80x60<br>(2 K)", "dune.html<br>60x80<br>(2 K)"},
        {false, true, false, false, 0, "beach.jpg", "dune.jpg"},
    };
    for (const Case& c : cases) {
        RizadiStrings::PutDescription = c.description;
        RizadiFichiers::ImagesAndTexts = c.name;
        RizadiFichiers::ImagesDimensions = c.dimensions;
        RizadiStrings::FilesSizes = c.sizes;
        RizadiHTML::ImagesInHTML = c.display;
        const QStringList lines = Built();
        if (c.beach.isEmpty() && c.dune.isEmpty()) {
            EXPECT_FALSE(Contains(lines, QStringLiteral("valign=\"bottom\"")));
            continue;
        }
        // The link target stays beach.html even in the display 0 case, where the visible name is
        // beach.jpg. Whole lines are compared, so an extra part in the caption fails too.
        EXPECT_TRUE(lines.contains(R"~(<A HREF="beach.html" title="beach.jpg (2 K)">)~" + c.beach + "</A>"))
            << c.beach.toStdString();
        EXPECT_TRUE(lines.contains(R"~(<A HREF="dune.html" title="dune.jpg (2 K)">)~" + c.dune + "</A>"))
            << c.dune.toStdString();
    }
}

TEST_F(PreviewPage, ListLayout) {
    Pictures(3);
    RizadiStrings::ThumbsInTable = false;
    // Together these settings form the thumbnail's address: the word follows the base name inside
    // the folder, so a.jpg becomes mini/asmall.jpg.
    RizadiStrings::small = QStringLiteral("small");
    RizadiStrings::after = true;
    RizadiStrings::minidir = QStringLiteral("mini");
    const auto list = [this] {
        const QStringList lines = Built();
        const qsizetype at = lines.indexOf(QStringLiteral(R"~(<div align="center">)~"));
        // The list's items follow each other without a CR, so the whole list is the one line after
        // the division's tag.
        return lines.value(at + 1);
    };
    indextest::PortScope scope;

    // Thumbnails alone, their tip as title and alternative text.
    RizadiStrings::ThumbsAvailable = true;
    RizadiFichiers::ImagesAndTexts = false;
    const QString mini = QStringLiteral("file://localhost") + Escape(root + "/mini/asmall.jpg");
    // This test makes no thumbnail files; the address is built from the settings. Unlike a table
    // cell, the image here carries no width or height.
    EXPECT_TRUE(list().startsWith(R"~(<A HREF="a.html" title="a.jpg (2 K)"><IMG SRC=")~" + mini +
                                  R"~(" border="1" alt="a.jpg (2 K)"></A><A HREF="b.html")~"));
    // Three pictures end at 2, as progress is counted from 0.
    EXPECT_EQ(scope.port.progressValue, 2);

    // Pictures that open as the file itself link to it.
    RizadiStrings::ThumbsAvailable = false;
    RizadiHTML::ImagesInHTML = 0;
    // The file name becomes the link text even though ImagesAndTexts is still off, since without a
    // thumbnail there is nothing else to click.
    EXPECT_TRUE(list().startsWith("<A HREF=\"" + Url("a.jpg") + R"~(" title=" ">a.jpg</A><A HREF=")~"));

    // An empty folder leaves an empty line, and the division stays open.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) ASSERT_TRUE(QFile::remove(root + "/" + name));
    RizadiHTML::Support = false;
    const QStringList lines = Built();
    const qsizetype at = lines.indexOf(QStringLiteral(R"~(<div align="center">)~"));
    ASSERT_GT(at, 0);
    // Compares everything to the end of the page, so a closing "</div>" added for the list would
    // fail here.
    EXPECT_EQ(
        lines.mid(at + 1),
        QStringList({"",
                     R"~(<div align="center"><P><A HREF="Slideshow0.html" title="Slideshow">Slideshow</A></P></div>)~",
                     "</BODY>", "</HTML>"}));
}

TEST_F(PreviewPage, SlideshowFooterAndBadge) {
    MakeFolder(QStringLiteral("Empty"));
    const QString slideshow =
        R"~(<div align="center"><P><A HREF="Slideshow0.html" title="Slideshow">Slideshow</A></P></div>)~";
    RizadiHTML::Support = false;
    struct Case {
        bool slideshow;
        QString footer;
        bool raw;
        QStringList end;  // the lines after the table
    } cases[] = {
        {true, "", true, {slideshow, "</BODY>", "</HTML>"}},
        {false, "", true, {"</BODY>", "</HTML>"}},
        {false, "Tom & Jerry", false, {"Tom &amp; Jerry", "</BODY>", "</HTML>"}},
        {true, "Tom & Jerry", true, {slideshow, "Tom & Jerry", "</BODY>", "</HTML>"}},
    };
    for (const Case& c : cases) {
        RizadiStrings::MakeSlideshow = c.slideshow;
        RizadiHTML::PiedPage = c.footer;
        RizadiStrings::HTMLinEntetePiedPage = c.raw;
        const QStringList lines = Built();
        const qsizetype table = lines.indexOf(QStringLiteral("</TABLE>"));
        ASSERT_GT(table, 0);
        // Two lines are skipped, "</TABLE>" and the "</div>" after it. An empty footer must leave
        // no line at all, while an empty list above leaves an empty one.
        EXPECT_EQ(lines.mid(table + 2), c.end) << c.footer.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(page.PrivateFolder() + QStringLiteral("/support.jpg")));
}

TEST_F(PreviewPage, BadgeIsDrawnInAPrivateFolder) {
    Pictures(1);
    // Held by pointer so that this page can be destroyed in mid-test; the fixture's own page lives
    // until the test ends.
    auto other = std::make_unique<PreviewHTMLPage>();
    ASSERT_EQ(page.Build(), Result::Built);
    ASSERT_EQ(other->Build(), Result::Built);
    const QString folder = page.PrivateFolder();
    const QString otherFolder = other->PrivateFolder();
    // One folder per page, in the temporary folder, of its owner alone.
    EXPECT_NE(folder, otherFolder);
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + QLatin1Char('/')));
    // Masks out the read and write bits of group and others and expects none to be set. Execute
    // bits are not looked at.
    EXPECT_EQ(QFileInfo(folder).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/support.jpg")).isFile());
    EXPECT_TRUE(Contains(Lines(), "SRC=\"file://localhost" + Escape(folder) + "/support.jpg\""));
    // The folder goes with its page.
    EXPECT_TRUE(QFileInfo(otherFolder + QStringLiteral("/support.jpg")).isFile());
    // The path was copied beforehand, because the page can't be asked for it once it is gone.
    other.reset();
    EXPECT_FALSE(QFileInfo::exists(otherFolder));
}

TEST_F(PreviewPage, BuiltWithoutTheSharedResourcesFolder) {
    Pictures(1);
    const QString plugins = pictures::sharedResourcesFolder();
    // Removed after SetUp and before Build, which must still succeed: the background is just an
    // address in the page, written whether or not its file exists.
    ASSERT_TRUE(QDir(plugins).removeRecursively());
    RizadiFichiers::BackPlaneName = QStringLiteral("paper.jpg");
    const QStringList lines = Built();
    EXPECT_TRUE(lines.contains("<BODY background=\"file://localhost" + Escape(plugins) +
                               "/backplanes/paper.jpg\""
                               " bgproperties=\"fixed\" BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\""
                               " VLINK=\"#FF00FF\" ALINK=\"#FF0000\">"));
}

TEST_F(PreviewPage, NoFolderChangesNothing) {
    // Known values to compare with later. Both refusals, no selection and a selected folder that
    // no longer exists, must come before Build touches its results.
    page.s = "previous page";
    page.Title = QStringLiteral("previous");
    EXPECT_EQ(page.Build(), Result::NoFolder);
    MakeFolder(QStringLiteral("Gone"));
    ASSERT_TRUE(QDir(root).removeRecursively());
    EXPECT_EQ(page.Build(), Result::NoFolder);
    EXPECT_EQ(page.s, QByteArray("previous page"));
    EXPECT_EQ(page.Title, QStringLiteral("previous"));
}

TEST_F(PreviewPage, FailuresEndTheBuildQuietly) {
    Pictures(2);
    RizadiStrings::PageTitle = QStringLiteral("New");
    indextest::PortScope scope;

    // A frame set whose piece file is missing: the build ends there, with
    // no report, and keeps what it had written.
    InstallGoldFrame(QStringLiteral("bottomright"));
    EXPECT_EQ(page.Build(), Result::Failed);
    EXPECT_TRUE(scope.port.reports.empty());
    EXPECT_TRUE(page.s.startsWith("<HTML>\r<HEAD>\r"));
    EXPECT_TRUE(page.s.contains("<TABLE border=\"0\" cellpadding=\"2\" cellspacing=\"2\">\r<TR>\r"));
    EXPECT_FALSE(page.s.contains("</HTML>"));
    // The title is set before the table is written, so it changes even when the build fails,
    // unlike in the case with no folder.
    EXPECT_EQ(page.Title, QStringLiteral("New"));

    // A piece whose picture is not loaded: no page either.
    InstallGoldFrame();
    // Must follow the install, which loads all ten pieces again. Now every file is present and
    // just the picture in memory is empty.
    RizadiFichiers::FrameTop = QImage();
    EXPECT_EQ(page.Build(), Result::Failed);
    EXPECT_TRUE(scope.port.reports.empty());

    // The whole set in place: the page is built again.
    InstallGoldFrame();
    // The same page object is used after two failures, so a failed build must leave nothing behind
    // that hinders the next one.
    EXPECT_EQ(page.Build(), Result::Built);
    EXPECT_TRUE(page.s.endsWith("</BODY>\r</HTML>\r"));
}
