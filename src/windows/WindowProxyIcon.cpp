/*
 * Finds the icon for a creator and type, draws icons into square pictures and sets them on
 * windows. The lookup tries an application's desktop entry, then the system's delete icon, then
 * the program's own icon files, and ends in a null icon when nothing matches. Both window setters
 * go through that lookup, and both picture functions share one drawing helper, which accepts a
 * null icon. No state is kept between calls.
 */
#include "windows/WindowProxyIcon.h"

#include "framework/Failure.h"
#include "framework/ProgramResources.h"
#include "platform/LaunchFile.h"
#include "platform/mac/toolbar/HIToolbox.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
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
    // The sizes are gathered into one icon, from which Qt picks the best fit when it paints. A
    // missing file loads as a null pixmap and is skipped, so a name without files gives a null
    // icon.
    for (const QString& suffix : {QStringLiteral("-16"), QStringLiteral("-32"), QString(), QStringLiteral("-128")}) {
        const QPixmap size(icons.filePath(name + suffix + QStringLiteral(".png")));
        if (!size.isNull()) icon.addPixmap(size);
    }
    return icon;
}

// A four-character code as a file name: letters and digits only.
bool PlainCode(const QString& code) {
    // The type becomes part of a file path, so a slash, dot or space must not get through: "QuLd"
    // passes, "../a" does not.
    if (code.size() != 4) return false;
    for (const QChar c : code)
        if (!c.isLetterOrNumber() || c.unicode() > 127) return false;
    return true;
}

}  // namespace

QIcon GetIconRefFromCreatorAndType(const QString& creator, const QString& fileType) {
    // Tested before the creator codes, because here the creator is a desktop entry's id and not a
    // four-character code.
    if (fileType == QLatin1String("APPL")) {
        const LaunchFile::DesktopApplication app = LaunchFile::ApplicationOf(creator);
        if (app.icon.isEmpty()) return {};
        QIcon icon;
        // An entry may give an absolute path in place of a theme name; that skips the theme. A
        // name the theme lacks is null here and falls through to the file.
        if (!app.icon.startsWith(QLatin1Char('/'))) icon = QIcon::fromTheme(app.icon);
        if (icon.isNull()) {
            const QString file = LaunchFile::IconFile(app.icon);
            if (!file.isEmpty()) icon = QIcon(file);
        }
        return icon;
    }
    if (creator == QLatin1String("macs") && fileType == QLatin1String("tdel"))
        return hitoolbox::SystemIcon(hitoolbox::Code("macs"), hitoolbox::Code("tdel"));
    if (creator != QLatin1String(kProgramCreator) || !PlainCode(fileType)) return {};
    return NamedIcon(fileType);
}

namespace {

// `icon` drawn on a square of `size` pixels filled with `background`.
QImage IconOn(const QIcon& icon, int size, QImage::Format format, const QColor& background) {
    // A negative size becomes 0, which makes a null image; no painter is opened on it, since Qt
    // cannot paint there.
    QImage picture(qMax(size, 0), qMax(size, 0), format);
    picture.fill(background);
    if (!icon.isNull() && size > 0) {
        QPainter g(&picture);
        icon.paint(&g, QRect(0, 0, size, size));
    }
    return picture;
}

}  // namespace

QImage IconRefToPicture(const QIcon& icon, int size) { return IconOn(icon, size, QImage::Format_RGB32, Qt::white); }

QImage IconRefToTransparentPicture(const QIcon& icon, int size) {
    QImage picture = IconOn(icon, size, QImage::Format_ARGB32, Qt::transparent);
    for (int y = 0; y < picture.height(); ++y) {
        // The comparison leaves alpha out, so half-transparent white is cleared as well, while a
        // near white such as 254, 255, 255 stays. Reading a line as QRgb relies on the 32-bit
        // format asked for above.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = qRgba(255, 255, 255, 0);
    }
    return picture;
}

QIcon ProgramIcon() { return NamedIcon(QStringLiteral("quillary")); }

void SetWindowProxyCreatorAndType(QWidget* window, const QString& creator, const QString& fileType,
                                  const framework::FolderItem& item) {
    if (!window) throw framework::NilObjectException(QStringLiteral("no window for its file icon"));
    if (item.IsNil()) throw framework::NilObjectException(QStringLiteral("no file for the window's icon"));
    // Both checks come first, so a call that throws leaves the window as it was. A path that is
    // not an existing regular file, such as a folder, still gets the icon but clears the window's
    // file path.
    window->setWindowIcon(GetIconRefFromCreatorAndType(creator, fileType));
    window->setWindowFilePath(QFileInfo(item.AbsolutePath()).isFile() ? item.AbsolutePath() : QString());
}

void SetWindowProxyCreatorAndType(QWidget* window, const QString& creator, const QString& fileType) {
    if (!window) throw framework::NilObjectException(QStringLiteral("no window for its file icon"));
    window->setWindowIcon(GetIconRefFromCreatorAndType(creator, fileType));
    // Clears the path a former document may have left on the window.
    window->setWindowFilePath(QString());
}

}  // namespace DeclareLib
