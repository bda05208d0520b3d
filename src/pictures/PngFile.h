#pragma once
// PNG files through libpng: read with the transparency kept, written with it.
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;

namespace pictures {

// What a PNG file's chunks say before its pixels are decoded: its size and
// form (its header chunk), how many bytes of compressed pixels it holds, and
// whether a chunk declares more bytes than the file has. A decoder reserves
// what a chunk declares before it reads the chunk (a text or Exif chunk),
// and a picture as large as its header says before it reads the pixels, so
// both are checked here first.
struct PngLayout {
    qint64 width = 0;
    qint64 height = 0;
    int depth = 0;
    int colorType = 0;
    bool interlaced = false;
    // The compressed pixels (the data of the IDAT chunks) the file holds.
    qint64 pixelDataBytes = 0;
    // The pixel data runs past the end of the file: the file is cut short
    // there, and a decoder reads what there is of the picture.
    bool pixelsCutShort = false;
    // Another chunk runs past the end of the file (cut short there, or its
    // length is damaged): a decoder would reserve the bytes it declares.
    bool chunkPastEnd = false;
    // Every chunk's header was read (false only for files of more chunks
    // than any picture has; pixelDataBytes is then a part).
    bool walkedAll = true;

    // The bytes the pixels take once inflated, as the decoder reads them:
    // each row with its filter byte (each of the seven passes of an
    // interlaced picture).
    qint64 rawBytes() const;
    // Whether the compressed pixels the file holds can give rawBytes() at
    // all (deflate makes at most 1032 bytes of one): a file that cannot is
    // damaged or cut short, and decoding it would reserve the whole picture
    // for little or nothing.
    bool pixelsCanFit() const;
};

// The layout of the PNG data at the device's position (its signature
// first); empty when it is no PNG or its header chunk is missing or
// damaged. Reads only the chunks' headers and the header chunk's body.
std::optional<PngLayout> parsePngLayout(QIODevice& device);

// Reads a PNG file with its transparency (any colour type, palette, grey,
// 16-bit and tRNS transparency expanded) into an ARGB32 picture whose
// alpha is the PNG's mask. Null with *error set when the file is missing,
// not a PNG, damaged, or larger than a picture may be (PictureWork.h); what
// the decoder may reserve is bounded before it reads: the picture's size, a
// chunk's data and the number of chunks it keeps.
QImage readPng(const QString& path, QString* error = nullptr);

// Writes the picture as an 8-bit RGBA PNG (its alpha as the PNG's
// transparency), through a temporary file in the same folder that then takes
// the name, so a failed write leaves an earlier file whole. False with
// *error set on failure.
bool writePng(const QString& path, const QImage& picture, QString* error = nullptr);

}  // namespace pictures
