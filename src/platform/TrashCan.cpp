#include "platform/TrashCan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace TrashCan {

QString FilesFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/Trash/files"));
}

bool HoldsName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return false;
    const QFileInfo entry(FilesFolder() + QLatin1Char('/') + name);
    return entry.exists() || entry.isSymLink();
}

bool MoveToTrash(const QString& path, QString* whereInTrash)
{
    const QFileInfo before(path);
    if (!before.exists() && !before.isSymLink())
        return false;
    QString trashed;
    const bool moved = QFile::moveToTrash(path, &trashed);
    const QFileInfo after(path);
    const bool gone = !after.exists() && !after.isSymLink();
    if (whereInTrash)
        *whereInTrash = (moved && gone) ? trashed : QString();
    return moved && gone;
}

} // namespace TrashCan
