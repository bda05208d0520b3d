#pragma once

// What the document code needs from the layers above it. The windows are
// reached through the window port (app/base/WindowPort.h), the recent-folder
// menu group through app/base/Menu.h and the notices through
// DeclareLib::StartNotify.

namespace RizadiFichiers {
// Installs what the settings code asks of the document layer (the item
// count and forgetting the picture folder).  Called once at start-up; the
// document's own operations also call it, so it is never missing.
void InstallDocumentSettingsHooks();
}  // namespace RizadiFichiers
