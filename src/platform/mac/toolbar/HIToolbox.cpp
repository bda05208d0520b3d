/*
 * Keeps toolbars, items, icons and event handlers as records in the tables of P() and carries out
 * the toolbar calls on them with Qt widgets and settings. Callers hold only numbers (Ref), which
 * are looked up on entry. A toolbar learns its items by sending events to its own handlers, which
 * Populate does once, when the items are first needed. Changes to the arrangement then run in a
 * fixed order: change the record, update the view, Save, Notify. Handlers may call back in here,
 * so records are looked up again after them. Nothing locks, and the views are widgets, so calls
 * belong on the GUI thread.
 */
#include "platform/mac/toolbar/HIToolbox.h"

#include "platform/mac/toolbar/ToolbarCustomization.h"
#include "platform/mac/toolbar/ToolbarView.h"

#include "app/base/AppIdentity.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFString.h"
#include "platform/mac/CoreObjects.h"
#include "platform/mac/Quartz.h"
#include "texts/Constantes.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace hitoolbox {

namespace {

// One InstallEventHandler call: the procedure, the events it wants and the number handed back to
// it with each of them.
struct Handler {
    EventHandlerProcPtr proc;
    std::vector<EventTypeSpec> types;
    std::intptr_t userData;
};

// One toolbar item. Its toolbar field and the toolbar's items list must agree: code that adds an
// item to a list or takes it out also sets or zeroes this field.
struct ItemData {
    QString identifier;
    QString label;
    QString shortHelp;
    QString longHelp;
    bool enabled = true;
    std::uint32_t attributes = 0;
    std::uint32_t command = 0;
    // image and icon are separate: the setters below fill both, while the platform's own items
    // from MakeItem get an icon only.
    QImage image;
    QIcon icon;
    Ref toolbar = 0;
};

// One toolbar. The record can exist without a window or view, and the QPointers turn null by
// themselves when Qt destroys those, so they are tested before use.
struct ToolbarData {
    QString identifier;
    std::uint32_t attributes = 0;
    std::uint32_t displayMode = kDisplayModeDefault;
    std::uint32_t displaySize = kDisplaySizeDefault;
    QList<Ref> items;
    QPointer<QMainWindow> window;
    QPointer<ToolbarView> view;
    // Set as soon as the first filling starts and never reset, so the filling happens once.
    bool populated = false;
    // True only while Populate runs; it holds back Save and Notify until the list is complete.
    bool populating = false;
};

// All the state of the emulated platform. Handlers are filed under the Ref of the toolbar or item
// they listen to.
struct Platform {
    // Native references stand apart from the Core Foundation ones.
    Ref next = Ref(0x5A00000000000001LL);
    // Map entries keep their address when others are added, so a pointer from ToolbarOf or ItemOf
    // stays usable until its own entry is erased.
    std::map<Ref, ToolbarData> toolbars;
    std::map<Ref, ItemData> items;
    std::map<Ref, QIcon> icons;
    std::map<Ref, std::vector<Handler>> handlers;
    QHash<QString, OSStatus> faults;
    QPointer<QMainWindow> lastWindow;
};

// Built at the first call, so it is ready even for a caller that runs during static
// initialization.
Platform& P() {
    static Platform platform;
    return platform;
}

// One counter serves toolbars, items, icons and handler references, so a number is not given out
// twice and cannot name both a toolbar and an item.
Ref NewRef() { return P().next++; }

// The status a test has planted for the function of this name, else noErr. The calls below ask
// before they change anything, so a planted fault leaves the records untouched.
OSStatus Fault(const char* function) { return P().faults.value(QString::fromLatin1(function), noErr); }

// The pointer is null for an unknown number, and also for 0, which stands for "no toolbar" in an
// item's record.
ToolbarData* ToolbarOf(Ref ref) {
    const auto it = P().toolbars.find(ref);
    return it == P().toolbars.end() ? nullptr : &it->second;
}

ItemData* ItemOf(Ref ref) {
    const auto it = P().items.find(ref);
    return it == P().items.end() ? nullptr : &it->second;
}

// A null reference reads as empty text, which is how a null label or help text clears the old one.
QString TextOf(mac::CFReference string) {
    if (!string) return {};
    return mac::CFString(string, true).Value();
}

mac::CFReference NewString(const QString& text) { return mac::cf::StringCreate(text); }

// ---------------------------------------------------------------- saved arrangements

QSettings& Preferences(const QString& applicationID) {
    // One settings object per application, kept open between calls. The path is worked out afresh
    // each time, and a changed configuration directory replaces the object, so a returned
    // reference should not be kept.
    static std::map<QString, std::unique_ptr<QSettings>> files;
    auto& file = files[applicationID];
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Tervane/") + applicationID + QStringLiteral(".toolbars");
    if (!file || file->fileName() != path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        file = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return *file;
}

QString ApplicationID() { return AppIdentity::ApplicationIdentifier(); }

void Save(Ref ref) {
    ToolbarData* toolbar = ToolbarOf(ref);
    // Before the first filling the list is empty, and during it the list is partial; saving in
    // either state would overwrite the stored arrangement with too few items.
    if (!toolbar || !toolbar->populated || toolbar->populating) return;
    if (!(toolbar->attributes & kHIToolbarAutoSavesConfig)) return;
    QStringList identifiers;
    for (Ref item : toolbar->items)
        if (const ItemData* data = ItemOf(item)) identifiers << data->identifier;
    QSettings& settings = Preferences(ApplicationID());
    // Each toolbar has its own group, named by its identifier. The settings object is shared, so
    // the group has to be closed again or later keys would land inside it.
    settings.beginGroup(toolbar->identifier);
    settings.setValue(QStringLiteral("items"), identifiers);
    settings.setValue(QStringLiteral("displayMode"), toolbar->displayMode);
    settings.setValue(QStringLiteral("displaySize"), toolbar->displaySize);
    settings.endGroup();
    settings.sync();
}

// ---------------------------------------------------------------- events

OSStatus Send(Ref target, std::uint32_t eventClass, std::uint32_t kind,
              std::map<std::uint32_t, std::pair<std::uint32_t, std::intptr_t>> parameters, Event* out = nullptr) {
    // The event lives on the stack for the length of the call. Handlers answer by adding
    // parameters to it, and a caller that wants those answers passes out to get a copy.
    Event event;
    event.eventClass = eventClass;
    event.eventKind = kind;
    event.parameters = std::move(parameters);
    const OSStatus status = SendEventToEventTarget(&event, target);
    if (out) *out = event;
    return status;
}

// Tells the toolbar's handlers of a change ("tbar" 5 to 9) once it has its items.
void Notify(Ref ref, std::uint32_t kind) {
    ToolbarData* toolbar = ToolbarOf(ref);
    // Only the filling itself is silent. A toolbar that has not been filled yet still reports, for
    // example, a changed display mode.
    if (!toolbar || toolbar->populating) return;
    Send(ref, Code("tbar"), kind, {});
}

// Kind 1 asks for the default set and kind 2 for the allowed one. The handlers append to an empty
// array whose handle travels in the event; the status is not looked at, so a toolbar without a
// handler yields an empty list.
QStringList AskIdentifiers(Ref toolbar, std::uint32_t kind) {
    mac::CFMutableArray array;
    Send(toolbar, Code("tbar"), kind, {{Code("marr"), {Code("cfma"), array.Handle()}}});
    QStringList identifiers;
    for (std::int32_t i = 0; i < array.Count(); ++i) identifiers << TextOf(array.RawValue(i));
    return identifiers;
}

// The pictures of the platform's own items, drawn at four times their size.
QIcon StandardIcon(const QString& identifier) {
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With this scale the drawing below uses coordinates from 0 to 32 on the 128 pixel image; the
    // smooth reduction at the end softens the edges.
    p.scale(4, 4);
    const QColor line(112, 120, 134);
    if (identifier == kCustomizeIdentifier) {
        // A toolbar strip with a pencil across it.
        QLinearGradient strip(0, 8, 0, 24);
        strip.setColorAt(0, QColor(250, 251, 253));
        strip.setColorAt(1, QColor(208, 214, 224));
        p.setPen(QPen(line, 0.8));
        p.setBrush(strip);
        p.drawRoundedRect(QRectF(2.5, 8.5, 27, 15), 3, 3);
        const QColor tiles[] = {QColor(72, 140, 220), QColor(238, 150, 50), QColor(80, 168, 84)};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(tiles[i].darker(130), 0.6));
            p.setBrush(tiles[i]);
            // The tiles start at 5.5, 13 and 20.5, so the last one ends at 26, inside the strip
            // that ends at 29.5.
            p.drawRoundedRect(QRectF(5.5 + i * 7.5, 12, 5.5, 8), 1.2, 1.2);
        }
        // The pencil is drawn upright around the origin and the painter turns it: its tip at (0,
        // 7) lands near (27, 23), at the lower right. The transform stays in force for whatever is
        // drawn after it in this branch.
        p.translate(22, 18);
        p.rotate(-45);
        p.setPen(QPen(QColor(60, 60, 66), 0.6));
        p.setBrush(QColor(250, 200, 60));
        p.drawRect(QRectF(-2, -9, 4, 12));
        p.setBrush(QColor(236, 120, 120));
        p.drawRect(QRectF(-2, -11, 4, 2));
        QPainterPath tip;
        tip.moveTo(-2, 3);
        tip.lineTo(2, 3);
        tip.lineTo(0, 7);
        tip.closeSubpath();
        p.setBrush(QColor(236, 210, 170));
        p.drawPath(tip);
    } else if (identifier == kSeparatorIdentifier) {
        p.setPen(QPen(line, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 5), QPointF(16, 27));
    } else {
        // A space: a dashed box; a flexible one with arrows both ways.
        p.setPen(QPen(line, 1.0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4.5, 9.5, 23, 13), 2, 2);
        if (identifier == kFlexibleSpaceIdentifier) {
            p.setPen(QPen(line, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(9, 16), QPointF(23, 16));
            p.drawPolyline(QPolygonF({QPointF(12, 13), QPointF(9, 16), QPointF(12, 19)}));
            p.drawPolyline(QPolygonF({QPointF(20, 13), QPointF(23, 16), QPointF(20, 19)}));
        }
    }
    // The painter has to finish before the image is read. Making the pixmap needs a running GUI
    // application.
    p.end();
    return QIcon(QPixmap::fromImage(image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

QString StandardLabel(const QString& identifier) {
    if (identifier == kSeparatorIdentifier) return Constantes::ToolbarSeparator();
    if (identifier == kSpaceIdentifier) return Constantes::ToolbarSpace();
    if (identifier == kFlexibleSpaceIdentifier) return Constantes::ToolbarFlexibleSpace();
    if (identifier == kCustomizeIdentifier) return Constantes::ToolbarCustomize();
    return {};
}

void Refresh(Ref item) {
    const ItemData* data = ItemOf(item);
    if (!data) return;
    // An item outside a toolbar, or in one without a view, has nothing to redraw; its record
    // already holds the new values.
    if (const ToolbarData* toolbar = ToolbarOf(data->toolbar); toolbar && toolbar->view) toolbar->view->Refresh(item);
}

void Rebuild(Ref ref) {
    if (ToolbarData* toolbar = ToolbarOf(ref); toolbar && toolbar->view) toolbar->view->Rebuild();
}

// The toolbar's first items: the saved arrangement, else the default set.
void Populate(Ref ref) {
    ToolbarData* toolbar = ToolbarOf(ref);
    if (!toolbar || toolbar->populated) return;
    // Set before any event goes out: a handler that asks for the items leads back here, and the
    // flag ends that nested call at once instead of filling the toolbar twice.
    toolbar->populated = true;
    toolbar->populating = true;
    QStringList identifiers;
    bool saved = false;
    if (toolbar->attributes & kHIToolbarAutoSavesConfig) {
        QSettings& settings = Preferences(ApplicationID());
        settings.beginGroup(toolbar->identifier);
        // The presence of the key decides, not its content, so a toolbar the user has emptied
        // stays empty and does not fall back to the default set.
        saved = settings.contains(QStringLiteral("items"));
        identifiers = settings.value(QStringLiteral("items")).toStringList();
        // A saved mode or size replaces one set before the filling; without a saved value the
        // current one stays.
        toolbar->displayMode = settings.value(QStringLiteral("displayMode"), toolbar->displayMode).toUInt();
        toolbar->displaySize = settings.value(QStringLiteral("displaySize"), toolbar->displaySize).toUInt();
        // Closed before any handler runs, because another toolbar may save through the same
        // settings object meanwhile.
        settings.endGroup();
    }
    if (saved) {
        // What is no longer allowed is dropped.
        const QStringList allowed = AskIdentifiers(ref, 2);
        // The saved order is kept: with a, b, c saved and only c and a allowed, the result is a,
        // c.
        identifiers.erase(std::remove_if(identifiers.begin(), identifiers.end(),
                                         [&](const QString& id) { return !allowed.contains(id); }),
                          identifiers.end());
    } else {
        identifiers = AskIdentifiers(ref, 1);
    }
    for (const QString& identifier : identifiers) {
        const Ref item = MakeItem(ref, identifier);
        // MakeItem runs handlers, so the record is fetched again. An identifier for which no item
        // comes back is skipped and the rest still load.
        toolbar = ToolbarOf(ref);
        if (!item || !toolbar) continue;
        ItemOf(item)->toolbar = ref;
        toolbar->items << item;
    }
    if ((toolbar = ToolbarOf(ref))) {
        toolbar->populating = false;
        // The display values may just have come from the settings, so the view takes them over
        // before it is rebuilt with the items.
        if (toolbar->view) toolbar->view->ApplyDisplay();
    }
    Rebuild(ref);
}

}  // namespace

// The four identifiers for which MakeItem can build an item itself when the toolbar's handlers
// give none.
bool IsStandardIdentifier(const QString& identifier) {
    return identifier == kSeparatorIdentifier || identifier == kSpaceIdentifier ||
           identifier == kFlexibleSpaceIdentifier || identifier == kCustomizeIdentifier;
}

// ---------------------------------------------------------------- events

EventHandlerProcPtr NewEventHandlerUPP(EventHandlerProcPtr proc) {
    // The procedure serves as its own reference; null comes back only for a planted fault or a
    // null argument.
    return Fault("NewEventHandlerUPP") != noErr ? nullptr : proc;
}

OSStatus InstallEventHandler(Ref target, EventHandlerProcPtr handler, int typeCount, const EventTypeSpec* types,
                             std::intptr_t userData, Ref* handlerRef) {
    if (const OSStatus fault = Fault("InstallEventHandler")) return fault;
    if (!target || !handler || typeCount <= 0 || !types) return paramErr;
    // The event types are copied, so the caller's array may go after the call. The order of
    // installation is kept because it decides who is asked first.
    P().handlers[target].push_back({handler, std::vector<EventTypeSpec>(types, types + typeCount), userData});
    if (handlerRef) *handlerRef = NewRef();
    return noErr;
}

// A toolbar or item is its own event target. An unknown one gives 0, which InstallEventHandler
// refuses.
Ref GetControlEventTarget(Ref toolbar) { return ToolbarOf(toolbar) ? toolbar : 0; }
Ref HIObjectGetEventTarget(Ref item) { return ItemOf(item) ? item : 0; }
std::uint32_t GetEventClass(const Event* event) { return event ? event->eventClass : 0; }
std::uint32_t GetEventKind(const Event* event) { return event ? event->eventKind : 0; }

OSStatus GetEventParameter(const Event* event, std::uint32_t name, std::uint32_t type, std::intptr_t* value) {
    if (!event || !value) return paramErr;
    const auto it = event->parameters.find(name);
    // The type has to match as well as the name. On failure the value is left untouched, so
    // callers set a start value or test the status.
    if (it == event->parameters.end() || it->second.first != type) return eventParameterNotFoundErr;
    *value = it->second.second;
    return noErr;
}

OSStatus SetEventParameter(Event* event, std::uint32_t name, std::uint32_t type, std::intptr_t value) {
    if (const OSStatus fault = Fault("SetEventParameter")) return fault;
    if (!event) return paramErr;
    // Replaces a parameter of the same name, type included.
    event->parameters[name] = {type, value};
    return noErr;
}

// Asks the handlers from the newest to the oldest, so a later one can override an earlier one. Any
// status other than eventNotHandledErr, errors included, ends the search and is returned; if no
// handler wants the event, the answer is eventNotHandledErr.
OSStatus SendEventToEventTarget(Event* event, Ref target) {
    const auto found = P().handlers.find(target);
    if (found == P().handlers.end()) return eventNotHandledErr;
    // A copy: a handler may install others.
    const std::vector<Handler> handlers = found->second;
    OSStatus status = eventNotHandledErr;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        const bool wants = std::any_of(it->types.begin(), it->types.end(), [&](const EventTypeSpec& type) {
            return type.eventClass == event->eventClass && type.eventKind == event->eventKind;
        });
        if (!wants) continue;
        status = it->proc(0, event, it->userData);
        if (status != eventNotHandledErr) break;
    }
    return status;
}

// ---------------------------------------------------------------- toolbars

OSStatus HIToolbarCreate(mac::CFReference identifier, std::uint32_t attributes, Ref* toolbar) {
    // The new toolbar is a record only: its view comes with SetWindowToolbar and its items with
    // Populate.
    if (const OSStatus fault = Fault("HIToolbarCreate")) return fault;
    if (!toolbar || !identifier) return paramErr;
    const Ref ref = NewRef();
    ToolbarData data;
    data.identifier = TextOf(identifier);
    data.attributes = attributes;
    P().toolbars.emplace(ref, std::move(data));
    *toolbar = ref;
    return noErr;
}

OSStatus HIToolbarCopyIdentifier(Ref toolbar, mac::CFReference* identifier) {
    if (const OSStatus fault = Fault("HIToolbarCopyIdentifier")) return fault;
    const ToolbarData* data = ToolbarOf(toolbar);
    if (!data || !identifier) return paramErr;
    *identifier = NewString(data->identifier);
    return noErr;
}

OSStatus HIToolbarSetDisplayMode(Ref toolbar, std::uint32_t mode) {
    if (const OSStatus fault = Fault("HIToolbarSetDisplayMode")) return fault;
    ToolbarData* data = ToolbarOf(toolbar);
    if (!data || mode > kDisplayModeLabelOnly) return paramErr;
    // An unchanged mode ends here without an event, so a handler that sets the same mode again in
    // answer to the event does not start a loop.
    if (data->displayMode == mode) return noErr;
    data->displayMode = mode;
    if (data->view) data->view->ApplyDisplay();
    Save(toolbar);
    // Sent last, when the record, the view and the saved file agree; a handler may change the
    // toolbar again.
    Notify(toolbar, 7);
    return noErr;
}

OSStatus HIToolbarGetDisplayMode(Ref toolbar, std::uint32_t* mode) {
    if (const OSStatus fault = Fault("HIToolbarGetDisplayMode")) return fault;
    const ToolbarData* data = ToolbarOf(toolbar);
    if (!data || !mode) return paramErr;
    *mode = data->displayMode;
    return noErr;
}

OSStatus HIToolbarSetDisplaySize(Ref toolbar, std::uint32_t size) {
    if (const OSStatus fault = Fault("HIToolbarSetDisplaySize")) return fault;
    ToolbarData* data = ToolbarOf(toolbar);
    if (!data || size > kDisplaySizeSmall) return paramErr;
    // As with the mode, setting the present size again neither saves nor sends event 8.
    if (data->displaySize == size) return noErr;
    data->displaySize = size;
    if (data->view) data->view->ApplyDisplay();
    Save(toolbar);
    Notify(toolbar, 8);
    return noErr;
}

OSStatus HIToolbarGetDisplaySize(Ref toolbar, std::uint32_t* size) {
    if (const OSStatus fault = Fault("HIToolbarGetDisplaySize")) return fault;
    const ToolbarData* data = ToolbarOf(toolbar);
    if (!data || !size) return paramErr;
    *size = data->displaySize;
    return noErr;
}

OSStatus HIToolbarChangeAttributes(Ref toolbar, std::uint32_t set, std::uint32_t clear) {
    if (const OSStatus fault = Fault("HIToolbarChangeAttributes")) return fault;
    ToolbarData* data = ToolbarOf(toolbar);
    if (!data) return paramErr;
    // clear is applied after set, so a bit named in both ends up off: 1 with set 4 and clear 1
    // becomes 4. The change sends no event and is not saved by itself.
    data->attributes = (data->attributes | set) & ~clear;
    if (data->view) data->view->Rebuild();  // the customize button follows
    return noErr;
}

OSStatus HIToolbarGetAttributes(Ref toolbar, std::uint32_t* attributes) {
    if (const OSStatus fault = Fault("HIToolbarGetAttributes")) return fault;
    const ToolbarData* data = ToolbarOf(toolbar);
    if (!data || !attributes) return paramErr;
    *attributes = data->attributes;
    return noErr;
}

OSStatus HIToolbarCopyItems(Ref toolbar, mac::CFReference* items) {
    if (const OSStatus fault = Fault("HIToolbarCopyItems")) return fault;
    if (!ToolbarOf(toolbar) || !items) return paramErr;
    // Asking for the items brings the filling forward if the timer of SetWindowToolbar has not run
    // yet.
    Populate(toolbar);
    const QList<Ref> refs = ToolbarOf(toolbar)->items;
    // Item references are plain numbers, not Core Foundation objects, so the array is made without
    // retain callbacks.
    const std::vector<mac::cf::Ref> words(refs.begin(), refs.end());
    *items = mac::cf::ArrayCreate(words.data(), qsizetype(words.size()), nullptr);
    return noErr;
}

OSStatus HIToolbarInsertItemAtIndex(Ref toolbar, Ref item, std::int32_t index) {
    if (const OSStatus fault = Fault("HIToolbarInsertItemAtIndex")) return fault;
    ToolbarData* data = ToolbarOf(toolbar);
    ItemData* itemData = ItemOf(item);
    if (!data || !itemData || index < 0) return paramErr;
    if (itemData->toolbar && itemData->toolbar != toolbar) return paramErr;  // an item stands in one toolbar
    // The first set has to be in place before the insertion, otherwise the index would count from
    // an empty list and the set would be added behind the new item.
    Populate(toolbar);
    data = ToolbarOf(toolbar);
    // An index past the end appends: with three items, 9 becomes 3.
    data->items.insert(std::min<qsizetype>(index, data->items.size()), item);
    itemData->toolbar = toolbar;
    Rebuild(toolbar);
    Save(toolbar);
    Notify(toolbar, 5);
    return noErr;
}

OSStatus HIToolbarAppendItem(Ref toolbar, Ref item) {
    if (const OSStatus fault = Fault("HIToolbarAppendItem")) return fault;
    const ToolbarData* data = ToolbarOf(toolbar);
    if (!data) return paramErr;
    // Filled before the size is read. Otherwise the size would be 0, the insertion would then fill
    // the toolbar, and the item would end up in front instead of at the end.
    Populate(toolbar);
    return HIToolbarInsertItemAtIndex(toolbar, item, std::int32_t(ToolbarOf(toolbar)->items.size()));
}

OSStatus HIToolbarRemoveItemAtIndex(Ref toolbar, std::int32_t index) {
    if (const OSStatus fault = Fault("HIToolbarRemoveItemAtIndex")) return fault;
    ToolbarData* data = ToolbarOf(toolbar);
    if (!data) return paramErr;
    Populate(toolbar);
    data = ToolbarOf(toolbar);
    if (index < 0 || index >= data->items.size()) return paramErr;
    const Ref item = data->items.takeAt(index);
    // The item leaves the toolbar but not the table: its reference stays valid, it may be inserted
    // again, and with the field zeroed ReleaseItem can erase it.
    if (ItemData* itemData = ItemOf(item)) itemData->toolbar = 0;
    Rebuild(toolbar);
    Save(toolbar);
    Notify(toolbar, 6);
    return noErr;
}

// ---------------------------------------------------------------- items

OSStatus HIToolbarItemCreate(mac::CFReference identifier, std::uint32_t options, Ref* item) {
    if (const OSStatus fault = Fault("HIToolbarItemCreate")) return fault;
    if (!identifier || !item) return paramErr;
    // The new item is enabled and stands in no toolbar. It stays in the table until ReleaseItem.
    const Ref ref = NewRef();
    ItemData data;
    data.identifier = TextOf(identifier);
    data.attributes = options;
    P().items.emplace(ref, std::move(data));
    *item = ref;
    return noErr;
}

OSStatus HIToolbarItemCopyIdentifier(Ref item, mac::CFReference* identifier) {
    if (const OSStatus fault = Fault("HIToolbarItemCopyIdentifier")) return fault;
    const ItemData* data = ItemOf(item);
    if (!data || !identifier) return paramErr;
    *identifier = NewString(data->identifier);
    return noErr;
}

OSStatus HIToolbarItemSetLabel(Ref item, mac::CFReference label) {
    if (const OSStatus fault = Fault("HIToolbarItemSetLabel")) return fault;
    ItemData* data = ItemOf(item);
    if (!data) return paramErr;
    data->label = TextOf(label);
    Refresh(item);
    return noErr;
}

OSStatus HIToolbarItemCopyLabel(Ref item, mac::CFReference* label) {
    if (const OSStatus fault = Fault("HIToolbarItemCopyLabel")) return fault;
    const ItemData* data = ItemOf(item);
    if (!data || !label) return paramErr;
    *label = NewString(data->label);
    return noErr;
}

OSStatus HIToolbarItemSetHelpText(Ref item, mac::CFReference shortText, mac::CFReference longText) {
    if (const OSStatus fault = Fault("HIToolbarItemSetHelpText")) return fault;
    ItemData* data = ItemOf(item);
    if (!data) return paramErr;
    // Both texts are replaced together, so a caller that changes one has to pass the other again;
    // a null reference clears its text.
    data->shortHelp = TextOf(shortText);
    data->longHelp = TextOf(longText);
    Refresh(item);
    return noErr;
}

bool HIToolbarItemIsEnabled(Ref item) {
    const ItemData* data = ItemOf(item);
    // An unknown item counts as disabled.
    return data && data->enabled;
}

OSStatus HIToolbarItemSetEnabled(Ref item, bool enabled) {
    if (const OSStatus fault = Fault("HIToolbarItemSetEnabled")) return fault;
    ItemData* data = ItemOf(item);
    if (!data) return paramErr;
    data->enabled = enabled;
    Refresh(item);
    return noErr;
}

OSStatus HIToolbarItemChangeAttributes(Ref item, std::uint32_t set, std::uint32_t clear) {
    if (const OSStatus fault = Fault("HIToolbarItemChangeAttributes")) return fault;
    ItemData* data = ItemOf(item);
    if (!data) return paramErr;
    // Same rule as for toolbars: a bit in both masks ends up cleared.
    data->attributes = (data->attributes | set) & ~clear;
    Refresh(item);
    return noErr;
}

OSStatus HIToolbarItemGetAttributes(Ref item, std::uint32_t* attributes) {
    if (const OSStatus fault = Fault("HIToolbarItemGetAttributes")) return fault;
    const ItemData* data = ItemOf(item);
    if (!data || !attributes) return paramErr;
    *attributes = data->attributes;
    return noErr;
}

OSStatus HIToolbarItemSetCommandID(Ref item, std::uint32_t command) {
    if (const OSStatus fault = Fault("HIToolbarItemSetCommandID")) return fault;
    ItemData* data = ItemOf(item);
    if (!data) return paramErr;
    data->command = command;
    return noErr;
}

OSStatus HIToolbarItemGetCommandID(Ref item, std::uint32_t* command) {
    if (const OSStatus fault = Fault("HIToolbarItemGetCommandID")) return fault;
    const ItemData* data = ItemOf(item);
    if (!data || !command) return paramErr;
    *command = data->command;
    return noErr;
}

Ref HIToolbarItemGetToolbar(Ref item) {
    const ItemData* data = ItemOf(item);
    // 0 stands both for an unknown item and for one that is in no toolbar.
    return data ? data->toolbar : 0;
}

OSStatus HIToolbarItemSetImage(Ref item, mac::CFReference image) {
    if (const OSStatus fault = Fault("HIToolbarItemSetImage")) return fault;
    ItemData* data = ItemOf(item);
    const QImage picture = mac::Quartz::ImageOf(image);
    // A reference that yields no picture is refused here, before anything changes, so the item
    // keeps its old picture.
    if (!data || picture.isNull()) return paramErr;
    data->image = picture;
    data->icon = QIcon(QPixmap::fromImage(picture));
    Refresh(item);
    return noErr;
}

OSStatus HIToolbarItemSetIconRef(Ref item, Ref icon) {
    ItemData* data = ItemOf(item);
    // Only numbers given out by GetIconRef are in this table.
    const auto found = P().icons.find(icon);
    if (!data || found == P().icons.end()) return paramErr;
    data->icon = found->second;
    // The picture follows the icon, taken at 32 by 32, so that Image and Icon show the same thing.
    data->image = data->icon.pixmap(32, 32).toImage();
    Refresh(item);
    return noErr;
}

QIcon SystemIcon(std::uint32_t creator, std::uint32_t type) {
    // The system's delete icon is the desktop's trash.
    if (creator != Code("macs") || type != Code("tdel")) return {};
    QIcon trash = QIcon::fromTheme(QStringLiteral("user-trash"));
    // The style can be asked only once an application object exists; without one and without a
    // theme icon the result stays null, which GetIconRef reports as noSuchIconErr.
    if (trash.isNull() && qApp) trash = QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
    return trash;
}

OSStatus GetIconRef(std::int16_t volume, std::uint32_t creator, std::uint32_t type, Ref* icon) {
    (void)volume;
    if (!icon) return paramErr;
    const QIcon found = SystemIcon(creator, type);
    if (found.isNull()) return noSuchIconErr;
    // Each call registers a new reference, even for an icon that was handed out before.
    const Ref ref = NewRef();
    P().icons.emplace(ref, found);
    *icon = ref;
    return noErr;
}

// ---------------------------------------------------------------- windows

OSStatus SetWindowToolbar(QMainWindow* window, Ref toolbar) {
    if (const OSStatus fault = Fault("SetWindowToolbar")) return fault;
    ToolbarData* data = ToolbarOf(toolbar);
    if (!window) return errInvalidWindowRef;
    if (!data) return paramErr;
    // The window becomes the view's parent and destroys it; the record only watches it through a
    // QPointer.
    auto* view = new ToolbarView(toolbar, window);
    view->setObjectName(data->identifier);
    // Starts hidden; ShowHideWindowToolbar brings it up.
    view->hide();
    window->addToolBar(Qt::TopToolBarArea, view);
    data->window = window;
    data->view = view;
    // The way back from a window to its toolbar: the calls that get only a window read this
    // property.
    window->setProperty("hitoolbox.toolbar", QVariant::fromValue<qlonglong>(toolbar));
    P().lastWindow = window;
    // The items come once the holder has registered what it allows.
    QTimer::singleShot(0, view, [toolbar] { Populate(toolbar); });
    return noErr;
}

OSStatus ShowHideWindowToolbar(QMainWindow* window, bool show, bool animate) {
    (void)animate;
    if (const OSStatus fault = Fault("ShowHideWindowToolbar")) return fault;
    if (!window) return errInvalidWindowRef;
    // A window without the property reads as 0, which names no toolbar, so the call ends with
    // paramErr.
    const ToolbarData* data = ToolbarOf(window->property("hitoolbox.toolbar").toLongLong());
    if (!data || !data->view) return paramErr;
    data->view->setVisible(show);
    return noErr;
}

bool IsWindowToolbarVisible(QMainWindow* window) {
    if (!window) return false;
    const ToolbarData* data = ToolbarOf(window->property("hitoolbox.toolbar").toLongLong());
    // isHidden tells whether the view itself was hidden, so a toolbar that was shown counts as
    // visible even while its window is not on screen yet.
    return data && data->view && !data->view->isHidden();
}

OSStatus ChangeWindowAttributes(QMainWindow* window, std::uint32_t set, std::uint32_t clear) {
    if (const OSStatus fault = Fault("ChangeWindowAttributes")) return fault;
    if (!window) return errInvalidWindowRef;
    // The attribute bits live in a property of the window and go away with it. A window without
    // the property starts from 0, and a bit in both masks ends up cleared.
    window->setProperty("hitoolbox.attributes", (GetWindowAttributes(window) | set) & ~clear);
    return noErr;
}

std::uint32_t GetWindowAttributes(QMainWindow* window) {
    return window ? window->property("hitoolbox.attributes").toUInt() : 0;
}

OSStatus SetAutomaticControlDragTrackingEnabledForWindow(QMainWindow* window, bool enabled) {
    (void)enabled;
    if (const OSStatus fault = Fault("SetAutomaticControlDragTrackingEnabledForWindow")) return fault;
    return window ? noErr : errInvalidWindowRef;
}

OSStatus ProcessHICommand(const HICommand* command) {
    if (const OSStatus fault = Fault("ProcessHICommand")) return fault;
    if (!command || command->commandID != Code("tcfg")) return eventNotHandledErr;
    QMainWindow* window = qobject_cast<QMainWindow*>(QApplication::activeWindow());
    // When the active window has no toolbar, as with a dialog, the window that was last given one
    // is used; lastWindow is null once that window is destroyed.
    if (!window || !window->property("hitoolbox.toolbar").isValid()) window = P().lastWindow;
    if (!window) return eventNotHandledErr;
    const Ref toolbar = window->property("hitoolbox.toolbar").toLongLong();
    const ToolbarData* data = ToolbarOf(toolbar);
    // Without the configurable attribute the command counts as not handled and no sheet opens.
    if (!data || !(data->attributes & kHIToolbarIsConfigurable)) return eventNotHandledErr;
    ShowCustomizationSheet(toolbar, window);
    return noErr;
}

bool CFPreferencesAppSynchronize(mac::CFReference applicationID) {
    const QString id = TextOf(applicationID);
    if (id.isEmpty()) return false;
    QSettings& settings = Preferences(id);
    settings.sync();
    // Sync returns nothing, so success is read from the status afterwards.
    return settings.status() == QSettings::NoError;
}

// ---------------------------------------------------------------- customization and tests

ToolbarView* ViewOf(Ref toolbar) {
    const ToolbarData* data = ToolbarOf(toolbar);
    return data ? data->view.data() : nullptr;
}

QList<Ref> Items(Ref toolbar, bool make) {
    // With make false the list is only looked at: a toolbar that is not filled yet gives an empty
    // list and its handlers are not called.
    if (make) Populate(toolbar);
    const ToolbarData* data = ToolbarOf(toolbar);
    return data ? data->items : QList<Ref>();
}

QString Identifier(Ref ref) {
    // Takes a toolbar or an item; the shared counter of NewRef keeps the two apart.
    if (const ToolbarData* toolbar = ToolbarOf(ref)) return toolbar->identifier;
    if (const ItemData* item = ItemOf(ref)) return item->identifier;
    return {};
}

QString Label(Ref item) {
    const ItemData* data = ItemOf(item);
    return data ? data->label : QString();
}

QString HelpText(Ref item) {
    const ItemData* data = ItemOf(item);
    if (!data) return {};
    // The long text wins, and the short one stands in when it is empty.
    return data->longHelp.isEmpty() ? data->shortHelp : data->longHelp;
}

QImage Image(Ref item) {
    const ItemData* data = ItemOf(item);
    return data ? data->image : QImage();
}

QMainWindow* WindowOf(Ref toolbar) {
    const ToolbarData* data = ToolbarOf(toolbar);
    return data ? data->window.data() : nullptr;
}

OSStatus ClickItem(Ref item) {
    if (!ItemOf(item)) return paramErr;
    // Goes to the item's own handlers, not the toolbar's, and returns their answer; without a
    // handler that is eventNotHandledErr.
    return Send(HIObjectGetEventTarget(item), Code("tbit"), 8, {});
}

QIcon Icon(Ref item) {
    const ItemData* data = ItemOf(item);
    return data ? data->icon : QIcon();
}

QStringList AllowedIdentifiers(Ref toolbar) { return AskIdentifiers(toolbar, 2); }
QStringList DefaultIdentifiers(Ref toolbar) { return AskIdentifiers(toolbar, 1); }

// Asks the toolbar's handlers first, even for the platform's own identifiers, and builds a
// standard item only when they give none. The result is 0 or an item present in the table but not
// yet in a toolbar's list: the caller has to add it and set its toolbar field.
Ref MakeItem(Ref toolbar, const QString& identifier) {
    mac::CFString name(identifier);
    Event event;
    const OSStatus status = Send(toolbar, Code("tbar"), 3, {{Code("tbii"), {Code("cfst"), name.Handle()}}}, &event);
    std::intptr_t made = 0;
    // The number a handler hands back counts only if the table knows it as an item, so callers may
    // use ItemOf on a result other than 0 without a further test.
    if (status == noErr && GetEventParameter(&event, Code("tbit"), Code("tbit"), &made) == noErr && ItemOf(made))
        return made;
    if (!IsStandardIdentifier(identifier)) return 0;
    Ref item = 0;
    if (HIToolbarItemCreate(name.Handle(), 0, &item) != noErr) return 0;
    // Written straight into the record: the item is in no toolbar yet, so there is no view to
    // refresh.
    ItemOf(item)->label = StandardLabel(identifier);
    ItemOf(item)->icon = StandardIcon(identifier);
    return item;
}

void ReleaseItem(Ref item) {
    const ItemData* data = ItemOf(item);
    // An item still in a toolbar is kept, since the toolbar's list would otherwise hold a dead
    // number. Once it is out, its handlers go with it.
    if (!data || data->toolbar) return;
    P().items.erase(item);
    P().handlers.erase(item);
}

void MoveItem(Ref toolbar, std::int32_t from, std::int32_t to) {
    ToolbarData* data = ToolbarOf(toolbar);
    if (!data) return;
    Populate(toolbar);
    data = ToolbarOf(toolbar);
    if (from < 0 || from >= data->items.size() || to < 0 || to >= data->items.size() || from == to) return;
    // to is the position after the move: in a, b, c, d, moving 0 to 2 gives b, c, a, d.
    data->items.move(from, to);
    Rebuild(toolbar);
    Save(toolbar);
    Notify(toolbar, 9);
}

void UseDefaultSet(Ref toolbar) {
    ToolbarData* data = ToolbarOf(toolbar);
    if (!data) return;
    // Marks the toolbar as filled first; otherwise the pending filling would later add its items
    // to the set built here.
    Populate(toolbar);
    const QStringList identifiers = DefaultIdentifiers(toolbar);
    data = ToolbarOf(toolbar);
    for (Ref item : data->items)
        if (ItemData* itemData = ItemOf(item)) itemData->toolbar = 0;
    data->items.clear();
    for (const QString& identifier : identifiers) {
        const Ref item = MakeItem(toolbar, identifier);
        if (!item || !(data = ToolbarOf(toolbar))) continue;
        ItemOf(item)->toolbar = toolbar;
        data->items << item;
    }
    Rebuild(toolbar);
    Save(toolbar);
    // One event 9 covers the whole exchange, instead of a 5 or 6 for each item.
    Notify(toolbar, 9);
}

QStringList SavedIdentifiers(const QString& applicationID, const QString& toolbarID) {
    QSettings& settings = Preferences(applicationID);
    // Syncing first picks up what other processes have written to the file.
    settings.sync();
    // The same key that Save writes through its group, so the list can be read without a live
    // toolbar. A missing entry gives an empty list.
    return settings.value(toolbarID + QStringLiteral("/items")).toStringList();
}

namespace testing {
// The name has to match the text passed to Fault exactly. A planted status stays until it is set
// to noErr or ClearFaults runs.
void SetFault(const QString& function, OSStatus status) {
    if (status == noErr)
        P().faults.remove(function);
    else
        P().faults.insert(function, status);
}
void ClearFaults() { P().faults.clear(); }
}  // namespace testing

}  // namespace hitoolbox
