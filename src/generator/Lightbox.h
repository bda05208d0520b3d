#pragma once
// The lightbox scripts of a generated site: the program's "lightbox" or
// "lightbox2" folder (in its application-data folder) copied into the
// picture folder under the name "js", where the pages' script lines point.
#include "framework/FolderItem.h"

#include <QString>

namespace RizadiFichiers {

// Copies "lightbox" (CreateLightbox) or "lightbox2" (CreateLightbox2) into
// `folder` as "js". A "js" folder that an earlier run made is replaced; a
// "js" the program did not make is never removed: it is left as it is, the
// copy is not made and the case is reported. Failures are reported with
// "LIGBX1" / "LIGBX2"; the routines always return normally.
void CreateLightbox(const framework::FolderItem& folder);
void CreateLightbox2(const framework::FolderItem& folder);

}  // namespace RizadiFichiers

namespace generator {

// The file that marks a "js" folder as the program's own copy.
inline const QString kLightboxMarker = QStringLiteral(".quillary-lightbox");

// Whether `js` is a lightbox copy that the program made.
bool IsOurLightboxCopy(const framework::FolderItem& js);

// The folder the scripts are copied from: the program's application-data
// copy when it exists, else the program's resources folder
// (framework::ProgramResourcesFolder); nil when none is found.
framework::FolderItem LightboxSource(const QString& name);

}  // namespace generator
