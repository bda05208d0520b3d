#pragma once
// Page parts that the generated pages and the HTML preview's page share:
// the start of the HEAD block, the text title line and the made-with badge
// line. They read the settings at each call and keep nothing.
#include <QString>
#include <QtGlobal>

#include "generator/PageStream.h"

namespace generator {

// The HEAD block from "<HEAD>" through the extra head text and the timed
// refresh line (none when `refresh` is empty); the caller writes what
// follows and "</HEAD>". `title` is unescaped. The pop-up window script is
// written on index pages when pictures open in a script window.
void WriteHeadStart(RizadiHTML::PageStream& stream, const QString& title, bool indexPage,
                    const QString& refresh, qint32 delay);

// The title line of the gallery title as text: its font size step, font,
// colour (when wanted) and the escaped title.
QString TextTitleLine();

// The made-with badge line: a centred link to the product page around the
// badge picture at `pictureAddress` (escaped), of the size of the last
// badge written.
QString SupportLine(const QString& pictureAddress);

}  // namespace generator
