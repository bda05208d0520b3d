#pragma once
// Dates of the object layer: seconds from 1 January 2001 00:00:00, both the
// date and that reference read on the local clock, so 1 January 2001 at
// midnight is 0 and the next midnight 86,400 whatever the zone.
#include "platform/mac/CFObject.h"

#include <QDateTime>

namespace mac {

class CFDate : public CFObject {
public:
    // An invalid date (the nil date) raises NilObjectException before any
    // object is made.
    explicit CFDate(const QDateTime& d);
    CFDate(CFReference reference, bool retain);

    // A new date every time.
    explicit operator QDateTime() const { return Operator_Convert(); }
    QDateTime Operator_Convert() const;
};

}  // namespace mac
