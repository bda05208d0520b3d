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

namespace {
// Whether two files hold the same bytes.
bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20)) return false;
    }
    return true;
}
}  // namespace

ResizeStep resizePicture(const QString& picture, const QString& originalsFolder, const ResizeSettings& settings) {
    ResizeStep step;
    step.picture = picture;
    // An unreadable picture is left alone before anything is copied.
    const PictureSize size = measurePicture(picture);
    if (size.isEmpty()) {
        step.rewrite.error = QStringLiteral("Not a readable picture, left as it is: %1").arg(picture);
        return step;
    }
    // The pages link to the originals, so every picture is backed up first.
    step.backup = backupOriginal(picture, originalsFolder, settings.noBackups);
    if (step.backup.result == BackupResult::Failed) return step;
    // A JPEG already at the size the resize makes (our own earlier output)
    // is left as it is: every rewrite would lose a little more of it.
    const PictureSize target = targetSize(size.width, size.height, settings.size, settings.mode);
    const bool keepsItsName = QFileInfo(jpegPathFor(picture)).absoluteFilePath() == QFileInfo(picture).absoluteFilePath();
    if (target == size && keepsItsName) {
        step.unchanged = true;
        return step;
    }
    // A backup kept earlier under this name must be this picture's own. Our
    // own rewrites are smaller than their backup; a picture of the backup's
    // size but other bytes is a new picture reusing the name (a camera
    // number): rewriting it would lose its original, so it is left as it is.
    if (step.backup.result == BackupResult::AlreadyKept && (size.width > target.width || size.height > target.height) &&
        measurePicture(step.backup.backupPath) == size && !sameBytes(picture, step.backup.backupPath)) {
        step.backup.result = BackupResult::Failed;
        step.backup.error = QStringLiteral("%1 holds another picture of that name: %2 is left as it is")
                                .arg(step.backup.backupPath, picture);
        return step;
    }
    step.rewrite = makeThumbnail(rewriteRequest(picture, settings));
    return step;
}

}  // namespace pictures
