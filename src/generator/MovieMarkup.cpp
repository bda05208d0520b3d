// Movie, sound and server-page markup of the picture pages.
#include "generator/MovieMarkup.h"

#include <QFileInfo>

#include "generator/MakeAllHTML.h"
#include "generator/RizadiHTML.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"

namespace generator {

// Builds pieces of page markup as strings: players for movies and sounds, server expressions that
// read the page's request, and a checked custom link. The two players nest their tags, so a
// browser that cannot use the outer one falls back to the one inside it. Addresses go into the
// players as given, so the caller must pass them already encoded, as the slideshow does with
// OSize. Nothing is kept between calls.
QString MovieLine(const QString& address, qint32 width, qint32 height, qint32 border, bool autoplay)
{
    const QString w = QString::number(width);
    const QString h = QString::number(height);
    QString s = QStringLiteral("<P><OBJECT CODEBASE=\"") + MakeAllHTMLText::QuickTimeCabinet +
                QStringLiteral("\" CLASSID=\"clsid:02BF25D5-8C17-4B23-BC80-D3488ABDDC6B\" width=\"") + w +
                QStringLiteral("\" height=\"") + h + QStringLiteral("\">") + QStringLiteral("<PARAM name=\"SRC\" value=\"") +
                address + QStringLiteral("\"><PARAM name=\"CONTROLLER\" value=\"true\">") +
                QStringLiteral("<PARAM name=\"scale\" value=\"Aspect\"><PARAM name=\"AUTOPLAY\" value=\"true\">") +
                QStringLiteral("<PARAM name=\"border\" value=\"0\"><PARAM name=\"target\" value=\"myself\">") +
                QStringLiteral("<PARAM name=\"href\">");
    s += QStringLiteral("<video src=\"") + address + QStringLiteral("\" width=\"") + w + QStringLiteral("\" height=\"") +
         h + (autoplay ? QStringLiteral("\" controls autoplay>") : QStringLiteral("\" controls>"));
    s += QStringLiteral("<EMBED height=\"") + h + QStringLiteral("\" autoplay=\"") +
         (autoplay ? QStringLiteral("true") : QStringLiteral("false")) +
         QStringLiteral("\" target=\"myself\" bgcolor=\"#000000\" ") +
         QStringLiteral("controller=\"true\" scale=\"Aspect\" pluginspage=\"") + MakeAllHTMLText::QuickTimeDownload +
         QStringLiteral("\" width=\"") + w + QStringLiteral("\" border=\"") + QString::number(border) +
         QStringLiteral("\" src=\"") + address + QStringLiteral("\"></EMBED>");
    s += QStringLiteral("</video></OBJECT>") + QStringLiteral("</P>") + QStringLiteral("<A name=\"NOFOCUS\"></A>");
    return s;
}

// The string starts by closing an A element, so the caller must have a link open, and the player
// then stands outside it. Only the width varies; the height is fixed at 16.
QString SoundBlock(const QString& address, qint32 width, qint32 border)
{
    const QString w = QString::number(width);
    return QStringLiteral("</A><br><OBJECT CODEBASE=\"") + MakeAllHTMLText::QuickTimeCabinet +
           QStringLiteral("\" CLASSID=\"clsid:02BF25D5-8C17-4B23-BC80-D3488ABDDC6B\" width=\"") + w +
           QStringLiteral("\" height=\"16\">") + QStringLiteral("<PARAM name=\"SRC\" value=\"") + address +
           QStringLiteral("\"><PARAM name=\"CONTROLLER\" value=\"true\">") +
           QStringLiteral("<PARAM name=\"scale\" value=\"Aspect\"><PARAM name=\"AUTOPLAY\" value=\"true\">") +
           QStringLiteral("<PARAM name=\"border\" value=\"0\"><PARAM name=\"target\" value=\"myself\">") +
           QStringLiteral("<PARAM name=\"href\">") + QStringLiteral("<audio src=\"") + address +
           QStringLiteral("\" controls>") +
           QStringLiteral("<EMBED height=\"16\" autoplay=\"false\" target=\"myself\" bgcolor=\"#000000\" ") +
           QStringLiteral("controller=\"true\" scale=\"Aspect\" pluginspage=\"") + MakeAllHTMLText::QuickTimeDownload +
           QStringLiteral("\" width=\"") + w + QStringLiteral("\" border=\"") + QString::number(border) +
           QStringLiteral("\" src=\"") + address + QStringLiteral("\"></EMBED></audio></OBJECT>");
}

// Returns text that the web server evaluates at each request, in PHP or in ASP, from the
// parameters img, width, height and index. For the index file, a number is put between body and
// extension, except that 1 gives the plain index name: with body "index" and extension "html", 3
// gives "index3.html".
ServerExpressions ServerPageExpressions(bool php, const QString& indexName)
{
    // The parts of the index name are OSize'd: letters, digits, "%", ".",
    // "/" and ":" only, so they can stand inside a quoted server string.
    const QString first = RizadiHTML::OSize(indexName);
    const QString body = RizadiHTML::OSize(RizadiStrings::GetBodyFromString(indexName));
    const QString ext = RizadiHTML::OSize(RizadiStrings::GetExtensionFromString(indexName));
    ServerExpressions e;
    if (php) {
        e.img = QStringLiteral("<?php echo(rawurlencode(isset($_GET['img']) ? (string)$_GET['img'] : ''));?>");
        // The cast leaves a whole number whatever was sent: "120px" gives 120, "abc" gives 0.
        e.width = QStringLiteral("<?php echo((int)(isset($_GET['width']) ? $_GET['width'] : 0));?>");
        e.height = QStringLiteral("<?php echo((int)(isset($_GET['height']) ? $_GET['height'] : 0));?>");
        // Anything but digits is dropped first, so "3x" counts as 3. With no digit left, the name
        // is body, dot and extension.
        e.indexFile =
            QStringLiteral("<?php $q = preg_replace('/[^0-9]/', '', isset($_GET['index']) ? (string)$_GET['index'] : ''); "
                           "echo(($q !== '' && (int)$q == 1) ? '") +
            first + QStringLiteral("' : '") + body + QStringLiteral("' . $q . '.") + ext + QStringLiteral("');?>");
    } else {
        // URLEncode writes a space as "+", which in a path would be a real plus sign, hence "%20".
        // A plus in the name is already "%2B" by then.
        e.img = QStringLiteral("<%=Replace(Server.URLEncode(Request(\"img\")), \"+\", \"%20\")%>");
        // IsNumeric has to come first, since CDbl raises an error on other text. Fix cuts the
        // fraction: 120.7 gives 120.
        e.width = QStringLiteral("<%If IsNumeric(Request(\"width\")) Then Response.Write(Fix(CDbl(Request(\"width\")))) "
                                 "Else Response.Write(0)%>");
        e.height = QStringLiteral("<%If IsNumeric(Request(\"height\")) Then Response.Write(Fix(CDbl(Request(\"height\")))) "
                                  "Else Response.Write(0)%>");
        // The Ifs are nested because And in VBScript evaluates both sides, and CDbl would fail on
        // text. The second test has its own block, as a statement joined by a colon would belong
        // to the If before it. Unlike in PHP, text that is no number gives the plain index name.
        e.indexFile =
            QStringLiteral("<%qi = \"\" & Request(\"index\") : qn = \"") + body +
            QStringLiteral("\" & Server.URLEncode(qi) & \".") + ext +
            QStringLiteral("\" : If IsNumeric(qi) Then If CDbl(qi) = 1 Then qn = \"") + first +
            QStringLiteral("\"%><%If Not IsNumeric(qi) And qi <> \"\" Then qn = \"") + first +
            QStringLiteral("\"%><%=qn%>");
    }
    return e;
}

// Returns an empty string for a link with one of the three schemes below, else the link escaped
// for an attribute.
QString SafeCustomLink(const QString& link)
{
    // The test works on a copy without case, tabs or line breaks, because browsers ignore these in
    // a scheme: "Java", a tab and "Script:" is still found as "javascript:".
    QString scheme = link.trimmed().toLower();
    scheme.remove(QLatin1Char('\t'));
    scheme.remove(QLatin1Char('\n'));
    scheme.remove(QLatin1Char('\r'));
    if (scheme.startsWith(QLatin1String("javascript:")) || scheme.startsWith(QLatin1String("vbscript:")) ||
        scheme.startsWith(QLatin1String("data:")))
        return QString();
    // The link itself is escaped, not the copy, so its upper and lower case survive.
    return RizadiHTML::AttrEscape(link);
}

QString ArrowSiteName(const QString& which)
{
    return RizadiFichiers::GetDestinationNextPreviousName(which);
}

}  // namespace generator
