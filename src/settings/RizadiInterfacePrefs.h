#pragma once
// RizadiInterface: window positions, wizard and full-screen preferences and
// two interface states. (The operations of the module are in
// app/base/RizadiInterface.h and document/.)
#include <QtGlobal>
#include <vector>

#include "framework/FolderItem.h"

namespace RizadiInterface {

// Main window geometry and splitter positions.
inline qint32 DialogPrevLeft = 0;
inline qint32 DialogPrevTop = 0;
inline qint32 DialogPrevWidth = 0;
inline qint32 DialogPrevHeight = 0;
inline qint32 DialogPrevFoldersSlider = 0;
inline qint32 DialogPrevFilesSlider = 0;
// Magnifier position.
inline qint32 ZoomWindowLeft = 0;
inline qint32 ZoomWindowTop = 0;

inline bool DoNotShowAssistantAtStartup = false;
// Full-screen view.
inline bool ShowDiaporamaFitToScreen = false;
inline bool FitIfBigger = false;
inline bool FitIfSmaller = false;
inline qint32 DiaporamaPeriod = 0;       // stored 1..7 means 1, 2, 3, 4, 5, 10, 20 s
inline bool DoNotShowFullscreenHelp = false;

// Favourite folders in the order added, always followed by one empty slot.
inline std::vector<framework::FolderItem> Favorites{framework::FolderItem()};

// Interface state, not stored.
inline bool ZoomWindowVisible = false;   // the magnifier is open
inline qint32 SelectedPrefTab = 0;       // last tab of the preferences window

}  // namespace RizadiInterface
