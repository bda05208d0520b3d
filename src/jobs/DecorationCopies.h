#pragma once
// The decoration copy jobs: each copies one chosen decoration picture from
// the shared resources folder into the site's files folder, where the pages
// refer to it. They work on one file: no list, no progress, no refresh and
// no notice, and their failure handler leaves the progress bar alone.
//
// Names in the files folder: a frame piece and a navigation button take the
// set's folder name followed by the file's name ("Wood" + "topleft.gif"
// gives "Woodtopleft.gif"); the backplane and the home picture keep their
// own names.
//
// When the files folder is the picture folder itself, a file that the copy
// would delete or replace and that is one of the user's pictures (an
// accepted picture whose bytes differ from the decoration's) is left alone.
#include "jobs/BatchJob.h"

// One frame piece; `nam` is the piece ("top", "topleft", ...).
class CopyCdre : public BatchJob {
public:
    CopyCdre();
    QString nam;

protected:
    void Body() override;
};

// The chosen backplane.
class CopyBckPlane : public BatchJob {
public:
    CopyBckPlane();

protected:
    void Body() override;
};

// One navigation button; `nam` is "next" or "previous".
class CopyNextPrevious : public BatchJob {
public:
    CopyNextPrevious();
    QString nam;

protected:
    void Body() override;
};

// The chosen home picture.
class CopyHome : public BatchJob {
public:
    CopyHome();

protected:
    void Body() override;
};
