#pragma once
// The restore job: for every picture of the folder (the checked ones when it
// is the document's folder) that has a backup in the originals folder, the
// backup goes back in the picture's place under the same name, with its
// exact bytes. The originals folder is deleted once it is empty.
//
// Only a backup the program made of that picture is put back, and only over
// the picture itself or what the program wrote over it; a JPEG file written
// from a picture of another name (the copyright stamp's a.jpg from a.png)
// goes once that picture is back. Any other picture is left as it is with
// its backup, and named in the report; so is every item left in the
// originals folder (a backup whose picture was deleted, or is not among
// those restored); then no success notice is posted. A record of the
// originals folder that the program may not use (one it may not write, a
// link, a second name, one too large) is left as it is, and nothing is put
// back until it can be.
//
// The picture is replaced in one step (one rename, or a whole copy that
// takes its name when the originals folder is on another disk), so a move
// that fails leaves the picture as it was. When the originals folder is the
// picture folder itself nothing is restored and nothing deleted.
#include "jobs/BatchJob.h"
#include "pictures/Originals.h"

class RestoreAllImages : public BatchJob {
public:
    RestoreAllImages();

    static QString EventTitle();
    static QString EventDescription();

    // Puts `backup` in the place of `picture` (same folder and name as
    // `picture`). False, with both files as they were (and *error set when
    // the move failed), when it cannot.
    static bool RestoreOne(const framework::FolderItem& backup, const framework::FolderItem& picture,
                           QString* error = nullptr);

protected:
    void Body() override;

private:
    // The report's line for a picture left as it was.
    static QString Reason(const pictures::RestorePlan& plan, const QString& error);
    // What the originals folder still holds but for the program's own files.
    static QStringList LeftInOriginals(const QString& originalsFolder);
    // The report's line for an item left in the originals folder whose
    // picture the restore did not meet; `listed`: a picture of that name was
    // among those the restore went through.
    static QString Left(const QString& pictureFolder, const QString& name, bool listed);
};
