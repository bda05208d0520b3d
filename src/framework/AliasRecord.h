#pragma once
// Alias records: how a document remembers a folder. Ours is a tagged record
// holding the POSIX absolute path in UTF-8; records made on the Mac (binary
// Alias Manager records, or bare HFS colon paths) are read for the path they
// carry and converted to POSIX.
#include "framework/FolderItem.h"

#include <QByteArray>

namespace framework {

namespace AliasRecord {
// The record for `item` (empty for the nil item).
QByteArray Encode(const FolderItem& item);
// The item a record names; the nil item for anything that is not a record
// (empty, garbage, truncated, a path more than 512 folders deep). The item
// need not exist.
FolderItem Decode(const QByteArray& record);
}  // namespace AliasRecord

}  // namespace framework
