/*
 * Keeps the retain count of one reference balanced over a wrapper's life. The constructor or
 * adopt() puts the reference in, AssertValidObject() turns a 0 into an exception, and the retain
 * goes back through Destructor() or releaseHeld(). Destructor() leaves the reference value in
 * place and sets a flag, while releaseHeld() zeroes the value so that adopt() can store the next
 * one.
 */
#include "platform/mac/CFObject.h"

#include "platform/mac/CoreFoundation.h"

namespace mac {

CFException::CFException(const QString& methodName, const QString& className)
    : framework::Failure(QString()), ClassName(className), MethodName(methodName) {}

CFObject::CFObject(CFReference reference, bool retain) {
    pCFObjectRef = reference;
    AssertValidObject("Constructor", "CFObject");
    if (retain) CoreFoundation::Retain(reference);
}

CFObject::~CFObject() { Destructor(); }

void CFObject::Destructor() {
    // The flag records the release, so an explicit call followed by the C++ destructor still
    // releases once.
    if (pAlreadyDestroyed || pCFObjectRef == 0) return;
    cf::Release(pCFObjectRef);
    pAlreadyDestroyed = true;
}

void CFObject::AssertValidObject(const char* methodName, const char* className) const {
    if (pCFObjectRef == 0)
        throw CFNilObjectException(QString::fromLatin1(methodName), QString::fromLatin1(className));
}

int CFObject::GetRetainCount() const {
    AssertValidObject("GetRetainCount", "CFObject");
    return cf::GetRetainCount(pCFObjectRef);
}

std::int32_t CFObject::ID() const { return CoreFoundation::GetTypeOfObject(pCFObjectRef); }

bool CFObject::Equals(const CFObject* other) const {
    AssertValidObject("Equals", "CFObject");
    if (!other) throw framework::NilObjectException(QStringLiteral("Equals: nil object"));
    other->AssertValidObject("Equals", "CFObject");
    return cf::Equal(pCFObjectRef, other->GetReference());
}

void CFObject::adopt(CFReference reference, const char* methodName, const char* className) {
    pCFObjectRef = reference;
    AssertValidObject(methodName, className);
}

void CFObject::throwWrongType(const char* methodName, const char* className) {
    throw CFException(QString::fromLatin1(methodName), QString::fromLatin1(className));
}

void CFObject::releaseHeld() {
    if (pCFObjectRef != 0) cf::Release(pCFObjectRef);
    // If making the next object throws, the C++ destructor finds 0 here and does not release the
    // old reference again.
    pCFObjectRef = 0;
}

}  // namespace mac
