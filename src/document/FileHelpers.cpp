// Small helpers that find the program's folders and files, resolve the
// folder-name settings, trash and delete files, and make icon pictures.

#include "document/DocumentFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QRandomGenerator>

#include "app/base/AppIdentity.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "framework/ProgramResources.h"
#include "pictures/Originals.h"
#include "framework/Thread.h"
#include "platform/TrashCan.h"
#include "settings/FileFilters.h"
#include "settings/Settings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

namespace RizadiFichiers {

framework::FolderItem CalculerDossierSpecial(const QString& name, const framework::FolderItem& base)
{
    if (name == QLatin1String(":")) {
        return base;
    }
    if (name.startsWith(QLatin1Char('/'))) {
        // An absolute folder, as the settings may name one.
        return framework::GetFolderItem(name);
    }
    if (name.contains(QLatin1Char(':'))) {
        // A colon path as Mac-made settings store absolute folders.
        return framework::GetFolderItem(framework::HFSPathToPOSIX(name));
    }
    if (base.IsNil())
        throw framework::NilObjectException(QStringLiteral("no picture folder for the folder \"%1\"").arg(name));
    // A plain name is one folder inside the picture folder and never a way
    // out of it: "..", "." or a name holding "/" designates no folder. It is
    // the folder of exactly that name: a folder of the user's whose name
    // differs only in case ("Originals" beside "originals") is another one.
    if (!framework::IsSingleComponent(name))
        return framework::FolderItem();
    return base.ExactChild(name);
}

QStringList LinkedSpecialFolders(const framework::FolderItem& pictureFolder, const QStringList& settings)
{
    QStringList linked;
    if (pictureFolder.IsNil() || !pictureFolder.Directory())
        return linked;
    for (const QString& setting : settings) {
        // ":" is the picture folder itself, an absolute path the user's own
        // choice of place; only a folder named inside the picture folder is
        // looked at.
        if (!framework::IsSingleComponent(setting) || setting.contains(QLatin1Char(':')))
            continue;
        const framework::FolderItem folder = pictureFolder.ExactChild(setting);
        if (folder.IsNil() || !folder.IsAlias())
            continue;
        const QString target = QFileInfo(folder.AbsolutePath()).symLinkTarget();
        const QString entry = texts::Localized(QStringLiteral("SpecialFolderIsLink.Entry"),
                                               QStringLiteral("\"%1\" leads to %2"))
                                  .arg(folder.Name(), target.isEmpty() ? QStringLiteral("?") : target);
        if (!linked.contains(entry))
            linked << entry;
    }
    return linked;
}

QString OriginalsFolderOf(const framework::FolderItem& asked)
{
    if (asked.IsNil() || !asked.Directory())
        return {};
    // With ":" every picture folder keeps its originals itself.
    const QString setting = OriginalsFolderName.isEmpty() ? QStringLiteral("originals") : OriginalsFolderName;
    if (setting == QLatin1String(":"))
        return {};
    // The folder itself, where it really is: a link to an originals folder
    // (or a path through one) leads to that folder, whose parent is the
    // picture folder, wherever the link lies.
    const framework::FolderItem folder(framework::RealPath(asked));
    // The program's record of the originals it keeps is only ever in an
    // originals folder.
    const QString record = pictures::rewriteRecordPath(folder.AbsolutePath());
    if (QFileInfo(record).exists() || QFileInfo(record).isSymLink())
        return texts::Localized(QStringLiteral("OriginalsFolder.HoldsRecord"),
                                QStringLiteral("it holds the program's record of the originals it keeps, %1"))
            .arg(record);
    const framework::FolderItem parent = folder.Parent();
    try {
        if (setting.startsWith(QLatin1Char('/')) || setting.contains(QLatin1Char(':'))) {
            // The one folder the settings name for every picture folder.
            if (framework::SameItem(CalculerDossierSpecial(setting, parent), folder))
                return texts::Localized(QStringLiteral("OriginalsFolder.Named"),
                                        QStringLiteral("it is the originals folder the settings name"));
            return {};
        }
        if (parent.IsNil() || !framework::SameItem(CalculerDossierSpecial(setting, parent), folder))
            return {};
    } catch (const framework::NilObjectException&) {
        return {};
    }
    // The originals folder of a picture folder: one that holds a picture.
    for (const framework::FolderItem& item : parent.Children())
        if (Filtrer(item))
            return texts::Localized(QStringLiteral("OriginalsFolder.OfPictureFolder"),
                                    QStringLiteral("it is the originals folder of the picture folder %1"))
                .arg(parent.AbsolutePath());
    return {};
}

QString FolderRefusal(const framework::FolderItem& folder, const QStringList& settings)
{
    if (const QString originals = OriginalsFolderOf(folder); !originals.isEmpty())
        return texts::Localized(QStringLiteral("FolderIsOriginals"),
                                QStringLiteral("%1 is a folder of originals (%2): its pictures are the backups of "
                                               "another folder's, and no job works on them, so nothing was done. A "
                                               "restore of that folder's originals puts them back in their places."))
            .arg(folder.AbsolutePath(), originals);
    const QStringList linked = LinkedSpecialFolders(folder, settings);
    if (linked.isEmpty())
        return {};
    return texts::Localized(QStringLiteral("SpecialFolderIsLink"),
                            QStringLiteral("These folders of %1 are links to other places, and Quillary never writes "
                                           "through a link, so nothing was done. Replace each link with a folder of "
                                           "its own, or name another folder in the settings:"))
               .arg(folder.AbsolutePath())
        + QLatin1Char('\n') + linked.join(QLatin1Char('\n'));
}

bool RefuseFolder(const framework::FolderItem& folder, const QStringList& settings, const QString& code)
{
    const QString refusal = FolderRefusal(folder, settings);
    if (refusal.isEmpty())
        return false;
    RizadiErreurs::Message(1, refusal, code);
    return true;
}

framework::FolderItem GetResourceInside(const QString& name)
{
    const framework::FolderItem data = framework::SpecialFolder::ApplicationData();
    if (data.IsNil())
        throw framework::NilObjectException(QStringLiteral("no application-data folder"));
    const framework::FolderItem program =
        framework::GetFolderItem(data.AbsolutePath() + QLatin1Char('/') + AppIdentity::MakerName()
                                 + QLatin1Char('/') + AppIdentity::ApplicationName());
    if (!framework::IsSingleComponent(name))
        return framework::FolderItem();
    return framework::GetFolderItem(program.AbsolutePath() + QLatin1Char('/') + name);
}

framework::FolderItem GetFrameworkInside(const QString& name)
{
    // The program file's folder, its parent, then "Frameworks" there.
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (programFolder.isEmpty())
        throw framework::NilObjectException(QStringLiteral("no program folder"));
    if (!framework::IsSingleComponent(name))
        return framework::FolderItem();
    const framework::FolderItem contents = framework::GetFolderItem(programFolder).Parent();
    if (contents.IsNil())
        throw framework::NilObjectException(QStringLiteral("no folder above the program folder"));
    return framework::GetFolderItem(contents.AbsolutePath() + QStringLiteral("/Frameworks/") + name);
}

QImage GetAppIcon(qint32 id)
{
    // The program's own small icons are files of its resources folder,
    // "icons/<id>.png"; a program without them cannot answer any.
    const QString resources = framework::ProgramResourcesFolder();
    const QString icons = resources.isEmpty() ? QString() : QDir(resources).filePath(QStringLiteral("icons"));
    if (icons.isEmpty() || !QFileInfo(icons).isDir())
        throw framework::NilObjectException(QStringLiteral("the program's icons cannot be found"));
    QImage icon(QDir(icons).filePath(QStringLiteral("%1.png").arg(id)));
    if (icon.isNull())
        return QImage();
    if (icon.width() != 16 || icon.height() != 16)
        icon = icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return icon.convertToFormat(QImage::Format_ARGB32);
}

namespace {

// A plain document or folder glyph, for when the desktop gives no icon.
QImage DrawnIcon(bool folder, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const qreal s = size / 16.0;
    if (folder) {
        painter.setPen(QColor(70, 110, 160));
        painter.setBrush(QColor(120, 170, 220));
        painter.drawRect(QRectF(1 * s, 4 * s, 13 * s, 10 * s));
        painter.drawRect(QRectF(1 * s, 2 * s, 6 * s, 2 * s));
    } else {
        painter.setPen(QColor(110, 110, 110));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(3 * s, 1 * s, 10 * s, 13 * s));
        painter.setPen(QColor(160, 160, 160));
        for (int line = 4; line <= 11; line += 2)
            painter.drawLine(QPointF(5 * s, line * s), QPointF(11 * s, line * s));
    }
    painter.end();
    return image;
}

} // namespace

QImage fileicon(const framework::FolderItem& file, qint32 size)
{
    if (file.IsNil())
        throw framework::NilObjectException(QStringLiteral("no file for its icon"));
    if (size <= 0)
        size = 16;
    const bool folder = file.Directory();
    QImage picture;
    // The desktop theme's icon for the file's kind, when there is a theme.
    QMimeDatabase mimes;
    const QMimeType kind = folder ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                  : mimes.mimeTypeForFile(file.AbsolutePath(), QMimeDatabase::MatchExtension);
    if (kind.isValid()) {
        QIcon icon = QIcon::fromTheme(kind.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(kind.genericIconName());
        if (!icon.isNull())
            picture = icon.pixmap(size, size).toImage();
    }
    if (picture.isNull())
        picture = DrawnIcon(folder, size);
    // A picture of the icon's own size that carries the mask as its alpha.
    return picture.convertToFormat(QImage::Format_ARGB32);
}

framework::FolderItem GiveMeWav(const framework::FolderItem& file)
{
    if (file.IsNil())
        throw framework::NilObjectException(QStringLiteral("no file for its sound"));
    if (SelectedFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("no picture folder for the sound file"));
    const QString body = RizadiStrings::GetBodyFromString(file.Name());
    return SelectedFolder.Child(body + QStringLiteral(".wav"));
}

bool IsThereOriginal(const framework::FolderItem& file)
{
    try {
        const framework::FolderItem originals = CalculerDossierSpecial(OriginalsFolderName, SelectedFolder);
        if (originals.IsNil() || !originals.Exists())
            return false;
        const framework::FolderItem copy = originals.Child(file.Name());
        return !copy.IsNil() && copy.Exists();
    } catch (...) {
        return false;
    }
}

void EnableItemToolbar()
{
    static const char* const kItemTools[] = {"slideshow", "delete",     "next",         "back",       "crop",
                                             "contrast",  "bw",         "sepia",        "rotate90",   "rotate270",
                                             "checkall",  "uncheckall", "resizecanvas", "horizontal", "vertical",
                                             "zoom",      "resize",     "save"};
    for (const char* name : kItemTools)
        RizadiInterface::EnableToolbarItem(QString::fromLatin1(name), true);
    const MyImageItemRef shown = ItemAt(RizadiStrings::LastIndex);
    RizadiInterface::EnableToolbarItem(QStringLiteral("restore"), shown && IsThereOriginal(shown->Chemin));
    RizadiInterface::EnableToolbarItem(QStringLiteral("cancel"), true);
}

bool MoveFileToTrash(const framework::FolderItem& file, QString* whereInTrash)
{
    if (file.IsNil())
        throw framework::NilObjectException(QStringLiteral("no file to move to the Trash"));
    framework::FolderItem current = file;
    // A file renamed for the Trash that the Trash then refuses takes its own
    // name back: it stays where it was, as it was. The Trash's record of it
    // gives its own name, so that it comes back from the Trash as it was.
    const auto moveOrNameBack = [&file, whereInTrash](framework::FolderItem renamed) {
        if (TrashCan::MoveToTrash(renamed.AbsolutePath(), whereInTrash, file.AbsolutePath())) return true;
        if (renamed.AbsolutePath() != file.AbsolutePath() && renamed.Exists() && !file.Exists())
            renamed.SetName(file.Name());
        return false;
    };
    // When the Trash already holds the name, the file takes a numbered name
    // first; a bounded number of rounds, so that it always ends.
    for (int round = 0; round < 64; ++round) {
        if (!current.Exists())
            return false;
        if (!TrashCan::HoldsName(current.Name()))
            return moveOrNameBack(current);
        const QString name = current.Name();
        const QString body = RizadiStrings::GetBodyFromString(name);
        const QString extension = RizadiStrings::GetExtensionFromString(name);
        const QString renamed = body + QLatin1Char('_')
            + QString::number(QRandomGenerator::global()->bounded(1001)) + QLatin1Char('.') + extension;
        if (renamed != name && !current.Parent().Child(renamed).Exists()) {
            framework::FolderItem moving = current;
            if (moving.SetName(renamed))
                current = current.Parent().Child(renamed);
        }
    }
    // Every drawn name was taken: let the Trash give the name itself.
    return current.Exists() && moveOrNameBack(current);
}

void DeleteFolder(const framework::FolderItem& folder)
{
    try {
        if (folder.IsNil())
            throw framework::NilObjectException(QStringLiteral("no folder to delete"));
        int count = folder.Count();
        while (count > 0) {
            framework::FolderItem entry = folder.TrueItem(1);
            if (!entry.IsNil() && entry.Exists())
                entry.Delete();
            framework::Thread::Yield();
            const int after = folder.Count();
            if (after >= count) {
                RizadiErreurs::Message(1, Constantes::ErreurDiskDeleteProtected(), QStringLiteral("DELFOL"));
                return;
            }
            count = after;
        }
        framework::FolderItem emptied = folder;
        emptied.Delete();
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("DELFOL"),
                                     Constantes::ErreurDiskDeleteProtected());
    }
}

bool ReportLeftOutFiles(const QStringList& unreadable, const QList<framework::FolderItem>& folders,
                        const QString& code, const QStringList& refused, const QStringList& withoutThumbnail)
{
    QStringList unnamed;
    for (const framework::FolderItem& folder : folders)
        if (!folder.IsNil())
            unnamed += folder.UnnamedEntries();
    QStringList lines;
    if (!unreadable.isEmpty())
        lines << texts::Localized(QStringLiteral("LeftOut.Unreadable"),
                                  QStringLiteral("These files cannot be read as pictures or movies and were left "
                                                 "out: %1."))
                     .arg(unreadable.join(QStringLiteral(", ")));
    if (!refused.isEmpty())
        lines << texts::Localized(QStringLiteral("LeftOut.Refused"),
                                  QStringLiteral("These files could not be read and were left out: %1."))
                     .arg(refused.join(QStringLiteral(", ")));
    if (!unnamed.isEmpty())
        lines << texts::Localized(QStringLiteral("LeftOut.Unnamed"),
                                  QStringLiteral("These files have names that are not valid text (UTF-8) and were "
                                                 "left out: %1. Rename them to have them in the gallery."))
                     .arg(unnamed.join(QStringLiteral(", ")));
    if (!withoutThumbnail.isEmpty())
        lines << texts::Localized(QStringLiteral("LeftOut.NoThumbnail"),
                                  QStringLiteral("These pictures have no thumbnail and were left out of the pages: "
                                                 "%1."))
                     .arg(withoutThumbnail.join(QStringLiteral(", ")));
    if (lines.isEmpty())
        return false;
    RizadiErreurs::ReportLeftOut(lines.join(QLatin1Char(' ')), code);
    return true;
}

} // namespace RizadiFichiers
