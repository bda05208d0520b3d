#pragma once

// What the document code needs from the layers above it that is not a
// window's: the notices. (The windows are reached through the window port,
// app/base/WindowPort.h.)

#include <QString>
#include <functional>

namespace DocumentHooks {

// The recent-folder menu entries ("LastDirItem"), kept by the menu bar.
// Entry i shows element i of RizadiFichiers::LastFolder.  Left empty, the
// list is kept without a menu and the entry texts are the elements' paths
// (or the no-history text for an empty slot).
inline std::function<QString(int index)> FolderEntryText;
inline std::function<void(int index, const QString&)> SetFolderEntryText;
inline std::function<void()> AppendFolderEntry;

} // namespace DocumentHooks

namespace RizadiFichiers {
// Installs what the settings code asks of the document layer (the item
// count and forgetting the picture folder).  Called once at start-up; the
// document's own operations also call it, so it is never missing.
void InstallDocumentSettingsHooks();
} // namespace RizadiFichiers
