#include "jobs/DecorationCopies.h"

#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/RegularFiles.h"
#include "pictures/Decorations.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"

#include <QFile>

using framework::FolderItem;

namespace {

// The files folder of the picture folder, created when missing. Nil when it
// is not (or cannot be made) a folder; throws NilObjectException when the
// setting resolves to nothing.
FolderItem PrepareFilesFolder(const FolderItem& pictureFolder)
{
    FolderItem files = RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::FilesFolderName, pictureFolder);
    if (files.IsNil())
        throw framework::NilObjectException(QStringLiteral("no files folder"));
    if (!files.Exists())
        files.CreateAsFolder();
    if (!files.Exists() || !files.Directory())
        return FolderItem();
    return files;
}

bool SameBytes(const FolderItem& a, const FolderItem& b)
{
    return framework::SameContents(a.AbsolutePath(), b.AbsolutePath());
}

// Whether `existing` in the files folder may be deleted to make room for a
// copy of `source`. Inside the picture folder itself, one of the user's
// pictures never goes: only an earlier copy of the same decoration does.
bool MayRemove(const FolderItem& existing, const FolderItem& source, const FolderItem& filesFolder,
               const FolderItem& pictureFolder)
{
    if (filesFolder.AbsolutePath() != pictureFolder.AbsolutePath())
        return true;
    if (!RizadiFichiers::Filtrer(existing))
        return true;
    return SameBytes(existing, source);
}

// The exact child `name` of `folder` when it exists (nil otherwise).
FolderItem ExistingChild(const FolderItem& folder, const QString& name)
{
    if (!framework::IsSingleComponent(name))
        return FolderItem();
    FolderItem item(folder.AbsolutePath() + QLatin1Char('/') + name);
    return item.Exists() ? item : FolderItem();
}

// The piece or button copy: the leftover under the plain name (the first of
// `extensions` that exists) goes, then the source is copied under
// `destinationName`.
void CopySetPicture(const FolderItem& source, const FolderItem& pictureFolder, const QString& plainName,
                    const QStringList& extensions, const std::function<QString()>& destinationName)
{
    const FolderItem files = PrepareFilesFolder(pictureFolder);
    if (files.IsNil() || source.IsNil())
        return;
    for (const QString& ext : extensions) {
        FolderItem leftover = ExistingChild(files, plainName + ext);
        if (leftover.IsNil())
            continue;
        if (MayRemove(leftover, source, files, pictureFolder))
            leftover.Delete();
        break;
    }
    const QString target = destinationName();
    const FolderItem existing = ExistingChild(files, target);
    if (!existing.IsNil() && !MayRemove(existing, source, files, pictureFolder))
        return;
    RizadiFichiers::CopyFileAndRenameDestination(source, files, target);
}

// The backplane or home copy: the source keeps its own name.
void CopyNamedPicture(const FolderItem& source, const FolderItem& pictureFolder)
{
    const FolderItem files = PrepareFilesFolder(pictureFolder);
    if (files.IsNil() || source.IsNil() || !source.Exists())
        return;
    FolderItem existing = ExistingChild(files, source.Name());
    if (!existing.IsNil()) {
        if (existing.AbsolutePath() == source.AbsolutePath())
            return;
        if (!MayRemove(existing, source, files, pictureFolder))
            return;
        existing.Delete();
    }
    FolderItem from = source;
    from.CopyFileTo(files);
}

// The file `name` of the kind folder `kind` of the shared resources; nil
// when the name is not one file of that folder.
FolderItem SharedDecoration(const QString& kind, const QString& name)
{
    const QString root = RizadiFichiers::DecorationsFolder().AbsolutePath();
    const QString path = pictures::decorationFile(root, kind, name);
    return path.isEmpty() ? FolderItem() : FolderItem(path);
}

}  // namespace

CopyCdre::CopyCdre() : BatchJob(QStringLiteral("COPCDR"), false) {}

void CopyCdre::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the copy job has no folder"));
    const FolderItem source = RizadiFichiers::GetExistingCadre(nam);
    CopySetPicture(source, MyImagesFolder, nam,
                   {QStringLiteral(".gif"), QStringLiteral(".jpg"), QStringLiteral(".png")},
                   [this]() { return RizadiFichiers::GetDestinationCadreName(nam); });
}

CopyBckPlane::CopyBckPlane() : BatchJob(QStringLiteral("CPBKPL"), false) {}

void CopyBckPlane::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the copy job has no folder"));
    const FolderItem source = SharedDecoration(pictures::kBackplanesFolder, RizadiFichiers::BackPlaneName);
    CopyNamedPicture(source, MyImagesFolder);
}

CopyNextPrevious::CopyNextPrevious() : BatchJob(QStringLiteral("COPNXP"), false) {}

void CopyNextPrevious::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the copy job has no folder"));
    const FolderItem source = RizadiFichiers::GetExistingNextPrevious(nam);
    CopySetPicture(source, MyImagesFolder, nam, {QStringLiteral(".gif"), QStringLiteral(".jpg")},
                   [this]() { return RizadiFichiers::GetDestinationNextPreviousName(nam); });
}

CopyHome::CopyHome() : BatchJob(QStringLiteral("CPHMIM"), false) {}

void CopyHome::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the copy job has no folder"));
    const FolderItem source = SharedDecoration(pictures::kHomeFolder, RizadiFichiers::HomeName);
    CopyNamedPicture(source, MyImagesFolder);
}
