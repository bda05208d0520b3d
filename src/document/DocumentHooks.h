#pragma once

// What the document code needs from the layers above it. The windows are
// reached through the window port (app/base/WindowPort.h), the recent-folder
// menu group through app/base/Menu.h and the notices through
// DeclareLib::StartNotify.

#include "framework/FolderItem.h"

#include <functional>

namespace RizadiFichiers {
// Installs what the settings code asks of the document layer (the item
// count and forgetting the picture folder).  Called once at start-up; the
// document's own operations also call it, so it is never missing.
void InstallDocumentSettingsHooks();

// The first index page that making the site of `folder` with `items`
// items writes under the current settings: the generator's answer,
// installed at start-up. Without it a read folder or document shows no
// site.
inline std::function<framework::FolderItem(const framework::FolderItem& folder, qint32 items)> FirstIndexPageOf;

// After the picture folder or a document is read: when the site of the
// picture folder was made before (its first index page exists), the
// show-pages command and the toolbar's "step3" go to that page; otherwise
// "step3" is off and the command shows nothing.
void FindMadeSite();
}  // namespace RizadiFichiers
