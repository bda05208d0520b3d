#pragma once
// Decoding a JPEG through libjpeg itself, so that what the decoder says of
// the data is heard. libjpeg reads past damage in a file's coded data (bytes
// garbled in its middle, a scan that ends too soon, a marker where none
// belongs) and only warns, filling what it could not read with what the
// damaged data gives; an image reader that keeps those warnings to its log
// hands the picture on as if it were whole. Here each warning is weighed,
// and a picture whose data libjpeg found damaged is said to be read only in
// part, like one cut short.
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;

namespace pictures {

// A warning libjpeg gave while it read a file.
struct JpegWarning {
    int code = 0;          // libjpeg's message code (JWRN_...)
    bool inScans = false;  // given while the coded data was read, after the header
};

// The most scans a JPEG is read through, as libjpeg-turbo's own tools
// bound them: each scan may go over every block of the picture again, so
// a few kilobytes of scans could hold a reader for minutes. The data of a
// JPEG of more scans is taken to end there: it is damaged.
constexpr int kJpegScanLimit = 500;

// Whether a warning means that the picture could be read only in part: a
// bad Huffman or arithmetic code, a scan that ends before its data is read
// (premature end of data segment), a restart marker that is not the one
// expected, the file's end before its end-of-image marker, or scans that
// refine what no scan gave (an inconsistent progression). Bytes passed over
// before a marker say nothing by themselves: after a scan whose every block
// was decoded they may be padding, or coded data the decoder did not place
// (JpegScans.h), which decodeJpeg tells apart. The rest (an unknown JFIF
// revision or Adobe colour transform, a bad colour profile, a scan header
// unusual for a sequential file) says nothing of the picture's data.
bool jpegWarningMeansDamage(const JpegWarning& warning);

struct JpegDecoded {
    // The picture: 32-bit RGB (RGB32), with the file's colour profile,
    // comments (as texts) and density; null when nothing could be read.
    QImage image;
    QSize stored;          // the picture's size as stored (the frame header's)
    bool damaged = false;  // read only in part: its rest is grey or what damaged data gives
    QString error;         // why nothing could be read; or, with damaged, what stopped the decoder
};

// Decodes the JPEG data at the device's position. `denominatorFor` is given
// the stored size from the header and answers the scale to decode at: 1, 2,
// 4 or 8 (1/denominator of each side, rounded up, as libjpeg's DCT scaling
// gives it), or 0 to read nothing more (the picture is then null, without
// an error). A decoder that stops in the coded data (a fatal error there)
// gives what it read, the rest grey, damaged; so does a JPEG of more than
// kJpegScanLimit scans, read to that limit. Bytes passed over after a
// scan's data are damage when they are coded data left unplaced
// (jpegDataLeftUnread): the device is then read again from where it
// stood, so it must be able to go back there.
JpegDecoded decodeJpeg(QIODevice& device, const std::function<int(QSize stored)>& denominatorFor);

}  // namespace pictures
