#pragma once
// The base of the Core Foundation wrappers: a wrapper holds one reference of
// the object layer (CoreObjects.h) with exactly one retain on it, gives that
// retain back once when it goes away, and refuses to work without a
// reference by raising CFNilObjectException with the operation's and the
// class's names.
//
// Wrappers are used through std::shared_ptr where they are handed around;
// a nil wrapper argument is a null pointer.
#include "framework/Failure.h"
#include "platform/mac/CoreObjects.h"

#include <QString>

#include <cstdint>

namespace mac {

// References are address-sized.
using CFReference = cf::Ref;

// A failed wrapper operation: the class whose operation failed and the
// operation. The message text stays empty: the two names are the whole report.
class CFException : public framework::Failure {
public:
    CFException(const QString& methodName, const QString& className);
    QString ClassName;
    QString MethodName;
};

// A wrapper used without a reference.
class CFNilObjectException : public CFException {
public:
    using CFException::CFException;
};

// Marks the wrappers whose objects are property-list values.
class CFPropertyList {
public:
    virtual ~CFPropertyList() = default;
};

class CFObject {
public:
    // Wraps `reference`: with `retain` true the wrapper takes a retain of its
    // own (the reference was only lent), with false it takes over the
    // caller's. A reference of 0 raises CFNilObjectException("Constructor",
    // "CFObject") before anything is retained.
    CFObject(CFReference reference, bool retain);
    virtual ~CFObject();
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;

    CFReference Handle() const { return pCFObjectRef; }
    // Releases the reference once; later calls, and a wrapper holding 0, do nothing.
    void Destructor();
    void AssertValidObject(const char* methodName, const char* className) const;
    int GetRetainCount() const;
    CFReference GetReference() const { return pCFObjectRef; }
    std::int32_t ID() const;
    // Equality of the two objects. A nil `other` fails with NilObjectException
    // after this wrapper's own check.
    bool Equals(const CFObject* other) const;

    bool AlreadyDestroyed() const { return pAlreadyDestroyed; }

protected:
    CFObject() = default;  // for the subclasses that make their own object
    // Stores a reference the wrapper owns, then checks it (a 0 raises with
    // `methodName` and `className`).
    void adopt(CFReference reference, const char* methodName, const char* className);
    // Gives back the held reference before the wrapper takes a new one (the
    // assignments): the wrapper is not marked destroyed.
    void releaseHeld();
    // The object behind the reference, after the check; a reference to an
    // object of another type raises CFException with the same two names.
    template <typename T>
    T& typed(cf::TypeID type, const char* methodName, const char* className) const {
        AssertValidObject(methodName, className);
        T* object = cf::As<T>(pCFObjectRef, type);
        if (!object) throwWrongType(methodName, className);
        return *object;
    }
    [[noreturn]] static void throwWrongType(const char* methodName, const char* className);

    CFReference pCFObjectRef = 0;

private:
    bool pAlreadyDestroyed = false;
};

}  // namespace mac
