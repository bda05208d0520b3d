#pragma once
// The parts of the preview page that follow the preview's own rules: the
// items of the first page, the thumbnail and caption cells, the list line
// and the slideshow link. See PreviewHTMLPage.h.
#include <QString>
#include <QStringList>

#include <vector>

#include "document/MyImageItemType.h"
#include "framework/FolderItem.h"

namespace preview {

// The items of the first index page of `folder`: its accepted files in the
// folder's order, at most NumberImagePage of them when index pages are
// limited, measured (size in pixels, size text, thumbnail size) and with
// their descriptions. Entries 0 to `last` are filled; `last` is -1 when the
// page has no item.
struct PageItems {
    std::vector<MyImageItemRef> list;
    qint32 last = -1;
};
PageItems FirstPageItems(const framework::FolderItem& folder);

// The thumbnail cell of an item: the picture file itself drawn at its
// thumbnail size inside a link to the picture's page (an empty link when
// thumbnails are off), or a movie's small player; framed when a frame set
// is chosen.
QStringList ThumbnailCell(const MyImageItemType& item, const QString& pagePrefix);
// The caption cell of an item (its caption text linked to its page).
QStringList CaptionCell(const MyImageItemType& item, const QString& pagePrefix);
// The list layout's one line: a link per item, nothing between them.
QString ListLine(const PageItems& items, const QString& pagePrefix);
// The line that links to the first slideshow page.
QString SlideshowLine(const QString& pagePrefix, qint32 digits);

// The address of an item's picture page and the tip text of its links.
QString PageLink(const MyImageItemType& item, const QString& pagePrefix);
QString TipText(const MyImageItemType& item);

}  // namespace preview
