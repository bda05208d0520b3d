#pragma once
// The recent-documents list and opening a file with its application.
#include <QString>
#include <functional>

#include "framework/FolderItem.h"

namespace RizadiFichiers {

// Puts RizadiFichiers::Doc (document/DocumentState.h) at the top of
// RizadiFichiers::LastFile and of the recent-documents menu; does nothing
// without a document file. The menu is reached through RecentMenuHooks.
void AddMenuItem();
// Same as AddMenuItem for an explicit document file (what AddMenuItem calls
// with RizadiFichiers::Doc).
void AddMenuItemFor(const framework::FolderItem& doc);

// Opens `item` with the preferred application (see platform/LaunchFile.h).
// Throws framework::NilObjectException for a nil item.
void LaunchFolderItem(const framework::FolderItem& item);

}  // namespace RizadiFichiers

namespace RecentMenuHooks {

// The recent-documents menu entries, kept by the application's menu bar.
// Entry i shows element i of LastFile. Left empty, the list is kept
// without a menu (entry texts are then the elements' paths).
inline std::function<QString(int index)> EntryText;          // throws NilObjectException when missing
inline std::function<void(int index, const QString&)> SetEntryText;  // same
inline std::function<void()> AppendEntry;                    // a new "LastItem" entry
// RizadiFichiers::Doc as the document layer holds it.
inline std::function<framework::FolderItem()> CurrentDocument;

}  // namespace RecentMenuHooks
