/*
 * Compares a folder with the current SelectedFolder through framework::SameItem.
 */
#include "settings/SelectedFolder.h"

namespace RizadiFichiers {

bool IsSelectedFolder(const framework::FolderItem& folder)
{
    return framework::SameItem(SelectedFolder, folder);
}

}  // namespace RizadiFichiers
