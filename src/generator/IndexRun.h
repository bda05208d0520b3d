#pragma once

// The pieces of the index page run, as plain functions over one IndexRun:
// the page loop, the items of a page, the thumbnail table with its frame,
// links and captions, the thumbnail list, the page navigation line and the
// slideshow link line.
//
// Everything the run needs of the generation job (its items, folders,
// prefixes and page count, and its shared page parts) is gathered in an
// IndexRun, so the writers can be driven by the job (IndexPages.h) or, in
// the HTML preview and the tests, by a run made by hand.  Settings globals
// are read at each use, never copied.

#include <QString>

#include <functional>
#include <vector>

#include "document/MyImageItemType.h"
#include "framework/FolderItem.h"
#include "generator/PageStream.h"

class MakeAllHTML;

namespace IndexPages {

// What the index writers read of one generation run, and the services they
// call on it.
struct IndexRun {
    framework::FolderItem MyImagesFolder;  // the picture folder
    framework::FolderItem MyIndexFolder;   // receives the index pages
    std::vector<MyImageItemRef> MyImgFiles;  // items 0 to z
    qint32 NumberPages = 1;                // index pages, at least 1
    qint32 z = -1;                         // last item index, -1 without items
    qint32 maxi = 0;                       // progress maximum of every page
    qint32 MaxWidth = 0;                   // largest item width
    qint32 MaxHeight = 0;                  // largest item height
    QString Dif_IdxF_HTMLF;                // index folder -> HTML folder, not escaped
    QString Dif_IdxF_PictF;                // index folder -> decoration files, not escaped
    QString PageNum;                       // number text of the page being written

    // The relative address from a page in `from` to `to`, not escaped.
    std::function<QString(const framework::FolderItem& from, const framework::FolderItem& to)>
        DifFold;
    // The shared page parts.
    std::function<void(RizadiHTML::PageStream&, const QString& title, bool indexPage,
                       const QString& refresh, qint32 delay)>
        EcrireHEAD;
    std::function<void(const framework::FolderItem& folder, RizadiHTML::PageStream&,
                       bool indexPage, const QString& filesPrefix)>
        EcrireTitle;
    std::function<void(RizadiHTML::PageStream&, const framework::FolderItem& folder,
                       bool indexPage, const QString& filesPrefix)>
        EcrireSupport;
    // The thumbnail file of a picture file (nil when it has none).
    std::function<framework::FolderItem(const framework::FolderItem& picture)> TheMini;
    // The name of an item's own page in the HTML folder; when not set,
    // RizadiHTML::NewNameHTML of its file name.
    std::function<QString(const MyImageItemType& item)> PageName;
    // The site names of the chosen frame set's pieces and arrow set's arrows.
    std::function<QString(const QString& piece)> GetDestinationCadreName;
    std::function<QString(const QString& which)> GetDestinationNextPreviousName;
    // Moves an earlier page out of the way; true only when it has moved
    // (where it went in the second argument, when told).
    std::function<bool(const framework::FolderItem& file, QString* whereInTrash)> MoveFileToTrash;
    // Told of each item that was moved out of a page's way, and where it is now.
    std::function<void(const framework::FolderItem& file, const QString& whereInTrash)> NoteMovedToTrash;
    // Copies of the lightbox scripts into the picture folder (display modes 4 and 5).
    std::function<void(const framework::FolderItem& folder)> CreateLightbox;
    std::function<void(const framework::FolderItem& folder)> CreateLightbox2;
};

// The location code of every report of the index page run.
inline const QString kIndexErrorCode = QStringLiteral("MKALIX");

// The run of a generation job: its properties and its services.
IndexRun RunOf(MakeAllHTML& job);

// ---- The page loop

// Writes all index pages of `run` (see IndexPages::MakeIndexPages).
// Always returns normally; failures are reported with "MKALIX".
void WriteIndexPages(IndexRun& run);

// The item range of page `pageIndex` (0-based): first and last item index;
// last < first when the page holds no item.
struct PageRange {
    qint32 first = 0;
    qint32 last = -1;
};
PageRange ItemsOfPage(qint32 pageIndex, qint32 numberPages, qint32 z);

// ---- The thumbnail table

// Cells per table row: RizadiStrings::NumberColumns, at least 1.
qint32 ColumnsPerRow();

// Which row of the table a link belongs to: the lightbox 2 group differs.
enum class ThumbRow { Thumbnail, Caption };

// The link target (the HREF text) and the further attributes of an item's
// thumbnail or caption link.  `pageNum` is the number text of the index page
// being written (the PHP and ASP pages link back to it). In the lightbox
// modes a movie's link is a plain link to the movie file: the lightbox
// shows pictures only.
struct ThumbLink {
    QString target;
    QString attributes;
};
ThumbLink ThumbLinkFor(const IndexRun& run, const MyImageItemType& item, ThumbRow row,
                       const QString& pageNum);

// Writes the table of items first..last, from its TABLE tag to the "</div>"
// that closes the block opened before it.
void WriteThumbTable(IndexRun& run, RizadiHTML::PageStream& stream, qint32 first, qint32 last);

// The lines of one thumbnail cell (5 lines, or 33 with a frame set).
QStringList ThumbCellLines(const IndexRun& run, const MyImageItemType& item);

// The pieces of a thumbnail cell, for pages that make their own cells:
// True when a frame set is chosen (RizadiFichiers::CadreName).
bool FrameChosen();
// The picture cell around its content line (5 lines, the content third).
QStringList PictureCellLines(const QString& content);
// `cell` framed by the ten pieces of the chosen frame set: a three-row
// table whose corner and side cells carry the pieces, with the loaded
// pieces' pixel sizes. `pieceAddress` gives a piece's escaped address from
// its name ("topleft", "top", ...). Throws NilObjectException when a piece
// is not loaded.
struct FrameForm {
    bool centred = true;                 // the frame's table in a centred division
    bool bottomTableOnCellLine = false;  // the bottom row's inner table on its cell's line
};
QStringList FramedCellLines(const QStringList& cell,
                            const std::function<QString(const QString& piece)>& pieceAddress,
                            const FrameForm& form);

// A thumbnail table made of given cells: the lines of item i's thumbnail
// cell and of its caption cell (asked for only when caption rows are
// wanted), and, optionally, what to do as a row begins.
struct TableCells {
    std::function<QStringList(qint32 item)> thumbnail;
    std::function<QStringList(qint32 item)> caption;
    std::function<void(qint32 rowStart)> rowStarted;
};
// Writes the table of items first..last with `cells`, from its TABLE tag to
// the "</div>" that closes the block opened before it.
void WriteTable(RizadiHTML::PageStream& stream, qint32 first, qint32 last, const TableCells& cells);

// The caption text of an item (its parts joined by "<br>").
// `pageName` is the name of the item's page (NewNameHTML of its file name
// when empty).
QString CaptionText(const MyImageItemType& item, const QString& pageName = QString());
// The lines of one caption cell.
QStringList CaptionCellLines(const IndexRun& run, const MyImageItemType& item);

// True when any of the four caption settings asks for a caption row.
bool CaptionRowsWanted();

// ---- The list, the navigation line and the slideshow link

// The list line of items first..last (one link per item, nothing between).
QString ListLine(IndexRun& run, qint32 first, qint32 last);

// The navigation line of page `pageIndex`; empty when the run has one page
// (then no line is written).
QString NavigationLine(const IndexRun& run, qint32 pageIndex, const QString& previousAddress,
                       const QString& nextAddress);

// The line that links to the first slideshow page.
QString SlideshowLine(const IndexRun& run);

// The name of the item's own page (IndexRun::PageName).
QString PageNameOf(const IndexRun& run, const MyImageItemType& item);

// The item at index i of the run; throws NilObjectException when there is
// none (an index beyond z, or an empty slot) or it has no file.
const MyImageItemType& ItemOfRun(const IndexRun& run, qint32 i);

} // namespace IndexPages
