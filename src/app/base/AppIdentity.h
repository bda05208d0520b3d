#pragma once
// Who the program is: identifiers shared by the preferences file, the toolbar,
// the session-bus name and the notices.
#include <QString>

namespace AppIdentity {

// Reverse-domain application identifier. Also the session-bus name.
inline QString ApplicationIdentifier() { return QStringLiteral("com.tervane.quillary"); }
// The program's creator code and the class of its own events.
inline QString Creator() { return QStringLiteral("QuLa"); }
inline QString ApplicationName() { return QStringLiteral("Quillary"); }
inline QString MakerName() { return QStringLiteral("Tervane"); }

}  // namespace AppIdentity
