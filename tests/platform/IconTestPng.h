#pragma once
// Reads the text chunks of a PNG file straight from its bytes, the way the
// desktop's file managers do (tEXt chunks: keyword, NUL, Latin-1 text), for
// the tests of the thumbnail-cache entries.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

namespace icontest {

// keyword -> text of every tEXt chunk; empty when the file is no PNG.
inline QMap<QString, QString> PngTextChunks(const QString& path)
{
    QMap<QString, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QByteArray d = file.readAll();
    if (!d.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return texts;
    qsizetype i = 8;
    while (i + 12 <= d.size()) {
        const auto byte = [&d](qsizetype at) { return quint32(quint8(d.at(at))); };
        const quint32 length = (byte(i) << 24) | (byte(i + 1) << 16) | (byte(i + 2) << 8) | byte(i + 3);
        const QByteArray type = d.mid(i + 4, 4);
        if (i + 12 + qsizetype(length) > d.size())
            break;
        if (type == "tEXt") {
            const QByteArray body = d.mid(i + 8, length);
            const qsizetype nul = body.indexOf('\0');
            if (nul > 0)
                texts.insert(QString::fromLatin1(body.left(nul)), QString::fromLatin1(body.mid(nul + 1)));
        }
        i += 12 + qsizetype(length);
    }
    return texts;
}

}  // namespace icontest
