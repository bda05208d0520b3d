// The end-of-run notice and the made-with badge of the generator.
#include "generator/GeneratorSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/base/RizadiErreurs.h"
#include <QFile>

#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "framework/ProgramResources.h"
#include "framework/RegularFiles.h"
#include "pictures/Banner.h"
#include "settings/RizadiFichiersSettings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

namespace generator {


namespace {
// Prepares the files folder for a run of the generator: writes the badge picture, and clears
// foreign items from the names that pages will take. IsOurPage decides whether MakeRoomForPage
// leaves an item in place or sends it to the Trash; the path it answers can be worded by
// MovedToTrashLine, and the gathered lines go out in a single ReportMovedToTrash. The badge is
// kept in RizadiFichiers::SupportImage, shared by later calls.
QImage loadProgramBadge()
{
    const QString folder = framework::ProgramResourcesFolder();
    return folder.isEmpty() ? QImage() : pictures::loadBadge(folder);
}
}  // namespace

void CreateSupport(const framework::FolderItem& filesFolder)
{
    // A null image counts as not loaded yet, so a failed load is tried again at the next call.
    if (RizadiFichiers::SupportImage.isNull())
        RizadiFichiers::SupportImage = loadProgramBadge();
    const QImage& badge = RizadiFichiers::SupportImage;
    if (badge.isNull()) {
        // The program's badge picture is missing: reported, no file written.
        RizadiErreurs::Message(1, Constantes::ErreurNil(), QStringLiteral("CRESUP"));
        return;
    }
    RizadiFichiers::wSupport = badge.width();
    RizadiFichiers::hSupport = badge.height();
    QString error;
    if (!pictures::writeBadge(filesFolder.AbsolutePath(), badge, RizadiFichiers::ImageQualitySave,
                              RizadiFichiers::ImagesKind, &error))
        RizadiErreurs::Message(1, error.isEmpty() ? Constantes::ErreurNil() : error, QStringLiteral("EXPJPG"));
}

bool IsOurPage(const framework::FolderItem& page)
{
    if (page.IsNil() || !page.Exists() || page.Directory() || page.IsAlias())
        return false;
    const std::unique_ptr<QFile> file = framework::OpenRegularQFile(page.AbsolutePath(), framework::kMaxListBytes);
    // Only the first 4096 bytes are searched, byte for byte: a page whose META line lies further
    // down or is spelled differently counts as foreign and would be moved away.
    return file && file->read(4096).contains("<META name=\"generator\" content=\"Quillary\">");
}

QString MakeRoomForPage(const framework::FolderItem& page, const TrashFunction& trash)
{
    if (page.IsNil())
        throw framework::NilObjectException(QStringLiteral("no page file"));
    if (!page.Exists() || IsOurPage(page))
        return {};
    QString where;
    const bool moved = trash ? trash(page, &where) : RizadiFichiers::MoveFileToTrash(page, &where);
    // The item is looked for again even after a reported success, since a page written while it is
    // still there would replace the user's file.
    if (!moved || page.Exists())
        throw framework::NilObjectException(QStringLiteral("cannot move away ") + page.AbsolutePath());
    // An empty answer means that nothing was moved, so an unknown place in the Trash is replaced
    // by the item's own path.
    return where.isEmpty() ? page.AbsolutePath() : where;
}

QString MovedToTrashLine(const QString& name, const QString& whereInTrash)
{
    // The two-argument arg fills both places in one pass, so a file name containing "%2" is left
    // as it is.
    return texts::Localized("MakeAllHTML.MovedToTrashLine", "%1: now %2").arg(name, whereInTrash);
}

void ReportMovedToTrash(const QStringList& lines, const QString& code)
{
    if (lines.isEmpty())
        return;
    RizadiErreurs::ReportLeftOut(texts::Localized("MakeAllHTML.MovedToTrash",
                                                  "These files bore the names of pages of the site and were not "
                                                  "made by this program: they were moved to the Trash.") +
                                     QLatin1Char('\n') + lines.join(QLatin1Char('\n')),
                                 code);
}

}  // namespace generator
