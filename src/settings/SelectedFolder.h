#pragma once
// The picture folder of the current document, and the one test every part
// of the program uses to tell whether a folder is that folder.
#include "framework/FolderItem.h"

namespace RizadiFichiers {

// The picture folder; nil when none is chosen.
inline framework::FolderItem SelectedFolder;

// True when `folder` is the picture folder: both name the same folder once
// symbolic links are resolved, compared exactly (Linux file names differ by
// their case). False when either is nil.
bool IsSelectedFolder(const framework::FolderItem& folder);

}  // namespace RizadiFichiers
