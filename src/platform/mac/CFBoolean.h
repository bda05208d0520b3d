#pragma once
// The two Boolean constants, found as the Core Foundation framework's bundle
// exports them.
#include "platform/mac/CFObject.h"

namespace mac {

class CFBoolean : public CFObject, public CFPropertyList {
public:
    explicit CFBoolean(bool value);
    CFBoolean(CFReference reference, bool retain);

    bool Value() const;
    explicit operator bool() const { return Value(); }
    // Gives back the held constant and takes the one for `value`.
    void Operator_Convert(bool value);

private:
    void construct(bool value);
};

}  // namespace mac
