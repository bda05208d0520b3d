#pragma once
// Which files and folders the program works on. Every step that walks a
// picture folder (the folder read, the site, every batch job, the preview)
// asks these tests, so they all agree on what a picture or a movie is.
#include "framework/FolderItem.h"

#include <QStringList>

namespace RizadiFichiers {

// Accepted picture or movie, by file type (framework::FileType: the Finder
// type, else what the content shows) or name ending, per the accepted-kind
// preferences. Folders are never accepted.
bool Filtrer(const framework::FolderItem& item);
// Accepted movie rather than picture.
bool FiltrerMovie(const framework::FolderItem& item);
// Whether the folder browser lists this item.
bool FilterFolder(const framework::FolderItem& item);
// Whether an accepted file of the folder has a name too long for its
// thumbnail's name (affix + name > 254 characters). With `tooLong`, the walk
// goes through the whole folder and gives every such name, in its order.
bool CheckLength(const framework::FolderItem& folder, QStringList* tooLong = nullptr);

}  // namespace RizadiFichiers
