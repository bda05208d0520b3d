#pragma once
// RizadiFichiers: the gallery settings and preferences of the module, and the
// operations that reset, store and read them. (The document's items, folders
// and decoration pictures are in document/DocumentState.h.)
#include <QColor>
#include <QString>
#include <QtGlobal>
#include <vector>

#include "framework/FolderItem.h"

namespace RizadiFichiers {

// ---------------------------------------------------------------- settings
// Title banner
inline bool HTMLBackAsBannerBack = false;  // banner background = page background (when the pages carry one)
inline bool PutColorBackTitle = false;     // otherwise a background colour of its own
inline QColor ColorBackTitle{0, 0, 0};

// Index pages and thumbnails
inline qint32 ImageQuality = 0;          // thumbnail JPEG quality, 0..1024 (512 normal)
inline bool ImagesAndTexts = false;      // index pages show file names
inline bool ImagesDimensions = false;    // index pages show dimensions

// Decorations: the name decides (the index is the drawer's row), "<none>" none.
inline QString CadreName;                // frame set in "Frames"
inline qint32 CadreIndex = 0;
inline QString BackPlaneName;            // picture in "backplanes"
inline qint32 BackPlaneIndex = 0;
inline QString NextPreviousName;         // button set in "NextPrevious"
inline qint32 NextPreviousIndex = 0;
inline QString HomeName;                 // picture in "Home"
inline qint32 HomeIndex = 0;

// Folders and file names (":" the picture folder itself, "/..." absolute,
// else one sub-folder name). See IsSafeFolderSetting / IsSafeComponent.
inline QString FilesFolderName;          // generated decoration pictures
inline QString SkippedFolderName;        // pictures set aside
inline QString OriginalsFolderName;      // backups of the originals
inline QString IndexFolder;              // index pages
inline QString IndexName;                // file name of the first index page

// Copyright stamp
inline QString CopyrightString;
inline qint32 CopyrightPolice = 0;       // font position
inline qint32 CopyrightTextSize = 0;     // position: 7 pt at 0, else 2*i+6 pt
inline QColor CopyrightColor{0, 0, 0};
inline qint32 CopyrightPosition = 0;     // 0..5 corners/middles, 6 centre
inline qint32 CopyrightTransparency = 0; // percent
inline QString CopyrightPictureName;     // picture in "copyrights" (never reset)
inline qint32 CopyrightPictureIndex = 0; // 0: the text is stamped

// Resizing all pictures
inline qint32 ImageQualityAll = 0;

// ------------------------------------------------------------- preferences
inline qint32 ImageQualitySave = 0;      // quality of rewritten pictures
inline QString ImagesKind;               // creator code of exported pictures

// Recent documents and recent picture folders, newest first. Never empty:
// a single nil slot means none.
inline std::vector<framework::FolderItem> LastFile{framework::FolderItem()};
inline std::vector<framework::FolderItem> LastFolder{framework::FolderItem()};

// The preferences file (set at start-up). The property list loaded from it is
// RizadiFichiers::prefs in settings/Preferences.h.
inline framework::FolderItem pref;

// -------------------------------------------------------------- operations
// Every gallery setting takes its default (except EntetePiedPageImagesAsIndex
// and CopyrightPictureName); Crea becomes empty and, last, DirtyDoc true.
void SettingsParDefaut();

// Every preference takes its default (window geometry from the main screen);
// the document state is cleared (no picture folder, thumbnails not current,
// document unchanged).
void PrefsParDefaut();

}  // namespace RizadiFichiers
