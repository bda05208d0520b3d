/*
 * Wraps the two Boolean constants, fetched by name from the framework bundle's exported data
 * instead of being created. The constructor and Operator_Convert both go through construct, which
 * takes a path to a URL, a bundle and at last the exported variable.
 */
#include "platform/mac/CFBoolean.h"

#include "platform/mac/CFBundle.h"
#include "platform/mac/CFString.h"
#include "platform/mac/CFURL.h"

namespace mac {

CFBoolean::CFBoolean(bool value) { construct(value); }

CFBoolean::CFBoolean(CFReference reference, bool retain) : CFObject(reference, retain) {}

void CFBoolean::construct(bool value) {
    const CFString path(Bundles::FrameworkPath());
    const CFURL url(&path, 0, true);
    const CFBundle bundle(&url);
    const CFString name(value ? QStringLiteral("kCFBooleanTrue") : QStringLiteral("kCFBooleanFalse"));
    const MemoryBlock variable = bundle.GetDataPointerForName(&name);
    // The symbol leads to a variable that holds the reference, so one more read is needed to get
    // the constant itself.
    const CFReference constant = variable.IsNil() ? 0 : variable.Get<CFReference>(0);
    adopt(constant, "Constructor", "CFBoolean");
    cf::Retain(constant);  // the constants never go away; the wrapper's release stays balanced all the same
}

bool CFBoolean::Value() const {
    return typed<cf::Boolean>(cf::kBooleanTypeID, "Value", "CFBoolean").value;
}

void CFBoolean::Operator_Convert(bool value) {
    // The old reference has to go first, because construct overwrites it.
    releaseHeld();
    construct(value);
}

}  // namespace mac
