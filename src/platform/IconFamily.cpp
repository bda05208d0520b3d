/*
 * Renders a set of pictures and masks into icons of the two cache sizes and stores them as a
 * file's thumbnail entries. picture() and mask() pick the members in use, Render combines them,
 * and AddCustomIconMBS passes the results to WriteThumbnail. Calling Prepare first is optional: it
 * moves the rendering ahead of time, and rendered() falls back to Render when the kept images no
 * longer match.
 */
#include "platform/IconFamily.h"

#include "framework/Failure.h"
#include "platform/IconThumbnailCache.h"

#include <QFileInfo>

namespace {

// picture() and mask() return references, so the null result needs an object that outlives the
// call.
const QImage kNoImage;

// The icon's transparency from a mask picture stretched over `size`: black
// opaque, white transparent.
QImage AlphaFromMask(const QImage& mask, QSize size)
{
    // One grey byte per pixel is all the inversion below needs: mask value 0 becomes alpha 255, 64
    // becomes 191 and 255 becomes 0.
    const QImage grey = mask.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    QImage alpha(size, QImage::Format_Alpha8);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = alpha.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            out[x] = uchar(255 - in[x]);
    }
    return alpha;
}

}  // namespace

const QImage& IconFamilyMBS::picture() const
{
    // The order is the preference: 32-bit members first, the larger one ahead, then falling colour
    // depth.
    for (const QImage* member : {&Thumbnail32BitData, &Large32BitData, &Large8BitData, &Large4BitData, &Large1BitData})
        if (!member->isNull())
            return *member;
    return kNoImage;
}

const QImage& IconFamilyMBS::mask() const
{
    for (const QImage* member : {&Thumbnail8BitMask, &Large8BitMask, &Large1BitMask})
        if (!member->isNull())
            return *member;
    return kNoImage;
}

bool IconFamilyMBS::HasPicture() const
{
    return !picture().isNull();
}

QImage IconFamilyMBS::Render(int pixels) const
{
    const QImage fitted = platform::FitThumbnail(picture(), pixels);
    if (fitted.isNull())
        return {};
    if (mask().isNull())
        return fitted.convertToFormat(QImage::Format_RGB32);

    // The mask follows the fitted size, not the requested square: a 512 x 256 picture rendered at
    // 128 gives 128 x 64, and the mask is stretched to that.
    const QImage alpha = AlphaFromMask(mask(), fitted.size());
    // ARGB32 holds colours not multiplied by alpha, so the loop can change alpha and leave red,
    // green and blue as they are.
    QImage icon = fitted.convertToFormat(QImage::Format_ARGB32);
    bool opaque = true;
    for (int y = 0; y < icon.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        const uchar* a = alpha.constScanLine(y);
        for (int x = 0; x < icon.width(); ++x) {
            // The picture's own transparency and the mask's, both kept.
            const int value = qAlpha(line[x]) * a[x] / 255;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), value);
            if (value != 255)
                opaque = false;
        }
    }
    return opaque ? icon.convertToFormat(QImage::Format_RGB32) : icon;
}

void IconFamilyMBS::Prepare()
{
    // The new renderings are completed before they replace the old ones. Copies of a family share
    // the same constant Prepared object.
    auto prepared = std::make_shared<Prepared>();
    prepared->pictureKey = picture().cacheKey();
    prepared->maskKey = mask().cacheKey();
    prepared->normal = Render(platform::ThumbnailPixels(platform::ThumbnailSize::Normal));
    prepared->large = Render(platform::ThumbnailPixels(platform::ThumbnailSize::Large));
    prepared_ = std::move(prepared);
}

QImage IconFamilyMBS::rendered(int pixels) const
{
    // A cache key changes when an image is modified or replaced. The members are chosen afresh
    // here, so setting Thumbnail32BitData after preparing from Large32BitData also makes the kept
    // images stale.
    if (prepared_ && prepared_->pictureKey == picture().cacheKey() && prepared_->maskKey == mask().cacheKey()) {
        if (pixels == platform::ThumbnailPixels(platform::ThumbnailSize::Normal))
            return prepared_->normal;
        if (pixels == platform::ThumbnailPixels(platform::ThumbnailSize::Large))
            return prepared_->large;
    }
    return Render(pixels);
}

std::shared_ptr<IconFamilyMBS> NewIconFamilyMBS()
{
    return std::make_shared<IconFamilyMBS>();
}

int AddCustomIconMBS(const framework::FolderItem& file, const IconFamilyMBS& icon, bool /*Compat*/, QString* error)
{
    if (file.IsNil())
        throw framework::NilObjectException(QStringLiteral("AddCustomIconMBS: no file"));
    const QString path = file.AbsolutePath();
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a file").arg(path);
        return IconErrors::fnfErr;
    }
    if (!icon.HasPicture()) {
        if (error)
            *error = QStringLiteral("the icon holds no picture");
        return IconErrors::paramErr;
    }

    using platform::ThumbnailSize;
    // On failure the cleanup call gets no error pointer, so the reason reported by the write is
    // not overwritten.
    for (const ThumbnailSize size : {ThumbnailSize::Normal, ThumbnailSize::Large}) {
        if (!platform::WriteThumbnail(path, size, icon.rendered(platform::ThumbnailPixels(size)), error)) {
            // No half icon: the entry already written for this attempt goes too.
            platform::RemoveThumbnails(path);
            return IconErrors::ioErr;
        }
    }
    return IconErrors::noErr;
}

int RemoveCustomIconFromFileMBS(const framework::FolderItem& file, QString* error)
{
    if (file.IsNil())
        throw framework::NilObjectException(QStringLiteral("RemoveCustomIconFromFileMBS: no file"));
    // The file's existence is not checked, because the entries are found from the path alone and
    // may outlive the file.
    return platform::RemoveThumbnails(file.AbsolutePath(), error) ? IconErrors::noErr : IconErrors::ioErr;
}
