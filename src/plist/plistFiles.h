#pragma once
// The file work of the property-list file object in one place: reading a
// whole file, the text decoding, and the conversion
// between the binary and the XML form of a property list (in memory, through
// libplist; no external program, no temporary file).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace plistFiles {

bool ReadWholeFile(const QString& path, QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8; otherwise Latin-1, so that every byte
// comes back unchanged when the text is encoded the same way (`latin1` set).
QString DecodeText(const QByteArray& bytes, bool& latin1);
// The most XML a binary list may expand to. A binary list names its objects
// by number and may name one object many times: a few hundred bytes can
// stand for more entries than memory holds.
constexpr qint64 kMaxExpandedBytes = qint64(64) << 20;
// The reason given for content nested deeper than plistDict::kMaxDepth.
QString TooDeepText();
// Why a binary list must not be converted: the empty text when it may be.
// Walks the object table once (each object's expanded size is worked out
// once and reused), so it costs no more than the file's own size: refuses
// a list whose XML would pass kMaxExpandedBytes, whose containers nest more
// than plistDict::kMaxDepth levels deep, or whose table is damaged or
// names an object inside itself ("Not a plist file").
QString CheckBinaryExpansion(const QByteArray& binary);
// A binary property list as the XML text of the same list; false, with the
// reason in `whyNot`, when CheckBinaryExpansion refuses it or the bytes are
// not a binary list whose top level is a dictionary ("Not a plist file").
bool BinaryToXml(const QByteArray& binary, QString& xml, QString* whyNot = nullptr);
// XML property-list text as a binary list; false when it cannot be parsed.
bool XmlToBinary(const QByteArray& xml, QByteArray& binary);

}  // namespace plistFiles
