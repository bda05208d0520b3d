#include "plist/plistFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <plist/plist.h>

#include <limits>

namespace plistFiles {

bool ReadWholeFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString DecodeText(const QByteArray& bytes, bool& latin1) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    latin1 = utf8.hasError();
    return latin1 ? QString::fromLatin1(bytes) : text;
}

bool BinaryToXml(const QByteArray& binary, QString& xml) {
    if (binary.size() > std::numeric_limits<uint32_t>::max()) return false;
    plist_t node = nullptr;
    plist_from_bin(binary.constData(), static_cast<uint32_t>(binary.size()), &node);
    if (!node) return false;
    const bool isDict = plist_get_node_type(node) == PLIST_DICT;
    char* text = nullptr;
    uint32_t length = 0;
    if (isDict) plist_to_xml(node, &text, &length);
    plist_free(node);
    if (!text) return false;
    xml = QString::fromUtf8(text, static_cast<qsizetype>(length));
    plist_to_xml_free(text);
    return true;
}

bool XmlToBinary(const QByteArray& xml, QByteArray& binary) {
    if (xml.size() > std::numeric_limits<uint32_t>::max()) return false;
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &node);
    if (!node) return false;
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    plist_free(node);
    if (!bytes) return false;
    binary = QByteArray(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return true;
}

}  // namespace plistFiles
