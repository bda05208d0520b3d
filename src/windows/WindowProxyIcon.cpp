#include "windows/WindowProxyIcon.h"

#include "framework/Failure.h"
#include "framework/ProgramResources.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace DeclareLib {

namespace {

constexpr const char* kProgramCreator = "QuLa";

// The icon named `name` of the program's icons folder, in every size there.
QIcon NamedIcon(const QString& name) {
    const QString resources = framework::ProgramResourcesFolder();
    if (resources.isEmpty()) return {};
    const QDir icons(QDir(resources).filePath(QStringLiteral("icons")));
    QIcon icon;
    for (const QString& suffix : {QStringLiteral("-16"), QStringLiteral("-32"), QString(), QStringLiteral("-128")}) {
        const QPixmap size(icons.filePath(name + suffix + QStringLiteral(".png")));
        if (!size.isNull()) icon.addPixmap(size);
    }
    return icon;
}

// A four-character code as a file name: letters and digits only.
bool PlainCode(const QString& code) {
    if (code.size() != 4) return false;
    for (const QChar c : code)
        if (!c.isLetterOrNumber() || c.unicode() > 127) return false;
    return true;
}

}  // namespace

QIcon IconOfCreatorAndType(const QString& creator, const QString& fileType) {
    if (creator != QLatin1String(kProgramCreator) || !PlainCode(fileType)) return {};
    return NamedIcon(fileType);
}

QIcon ProgramIcon() { return NamedIcon(QStringLiteral("quillary")); }

void SetWindowProxyCreatorAndType(QWidget* window, const QString& creator, const QString& fileType,
                                  const framework::FolderItem& item) {
    if (!window) throw framework::NilObjectException(QStringLiteral("no window for its file icon"));
    if (item.IsNil()) throw framework::NilObjectException(QStringLiteral("no file for the window's icon"));
    window->setWindowIcon(IconOfCreatorAndType(creator, fileType));
    window->setWindowFilePath(QFileInfo(item.AbsolutePath()).isFile() ? item.AbsolutePath() : QString());
}

void SetWindowProxyCreatorAndType(QWidget* window, const QString& creator, const QString& fileType) {
    if (!window) throw framework::NilObjectException(QStringLiteral("no window for its file icon"));
    window->setWindowIcon(IconOfCreatorAndType(creator, fileType));
    window->setWindowFilePath(QString());
}

}  // namespace DeclareLib
