#pragma once

// The operation-layer calls that work on the document state: resetting the
// main window, reading the picture folder again, and the refreshes of the
// settings drawer and the HTML preview.  The window itself is reached
// through the window port (app/base/RizadiInterface.h).

#include "framework/FolderItem.h"

namespace RizadiInterface {

// Resets the main window; with `keep` false it first forgets the picture
// folder and the document file.  The document's items are not changed.
void InitWindow(bool keep);

// Starts a folder-reading job when a picture folder is set (a read already
// running is superseded), then refreshes the settings drawer and the HTML
// preview where they are shown.
void LoadOrigin();

// At the end of a batch job on `folder`: when it is the picture folder,
// reads it again (`reload`) or refreshes the main window's preview
// (`refresh`); with neither, the item the main window shows is brought up
// to date with its file (a job that rewrote the pictures in place and left
// the list as it is).
void RefreshDialogPrev(const framework::FolderItem& folder, bool refresh, bool reload);

// The settings drawer refills itself from the settings (only when shown).
void RefreshSettingsWindow();
// The HTML preview rebuilds its page (only when shown).
void RefreshHTMLPreview();

} // namespace RizadiInterface
