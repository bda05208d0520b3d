#pragma once
// The registry of live toolbars, the handlers the platform calls back for
// toolbar and item events, four-character codes, and the picture and window
// helpers of the toolbar.
//
// The platform hands each handler only a number (the user data): the
// toolbar's handlers get the toolbar's native handle, the item's handler
// the item's, and the handlers find the toolbar object through the
// registry. A handler answers 0 when it handled the event and -9874 (not
// handled) otherwise, so the platform's own handling applies.
#include "framework/FolderItem.h"
#include "platform/mac/MemoryBlock.h"
#include "platform/mac/toolbar/HIToolbox.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class HIToolbar;
class QMainWindow;

namespace HIToolbarModule {

// The live toolbars, told apart by their native handles, in the order they
// were added; each entry keeps its toolbar alive. When the program ends the
// registry lets its toolbars go before it goes itself.
struct ToolbarRegistry {
    std::vector<std::shared_ptr<HIToolbar>> entries;
    ~ToolbarRegistry();
};
inline ToolbarRegistry pToolbars;

qint32 IndexOf(const HIToolbar& toolbar);
void Append(const std::shared_ptr<HIToolbar>& toolbar);
void Remove(const HIToolbar& toolbar);
std::shared_ptr<HIToolbar> FindToolbar(hitoolbox::Ref handle);

// ---- the handlers ("tbar" 1, 2, 3; "tbar" 5 to 9 and "tbit" 8)
hitoolbox::OSStatus GetDefaultIdentifiers(hitoolbox::Ref callRef, hitoolbox::Event* event, std::intptr_t userData);
hitoolbox::OSStatus GetAllowedIdentifiers(hitoolbox::Ref callRef, hitoolbox::Event* event, std::intptr_t userData);
hitoolbox::OSStatus CreateToolbarItem(hitoolbox::Ref callRef, hitoolbox::Event* event, std::intptr_t userData);
hitoolbox::OSStatus ToolbarDelegate(hitoolbox::Ref callRef, hitoolbox::Event* event, std::intptr_t userData);

// ---- four-character codes
// The code's number, its first character in the most significant byte.
quint32 OSTypeToUInt32(const QString& code);
// The characters of the text in reverse order.
QString Reverse(const QString& text);
QString SmartReverse(const QString& text);

// ---- pictures and windows
// A picture's PNG bytes, made in memory.
mac::MemoryBlock AsMemoryBlock(const QImage& picture);
// A file's whole content (an empty block for an empty file, nil for one
// that cannot be read).
mac::MemoryBlock AsMemoryBlock(const framework::FolderItem& file);
// Sets (true) or clears the window attribute that hides the line under the
// toolbar.
void HasNoMetalSeparator(QMainWindow* window, bool value);

}  // namespace HIToolbarModule
