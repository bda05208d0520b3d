#pragma once
// The desktop's shared thumbnail cache, where Linux file managers look for
// the picture they show for a file: $XDG_CACHE_HOME/thumbnails (default
// ~/.cache/thumbnails), one PNG per file and size, named by the MD5 digest of
// the file's URI, holding the text chunks "Thumb::URI" (the URI) and
// "Thumb::MTime" (the file's modification time in whole seconds). A file
// manager uses an entry only while both still match the file.
//
// The custom icons of the picture files are written here (IconFamily.h).
// Entries are written to a private temporary file in the same folder and
// renamed into place, readable by the user alone (0600), the folders made
// with 0700. Nothing here ever opens the picture file itself for writing.
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace platform {

enum class ThumbnailSize {
    Normal,  // "normal": at most 128 x 128 pixels
    Large,   // "large":  at most 256 x 256 pixels
};

// 128 or 256.
int ThumbnailPixels(ThumbnailSize size);

// $XDG_CACHE_HOME/thumbnails when that variable holds an absolute path,
// otherwise $HOME/.cache/thumbnails.
QString ThumbnailRoot();

// The folder of one size: <root>/normal or <root>/large.
QString ThumbnailFolder(ThumbnailSize size);

// The URI of a local file as the desktop spells it: "file://" followed by
// the absolute path's UTF-8 bytes, every byte other than the letters, the
// digits and the characters ! $ & ' ( ) * + , - . / : = @ _ ~ written as "%"
// and two upper-case hex digits. Empty for a path that is not absolute.
QString ThumbnailURI(const QString& absolutePath);

// The entry's file name for a URI: 32 lower-case hex digits of the MD5 of the
// URI's bytes, then ".png".
QString ThumbnailFileName(const QString& uri);

// Where the entry of the file at `absolutePath` lives for `size`; empty for a
// path that is not absolute.
QString ThumbnailPath(const QString& absolutePath, ThumbnailSize size);

// The picture brought within pixels x pixels for the cache: the longer side
// becomes `pixels`, the other keeps the proportions (rounded, at least 1);
// a picture that already fits keeps its size. Null for a null picture or
// pixels < 1.
QImage FitThumbnail(const QImage& picture, int pixels);

// Writes the entry of the file at `absolutePath` for `size`: the picture (at
// most the size's pixels on each side, otherwise refused) with the file's URI,
// modification time and length in the text chunks. The file must exist.
// False with *error set when it cannot; an older entry then stays as it was
// and no temporary file is left behind.
bool WriteThumbnail(const QString& absolutePath, ThumbnailSize size, const QImage& thumbnail,
                    QString* error = nullptr);

// Removes the entries of the file at `absolutePath` from both sizes. True
// when none is left (also when there was none); false with *error set when
// an entry could not be removed.
bool RemoveThumbnails(const QString& absolutePath, QString* error = nullptr);

}  // namespace platform
