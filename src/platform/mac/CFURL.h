#pragma once
// File URLs: made from a path (POSIX, or an HFS colon path), from a
// file-system reference or from a folder item, and turned back into a
// reference, a folder item or the URL's text.
#include "framework/FolderItem.h"
#include "platform/mac/CFObject.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace mac {

class CFString;
class FSRef;

class CFURL : public CFObject {
public:
    // Path styles: 0 POSIX (a relative path is taken from the current
    // folder), 1 HFS; another style or an empty path makes no URL and raises
    // CFNilObjectException("Constructor", "CFURL"). A nil path raises
    // NilObjectException.
    CFURL(const CFString* path, std::int32_t pathStyle, bool isDirectory);
    CFURL(const QString& path, std::int32_t pathStyle, bool isDirectory);
    // The URL of the item a reference names; a nil reference raises
    // CFNilObjectException("Constructor", "CFURL").
    explicit CFURL(const FSRef* ref);
    // The URL of an existing item (a nil or missing one raises FSRefException).
    explicit CFURL(const framework::FolderItem& item);
    CFURL(CFReference reference, bool retain);

    // The reference of the item at the URL; nil when there is none.
    std::shared_ptr<FSRef> GetFSRef() const;
    // The URL's text ("file:///..."), a new wrapper each time.
    std::shared_ptr<CFString> GetString() const;
    // The item at the URL; NilObjectException when there is none.
    framework::FolderItem GetFolderItem() const;
    explicit operator framework::FolderItem() const { return GetFolderItem(); }
    // Gives back the held URL first; when the item yields no reference the
    // wrapper is left without a URL.
    void Operator_Convert(const framework::FolderItem& item);
};

}  // namespace mac
