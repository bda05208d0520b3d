#pragma once
// The creator-code job: every picture and movie of a folder (the checked
// items when it is the document's folder) gets the given creator code in its
// Finder info, so that opening it starts the chosen program. The file type,
// the contents and the other Finder-info bytes stay as they were.
//
// Finder info lives in the extended attribute "user.com.apple.FinderInfo";
// a file the file system refuses it (a read-only folder, a file system
// without extended attributes) keeps its creator, the job goes on with the
// next file, and those files are named in one report at the end, which
// stands in place of the success notice. Nothing is written through a link:
// a picture that is a symbolic link, or that has another name too (a hard
// link, whose attribute is the other file's as well), is passed over and
// named there the same way.
#include "jobs/BatchJob.h"

class ModifyCreator : public BatchJob {
public:
    ModifyCreator();

    // The creator code to set; empty clears the creator (four NUL bytes).
    QString MyCreator;

    static QString EventTitle();
    static QString EventDescription();

    // The four characters written for a requested code: the empty text stays
    // empty (no creator); a longer code keeps its first four characters, a
    // shorter one is padded with spaces, as the Mac's own codes are ("PDF ");
    // a character beyond Latin-1 becomes "?".
    static QString CreatorField(const QString& code);

protected:
    void Body() override;
};

namespace RizadiInterface {

// Starts the creator-code job for `folder` with `code` (the text of the
// request's "CREA" parameter, unchanged). Returns at once.
void MakeChangeCreator(const framework::FolderItem& folder, const QString& code);

}  // namespace RizadiInterface
