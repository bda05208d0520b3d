#include "framework/AliasRecord.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdint>
#include <optional>

#include <sys/stat.h>

namespace framework {

namespace {

// Our record: "QPal", version (16 bits), path length (32 bits), UTF-8 path;
// version 2 then holds the item's device and inode (64 bits each).
constexpr char kMagic[] = "QPal";
constexpr int kHeader = 10;
constexpr int kIdentity = 16;

struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return Identity{quint64(st.st_dev), quint64(st.st_ino)};
}

void appendBe(QByteArray& out, quint64 value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

uint32_t be(const QByteArray& b, qsizetype at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<uint8_t>(b.at(at + i));
    return v;
}

quint64 be64(const QByteArray& b, qsizetype at) { return (quint64(be(b, at, 4)) << 32) | be(b, at + 4, 4); }

bool validUtf8(const QByteArray& bytes, QString& out) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = decoder(bytes);
    return !decoder.hasError();
}

QString textOf(const QByteArray& bytes) {
    QString text;
    if (validUtf8(bytes, text)) return text;
    return QString::fromLatin1(bytes);
}

bool printable(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

// The deepest folder a record may name: no real folder lies deeper, and a
// record naming one is taken as damaged rather than walked level by level.
constexpr qsizetype kMaxLevels = 512;

FolderItem fromPosix(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')) || !printable(path)) return {};
    if (path.count(QLatin1Char('/')) > kMaxLevels) return {};
    return GetFolderItem(path);
}

// A version 2 alias record of the Mac's Alias Manager: a fixed part of 150
// bytes, then tagged extra data (tag, length, data padded to even) up to tag -1.
FolderItem fromMacAlias(const QByteArray& r) {
    if (r.size() < 150) return {};
    const uint32_t recordSize = be(r, 4, 2);
    const uint32_t version = be(r, 6, 2);
    if (version != 2 || recordSize < 150 || recordSize > uint32_t(r.size())) return {};
    QString hfsPath, posixPath, mountPoint;
    qsizetype at = 150;
    while (at + 4 <= qsizetype(recordSize)) {
        const int16_t tag = static_cast<int16_t>(be(r, at, 2));
        const qsizetype length = be(r, at + 2, 2);
        at += 4;
        if (tag == -1) break;
        if (at + length > qsizetype(recordSize)) return {};
        QByteArray data = r.mid(at, length);
        if (const qsizetype nul = data.indexOf('\0'); nul >= 0) data.truncate(nul);
        if (tag == 2) hfsPath = textOf(data);
        if (tag == 18) posixPath = textOf(data);
        if (tag == 19) mountPoint = textOf(data);
        at += length + (length & 1);
    }
    if (!posixPath.isEmpty()) {
        if (!mountPoint.isEmpty() && mountPoint != QLatin1String("/")) {
            // Another volume: only the startup volume is known here.
            const QString converted = HFSPathToPOSIX(hfsPath);
            if (!converted.isEmpty()) return fromPosix(converted);
        }
        return fromPosix(posixPath);
    }
    if (!hfsPath.isEmpty()) return fromPosix(HFSPathToPOSIX(hfsPath));
    return {};
}

}  // namespace

namespace AliasRecord {

namespace {

QByteArray encode(const FolderItem& item, const std::optional<Identity>& identity) {
    if (item.IsNil()) return {};
    const QByteArray path = item.AbsolutePath().toUtf8();
    QByteArray record(kMagic, 4);
    appendBe(record, identity ? 2 : 1, 2);
    appendBe(record, quint64(uint32_t(path.size())), 4);
    record.append(path);
    if (identity) {
        appendBe(record, identity->device, 8);
        appendBe(record, identity->inode, 8);
    }
    return record;
}

// Our record's item and, for the second version, the identity it keeps.
// False when the record is not ours.
bool decodeOurs(const QByteArray& record, FolderItem* item, std::optional<Identity>* identity) {
    if (record.size() < kHeader || !record.startsWith(QByteArray(kMagic, 4))) return false;
    *item = FolderItem();
    identity->reset();
    const uint32_t version = be(record, 4, 2);
    const int tail = version == 2 ? kIdentity : 0;
    if (version != 1 && version != 2) return true;
    const uint32_t n = be(record, 6, 4);
    if (qint64(n) != qint64(record.size()) - kHeader - tail) return true;
    QString path;
    if (!validUtf8(record.mid(kHeader, n), path)) return true;
    *item = fromPosix(path);
    if (tail) *identity = Identity{be64(record, kHeader + n), be64(record, kHeader + n + 8)};
    return true;
}

}  // namespace

QByteArray Encode(const FolderItem& item) { return encode(item, std::nullopt); }

QByteArray EncodeWithIdentity(const FolderItem& item) {
    return encode(item, item.IsNil() ? std::nullopt : identityOf(item.AbsolutePath()));
}

FolderItem Decode(const QByteArray& record) {
    FolderItem ours;
    std::optional<Identity> identity;
    if (decodeOurs(record, &ours, &identity)) return ours;
    if (FolderItem mac = fromMacAlias(record); !mac.IsNil()) return mac;
    // A bare HFS path as text.
    if (record.isEmpty() || record.size() > 4096 || record.contains('\0')) return {};
    const QString text = textOf(record);
    if (!printable(text) || !text.contains(QLatin1Char(':'))) return {};
    return fromPosix(HFSPathToPOSIX(text));
}

Resolution Resolve(const QByteArray& record) {
    Resolution out;
    std::optional<Identity> kept;
    if (!decodeOurs(record, &out.item, &kept)) out.item = Decode(record);
    if (out.item.IsNil()) return out;
    const std::optional<Identity> now = identityOf(out.item.AbsolutePath());
    if (!now)
        out.target = Target::Missing;
    else if (!kept)
        out.target = Target::Unchecked;
    else
        out.target = *now == *kept ? Target::Same : Target::Replaced;
    return out;
}

}  // namespace AliasRecord

}  // namespace framework
