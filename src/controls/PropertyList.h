#pragma once
// Designer property lists: the byte form in which a window keeps the
// initial properties of each of its controls, of the window itself and of
// its timers.
//
// A list is a run of entries with no header, count or terminator: the
// property's name (ASCII letters, digits, underscores), one space, then the
// value in the form its declared type gives it:
//
//     Int32    4 bytes, two's complement, big-endian
//     Boolean  1 byte, 0 or 1
//     Color    3 bytes, red, green, blue
//     String   4-byte big-endian byte count, then that many bytes of UTF-8
//
// The list does not say a value's type: the reader takes it from the table
// of property types for the class that receives the list (TypeOf), so a
// name that the table does not know, or a list that ends inside a value, is
// a list the reader cannot go on with and is refused.
//
//     const QByteArray list = ...;  // e.g. a control's list as the window keeps it
//     QString error;
//     const controls::PropertyList properties = controls::ReadPropertyList(list, "PopupMenu", &error);
//
// controls::ControlRow::FromPropertyList (ControlRow.h) turns a control's
// list into the row the control factory makes the control from.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace controls {

enum class PropertyType { Int32, Boolean, Color, String };

struct Property {
    QString name;
    QVariant value;  // qint32, bool, QColor or QString
    bool operator==(const Property& other) const = default;
};
using PropertyList = QList<Property>;

// The type of the property `name` in lists for `className`: a control class
// ("PopupMenu", "CheckBox", "EditFieldChiifres"...), "Window" or "Timer".
// Empty when the class declares no such property.
std::optional<PropertyType> TypeOf(const QString& name, const QString& className);

// The bounds of the values that build a window: a count of pages or
// columns (and the number of the page a control goes on) is at most a few
// hundred; a coordinate or a size lies within what a display places (no
// screen is larger, and the designer's "no limit" of 32000 stays inside).
constexpr qint32 kMaxPropertyCount = 256;
constexpr qint32 kMaxCoordinate = 32767;

// Why the value of `name` in a list for `className` is out of its bounds;
// empty when it is within them, or the property has none.
QString OutOfBounds(const QString& name, const QString& className, const QVariant& value);

// Reads a whole list. On a name the class does not declare, a malformed name,
// a list cut short or a value out of its bounds (OutOfBounds), answers what
// was read before the fault and sets `error` (when given); otherwise `error`
// is cleared.
PropertyList ReadPropertyList(const QByteArray& bytes, const QString& className, QString* error = nullptr);

// Writes a list in the same form. An entry whose name the class does not
// declare, or whose value does not convert to the declared type, is left out
// and named in `error`.
QByteArray WritePropertyList(const PropertyList& properties, const QString& className, QString* error = nullptr);

// The value of the first entry of that name; an invalid QVariant when none.
QVariant ValueOf(const PropertyList& properties, const QString& name);

}  // namespace controls
