/*
 * Answers where the program's own resources lie. A folder set by the caller wins; otherwise the
 * first request searches the candidates in order, and its answer is kept, even when it is empty.
 * The chosen folder, the found folder and the searched flag are function statics, made on first
 * use and reached with the mutex from guard() held.
 */
#include "framework/ProgramResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

#ifndef QUILLARY_RESOURCES_DIR
#define QUILLARY_RESOURCES_DIR ""
#endif

namespace framework {

namespace {

std::mutex& guard()
{
    static std::mutex m;
    return m;
}
QString& chosen()
{
    static QString folder;
    return folder;
}
QString& found()
{
    static QString folder;
    return folder;
}
bool& searched()
{
    static bool done = false;
    return done;
}

bool holdsResources(const QString& folder)
{
    // QDir takes an empty path for the current directory, so without the first test an empty
    // candidate could match whatever folder the program was started in.
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QStringLiteral("TervanePlugins"))).isDir();
}

}  // namespace

QString LocateProgramResources(const QString& fallback)
{
    QStringList candidates;
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (!programFolder.isEmpty()) {
        const QDir dir(programFolder);
        for (const char* relative : {"../share/quillary/resources", "../share/quillary", "../Resources",
                                     "../resources", "resources"})
            candidates << dir.filePath(QLatin1String(relative));
    }
    candidates << fallback;
    for (const QString& candidate : candidates)
        if (holdsResources(candidate))
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    return {};
}

QString LocateProgramResources()
{
    return LocateProgramResources(QStringLiteral(QUILLARY_RESOURCES_DIR));
}

QString ProgramResourcesFolder()
{
    std::lock_guard lock(guard());
    if (!chosen().isEmpty())
        return chosen();
    if (!searched()) {
        found() = LocateProgramResources();
        searched() = true;
    }
    return found();
}

void SetProgramResourcesFolder(const QString& folder)
{
    std::lock_guard lock(guard());
    // Clearing the choice leaves found() and searched() alone, so going back to the search reuses
    // the earlier answer.
    chosen() = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}

}  // namespace framework
