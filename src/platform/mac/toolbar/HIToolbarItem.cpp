/*
 * Wraps one toolbar item of the platform and translates its label, help texts, attributes, command
 * code and picture between Qt types and platform calls. An item is either created from an
 * identifier, which also hooks up its clicks, or wrapped around a reference that already exists.
 * Pictures from images, files and raw bytes meet in SetImageFromBytes, which builds a Quartz image
 * and passes it to the item. Status codes mostly go to HandleError, after which a getter returns
 * an empty or zero value.
 */
#include "platform/mac/toolbar/HIToolbarItem.h"

#include "platform/mac/toolbar/HIToolbar.h"
#include "platform/mac/toolbar/HIToolbarModule.h"

#include "platform/mac/CFData.h"
#include "platform/mac/CFString.h"
#include "platform/mac/Quartz.h"

using namespace hitoolbox;

HIToolbarItem::HIToolbarItem(const QString& identifier) {
    const mac::CFString name(identifier);
    if (const OSStatus status = HIToolbarItemCreate(name.Handle(), 0, &pHandle)) {
        pHandle = 0;
        HandleError(status);
        return;
    }
    // The result is not checked: an item whose click handler could not be installed is still
    // created and usable, but its clicks do not arrive through this handler.
    InstallCarbonEventsHandler();
}

// Installs no click handler, so wrapping the same item again, as HIToolbar::Items does on each
// call, does not make one click arrive several times.
HIToolbarItem::HIToolbarItem(Ref reference) : pHandle(reference) {}

bool HIToolbarItem::InstallCarbonEventsHandler() {
    const Ref target = HIObjectGetEventTarget(pHandle);
    const EventHandlerProcPtr callback = NewEventHandlerUPP(HIToolbarModule::ToolbarDelegate);
    if (!callback) return false;
    // Kind 8 belongs to the item class tbit here. The toolbar registers a kind 8 too, under tbar,
    // where it reports a display size change, so the shared delegate has to look at the class as
    // well as the kind.
    const EventTypeSpec click{Code("tbit"), 8};
    Ref installed = 0;
    return InstallEventHandler(target, callback, 1, &click, pHandle, &installed) == noErr;
}

// Drops the status, so by default a failed setter leaves no trace and a failed getter shows only
// its empty or zero result.
void HIToolbarItem::HandleError(qint32 status) { (void)status; }

QString HIToolbarItem::Identifier() {
    mac::CFReference copy = 0;
    if (const OSStatus status = HIToolbarItemCopyIdentifier(pHandle, &copy)) {
        HandleError(status);
        return {};
    }
    return mac::CFString(copy, false).Value();
}

void HIToolbarItem::Caption(const QString& text) {
    const mac::CFString label(text);
    if (const OSStatus status = HIToolbarItemSetLabel(pHandle, label.Handle())) HandleError(status);
}

QString HIToolbarItem::Caption() {
    mac::CFReference copy = 0;
    if (const OSStatus status = HIToolbarItemCopyLabel(pHandle, &copy)) {
        HandleError(status);
        return {};
    }
    return mac::CFString(copy, false).Value();
}

// The platform takes both help texts in one call. Each is therefore remembered here, so that
// changing one sends the other again instead of losing it.
void HIToolbarItem::HelpTag(const QString& text) {
    pShortHelpTag = text;
    SetHelpTags();
}

void HIToolbarItem::LongHelpTag(const QString& text) {
    pLongHelpTag = text;
    SetHelpTags();
}

void HIToolbarItem::SetHelpTags() {
    const mac::CFString shortText(pShortHelpTag);
    OSStatus status = noErr;
    if (pLongHelpTag.isEmpty()) {
        // An empty long text is passed as no string at all (0) and not as an empty string object.
        status = HIToolbarItemSetHelpText(pHandle, shortText.Handle(), 0);
    } else {
        const mac::CFString longText(pLongHelpTag);
        status = HIToolbarItemSetHelpText(pHandle, shortText.Handle(), longText.Handle());
    }
    if (status) HandleError(status);
}

bool HIToolbarItem::Enabled() const { return HIToolbarItemIsEnabled(pHandle); }

void HIToolbarItem::Enabled(bool enabled) {
    if (const OSStatus status = HIToolbarItemSetEnabled(pHandle, enabled)) HandleError(status);
}

void HIToolbarItem::ChangeAttributes(std::uint32_t set, std::uint32_t clear) {
    if (const OSStatus status = HIToolbarItemChangeAttributes(pHandle, set, clear)) HandleError(status);
}

std::uint32_t HIToolbarItem::GetAttributes() {
    std::uint32_t bits = 0;
    if (const OSStatus status = HIToolbarItemGetAttributes(pHandle, &bits)) {
        HandleError(status);
        return 0;
    }
    return bits;
}

namespace {
// True only when the whole mask is present: a mask of 6 against bits of 2 gives false, which a
// plain non-zero test would accept.
bool Has(std::uint32_t bits, qint32 bit) { return (bits & std::uint32_t(bit)) == std::uint32_t(bit); }
}  // namespace

bool HIToolbarItem::CantBeRemoved() { return Has(GetAttributes(), kCantBeRemoved()); }
void HIToolbarItem::CantBeRemoved(bool value) {
    // Exactly one of the two masks carries the bit, so the other attributes are left alone. The
    // other attribute setters follow the same pattern.
    ChangeAttributes(value ? kCantBeRemoved() : 0, value ? 0 : kCantBeRemoved());
}
bool HIToolbarItem::AllowDuplicates() { return Has(GetAttributes(), kAllowDuplicates()); }
void HIToolbarItem::AllowDuplicates(bool value) {
    ChangeAttributes(value ? kAllowDuplicates() : 0, value ? 0 : kAllowDuplicates());
}
bool HIToolbarItem::AnchoredLeft() { return Has(GetAttributes(), kAnchoredLeft()); }
void HIToolbarItem::AnchoredLeft(bool value) {
    ChangeAttributes(value ? kAnchoredLeft() : 0, value ? 0 : kAnchoredLeft());
}
bool HIToolbarItem::Selected() { return Has(GetAttributes(), kSelected()); }
void HIToolbarItem::Selected(bool value) { ChangeAttributes(value ? kSelected() : 0, value ? 0 : kSelected()); }

Ref HIToolbarItem::ToolbarHandle() const { return HIToolbarItemGetToolbar(pHandle); }

std::shared_ptr<HIToolbar> HIToolbarItem::Toolbar() const {
    const Ref handle = ToolbarHandle();
    // An item that is not in a toolbar has no toolbar handle, and the registry is then not
    // searched.
    return handle ? HIToolbarModule::FindToolbar(handle) : nullptr;
}

QString HIToolbarItem::CommandID() {
    std::uint32_t value = 0;
    if (const OSStatus status = HIToolbarItemGetCommandID(pHandle, &value)) {
        HandleError(status);
        return {};
    }
    // Unpacks the code from the highest byte down, so the text does not depend on the host's byte
    // order: 0x74636667 becomes "tcfg". The explicit length below keeps zero bytes, so a command
    // ID of 0 yields four null characters and not an empty string.
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QString::fromLatin1(bytes, 4);
}

void HIToolbarItem::CommandID(const QString& code) {
    if (const OSStatus status = HIToolbarItemSetCommandID(pHandle, HIToolbarModule::OSTypeToUInt32(code)))
        HandleError(status);
}

void HIToolbarItem::SetImage(const QImage& picture) {
    // Bytes() with its default arguments copies the whole block, and it throws NilObjectException
    // if the conversion yields the nil block.
    SetImageFromBytes(HIToolbarModule::AsMemoryBlock(picture).Bytes());
}

void HIToolbarItem::SetImageFromFile(const framework::FolderItem& file) {
    SetImageFromBytes(HIToolbarModule::AsMemoryBlock(file).Bytes());
}

void HIToolbarItem::SetImageFromBytes(const QByteArray& png) {
    const mac::CFData data(png);
    // Lives to the end of this function only. The image made from it retains the provider and,
    // through it, the data, so the local wrappers can go in any order.
    const mac::CGDataProvider provider(&data);
    // Without a system version the provider's handle is 0 and no image can be made, so the item
    // keeps the picture it had.
    if (!mac::Quartz::SystemVersion()) return;
    const mac::CFReference image = mac::Quartz::CGImageCreateWithPNGDataProvider(provider.Handle(), nullptr, false, 0);
    if (!image) return;  // not a PNG picture
    // Takes over the new image reference and releases it on leaving the function, including when
    // setting the image fails. It must therefore stay in scope across the call below.
    const mac::CGImage picture(image);
    if (const OSStatus status = HIToolbarItemSetImage(pHandle, picture.Handle())) HandleError(status);
}

void HIToolbarItem::SetImageFromIcon(const QString& creator, const QString& type) {
    Ref icon = 0;
    // If no icon is found the item is left unchanged, and HandleError is not called.
    if (GetIconRef(-32767, HIToolbarModule::OSTypeToUInt32(creator), HIToolbarModule::OSTypeToUInt32(type), &icon) !=
        noErr)
        return;
    HIToolbarItemSetIconRef(pHandle, icon);
}
