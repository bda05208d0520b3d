#include "app/InterfacePictures.h"

#include "app/App.h"
#include "framework/RegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace InterfacePictures {

namespace {

// Reads a picture file of the resources folder; null when there is no
// resources folder, no such file or no picture in it.
QImage Load(const char* file) {
    const QString folder = App::Instance().ResourcesFolder();
    if (folder.isEmpty()) return {};
    // The file of exactly that name (a reader given a path would also try the
    // name with picture endings added).
    const std::unique_ptr<QFile> stream =
        framework::OpenRegularQFile(QDir(folder).filePath(QString::fromLatin1(file)), framework::kMaxPictureBytes);
    if (!stream) return {};
    QImageReader reader(stream.get());
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

// The cached picture of one accessor, with its mask drawn once.
QImage Cached(QImage& cache, const char* file, QImage (*mask)()) {
    if (!cache.isNull()) return cache;
    cache = Load(file);
    if (!cache.isNull() && mask) {
        const QImage drawn = mask();
        if (!drawn.isNull()) cache = WithMask(cache, drawn);
    }
    return cache;
}

}  // namespace

QImage WithMask(const QImage& picture, const QImage& mask) {
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage gray = mask.convertToFormat(QImage::Format_Grayscale8);
    const int width = std::min(result.width(), gray.width());
    const int height = std::min(result.height(), gray.height());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const uchar* shade = gray.constScanLine(y);
        for (int x = 0; x < width; ++x) row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 255 - shade[x]);
    }
    return result;
}

#define QP_MASK_none nullptr
#define QP_MASK(mask) QP_MASK_##mask
#define QP_MASK_indexmask &_x_indexmask::indexmask
#define QP_MASK_pluginmask &_x_pluginmask::pluginmask
#define QP_MASK_foldermask &_x_foldermask::foldermask
#define QP_MASK_toolsmask &_x_toolsmask::toolsmask
#define QP_MASK_copyrightmask &_x_copyrightmask::copyrightmask
#define QP_MASK_quicktimemask &_x_quicktimemask::quicktimemask
#define QP_MASK_diskmask &_x_diskmask::diskmask

// Every accessor is declared before any is defined (the masks are accessors too).
#define QP_DEFINE_PICTURE(name, file, mask)          \
    namespace _x_##name {                            \
        QImage name() {                              \
            static QImage pic;                       \
            return Cached(pic, file, QP_MASK(mask)); \
        }                                            \
    }
QP_INTERFACE_PICTURES(QP_DEFINE_PICTURE)
#undef QP_DEFINE_PICTURE

QImage ByFileName(const QString& file) {
#define QP_PICTURE_BY_FILE(name, path, mask) \
    if (file == QLatin1String(path)) return _x_##name::name();
    QP_INTERFACE_PICTURES(QP_PICTURE_BY_FILE)
#undef QP_PICTURE_BY_FILE
    return {};
}

}  // namespace InterfacePictures
