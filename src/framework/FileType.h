#pragma once
// What kind of file a file is, the way the program asks it: its Mac file
// type. A file made on a Mac carries one in its Finder info; a Linux file
// has none, and then its content says what it is.
#include <QByteArray>
#include <QString>

#include "framework/FolderItem.h"

namespace framework {

// The file type of `item`: its Finder-info type when the attribute holds
// one, else the type its first bytes show (ContentFileType). No content
// type for a folder, a symbolic link (never read through), a missing file or
// content of no known kind: empty then.
QString FileType(const FolderItem& item);

// The creator of `item` the same way: its Finder-info creator when the
// attribute holds one, else the creator its first bytes show
// (ContentFileCreator); empty when neither says one.
QString FileCreator(const FolderItem& item);

// The Mac file type that the first bytes of a file show: "JPEG", "PNGf",
// "GIFf", "TIFF", "BMPf" (pictures), "MooV" (QuickTime), "mpg4" (MPEG-4 and
// the other ISO movie files: a phone's .mp4, .m4v, .3gp; not the HEIF and
// AVIF pictures nor the sounds that share their boxes),
// "MPEG" (MPEG program or video stream), "DAVI" (AVI), "WAVE", "AIFF",
// "AIFC", "MPG3" (sounds); for an AppleSingle file (the program's documents
// and settings files) the type its Finder-info entry holds, which a copy, a
// download or a mail attachment keeps when the extended attributes are
// lost; empty for anything else.
QString ContentFileType(const QByteArray& head);

// The creator that the first bytes of a file show: that of an AppleSingle
// file's Finder-info entry; empty for anything else.
QString ContentFileCreator(const QByteArray& head);

// How many first bytes ContentFileType and ContentFileCreator need at most:
// an AppleSingle file's entry list and its Finder info lie within them.
constexpr int kContentTypeBytes = 512;

}  // namespace framework
