#pragma once
// Our own window-toolbar platform, on QToolBar, in the shape the toolbar
// bindings (HIToolbar.h, HIToolbarItem.h) call it: native toolbars and items
// known by references, calls that answer a status (0 for success), and
// requests and notifications delivered as events of a class and a kind to
// the handlers installed on a toolbar or an item.
//
// What the platform does for its toolbars:
//   - asks the toolbar's handlers for the allowed identifiers ("tbar" 2),
//     the default ones ("tbar" 1) and for each item ("tbar" 3); an item the
//     holder declines is made by the platform when it is one of its four
//     standard items (separator, space, flexible space, customize);
//   - shows the items on a QToolBar of the window (the item's label, help
//     text, picture, enabled and selected states) and sends the item's
//     handlers "tbit" 8 when the user clicks it;
//   - lets the user customize the toolbar (ToolbarCustomization.h): add,
//     remove and reorder items, go back to the default set, change the
//     display mode and size; each change is told to the toolbar's handlers
//     ("tbar" 5 to 9);
//   - for a toolbar made with the auto-save attribute, keeps the user's
//     arrangement in the user's configuration under the application's
//     identifier and the toolbar's identifier, and gives it back when a
//     toolbar of that identifier is made again (identifiers that are no
//     longer allowed are dropped).
// The items are made when the toolbar is first needed after it is attached
// to its window (the holder registers its allowed identifiers right after
// making the toolbar), at the latest when the event loop next runs.
#include "platform/mac/CFObject.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <utility>

class QMainWindow;

namespace hitoolbox {

using OSStatus = std::int32_t;
// Native toolbars, items, icons and event handlers; 0 is none.
using Ref = std::intptr_t;

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;
inline constexpr OSStatus noSuchIconErr = -2582;
inline constexpr OSStatus errInvalidWindowRef = -5600;
inline constexpr OSStatus eventParameterNotFoundErr = -9870;
inline constexpr OSStatus eventNotHandledErr = -9874;

// A four-character code as a number, the first character most significant.
constexpr std::uint32_t Code(const char (&text)[5]) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Display modes and sizes, as codes.
inline constexpr std::uint32_t kDisplayModeDefault = 0, kDisplayModeIconAndLabel = 1, kDisplayModeIconOnly = 2,
                               kDisplayModeLabelOnly = 3;
inline constexpr std::uint32_t kDisplaySizeDefault = 0, kDisplaySizeNormal = 1, kDisplaySizeSmall = 2;

// The platform's standard items.
inline const QString kSeparatorIdentifier = QStringLiteral("com.apple.hitoolbox.toolbar.separator");
inline const QString kSpaceIdentifier = QStringLiteral("com.apple.hitoolbox.toolbar.space");
inline const QString kFlexibleSpaceIdentifier = QStringLiteral("com.apple.hitoolbox.toolbar.flexiblespace");
inline const QString kCustomizeIdentifier = QStringLiteral("com.apple.hitoolbox.toolbar.customize");
bool IsStandardIdentifier(const QString& identifier);

// ---------------------------------------------------------------- events

struct EventTypeSpec {
    std::uint32_t eventClass;
    std::uint32_t eventKind;
};

// An event: its class, its kind and its parameters (name -> type, value).
struct Event {
    std::uint32_t eventClass = 0;
    std::uint32_t eventKind = 0;
    std::map<std::uint32_t, std::pair<std::uint32_t, std::intptr_t>> parameters;
};

// (handler call reference, event, user data) -> status.
using EventHandlerProcPtr = OSStatus (*)(Ref callRef, Event* event, std::intptr_t userData);

// The callback made of a function: nullptr when the platform makes none.
EventHandlerProcPtr NewEventHandlerUPP(EventHandlerProcPtr proc);
OSStatus InstallEventHandler(Ref target, EventHandlerProcPtr handler, int typeCount, const EventTypeSpec* types,
                             std::intptr_t userData, Ref* handlerRef);
Ref GetControlEventTarget(Ref toolbar);
Ref HIObjectGetEventTarget(Ref item);
std::uint32_t GetEventClass(const Event* event);
std::uint32_t GetEventKind(const Event* event);
OSStatus GetEventParameter(const Event* event, std::uint32_t name, std::uint32_t type, std::intptr_t* value);
OSStatus SetEventParameter(Event* event, std::uint32_t name, std::uint32_t type, std::intptr_t value);
// Hands the event to the handlers of the target that are installed for its
// class and kind, the latest first, until one handles it; the answer of
// the last one asked (eventNotHandledErr when none handled it).
OSStatus SendEventToEventTarget(Event* event, Ref target);

// ---------------------------------------------------------------- toolbars

inline constexpr std::uint32_t kHIToolbarAutoSavesConfig = 1 << 0;
inline constexpr std::uint32_t kHIToolbarIsConfigurable = 1 << 1;

// `identifier` is a CFString reference; the new toolbar in `toolbar`.
OSStatus HIToolbarCreate(mac::CFReference identifier, std::uint32_t attributes, Ref* toolbar);
// A new CFString reference the caller owns.
OSStatus HIToolbarCopyIdentifier(Ref toolbar, mac::CFReference* identifier);
OSStatus HIToolbarSetDisplayMode(Ref toolbar, std::uint32_t mode);
OSStatus HIToolbarGetDisplayMode(Ref toolbar, std::uint32_t* mode);
OSStatus HIToolbarSetDisplaySize(Ref toolbar, std::uint32_t size);
OSStatus HIToolbarGetDisplaySize(Ref toolbar, std::uint32_t* size);
OSStatus HIToolbarChangeAttributes(Ref toolbar, std::uint32_t set, std::uint32_t clear);
OSStatus HIToolbarGetAttributes(Ref toolbar, std::uint32_t* attributes);
// A new array reference (the items' references as plain words) the caller owns.
OSStatus HIToolbarCopyItems(Ref toolbar, mac::CFReference* items);
OSStatus HIToolbarAppendItem(Ref toolbar, Ref item);
OSStatus HIToolbarInsertItemAtIndex(Ref toolbar, Ref item, std::int32_t index);
OSStatus HIToolbarRemoveItemAtIndex(Ref toolbar, std::int32_t index);

// ---------------------------------------------------------------- items

inline constexpr std::uint32_t kHIToolbarItemAllowDuplicates = 1 << 0;
inline constexpr std::uint32_t kHIToolbarItemCantBeRemoved = 1 << 1;
inline constexpr std::uint32_t kHIToolbarItemAnchoredLeft = 1 << 2;
inline constexpr std::uint32_t kHIToolbarItemSelected = 1 << 7;

OSStatus HIToolbarItemCreate(mac::CFReference identifier, std::uint32_t options, Ref* item);
OSStatus HIToolbarItemCopyIdentifier(Ref item, mac::CFReference* identifier);
OSStatus HIToolbarItemSetLabel(Ref item, mac::CFReference label);
OSStatus HIToolbarItemCopyLabel(Ref item, mac::CFReference* label);
// `longText` 0 for none.
OSStatus HIToolbarItemSetHelpText(Ref item, mac::CFReference shortText, mac::CFReference longText);
bool HIToolbarItemIsEnabled(Ref item);
OSStatus HIToolbarItemSetEnabled(Ref item, bool enabled);
OSStatus HIToolbarItemChangeAttributes(Ref item, std::uint32_t set, std::uint32_t clear);
OSStatus HIToolbarItemGetAttributes(Ref item, std::uint32_t* attributes);
OSStatus HIToolbarItemSetCommandID(Ref item, std::uint32_t command);
OSStatus HIToolbarItemGetCommandID(Ref item, std::uint32_t* command);
// The toolbar holding the item; 0 when none.
Ref HIToolbarItemGetToolbar(Ref item);
// `image` is a Quartz image reference; the item keeps its own copy.
OSStatus HIToolbarItemSetImage(Ref item, mac::CFReference image);
OSStatus HIToolbarItemSetIconRef(Ref item, Ref icon);

// The desktop's icon for a system creator and type: "macs"/"tdel" (delete)
// is the theme's trash, else the style's; a null icon for any other.
QIcon SystemIcon(std::uint32_t creator, std::uint32_t type);
// The system icon of a creator and type (noSuchIconErr when there is none).
OSStatus GetIconRef(std::int16_t volume, std::uint32_t creator, std::uint32_t type, Ref* icon);

// ---------------------------------------------------------------- windows

OSStatus SetWindowToolbar(QMainWindow* window, Ref toolbar);
OSStatus ShowHideWindowToolbar(QMainWindow* window, bool show, bool animate);
bool IsWindowToolbarVisible(QMainWindow* window);
// Attribute 64 puts the toolbar button in the title bar, 2048 hides the
// separator line under the toolbar; both are kept on the window (Linux
// windows have neither).
OSStatus ChangeWindowAttributes(QMainWindow* window, std::uint32_t set, std::uint32_t clear);
std::uint32_t GetWindowAttributes(QMainWindow* window);
OSStatus SetAutomaticControlDragTrackingEnabledForWindow(QMainWindow* window, bool enabled);

// The platform's command record and the customize command ("tcfg"): the
// window in front (else the last one shown with a toolbar) shows its
// toolbar's customization sheet.
struct HICommand {
    std::uint32_t attributes = 0;
    std::uint32_t commandID = 0;
    Ref menuRef = 0;
    std::uint16_t menuItemIndex = 0;
};
OSStatus ProcessHICommand(const HICommand* command);

// Writes the application's pending preferences (the saved toolbar
// arrangements among them) and reads what changed on disk.
bool CFPreferencesAppSynchronize(mac::CFReference applicationID);

// ---------------------------------------------------------------- what the customization and the tests use

// The widget the toolbar shows in; nullptr before it is attached.
class ToolbarView;
ToolbarView* ViewOf(Ref toolbar);
// The toolbar's items, in order (made first when not made yet, unless
// `make` is false).
QList<Ref> Items(Ref toolbar, bool make = true);
QString Identifier(Ref toolbarOrItem);
QString Label(Ref item);
QString HelpText(Ref item);
QImage Image(Ref item);
// The toolbar's window; nullptr before it is attached.
QMainWindow* WindowOf(Ref toolbar);
// Sends the item's handlers the click ("tbit" 8).
OSStatus ClickItem(Ref item);
QIcon Icon(Ref item);
// Identifiers the toolbar's holder allows, and its default set, asked now.
QStringList AllowedIdentifiers(Ref toolbar);
QStringList DefaultIdentifiers(Ref toolbar);
// An item for `identifier` made the way the toolbar makes its own (holder
// first, then the standard items); 0 when nobody makes it. Not yet in any
// toolbar.
Ref MakeItem(Ref toolbar, const QString& identifier);
// Forgets an item that stands in no toolbar (one made for the palette).
void ReleaseItem(Ref item);
// Moves the item at `from` to `to` (a layout change).
void MoveItem(Ref toolbar, std::int32_t from, std::int32_t to);
// Puts the toolbar back to its default set (the user's choice in the
// customization sheet).
void UseDefaultSet(Ref toolbar);
// The toolbar's arrangement as saved for the application; empty when none
// is saved.
QStringList SavedIdentifiers(const QString& applicationID, const QString& toolbarID);

namespace testing {
// The next calls of the named platform function answer `status` (0 lets
// them work again).
void SetFault(const QString& function, OSStatus status);
void ClearFaults();
}  // namespace testing

}  // namespace hitoolbox
