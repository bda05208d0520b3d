/*
 * Turns the platform's toolbar events into calls on the toolbar object behind them, which it finds
 * by comparing native handles with those in pToolbars. The identifier handlers append to an array
 * that the event brings along, CreateToolbarItem puts a new item's handle into the event, and
 * ToolbarDelegate passes on changes and clicks. A toolbar is therefore reached only between its
 * Append and its Remove; outside that span the handlers answer eventNotHandledErr.
 */
#include "platform/mac/toolbar/HIToolbarModule.h"

#include "platform/mac/toolbar/HIToolbar.h"
#include "platform/mac/toolbar/HIToolbarItem.h"

#include "framework/RegularFiles.h"
#include "framework/Thread.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFString.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

using namespace hitoolbox;

namespace HIToolbarModule {

ToolbarRegistry::~ToolbarRegistry() {
    // The toolbars leave while the registry can still be searched.
    std::vector<std::shared_ptr<HIToolbar>> leaving;
    // After the swap entries is a valid empty vector, so a search made while a toolbar is being
    // destroyed finds nothing instead of walking a list that is being torn down.
    leaving.swap(entries);
    leaving.clear();
}

// Compares native handles, not object addresses, so two objects around one native toolbar count as
// the same.
qint32 IndexOf(const HIToolbar& toolbar) {
    for (size_t i = 0; i < pToolbars.entries.size(); ++i)
        if (pToolbars.entries[i]->Handle() == toolbar.Handle()) return qint32(i);
    return -1;
}

// A null pointer is ignored, and so is a handle already listed: Remove takes out a single entry,
// so a second one would keep the toolbar alive.
void Append(const std::shared_ptr<HIToolbar>& toolbar) {
    if (toolbar && IndexOf(*toolbar) < 0) pToolbars.entries.push_back(toolbar);
}

void Remove(const HIToolbar& toolbar) {
    const qint32 index = IndexOf(toolbar);
    if (index < 0) return;
    // Kept until the entry is out: dropping it may end the toolbar.
    const std::shared_ptr<HIToolbar> leaving = pToolbars.entries[size_t(index)];
    pToolbars.entries.erase(pToolbars.entries.begin() + index);
}

std::shared_ptr<HIToolbar> FindToolbar(Ref handle) {
    for (const auto& toolbar : pToolbars.entries)
        if (toolbar->Handle() == handle) return toolbar;
    return nullptr;
}

namespace {

// Steps 1 to 5 of the identifier requests: the array to fill and its toolbar.
std::shared_ptr<HIToolbar> ArrayRequest(const Event* event, std::intptr_t userData, std::intptr_t* array) {
    if (GetEventClass(event) != Code("tbar")) return nullptr;
    // A missing array becomes 0, which the next line refuses, so the callers below get a toolbar
    // only together with an array to fill.
    if (GetEventParameter(event, Code("marr"), Code("cfma"), array) != noErr) *array = 0;
    if (userData == 0 || *array == 0) return nullptr;
    return FindToolbar(userData);
}

}  // namespace

OSStatus GetAllowedIdentifiers(Ref, Event* event, std::intptr_t userData) {
    std::intptr_t array = 0;
    const std::shared_ptr<HIToolbar> toolbar = ArrayRequest(event, userData, &array);
    if (!toolbar) return eventNotHandledErr;
    mac::CFMutableArray identifiers(array, true);
    for (qint32 i = 0; i < toolbar->Count(); ++i) {
        const mac::CFString identifier(toolbar->Item(i));
        identifiers.Append(&identifier);
    }
    return noErr;
}

OSStatus GetDefaultIdentifiers(Ref, Event* event, std::intptr_t userData) {
    std::intptr_t array = 0;
    const std::shared_ptr<HIToolbar> toolbar = ArrayRequest(event, userData, &array);
    if (!toolbar) return eventNotHandledErr;
    mac::CFMutableArray identifiers(array, true);
    for (const QString& text : toolbar->GetDefaultItems()) {
        const mac::CFString identifier(text);
        identifiers.Append(&identifier);
    }
    return noErr;
}

// The item object is only a wrapper whose destructor leaves the native item in place, so after a
// success the item lives on under the handle stored in the event.
OSStatus CreateToolbarItem(Ref, Event* event, std::intptr_t userData) {
    if (GetEventClass(event) != Code("tbar")) return eventNotHandledErr;
    std::intptr_t string = 0;
    if (GetEventParameter(event, Code("tbii"), Code("cfst"), &string) != noErr) return eventNotHandledErr;
    const QString identifier = mac::CFString(string, true).Value();
    const std::shared_ptr<HIToolbar> toolbar = FindToolbar(userData);
    if (!toolbar) return eventNotHandledErr;
    HIToolbarItem item(identifier);
    // The order matters: the handle goes into the event only after the toolbar has accepted and
    // set up the item.
    if (!toolbar->CreateItem(item) || SetEventParameter(event, Code("tbit"), Code("tbit"), item.Handle()) != noErr) {
        ReleaseItem(item.Handle());  // declined: the platform makes its own, or none
        return eventNotHandledErr;
    }
    return noErr;
}

OSStatus ToolbarDelegate(Ref, Event* event, std::intptr_t userData) {
    const std::uint32_t kind = GetEventKind(event);
    if (GetEventClass(event) == Code("tbar")) {
        if (kind < 5 || kind > 9) return eventNotHandledErr;
        const std::shared_ptr<HIToolbar> toolbar = FindToolbar(userData);
        if (!toolbar) return eventNotHandledErr;
        toolbar->TriggerEvent(qint32(kind));
        return noErr;
    }
    if (GetEventClass(event) == Code("tbit")) {
        if (kind != 8) return eventNotHandledErr;
        // Wraps the existing native item. The user data is the item's handle here, so the toolbar
        // has to be reached through the item.
        HIToolbarItem item{Ref(userData)};
        const std::shared_ptr<HIToolbar> toolbar = item.Toolbar();
        if (!toolbar) return eventNotHandledErr;
        toolbar->ClickItem(item.Identifier());
        return noErr;
    }
    return eventNotHandledErr;
}

// Shifts in one byte per character and pads a short code with zeros: "tbar" gives 0x74626172, "ab"
// gives 0x61620000. Characters after the fourth are ignored.
quint32 OSTypeToUInt32(const QString& code) {
    const QByteArray bytes = code.toLatin1();
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) value = value * 256 + (i < bytes.size() ? quint8(bytes[i]) : 0);
    return value;
}

QString Reverse(const QString& text) {
    QString reversed;
    // The index is signed so that an empty text starts at -1 and skips the loop.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        reversed += text[i];
        framework::Thread::Yield();
    }
    return reversed;
}

QString SmartReverse(const QString& text) { return Reverse(text); }

mac::MemoryBlock AsMemoryBlock(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(picture);
    return mac::MemoryBlock::FromBytes(png);
}

mac::MemoryBlock AsMemoryBlock(const framework::FolderItem& file) {
    if (file.IsNil()) return {};
    QByteArray bytes;
    if (!framework::ReadRegularFile(file.AbsolutePath(), framework::kMaxPictureBytes, &bytes)) return {};
    return mac::MemoryBlock::FromBytes(bytes);
}

void HasNoMetalSeparator(QMainWindow* window, bool value) {
    // One mask is 2048 and the other 0, so the window's other attributes stay as they are: 3
    // becomes 2051 when set and 3 again when cleared.
    ChangeWindowAttributes(window, value ? 2048 : 0, value ? 0 : 2048);
}

}  // namespace HIToolbarModule
