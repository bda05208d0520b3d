#pragma once

// The gallery document held in memory: its items, the document file, the
// picture folder and the special folders resolved for it, and the decoration
// pictures loaded for the current settings.  One document at a time; every
// part of the program reads and assigns these directly.

#include <QImage>
#include <QString>
#include <vector>

#include "document/MyImageItemType.h"
#include "framework/FolderItem.h"
#include "pictures/DecorationPictures.h"
#include "settings/SelectedFolder.h"

namespace RizadiFichiers {

// The document's items, index 0 to n, in the image list's row order.
// Readers go from 0 to n and never by the vector's own size: while a read
// is running the vector may be longer than n + 1 (elements beyond n are
// null or stale and are not part of the document).
inline std::vector<MyImageItemRef> MyImageFiles;
// Upper index of the items (count - 1); -1 when there is none.
inline qint32 n = -1;

// The gallery document file; nil for an untitled document.
inline framework::FolderItem Doc;
// The picture folder (SelectedFolder, IsSelectedFolder): settings/SelectedFolder.h.

// Special folders of the picture folder (references only: resolving them
// neither tests nor creates them).
inline framework::FolderItem OriginalsFolderItem;
inline framework::FolderItem SkippedFolderItem;
inline framework::FolderItem FilesFolderItem;

// First index page written by the last generation of the picture folder.
inline framework::FolderItem index;

// The folder being chosen comes from the recent-folder menu.
inline bool DirCalledFromHistory = false;
// How many times a folder was made the picture folder (SaveOrigin went
// through): a caller tells by it whether its choice was taken.
inline quint64 FoldersChosen = 0;
// RizadiStrings::DirtyDoc's mark count when the document was last just the
// picture folder as chosen and read, with nothing changed since: a document
// marked changed no later than that holds no change of the user's.
inline quint64 FolderAsReadMarks = 0;
// Name of the slideshow movie's folder inside the picture folder.
inline QString MovieDir;

// Decoration pictures loaded for the current settings, banner and badge:
// pictures/DecorationPictures.h.

// The item at index i when 0 <= i <= n and the slot is filled, else null.
inline MyImageItemRef ItemAt(qint32 i)
{
    if (i < 0 || i > n || static_cast<size_t>(i) >= MyImageFiles.size())
        return nullptr;
    return MyImageFiles[static_cast<size_t>(i)];
}

} // namespace RizadiFichiers
