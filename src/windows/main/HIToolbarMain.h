#pragma once
// The main window's toolbar: the program's 25 command items (caption and
// help tag from the localized texts, picture from the interface pictures,
// state when made), the 29 identifiers the user may place (the program's
// items and the platform's customize, separator, space and flexible space)
// and the default set of 22. Items are known by their short names; their
// identifiers are "<application id>.maintoolbar.<name>".
//
// The states the program gives its items (enabled, selected) are kept by
// identifier: an item made again (the default set put back, an item added
// from the palette) takes the state the program gave it last, and an item
// the program never set starts in its table's state.
#include "platform/mac/toolbar/HIToolbar.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <span>

class HIToolbarMain : public HIToolbar {
public:
    struct ItemRow {
        const char* name;
        QString (*caption)();  // nullptr: the fixed caption "Delete"
        QString (*helpTag)();
        QImage (*picture)();  // nullptr: the system's toolbar delete icon
        bool enabled;         // when the item is made
    };
    static std::span<const ItemRow> ItemRows();
    // Identifiers, in order.
    static QStringList AllowedIdentifiers();
    static QStringList DefaultIdentifiers();
    // "<application id>.maintoolbar", and that followed by "." and a short name.
    static QString ToolbarIdentifier();
    static QString ItemIdentifier(const QString& shortName);

    HIToolbarMain();

    // Makes the toolbar on `window`: customizable, without the line under
    // it, with its allowed identifiers registered. False when the platform
    // could not make it (the window opens all the same).
    bool Open(QMainWindow* window);

    // Sets up an item the platform asks for; true for the program's own
    // identifiers (the standard ones are the platform's to make).
    static bool SetUpItem(HIToolbarItem& item);

    // The program's states for an item, kept for it whether or not it is in
    // the toolbar now; false when it is not.
    bool SetItemEnabled(const QString& identifier, bool enabled);
    bool SetItemSelected(const QString& identifier, bool selected);

private:
    // The states given, by identifier.
    QHash<QString, bool> enabled_;
    QHash<QString, bool> selected_;
};
