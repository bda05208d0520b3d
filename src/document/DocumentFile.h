#pragma once

// The gallery document file: an AppleSingle file (type "QuLd", creator
// "QuLa") whose resource fork holds the items, the picture folder, the page
// title, every gallery setting and the selected template.  Saved documents
// take the file-name extension ".quillary"; reading goes by the content.
// The picture folder is found as an alias finds its item: at the path its
// record holds, else, once it was renamed or moved with the document, at the
// same place relative to the document as when it was saved (its items at
// their places in it).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "framework/FolderItem.h"

namespace RizadiFichiers {

// The file-name extension of saved documents, with its dot.
inline const QString kDocumentExtension = QStringLiteral(".quillary");
// Mac type and creator of gallery documents.
inline const QString kDocumentType = QStringLiteral("QuLd");
inline const QString kDocumentCreator = QStringLiteral("QuLa");

// Whether `item` is a gallery document, as the desktop's type tells it: a
// file of type "QuLd" and creator "QuLa", by its Finder info or, where the
// file carries none (a copy, a download, a mail attachment), by its content.
// A file named with the document extension that carries no Finder info is
// taken too, so that reading it says what is wrong with it.
bool IsGalleryDocument(const framework::FolderItem& item);

// Decimal text as documents store integers, and its reading: the leading
// sign and digits of the text; 0 for a missing or non-numeric text;
// clamped to the 32-bit range.
QByteArray DecimalText(qint32 value);
qint32 ReadDecimal(const QByteArray& text);

// The bytes of an empty classic resource fork (no type, no resource).
QByteArray EmptyResourceFork();

} // namespace RizadiFichiers
