/*
 * Drives a window's toolbar through platform calls on one handle and turns the platform's events
 * into the holder's callbacks. Create makes the handle, installs the event handlers, joins the
 * registry and then attaches the toolbar to its window, so it must run before the other platform
 * operations. Requests and notifications arrive through the callbacks of HIToolbarModule, while
 * GetDefaultItems, CreateItem, ClickItem and TriggerEvent pass on to whatever handlers are set.
 * Failed calls mostly go to HandleError, and getters then answer with an empty or zero value.
 */
#include "platform/mac/toolbar/HIToolbar.h"

#include "platform/mac/toolbar/HIToolbarItem.h"
#include "platform/mac/toolbar/HIToolbarModule.h"

#include "framework/Failure.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFString.h"

#include <QMainWindow>

using namespace hitoolbox;

// Inside a destructor the virtual call resolves to this class's Destroy, even if a subclass
// overrides it. This is a second call when the window's end has already destroyed the toolbar.
HIToolbar::~HIToolbar() { Destroy(); }

void HIToolbar::HandleError(qint32 status) {
    if (Error) Error(status);
}

QString HIToolbar::Identifier() {
    mac::CFReference copy = 0;
    if (const OSStatus status = HIToolbarCopyIdentifier(pHandle, &copy)) {
        HandleError(status);
        return {};
    }
    return mac::CFString(copy, false).Value();
}

void HIToolbar::DisplayMode(qint32 mode) {
    if (const OSStatus status = HIToolbarSetDisplayMode(pHandle, std::uint32_t(mode))) HandleError(status);
}

qint32 HIToolbar::DisplayMode() {
    std::uint32_t mode = 0;
    if (const OSStatus status = HIToolbarGetDisplayMode(pHandle, &mode)) {
        HandleError(status);
        return 0;
    }
    return qint32(mode);
}

void HIToolbar::DisplaySize(qint32 size) {
    if (const OSStatus status = HIToolbarSetDisplaySize(pHandle, std::uint32_t(size))) HandleError(status);
}

qint32 HIToolbar::DisplaySize() {
    std::uint32_t size = 0;
    if (const OSStatus status = HIToolbarGetDisplaySize(pHandle, &size)) {
        HandleError(status);
        return 0;
    }
    return qint32(size);
}

void HIToolbar::IsCustomizable(bool customizable) {
    const std::uint32_t bit = std::uint32_t(kIsConfigurable());
    // One mask sets and the other clears, so attributes outside both stay as they are. With the
    // bit at 2, true passes (2, 0) and false passes (0, 2), leaving the autosave bit 1 alone.
    if (const OSStatus status = HIToolbarChangeAttributes(pHandle, customizable ? bit : 0, customizable ? 0 : bit))
        HandleError(status);
}

bool HIToolbar::IsCustomizable() {
    std::uint32_t attributes = 0;
    if (const OSStatus status = HIToolbarGetAttributes(pHandle, &attributes)) {
        HandleError(status);
        return false;
    }
    const std::uint32_t bit = std::uint32_t(kIsConfigurable());
    return (attributes & bit) == bit;
}

bool HIToolbar::Create(QMainWindow* window, const QString& toolbarIdentifier, const QString& applicationIdentifier) {
    // Stored before any step that can fail, because Destroy synchronizes the preferences under
    // this identifier even when Create did not finish.
    pWindow = window;
    pApplicationIdentifier = applicationIdentifier;
    {
        const mac::CFString identifier(toolbarIdentifier);
        if (const OSStatus status = HIToolbarCreate(identifier.Handle(), std::uint32_t(kAutoSavesConfig()), &pHandle)) {
            HandleError(status);
            return false;
        }
    }
    // The handlers and the registry entry come before the toolbar is attached, so that requests
    // the platform makes for it from then on find both in place.
    if (!InstallCarbonEventsHandler()) return false;
    HIToolbarModule::Append(shared_from_this());
    // The toolbar leaves the registry when its window goes away.
    if (window) {
        // The connection holds only a weak pointer, so it does not extend the toolbar's life. The
        // pointer locked in the handler keeps the object alive until Destroy returns, even if the
        // registry held the last other reference.
        const std::weak_ptr<HIToolbar> self = weak_from_this();
        QObject::connect(window, &QObject::destroyed, [self] {
            if (const std::shared_ptr<HIToolbar> toolbar = self.lock()) toolbar->Destroy();
        });
    }
    if (const OSStatus status = SetWindowToolbar(window, pHandle)) {
        HandleError(status);
        return false;
    }
    if (const OSStatus status = ShowHideWindowToolbar(window, true, false)) {
        HandleError(status);
        return false;
    }
    if (const OSStatus status = ChangeWindowAttributes(window, 64, 0)) {
        HandleError(status);
        return false;
    }
    if (const OSStatus status = SetAutomaticControlDragTrackingEnabledForWindow(window, true)) {
        HandleError(status);
        return false;
    }
    // The synchronization counts as a step of Create. If it fails the result is false, but Error
    // is not raised for it.
    return SynchronizePreferences();
}

bool HIToolbar::InstallCarbonEventsHandler() {
    const Ref target = GetControlEventTarget(pHandle);
    // Pairs each callback with the event kinds it receives. The three requests, kinds 1 to 3, have
    // a callback of their own, while the notifications 5 to 9 share the delegate and correspond to
    // the kinds TriggerEvent accepts.
    const struct {
        EventHandlerProcPtr proc;
        std::vector<EventTypeSpec> types;
    } handlers[] = {
        {HIToolbarModule::GetDefaultIdentifiers, {{Code("tbar"), 1}}},
        {HIToolbarModule::GetAllowedIdentifiers, {{Code("tbar"), 2}}},
        {HIToolbarModule::CreateToolbarItem, {{Code("tbar"), 3}}},
        {HIToolbarModule::ToolbarDelegate,
         {{Code("tbar"), 7}, {Code("tbar"), 8}, {Code("tbar"), 5}, {Code("tbar"), 6}, {Code("tbar"), 9}}},
    };
    // Stops at the first failure. A missing callback gives false without raising Error, unlike a
    // failed installation.
    for (const auto& handler : handlers) {
        const EventHandlerProcPtr callback = NewEventHandlerUPP(handler.proc);
        if (!callback) return false;
        Ref installed = 0;
        // The toolbar handle is passed as the user data, which the platform hands back to the
        // callback with each event.
        if (const OSStatus status = InstallEventHandler(target, callback, int(handler.types.size()),
                                                        handler.types.data(), pHandle, &installed)) {
            HandleError(status);
            return false;
        }
    }
    return true;
}

bool HIToolbar::SynchronizePreferences() {
    const mac::CFString application(pApplicationIdentifier);
    return CFPreferencesAppSynchronize(application.Handle());
}

void HIToolbar::RegisterToolbarItem(const QString& identifier) {
    // Registering an identifier again changes nothing: it keeps its first position, and Count does
    // not grow.
    if (IndexOf(identifier) < 0) pIdentifiers << identifier;
}

qint32 HIToolbar::IndexOf(const QString& identifier) const {
    for (qint32 i = 0; i < pIdentifiers.size(); ++i)
        if (pIdentifiers[i] == identifier) return i;
    return -1;
}

// Removal comes last because the registry may hold the last reference to this object. No member
// may be touched after it.
void HIToolbar::Destroy() {
    SynchronizePreferences();
    HIToolbarModule::Remove(*this);
}

QStringList HIToolbar::GetDefaultItems() {
    QStringList items;
    if (DefaultItems) DefaultItems(items);
    return items;
}

bool HIToolbar::CreateItem(HIToolbarItem& item) { return ItemCreated ? ItemCreated(item) : false; }

QString HIToolbar::Item(qint32 index) const {
    if (index < 0 || index >= pIdentifiers.size())
        throw framework::OutOfBoundsException(QStringLiteral("no toolbar identifier %1").arg(index));
    return pIdentifiers[index];
}

void HIToolbar::Visible(bool visible) {
    if (const OSStatus status = ShowHideWindowToolbar(pWindow, visible, true)) HandleError(status);
}

bool HIToolbar::Visible() { return IsWindowToolbarVisible(pWindow); }

void HIToolbar::ClickItem(const QString& identifier) {
    if (ItemClicked) ItemClicked(identifier);
}

QList<std::shared_ptr<HIToolbarItem>> HIToolbar::Items() {
    QList<std::shared_ptr<HIToolbarItem>> items;
    mac::CFReference copy = 0;
    // A failure here yields an empty list without raising Error, so callers cannot tell it from an
    // empty toolbar.
    if (HIToolbarCopyItems(pHandle, &copy) != noErr) return items;
    const mac::CFArray array(copy, false);
    // Wrapping an existing reference neither creates a platform item nor installs another click
    // handler, so Items can be called repeatedly.
    for (std::int32_t i = 0; i < array.Count(); ++i) items << std::make_shared<HIToolbarItem>(Ref(array.RawValue(i)));
    return items;
}

std::shared_ptr<HIToolbarItem> HIToolbar::Item(const QString& identifier) {
    // Each search copies the item list and asks the platform for the identifiers one by one until
    // one matches.
    for (const std::shared_ptr<HIToolbarItem>& item : Items())
        if (item->Identifier() == identifier) return item;
    return nullptr;
}

void HIToolbar::ShowCustomizationSheet() {
    HICommand command;
    // The sheet is requested by a command that carries only its ID. Neither the toolbar handle nor
    // the window is passed along.
    command.commandID = Code("tcfg");
    if (const OSStatus status = ProcessHICommand(&command)) HandleError(status);
}

void HIToolbar::TriggerEvent(qint32 kind) {
    // The array is indexed by the event kind itself, so the first five places are fillers: kind 7
    // picks DisplayModeChanged. The range check below must stay in step with the array, as it
    // keeps the null entries from being dereferenced.
    const std::function<void()>* events[] = {nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             &ItemAdded,
                                             &ItemRemoved,
                                             &DisplayModeChanged,
                                             &DisplaySizeChanged,
                                             &LayoutChanged};
    if (kind < 5 || kind > 9) return;
    if (const std::function<void()>& event = *events[kind]) event();
}

void HIToolbar::AddItem(qint32 index, const QString& identifier, bool append) {
    HIToolbarItem item(identifier);
    if (!CreateItem(item)) {
        // A declined item never reaches the toolbar, so its reference is given back here.
        ReleaseItem(item.Handle());
        return;
    }
    const OSStatus status = append ? HIToolbarAppendItem(pHandle, item.Handle())
                                   : HIToolbarInsertItemAtIndex(pHandle, item.Handle(), index);
    if (status) HandleError(status);
}

// The index is ignored when appending, so 0 is only a filler.
void HIToolbar::AppendItem(const QString& identifier) { AddItem(0, identifier, true); }

void HIToolbar::InsertItem(qint32 index, const QString& identifier) { AddItem(index, identifier, false); }

void HIToolbar::RemoveItem(qint32 index) {
    if (const OSStatus status = HIToolbarRemoveItemAtIndex(pHandle, index)) HandleError(status);
}
