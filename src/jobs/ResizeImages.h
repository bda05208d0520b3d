#pragma once
// The resize job: every picture of the folder (the checked ones when it is
// the document's folder; movies never) brought to the resize settings and
// rewritten as JPEG beside itself, after a backup of the untouched file in
// the originals folder. A picture whose backup cannot be made is not
// rewritten; a backup once made is never replaced.
#include "jobs/BatchJob.h"

class ResizeImages : public BatchJob {
public:
    ResizeImages();

    static QString EventTitle();
    static QString EventDescription();

protected:
    void Body() override;
};
