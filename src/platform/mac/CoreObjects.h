#pragma once
// The object layer under the Core Foundation and Quartz wrappers: our own
// small stand-in for the system's reference-counted objects.
//
// An object lives in one process-wide table and is known by its reference, an
// address-sized number that is never reused, so a reference to an object that
// is gone is recognised as dead instead of reaching freed memory. Each object
// has a type ID and a retain count; Retain and Release move the count and the
// object goes away at zero, releasing what it holds. References that name no
// live object are ignored by Retain and Release and have type ID 0.
//
// Arrays and dictionaries store plain words and treat them as their callback
// records say (retain, release, compare, hash, describe); without a record the
// words are kept as they are and compared by value.
//
// Everything runs on the main thread; nothing here locks.
#include "platform/mac/MemoryBlock.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mac::cf {

using Ref = std::intptr_t;
using TypeID = std::int32_t;

enum : TypeID {
    kStringTypeID = 1,
    kDataTypeID,
    kBooleanTypeID,
    kURLTypeID,
    kBundleTypeID,
    kNumberTypeID,
    kDateTypeID,
    kArrayTypeID,
    kDictionaryTypeID,
    kDataProviderTypeID,
    kImageTypeID,
};

// ---- Callback records (the version word, then the function addresses)
using RetainCallBack = Ref (*)(Ref allocator, Ref value);
using ReleaseCallBack = void (*)(Ref allocator, Ref value);
using CopyDescriptionCallBack = Ref (*)(Ref value);
using EqualCallBack = bool (*)(Ref a, Ref b);
using HashCallBack = std::uintptr_t (*)(Ref value);
using DictionaryApplierFunction = void (*)(Ref key, Ref value, std::intptr_t context);

struct ArrayCallBacks {
    std::intptr_t version;
    RetainCallBack retain;
    ReleaseCallBack release;
    CopyDescriptionCallBack copyDescription;
    EqualCallBack equal;
};
struct DictionaryKeyCallBacks {
    std::intptr_t version;
    RetainCallBack retain;
    ReleaseCallBack release;
    CopyDescriptionCallBack copyDescription;
    EqualCallBack equal;
    HashCallBack hash;
};
struct DictionaryValueCallBacks {
    std::intptr_t version;
    RetainCallBack retain;
    ReleaseCallBack release;
    CopyDescriptionCallBack copyDescription;
    EqualCallBack equal;
};

// The records that treat every word as an object (what containers made by
// this layer itself use).
extern const ArrayCallBacks kTypeArrayCallBacks;
extern const DictionaryKeyCallBacks kTypeDictionaryKeyCallBacks;
extern const DictionaryValueCallBacks kTypeDictionaryValueCallBacks;

// ---- Objects
struct Object {
    explicit Object(TypeID t) : type(t) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual bool Equal(const Object& other) const { return this == &other; }
    virtual std::uintptr_t Hash() const;
    virtual QString Describe() const;

    const TypeID type;
    int retainCount = 1;
    bool immortal = false;  // the Boolean constants: never freed
};

// Adds an object to the table with one retain, owned by the caller. Returns
// 0 (and drops the object) while a creation failure is armed for tests.
Ref Register(std::unique_ptr<Object> object);
Object* Lookup(Ref ref);
template <typename T>
T* As(Ref ref, TypeID type) {
    Object* o = Lookup(ref);
    return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
bool IsLive(Ref ref);

Ref Retain(Ref ref);  // returns ref
void Release(Ref ref);
int GetRetainCount(Ref ref);  // 0 for a dead reference
TypeID GetTypeID(Ref ref);    // 0 for a dead reference
bool Equal(Ref a, Ref b);     // same reference, or equal objects of one type
std::uintptr_t Hash(Ref ref);
Ref CopyDescription(Ref ref);  // a new string; 0 for a dead reference

// Thrown by the changing operations on an object made immutable.
void RequireMutable(bool isMutable, const char* what);
// OutOfBoundsException unless 0 <= start, 0 <= length and start + length <= size.
void RequireRange(qsizetype start, qsizetype length, qsizetype size, const char* what);

// ---- Strings
struct String : Object {
    String(const QString& t, bool m) : Object(kStringTypeID), text(t), isMutable(m) {}
    bool Equal(const Object& other) const override;
    std::uintptr_t Hash() const override;
    QString Describe() const override { return text; }
    QString text;
    const bool isMutable;
};
Ref StringCreate(const QString& text, bool isMutable = false);
String* AsString(Ref ref);

// ---- Data
struct Data : Object {
    Data(const QByteArray& b, bool m) : Object(kDataTypeID), bytes(b), isMutable(m) {}
    bool Equal(const Object& other) const override;
    std::uintptr_t Hash() const override;
    QString Describe() const override;
    QByteArray bytes;
    const bool isMutable;
};
Ref DataCreate(const QByteArray& bytes, bool isMutable = false);
Data* AsData(Ref ref);

// ---- Numbers: the stored type is one of 1 (8-bit), 2 (16-bit), 3 (32-bit),
// 4 (64-bit) integers, 5 (single) and 6 (double); the others map onto them.
struct Number : Object {
    Number() : Object(kNumberTypeID) {}
    bool Equal(const Object& other) const override;
    std::uintptr_t Hash() const override;
    QString Describe() const override;
    double AsDouble() const { return isFloat ? real : isUnsigned ? double(quint64(integer)) : double(integer); }
    // Core Foundation's order: by value, an integer and a double of the same
    // value equal; negative zero below positive zero; two NaNs equal, and a
    // NaN above a negative number and below a positive one (zero included).
    int Compare(const Number& other) const;
    std::int32_t storedType = 3;
    bool isFloat = false;
    // `integer` holds a 64-bit integer above 2^63 - 1 (from a property list).
    bool isUnsigned = false;
    qint64 integer = 0;
    double real = 0;
};
// Reads the value at `value` as the given number type; 0 for a type code
// outside 1..14.
Ref NumberCreate(std::int32_t type, const void* value);
// A 64-bit integer from its unsigned value.
Ref NumberCreateUnsigned(quint64 value);
Number* AsNumber(Ref ref);
int NumberByteSize(const Number& n);

// ---- Booleans: two immortal constants.
struct Boolean : Object {
    explicit Boolean(bool v) : Object(kBooleanTypeID), value(v) { immortal = true; }
    QString Describe() const override { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    const bool value;
};
Ref BooleanTrue();
Ref BooleanFalse();
// The variables that hold the two constants, as the framework bundle
// exports them.
Ref* BooleanConstantVariable(bool value);

// ---- Dates: seconds from 1 January 2001 00:00:00, counted on the local
// clock (a date and its reference are read in the same zone).
struct Date : Object {
    explicit Date(double t) : Object(kDateTypeID), absoluteTime(t) {}
    bool Equal(const Object& other) const override;
    std::uintptr_t Hash() const override;
    QString Describe() const override;
    const double absoluteTime;
};
Ref DateCreate(double absoluteTime);
Date* AsDate(Ref ref);
double AbsoluteTimeOf(const QDateTime& date);
QDateTime DateOfAbsoluteTime(double absoluteTime);

// ---- Arrays
struct Array : Object {
    Array(const ArrayCallBacks* callBacks, bool m);
    ~Array() override;
    bool Equal(const Object& other) const override;
    std::uintptr_t Hash() const override { return values.size(); }
    QString Describe() const override;
    void Insert(qsizetype index, Ref value);  // 0 <= index <= size
    void Set(qsizetype index, Ref value);     // 0 <= index < size
    void Remove(qsizetype index);             // 0 <= index < size
    void RemoveAll();
    std::vector<Ref> values;
    bool hasCallBacks = false;
    ArrayCallBacks callBacks{};
    const bool isMutable;

private:
    Ref retained(Ref value) const;
    void released(Ref value) const;
};
Ref ArrayCreate(const Ref* values, qsizetype count, const ArrayCallBacks* callBacks, bool isMutable = false);
Ref ArrayCreateMutableCopy(Ref array);
Array* AsArray(Ref ref);

// ---- Dictionaries (entries keep the order they were added in)
struct Dictionary : Object {
    Dictionary(const DictionaryKeyCallBacks* keyCallBacks, const DictionaryValueCallBacks* valueCallBacks, bool m);
    ~Dictionary() override;
    bool Equal(const Object& other) const override;
    std::uintptr_t Hash() const override { return entries.size(); }
    QString Describe() const override;
    qsizetype Find(Ref key) const;  // -1 when missing
    void SetValue(Ref key, Ref value);
    void RemoveValue(Ref key);
    void RemoveAll();
    std::vector<std::pair<Ref, Ref>> entries;
    bool hasKeyCallBacks = false;
    bool hasValueCallBacks = false;
    DictionaryKeyCallBacks keyCallBacks{};
    DictionaryValueCallBacks valueCallBacks{};
    const bool isMutable;

private:
    bool keysEqual(Ref a, Ref b) const;
};
Ref DictionaryCreate(const Ref* keys, const Ref* values, qsizetype count, const DictionaryKeyCallBacks* keyCallBacks,
                     const DictionaryValueCallBacks* valueCallBacks, bool isMutable = false);
Ref DictionaryCreateMutableCopy(Ref dictionary);
Dictionary* AsDictionary(Ref ref);
// Calls `applier` once per entry, over the entries present when it starts.
void DictionaryApply(Ref dictionary, DictionaryApplierFunction applier, std::intptr_t context);

// ---- Property lists (XML or binary) read into objects; 0 and a message
// when the bytes are not a property list. Containers are immutable.
Ref PropertyListCreate(const QByteArray& bytes, QString& error);

namespace testing {
// The next `count` creations fail (Register returns 0).
void FailCreations(int count);
int LiveObjects();
}  // namespace testing

}  // namespace mac::cf

namespace mac::cf {

// ---- File URLs: an absolute POSIX path and whether it names a folder.
struct URL : Object {
    URL(const QString& p, bool dir) : Object(kURLTypeID), path(p), isDirectory(dir) {}
    ~URL() override;
    bool Equal(const Object& other) const override;
    std::uintptr_t Hash() const override;
    QString Describe() const override;
    const QString path;
    const bool isDirectory;
    Ref string = 0;  // the URL's text, made on first request and owned by the URL
};
// Path styles: 0 POSIX (a relative path is taken from the current folder),
// 1 HFS (colon path, converted). 0 for another style or an empty path.
Ref URLCreateWithFileSystemPath(const QString& path, std::int32_t pathStyle, bool isDirectory);
URL* AsURL(Ref ref);
// The URL's string, owned by the URL (no retain for the caller).
Ref URLGetString(Ref url);

}  // namespace mac::cf
