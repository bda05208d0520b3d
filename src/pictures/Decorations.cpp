/*
 * Finds decoration files on disk and reads them as pictures. Lookups go through findEntry one path
 * component at a time, from root to kind folder to set or file, and an empty string means not
 * found at each stage, so results can be passed on without a test in between. The completeness
 * tests use the same piece and arrow lookups that give the paths, so a set that passes has a file
 * for each name asked. Nothing is cached: each call looks at the disk again.
 */
#include "pictures/Decorations.h"

#include "framework/FileType.h"
#include "framework/FolderItem.h"
#include "pictures/PictureWork.h"
#include "pictures/PngFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>


namespace pictures {

// Without this test a name such as "../x" would let a lookup leave the folder it was given.
bool isSinglePathComponent(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString findEntry(const QString& folder, const QString& name) {
    if (folder.isEmpty() || !isSinglePathComponent(name)) return {};
    const QDir dir(folder);
    if (!dir.exists()) return {};
    const QString exact = dir.filePath(name);
    // Where the disk holds both "Gold" and "gold", the exact spelling wins; the listing below
    // serves only names that differ in case.
    if (QFileInfo::exists(exact)) return exact;
    QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

QString sharedResourcesFolder() {
    QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // A relative value is passed over like an unset one, as it would otherwise depend on the
    // current directory.
    if (data.isEmpty() || !data.startsWith(QLatin1Char('/')))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Tervane/Quillary/TervanePlugins");
}

QString framePieceIn(const QString& setFolder, const QString& piece) {
    for (const char* ext : {".gif", ".jpg", ".png"}) {
        const QString path = findEntry(setFolder, piece + QLatin1String(ext));
        // findEntry also returns folders, so a folder named "top.gif" is passed over and the next
        // extension tried.
        if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
    }
    return {};
}

QString arrowIn(const QString& setFolder, const QString& which) {
    // The order decides when both files exist: "next.gif" is taken before "next.jpg".
    for (const char* ext : {".gif", ".jpg"}) {
        const QString path = findEntry(setFolder, which + QLatin1String(ext));
        if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
    }
    return {};
}

bool has10Sides(const QString& setFolder) {
    if (setFolder.isEmpty() || !QFileInfo(setFolder).isDir()) return false;
    for (const QString& piece : kFramePieces)
        if (framePieceIn(setFolder, piece).isEmpty()) return false;
    return true;
}

bool has2Directions(const QString& setFolder) {
    if (setFolder.isEmpty() || !QFileInfo(setFolder).isDir()) return false;
    if (arrowIn(setFolder, QStringLiteral("next")).isEmpty()) return false;
    if (arrowIn(setFolder, QStringLiteral("previous")).isEmpty()) return false;
    return true;
}

QString setFolder(const QString& root, const QString& kind, const QString& set) {
    const QString kindFolder = findEntry(root, kind);
    if (kindFolder.isEmpty()) return {};
    const QString folder = findEntry(kindFolder, set);
    // An empty path from findEntry is no folder either, so a missing set and a plain file of that
    // name both give an empty result.
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString decorationFile(const QString& root, const QString& kind, const QString& name) {
    const QString kindFolder = findEntry(root, kind);
    if (kindFolder.isEmpty()) return {};
    const QString file = findEntry(kindFolder, name);
    return QFileInfo(file).isFile() ? file : QString();
}

QString siteNameFor(const QString& setFolderPath, const QString& filePath) {
    if (setFolderPath.isEmpty() || filePath.isEmpty()) return {};
    // Expects a folder path without a trailing slash, as setFolder returns it; with one,
    // fileName() is empty and the set's name would be lost.
    return QFileInfo(setFolderPath).fileName() + QFileInfo(filePath).fileName();
}

QImage loadPicture(const QString& path) {
    if (path.isEmpty()) return {};
    return decodePicture(path);
}

QString finderType(const QString& path) {
    if (path.isEmpty()) return {};
    return framework::FileType(framework::FolderItem(path));
}

bool isPngCopyrightFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "logo.old.PNG" gives "PNG"; a name without a dot gives an empty text, which leaves the
    // decision to the file type below.
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    if (ext.compare(QStringLiteral("PNG"), Qt::CaseInsensitive) == 0) return true;
    return finderType(path) == QStringLiteral("PNGf");
}

QImage loadCopyrightPicture(const QString& path, QString* error) {
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("No copyright picture file");
        return {};
    }
    if (isPngCopyrightFile(path)) return readPng(path, error);
    QString why;
    QImage image = decodePicture(path, QSize(), &why);
    // The reason is gathered in a local string first, so on this path the caller's string stays
    // untouched when a picture is returned.
    if (image.isNull() && error) *error = why;
    return image;
}

}  // namespace pictures
