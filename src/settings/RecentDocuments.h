#pragma once
// The recent-documents list and opening a file with its application.
#include <QString>
#include <functional>

#include "framework/FolderItem.h"

namespace RizadiFichiers {

// Puts RizadiFichiers::Doc (document/DocumentState.h) at the top of
// RizadiFichiers::LastFile and of the recent-documents menu group
// ("LastItem", app/base/Menu.h); does nothing without a document file.
void AddMenuItem();
// Same as AddMenuItem for an explicit document file (what AddMenuItem calls
// with RizadiFichiers::Doc).
void AddMenuItemFor(const framework::FolderItem& doc);

// Opens `item` with the preferred application (see platform/LaunchFile.h).
// Throws framework::NilObjectException for a nil item.
void LaunchFolderItem(const framework::FolderItem& item);

}  // namespace RizadiFichiers

namespace RecentMenuHooks {

// RizadiFichiers::Doc as the document layer holds it.
inline std::function<framework::FolderItem()> CurrentDocument;

}  // namespace RecentMenuHooks
