#pragma once
// The remove-icons job: every picture and movie of a folder (the checked
// items when it is the document's folder) loses its custom icon (on this
// system, its entries in the desktop's thumbnail cache). Files without one
// are passed over silently; the files themselves are not touched.
#include "jobs/BatchJob.h"

class EraseIcons : public BatchJob {
public:
    EraseIcons();

    static QString EventTitle();
    static QString EventDescription();

protected:
    void Body() override;
};

namespace RizadiInterface {

// Starts the remove-icons job for `folder`. Returns at once.
void MakeRemoveIcons(const framework::FolderItem& folder);

}  // namespace RizadiInterface
