#pragma once
// The file work of the property-list file object in one place: reading a
// whole file, the text decoding, and the conversion
// between the binary and the XML form of a property list (in memory, through
// libplist; no external program, no temporary file).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <plist/plist.h>

namespace plistFiles {

// The whole file, when it is a regular file of at most
// framework::kMaxListBytes; false, with the reason in `error`, otherwise.
bool ReadWholeFile(const QString& path, QByteArray& bytes, QString* error = nullptr);
// The text of an XML list, decoded as XML readers decode it: UTF-16 or
// UTF-32 when the bytes say so (a byte order mark, or zero bytes beside the
// first "<"), else in the encoding its XML declaration names, else UTF-8.
// Bytes that are not UTF-8 where UTF-8 is meant (files of older versions)
// are taken one a character, as are those of a Latin-1 list, so that every
// byte comes back unchanged when the text is encoded the same way
// (`latin1`). `otherEncoding`: neither UTF-8 nor Latin-1 (the text is
// empty when the encoding is one this system does not know).
struct DecodedText {
    QString text;
    bool latin1 = false;
    bool otherEncoding = false;
};
DecodedText DecodeText(const QByteArray& bytes);
// Whether the XML declaration at the start of `bytes` names Latin-1.
bool DeclaresLatin1(const QByteArray& bytes);
// The most XML a binary list may expand to. A binary list names its objects
// by number and may name one object many times: a few hundred bytes can
// stand for more entries than memory holds.
constexpr qint64 kMaxExpandedBytes = qint64(64) << 20;
// The reason given for content nested deeper than plistDict::kMaxDepth.
QString TooDeepText();
// What a binary list may hold beyond what its conversion to XML takes: a
// top object other than a dictionary, and UTF-16 texts holding NUL
// characters as values (libplist gives them whole, by pointer and length).
struct BinaryRules {
    bool anyTop = false;
    bool nulInValues = false;
};
// Why a binary list must not be converted: the empty text when it may be.
// Walks the object table once (each object's expanded size is worked out
// once and reused), so it costs no more than the file's own size: refuses
// a list whose XML would pass kMaxExpandedBytes (the most an XML list may
// be: measured by what the list holds, each text as it is written in UTF-8
// with its entities, data in base64, every other value and tag within a few
// bytes, each object as often as it is named), whose containers nest more
// than plistDict::kMaxDepth levels deep, whose table is damaged or names an
// object inside itself ("Not a plist file"), or a text holding a NUL
// character that the rules do not let through (an ASCII text or a key
// never: libplist reads the one only up to the NUL, and aborts on the other).
QString CheckBinaryExpansion(const QByteArray& binary, const BinaryRules& rules = {});
// A binary property list as the XML text of the same list, each date with
// its year in four digits (the year 1 as "0001"); false, with the reason in
// `whyNot`, when CheckBinaryExpansion refuses it, when the bytes are not a
// binary list whose top level is a dictionary ("Not a plist file"), or when
// a date lies before the year 1 or after 9999, which no XML list holds.
bool BinaryToXml(const QByteArray& binary, QString& xml, QString* whyNot = nullptr);
// XML property-list text as a binary list; false when it cannot be parsed.
bool XmlToBinary(const QByteArray& xml, QByteArray& binary);

// A property list, XML or binary, read into libplist's tree (the caller
// frees it with plist_free); nullptr, with the reason in `whyNot`, for bytes
// that are not one or that libplist would read wrongly or not at all: a
// binary list that CheckBinaryExpansion refuses (any top object allowed, NUL
// characters in values let through), an XML text holding a NUL byte, or
// containers nested more than plistDict::kMaxDepth levels deep.
plist_t ParseList(const QByteArray& bytes, QString* whyNot);
// Why `bytes` are not a property list whose top object is a dictionary, as
// the strictest readers of property lists take one ("line 3: a key without
// a value"): the empty text when they are one. XML must be well-formed in
// the encoding its head declares, stand in a <plist> element and hold only
// the elements of property lists in their places (a dictionary's keys each
// followed by one value, no text between elements), integers, reals and
// dates in their forms and data in base64, nested at most
// plistDict::kMaxDepth levels (plistFiles::ReadXmlList, without its
// allowances), with nothing that ScreenXmlText refuses. A binary list must
// be one that BinaryToXml converts.
QString CheckList(const QByteArray& bytes);

// The text of a string or key node of a tree that ParseList made, read by
// pointer and length where libplist allows it (NUL characters included).
QString NodeText(plist_t node);

}  // namespace plistFiles
