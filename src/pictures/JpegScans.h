#pragma once
// What a JPEG's coded data holds beyond its picture's blocks. A decoder
// reads each scan block by block; once it has every block of the scan (or
// of a restart interval) it passes over whatever comes before the next
// marker, and only says how many bytes it passed over. Those bytes may be
// nothing of the picture (a camera's padding before the end marker, a gap
// an editor left between two scans: the picture is whole), or they may be
// coded blocks that the decoder never placed: damaged data made it take
// some bits for more blocks than they held, so it reached the picture's
// last block early, and the rest of the picture came out shifted. Which of
// the two it is shows in what the bytes decode as, not in their number or
// value: coded data decodes as further whole blocks of the scan, ending
// where the data ends; padding does not.
#include <QtGlobal>

class QIODevice;

namespace pictures {

// Walks the Huffman-coded scans of the JPEG data at the device's position
// (baseline, extended and progressive), block by block as a decoder reads
// them, and tells whether after the last block of some scan or restart
// interval the bytes before the next marker decode as further whole blocks
// of that scan and end with them: coded data that a decoder left unread.
// A scan refining the DC coefficients spends one bit on each block, so
// anything after it decodes as blocks: its bytes are never taken for data.
// False too for data it cannot walk (arithmetic coding, a frame or table it
// does not know, a picture larger than a picture may be), and for data that
// ends or breaks before the picture's last block, which the decoder says
// itself. At most `scanLimit` scans are walked.
bool jpegDataLeftUnread(QIODevice& device, int scanLimit);

}  // namespace pictures
