/*
 * Draws the title banner from a style, and writes it and the badge picture into a folder. The font
 * comes first, since its metrics decide the size of the picture that is then filled and lettered.
 * Both writers make the folder ready before writing and stop if that fails. Errors go out through
 * an optional string, so a null pointer is accepted for it here.
 */
#include "pictures/Banner.h"

#include "framework/Failure.h"

#include "pictures/PictureWork.h"
#include "pictures/PngFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include <sys/stat.h>
#include <cerrno>

namespace pictures {

QFont bannerFont(const BannerStyle& style) {
    QFont font;
    if (!style.fontFamily.isEmpty()) font.setFamily(style.fontFamily);
    // The clamp keeps the pixel size between 8 and 1608, as a font needs a size above zero: step 4
    // gives 40, step -3 counts as 0 and gives 8.
    const int step = std::clamp(style.textSizeStep, 0, 200);
    font.setPixelSize((step + 1) * 8);
    return font;
}

QImage drawBanner(const BannerStyle& style) {
    const QFont font = bannerFont(style);
    // Measure on a small scratch picture, like the drawing itself.
    QImage scratch(50, 50, QImage::Format_ARGB32);
    const QFontMetricsF metrics(font, &scratch);
    const int textHeight = int(metrics.height());
    // The 20 leaves 10 pixels on either side of the title; an advance of 123.7 gives a width of
    // 143, and an empty title still gives 20.
    const int width = int(metrics.horizontalAdvance(style.title)) + 20;
    const int height = textHeight + 20;

    QImage banner(width, height, QImage::Format_ARGB32);
    switch (style.background) {
    case BannerStyle::Transparent: banner.fill(Qt::transparent); break;
    case BannerStyle::Colour: banner.fill(style.backgroundColour); break;
    case BannerStyle::Plain: banner.fill(Qt::white); break;
    }
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(style.textColour);
    painter.drawText(QPointF(10, height - 20), style.title);
    painter.end();
    return banner;
}

bool ensureFolder(const QString& folder, QString* error) {
    const QFileInfo info(folder);
    if (info.isDir()) return true;
    // A link whose target is gone does not count as existing, so it is asked for separately and
    // refused before mkdir.
    if (info.exists() || info.isSymLink()) {
        if (error) *error = QStringLiteral("%1 exists and is not a folder").arg(folder);
        return false;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
        // Kept at once, because the calls that follow may change errno.
        const int err = errno;
        if (err == EEXIST && QFileInfo(folder).isDir()) return true;  // made meanwhile
        if (error)
            *error = QStringLiteral("cannot create the folder \"%1\": %2").arg(folder, framework::SystemErrorText(err));
        return false;
    }
    return true;
}

QImage writeBanner(const QString& filesFolder, const BannerStyle& style, QString* error) {
    if (!ensureFolder(filesFolder, error)) return {};
    QImage banner = drawBanner(style);
    // The picture is returned even if this write fails, so only the error string tells the caller
    // of it.
    writePng(QDir(filesFolder).filePath(QStringLiteral("banner.png")), banner, error);
    return banner;
}

QImage loadBadge(const QString& resourcesFolder) {
    if (resourcesFolder.isEmpty()) return {};
    return decodePicture(QDir(resourcesFolder).filePath(QStringLiteral("dadodurerivireve.jpg")));
}

bool writeBadge(const QString& folder, const QImage& badge, int qualityScale, const QString& creator,
                QString* error) {
    if (badge.isNull()) {
        if (error) *error = QStringLiteral("The made-with badge picture is missing");
        return false;
    }
    if (!ensureFolder(folder, error)) return false;
    const ExportResult r = writeJpegFile(QDir(folder).filePath(QStringLiteral("support.jpg")), badge, qualityScale, creator);
    if (!r.written && error) *error = r.error;
    return r.written;
}

}  // namespace pictures
