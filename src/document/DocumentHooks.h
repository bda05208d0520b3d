#pragma once

// What the document code needs from the layers above it that is not a
// window's: the notices. (The windows are reached through the window port,
// app/base/WindowPort.h.)

#include <QString>
#include <functional>

namespace DocumentHooks {

// End-of-job notices (name, title, description): "Folder read" and
// "Document Read" go to DeclareLib::StartNotify; when this hook is set they
// go to it instead (a window that shows them itself, or a test).
inline std::function<void(const QString&, const QString&, const QString&)> StartNotify;
// Posts a notice through the hook or DeclareLib::StartNotify.
void PostNotice(const QString& name, const QString& title, const QString& description);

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
