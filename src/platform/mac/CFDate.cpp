/*
 * Turns a valid QDateTime into a date object holding a count of seconds, and turns that count back
 * into a QDateTime on request.
 */
#include "platform/mac/CFDate.h"

namespace mac {

CFDate::CFDate(const QDateTime& d) {
    if (!d.isValid()) throw framework::NilObjectException(QStringLiteral("CFDate: nil date"));
    adopt(cf::DateCreate(cf::AbsoluteTimeOf(d)), "Constructor", "CFDate");
}

CFDate::CFDate(CFReference reference, bool retain) : CFObject(reference, retain) {}

QDateTime CFDate::Operator_Convert() const {
    // The reference constructor makes no type check here, so it happens at the read.
    const cf::Date* date = cf::AsDate(pCFObjectRef);
    if (!date) throw CFException(QStringLiteral("Operator_Convert"), QStringLiteral("CFDate"));
    return cf::DateOfAbsoluteTime(date->absoluteTime);
}

}  // namespace mac
