#pragma once
// The rename job: the accepted files of a folder (the checked items when it
// is the document's folder) become Reference + running number + their own
// extension, in list order, and each file's description follows it to its
// new name in the folder's "descriptions.plist".
//
// A rename never replaces a file: a new name already borne by a file that is
// not itself being renamed is refused and that file keeps its name (and its
// description stays where it was). Files being renamed may trade names (an
// earlier run's names met in another order): all of them first step aside
// under private names, then take their new ones. The descriptions file is
// written for the renames that were done, also when the job stops early.
#include "jobs/BatchJob.h"

#include <vector>

class ChangeNameImages : public BatchJob {
public:
    ChangeNameImages();

    // The base of the new names (may be cut to fit the name length limit).
    QString Reference;

    static QString EventTitle();
    static QString EventDescription();

    // The running number `k` with leading zeros to `digits` digits (at least
    // one); a longer number keeps all its digits.
    static QString NumberText(qint32 digits, qint64 k);

protected:
    void Body() override;

    std::vector<framework::FolderItem> MyFiles;
};
