#pragma once
// Pieces of markup shared by the picture, server and slideshow pages: the
// movie player line, the sound player block, the server-side expressions of
// images.php / images.asp, the custom link and the arrow buttons' names.
#include <QString>
#include <QtGlobal>

namespace generator {

// The movie line: the QuickTime OBJECT/EMBED player, with an HTML5 <video>
// around the EMBED so that current browsers play the movie; then
// "</P>" and "<A name="NOFOCUS"></A>". `address` is already escaped.
// `autoplay` is the EMBED's autoplay value (slideshow pages: true).
QString MovieLine(const QString& address, qint32 width, qint32 height, qint32 border, bool autoplay);

// The sound player put in front of a picture's caption (it ends the
// picture's link; the caller opens the second link after it), with an HTML5
// <audio> around the EMBED. `address` is already escaped.
QString SoundBlock(const QString& address, qint32 width, qint32 border);

// The server-side expressions of the PHP or ASP picture page. Each echoes
// its query parameter made safe for where it lands: `img` percent-encoded
// for an address, `width` and `height` as whole numbers, and `indexFile` the
// file name of the index page the request names (digits only; page 1 is
// `indexName` itself).
struct ServerExpressions {
    QString img;
    QString width;
    QString height;
    QString indexFile;
};
ServerExpressions ServerPageExpressions(bool php, const QString& indexName);

// The user's custom picture link, made fit for an attribute value; a
// script address (javascript:, vbscript:, data:) gives the empty text.
QString SafeCustomLink(const QString& link);

// The name under which the chosen arrow set's "previous" or "next" button
// is copied into the files folder (set name followed by the file's name);
// throws NilObjectException when the set has no such button.
QString ArrowSiteName(const QString& which);

}  // namespace generator
