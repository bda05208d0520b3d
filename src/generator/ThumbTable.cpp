// The thumbnail table of the index pages: one row of thumbnail cells per
// group of NumberColumns items, each optionally framed by the ten pieces of
// the chosen frame set, with a row of caption cells under each, and the link
// of every thumbnail and caption.

#include <QStringList>

#include <algorithm>

#include "app/base/RizadiInterface.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "generator/IndexRun.h"
#include "generator/RizadiHTML.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/FileFilters.h"
#include "settings/Settings.h"

namespace IndexPages {

namespace {

// Takes 64 bits so that a sum made in 64 bits, such as the pop-up window's width plus 30, is
// formatted without narrowing.
QString Str(qint64 n)
{
    return QString::number(n);
}

// The width or height of a loaded decoration picture; a picture that is not
// loaded is a nil object.
const QImage& Loaded(const QImage& picture)
{
    // A null QImage reports a width and height of 0, so without this test the frame cells would be
    // written with zero sizes instead of stopping the page.
    if (picture.isNull())
        throw framework::NilObjectException(QStringLiteral("decoration picture not loaded"));
    return picture;
}

// The address of a frame piece's copy in the site.
QString PieceAddress(const IndexRun& run, const QString& piece)
{
    if (!run.GetDestinationCadreName)
        throw framework::NilObjectException(QStringLiteral("no frame piece names"));
    // The prefix and the piece's name are joined first and escaped together, so the result goes
    // into a background or src attribute as it is.
    return RizadiHTML::OSize(run.Dif_IdxF_PictF + run.GetDestinationCadreName(piece));
}

} // namespace

bool FrameChosen()
{
    return !RizadiFichiers::IsNoneName(RizadiFichiers::CadreName);
}

// Never below 1, because WriteTable moves on by this count: a step of 0 or less would keep its
// loop from ending. A setting of 0 or -3 gives 1, a setting of 4 gives 4.
qint32 ColumnsPerRow()
{
    return std::max<qint32>(1, RizadiStrings::NumberColumns);
}

// Tests the same four settings as CaptionText. A new caption part needs its setting in both
// places, or the row that should show it may not be written.
bool CaptionRowsWanted()
{
    return RizadiStrings::PutDescription || RizadiFichiers::ImagesAndTexts
           || RizadiFichiers::ImagesDimensions || RizadiStrings::FilesSizes;
}

// The mode 1 link and the caption both take the page's name from here, so a change to the naming
// reaches the two together.
QString PageNameOf(const IndexRun& run, const MyImageItemType& item)
{
    return run.PageName ? run.PageName(item) : RizadiHTML::NewNameHTML(item.Chemin.Name());
}

// Checks from the outside in: the index, then the reference, then the item's file. Callers may
// therefore use Chemin without testing it again. What comes back is the run's own item, not a
// copy.
const MyImageItemType& ItemOfRun(const IndexRun& run, qint32 i)
{
    if (i < 0 || static_cast<size_t>(i) >= run.MyImgFiles.size())
        throw framework::OutOfBoundsException(QStringLiteral("item %1 of the run").arg(i));
    const MyImageItemRef& item = run.MyImgFiles[static_cast<size_t>(i)];
    if (!item)
        throw framework::NilObjectException(QStringLiteral("item %1 of the run").arg(i));
    if (item->Chemin.IsNil())
        throw framework::NilObjectException(QStringLiteral("item %1 has no file").arg(i));
    return *item;
}

// The mode decides the target: 0, 4 and 5 link to the picture file, 1 to the item's own page, 2
// and 3 to a server script that receives the picture in its query. The row matters only in mode 5,
// and the window setting only in modes 1 to 3.
ThumbLink ThumbLinkFor(const IndexRun& run, const MyImageItemType& item, ThumbRow row,
                       const QString& pageNum)
{
    ThumbLink link;
    const qint32 mode = RizadiHTML::ImagesInHTML;

    // The lightbox shows pictures only: a movie opens as the file itself.
    const bool lightbox = (mode == 4 || mode == 5) && !RizadiFichiers::FiltrerMovie(item.Chemin);
    // Mode 5 puts thumbnails and captions in two lightbox groups, so that a picture linked from
    // both rows does not come up twice while paging through one group. A movie gets no attribute
    // here but still takes the direct file branch below, which tests the mode alone.
    if (lightbox && mode == 4)
        link.attributes = QStringLiteral(" rel=\"lightbox\"");
    else if (lightbox)
        link.attributes = row == ThumbRow::Thumbnail ? QStringLiteral(" rel=\"lightbox[minis]\"")
                                                     : QStringLiteral(" rel=\"lightbox[txt]\"");

    const QString name = item.Chemin.Name();
    if (mode == 0 || mode == 4 || mode == 5) {
        // The picture file itself; never a new window or a pop-up.
        if (!run.DifFold)
            throw framework::NilObjectException(QStringLiteral("no relative links"));
        link.target = RizadiHTML::OSize(run.DifFold(run.MyIndexFolder, item.Chemin));
        return link;
    }
    // An unknown mode is not a failure: the link goes back with nothing filled in.
    if (mode < 1 || mode > 3)
        return link;

    // The prefix and the file name are escaped as addresses, so that neither
    // can end the HREF value or the script's string.
    const QString prefix = RizadiHTML::OSize(run.Dif_IdxF_HTMLF);
    QString page;
    if (mode == 1) {
        page = prefix + RizadiHTML::OSize(PageNameOf(run, item));
    } else {
        // For an 800 by 600 picture on page "2" in mode 2, this gives the prefix, then
        // images.php?img= with the escaped name, then &width=800&height=600&index=2.
        page = prefix + (mode == 2 ? QStringLiteral("images.php?img=") : QStringLiteral("images.asp?img="))
               + RizadiHTML::OSize(name) + QStringLiteral("&width=") + Str(item.Width)
               + QStringLiteral("&height=") + Str(item.Height) + QStringLiteral("&index=")
               + pageNum;
    }

    const qint32 targetWindow = RizadiStrings::PutTargetWindow;
    if (targetWindow == 2) {
        // The window is asked for larger than the picture: 800 by 600 gives '830','750'. The page
        // address sits in a quoted script string, hence the further pass through ScriptAddress.
        // The sums are made in 64 bits so that they cannot overflow.
        link.target = QStringLiteral("javascript:OpenWindow('") + RizadiHTML::ScriptAddress(page)
                      + QStringLiteral("','")
                      + Str(qint64(item.Width) + 30) + QStringLiteral("','")
                      + Str(qint64(item.Height) + 150) + QStringLiteral("')");
    } else {
        link.target = page;
        // The first quote in this text ends the HREF value and the value of target is left open,
        // so it counts on a closing quote being written right after link.target.
        if (targetWindow == 1)
            link.target += QStringLiteral("\" target=\"_blank");
    }
    return link;
}

QStringList ThumbCellLines(const IndexRun& run, const MyImageItemType& item)
{
    // The thumbnail link line.
    const ThumbLink link = ThumbLinkFor(run, item, ThumbRow::Thumbnail, run.PageNum);
    // These stay empty when CreaMin is off, and the link is then built without a thumbnail's
    // address or size.
    QString picture, width, height;
    if (RizadiStrings::CreaMin) {
        if (!run.TheMini || !run.DifFold)
            throw framework::NilObjectException(QStringLiteral("no thumbnail file"));
        const framework::FolderItem mini = run.TheMini(item.Chemin);
        if (mini.IsNil())
            throw framework::NilObjectException(QStringLiteral("no thumbnail file"));
        picture = RizadiHTML::OSize(run.DifFold(run.MyIndexFolder, mini));
        width = Str(item.WidthMini);
        height = Str(item.HeightMini);
    }
    // The closing tag is added by hand here, where the last argument is false; CaptionCellLines
    // passes true and adds none.
    const QString linkLine =
        RizadiHTML::HtmlLink(link.target, QString(), RizadiHTML::Htmlize(item.Description), QString(),
                             link.attributes, picture, width, height, RizadiStrings::ThumbsBorder, false)
        + QStringLiteral("</A> ");

    const QStringList inner = PictureCellLines(linkLine);
    if (!FrameChosen())
        return inner;
    return FramedCellLines(inner, [&run](const QString& piece) { return PieceAddress(run, piece); }, FrameForm());
}

// Gives a complete cell, opening and closing TD included. It serves as it stands in an unframed
// table and as the middle cell of a framed one.
QStringList PictureCellLines(const QString& content)
{
    return {
        QStringLiteral("<TD valign=\"") + RizadiHTML::AttrEscape(RizadiStrings::PosInTable) + QStringLiteral("\">"),
        QStringLiteral("<div align=\"center\">"),
        content,
        QStringLiteral("</div>"),
        QStringLiteral("</TD>"),
    };
}

// Builds a nested table of three rows: the top pieces, then the left piece, the cell and the right
// piece, then the bottom pieces. The lines are only collected here, so a decoration picture that
// is not loaded throws before any line of this cell reaches the page.
QStringList FramedCellLines(const QStringList& cell, const std::function<QString(const QString&)>& pieceAddress,
                            const FrameForm& form)
{
    using namespace RizadiFichiers;
    const auto piece = [&pieceAddress](const char* name) { return pieceAddress(QLatin1String(name)); };
    QStringList lines;
    lines << QStringLiteral("<TD>");
    // Opens a div that the second test of form.centred closes near the end; the two must stay
    // paired.
    if (form.centred)
        lines << QStringLiteral("<div align=\"center\">");
    lines << QStringLiteral("<TABLE cellspacing=\"0\" cellpadding=\"0\">") << QStringLiteral("<TR>");
    lines << QStringLiteral("<TD width=") + Str(Loaded(FrameTopLeft).width()) + QStringLiteral(" height=")
                 + Str(Loaded(FrameTopLeft).height()) + QStringLiteral(" background=\"") + piece("topleft")
                 + QStringLiteral("\"></TD>");
    // Only the height is fixed. The width follows the column, and the background repeats across it
    // whatever the thumbnail's size; the left and right pieces do the same with the height.
    lines << QStringLiteral("<TD height=") + Str(Loaded(FrameTop).height()) + QStringLiteral(" background=\"")
                 + piece("top") + QStringLiteral("\"></TD>");
    lines << QStringLiteral("<TD width=") + Str(Loaded(FrameTopRight).width()) + QStringLiteral(" height=")
                 + Str(Loaded(FrameTopRight).height()) + QStringLiteral(" background=\"") + piece("topright")
                 + QStringLiteral("\"></TD>");
    lines << QStringLiteral("</TR>") << QStringLiteral("<TR>");
    lines << QStringLiteral("<TD width=") + Str(Loaded(FrameLeft).width()) + QStringLiteral(" background=\"")
                 + piece("left") + QStringLiteral("\"></TD>");
    // The cell brings its own TD tags, so wrapping it in another TD here would break the row.
    lines << cell;
    lines << QStringLiteral("<TD width=") + Str(Loaded(FrameRight).width()) + QStringLiteral(" background=\"")
                 + piece("right") + QStringLiteral("\"></TD>");
    lines << QStringLiteral("</TR>") << QStringLiteral("<TR>");
    lines << QStringLiteral("<TD width=") + Str(Loaded(FrameBottomLeft).width()) + QStringLiteral(" height=")
                 + Str(Loaded(FrameBottomLeft).height()) + QStringLiteral(" background=\"") + piece("bottomleft")
                 + QStringLiteral("\"></TD>");
    // The bottom edge is a table of its own, as it has three parts where the outer table has one
    // column: two end pieces of fixed width and a middle that takes the rest.
    const QString bottomTable = QStringLiteral("<TABLE height=") + Str(Loaded(FrameBottom).height())
                                + QStringLiteral(" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">");
    // Both branches write the same tags; only the line break between them differs.
    if (form.bottomTableOnCellLine)
        lines << QStringLiteral("<TD>") + bottomTable;
    else
        lines << QStringLiteral("<TD>") << bottomTable;
    lines << QStringLiteral("<TR>");
    lines << QStringLiteral("<TD width=") + Str(Loaded(FrameBottomCenterLeft).width())
                 + QStringLiteral("><img src=\"") + piece("bottomcenterleft") + QStringLiteral("\"></TD>");
    lines << QStringLiteral("<TD width=\"100%\" background=\"") + piece("bottom") + QStringLiteral("\"></TD>");
    lines << QStringLiteral("<TD width=") + Str(Loaded(FrameBottomCenterRight).width())
                 + QStringLiteral("><img src=\"") + piece("bottomcenterright") + QStringLiteral("\"></TD>");
    lines << QStringLiteral("</TR>") << QStringLiteral("</TABLE>") << QStringLiteral("</TD>");
    lines << QStringLiteral("<TD width=") + Str(Loaded(FrameBottomRight).width()) + QStringLiteral(" height=")
                 + Str(Loaded(FrameBottomRight).height()) + QStringLiteral(" background=\"") + piece("bottomright")
                 + QStringLiteral("\"></TD>");
    lines << QStringLiteral("</TR>") << QStringLiteral("</TABLE>");
    if (form.centred)
        lines << QStringLiteral("</div>");
    lines << QStringLiteral("</TD>");
    return lines;
}

// Every part that is switched on adds itself with a leading <br>, so no part needs to know whether
// another came before it.
QString CaptionText(const MyImageItemType& item, const QString& pageName)
{
    QString text;
    if (RizadiStrings::PutDescription && !item.Description.isEmpty())
        text += QStringLiteral("<br>") + RizadiHTML::Htmlize(item.Description);
    if (RizadiFichiers::ImagesAndTexts) {
        const QString name = item.Chemin.Name();
        // Mode 0 shows the file's name; the other modes show the page's name, worked out from the
        // file's name when the caller passes an empty one.
        text += QStringLiteral("<br>")
                + RizadiHTML::Htmlize(RizadiHTML::ImagesInHTML == 0
                                          ? name
                                          : (pageName.isEmpty() ? RizadiHTML::NewNameHTML(name) : pageName));
    }
    if (RizadiFichiers::ImagesDimensions)
        text += QStringLiteral("<br>") + Str(item.Width) + QStringLiteral("x") + Str(item.Height);
    if (RizadiStrings::FilesSizes)
        text += QStringLiteral("<br>(") + item.Size + QStringLiteral(")");
    // Drops the first <br>, which is four characters long: "<br>Sunset<br>800x600" becomes
    // "Sunset<br>800x600". With no part at all the result is simply empty.
    return text.mid(4);
}

QStringList CaptionCellLines(const IndexRun& run, const MyImageItemType& item)
{
    const ThumbLink link = ThumbLinkFor(run, item, ThumbRow::Caption, run.PageNum);
    return {
        QStringLiteral("<TD align=\"center\" valign=\"bottom\">"),
        RizadiHTML::HtmlLink(link.target, CaptionText(item, PageNameOf(run, item)), RizadiHTML::Htmlize(item.Description),
                             QString(), link.attributes, QString(), QString(), QString(), 0, true),
        QStringLiteral("</TD>"),
    };
}

// The callbacks hold the run by reference, which is sound because WriteTable calls them only
// before it returns. ItemOfRun checks each index when its cell is due, so a bad range throws after
// the earlier cells are already written.
void WriteThumbTable(IndexRun& run, RizadiHTML::PageStream& stream, qint32 first, qint32 last)
{
    TableCells cells;
    cells.thumbnail = [&run](qint32 i) { return ThumbCellLines(run, ItemOfRun(run, i)); };
    cells.caption = [&run](qint32 i) { return CaptionCellLines(run, ItemOfRun(run, i)); };
    cells.rowStarted = [](qint32 rowStart) { RizadiInterface::FixValueProgress(rowStart); };
    WriteTable(stream, first, last, cells);
}

// Both ends of the range are included. With first 0, last 6 and three columns, the rows start at
// 0, 3 and 6 and hold 3, 3 and 1 cells. When last is below first, the table is written with one
// empty row.
void WriteTable(RizadiHTML::PageStream& stream, qint32 first, qint32 last, const TableCells& cells)
{
    stream.WriteLine(QStringLiteral("<TABLE border=\"") + Str(RizadiStrings::TableBorder)
                     + QStringLiteral("\" cellpadding=\"") + Str(RizadiHTML::CellPadding)
                     + QStringLiteral("\" cellspacing=\"") + Str(RizadiHTML::CellSpacing)
                     + QStringLiteral("\">"));
    stream.WriteLine(QStringLiteral("<TR>"));

    // 64-bit positions: a row start never wraps around, whatever the settings.
    qint64 rowStart = first;
    while (rowStart <= last) {
        if (cells.rowStarted)
            cells.rowStarted(static_cast<qint32>(rowStart));
        // Read once per row and then used for the cell count, the look-ahead and the step. The
        // setting may change during a yield, and a second reading within the row could skip or
        // repeat items.
        const qint64 columns = ColumnsPerRow();
        // Positions past the last item get no cell.
        const qint64 count = std::min<qint64>(columns, qint64(last) - rowStart + 1);

        for (qint64 column = 0; column < count; ++column) {
            // The whole cell is built before its first line is written, so a failure in the
            // callback never leaves half a cell in the page.
            for (const QString& line : cells.thumbnail(static_cast<qint32>(rowStart + column)))
                stream.WriteLine(line);
            framework::Thread::Yield();
        }
        if (CaptionRowsWanted()) {
            stream.WriteLine(QStringLiteral("</TR>"));
            stream.WriteLine(QStringLiteral("<TR>"));
            // Uses the same count as the thumbnails above, which keeps each caption under its own
            // picture.
            for (qint64 column = 0; column < count; ++column) {
                for (const QString& line : cells.caption(static_cast<qint32>(rowStart + column)))
                    stream.WriteLine(line);
                framework::Thread::Yield();
            }
        }
        // Opens another row only if items remain; the last row is closed after the loop. With
        // three columns and last 6, the rows at 0 and 3 open a next one, and the row at 6 does
        // not, as 9 is past the end.
        if (rowStart + columns <= last) {
            stream.WriteLine(QStringLiteral("</TR>"));
            stream.WriteLine(QStringLiteral("<TR>"));
        }
        framework::Thread::Yield();
        rowStart += columns;
    }

    stream.WriteLine(QStringLiteral("</TR>"));
    stream.WriteLine(QStringLiteral("</TABLE>"));
    // This div is not opened in this function, so it must already be open in the stream when the
    // table is started.
    stream.WriteLine(QStringLiteral("</div>"));
}

} // namespace IndexPages
