#pragma once
// Resizing pictures in place with a backup of each original: the resize tool
// and the resize step of making the site share this run.
#include "pictures/Originals.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace generator {

// Brings every picture of `pictures` to the resize settings, the heavy work
// on the thread pool (as many pictures at once as the memory budget allows),
// in two halves:
//  1. each picture's header is read, its original copied into the originals
//     folder (on its way to the disk already, without its name) and what to
//     do with it decided;
//  2. `beforeRewrites()` (the site's resize waits there for its thumbnail
//     job, whose decodes it takes), then each picture's new version is made
//     in memory; the backups are put in place in batches, all flushed to
//     disk together, and only then are those pictures written.
// So no picture is rewritten before its backup is safely on disk, and a
// picture that does not decode leaves no backup. Each picture's outcome goes
// to `leftAlone` (the run's one report), in the order of `pictures`, however
// the pool finished them. The progress bar (maximum twice
// the pictures) moves with each picture of each half, and the job yields
// once per picture in each half.
// `thumbnails` names pictures' thumbnails (by the picture's path): one that
// is current for its picture as it is read here is left current for the
// picture as it is written (carryThumbnailOrigin), since the smaller picture
// is the same picture.
void ResizePictures(const QStringList& pictures, const QString& originalsFolder,
                    const pictures::ResizeSettings& settings, pictures::LeftAlone& leftAlone,
                    const std::function<void()>& beforeRewrites = {},
                    const QHash<QString, QString>& thumbnails = {});

}  // namespace generator
