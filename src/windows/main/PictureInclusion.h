#pragma once
// Inclusion and deletion of pictures: the two changes of the picture folder
// that the main window makes together with the document.
//
// An item's check mark is also a place on disk: a checked picture lies in
// the picture folder, an unchecked one in the skipped folder
// (RizadiFichiers::SkippedFolderItem). ActionCell moves the file when the
// check box of a row and its item disagree; the folder reading relies on
// that placement to give the check marks back without any document.
//
// A move never replaces a file: when the other folder already holds a file
// of that name, nothing moves, the item keeps its file and its check mark,
// and the failure (framework::IOError, naming the file and the reason) goes
// up to the caller, which reports it and shows the item's check mark again.
#include <QtGlobal>

namespace PictureInclusion {

// Carries the check box of row `row` (`box`, the state it shows) over to the
// disk. Creates the skipped folder for the first picture left out; deletes
// it when the last picture taken back in leaves it empty. A picture taken
// back in gets its thumbnail file; when the thumbnails are current and its
// thumbnail is missing, it is made. Touches neither the list, nor the
// preview, nor any flag, nor the descriptions file.
// Throws NilObjectException for a row without item or file, or without a
// picture folder or skipped folder; IOError when the file cannot move.
void ActionCell(qint32 row, bool box);

// The image list as the deletion sees it (the main window).
class ImageListRows {
public:
    virtual ~ImageListRows() = default;
    // The selected row; -1 for none.
    virtual qint32 ListIndex() const = 0;
    // Removes item `row` from the document (the later ones move up, and
    // RizadiFichiers::n goes down) and row `row` from the list, together:
    // row i stays item i.
    virtual void RemoveItem(qint32 row) = 0;
    // Selects a row (-1: none), which shows that row's item.
    virtual void SelectRow(qint32 row) = 0;
    virtual void ResizeThenRefreshPicture() = 0;
    // The corrected-picture flag and the toolbar items that follow it.
    virtual void MakeDirty(bool dirty) = 0;
};

// The row selected after a deletion: `last` the row shown before it,
// `remaining` the rows left. The row that followed the deleted one (now at
// its place), else the new last row, else none (-1).
qint32 SelectionAfterDelete(qint32 last, qint32 remaining);

// Moves the selected row's file to the Trash and removes the item from the
// document and the list, its thumbnail file deleted, then selects the row
// that takes its place, rewrites the descriptions file and marks the
// document changed. No row, no file: nothing. When the file is still there
// after the move, the failure is reported ("BVLRMV") and nothing changes.
// Unsaved corrections of the deleted picture are dropped: they are never
// written into the file of the item that takes its place. True when the
// item was deleted.
bool DeleteThisPicture(ImageListRows& list);

}  // namespace PictureInclusion
