/*
 * Keeps reference-counted strings, data, numbers, dates, containers and file URLs in one table and
 * hands out numbers instead of pointers. A creation function builds the object, a container takes
 * its retains while still unregistered, and Register then moves it into the table and returns its
 * reference with one retain. Later calls turn the reference back into a pointer through Lookup or
 * the typed As functions, which give null for a dead reference or another type. Release takes an
 * object out of the table at zero and destroys it, and its destructor may release further objects
 * the same way.
 */
#include "platform/mac/CoreObjects.h"

#include "framework/Failure.h"
#include "framework/FolderItem.h"

#include <QDir>
#include <QHashFunctions>
#include <QStringList>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace mac::cf {

namespace {

// References look like addresses and are never handed out twice.
constexpr Ref kFirstReference = Ref(0x5100000000);
// The first object gets 0x5100000000, the second 0x5100000010. The start value does not fit in 32
// bits, so Ref has to be a 64-bit word.
constexpr Ref kReferenceStep = 16;

struct Table {
    // The table owns the objects. Each sits behind its own pointer, so an Object* stays valid when
    // the map grows, until the object itself is released for the last time.
    std::unordered_map<Ref, std::unique_ptr<Object>> objects;
    Ref next = kFirstReference;
    // Creations still to fail; Register counts it down, insert ignores it.
    int failCreations = 0;
};

// Never destroyed: objects that live to the end of the program (the system's
// bundles, what module globals hold) release what they hold when they go, and
// the table must still be there for that.
Table& table() {
    static Table* t = new Table;
    return *t;
}

Ref retainCallBack(Ref, Ref value) { return Retain(value); }
void releaseCallBack(Ref, Ref value) { Release(value); }
std::uintptr_t hashCallBack(Ref value) { return Hash(value); }

// A word that names no live object is shown in hexadecimal: 255 becomes <ff>. Containers without
// callback records may hold such plain words.
QString describeWord(Ref word) {
    if (Object* o = Lookup(word)) return o->Describe();
    return QStringLiteral("<%1>").arg(quint64(word), 0, 16);
}

}  // namespace

// The initialisers are positional and must follow the field order of the record structs.
const ArrayCallBacks kTypeArrayCallBacks{0, retainCallBack, releaseCallBack, CopyDescription, Equal};
const DictionaryKeyCallBacks kTypeDictionaryKeyCallBacks{0,     retainCallBack, releaseCallBack, CopyDescription,
                                                         Equal, hashCallBack};
const DictionaryValueCallBacks kTypeDictionaryValueCallBacks{0, retainCallBack, releaseCallBack, CopyDescription,
                                                             Equal};

// Identity hash, which agrees with the base Equal: an object equals only itself unless its class
// overrides both.
std::uintptr_t Object::Hash() const { return reinterpret_cast<std::uintptr_t>(this); }
QString Object::Describe() const { return QStringLiteral("<object of type %1>").arg(type); }

namespace {
// Adds without looking at failCreations, so the Boolean constants can be made even while failures
// are armed.
Ref insert(std::unique_ptr<Object> object) {
    Table& t = table();
    const Ref ref = t.next;
    t.next += kReferenceStep;
    t.objects.emplace(ref, std::move(object));
    return ref;
}
}  // namespace

// When a failure is armed, the object is destroyed on return and its destructor gives back what it
// had retained, so a failed container creation leaves the counts of its elements as they were.
Ref Register(std::unique_ptr<Object> object) {
    Table& t = table();
    if (t.failCreations > 0) {
        --t.failCreations;
        return 0;
    }
    return insert(std::move(object));
}

// The pointer is borrowed: it dangles once the last retain is released, so look the reference up
// again after any call that may release.
Object* Lookup(Ref ref) {
    if (ref == 0) return nullptr;
    auto& objects = table().objects;
    const auto it = objects.find(ref);
    return it == objects.end() ? nullptr : it->second.get();
}

bool IsLive(Ref ref) { return Lookup(ref) != nullptr; }

// The reference comes back even when it is dead or immortal, because containers store whatever
// their retain callback returns.
Ref Retain(Ref ref) {
    if (Object* o = Lookup(ref); o && !o->immortal) ++o->retainCount;
    return ref;
}

void Release(Ref ref) {
    Object* o = Lookup(ref);
    if (!o || o->immortal) return;
    // A count of 2 drops to 1 and the object stays; a count of 1 drops to 0 and it goes.
    if (--o->retainCount > 0) return;
    // Out of the table first: what the object releases in its destructor may
    // reach the table again.
    auto& objects = table().objects;
    const auto it = objects.find(ref);
    // From the erase on, the reference counts as dead, so a Release or Retain of it from inside
    // the destructor does nothing.
    std::unique_ptr<Object> dying = std::move(it->second);
    objects.erase(it);
    dying.reset();
}

int GetRetainCount(Ref ref) {
    const Object* o = Lookup(ref);
    if (!o) return 0;
    return o->immortal ? std::numeric_limits<int>::max() : o->retainCount;
}

TypeID GetTypeID(Ref ref) {
    const Object* o = Lookup(ref);
    return o ? o->type : 0;
}

// The type check must come before the virtual call, because the Equal overrides cast the other
// object to their own class unchecked. Two identical words are equal even when they name nothing.
bool Equal(Ref a, Ref b) {
    if (a == b) return true;
    const Object* x = Lookup(a);
    const Object* y = Lookup(b);
    return x && y && x->type == y->type && x->Equal(*y);
}

// A word without an object hashes to itself, in step with Equal, where such a word equals only
// itself.
std::uintptr_t Hash(Ref ref) {
    const Object* o = Lookup(ref);
    return o ? o->Hash() : std::uintptr_t(ref);
}

// The caller owns the new string and must release it.
Ref CopyDescription(Ref ref) {
    const Object* o = Lookup(ref);
    return o ? StringCreate(o->Describe()) : 0;
}

void RequireMutable(bool isMutable, const char* what) {
    if (!isMutable)
        throw framework::Failure(
            QStringLiteral("the %1 cannot be changed: it was made immutable").arg(QLatin1String(what)));
}

// Comparing length with size - start avoids the sum start + length, which could overflow. With
// size 5, start 3 and length 3 throws since 3 > 2, while start 5 and length 0 passes as an empty
// range at the end.
void RequireRange(qsizetype start, qsizetype length, qsizetype size, const char* what) {
    if (start < 0 || length < 0 || start > size || length > size - start)
        throw framework::OutOfBoundsException(
            QStringLiteral("%1: range %2+%3 outside %4").arg(QLatin1String(what)).arg(start).arg(length).arg(size));
}

// ---- Strings

bool String::Equal(const Object& other) const { return text == static_cast<const String&>(other).text; }
std::uintptr_t String::Hash() const { return qHash(text); }

Ref StringCreate(const QString& text, bool isMutable) { return Register(std::make_unique<String>(text, isMutable)); }
String* AsString(Ref ref) { return As<String>(ref, kStringTypeID); }

// ---- Data

bool Data::Equal(const Object& other) const { return bytes == static_cast<const Data&>(other).bytes; }
std::uintptr_t Data::Hash() const { return qHash(bytes); }
QString Data::Describe() const { return QStringLiteral("<%1>").arg(QString::fromLatin1(bytes.toHex())); }

Ref DataCreate(const QByteArray& bytes, bool isMutable) { return Register(std::make_unique<Data>(bytes, isMutable)); }
Data* AsData(Ref ref) { return As<Data>(ref, kDataTypeID); }

// ---- Numbers

namespace {
// Every 64-bit integer and every double is exact in a long double of 64
// bits of mantissa or more, so values compare exactly.
long double exactValue(const Number& n) {
    if (n.isFloat) return n.real;
    return n.isUnsigned ? static_cast<long double>(quint64(n.integer)) : static_cast<long double>(n.integer);
}
bool isNaN(const Number& n) { return n.isFloat && std::isnan(n.real); }
// Uses the sign bit, so -0.0 counts as negative although it is not less than 0. An unsigned
// integer is never negative, whatever the sign of its stored bits.
bool isNegative(const Number& n) { return n.isFloat ? std::signbit(n.real) : !n.isUnsigned && n.integer < 0; }
}  // namespace

// NaN has to be dealt with first, since a != b holds for it and a < b does not. NaN against -1
// gives 1, against 5 or 0 gives -1, and against -0.0 gives 1 because the sign bit decides.
int Number::Compare(const Number& other) const {
    const bool nan = isNaN(*this), otherNaN = isNaN(other);
    if (nan && otherNaN) return 0;
    if (nan) return isNegative(other) ? 1 : -1;
    if (otherNaN) return isNegative(*this) ? -1 : 1;
    const long double a = exactValue(*this), b = exactValue(other);
    if (a != b) return a < b ? -1 : 1;
    // The two zeros compare equal as values, so only the sign separates them: -0.0 against the
    // integer 0 gives -1.
    if (a == 0 && isNegative(*this) != isNegative(other)) return isNegative(*this) ? -1 : 1;
    return 0;
}
bool Number::Equal(const Object& other) const { return Compare(static_cast<const Number&>(other)) == 0; }
std::uintptr_t Number::Hash() const {
    // Equal numbers hash alike: every NaN one way, whole values as integers.
    const double v = AsDouble();
    if (std::isnan(v)) return 0x7ff8;
    // The limit of 9e18 keeps the cast inside the range of qint64. The integer 3 and the double
    // 3.0 both hash to 3. Unequal numbers may share a hash: 2^53 + 1 rounds to 2^53 as a double.
    if (v == std::trunc(v) && std::abs(v) < 9e18) return std::uintptr_t(qint64(v));
    return qHash(v);
}
QString Number::Describe() const {
    // Seventeen significant digits are enough to read the same double back; 0.1 appears as
    // 0.10000000000000001.
    if (isFloat) return QString::number(real, 'g', 17);
    return isUnsigned ? QString::number(quint64(integer)) : QString::number(integer);
}

// Relies on storedType being one of the six normalised codes; 4 and 6 take the default.
int NumberByteSize(const Number& n) {
    switch (n.storedType) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 5:
        return 4;
    default:
        return 8;
    }
}

// Copies with memcpy, so `value` need not be aligned, but it must point to as many bytes as the
// type code reads. Integers are sign-extended: the byte 0xFF with type 1 or 7 is stored as -1.
Ref NumberCreate(std::int32_t type, const void* value) {
    auto n = std::make_unique<Number>();
    switch (type) {
    case 1:
    case 7: {  // 8-bit integer, char
        std::int8_t v;
        std::memcpy(&v, value, 1);
        n->storedType = 1, n->integer = v;
        break;
    }
    case 2:
    case 8: {  // 16-bit integer, short
        std::int16_t v;
        std::memcpy(&v, value, 2);
        n->storedType = 2, n->integer = v;
        break;
    }
    case 3:
    case 9:
    case 10:
    case 14: {  // 32-bit integer, int, long, index (32-bit program)
        std::int32_t v;
        std::memcpy(&v, value, 4);
        n->storedType = 3, n->integer = v;
        break;
    }
    case 4:
    case 11: {  // 64-bit integer, long long
        std::int64_t v;
        std::memcpy(&v, value, 8);
        n->storedType = 4, n->integer = v;
        break;
    }
    case 5:
    case 12: {  // single, float
        float v;
        std::memcpy(&v, value, 4);
        // Widening a single to a double is exact; storedType still records the 4-byte width.
        n->storedType = 5, n->isFloat = true, n->real = v;
        break;
    }
    case 6:
    case 13: {  // double
        double v;
        std::memcpy(&v, value, 8);
        n->storedType = 6, n->isFloat = true, n->real = v;
        break;
    }
    default:
        return 0;
    }
    return Register(std::move(n));
}
Ref NumberCreateUnsigned(quint64 value) {
    auto n = std::make_unique<Number>();
    n->storedType = 4;
    // Only values that do not fit a signed integer are flagged. 5 is stored like any signed 5,
    // while 2^63 keeps its bits as a negative `integer` and is cast back to quint64 wherever
    // isUnsigned is set.
    n->isUnsigned = value > quint64(std::numeric_limits<qint64>::max());
    n->integer = qint64(value);
    return Register(std::move(n));
}
Number* AsNumber(Ref ref) { return As<Number>(ref, kNumberTypeID); }

// ---- Booleans

Ref* BooleanConstantVariable(bool value) {
    // The first call makes both constants, whichever is asked for. The returned addresses stay the
    // same for the rest of the program.
    static Ref trueRef = insert(std::make_unique<Boolean>(true));
    static Ref falseRef = insert(std::make_unique<Boolean>(false));
    return value ? &trueRef : &falseRef;
}
Ref BooleanTrue() { return *BooleanConstantVariable(true); }
Ref BooleanFalse() { return *BooleanConstantVariable(false); }

// ---- Dates

bool Date::Equal(const Object& other) const { return absoluteTime == static_cast<const Date&>(other).absoluteTime; }
std::uintptr_t Date::Hash() const { return qHash(absoluteTime); }
QString Date::Describe() const { return DateOfAbsoluteTime(absoluteTime).toString(Qt::ISODateWithMs); }

Ref DateCreate(double absoluteTime) {
    // Infinities and NaN cannot be turned into a calendar date, so they give 0 and nothing is
    // registered.
    if (!std::isfinite(absoluteTime)) return 0;
    return Register(std::make_unique<Date>(absoluteTime));
}
Date* AsDate(Ref ref) { return As<Date>(ref, kDateTypeID); }

namespace {
// The local clock's reading of a date, counted as if it were UTC.
qint64 wallClockMSecs(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    // Keeps the clock digits and only relabels them as UTC, so the difference from the reference
    // date does not depend on the time zone.
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}
const qint64 kReferenceMSecs = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}  // namespace

// Noon on 2 January 2001 on the local clock gives 129600 (36 hours) in any zone.
double AbsoluteTimeOf(const QDateTime& date) { return double(wallClockMSecs(date) - kReferenceMSecs) / 1000.0; }

QDateTime DateOfAbsoluteTime(double absoluteTime) {
    // Undoes AbsoluteTimeOf, rounding to the nearest millisecond: 0.0006 becomes 1 ms. The UTC
    // digits are then read as local time.
    const QDateTime wall =
        QDateTime::fromMSecsSinceEpoch(kReferenceMSecs + qint64(std::llround(absoluteTime * 1000.0)), Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

// ---- Arrays

Array::Array(const ArrayCallBacks* cb, bool m) : Object(kArrayTypeID), isMutable(m) {
    // The record is copied, so the caller's may go away after the call.
    if (cb) hasCallBacks = true, callBacks = *cb;
}

Array::~Array() {
    for (Ref v : values) released(v);
}

// What gets stored is the word the retain callback returns, which need not be the one passed in.
Ref Array::retained(Ref value) const { return hasCallBacks && callBacks.retain ? callBacks.retain(0, value) : value; }
void Array::released(Ref value) const {
    if (hasCallBacks && callBacks.release) callBacks.release(0, value);
}

// Compares position by position, with this array's equal callback and not the other's; without
// one, the words themselves must match.
bool Array::Equal(const Object& other) const {
    const Array& o = static_cast<const Array&>(other);
    if (values.size() != o.values.size()) return false;
    for (size_t i = 0; i < values.size(); ++i) {
        const bool same =
            hasCallBacks && callBacks.equal ? callBacks.equal(values[i], o.values[i]) : values[i] == o.values[i];
        if (!same) return false;
    }
    return true;
}

QString Array::Describe() const {
    QStringList parts;
    for (Ref v : values) parts << describeWord(v);
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Neither this nor the other changing methods check the index or isMutable. Creation fills
// immutable arrays through Insert too, so those checks belong to the caller.
void Array::Insert(qsizetype index, Ref value) { values.insert(values.begin() + index, retained(value)); }
void Array::Set(qsizetype index, Ref value) {
    const Ref old = values[size_t(index)];
    // Retain before release: when the old and new value are the same object with a count of 1, it
    // goes 1, 2, 1 instead of reaching 0 and being destroyed.
    values[size_t(index)] = retained(value);
    released(old);
}
void Array::Remove(qsizetype index) {
    const Ref old = values[size_t(index)];
    // The word leaves the array before its release, so code run by that release no longer finds it
    // here.
    values.erase(values.begin() + index);
    released(old);
}
void Array::RemoveAll() {
    std::vector<Ref> old;
    // Emptied by the swap first, so a release that reaches this array again sees it empty and
    // cannot disturb the loop.
    old.swap(values);
    for (Ref v : old) released(v);
}

// Adds a retain to each element through the record and leaves the caller's own retains alone. With
// a count of 0, `values` is not read and may be null.
Ref ArrayCreate(const Ref* values, qsizetype count, const ArrayCallBacks* callBacks, bool isMutable) {
    auto array = std::make_unique<Array>(callBacks, isMutable);
    for (qsizetype i = 0; i < count; ++i) array->Insert(i, values[i]);
    return Register(std::move(array));
}

// A shallow copy: both arrays hold the same elements, each retained once more under the same
// callbacks.
Ref ArrayCreateMutableCopy(Ref ref) {
    const Array* source = AsArray(ref);
    if (!source) return 0;
    return ArrayCreate(source->values.data(), qsizetype(source->values.size()),
                       source->hasCallBacks ? &source->callBacks : nullptr, true);
}
Array* AsArray(Ref ref) { return As<Array>(ref, kArrayTypeID); }

// ---- Dictionaries

Dictionary::Dictionary(const DictionaryKeyCallBacks* kcb, const DictionaryValueCallBacks* vcb, bool m)
    : Object(kDictionaryTypeID), isMutable(m) {
    if (kcb) hasKeyCallBacks = true, keyCallBacks = *kcb;
    if (vcb) hasValueCallBacks = true, valueCallBacks = *vcb;
}

Dictionary::~Dictionary() { RemoveAll(); }

bool Dictionary::keysEqual(Ref a, Ref b) const {
    // The same word matches without asking the callback, so a key is found by its own reference
    // even without a record.
    if (a == b) return true;
    return hasKeyCallBacks && keyCallBacks.equal && keyCallBacks.equal(a, b);
}

// A linear search in insertion order; the hash callback of the key record is not used.
qsizetype Dictionary::Find(Ref key) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (keysEqual(entries[i].first, key)) return qsizetype(i);
    return -1;
}

void Dictionary::SetValue(Ref key, Ref value) {
    // Retained before the old value is released, so setting the value already stored cannot
    // destroy it.
    const Ref v = hasValueCallBacks && valueCallBacks.retain ? valueCallBacks.retain(0, value) : value;
    const qsizetype at = Find(key);
    if (at >= 0) {
        const Ref old = entries[size_t(at)].second;
        // An equal key keeps its place and its original key word; the key passed in is neither
        // stored nor retained.
        entries[size_t(at)].second = v;
        if (hasValueCallBacks && valueCallBacks.release) valueCallBacks.release(0, old);
        return;
    }
    const Ref k = hasKeyCallBacks && keyCallBacks.retain ? keyCallBacks.retain(0, key) : key;
    entries.emplace_back(k, v);
}

void Dictionary::RemoveValue(Ref key) {
    const qsizetype at = Find(key);
    if (at < 0) return;
    // Copies the pair, because the erase destroys the entry while both words are still to be
    // released.
    const auto [k, v] = entries[size_t(at)];
    entries.erase(entries.begin() + at);
    if (hasKeyCallBacks && keyCallBacks.release) keyCallBacks.release(0, k);
    if (hasValueCallBacks && valueCallBacks.release) valueCallBacks.release(0, v);
}

void Dictionary::RemoveAll() {
    std::vector<std::pair<Ref, Ref>> old;
    old.swap(entries);
    for (const auto& [k, v] : old) {
        if (hasKeyCallBacks && keyCallBacks.release) keyCallBacks.release(0, k);
        if (hasValueCallBacks && valueCallBacks.release) valueCallBacks.release(0, v);
    }
}

// Order does not matter: equal sizes and every key found on the other side with an equal value are
// enough. Keys are matched by the other dictionary's callbacks, values by this one's.
bool Dictionary::Equal(const Object& other) const {
    const Dictionary& o = static_cast<const Dictionary&>(other);
    if (entries.size() != o.entries.size()) return false;
    for (const auto& [k, v] : entries) {
        const qsizetype at = o.Find(k);
        if (at < 0) return false;
        const Ref w = o.entries[size_t(at)].second;
        const bool same = hasValueCallBacks && valueCallBacks.equal ? valueCallBacks.equal(v, w) : v == w;
        if (!same) return false;
    }
    return true;
}

QString Dictionary::Describe() const {
    QStringList parts;
    for (const auto& [k, v] : entries) parts << describeWord(k) + QStringLiteral(" = ") + describeWord(v);
    return QLatin1Char('{') + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
}

Ref DictionaryCreate(const Ref* keys, const Ref* values, qsizetype count, const DictionaryKeyCallBacks* keyCallBacks,
                     const DictionaryValueCallBacks* valueCallBacks, bool isMutable) {
    auto dictionary = std::make_unique<Dictionary>(keyCallBacks, valueCallBacks, isMutable);
    // Goes through SetValue, so for equal keys the last value wins and the result can have fewer
    // than `count` entries.
    for (qsizetype i = 0; i < count; ++i) dictionary->SetValue(keys[i], values[i]);
    return Register(std::move(dictionary));
}

Ref DictionaryCreateMutableCopy(Ref ref) {
    const Dictionary* source = AsDictionary(ref);
    if (!source) return 0;
    std::vector<Ref> keys, values;
    for (const auto& [k, v] : source->entries) keys.push_back(k), values.push_back(v);
    return DictionaryCreate(keys.data(), values.data(), qsizetype(keys.size()),
                            source->hasKeyCallBacks ? &source->keyCallBacks : nullptr,
                            source->hasValueCallBacks ? &source->valueCallBacks : nullptr, true);
}
Dictionary* AsDictionary(Ref ref) { return As<Dictionary>(ref, kDictionaryTypeID); }

void DictionaryApply(Ref ref, DictionaryApplierFunction applier, std::intptr_t context) {
    const Dictionary* dictionary = AsDictionary(ref);
    if (!dictionary || !applier) return;
    // The walk holds its own retain on every entry, so an entry removed by
    // the applier on the way is still whole when its turn comes.
    std::vector<std::pair<Ref, Ref>> snapshot = dictionary->entries;
    // These retains go straight to the object table and not through the dictionary's callbacks;
    // plain words that name no object are ignored by it.
    for (const auto& [k, v] : snapshot) Retain(k), Retain(v);
    // Gives the retains back in a destructor so that they are released even when the applier
    // throws.
    struct Hold {
        std::vector<std::pair<Ref, Ref>>& entries;
        ~Hold() {
            for (const auto& [k, v] : entries) Release(k), Release(v);
        }
    } hold{snapshot};
    // Only the snapshot is read from here on, so the applier may change or release the dictionary.
    // Entries added meanwhile are not visited.
    for (const auto& [k, v] : snapshot) applier(k, v, context);
}

// ---- URLs

URL::~URL() { Release(string); }
bool URL::Equal(const Object& other) const {
    const URL& o = static_cast<const URL&>(other);
    return path == o.path && isDirectory == o.isDirectory;
}
// Leaves out isDirectory; equal URLs still hash alike, and a file and a folder URL of one path
// merely share a hash.
std::uintptr_t URL::Hash() const { return qHash(path); }
QString URL::Describe() const {
    QString p = path;
    if (isDirectory && !p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return QString::fromLatin1(QUrl::fromLocalFile(p).toEncoded());
}

Ref URLCreateWithFileSystemPath(const QString& path, std::int32_t pathStyle, bool isDirectory) {
    // An embedded null character is refused like an empty path.
    if (path.isEmpty() || path.contains(QChar(0))) return 0;
    QString posix;
    if (pathStyle == 0)
        posix = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    else if (pathStyle == 1)
        posix = framework::HFSPathToPOSIX(path);
    // Still empty for an unknown path style, or when the HFS conversion yields nothing.
    // isDirectory is taken as the caller gives it.
    if (posix.isEmpty()) return 0;
    return Register(std::make_unique<URL>(posix, isDirectory));
}

URL* AsURL(Ref ref) { return As<URL>(ref, kURLTypeID); }

Ref URLGetString(Ref ref) {
    URL* url = AsURL(ref);
    if (!url) return 0;
    // The retain from StringCreate belongs to the URL and is released in its destructor, so a
    // caller that keeps the string longer must retain it. If the creation fails, `string` stays 0
    // and the next call tries again.
    if (!url->string) url->string = StringCreate(url->Describe());
    return url->string;
}

namespace testing {
// Replaces the remaining count instead of adding to it; 0 disarms it.
void FailCreations(int count) { table().failCreations = count; }
// Includes the two Boolean constants once they have been made, so compare counts taken after that.
int LiveObjects() { return int(table().objects.size()); }
}  // namespace testing

}  // namespace mac::cf
