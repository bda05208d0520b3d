/*
 * Records a folder tree as a sorted map of relative paths to short descriptions and compares two
 * such maps as text, so a test can tell what a run added, removed or altered.
 */
#include "AppTestSupport.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>

QMap<QString, QString> TreeSnapshot(const QString& root) {
    QMap<QString, QString> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // A file of 42 bytes modified at millisecond 1000 gives "1000/42". Contents are not read,
        // so a rewrite that keeps both size and time goes unnoticed.
        tree.insert(base.relativeFilePath(path),
                    info.isDir() ? QStringLiteral("folder")
                                 : QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('/') +
                                       QString::number(info.size()));
    }
    return tree;
}

// Lost and changed entries come first, in path order, then the new ones. A renamed file shows as
// one gone and one new.
std::string TreeDifferences(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QString out;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            out += QStringLiteral("gone: %1\n").arg(it.key());
        else if (after.value(it.key()) != it.value())
            out += QStringLiteral("changed: %1 (%2 -> %3)\n").arg(it.key(), it.value(), after.value(it.key()));
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key())) out += QStringLiteral("new: %1\n").arg(it.key());
    return out.toStdString();
}

QString SourceResources() { return testsupport::sourceDir() + QStringLiteral("/resources"); }
