#include "platform/TrashCan.h"

#include "framework/AtomicFile.h"
#include "framework/RegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace TrashCan {

QString FilesFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/Trash/files"));
}

bool HoldsName(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QFileInfo entry(FilesFolder() + QLatin1Char('/') + name);
    return entry.exists() || entry.isSymLink();
}

namespace {

// A trashed item lies in ".../Trash/files/" (the home Trash) or in
// ".../.Trash-<uid>/files/" or ".../.Trash/<uid>/files/" (the Trash of
// another volume).
bool InsideATrash(const QString& trashed) {
    if (trashed.isEmpty() || !QDir::isAbsolutePath(trashed)) return false;
    const QFileInfo info(trashed);
    const QDir filesDir = info.absoluteDir();
    if (filesDir.dirName() != QLatin1String("files")) return false;
    QDir trashDir = filesDir;
    if (!trashDir.cdUp()) return false;
    const QString name = trashDir.dirName();
    if (name == QLatin1String("Trash") || name.startsWith(QLatin1String(".Trash-"))) return true;
    QDir parent = trashDir;
    return parent.cdUp() && parent.dirName() == QLatin1String(".Trash");
}

// The home Trash can hold the item: its folders exist or can be made.
bool HomeTrashUsable() {
    const QString trash = QFileInfo(FilesFolder()).absolutePath();
    for (const QString& sub : {QStringLiteral("/files"), QStringLiteral("/info")}) {
        const QFileInfo folder(trash + sub);
        if (folder.exists() ? !folder.isDir() : !QDir().mkpath(trash + sub)) return false;
    }
    return true;
}

// The item lies on the volume of the home Trash (whose own Trash Qt uses).
bool OnHomeVolume(const QString& path) {
    QString data = QFileInfo(QFileInfo(FilesFolder()).absolutePath()).absolutePath();
    while (!data.isEmpty() && !QFileInfo::exists(data))
        data = QFileInfo(data).absolutePath() == data ? QString() : QFileInfo(data).absolutePath();
    struct stat item {
    }, home{};
    if (data.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &item) != 0 ||
        ::stat(QFile::encodeName(data).constData(), &home) != 0)
        return true;
    return item.st_dev == home.st_dev;
}

// The record the Trash keeps of the item trashed as `trashed`
// (".../files/NAME" -> ".../info/NAME.trashinfo") made to give `cameFrom` as
// the place the item came from: its "Path=", escaped, absolute for the home
// Trash and relative to the volume's top folder for a volume's own Trash.
// Best effort: a record that cannot be read or written stays as it is.
void RecordCameFrom(const QString& trashed, const QString& cameFrom) {
    const QFileInfo item(trashed);
    QDir trash = item.absoluteDir();
    if (!trash.cdUp()) return;
    const QString info =
        trash.absolutePath() + QStringLiteral("/info/") + item.fileName() + QStringLiteral(".trashinfo");
    QString path = QFileInfo(cameFrom).absoluteFilePath();
    if (trash.dirName() != QLatin1String("Trash")) {
        // ".../top/.Trash-<uid>" or ".../top/.Trash/<uid>": paths are relative to "top".
        QDir top = trash;
        if (!top.cdUp() || (!trash.dirName().startsWith(QLatin1String(".Trash-")) && !top.cdUp())) return;
        path = top.relativeFilePath(path);
    }
    QByteArray bytes;
    if (!framework::ReadRegularFile(info, 64 * 1024, &bytes)) return;
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines) {
        if (!line.startsWith("Path=")) continue;
        line = "Path=" + QFile::encodeName(path).toPercentEncoding("/");
        framework::WriteFileAtomically(info, lines.join('\n'));
        return;
    }
}

}  // namespace

bool MoveToTrash(const QString& path, QString* whereInTrash, const QString& cameFrom) {
    if (whereInTrash) whereInTrash->clear();
    const QFileInfo before(path);
    if (!before.exists() && !before.isSymLink()) return false;
    // Qt puts an item whose Trash cannot be made into "files/" and "info/"
    // under the current folder and calls that a success; never ask it then.
    if (OnHomeVolume(path) && !HomeTrashUsable()) return false;
    QString trashed;
    const bool moved = QFile::moveToTrash(path, &trashed);
    if (moved && !InsideATrash(trashed)) {
        // Put the item back where it was and drop what Qt wrote beside it.
        if (!trashed.isEmpty() && QFile::rename(trashed, path)) {
            const QFileInfo stray(trashed);
            QFile::remove(stray.absoluteDir().absolutePath() + QStringLiteral("/../info/") + stray.fileName() +
                          QStringLiteral(".trashinfo"));
        }
        return false;
    }
    const QFileInfo after(path);
    const bool gone = !after.exists() && !after.isSymLink();
    if (moved && gone && !cameFrom.isEmpty() && cameFrom != path) RecordCameFrom(trashed, cameFrom);
    if (whereInTrash && moved && gone) *whereInTrash = trashed;
    return moved && gone;
}

}  // namespace TrashCan
