#pragma once
// The launchers of the batch jobs and the make-site operation. Each launcher
// creates its job, sets its properties, starts it and returns at once: it
// keeps no reference to the job and does not wait for it. The Apple-event
// handler calls them with the event's folder (and text parameter).
//
// Every job is started through FolderJobs::Start: one job at a time works on
// a folder, a job asked for a folder at work waits for its turn, and a job
// whose folder is a folder of originals, or whose special folders are
// links, is refused when its turn comes (FolderJobs::Use).
#include "framework/FolderItem.h"

#include <QString>

namespace RizadiInterface {

// Makes the web site of `folder`: checks the thumbnail settings (refusals are
// reported with "MAKPAG" and change nothing), then starts back to back the
// thumbnail job (when wanted and not current, and not for a meta folder),
// makes the banner, starts one copy job per chosen decoration picture and the
// generation job, and marks the document changed. These run on the folder in
// that order, one after the other.
void MakePages(const framework::FolderItem& folder, bool IsMetaFolder);

// Starts the thumbnail job, unless the thumbnails would be written over the
// pictures or their names would be too long (reported with "MAKTMB"). Marks
// the document changed in every case.
void MakeThumbs(const framework::FolderItem& folder);

// Starts the copy of one frame piece ("top", "topleft", ...) into the files
// folder of `folder`.
void CopyCadre(const QString& piece, const framework::FolderItem& folder);

// Starts the rename job: the accepted files become `name` + number + their
// extension, their descriptions follow them.
void MakeNames(const framework::FolderItem& folder, const QString& name);

// Starts the resize job (backups of the originals first).
void MakeResize(const framework::FolderItem& folder);

// Starts the restore job: the backups of the originals go back in place.
void MakeRestoreAll(const framework::FolderItem& folder);

}  // namespace RizadiInterface
