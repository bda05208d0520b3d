#pragma once
// A window's customizable toolbar. The holder (a window) makes one with
// std::make_shared, attaches handlers to its events, calls Create with its
// window, the toolbar identifier and the application identifier, then makes
// it customizable and registers the identifiers the user may place, in the
// order they are offered:
//
//     toolbar_ = std::make_shared<HIToolbar>();
//     toolbar_->DefaultItems = [](QStringList& items) { items << ...; };
//     toolbar_->ItemCreated = [](HIToolbarItem& item) { ...; return true; };
//     toolbar_->ItemClicked = [this](const QString& identifier) { ... };
//     if (toolbar_->Create(this, appId + ".maintoolbar", appId)) {
//         toolbar_->IsCustomizable(true);
//         for (const QString& id : allowed) toolbar_->RegisterToolbarItem(id);
//     }
//
// The platform (HIToolbox.h) asks the toolbar for the default set (raising
// DefaultItems), the allowed set (what was registered) and each item
// (raising ItemCreated; an item the holder declines is one of the
// platform's standard items or nothing), tells it of clicks (ItemClicked
// with the item's identifier) and of the user's changes, and keeps the
// user's arrangement. A failed platform call raises Error with its status.
//
// The toolbar stays in the registry of live toolbars (HIToolbarModule.h),
// and so alive, until its window goes away: then it is destroyed (its
// preferences written, taken out of the registry), and the platform's
// requests for it are no longer answered.
#include "platform/mac/toolbar/HIToolbox.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMainWindow;
class HIToolbarItem;

class HIToolbar : public std::enable_shared_from_this<HIToolbar> {
public:
    HIToolbar() = default;
    virtual ~HIToolbar();
    HIToolbar(const HIToolbar&) = delete;
    HIToolbar& operator=(const HIToolbar&) = delete;

    // ---- events (an event with no handler does nothing)
    std::function<void(QStringList& items)> DefaultItems;
    // True when the holder set the item up and it is to be used.
    std::function<bool(HIToolbarItem& item)> ItemCreated;
    std::function<void(qint32 status)> Error;
    std::function<void(const QString& identifier)> ItemClicked;
    std::function<void()> DisplayModeChanged;
    std::function<void()> DisplaySizeChanged;
    std::function<void()> LayoutChanged;
    std::function<void()> ItemAdded;
    std::function<void()> ItemRemoved;

    // ---- operations
    virtual hitoolbox::Ref Handle() const { return pHandle; }
    virtual QString Identifier();
    virtual QMainWindow* Parent() const { return pWindow; }
    virtual void DisplayMode(qint32 mode);
    virtual qint32 DisplayMode();
    virtual void DisplaySize(qint32 size);
    virtual qint32 DisplaySize();
    virtual void HandleError(qint32 status);
    virtual void IsCustomizable(bool customizable);
    virtual bool IsCustomizable();
    virtual qint32 kIsConfigurable() const { return 1 << 1; }
    virtual qint32 kAutoSavesConfig() const { return 1 << 0; }
    // Creates, hooks up, attaches and shows the toolbar; true only when
    // every step succeeded. The object must be held by a shared_ptr.
    virtual bool Create(QMainWindow* window, const QString& toolbarIdentifier, const QString& applicationIdentifier);
    virtual void RegisterToolbarItem(const QString& identifier);
    virtual qint32 IndexOf(const QString& identifier) const;
    // Writes the preferences and leaves the registry.
    virtual void Destroy();
    virtual qint32 Count() const { return qint32(pIdentifiers.size()); }
    // Raises DefaultItems with a fresh list; the list as the handler left it.
    virtual QStringList GetDefaultItems();
    virtual bool CreateItem(HIToolbarItem& item);
    // The registered identifier at `index`; OutOfBoundsException outside.
    virtual QString Item(qint32 index) const;
    virtual void Visible(bool visible);
    virtual bool Visible();
    virtual void ClickItem(const QString& identifier);
    // The items now in the toolbar, in order (new wrappers each call).
    virtual QList<std::shared_ptr<HIToolbarItem>> Items();
    // The first item of Items with that identifier; nullptr when none.
    virtual std::shared_ptr<HIToolbarItem> Item(const QString& identifier);
    virtual void ShowCustomizationSheet();
    // Raises the notification of a toolbar event kind (5 to 9).
    virtual void TriggerEvent(qint32 kind);
    virtual void AppendItem(const QString& identifier);
    virtual void InsertItem(qint32 index, const QString& identifier);
    virtual void RemoveItem(qint32 index);

private:
    bool InstallCarbonEventsHandler();
    bool SynchronizePreferences();
    void AddItem(qint32 index, const QString& identifier, bool append);

    hitoolbox::Ref pHandle = 0;
    QPointer<QMainWindow> pWindow;
    QStringList pIdentifiers;
    QString pApplicationIdentifier;
};
