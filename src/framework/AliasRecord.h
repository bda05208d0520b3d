#pragma once
// Alias records: how a document remembers a folder. Ours is a tagged record
// holding the POSIX absolute path in UTF-8 and, in its second version, the
// item's device and inode; records made on the Mac (binary Alias Manager
// records, or bare HFS colon paths) are read for the path they carry and
// converted to POSIX.
#include "framework/FolderItem.h"

#include <QByteArray>

namespace framework {

namespace AliasRecord {
// The record for `item` (empty for the nil item): its path alone.
QByteArray Encode(const FolderItem& item);
// The record for `item` with its identity (device and inode) when it exists,
// so that resolving it can tell the item from another one made at its path
// after it moved (a plain record, as Encode's, when it does not exist).
QByteArray EncodeWithIdentity(const FolderItem& item);
// The item a record names; the nil item for anything that is not a record
// (empty, garbage, truncated, a path more than 512 folders deep). The item
// need not exist.
FolderItem Decode(const QByteArray& record);

// What is at the path of a record now.
enum class Target {
    Same,       // the item the record was made of
    Unchecked,  // an item, but the record keeps no identity to compare (older or Mac records)
    Missing,    // nothing
    Replaced,   // another item than the one the record was made of
};
struct Resolution {
    FolderItem item;  // nil when the record is none (as Decode)
    Target target = Target::Missing;
};
Resolution Resolve(const QByteArray& record);
}  // namespace AliasRecord

}  // namespace framework
