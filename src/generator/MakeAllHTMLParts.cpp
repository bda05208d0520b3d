// The page parts every page shares: HEAD block, title line, made-with badge
// and the caption under a picture.
#include "generator/MakeAllHTML.h"

#include <QFile>
#include <QImageReader>

#include "app/base/RizadiErreurs.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "framework/Fonts.h"
#include "framework/RegularFiles.h"
#include "generator/PageParts.h"
#include "generator/RizadiHTML.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

using framework::FolderItem;
using RizadiHTML::PageStream;

namespace {

// A setting that is written as HTML inside an attribute value: its entities
// are kept, but nothing in it may end the value or open a tag.
QString attributeSafe(const QString& text)
{
    // The ampersand is not in the switch, so an entity already typed in the setting passes through
    // whole, while both quote marks are replaced because the value could be set in either kind.
    // Line ends become spaces to keep the tag on one line: a CR LF pair gives two spaces.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'\n':
        case u'\r': out += QLatin1Char(' '); break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

namespace generator {

// Leaves the HEAD element open on purpose: EcrireHEAD adds its script tags after this and then
// writes the closing tag. Another caller has to close it too.
void WriteHeadStart(PageStream& stream, const QString& title, bool indexPage, const QString& refresh, qint32 delay)
{
    stream.WriteLine(QStringLiteral("<HEAD>"));
    stream.WriteLine(QLatin1String("<TITLE>") + RizadiHTML::Htmlize(title) + QLatin1String("</TITLE>"));
    // The charset is fixed here, so the bytes the stream writes must be readable as ISO-8859-1 or
    // accented letters show wrong in the browser.
    stream.WriteLine(QStringLiteral("<META http-equiv=\"content-type\" content=\"text/html;charset=ISO-8859-1\">"));
    stream.WriteLine(QStringLiteral("<META name=\"generator\" content=\"Quillary\">"));
    if (!RizadiStrings::Keywords.isEmpty())
        stream.WriteLine(QLatin1String("<META name=\"keywords\" content=\"") + attributeSafe(RizadiStrings::Keywords) +
                         QLatin1String("\">"));
    if (!RizadiStrings::HTMLDescription.isEmpty())
        stream.WriteLine(QLatin1String("<META name=\"description\" content=\"") +
                         attributeSafe(RizadiStrings::HTMLDescription) + QLatin1String("\">"));
    // Just the index page opens picture windows, so the function is left out elsewhere. It opens a
    // window with the fixed name "window", which means a second click reuses the window already
    // open instead of adding one; tx and ty are its width and height in pixels.
    if (indexPage && RizadiStrings::PutTargetWindow == 2) {
        stream.WriteLine(QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">"));
        // The script body sits inside an HTML comment so that a browser without script support
        // does not show it as text. The closing marker has to start with two slashes, or the
        // script engine would try to run it.
        stream.WriteLine(QStringLiteral("<!-- start script//"));
        stream.WriteLine(QStringLiteral("function OpenWindow(link,tx,ty)"));
        stream.WriteLine(QStringLiteral("{"));
        stream.WriteLine(QStringLiteral(
            "window.open(link,\"window\",'toolbar=no,location=no,scrolling=yes,directories=no,status=no,"
            "menubar=no,scrollbars=yes,resizable=yes,width='+ tx + ',height=' + ty);"));
        stream.WriteLine(QStringLiteral("}"));
        stream.WriteLine(QStringLiteral("// end of script -->"));
        stream.WriteLine(QStringLiteral("</SCRIPT>"));
    }
    // HeadHead goes out as typed when HTMLinEntetePiedPage is set, and is passed through Htmlize
    // otherwise. The same setting governs the header and footer text of the picture pages.
    if (!RizadiHTML::HeadHead.isEmpty())
        stream.WriteLine(RizadiStrings::HTMLinEntetePiedPage ? RizadiHTML::HeadHead
                                                              : RizadiHTML::Htmlize(RizadiHTML::HeadHead));
    // An empty address means no automatic move to another page, and delay is then ignored. With
    // delay 5 and refresh "b.html" the content value reads "5;URL=b.html", the delay being in
    // seconds.
    if (!refresh.isEmpty())
        stream.WriteLine(QLatin1String("<meta http-equiv=\"refresh\" content=\"") + QString::number(delay) +
                         QLatin1String(";URL=") + attributeSafe(refresh) + QLatin1String("\">"));
}

QString TextTitleLine()
{
    // The plus sign makes the size relative to the browser's base font: TextSize 2 gives "+2", two
    // steps larger. The FACE value is left without its closing quote here; whichever piece comes
    // next, the colour or the end of the tag, begins with that quote, so the pieces must keep this
    // order.
    QString line = QLatin1String("<P><div align=\"center\"><FONT SIZE=\"+") + QString::number(RizadiStrings::TextSize) +
                   QLatin1String("\" FACE=\"") + RizadiHTML::AttrEscape(framework::FontFamilyAt(RizadiStrings::police));
    if (RizadiStrings::PutColorTitle)
        line += QLatin1String("\" color=\"#") + RizadiHTML::Color2HTMLColor(RizadiHTML::ColorTitle);
    line += QLatin1String("\">") + RizadiHTML::Htmlize(RizadiStrings::PageTitle) + QLatin1String("</FONT></div></P>");
    return line;
}

QString SupportLine(const QString& pictureAddress)
{
    // The product address serves twice, as the link's target and as its title. The text argument
    // stays empty because the badge picture is what the reader clicks.
    const QString address = MakeAllHTMLText::ProductPage;
    return QLatin1String("<P><div align=\"center\">") +
           RizadiHTML::HtmlLink(address, QString(), address, QString(), QString(), pictureAddress,
                                QString::number(RizadiFichiers::wSupport), QString::number(RizadiFichiers::hSupport),
                                RizadiStrings::ThumbsBorder, true) +
           QLatin1String("</div></P>");
}

}  // namespace generator

void MakeAllHTML::EcrireHEAD(PageStream& stream, const QString& title, bool indexPage, const QString& refresh,
                             qint32 delay)
{
    // A failure while writing the head is reported here and goes no further, so the caller carries
    // on with the body of the page.
    try {
        generator::WriteHeadStart(stream, title, indexPage, refresh, delay);
        // The scripts are copied into "js" of the picture folder: address
        // them from the page's own folder.
        const qint32 mode = RizadiHTML::ImagesInHTML;
        // Mode 4 needs the lightbox script and style sheet alone; mode 5 puts two libraries in
        // front of them. The order matters: scriptaculous is built on prototype and must load
        // after it, and its load parameter limits it to the effects and builder modules.
        if (mode == 4 || mode == 5) {
            const QString js = RizadiHTML::OSize(indexPage ? Dif_IdxF_ImgF : Dif_HTMLF_ImgF) +
                               QLatin1String("js/");
            if (mode == 5) {
                stream.WriteLine(QLatin1String("<script type=\"text/javascript\" src=\"") + js +
                                 QLatin1String("prototype.js\"></script>"));
                stream.WriteLine(QLatin1String("<script type=\"text/javascript\" src=\"") + js +
                                 QLatin1String("scriptaculous.js?load=effects,builder\"></script>"));
            }
            stream.WriteLine(QLatin1String("<script type=\"text/javascript\" src=\"") + js +
                             QLatin1String("lightbox.js\"></script>"));
            stream.WriteLine(QLatin1String("<link rel=\"stylesheet\" href=\"") + js +
                             QLatin1String("lightbox.css\" type=\"text/css\" media=\"screen\" />"));
        }
        stream.WriteLine(QStringLiteral("</HEAD>"));
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("ECRHAD"));
    }
}

void MakeAllHTML::EcrireTitle(const FolderItem& folder, PageStream& stream, bool indexPage,
                              const QString& filesPrefix)
{
    // The index page follows TitlePut alone. A picture page needs TitleInImage and also drops its
    // title when pictures open in their own window (PutTargetWindow 2).
    const bool wanted = indexPage ? RizadiStrings::TitlePut
                                  : (RizadiHTML::TitleInImage && RizadiStrings::PutTargetWindow != 2);
    if (!wanted)
        return;
    QString line;
    if (RizadiStrings::TitleAsBanner) {
        if (folder.IsNil())
            throw framework::NilObjectException(QStringLiteral("no picture folder"));
        // The banner of this run's files folder.
        const FolderItem files = FilesFolder.IsNil()
                                     ? RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::FilesFolderName, folder)
                                     : FilesFolder;
        const FolderItem banner = files.IsNil() ? FolderItem() : files.Child(QStringLiteral("banner.png"));
        if (!banner.IsNil() && banner.Exists()) {
            // The file is declared before the reader so that it outlives it, since the reader
            // holds a bare pointer to it. When the file can't be opened the pointer is null, and
            // size stays invalid without the reader being asked. A missing or unreadable banner
            // thus leaves the line empty, with no fall back to the text title.
            const std::unique_ptr<QFile> file =
                framework::OpenRegularQFile(banner.AbsolutePath(), framework::kMaxPictureBytes);
            QImageReader reader(file.get());
            const QSize size = file ? reader.size() : QSize();
            if (size.isValid() && reader.canRead())
                line = QLatin1String("<div align=\"center\"><IMG SRC=\"") +
                       RizadiHTML::OSize(filesPrefix + QLatin1String("banner.png")) + QLatin1String("\" width=\"") +
                       QString::number(size.width()) + QLatin1String("\" height=\"") +
                       QString::number(size.height()) + QLatin1String("\"></div>");
        }
    } else {
        line = generator::TextTitleLine();
    }
    stream.WriteLine(line);
}

void MakeAllHTML::EcrireSupport(PageStream& stream, const FolderItem& folder, bool indexPage,
                                const QString& filesPrefix)
{
    if (!indexPage || !RizadiHTML::Support)
        return;
    if (folder.IsNil())
        throw framework::NilObjectException(QStringLiteral("no picture folder"));
    const FolderItem files = FilesFolder.IsNil()
                                 ? RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::FilesFolderName, folder)
                                 : FilesFolder;
    if (files.IsNil())
        throw framework::NilObjectException(QStringLiteral("no files folder"));
    // Done before the line is written, as that line names support.jpg in this same folder and
    // gives its width and height.
    generator::CreateSupport(files);
    stream.WriteLine(generator::SupportLine(RizadiHTML::OSize(filesPrefix + QLatin1String("support.jpg"))));
}

QString MakeAllHTML::LegendeInImage(qint32 /*index*/, const QString& name, qint32 width, qint32 height,
                                    const QString& size, const QString& description)
{
    // Each part brings its own leading line break, so any mix of settings can be joined without a
    // separator, and the result is empty when all are off. With the last three on, name "a.html",
    // 800 by 600 and size "12 KB" give three lines: a.html, 800x600 and (12 KB).
    QString out;
    if (!description.isEmpty() && RizadiHTML::PutDescriptionInImage)
        out += QLatin1String("<br>") + RizadiHTML::Htmlize(description);
    if (RizadiHTML::ImagesAndTextsInImage)
        out += QLatin1String("<br>") + RizadiHTML::Htmlize(name);
    if (RizadiHTML::ImagesDimensionsInImage)
        out += QLatin1String("<br>") + QString::number(width) + QLatin1Char('x') + QString::number(height);
    if (RizadiHTML::FilesSizesInImage)
        out += QLatin1String("<br>(") + RizadiHTML::Htmlize(size) + QLatin1Char(')');
    return out;
}
