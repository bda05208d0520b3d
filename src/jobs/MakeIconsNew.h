#pragma once
// The add-icons job: every picture of a folder (the checked items when it is
// the document's folder) gets a custom icon made from its present contents,
// replacing the icon it had (IconFamily.h: on this system, the file's
// entries in the desktop's thumbnail cache). The pictures themselves are
// only read.
//
// A file whose icon cannot be attached costs one error report naming the
// result code and the file's index in the list, then why, and the job goes
// on with the next file. A picture that does not decode gets such a report
// too (the family then holds no picture); a movie that does not open as a
// picture is passed over without one, as the desktop makes movie thumbnails
// itself.
#include "jobs/BatchJob.h"

#include <memory>

class IconFamilyMBS;

class MakeIconsNew : public BatchJob {
public:
    MakeIconsNew();

    static QString EventTitle();
    static QString EventDescription();

    // The family made for one picture file: the picture, unscaled, in every
    // data member and an opaque 128 x 128 mask in every mask member, Dither
    // set, renderings prepared. Pure: runs on the thread pool. `readError`
    // as for pictures::measurePicture.
    // `damaged` is set when the picture could be read only in part: its
    // icon shows that part.
    static std::shared_ptr<IconFamilyMBS> FamilyForFile(const QString& path, QString* readError = nullptr,
                                                        bool* damaged = nullptr);

    // The explanation of the report for result `result` at list index `j`.
    static QString ErrorText(int result, int j);

protected:
    void Body() override;
};

namespace RizadiInterface {

// Starts the add-icons job for `folder`. Returns at once.
void MakeAddIcons(const framework::FolderItem& folder);

}  // namespace RizadiInterface
