/*
 * Maps a file's absolute path to its entries in the desktop thumbnail cache, and writes or removes
 * those entries. Path, URI, MD5 digest and file name form one chain, which writing and removal
 * both follow, so the two agree only while the URI spelling stays the same. WriteThumbnail checks
 * the picture and the file, encodes a PNG in memory, inserts the text chunks and only then touches
 * the cache folders. No state is kept between calls except the constant CRC table.
 */
#include "platform/IconThumbnailCache.h"

#include "app/base/AppIdentity.h"
#include "framework/AtomicFile.h"
#include "framework/Failure.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <utility>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Bytes kept as they are in a file URI's path.
bool KeptInURI(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the terminating zero of its string, so a zero byte would count as kept
    // without the second test.
    return std::strchr("!$&'()*+,-./:=@_~", c) != nullptr && c != '\0';
}

// Makes `path` a folder readable by the user alone when it does not exist.
bool MakePrivateFolder(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    const QByteArray native = QFile::encodeName(path);
    // EEXIST covers another process making the folder after the first check. The second isDir test
    // is still needed, since the existing name may belong to something other than a folder.
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
        if (QFileInfo(path).isDir())
            return true;
    }
    if (error)
        *error =
            QStringLiteral("cannot make the thumbnail folder \"%1\": %2").arg(path, framework::SystemErrorText(errno));
    return false;
}

// CRC-32 of PNG chunks (ISO 3309 polynomial, reflected).
quint32 Crc32(const QByteArray& bytes)
{
    // The table is built on the first call, and C++ makes that initialisation happen once even
    // with several threads. Each entry is the remainder of one byte value after eight shifts.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : bytes)
        crc = table[(crc ^ quint8(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// PNG stores its integers with the highest byte first: 293, or 0x00000125, is appended as 00 00 01
// 25 whatever the machine's own byte order.
void AppendBigEndian(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24));
    out.append(char(value >> 16));
    out.append(char(value >> 8));
    out.append(char(value));
}

// Uncompressed tEXt chunks put right after the PNG's header chunk, where
// every reader finds them (keywords and texts are ASCII here).
QByteArray WithTextChunks(const QByteArray& png, const QList<std::pair<QByteArray, QByteArray>>& texts)
{
    // This is 33 bytes: 8 of signature, 12 for the chunk's length, type and CRC, and 13 of header
    // data. The type therefore starts at 8 + 4 = 12, where the next test looks for it.
    constexpr qsizetype kAfterHeader = 8 + 12 + 13;  // signature, IHDR chunk
    if (png.size() < kAfterHeader || png.mid(12, 4) != "IHDR")
        return {};
    QByteArray chunks;
    for (const auto& [keyword, text] : texts) {
        const QByteArray body = QByteArray("tEXt") + keyword + '\0' + text;
        // A chunk's length leaves out the four type bytes, while its CRC covers them. For
        // "Thumb::Size" with the text "1234" the body has 4 + 11 + 1 + 4 = 20 bytes and the length
        // written is 16.
        AppendBigEndian(chunks, quint32(body.size() - 4));
        chunks.append(body);
        AppendBigEndian(chunks, Crc32(body));
    }
    return png.left(kAfterHeader) + chunks + png.mid(kAfterHeader);
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

}  // namespace

int ThumbnailPixels(ThumbnailSize size)
{
    return size == ThumbnailSize::Large ? 256 : 128;
}

QString ThumbnailRoot()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative value is ignored just like an unset one; otherwise the cache would move with the
    // working directory.
    if (cache.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(cache) + QStringLiteral("/thumbnails");
    return QDir::cleanPath(QDir::homePath()) + QStringLiteral("/.cache/thumbnails");
}

QString ThumbnailFolder(ThumbnailSize size)
{
    return ThumbnailRoot() + (size == ThumbnailSize::Large ? QStringLiteral("/large") : QStringLiteral("/normal"));
}

QString ThumbnailURI(const QString& absolutePath)
{
    if (!absolutePath.startsWith(QLatin1Char('/')))
        return {};
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri("file://");
    for (const char ch : absolutePath.toUtf8()) {
        // Plain char may be signed. Without the cast a byte such as 0xC3 could be negative, and
        // the shift below would index outside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        if (KeptInURI(c)) {
            uri.append(ch);
        } else {
            uri.append('%');
            uri.append(hex[c >> 4]);
            uri.append(hex[c & 15]);
        }
    }
    return QString::fromLatin1(uri);
}

QString ThumbnailFileName(const QString& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

QString ThumbnailPath(const QString& absolutePath, ThumbnailSize size)
{
    const QString uri = ThumbnailURI(absolutePath);
    if (uri.isEmpty())
        return {};
    return ThumbnailFolder(size) + QLatin1Char('/') + ThumbnailFileName(uri);
}

QImage FitThumbnail(const QImage& picture, int pixels)
{
    if (picture.isNull() || pixels < 1)
        return {};
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= pixels && h <= pixels)
        return picture;
    qint64 tw = pixels;
    qint64 th = pixels;
    // The longer side takes the limit and the other is rounded: 1000 x 600 at 256 gives 153.6, so
    // 256 x 154. A 2000 x 3 picture at 128 would round to a height of 0, which the lower bound
    // lifts to 1.
    if (w >= h)
        th = std::max<qint64>(1, std::llround(double(h) * pixels / double(w)));
    else
        tw = std::max<qint64>(1, std::llround(double(w) * pixels / double(h)));
    return picture.scaled(int(tw), int(th), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool WriteThumbnail(const QString& absolutePath, ThumbnailSize size, const QImage& thumbnail, QString* error)
{
    const int pixels = ThumbnailPixels(size);
    if (thumbnail.isNull() || thumbnail.width() > pixels || thumbnail.height() > pixels) {
        SetError(error, QStringLiteral("no thumbnail of at most %1 pixels to write").arg(pixels));
        return false;
    }
    const QString uri = ThumbnailURI(absolutePath);
    // This one object serves both the check and the time and length stored in the chunks.
    const QFileInfo file(absolutePath);
    if (uri.isEmpty() || !file.isFile()) {
        SetError(error, QStringLiteral("\"%1\" is not a file").arg(absolutePath));
        return false;
    }

    QByteArray encoded;
    {
        // Texts carried by the picture would be written to the PNG too, so their values are
        // blanked. This is done on a copy, leaving the caller's image as it was.
        QImage picture = thumbnail;
        for (const QString& key : picture.textKeys())
            picture.setText(key, QString());
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(picture)) {
            SetError(error, QStringLiteral("cannot encode the thumbnail: %1").arg(writer.errorString()));
            return false;
        }
    }
    // The entry's text chunks.
    const QByteArray png = WithTextChunks(
        encoded, {{"Thumb::URI", uri.toLatin1()},
                  {"Thumb::MTime", QByteArray::number(file.lastModified().toSecsSinceEpoch())},
                  {"Thumb::Size", QByteArray::number(file.size())},
                  {"Software", AppIdentity::ApplicationName().toLatin1()}});
    if (png.isEmpty()) {
        SetError(error, QStringLiteral("cannot encode the thumbnail"));
        return false;
    }

    const QString root = ThumbnailRoot();
    const QString folder = ThumbnailFolder(size);
    // The order follows the nesting, since mkdir creates a single level: first the cache folder's
    // parents, then the root, then the size folder. Only the last two get the private mode.
    if (!QDir().mkpath(QFileInfo(root).path()) || !MakePrivateFolder(root, error) ||
        !MakePrivateFolder(folder, error))
        return false;

    // A private file (0600), written beside its place and renamed into it.
    const QString target = folder + QLatin1Char('/') + ThumbnailFileName(uri);
    framework::AtomicFileWriter out(target);
    if (!out.Open()) {
        SetError(error, QStringLiteral("cannot write in \"%1\": %2").arg(folder, out.ErrorString()));
        return false;
    }
    // The mode is set before Commit, so the entry already has it when it appears under its final
    // name.
    out.SetPermissions(0600);
    // A failed Write skips Commit, which leaves an older entry in place.
    if (!out.Write(png) || !out.Commit()) {
        SetError(error, QStringLiteral("cannot write the thumbnail: %1").arg(out.ErrorString()));
        return false;
    }
    return true;
}

bool RemoveThumbnails(const QString& absolutePath, QString* error)
{
    bool allGone = true;
    for (const ThumbnailSize size : {ThumbnailSize::Normal, ThumbnailSize::Large}) {
        const QString entry = ThumbnailPath(absolutePath, size);
        // A path that is not absolute has no entry, so both sizes are skipped and the result is
        // true.
        if (entry.isEmpty())
            continue;
        // An entry that was not there counts as removed. After any other failure the loop still
        // tries the next size, and error keeps the last reason.
        if (::unlink(QFile::encodeName(entry).constData()) != 0 && errno != ENOENT) {
            SetError(error, QStringLiteral("cannot remove \"%1\": %2").arg(entry, framework::SystemErrorText(errno)));
            allGone = false;
        }
    }
    return allGone;
}

}  // namespace platform
