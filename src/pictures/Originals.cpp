#include "pictures/Originals.h"

#include "pictures/Banner.h"
#include "pictures/Decorations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pictures {

QString specialFolderPath(const QString& setting, const QString& pictureFolder) {
    if (setting.isEmpty() || pictureFolder.isEmpty()) return {};
    if (setting == QStringLiteral(":")) return QDir::cleanPath(pictureFolder);
    if (setting.startsWith(QLatin1Char('/'))) return QDir::cleanPath(setting);
    if (!isSinglePathComponent(setting) || setting.contains(QLatin1Char(':'))) return {};
    return QDir(pictureFolder).filePath(setting);
}

bool prepareOriginalsFolder(const QString& originalsFolder, bool noBackups, QString* error) {
    if (noBackups) return true;
    if (originalsFolder.isEmpty()) {
        if (error) *error = QStringLiteral("The originals folder setting names no folder");
        return false;
    }
    return ensureFolder(originalsFolder, error);
}

BackupOutcome backupOriginal(const QString& picture, const QString& originalsFolder, bool noBackups) {
    BackupOutcome out;
    if (noBackups) {
        out.result = BackupResult::Off;
        return out;
    }
    const QFileInfo source(picture);
    if (originalsFolder.isEmpty() || !QFileInfo(originalsFolder).isDir()) {
        out.error = QStringLiteral("No originals folder to keep a backup of %1").arg(source.fileName());
        return out;
    }
    out.backupPath = QDir(originalsFolder).filePath(source.fileName());
    const QFileInfo existing(out.backupPath);
    if (existing.exists() || existing.isSymLink()) {
        out.result = BackupResult::AlreadyKept;
        return out;
    }
    QFile in(picture);
    if (!in.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("Cannot read %1 to back it up: %2").arg(picture, in.errorString());
        return out;
    }
    QTemporaryFile temp(QDir(originalsFolder).filePath(QStringLiteral(".backup-XXXXXX")));
    if (!temp.open()) {
        out.error = QStringLiteral("Cannot write a backup into %1: %2").arg(originalsFolder, temp.errorString());
        return out;
    }
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFile::NoError) break;
        if (temp.write(chunk) != chunk.size()) break;
        copied += chunk.size();
    }
    if (copied != in.size() || !temp.flush() || ::fsync(temp.handle()) != 0) {
        out.error = QStringLiteral("The backup of %1 could not be written completely").arg(picture);
        return out;   // the temporary file goes with `temp`
    }
    temp.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    temp.setPermissions(QFile(picture).permissions());
    // link() never replaces: if a backup of that name appeared meanwhile, it stays.
    if (::link(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(out.backupPath).constData()) != 0) {
        if (errno == EEXIST) {
            out.result = BackupResult::AlreadyKept;
            return out;
        }
        out.error = QStringLiteral("Cannot name the backup %1: %2").arg(out.backupPath, QString::fromLocal8Bit(std::strerror(errno)));
        return out;
    }
    out.result = BackupResult::Made;
    return out;
}

ThumbnailRequest rewriteRequest(const QString& picture, const ResizeSettings& settings) {
    ThumbnailRequest r;
    r.source = picture;
    r.destination = picture;
    r.quality = settings.quality;
    r.size = settings.size;
    r.mode = settings.mode;
    r.creator = settings.creator;
    r.rewriteInPlace = true;
    r.useKeptDecode = true;
    return r;
}

ResizeStep resizePicture(const QString& picture, const QString& originalsFolder, const ResizeSettings& settings) {
    ResizeStep step;
    step.picture = picture;
    // An unreadable picture is left alone before anything is copied.
    if (measurePicture(picture).isEmpty()) {
        step.rewrite.error = QStringLiteral("Not a readable picture, left as it is: %1").arg(picture);
        return step;
    }
    step.backup = backupOriginal(picture, originalsFolder, settings.noBackups);
    if (step.backup.result == BackupResult::Failed) return step;
    step.rewrite = makeThumbnail(rewriteRequest(picture, settings));
    return step;
}

}  // namespace pictures
