// The thumbnail table of the index pages: its layout in rows and cells, the
// lines of a cell with and without a frame, and the guarded settings.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "IndexFixture.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "generator/IndexRun.h"
#include "generator/PageStream.h"

using namespace indextest;
using IndexPages::WriteThumbTable;

namespace {

// The table's rows as "T<n>" (n thumbnail cells) or "C<n>" (n caption cells),
// "" for a row without cells.
QStringList RowShapes(const QStringList& lines)
{
    // Reads the lines as a flat sequence of rows and adds one entry at each row end. A framed cell
    // brings rows of its own, which would reset the counts, so this suits only tables without a
    // frame.
    QStringList rows;
    int thumbs = 0, captions = 0;
    bool open = false;
    for (const QString& line : lines) {
        if (line == QLatin1String("<TR>")) {
            open = true;
            thumbs = captions = 0;
        } else if (line == QLatin1String("</TR>") && open) {
            // Thumbnails are looked at first, so a row holding both kinds of cell would count as
            // T. A row with neither gives the empty string that the empty table expects.
            rows << (thumbs ? QStringLiteral("T%1").arg(thumbs)
                            : captions ? QStringLiteral("C%1").arg(captions) : QString());
            // A row end without a matching start is ignored from here on.
            open = false;
        } else if (line.startsWith(QLatin1String("<TD valign="))) {
            // The prefix accepts any vertical position. Caption cells begin with the align
            // attribute instead, so they cannot be counted here by mistake.
            ++thumbs;
        } else if (line == QLatin1String("<TD align=\"center\" valign=\"bottom\">")) {
            ++captions;
        }
    }
    return rows;
}

// The HREF targets of the thumbnail cells, in page order.
QStringList ThumbTargets(const QStringList& lines)
{
    QStringList targets;
    // Link lines of a cell end in a blank after the closing tag, and the pattern insists on it.
    // The capture stops at the first quote, which keeps the title out of the target.
    static const QRegularExpression href(QStringLiteral("^<A HREF=\"([^\"]*)\".*</A> $"));
    for (const QString& line : lines) {
        const auto m = href.match(line);
        if (m.hasMatch())
            targets << m.captured(1);
    }
    return targets;
}

// One row of the layout table below. The cases fill the fields by position, so their order must
// not change; captions drives four settings at once, and rows uses the notation of RowShapes.
struct LayoutCase {
    int items;
    int columns;
    bool captions;
    QStringList rows;
    int lastProgress;  // the last row start, -1 when no row is written
};

// Joins the prepared run of the fixture with the case values.
class IndexTableLayout : public IndexFixture, public ::testing::WithParamInterface<LayoutCase> {};

} // namespace

TEST_P(IndexTableLayout, RowsAndCells)
{
    const LayoutCase& c = GetParam();
    PortScope scope;
    AddNumbered(c.items);
    RizadiStrings::NumberColumns = c.columns;
    // All four settings move together: one left on could still bring a caption row into the cases
    // that expect none.
    RizadiStrings::PutDescription = c.captions;
    RizadiFichiers::ImagesAndTexts = c.captions;
    RizadiFichiers::ImagesDimensions = c.captions;
    RizadiStrings::FilesSizes = c.captions;

    RizadiHTML::PageStream stream;
    // Both ends of the range are included. With no items the last position is -1, which makes the
    // range 0 to -1 empty.
    WriteThumbTable(run, stream, 0, run.z);
    const QStringList lines = LinesOf(stream.Bytes());

    // Five lines are the smallest table there is: head, row start, row end, table end and div end.
    // The checks on the first and last lines rely on it.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.first(), QStringLiteral("<TABLE border=\"0\" cellpadding=\"2\" cellspacing=\"2\">"));
    // The closing div has no partner in these lines; its opening tag is written by the page before
    // the table starts.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{"</TR>", "</TABLE>", "</div>"}));
    EXPECT_EQ(RowShapes(lines), c.rows);
    // RowShapes lists only rows that were closed, so comparing with the number of row starts
    // catches one left open.
    EXPECT_EQ(lines.count(QStringLiteral("<TR>")), c.rows.size());
    // The value reported is the position of a row's first item: twelve items in five columns start
    // rows at 0, 5 and 10, so 10 remains. The recording port starts at -1, which is what an empty
    // table leaves.
    EXPECT_EQ(scope.port.progressValue, c.lastProgress);

    // Every item must be linked exactly once and in list order, whatever the split into rows.
    QStringList expectedTargets;
    for (int i = 0; i < c.items; ++i)
        expectedTargets << QStringLiteral("html/p%1.html").arg(i);
    EXPECT_EQ(ThumbTargets(lines), expectedTargets);
}

// The cases sit around the row borders. Five items in five columns fill one row without an empty
// one after it, a sixth opens a second row, and an empty list still gets one row without cells.
INSTANTIATE_TEST_SUITE_P(
    Layouts, IndexTableLayout,
    ::testing::Values(
        LayoutCase{12, 5, true, {"T5", "C5", "T5", "C5", "T2", "C2"}, 10},
        LayoutCase{3, 5, true, {"T3", "C3"}, 0},
        LayoutCase{0, 5, true, {""}, -1},
        LayoutCase{5, 5, false, {"T5"}, 0},
        LayoutCase{6, 5, false, {"T5", "T1"}, 5},
        LayoutCase{2, 1, true, {"T1", "C1", "T1", "C1"}, 1},
        LayoutCase{4, 10, false, {"T4"}, 0},
        // Column counts below 1 (a damaged settings file) mean one column:
        // never an endless loop.
        LayoutCase{3, 0, false, {"T1", "T1", "T1"}, 2},
        LayoutCase{3, -4, false, {"T1", "T1", "T1"}, 2}));

TEST_F(IndexFixture, TableOfAPageRangeListsThatRangeOnly)
{
    AddNumbered(25);
    RizadiStrings::NumberColumns = 4;
    RizadiHTML::PageStream stream;
    // Positions 20 to 24 are five items: four fill the first row and one is left for the second,
    // each followed by its caption row.
    WriteThumbTable(run, stream, 20, 24);
    const QStringList lines = LinesOf(stream.Bytes());
    EXPECT_EQ(RowShapes(lines), (QStringList{"T4", "C4", "T1", "C1"}));
    EXPECT_EQ(ThumbTargets(lines), (QStringList{"html/p20.html", "html/p21.html", "html/p22.html",
                                                "html/p23.html", "html/p24.html"}));
}

TEST_F(IndexFixture, EmptyTableIsHeadRowAndEnd)
{
    // Three different numbers show that no setting lands in another's attribute, and the 0 must be
    // written out rather than dropped.
    RizadiStrings::TableBorder = 3;
    RizadiHTML::CellPadding = 0;
    RizadiHTML::CellSpacing = 7;
    RizadiHTML::PageStream stream;
    WriteThumbTable(run, stream, 0, -1);
    EXPECT_EQ(LinesOf(stream.Bytes()),
              (QStringList{"<TABLE border=\"3\" cellpadding=\"0\" cellspacing=\"7\">", "<TR>", "</TR>",
                           "</TABLE>", "</div>"}));
}

TEST_F(IndexFixture, ThumbnailCellWithoutFrame)
{
    // The ampersand has to come out escaped in both places the description is used, the link title
    // and the alternative text.
    Add(QStringLiteral("beach.jpg"), QStringLiteral("Sun & sea"));
    RizadiStrings::PosInTable = QStringLiteral("top");
    RizadiStrings::ThumbsBorder = 2;
    EXPECT_EQ(IndexPages::ThumbCellLines(run, *run.MyImgFiles[0]),
              (QStringList{"<TD valign=\"top\">", "<div align=\"center\">",
                           "<A HREF=\"html/beach.html\" title=\"Sun &amp; sea\"><IMG width=\"100\" "
                           "height=\"75\" SRC=\"mini/beachsmall.jpg\" border=\"2\" alt=\"Sun &amp; sea\"></A> ",
                           "</div>", "</TD>"}));
}

TEST_F(IndexFixture, ThumbnailCellWithoutThumbnailsHoldsOnlyTheLink)
{
    Add(QStringLiteral("beach.jpg"));
    RizadiStrings::CreaMin = false;
    const QStringList lines = IndexPages::ThumbCellLines(run, *run.MyImgFiles[0]);
    ASSERT_EQ(lines.size(), 5);
    // The link remains but has no picture inside. An empty description becomes a single blank in
    // the title.
    EXPECT_EQ(lines[2], QStringLiteral("<A HREF=\"html/beach.html\" title=\" \"></A> "));
}

TEST_F(IndexFixture, PosInTableCannotLeaveItsAttribute)
{
    Add(QStringLiteral("beach.jpg"));
    // The quote after "top" would end the attribute early and turn the rest into a new one.
    // Escaped, the whole text remains the value of valign.
    RizadiStrings::PosInTable = QStringLiteral("top\" onmouseover=\"x()");
    const QStringList lines = IndexPages::ThumbCellLines(run, *run.MyImgFiles[0]);
    EXPECT_EQ(lines[0], QStringLiteral("<TD valign=\"top&quot; onmouseover=&quot;x()\">"));
}

namespace {
void LoadFrame()
{
    using namespace RizadiFichiers;
    // A new QImage has undefined pixels, so it is filled. All widths and heights below differ from
    // one another, and a number in the expected lines therefore points to one side of one piece.
    auto pic = [](int w, int h) { QImage i(w, h, QImage::Format_ARGB32); i.fill(Qt::gray); return i; };
    FrameTopLeft = pic(11, 12);
    FrameTop = pic(3, 13);
    FrameTopRight = pic(14, 15);
    FrameLeft = pic(16, 4);
    FrameRight = pic(17, 5);
    FrameBottomLeft = pic(18, 19);
    FrameBottomCenterLeft = pic(20, 21);
    FrameBottom = pic(6, 22);
    FrameBottomCenterRight = pic(23, 24);
    FrameBottomRight = pic(25, 26);
}
} // namespace

TEST_F(IndexFixture, FramedCellIsThirtyThreeLinesAroundTheThumbnail)
{
    Add(QStringLiteral("beach.jpg"), QStringLiteral("Sun"));
    LoadFrame();
    RizadiFichiers::CadreName = QStringLiteral("Gold");
    // Three rows of a table surround the plain five-line cell, which sits in the middle row
    // between the left and right pieces. Top and bottom pieces that stretch give only their
    // height, side pieces only their width. The bottom row nests a second table, where two fixed
    // pieces flank one that takes the remaining width.
    const QStringList expected = {
        "<TD>",
        "<div align=\"center\">",
        "<TABLE cellspacing=\"0\" cellpadding=\"0\">",
        "<TR>",
        "<TD width=11 height=12 background=\"files/Goldtopleft.gif\"></TD>",
        "<TD height=13 background=\"files/Goldtop.gif\"></TD>",
        "<TD width=14 height=15 background=\"files/Goldtopright.gif\"></TD>",
        "</TR>",
        "<TR>",
        "<TD width=16 background=\"files/Goldleft.gif\"></TD>",
        "<TD valign=\"middle\">",
        "<div align=\"center\">",
        "<A HREF=\"html/beach.html\" title=\"Sun\"><IMG width=\"100\" height=\"75\" SRC=\"mini/beachsmall.jpg\" "
        "border=\"1\" alt=\"Sun\"></A> ",
        "</div>",
        "</TD>",
        "<TD width=17 background=\"files/Goldright.gif\"></TD>",
        "</TR>",
        "<TR>",
        "<TD width=18 height=19 background=\"files/Goldbottomleft.gif\"></TD>",
        "<TD>",
        "<TABLE height=22 width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">",
        "<TR>",
        "<TD width=20><img src=\"files/Goldbottomcenterleft.gif\"></TD>",
        "<TD width=\"100%\" background=\"files/Goldbottom.gif\"></TD>",
        "<TD width=23><img src=\"files/Goldbottomcenterright.gif\"></TD>",
        "</TR>",
        "</TABLE>",
        "</TD>",
        "<TD width=25 height=26 background=\"files/Goldbottomright.gif\"></TD>",
        "</TR>",
        "</TABLE>",
        "</div>",
        "</TD>",
    };
    const QStringList lines = IndexPages::ThumbCellLines(run, *run.MyImgFiles[0]);
    // Checked on its own so that a missing or extra line shows up as a plain number before the
    // long list comparison.
    EXPECT_EQ(lines.size(), 33);
    EXPECT_EQ(lines, expected);
}

TEST_F(IndexFixture, FrameNoneIsMatchedWithoutRegardToCase)
{
    Add(QStringLiteral("beach.jpg"));
    RizadiFichiers::CadreName = QStringLiteral("<NONE>");
    // Five lines are the size of a cell without a frame; a framed one would have 33.
    EXPECT_EQ(IndexPages::ThumbCellLines(run, *run.MyImgFiles[0]).size(), 5);
}

TEST_F(IndexFixture, FramePieceNamesAreEscapedAsAddresses)
{
    Add(QStringLiteral("beach.jpg"));
    LoadFrame();
    RizadiFichiers::CadreName = QStringLiteral("Old \"gold\"");
    // The callback supplies the piece names, here with blanks and quotes. In the address these
    // must turn into %20 and %22, or the quote would end the attribute.
    run.GetDestinationCadreName = [](const QString& piece) {
        return QStringLiteral("Old \"gold\"") + piece + QStringLiteral(".gif");
    };
    const QStringList lines = IndexPages::ThumbCellLines(run, *run.MyImgFiles[0]);
    EXPECT_EQ(lines[4], QStringLiteral("<TD width=11 height=12 background=\"files/Old%20%22gold%22topleft.gif\"></TD>"));
}

TEST_F(IndexFixture, FramePieceNotLoadedIsANilObject)
{
    Add(QStringLiteral("beach.jpg"));
    LoadFrame();
    // A null image stands for a piece that was not loaded. One missing piece out of ten is enough
    // to fail the cell.
    RizadiFichiers::FrameBottomRight = QImage();
    RizadiFichiers::CadreName = QStringLiteral("Gold");
    // The exception reaches the caller here because the cell is built directly; a whole run turns
    // such a failure into a report.
    EXPECT_THROW(IndexPages::ThumbCellLines(run, *run.MyImgFiles[0]), framework::NilObjectException);
}

TEST_F(IndexFixture, ItemWithoutThumbnailFileIsANilObject)
{
    Add(QStringLiteral("beach.jpg"));
    // An empty folder item takes the place of the thumbnail, and the range 0 to 0 makes the table
    // write just that one item.
    run.TheMini = [](const framework::FolderItem&) { return framework::FolderItem(); };
    RizadiHTML::PageStream stream;
    EXPECT_THROW(WriteThumbTable(run, stream, 0, 0), framework::NilObjectException);
}

TEST_F(IndexFixture, ItemsOfPageSplitTheList)
{
    // The ranges hold first and last position, both included, with one entry for each page. A last
    // position below the first means an empty page.
    struct Case {
        bool limit;
        int perPage;
        int pages;
        int z;
        std::vector<std::pair<int, int>> ranges;
    };
    // The first case ends at 44 because 40 to 59 is cut at the end of the list. In the last one
    // page 1 would start at 1000; it is held at 45, one past the end, with 44 as last position, so
    // the page is empty.
    const std::vector<Case> cases = {
        {true, 20, 3, 44, {{0, 19}, {20, 39}, {40, 44}}},
        {true, 20, 1, 19, {{0, 19}}},
        {true, 20, 2, 20, {{0, 19}, {20, 20}}},
        {false, 20, 1, 44, {{0, 44}}},
        {true, 20, 1, -1, {{0, -1}}},
        // No limit below one item a page: the whole list on the single page.
        {true, 0, 1, 9, {{0, 9}}},
        {true, -5, 1, 9, {{0, 9}}},
        // A page size raised while pages are written never reaches past the list.
        {true, 1000, 3, 44, {{0, 44}, {45, 44}, {45, 44}}},
    };
    for (const Case& c : cases) {
        // ItemsOfPage takes the limit and the page size from the global settings, while the page
        // count and the last position come as arguments.
        RizadiStrings::LimitImagePage = c.limit;
        RizadiStrings::NumberImagePage = c.perPage;
        for (int p = 0; p < c.pages; ++p) {
            const auto r = IndexPages::ItemsOfPage(p, c.pages, c.z);
            EXPECT_EQ(std::make_pair(r.first, r.last), c.ranges[static_cast<size_t>(p)])
                << "limit " << c.limit << " per page " << c.perPage << " z " << c.z << " page " << p;
        }
    }
}
