#include "framework/AliasRecord.h"

#include <QStringDecoder>

#include <cstdint>

namespace framework {

namespace {

// Our record: "QPal", version 1 (16 bits), path length (32 bits), UTF-8 path.
constexpr char kMagic[] = "QPal";
constexpr int kHeader = 10;

uint32_t be(const QByteArray& b, qsizetype at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<uint8_t>(b.at(at + i));
    return v;
}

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

QByteArray Encode(const FolderItem& item) {
    if (item.IsNil()) return {};
    const QByteArray path = item.AbsolutePath().toUtf8();
    QByteArray record(kMagic, 4);
    record.append(char(0)).append(char(1));
    const uint32_t n = uint32_t(path.size());
    for (int shift = 24; shift >= 0; shift -= 8) record.append(char((n >> shift) & 0xFF));
    record.append(path);
    return record;
}

FolderItem Decode(const QByteArray& record) {
    if (record.size() >= kHeader && record.startsWith(QByteArray(kMagic, 4))) {
        if (be(record, 4, 2) != 1) return {};
        const uint32_t n = be(record, 6, 4);
        if (n != uint32_t(record.size() - kHeader)) return {};
        QString path;
        if (!validUtf8(record.mid(kHeader), path)) return {};
        return fromPosix(path);
    }
    if (FolderItem mac = fromMacAlias(record); !mac.IsNil()) return mac;
    // A bare HFS path as text.
    if (record.isEmpty() || record.size() > 4096 || record.contains('\0')) return {};
    const QString text = textOf(record);
    if (!printable(text) || !text.contains(QLatin1Char(':'))) return {};
    return fromPosix(HFSPathToPOSIX(text));
}

}  // namespace AliasRecord

}  // namespace framework
