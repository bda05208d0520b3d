#pragma once
// RizadiHTML: the gallery settings and the preference that shape the pages.
// (The HTML helpers of the module live with the generator.)
// Zero-initialised until the settings are reset or read; colours start black.
#include <QColor>
#include <QString>
#include <QtGlobal>

namespace RizadiHTML {

// Page colours and texts
inline QColor ColorHTML{0, 0, 0};        // page background
inline QColor ColorTEXT{0, 0, 0};        // text
inline QColor ColorLink{0, 0, 0};        // unvisited links
inline QColor ColorLinkVisit{0, 0, 0};   // visited links
inline QColor ColorLinkActif{0, 0, 0};   // active links
inline QString HeadHead;                 // text added to the HEAD part
inline QString Entete;                   // header of the index pages
inline QString PiedPage;                 // footer of the index pages

// Title
inline QColor ColorTitle{0, 0, 0};       // title colour, text and banner
inline bool TitleInImage = false;        // the picture pages show the gallery title

// Thumbnail table
inline qint32 CellPadding = 0;
inline qint32 CellSpacing = 0;

// Picture pages
inline qint32 ImagesInHTML = 0;          // 0 file, 1 page per picture, 2 PHP, 3 ASP, 4 lightbox, 5 lightbox 2
inline qint32 LinksInImageHTML = 0;      // 0 none, 1 before, 2 after, 3 both
inline qint32 LinksOnImages = 0;         // 0 none, 1 prev, 2 next, 3 index, 4 file, 5 original, 6 custom
inline QString PersonnalizedLink;        // the custom link's address
inline qint32 ImagesBorder = 0;          // picture border on picture and slideshow pages
inline bool ImagesAndTextsInImage = false;
inline bool ImagesDimensionsInImage = false;
inline bool FilesSizesInImage = false;
inline bool PutDescriptionInImage = false;
inline bool InsertTextWhenNoImage = false;  // text links only where no button picture

// Decorations
inline bool BackPlaneFixed = false;      // the backplane does not scroll

// Preference: the made-with badge under every index page.
inline bool Support = false;

}  // namespace RizadiHTML
