#pragma once
// PNG files through libpng: read with the transparency kept, written with it.
#include <QImage>
#include <QString>

namespace pictures {

// Reads a PNG file with its transparency (any colour type, palette, grey,
// 16-bit and tRNS transparency expanded) into an ARGB32 picture whose
// alpha is the PNG's mask. Null with *error set when the file is missing,
// not a PNG, or damaged.
QImage readPng(const QString& path, QString* error = nullptr);

// Writes the picture as an 8-bit RGBA PNG (its alpha as the PNG's
// transparency), through a temporary file in the same folder that then takes
// the name, so a failed write leaves an earlier file whole. False with
// *error set on failure.
bool writePng(const QString& path, const QImage& picture, QString* error = nullptr);

}  // namespace pictures
