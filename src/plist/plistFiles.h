#pragma once
// The file work of the property-list file object in one place: reading a
// whole file, writing one atomically, the text decoding, and the conversion
// between the binary and the XML form of a property list (in memory, through
// libplist; no external program, no temporary file).
#include <QByteArray>
#include <QString>

namespace plistFiles {

bool ReadWholeFile(const QString& path, QByteArray& bytes);
// Writes through a temporary file in the same folder and a rename; on failure
// the old file is untouched.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8; otherwise Latin-1, so that every byte
// comes back unchanged when the text is encoded the same way (`latin1` set).
QString DecodeText(const QByteArray& bytes, bool& latin1);
// A binary property list as the XML text of the same list; false when the
// bytes are not a binary list whose top level is a dictionary.
bool BinaryToXml(const QByteArray& binary, QString& xml);
// XML property-list text as a binary list; false when it cannot be parsed.
bool XmlToBinary(const QByteArray& xml, QByteArray& binary);

}  // namespace plistFiles
