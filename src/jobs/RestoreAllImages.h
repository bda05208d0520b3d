#pragma once
// The restore job: for every picture of the folder (the checked ones when it
// is the document's folder) that has a backup in the originals folder, the
// backup goes back in the picture's place under the same name, with its
// exact bytes. The originals folder is deleted once it is empty.
//
// The picture is replaced in one step (the backup is moved beside it under a
// temporary name, then renamed over it), so a move that fails leaves the
// picture as it was. When the originals folder is the picture folder itself
// nothing is restored and nothing deleted.
#include "jobs/BatchJob.h"

class RestoreAllImages : public BatchJob {
public:
    RestoreAllImages();

    static QString EventTitle();
    static QString EventDescription();

    // Puts `backup` in the place of `picture` (same folder and name as
    // `picture`). False, with both files as they were, when it cannot.
    static bool RestoreOne(const framework::FolderItem& backup, const framework::FolderItem& picture);

protected:
    void Body() override;
};
