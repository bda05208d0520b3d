// Copying the lightbox scripts into a generated site.
#include "generator/Lightbox.h"

#include <QFile>

#include "app/base/RizadiErreurs.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/ProgramResources.h"
#include "generator/GeneratorSupport.h"
#include "texts/Constantes.h"

using framework::FolderItem;

namespace generator {

// The test that copyLightbox relies on before it deletes a "js" folder; only the presence of the
// marker file counts, its text is not read.
bool IsOurLightboxCopy(const FolderItem& js)
{
    // An alias is refused even when it leads to a folder with the marker, so a folder elsewhere is
    // not taken for the copy.
    if (js.IsNil() || !js.Directory() || js.IsAlias())
        return false;
    return QFile::exists(js.AbsolutePath() + QLatin1Char('/') + kLightboxMarker);
}

FolderItem LightboxSource(const QString& name)
{
    FolderItem source;
    try {
        source = RizadiFichiers::GetResourceInside(name);
    } catch (const framework::NilObjectException&) {
        // A nil object here means "not found", so the search goes on to the resources folder
        // instead of ending the copy.
        source = FolderItem();
    }
    if (!source.IsNil() && source.Directory())
        return source;
    const QString resources = framework::ProgramResourcesFolder();
    if (resources.isEmpty())
        return FolderItem();
    const FolderItem shipped(resources + QLatin1Char('/') + name);
    return shipped.Directory() ? shipped : FolderItem();
}

}  // namespace generator

namespace {

// Clears the name "js", copies the source folder to it, then marks the copy. Failures thrown on
// the way end in the one report below, under `code`.
void copyLightbox(const FolderItem& folder, const QString& sourceName, const QString& code)
{
    try {
        if (folder.IsNil() || !folder.Directory())
            throw framework::NilObjectException(QStringLiteral("no destination folder"));
        FolderItem source = generator::LightboxSource(sourceName);
        FolderItem js = folder.Child(QStringLiteral("js"));
        if (js.IsNil())
            throw framework::NilObjectException(QStringLiteral("no js item"));
        // An alias counts as occupying the name even if Exists answers false for it.
        if (js.Exists() || js.IsAlias()) {
            if (!generator::IsOurLightboxCopy(js)) {
                RizadiErreurs::Message(
                    1,
                    QStringLiteral("The folder \"js\" of the picture folder was not made by Quillary: it was left as "
                                   "it is and the lightbox scripts were not copied. Rename or move it and make the "
                                   "pages again."),
                    code);
                return;
            }
            js.DeleteRecursively();
        }
        if (source.IsNil())
            return;
        // Looked up again after the deletion, so the check below concerns what is there now.
        js = folder.Child(QStringLiteral("js"));
        if (js.Exists())
            return;  // could not be removed: leave what is there
        if (!source.CopyFileTo(js))
            throw framework::NilObjectException(source.LastErrorMessage());
        // Written only after a successful copy. Without the marker, the next run would refuse to
        // replace this folder.
        QFile marker(js.AbsolutePath() + QLatin1Char('/') + generator::kLightboxMarker);
        if (marker.open(QIODevice::WriteOnly))
            marker.write("Lightbox scripts copied by Quillary; this folder is replaced when the pages are made.\n");
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), code, Constantes::ErreurDiskWriteProtected());
    }
}

}  // namespace

namespace RizadiFichiers {

void CreateLightbox(const FolderItem& folder)
{
    copyLightbox(folder, QStringLiteral("lightbox"), QStringLiteral("LIGBX1"));
}

// Shares the name "js" and the marker with CreateLightbox, so changing from display mode 4 to 5
// replaces the earlier copy.
void CreateLightbox2(const FolderItem& folder)
{
    copyLightbox(folder, QStringLiteral("lightbox2"), QStringLiteral("LIGBX2"));
}

}  // namespace RizadiFichiers
