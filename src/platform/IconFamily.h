#pragma once
// Custom icons of files: an icon family made from pictures, attached to a
// file as its own icon and taken away again.
//
// On this system a file's own icon is its entry in the desktop's thumbnail
// cache (IconThumbnailCache.h): attaching a family writes the "normal"
// (128 px) and "large" (256 px) entries of the file from the family's
// largest 32-bit picture, with the family's mask as transparency; removing
// the icon removes those entries. The file itself is never opened for
// writing, so its contents, dates and attributes stay as they were.
//
// A family holds the members of a classic icon family by name. The cache
// keeps 32-bit pictures only, so the reduced-depth members and Dither change
// nothing in what is written; they are kept so that a family is complete.
#include "framework/FolderItem.h"

#include <QImage>

#include <memory>

class IconFamilyMBS;
int AddCustomIconMBS(const framework::FolderItem& file, const IconFamilyMBS& icon, bool Compat,
                     QString* error = nullptr);

// Result codes of AddCustomIconMBS and RemoveCustomIconFromFileMBS.
namespace IconErrors {
inline constexpr int noErr = 0;
inline constexpr int ioErr = -36;     // the cache entry could not be written or removed
inline constexpr int fnfErr = -43;    // the file is missing or is not a plain file
inline constexpr int paramErr = -50;  // the family holds no picture
}  // namespace IconErrors

class IconFamilyMBS {
public:
    // Whether reduced-depth members are dithered; see the header comment.
    bool Dither = false;

    // The members, each a picture at any size (a null image when unset).
    // Data members give the picture; mask members give the transparency:
    // black is opaque, white is transparent, greys in between.
    QImage Thumbnail32BitData;  // 128 x 128, 32 bits
    QImage Thumbnail8BitMask;   // 128 x 128, 8-bit mask
    QImage Large8BitData;       // 32 x 32, 8 bits
    QImage Large1BitMask;       // 32 x 32, 1-bit mask
    QImage Large1BitData;       // 32 x 32, 1 bit
    QImage Large4BitData;       // 32 x 32, 4 bits
    QImage Large32BitData;      // 32 x 32, 32 bits
    QImage Large8BitMask;       // 32 x 32, 8-bit mask

    // Whether any data member holds a picture.
    bool HasPicture() const;

    // The icon within pixels x pixels as the cache keeps it: the first data
    // member set (Thumbnail32BitData, Large32BitData, Large8BitData,
    // Large4BitData, Large1BitData) brought within the size (FitThumbnail),
    // with the transparency of the first mask member set (Thumbnail8BitMask,
    // Large8BitMask, Large1BitMask) stretched over it; opaque without a mask.
    // A fully opaque icon has no alpha channel (RGB32), any other is ARGB32.
    // Null when the family holds no picture. Pure: safe on any thread.
    QImage Render(int pixels) const;

    // Renders the cache sizes now and keeps them, so that AddCustomIconMBS
    // does no picture work (call it on a worker thread). Renderings are used
    // only while the picture and mask members they were made from are
    // unchanged.
    void Prepare();

private:
    friend int AddCustomIconMBS(const framework::FolderItem& file, const IconFamilyMBS& icon, bool Compat,
                                QString* error);
    struct Prepared {
        qint64 pictureKey = 0;
        qint64 maskKey = 0;
        QImage normal;
        QImage large;
    };
    const QImage& picture() const;
    const QImage& mask() const;
    QImage rendered(int pixels) const;
    std::shared_ptr<const Prepared> prepared_;
};

// A new family with no member set.
std::shared_ptr<IconFamilyMBS> NewIconFamilyMBS();

// Attaches `icon` to `file` as its custom icon. `Compat` is accepted for the
// callers' sake and changes nothing here. Returns IconErrors::noErr when both
// cache entries were written; fnfErr for a missing file or a folder; paramErr
// for a family without a picture; ioErr when an entry cannot be written (then
// neither entry of this attempt is left). Any other result comes with why in
// `error` when given (for ioErr the system's reason). Throws
// NilObjectException for the nil item.
int AddCustomIconMBS(const framework::FolderItem& file, const IconFamilyMBS& icon, bool Compat, QString* error);

// Takes the custom icon of `file` away. Returns noErr when the file has no
// cache entry left (also when it had none, or when the file is gone), ioErr
// when an entry could not be removed, with the system's reason in `error`
// when given. Throws NilObjectException for the nil item.
int RemoveCustomIconFromFileMBS(const framework::FolderItem& file, QString* error = nullptr);
