/*
 * Reads and writes a packed byte form of properties: a name, one space, then the value's bytes,
 * with nothing in between to tell the type or the end. Both directions therefore ask TypeOf, which
 * picks a table by class name, and the type fixes how many bytes follow. A wrong type in a table
 * would shift everything read after that entry. ReadPropertyList stops at the first error and
 * returns the entries before it, whereas WritePropertyList passes over what it cannot encode and
 * names it in the error text.
 */
#include "controls/PropertyList.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace controls {

namespace {

using T = PropertyType;

// The names view string literals, which live as long as the program, so the tables can be
// constexpr and need no setup.
struct Declared {
    std::string_view name;
    PropertyType type;
};

// Every property that the controls' lists use, with its type. Names keep
// their case: "ScrollBarVertical" and "ScrollbarVertical" are two names.
// clang-format off
constexpr Declared kControlProperties[] = {
    {"AcceptFocus", T::Boolean}, {"AcceptTabs", T::Boolean}, {"AutoDeactivate", T::Boolean},
    {"AutoHideScrollbars", T::Boolean}, {"AutoPlay", T::Boolean}, {"AutoResize", T::Boolean},
    {"AutomaticallyCheckSpelling", T::Boolean}, {"Bold", T::Boolean}, {"Border", T::Boolean},
    {"Cancel", T::Boolean}, {"ColumnsResizable", T::Boolean}, {"Default", T::Boolean},
    {"DisableLiveDrag", T::Boolean}, {"DoubleBuffer", T::Boolean}, {"EnableDrag", T::Boolean},
    {"EnableDragReorder", T::Boolean}, {"Enabled", T::Boolean}, {"EraseBackground", T::Boolean},
    {"HasBackColor", T::Boolean}, {"HasHeading", T::Boolean}, {"HasStep", T::Boolean},
    {"HideSelection", T::Boolean}, {"Hierarchical", T::Boolean}, {"Italic", T::Boolean},
    {"LiveScroll", T::Boolean}, {"LockBottom", T::Boolean}, {"LockLeft", T::Boolean},
    {"LockRight", T::Boolean}, {"LockTop", T::Boolean}, {"Looping", T::Boolean},
    {"Multiline", T::Boolean}, {"Palindrome", T::Boolean}, {"Password", T::Boolean},
    {"ReadOnly", T::Boolean}, {"RequiresSelection", T::Boolean}, {"ScrollBarVertical", T::Boolean},
    {"ScrollbarHorizontal", T::Boolean}, {"ScrollbarVertical", T::Boolean}, {"Selectable", T::Boolean},
    {"SmallTabs", T::Boolean}, {"Speaker", T::Boolean}, {"StayProportional", T::Boolean},
    {"StopAtMaxOffset", T::Boolean}, {"StopAtMinOffset", T::Boolean}, {"Styled", T::Boolean},
    {"TabStop", T::Boolean}, {"Transparent", T::Boolean}, {"Underline", T::Boolean},
    {"UseFocusRing", T::Boolean}, {"Value", T::Boolean}, {"Visible", T::Boolean},
    {"doNotAttachEmbeddedControls", T::Boolean}, {"handleDimple", T::Boolean}, {"handleLarge", T::Boolean},
    {"showWarningsDialogs", T::Boolean},
    {"Alignment", T::Int32}, {"Bevel", T::Int32}, {"ButtonStyle", T::Int32}, {"ButtonType", T::Int32},
    {"CaptionAlign", T::Int32}, {"CaptionDelta", T::Int32}, {"CaptionPlacement", T::Int32},
    {"ColumnCount", T::Int32}, {"Controller", T::Int32}, {"DefaultRowHeight", T::Int32}, {"Facing", T::Int32},
    {"GridLinesHorizontal", T::Int32}, {"GridLinesVertical", T::Int32}, {"HasMenu", T::Int32},
    {"HeadingIndex", T::Int32}, {"Height", T::Int32}, {"IconAlign", T::Int32}, {"IconDX", T::Int32},
    {"IconDY", T::Int32}, {"Index", T::Int32}, {"Left", T::Int32}, {"LimitText", T::Int32},
    {"LineStep", T::Int32}, {"ListIndex", T::Int32}, {"MaxLimit", T::Int32}, {"MaxLimitOffset", T::Int32},
    {"Maximum", T::Int32}, {"MenuValue", T::Int32}, {"MinLimit", T::Int32}, {"MinLimitOffset", T::Int32},
    {"Minimum", T::Int32}, {"PageStep", T::Int32}, {"PanelCount", T::Int32}, {"PlayerType", T::Int32},
    {"SelectionType", T::Int32}, {"State", T::Int32}, {"TabIndex", T::Int32}, {"TabPanelIndex", T::Int32},
    {"TextAlign", T::Int32}, {"TickStyle", T::Int32}, {"Top", T::Int32}, {"Width", T::Int32},
    {"_ScrollOffset", T::Int32}, {"_ScrollWidth", T::Int32},
    {"BackColor", T::Color}, {"TextColor", T::Color},
    {"Caption", T::String}, {"ColumnWidths", T::String}, {"CueText", T::String}, {"DataField", T::String},
    {"DataSource", T::String}, {"Format", T::String}, {"HelpTag", T::String}, {"InitialParent", T::String},
    {"InitialValue", T::String}, {"Mask", T::String}, {"Name", T::String}, {"TabDefinition", T::String},
    {"Text", T::String}, {"TextFont", T::String},
};

// Windows are looked up here alone, so a name such as "Caption", known for controls, is unknown
// for a window.
constexpr Declared kWindowProperties[] = {
    {"Placement", T::Int32}, {"Width", T::Int32}, {"Height", T::Int32}, {"MinWidth", T::Int32},
    {"MinHeight", T::Int32}, {"MaxWidth", T::Int32}, {"MaxHeight", T::Int32}, {"Frame", T::Int32},
    {"MacProcID", T::Int32},
    {"Composite", T::Boolean}, {"HasBackColor", T::Boolean}, {"Visible", T::Boolean}, {"FullScreen", T::Boolean},
    {"MenuBarVisible", T::Boolean}, {"CloseButton", T::Boolean}, {"Resizeable", T::Boolean},
    {"LiveResize", T::Boolean}, {"MaximizeButton", T::Boolean}, {"MinimizeButton", T::Boolean},
    {"BackColor", T::Color},
    {"Title", T::String},
};

constexpr Declared kTimerProperties[] = {{"Mode", T::Int32}, {"Period", T::Int32}};
// clang-format on

// Classes whose Value is a number (the page shown, the position).
constexpr std::string_view kNumericValueClasses[] = {"PagePanel", "TabPanel", "ProgressBar", "Slider"};

// The table's length is deduced as N, so entries can be added without keeping a count. The match
// is exact in length and case, and the view on `name` lasts only for the call.
template <size_t N>
std::optional<PropertyType> Find(const Declared (&table)[N], const QByteArray& name) {
    const std::string_view wanted(name.constData(), static_cast<size_t>(name.size()));
    for (const Declared& entry : table)
        if (entry.name == wanted) return entry.type;
    return std::nullopt;
}

// Plain ASCII ranges, so the result does not depend on the locale as isalnum does. A space is no
// name byte, which is how the reader finds a name's end.
bool IsNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The properties whose values are bounded: counts from 0 to a few hundred,
// coordinates and sizes within what a display places.
struct Bounded {
    // Both limits are themselves allowed. An Int32 property without an entry, such as "TabIndex",
    // may hold any 32-bit number.
    std::string_view name;
    qint32 minimum;
    qint32 maximum;
};
constexpr Bounded kBounded[] = {
    {"PanelCount", 0, kMaxPropertyCount},
    {"ColumnCount", 0, kMaxPropertyCount},
    {"TabPanelIndex", -kMaxPropertyCount, kMaxPropertyCount},
    {"Left", -kMaxCoordinate, kMaxCoordinate},
    {"Top", -kMaxCoordinate, kMaxCoordinate},
    {"Width", -kMaxCoordinate, kMaxCoordinate},
    {"Height", -kMaxCoordinate, kMaxCoordinate},
    {"MinWidth", -kMaxCoordinate, kMaxCoordinate},
    {"MinHeight", -kMaxCoordinate, kMaxCoordinate},
    {"MaxWidth", -kMaxCoordinate, kMaxCoordinate},
    {"MaxHeight", -kMaxCoordinate, kMaxCoordinate},
    {"DefaultRowHeight", -kMaxCoordinate, kMaxCoordinate},
    {"CaptionDelta", -kMaxCoordinate, kMaxCoordinate},
    {"IconDX", -kMaxCoordinate, kMaxCoordinate},
    {"IconDY", -kMaxCoordinate, kMaxCoordinate},
    {"_ScrollOffset", -kMaxCoordinate, kMaxCoordinate},
    {"_ScrollWidth", -kMaxCoordinate, kMaxCoordinate},
};

QString Describe(const QString& what, qsizetype offset) {
    return QStringLiteral("%1 at byte %2").arg(what).arg(offset);
}

}  // namespace

std::optional<PropertyType> TypeOf(const QString& name, const QString& className) {
    const QByteArray key = name.toLatin1();
    // Window and Timer answer from their own tables with no fallback. Any other class name, known
    // or not, shares the controls' table.
    if (className == QLatin1String("Window")) return Find(kWindowProperties, key);
    if (className == QLatin1String("Timer")) return Find(kTimerProperties, key);
    // The width of Value depends on the class: four bytes for a Slider, one for a CheckBox. It has
    // to be settled here because the table holds one type per name.
    if (key == "Value") {
        const QByteArray cls = className.toLatin1();
        const std::string_view wanted(cls.constData(), static_cast<size_t>(cls.size()));
        const bool numeric = std::find(std::begin(kNumericValueClasses), std::end(kNumericValueClasses), wanted) !=
                             std::end(kNumericValueClasses);
        return numeric ? PropertyType::Int32 : PropertyType::Boolean;
    }
    return Find(kControlProperties, key);
}

QString OutOfBounds(const QString& name, const QString& className, const QVariant& value) {
    // An empty optional differs from Int32 too, so unknown names and other types pass with an
    // empty text, which means "no objection".
    if (TypeOf(name, className) != PropertyType::Int32) return QString();
    const QByteArray key = name.toLatin1();
    const std::string_view wanted(key.constData(), static_cast<size_t>(key.size()));
    for (const Bounded& bound : kBounded) {
        if (bound.name != wanted) continue;
        // Taken in 64 bits, so a larger number is compared as it is and not cut to 32 bits first.
        const qint64 number = value.toLongLong();
        if (number >= bound.minimum && number <= bound.maximum) return QString();
        return QStringLiteral("%1 %2 is outside %3 to %4").arg(name).arg(number).arg(bound.minimum).arg(bound.maximum);
    }
    return QString();
}

PropertyList ReadPropertyList(const QByteArray& bytes, const QString& className, QString* error) {
    PropertyList out;
    // Returns a copy of what has been read so far, so a failing call still gives the caller the
    // entries before the bad one.
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return out;
    };
    // Cleared at the start, so an empty text afterwards means all bytes were read. Empty input
    // gives an empty list and no error.
    if (error) error->clear();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        // Kept because messages about the name or its value point at the entry's first byte, while
        // those about missing bytes point at where reading stopped.
        const qsizetype start = at;
        while (at < size && IsNameByte(bytes[at])) ++at;
        if (at == start) return fail(Describe(QStringLiteral("no property name"), start));
        const QByteArray name = bytes.mid(start, at - start);
        // The end is tested first, so bytes[at] is not read past the data when a name is the last
        // thing in it.
        if (at >= size || bytes[at] != ' ')
            return fail(Describe(QStringLiteral("no space after %1").arg(QString::fromLatin1(name)), at));
        // Exactly one space is skipped. A second 0x20 would already be the value's first byte.
        ++at;
        const std::optional<PropertyType> type = TypeOf(QString::fromLatin1(name), className);
        // An unknown name ends the read, since without its type there is no telling how long its
        // value is or where the next name begins.
        if (!type)
            return fail(
                Describe(QStringLiteral("%1 is no property of %2").arg(QString::fromLatin1(name), className), start));
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        QVariant value;
        switch (*type) {
        case PropertyType::Int32:
            if (size - at < 4) return fail(Describe(QStringLiteral("%1 cut short").arg(QString::fromLatin1(name)), at));
            // The first byte is the most significant: 00 00 01 2C gives 300. qFromBigEndian
            // accepts any address, which matters because names of varying length leave values
            // unaligned.
            value = qFromBigEndian<qint32>(data + at);
            at += 4;
            break;
        case PropertyType::Boolean:
            if (size - at < 1) return fail(Describe(QStringLiteral("%1 cut short").arg(QString::fromLatin1(name)), at));
            // Any byte other than 0 counts as true, though the writer puts out only 0 and 1.
            value = bytes[at] != 0;
            at += 1;
            break;
        case PropertyType::Color:
            if (size - at < 3) return fail(Describe(QStringLiteral("%1 cut short").arg(QString::fromLatin1(name)), at));
            // One byte each for red, green and blue, in that order; the colour comes out opaque.
            value = QColor(data[at], data[at + 1], data[at + 2]);
            at += 3;
            break;
        case PropertyType::String: {
            if (size - at < 4) return fail(Describe(QStringLiteral("%1 cut short").arg(QString::fromLatin1(name)), at));
            const quint32 count = qFromBigEndian<quint32>(data + at);
            at += 4;
            // Compared unsigned and in 64 bits before any cast, so a huge count is refused here
            // and cannot turn negative or wrap `at`.
            if (static_cast<quint64>(size - at) < count)
                return fail(Describe(QStringLiteral("%1 cut short").arg(QString::fromLatin1(name)), at));
            // The count is in UTF-8 bytes, not characters: 00 00 00 02 C3 A9 gives the single
            // letter é.
            value = QString::fromUtf8(bytes.constData() + at, static_cast<qsizetype>(count));
            at += static_cast<qsizetype>(count);
            break;
        }
        }
        // Tested before the append, so an out-of-range value ends the read and does not reach the
        // result.
        if (const QString bounds = OutOfBounds(QString::fromLatin1(name), className, value); !bounds.isEmpty())
            return fail(Describe(bounds, start));
        out.append({QString::fromLatin1(name), value});
    }
    return out;
}

QByteArray WritePropertyList(const PropertyList& properties, const QString& className, QString* error) {
    QByteArray out;
    QStringList refused;
    for (const Property& property : properties) {
        const std::optional<PropertyType> type = TypeOf(property.name, className);
        if (!type) {
            refused << property.name;
            continue;
        }
        // Stays empty when the value cannot be encoded; the check after the switch takes that as
        // the sign to refuse it.
        QByteArray value;
        switch (*type) {
        case PropertyType::Int32: {
            bool ok = false;
            const qint32 number = property.value.toInt(&ok);
            // A text such as "abc" does not convert, and leaving here keeps `value` empty.
            if (!ok) break;
            value.resize(4);
            qToBigEndian<qint32>(number, value.data());
            break;
        }
        case PropertyType::Boolean:
            // False is written as one zero byte, so it is not mistaken for a refusal. canConvert
            // looks at the type held, not at its content.
            if (property.value.canConvert<bool>()) value.append(property.value.toBool() ? '\1' : '\0');
            break;
        case PropertyType::Color: {
            const QColor color = property.value.value<QColor>();
            // Alpha has no place in the three bytes, so a translucent colour is read back opaque.
            if (!color.isValid()) break;
            value.append(static_cast<char>(color.red()));
            value.append(static_cast<char>(color.green()));
            value.append(static_cast<char>(color.blue()));
            break;
        }
        case PropertyType::String: {
            const QByteArray text = property.value.toString().toUtf8();
            // The length always takes four bytes, so a text without characters is still written
            // and not refused.
            value.resize(4);
            qToBigEndian<quint32>(static_cast<quint32>(text.size()), value.data());
            value += text;
            break;
        }
        }
        if (value.isEmpty()) {
            refused << property.name;
            continue;
        }
        // Left with 300 becomes "Left " and 00 00 01 2C, nine bytes in all. Order and duplicates
        // are kept as given.
        out += property.name.toLatin1() + ' ' + value;
    }
    // The bytes are returned whether or not something was refused, so a caller that needs
    // everything written must look at this text, for instance "left out: Foo, Bar".
    if (error)
        *error = refused.isEmpty() ? QString() : QStringLiteral("left out: ") + refused.join(QStringLiteral(", "));
    return out;
}

// The first entry of that name wins, which matters because the reader keeps duplicates. The name
// must match in case, and a missing one gives an invalid QVariant, distinct from a stored 0 or
// false.
QVariant ValueOf(const PropertyList& properties, const QString& name) {
    for (const Property& property : properties)
        if (property.name == name) return property.value;
    return {};
}

}  // namespace controls
