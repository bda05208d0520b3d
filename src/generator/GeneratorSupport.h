#pragma once
// Small helpers of the page writers: measuring an item, the thumbnail size
// rule, the failure report of a writer and the end-of-run notice.
#include <QString>
#include <QStringList>

#include <QtGlobal>
#include "framework/FolderItem.h"

#include <exception>
#include <functional>

namespace generator {

// What measuring one file gives (a pure function of the file; thread-safe).
struct ItemMeasure {
    qint32 width = 0;  // 0 when the file cannot be opened
    qint32 height = 0;
    qint64 bytes = 0;  // the file's length
    bool movieOpened = false;
    double durationSeconds = 0;  // movies that opened
    // The item's thumbnail file, as it is on disk: 0 x 0 when none was
    // given or it cannot be read.
    qint32 thumbnailWidth = 0;
    qint32 thumbnailHeight = 0;
    // When the file could not be opened because the system refused it (no
    // permission, gone, not a plain file): the reason of the call that
    // failed. Empty for a file that was read and holds no picture.
    QString readError;
};
// Measures the picture or movie at `path`, and its thumbnail file
// `thumbnail` when one is given.
ItemMeasure MeasureFile(const QString& path, bool movie, const QString& thumbnail = QString());

// The thumbnail display size of a w x h item for the size mode and size of
// the thumbnail settings: the size the thumbnail file is made at from a
// picture of that size (pictures::targetSize: quotients drop their
// fraction, a side never drops below one pixel, an item that cannot be
// opened gives 0 x 0); a mode outside 0..3 leaves wMini and hMini as they are.
void ThumbnailSize(qint32 mode, qint32 t, qint32 w, qint32 h, qint32& wMini, qint32& hMini);

// The size a page shows a measured item's thumbnail at: the size of its
// thumbnail file when that was read, which is the file the page shows
// whatever was done to the picture since it was made (a resize brings a
// 3000 x 2000 picture to 512 x 341, whose own thumbnail would be 150 x 99
// where the file made from the original is 150 x 100); otherwise
// ThumbnailSize of the item's size, by the thumbnail settings of this moment.
void ThumbnailSize(const ItemMeasure& measure, qint32& wMini, qint32& hMini);

// The seconds a slideshow page shows its picture for the stored delay row:
// rows 0..10 are that many seconds, rows 11 and 12 are 20 and 30 seconds.
qint32 SlideshowDelaySeconds(qint32 storedRow);
// The period of a movie's slideshow page: its duration times 1.3, in whole
// seconds (fraction dropped).
qint32 MoviePeriodSeconds(double durationSeconds);

// RizadiStrings::FormatSize of a byte count; files beyond 2 GB keep their size.
QString SizeText(qint64 bytes);

// Writes the made-with badge "support.jpg" into `filesFolder` and sets
// RizadiFichiers::wSupport / hSupport to its size. The badge picture is the
// program's "dadodurerivireve.jpg" of its resources folder
// (framework::ProgramResourcesFolder); kept in RizadiFichiers::SupportImage
// once read. A badge that cannot be read or written leaves the sizes at 0.
void CreateSupport(const framework::FolderItem& filesFolder);

// Makes room for a page file before it is written: a page this program
// wrote earlier (it carries the generator META line) stays where it is until
// the new page, written whole beside it, is renamed over it, so a run that
// fails (a full disk) leaves the earlier page as it was; any other item of
// that name is first moved to the Trash (`trash`, RizadiFichiers::
// MoveFileToTrash when empty), so no file of the user's is ever lost.
// Answers where such an item is now (the place in the Trash, or its own
// path when the Trash did not tell), empty when nothing was moved: the run
// names it in its report. Throws framework::NilObjectException when such an
// item cannot be moved away (the page is then not written).
using TrashFunction = std::function<bool(const framework::FolderItem& file, QString* whereInTrash)>;
QString MakeRoomForPage(const framework::FolderItem& page, const TrashFunction& trash = {});

// The report's line of an item moved out of a page's way: its name and
// where it is now.
QString MovedToTrashLine(const QString& name, const QString& whereInTrash);
// The run's one report of the items moved out of its pages' way (nothing
// when `lines` is empty): shown whatever else the run reports, as the files
// left out are, since it is no failure.
void ReportMovedToTrash(const QStringList& lines, const QString& code);
// True when `page` is a page this program wrote (a plain file carrying the
// generator META line near its start).
bool IsOurPage(const framework::FolderItem& page);

}  // namespace generator
