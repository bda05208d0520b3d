#pragma once
// Resizing pictures in place, with a backup of each original kept in the
// originals folder. The folder is flat and holds at most one backup per file
// name; a backup, once made, is never replaced.
#include "pictures/PictureWork.h"

#include <QString>

namespace pictures {

// The folder a folder-name setting designates for a picture folder: the
// picture folder itself for ":", the absolute path for a setting that begins
// with "/", else the sub-folder of that name. Empty when the setting is
// empty or is neither of these nor a single path component.
QString specialFolderPath(const QString& setting, const QString& pictureFolder);

// Makes the originals folder (one level) when backups are on and it is
// missing. False with *error set when it cannot be made.
bool prepareOriginalsFolder(const QString& originalsFolder, bool noBackups, QString* error = nullptr);

enum class BackupResult {
    Made,        // the picture was copied into the originals folder
    AlreadyKept, // a backup of that name is there already: left as it is
    Off,         // backups are switched off
    Failed       // the copy could not be made: the picture must not be rewritten
};

struct BackupOutcome {
    BackupResult result = BackupResult::Failed;
    QString backupPath;
    QString error;
};

// Copies `picture` into `originalsFolder` under its own name when no item of
// that name is there yet. The copy is written under a temporary name and
// then linked to its final name, so a backup is never half written and
// never replaces anything.
BackupOutcome backupOriginal(const QString& picture, const QString& originalsFolder, bool noBackups);

struct ResizeSettings {
    int quality = 512;                 // 0..1024
    qint64 size = 512;
    int mode = LongestSide;
    bool noBackups = false;            // true: rewrite without backups
    QString creator = QStringLiteral("prvw");
};

// The in-place rewrite of one picture as a request for makeThumbnail.
ThumbnailRequest rewriteRequest(const QString& picture, const ResizeSettings& settings);

struct ResizeStep {
    QString picture;
    BackupOutcome backup;
    ThumbnailJob rewrite;
    bool unchanged = false;  // already at the resize size: nothing written
    bool rewritten() const { return rewrite.written; }
    QString error() const { return !backup.error.isEmpty() ? backup.error : rewrite.error; }
};

// Backs the picture up and rewrites it in place: the picture read, brought
// to the size rule and written as its base name followed by ".jpg" beside it
// (a.png gives a.jpg, a.png stays; a.jpg is replaced by its new version).
// A failed backup stops the rewrite; an unreadable picture is left untouched;
// a JPEG name taken by another file is never replaced.
ResizeStep resizePicture(const QString& picture, const QString& originalsFolder, const ResizeSettings& settings);

}  // namespace pictures
