#pragma once
// The slideshow movie job: the pictures of a folder (the checked ones when it
// is the document's folder) as a QuickTime movie "Movies/<folder name>.mov"
// inside the picture folder, each picture a still of
// MovieFrames::FramesPerStill(RizadiStrings::QuicktimeDuration) frames,
// consecutive stills joined by cross-fades of
// MovieFrames::FramesPerEffect(RizadiStrings::QuicktimeFramePerEffect)
// frames, at 24 frames per second. A movie in the list shows as one still of
// its poster frame.
//
// The movie is written to a temporary file in the movies folder and takes
// its name only when it is complete; then it is opened and the notice
// "Quicktime movie created" is posted. A movie that is cancelled (the
// compression question), fails, or is killed leaves no file behind, an
// earlier movie of that name stays as it was, and no notice is posted.
#include "framework/FolderItem.h"
#include "jobs/BatchJob.h"

#include <QString>

#include <functional>

class MakeMovie : public BatchJob {
public:
    MakeMovie();

    static QString EventTitle();        // "Movie created"
    static QString EventDescription();  // "The movie was created successfully"

    // Opens the finished movie with its application. Empty: FolderItem::Launch.
    // Tests install their own.
    static inline std::function<void(const framework::FolderItem& movie)> OpenMovie;

protected:
    void Body() override;
};

namespace RizadiInterface {

// Starts the slideshow movie job for `folder` and returns at once.
void MakeQuicktime(const framework::FolderItem& folder);

}  // namespace RizadiInterface
