// Typed values of a node, and building and editing the tree.
#include "plist/plistDict.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Keeps each entry of a node in parallel tables under the same key: its type name in types, its
// text in values and a flag in searched, with a dict or array held as a child node instead of
// text. Setters turn a typed value into text and store it through a type check, and getters turn
// the text back, first storing the caller's fallback when the key is missing. Array nodes use
// their positions as keys, so appending takes the next number and removing shifts the later
// entries down. Problems are reported through SetError and a neutral return value, not by
// exceptions.
const QString kString = QStringLiteral("string");
const QString kInteger = QStringLiteral("integer");
const QString kReal = QStringLiteral("real");
const QString kBoolean = QStringLiteral("boolean");
const QString kDate = QStringLiteral("date");
const QString kData = QStringLiteral("data");
const QString kDict = QStringLiteral("dict");
const QString kArray = QStringLiteral("array");

// Entries of these two types have their content in a child node, so code that moves, reads or
// removes an entry asks this before touching its text.
bool IsContainer(const QString& type) { return plistText::Same(type, kDict) || plistText::Same(type, kArray); }

QString BoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// A whole number field of a date text, or -1 when it is not one.
int DateField(const QString& text) {
    // At most nine digits are accepted, so the largest value, 999999999, still fits an int and
    // toInt cannot overflow. An empty field does not match and gives -1.
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
    if (!digits.match(text).hasMatch()) return -1;
    return text.trimmed().toInt();
}

}  // namespace

// ---- Type checks --------------------------------------------------------------

int plistDict::CheckType(const QString& key, const QString& typeName) {
    // Clears the error of an earlier call first, so that after a setter the error state tells
    // about that setter alone.
    SetError(false, QString());
    // A missing key is 2, apart from the match 1 and the mismatch 0: setters stop only at 0, and
    // so may create new keys.
    if (!types.HasKey(key)) return 2;
    const QString stored = types.Value(key);
    if (plistText::Same(stored, typeName)) return 1;
    SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + stored);
    return 0;
}

// Refuses dicts and arrays, which have no text to convert. It sets an error on refusal but does
// not clear an older one when the type is fine.
bool plistDict::TypeOK(const QString& key) {
    const QString stored = types.Value(key);
    if (IsContainer(stored)) {
        SetError(true, QStringLiteral("Illegal Type: ") + key + QStringLiteral(" is a ") + stored);
        return false;
    }
    return true;
}

QString plistDict::MakeTwo(int n) {
    return n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

// ---- Setters --------------------------------------------------------------------

void plistDict::SetPlain(const QString& key, const QString& type, const QString& text) {
    // A key keeps the type it was first given: setting an integer on a key that holds a string
    // leaves the old entry untouched and only sets the error.
    if (CheckType(key, type) == 0) return;
    values.SetValue(key, text);
    types.SetValue(key, type);
    searched.SetValue(key, false);
}

void plistDict::SetString(const QString& key, const QString& text) { SetPlain(key, kString, text); }
void plistDict::SetBoolean(const QString& key, bool value) { SetPlain(key, kBoolean, BoolText(value)); }
void plistDict::SetInteger(const QString& key, double value) { SetPlain(key, kInteger, plistText::FromWhole(value)); }
void plistDict::SetDouble(const QString& key, double value) { SetPlain(key, kReal, plistText::FromReal(value)); }
void plistDict::SetReal(const QString& key, double value) { SetDouble(key, value); }

// Writes the date and time fields as they stand, with no zone conversion before the Z. The 5th of
// March 2024 at 7:08:09 becomes 2024-03-05T07:08:09Z.
static QString DateText(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    auto two = [](int n) { return n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n); };
    return QString::number(d.year()) + u'-' + two(d.month()) + u'-' + two(d.day()) + u'T' + two(t.hour()) + u':' +
           two(t.minute()) + u':' + two(t.second()) + u'Z';
}

void plistDict::SetDate(const QString& key, const QDateTime& value) { SetPlain(key, kDate, DateText(value)); }

// Makes no type check, unlike SetPlain, so a key that held a string becomes data and the error
// state stays as it was.
void plistDict::SetData(const QString& key, const QString& text) {
    values.SetValue(key, text);
    types.SetValue(key, kData);
    searched.SetValue(key, false);
}

// ---- Getters --------------------------------------------------------------------

QString plistDict::GetString(const QString& key, const QString& fallback) { return GetValue(key, fallback); }
QString plistDict::GetData(const QString& key, const QString& fallback) { return GetValue(key, fallback); }

bool plistDict::GetBoolean(const QString& key, bool fallback) {
    // Reading a missing key stores the fallback, so a getter can add an entry and change count().
    // The code below then reads it back like any other entry.
    if (!types.HasKey(key)) SetBoolean(key, fallback);
    const QString stored = types.Value(key);
    if (!plistText::Same(stored, kBoolean)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + stored);
        // A mismatch returns false even when the fallback is true; only the error state tells it
        // from a stored false.
        return false;
    }
    return plistText::Same(values.Value(key), QStringLiteral("true"));
}

int plistDict::GetInteger(const QString& key, int fallback) {
    if (!types.HasKey(key)) SetInteger(key, static_cast<double>(fallback));
    // A dict or array gives 0 and a date gives -1, both with an error set. These are also possible
    // stored values, so the result alone does not show a failure.
    if (!TypeOK(key)) return 0;
    if (plistText::Same(types.Value(key), kDate)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a date"));
        return -1;
    }
    return plistText::ToInt32(plistText::ToNumber(GetValue(key)));
}

double plistDict::GetDouble(const QString& key, double fallback) {
    if (!types.HasKey(key)) SetDouble(key, fallback);
    if (!TypeOK(key)) return 0;
    if (plistText::Same(types.Value(key), kDate)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a date"));
        return -1;
    }
    return plistText::ToNumber(GetValue(key));
}

double plistDict::GetReal(const QString& key, double fallback) {
    // Once this has run the key exists, so GetDouble does not use its own fallback and only
    // converts what is stored.
    if (!types.HasKey(key)) SetReal(key, fallback);
    return GetDouble(key, fallback);
}

QDateTime plistDict::GetDate(const QString& key, const QDateTime& fallback) {
    if (!types.HasKey(key)) SetDate(key, fallback);
    if (!TypeOK(key)) return QDateTime();
    // The current time is what the caller gets, along with an error, when the date part cannot be
    // read; a dict or array gives an invalid QDateTime instead.
    QDateTime result = QDateTime::currentDateTime();
    const QString v = GetValue(key);
    QString datePart = v;
    QString timePart;
    const qsizetype t = v.indexOf(u'T');
    if (t >= 0) {
        datePart = v.left(t);
        timePart = v.mid(t + 1);
        // The Z is only dropped, not taken as UTC, which matches DateText: a date written and read
        // back keeps the same clock fields.
        if (timePart.endsWith(u'Z')) timePart.chop(1);
    }
    const QStringList fields = datePart.split(u'-');
    // QStringList::value gives an empty string for a missing field, so "2024-05" yields a day of
    // -1 and is refused below instead of reading past the end.
    const int year = DateField(fields.value(0));
    const int month = DateField(fields.value(1));
    const int day = DateField(fields.value(2));
    const QDate date(year, month, day);
    if (year < 0 || month < 0 || day < 0 || !date.isValid()) {
        SetError(true, QStringLiteral("Could not create date object from ") + key + u'(' + v + u')');
        return result;
    }
    result = QDateTime(date, QTime(0, 0, 0));
    if (!timePart.isEmpty()) {
        const QStringList clock = timePart.split(u':');
        const int hour = plistText::ToInt32(plistText::ToNumber(clock.value(0)));
        const int minute = plistText::ToInt32(plistText::ToNumber(clock.value(1)));
        const int second = plistText::ToInt32(plistText::ToNumber(clock.value(2)));
        const QTime time(hour, minute, second);
        if (time.isValid()) {
            result = QDateTime(date, time);
        } else {
            // Out-of-range fields carry over, as a calendar date does.
            result = result.addSecs(qint64(hour) * 3600 + qint64(minute) * 60 + second);
        }
    }
    return result;
}

// ---- Building the tree -----------------------------------------------------------

bool plistDict::Exists(const QString& key) const { return types.HasKey(key); }

int plistDict::count() const { return types.Count(); }

void plistDict::AddChild(const QString& key) {
    SetError(false, QString());
    if (types.HasKey(key)) {
        SetError(true, QStringLiteral("Child exists: ") + key + QStringLiteral(" already exists"));
        return;
    }
    types.SetValue(key, kDict);
    NewChild(key, false);
    searched.SetValue(key, false);
}

bool plistDict::AddArray(const QString& key) {
    SetError(false, QString());
    if (types.HasKey(key)) {
        SetError(true, QStringLiteral("Array exists: ") + key + QStringLiteral(" already exists"));
        return false;
    }
    types.SetValue(key, kArray);
    NewChild(key, true);
    searched.SetValue(key, false);
    return true;
}

bool plistDict::CheckArray() const {
    SetError(false, QString());
    if (isArray) return true;
    SetError(true, name + QStringLiteral(" is not an array"));
    return false;
}

void plistDict::AppendPlain(const QString& type, const QString& text) {
    if (!CheckArray()) return;
    // Taken from count() each time instead of being incremented, so the next append after a Remove
    // continues right behind the last element.
    indexOf = count();
    const QString k = QString::number(indexOf);
    types.SetValue(k, type);
    values.SetValue(k, text);
}

void plistDict::AppendString(const QString& text) { AppendPlain(kString, text); }
void plistDict::AppendData(const QString& text) { AppendPlain(kData, text); }
void plistDict::AppendInteger(int value) { AppendPlain(kInteger, QString::number(value)); }
void plistDict::AppendDouble(double value) { AppendPlain(kReal, plistText::FromReal(value)); }
void plistDict::AppendBoolean(bool value) { AppendPlain(kBoolean, BoolText(value)); }
void plistDict::AppendDate(const QDateTime& value) { AppendPlain(kDate, DateText(value)); }

void plistDict::AppendDict() {
    if (!CheckArray()) return;
    indexOf = count();
    const QString k = QString::number(indexOf);
    types.SetValue(k, kDict);
    // A container has no text of its own, so any text left under this key is dropped.
    values.Remove(k);
    NewChild(k, false);
}

void plistDict::AppendArray() {
    if (!CheckArray()) return;
    indexOf = count();
    const QString k = QString::number(indexOf);
    types.SetValue(k, kArray);
    values.Remove(k);
    NewChild(k, true);
}

// Gives the elements of an array node the keys "0" to count - 1 again, in
// the order of their positions (keys that are not positions go last, in key
// order), so that removing by position always shortens the array.
void plistDict::Renumber() {
    const int n = count();
    bool canonical = true;
    // Stops at the first key that differs from its position; an array already in order is left
    // untouched.
    for (int i = 0; i < n && canonical; ++i) canonical = plistText::Same(types.Key(i), QString::number(i));
    if (canonical) return;

    struct Element {
        QString key;
        QString type;
        QString value;
        bool hasValue;
        bool mark;
        bool hasMark;
        plistDictPtr node;
    };
    // Everything is copied out before the tables are cleared, because old and new keys overlap and
    // renaming in place could overwrite an entry not yet moved.
    std::vector<Element> elements;
    for (int i = 0; i < n; ++i) {
        const QString k = types.Key(i);
        Element e{k, types.Value(k), values.Value(k), values.HasKey(k), searched.Value(k), searched.HasKey(k), nullptr};
        if (IsContainer(e.type)) e.node = FindChild(k);
        elements.push_back(e);
    }
    // Numeric keys are compared as numbers, so "10", "2", "x" come out as "2", "10", "x" and get
    // the keys 0, 1 and 2. Other keys compare as equal, and the stable sort keeps their order.
    std::stable_sort(elements.begin(), elements.end(), [](const Element& a, const Element& b) {
        const bool an = plistText::IsWholeNumber(a.key), bn = plistText::IsWholeNumber(b.key);
        if (an != bn) return an;
        if (!an) return false;
        return a.key.toLongLong() < b.key.toLongLong();
    });
    types.Clear();
    values.Clear();
    searched.Clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        const QString k = QString::number(i);
        types.SetValue(k, e.type);
        if (e.hasValue && !e.node) values.SetValue(k, e.value);
        if (e.hasMark) searched.SetValue(k, e.mark);
        if (e.node) {
            for (qsizetype c = 0; c < static_cast<qsizetype>(children.size()); ++c) {
                // The child is found by its pointer, not its name: halfway through, a name already
                // given out may equal the old name of another child.
                if (children[static_cast<size_t>(c)] == e.node) childrenNames[c] = k;
            }
            e.node->name = k;
        }
    }
}

void plistDict::Remove(int position) {
    if (!CheckArray()) return;
    const int n = count();
    // On an empty array n - 1 is -1, so every position is refused.
    if (position < 0 || position > n - 1) {
        SetError(true, QStringLiteral("Subscript out of range"));
        return;
    }
    // From here on key and position are the same, which the shifting below relies on.
    Renumber();
    const QString k = QString::number(position);
    if (IsContainer(types.Value(k))) {
        for (qsizetype c = 0; c < childrenNames.size(); ++c) {
            if (plistText::Same(childrenNames.at(c), k)) {
                Detach(static_cast<int>(c));
                break;
            }
        }
    }
    values.Remove(k);
    // Goes upwards so that each target has already been moved or removed. Removing position 1 of
    // four elements copies 2 to 1 and 3 to 2, after which the leftover key "3" is dropped.
    for (int j = position + 1; j <= n - 1; ++j) {
        const QString from = QString::number(j);
        const QString to = QString::number(j - 1);
        const QString type = types.Value(from);
        types.SetValue(to, type);
        if (searched.HasKey(from)) {
            searched.SetValue(to, searched.Value(from));
        } else {
            // Without this the element moving in would inherit the mark of the one it replaces.
            searched.Remove(to);
        }
        if (IsContainer(type)) {
            values.Remove(to);
            for (qsizetype c = 0; c < childrenNames.size(); ++c) {
                if (plistText::Same(childrenNames.at(c), from)) {
                    childrenNames[c] = to;
                    children[static_cast<size_t>(c)]->name = to;
                    break;
                }
            }
        } else if (values.HasKey(from)) {
            values.SetValue(to, values.Value(from));
        } else {
            values.Remove(to);
        }
    }
    const QString last = QString::number(n - 1);
    types.Remove(last);
    values.Remove(last);
    searched.Remove(last);
}

void plistDict::Remove(const QString& key) {
    values.Remove(key);
    types.Remove(key);
    DetachAll(key);
}

void plistDict::Clear() {
    values.Clear();
    types.Clear();
    searched.Clear();
    // A child still held elsewhere outlives this call, so its link back to this node is cut first.
    // A child whose parent is another node is left alone.
    for (const plistDictPtr& node : children)
        if (node && node->parent == this) node->parent = nullptr;
    children.clear();  // each node frees the nodes below it without recursion
    childrenNames.clear();
    // The list reader increments indexOf before using it, so -1 gives the first element the key
    // "0".
    indexOf = -1;
    currentIndex = 0;
}

// ---- The key cursor ----------------------------------------------------------------

void plistDict::MoveFirst() {
    currentIndex = 0;
    eof = false;
}

void plistDict::MoveNext() {
    ++currentIndex;
    // Stepping past the last key wraps to 0 and sets eof, so a loop has to test eof after each
    // step: with three keys, the step from index 2 leaves the cursor at 0.
    if (currentIndex > count() - 1) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast() { currentIndex = count() - 1; }

QString plistDict::CurrentKey() {
    // Also covers an empty node, where MoveLast leaves -1 and MoveFirst leaves 0 with eof cleared:
    // the result is an empty key with eof set.
    if (currentIndex < 0 || currentIndex > count() - 1) {
        eof = true;
        currentIndex = 0;
        return QString();
    }
    return types.Key(currentIndex);
}
