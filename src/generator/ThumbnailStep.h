#pragma once
// What the thumbnail step of making a site said of the run's pictures. The
// step is a job of its own, run on the folder just before the pages: it
// fills this in at its end, and the generation job that follows reads it.
#include <QHash>
#include <QString>

namespace generator {

struct ThumbnailStepReport {
    // The step went through to its end (it was not stopped by a failure).
    bool ended = false;
    // Its report named a picture (damaged, read only in part, without a
    // thumbnail) or a failure: not every picture is shown whole.
    bool namedAny = false;
    // The pictures it could give no thumbnail, by absolute path, each with
    // why (the system's reason, or what was wrong with the picture).
    QHash<QString, QString> withoutThumbnail;
    // Whether every picture of the step has its thumbnail, showing it whole.
    bool allWhole() const { return ended && !namedAny; }
};

}  // namespace generator
