#pragma once
// The thumbnail job: one JPEG thumbnail per picture or movie of a folder, in
// the thumbnails folder the settings name. When the folder is the document's
// picture folder, the checked items' thumbnail files are recorded and the
// thumbnails marked current.
#include "generator/ThumbnailStep.h"
#include "jobs/BatchJob.h"
#include "pictures/PictureWork.h"

#include <QHash>
#include <QHash>
#include <QMap>
#include <QStringList>

#include <memory>

class MakeMini : public BatchJob {
public:
    MakeMini();

    static QString EventTitle();
    static QString EventDescription();

    // Set when the pictures are to be resized right after (making the site):
    // the thumbnails are then made from a decode that the resize step reuses.
    qint64 KeepForSize = 0;
    int KeepForMode = 0;
    // Set when making the site: a thumbnail that still shows its picture as
    // it is now, made by the settings of this moment and whole, is kept
    // (pictures::thumbnailState); the others are made again. A kept
    // thumbnail of a picture that could be read only in part is named in
    // the report as it was when it was made.
    bool KeepCurrent = false;
    // Set when the pages follow (making the site): filled in at the end
    // with what the job named, for the pages to leave out the pictures
    // without a thumbnail and to say whether the site is whole.
    std::shared_ptr<generator::ThumbnailStepReport> Report;

protected:
    void Body() override;

private:
    // Keeps, for the report at the end, a picture that got no thumbnail.
    void NoteFailure(const framework::FolderItem& file, const pictures::ThumbnailJob& made);
    // Keeps a picture whose thumbnail could not be written, and why.
    void NoteNotWritten(const framework::FolderItem& file, const QString& error);
    // Each report line under its file's place in the job's list, so that the
    // report names the files in that order, whatever order they finished in.
    QMap<qsizetype, QString> notMade_;
    QMap<qsizetype, QString> damaged_;  // pictures read only in part: their thumbnails show that part
    QHash<QString, qsizetype> placeOf_;  // of each file of the list, by absolute path
    QHash<QString, QString> withoutThumbnail_;  // the pictures of notMade_, by absolute path, with why
};
