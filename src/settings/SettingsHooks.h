#pragma once
// What the settings code needs from the layers built on top of it (the
// document state and the decoration pictures live above the settings in the
// library chain). The document layer installs these once at start-up; each
// one left empty does nothing (or answers -1 for the item count).
#include <QtGlobal>
#include <functional>

namespace SettingsHooks {

// Upper index of the document's items (RizadiFichiers::n); -1 when none.
// Drives the progress values while a settings block is read or written.
inline std::function<qint32()> ItemUpperIndex;

// Forgets the picture folder (RizadiFichiers::SelectedFolder becomes nil);
// called by the preferences defaults.
inline std::function<void()> ForgetPictureFolder;

// Decoration pictures, loaded while a settings block is read:
// the ten frame pieces of RizadiFichiers::CadreName (called only when the
// name is not the "<none>" marker),
inline std::function<void()> LoadFramePieces;
// RizadiFichiers::BackPlane from RizadiFichiers::BackPlaneName,
inline std::function<void()> LoadBackPlane;
// RizadiFichiers::NextPicture then PreviousPicture from NextPreviousName,
inline std::function<void()> LoadNextPrevious;
// RizadiFichiers::HomePicture from RizadiFichiers::HomeName,
inline std::function<void()> LoadHomePicture;
// RizadiFichiers::CopyrightPicture from CopyrightPictureName (when
// CopyrightPictureIndex chooses the picture).
inline std::function<void()> LoadCopyrightPicture;

}  // namespace SettingsHooks
