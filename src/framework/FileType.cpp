/*
 * Finds a file's four-character type and creator, first from the item's own Finder codes and,
 * failing that, from the first bytes of its content. FileType() and FileCreator() read those bytes
 * through headOf() and pass them to ContentFileType() and ContentFileCreator(), which can also be
 * used on bytes already in memory. An empty string means that nothing was recognised, which is
 * also what an unreadable file gives.
 */
#include "framework/FileType.h"

#include <QFile>

#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

// The size test comes first, so a short head simply fails to match. The length is passed because
// some signatures contain NUL bytes, where strlen() would stop.
bool at(const QByteArray& head, int offset, const char* bytes, int length)
{
    return head.size() >= offset + length && std::memcmp(head.constData() + offset, bytes, size_t(length)) == 0;
}

// The first bytes of a plain file, not through a symbolic link.
QByteArray headOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the fstat() below then
    // turns away whatever is not a regular file.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray head;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(kContentTypeBytes);
        ssize_t n;
        do {
            n = ::read(fd, head.data(), size_t(head.size()));
        } while (n < 0 && errno == EINTR);
        // Cut to what was read, so the checks never see bytes the file does not have; an error or
        // an empty file leaves nothing.
        head.resize(n > 0 ? int(n) : 0);
    }
    ::close(fd);
    return head;
}

quint32 littleEndian32(const QByteArray& head, int offset)
{
    // The cast to quint8 matters where char is signed: 0x80 would otherwise widen to 0xFFFFFF80
    // and spoil the higher bytes.
    const auto b = [&](int i) { return quint32(quint8(head.at(offset + i))); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

quint32 bigEndian(const QByteArray& head, int offset, int length) {
    quint32 value = 0;
    // The bytes 00 05 16 00 give 0x00051600. At most 4 bytes fit the result.
    for (int i = 0; i < length; ++i) value = (value << 8) | quint8(head.at(offset + i));
    return value;
}

// The type (at 0) or the creator (at 4) in the Finder-info entry of an
// AppleSingle file, when the entry lies within `head`; empty otherwise.
QString containerCode(const QByteArray& head, int at) {
    constexpr quint32 kAppleSingle = 0x00051600;
    constexpr quint32 kFinderInfoEntry = 9;
    constexpr int kEntriesAt = 26;
    constexpr int kEntrySize = 12;
    if (head.size() < kEntriesAt || bigEndian(head, 0, 4) != kAppleSingle) return {};
    const int count = int(bigEndian(head, 24, 2));
    // The count comes from the file, so the loop also stops at the last entry wholly inside
    // `head`: with 64 bytes, three entries end at 62 and a fourth would need 74.
    for (int i = 0; i < count && kEntriesAt + (i + 1) * kEntrySize <= head.size(); ++i) {
        const int entry = kEntriesAt + i * kEntrySize;
        if (bigEndian(head, entry, 4) != kFinderInfoEntry) continue;
        // Held in 64 bits so that a huge offset cannot wrap when 8 is added in the check below.
        const qint64 offset = bigEndian(head, entry + 4, 4);
        const qint64 length = bigEndian(head, entry + 8, 4);
        if (length < 8 || offset + 8 > head.size()) return {};
        return FinderInfoCode(head.mid(int(offset), 8), at);
    }
    return {};
}

}  // namespace

QString ContentFileCreator(const QByteArray& head) { return containerCode(head, 4); }

QString ContentFileType(const QByteArray& head)
{
    // The type recorded in an AppleSingle header wins over any signature.
    if (const QString type = containerCode(head, 0); !type.isEmpty()) return type;
    if (at(head, 0, "\xFF\xD8\xFF", 3))
        return QStringLiteral("JPEG");
    if (at(head, 0, "\x89PNG\r\n\x1A\n", 8))
        return QStringLiteral("PNGf");
    if (at(head, 0, "GIF87a", 6) || at(head, 0, "GIF89a", 6))
        return QStringLiteral("GIFf");
    if (at(head, 0, "II*\0", 4) || at(head, 0, "MM\0*", 4))
        return QStringLiteral("TIFF");
    // "BM" alone is too common a start: the size of the header that follows
    // must be one of the kinds a bitmap file has.
    if (at(head, 0, "BM", 2) && head.size() >= 18) {
        // The header size is the 4 bytes at offset 14, hence the minimum of 18. The bytes 28 00 00
        // 00 read as 40, an accepted size.
        const quint32 header = littleEndian32(head, 14);
        if (header == 12 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
            header == 124)
            return QStringLiteral("BMPf");
    }
    // The first 4 bytes are the box's size, which varies, so the match starts at its name. The
    // brand follows at 8.
    if (at(head, 4, "ftyp", 4)) {
        if (at(head, 8, "qt  ", 4)) return QStringLiteral("MooV");
        // The same boxes hold still pictures (HEIF, AVIF, raw camera files)
        // and sounds alone: those are no movies.
        for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1",
                                  "avif", "avis", "crx ", "M4A ", "M4B ", "M4P "})
            if (at(head, 8, brand, 4)) return {};
        return QStringLiteral("mpg4");
    }
    // QuickTime files without an "ftyp" box start directly with one of these atoms.
    for (const char* atom : {"moov", "mdat", "wide", "free", "skip", "pnot"})
        if (at(head, 4, atom, 4))
            return QStringLiteral("MooV");
    if (at(head, 0, "\0\0\x01\xBA", 4) || at(head, 0, "\0\0\x01\xB3", 4))
        return QStringLiteral("MPEG");
    // Bytes 4 to 7 hold the chunk's length and are skipped; RIFF and FORM files tell their kind at
    // 8.
    if (at(head, 0, "RIFF", 4) && at(head, 8, "AVI ", 4))
        return QStringLiteral("DAVI");
    if (at(head, 0, "RIFF", 4) && at(head, 8, "WAVE", 4))
        return QStringLiteral("WAVE");
    if (at(head, 0, "FORM", 4) && at(head, 8, "AIFF", 4))
        return QStringLiteral("AIFF");
    if (at(head, 0, "FORM", 4) && at(head, 8, "AIFC", 4))
        return QStringLiteral("AIFC");
    if (at(head, 0, "ID3", 3))
        return QStringLiteral("MPG3");
    return {};
}

QString FileType(const FolderItem& item)
{
    if (item.IsNil())
        return {};
    const QString finder = item.MacType();
    if (!finder.isEmpty())
        return finder;
    // Aliases and folders are answered before any file is opened.
    if (item.IsAlias() || item.Directory())
        return {};
    return ContentFileType(headOf(item.AbsolutePath()));
}

QString FileCreator(const FolderItem& item) {
    if (item.IsNil()) return {};
    const QString finder = item.MacCreator();
    if (!finder.isEmpty()) return finder;
    if (item.IsAlias() || item.Directory()) return {};
    // Only an AppleSingle header can supply a creator here, so a plain JPEG without a Finder
    // creator gives an empty string although FileType() recognises it.
    return ContentFileCreator(headOf(item.AbsolutePath()));
}

}  // namespace framework
