#pragma once
// The picture routines of RizadiFichiers as the rest of the program calls
// them: thumbnails and JPEG export, the banner, black and white and sepia,
// the decoration sets, and the file copy of the decoration jobs. They read
// the settings and preference globals at each call, keep no state, and run
// on their caller's thread; the heavy work underneath is in
// pictures/PictureWork.h for callers that want it on the thread pool.
//
// Each routine with a location code runs under one handler: a nil object is
// reported through RizadiErreurs::Message with Constantes::ErreurNil and the
// code, an index out of range with Constantes::ErreurOutOfBounds; any other
// failure is dropped, and the routine returns its "nothing" result.
#include "framework/FolderItem.h"
#include "pictures/Originals.h"

#include <QImage>
#include <QString>

#include <vector>

namespace RizadiFichiers {

// ---------------------------------------------------------------- thumbnails
// One scaled JPEG copy of a picture, or of a movie's poster frame ("CRONMN").
// The destination gives folder and name and may be the source itself (the
// in-place rewrite). An unreadable source writes nothing and reports nothing;
// an earlier thumbnail then stays. A thumbnail never replaces its source,
// and no other file of the folder is ever replaced.
void CreateOneMini(const framework::FolderItem& destination, const framework::FolderItem& source, qint32 quality,
                   qint32 size, qint32 mode);

// A new 32-bit picture of width x height with the whole picture drawn into
// it ("RDRIMG"); null for a null picture or a size below 1x1.
QImage ReduireImage(const QImage& picture, qint32 width, qint32 height);

// Writes the picture as the destination's name up to its first dot plus
// ".jpg", in its folder, type "JPEG", creator ImagesKind ("EXPJPG"). True
// when written. An existing file of that name is replaced only when it is
// the destination itself.
bool ExportJPEG(const framework::FolderItem& destination, const QImage& picture, qint32 quality);
// The same; `written` receives the JPEG file before anything is written, so
// the caller has it even when the write fails.
bool ExportJPEG(const framework::FolderItem& destination, const QImage& picture, qint32 quality,
                framework::FolderItem& written);

// The thumbnail name of a picture file: its name up to the first dot (the
// whole name without a dot or with a leading one), the affix
// RizadiStrings::small after or before it (RizadiStrings::after), ".jpg",
// cut to 254 characters ("THMNAM"; empty after a failure).
QString TheMiniName(const framework::FolderItem& file);
// The thumbnail file of a picture: TheMiniName in the thumbnails folder
// (RizadiStrings::minidir for the picture's folder). Nothing is tested or
// created ("THEMIN"; nil after a failure). Nil, too, when that file would be
// the picture itself (thumbnails folder ":" with an empty affix).
framework::FolderItem TheMini(const framework::FolderItem& file);
// The thumbnail files of the pictures of one site or thumbnail run, in
// their order: TheMini of each, except where an earlier picture of the list
// already has that file (names compared without regard to case, as a web
// server may): the later picture then gets a thumbnail of its own, named
// by the same rule from its whole name ("plage.2.jpg" -> "plage.2.jpgsmall.jpg"),
// numbered ("-2") when that is taken too. The same list gives the same
// names, so the thumbnail job and the pages agree. A picture listed twice
// keeps one thumbnail; nil where TheMini is nil.
std::vector<framework::FolderItem> TheMinis(const std::vector<framework::FolderItem>& pictures);

// ------------------------------------------------ resizing with backups
// The originals folder of a picture folder (OriginalsFolderName: ":" the
// folder itself, an absolute path, or one sub-folder), created (one level)
// when backups are on (RizadiStrings::BackupImages false) and it is missing.
// Throws NilObjectException when the setting designates no folder or the
// folder cannot be made, so the caller's handler reports it.
framework::FolderItem PrepareOriginalsFolder(const framework::FolderItem& pictureFolder);

// One picture of a resize run: its original copied into `originals` when
// backups are on and no backup of that name is there yet (a backup is never
// replaced), then the picture rewritten in place at the resize-all settings
// (ImageQualityAll, TailleAll, Size4Pics). A failed backup leaves the picture
// untouched; so does a picture that cannot be read. The record says what
// happened; nothing is thrown for a picture that is skipped.
pictures::ResizeStep ResizeOnePicture(const framework::FolderItem& picture, const framework::FolderItem& originals);

// The resize-all settings as a value, for callers that run the rewrite on
// the thread pool (pictures::resizePicture).
pictures::ResizeSettings CurrentResizeSettings();

// --------------------------------------------------------- drawn pictures
// Draws the gallery title as "banner.png" in the files folder of `folder`
// (created when missing) and keeps it in Banner / wBanner / hBanner
// ("CREBAN"). The title is RizadiStrings::PageTitle when `folder` is the
// selected picture folder, else the folder's own name.
void CreateBanner(const framework::FolderItem& folder);

// Black and white, and sepia, of a picture; null for a null picture.
QImage MakeBW(const QImage& picture);
QImage MakeSepia(const QImage& picture);

// Copies `source` into `folder` and gives the copy the name `newName`,
// replacing an item of that name. A failure raises NilObjectException (nil
// arguments, a name that is not one component) for the caller's handler.
void CopyFileAndRenameDestination(const framework::FolderItem& source, const framework::FolderItem& folder,
                                  const QString& newName);

// ------------------------------------------------------------ decorations
// The shared resources folder "TervanePlugins" of this user.
framework::FolderItem DecorationsFolder();
// True when a chosen decoration name means "none" ("<none>" in English or
// in the current language).
bool IsNoneName(const QString& name);

QImage GetCadreFromString(const QString& piece);                    // "GTCDRS"
framework::FolderItem GetExistingCadre(const QString& piece);       // "GTEXCD"
// Throws NilObjectException when there is no file to name.
QString GetDestinationCadreName(const QString& piece);
bool Has10Sides(const framework::FolderItem& folder);               // "HSFRSD"
QImage GetNextFromString(const QString& set);                       // "RDNXIM"
QImage GetPreviousFromString(const QString& set);                   // "RDPRIM"
framework::FolderItem GetExistingNextPrevious(const QString& which); // "GTEXNP"
// Throws NilObjectException when there is no file to name.
QString GetDestinationNextPreviousName(const QString& which);
bool Has2Directions(const framework::FolderItem& folder);           // "HSTWDR"
QImage GetHomeFromString(const QString& name);                      // "RDHMIM"
QImage GetBackPlaneFromString(const QString& name);                 // "RDBKPL"
// With the PNG's transparency; a PNG that cannot be read is reported.
QImage GetCopyrightPictureFromString(const QString& name);          // "RDCPRG"
// CopyrightPicture from CopyrightPictureName when CopyrightPictureIndex
// chooses the picture (null otherwise, or when it cannot be read, which
// GetCopyrightPictureFromString reports).
void LoadCopyrightPicture();

}  // namespace RizadiFichiers
