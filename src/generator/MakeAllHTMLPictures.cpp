// The pages that show one picture or movie at full size: one page per item,
// or one PHP or ASP page for all of them.
#include "generator/MakeAllHTML.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "generator/MovieMarkup.h"
#include "generator/RizadiHTML.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

using framework::FolderItem;
using RizadiHTML::PageStream;

namespace {

QString link(const QString& href, const QString& text, const QString& title, const QString& picture = QString(),
             const QString& width = QString(), const QString& height = QString(), int border = 0, bool close = true)
{
    // Fixes the two HtmlLink arguments that the pages here leave empty, so callers pass just what
    // differs: text links give a text and no picture, buttons a picture and no text.
    return RizadiHTML::HtmlLink(href, text, title, QString(), QString(), picture, width, height, border, close);
}

// The sound file that goes with a picture: the same name up to its first
// dot with ".wav", beside the picture (in a run for the document's folder
// that is the document's folder; in a run for another folder, that folder).
FolderItem soundOf(MakeAllHTML& job, const FolderItem& file)
{
    const FolderItem folder = file.Parent();
    if (folder.IsNil())
        return FolderItem();
    const QString body = RizadiStrings::GetBodyFromString(file.Name());
    // With an empty body the lookup would be for a file called just ".wav", which belongs to no
    // picture in particular.
    if (body.isEmpty())
        return FolderItem();
    const FolderItem wav = job.ChildOf(folder, body + QLatin1String(".wav"));
    // A folder whose name ends in ".wav" is refused as well; callers need to test for a nil result
    // only.
    return (!wav.IsNil() && wav.Exists() && !wav.Directory()) ? wav : FolderItem();
}

void writeHeaderOrFooter(PageStream& stream, const QString& text)
{
    if (RizadiStrings::EntetePiedPageImagesAsIndex && !text.isEmpty())
        stream.WriteLine(RizadiStrings::HTMLinEntetePiedPage ? text : RizadiHTML::Htmlize(text));
}

}  // namespace

void MakeAllHTML::MakeImagesPages()
{
    try {
        // Modes 2 and 3 write a single server page, PHP for 2 and ASP for 3, and mode 1 writes one
        // page per item. Other modes need no picture pages and leave without touching the progress
        // bar.
        const qint32 mode = RizadiHTML::ImagesInHTML;
        if (mode == 2 || mode == 3) {
            WriteServerPage(mode == 2);
            return;
        }
        if (mode != 1)
            return;
        RizadiInterface::FixMaxProgress(maxi);
        ForgetFolderNames();
        // z is the index of the last item, not the count: with z at 2 the loop writes three pages,
        // and with z at -1 none. An exception from one page ends the loop, so the pages after it
        // are not written in this run.
        for (qint32 i = 0; i <= z; ++i) {
            RizadiInterface::FixValueProgress(i);
            WritePicturePage(i);
            framework::Thread::Yield();
        }
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("MKALIM"));
        RizadiInterface::FixNullProgress();
    }
}

void MakeAllHTML::WritePicturePage(qint32 i)
{
    if (MyHTMLFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("no HTML folder"));
    MyImageItemType& item = Item(i);
    if (item.Chemin.IsNil())
        throw framework::NilObjectException(QStringLiteral("item without a file"));
    // PageNum is shared state of the job and has to be set before indexAnchor is built below,
    // which uses it to name the index page to return to.
    PageNum = PageNumberOfItem(i);

    const QString pageName = PageName(i);
    // An empty address stands for "no neighbour" in the rest of the method. With z at 2, item 0
    // has an empty previous, item 2 an empty next, and item 1 has both.
    const QString previous = i > 0 ? RizadiHTML::OSize(PageName(i - 1)) : QString();
    const QString next = i < z ? RizadiHTML::OSize(PageName(i + 1)) : QString();
    // The index page that lists the item. No index page marks its items
    // with anchors, so the address names the page alone.
    const QString indexAnchor = RizadiHTML::OSize(Dif_HTMLF_IdxF + RizadiHTML::NumeroteIndex(PageNum));
    const QString pictureAddress = RizadiHTML::OSize(DifFold(MyHTMLFolder, item.Chemin));
    const bool popup = RizadiStrings::PutTargetWindow == 2;
    const bool arrows = !RizadiHTML::IsNoneName(RizadiFichiers::NextPreviousName);
    const bool home = !RizadiHTML::IsNoneName(RizadiFichiers::HomeName);
    const QString previousText = RizadiHTML::Htmlize(RizadiStrings::StringPrevious);
    const QString nextText = RizadiHTML::Htmlize(RizadiStrings::StringNext);
    const QString homeText = RizadiHTML::Htmlize(RizadiStrings::StringHome);

    // The navigation line
    QString navigation = QStringLiteral("<P>");
    if (popup) {
        navigation += link(QStringLiteral("javascript:close()"), RizadiHTML::Htmlize(Constantes::TextClose()), QString());
    } else {
        // Checked whenever arrows are wanted, even for a lone item that shows none, because the
        // widths and heights further down are read from these pictures. The throw comes before the
        // page file is touched.
        if (arrows && (RizadiFichiers::PreviousPicture.isNull() || RizadiFichiers::NextPicture.isNull()))
            throw framework::NilObjectException(QStringLiteral("arrow pictures not loaded"));
        if (home && RizadiFichiers::HomePicture.isNull())
            throw framework::NilObjectException(QStringLiteral("home picture not loaded"));
        const QString buttons = RizadiHTML::OSize(Dif_HTMLF_PictF);
        if (!previous.isEmpty() && arrows)
            navigation += link(previous, QString(), previousText,
                               buttons + RizadiHTML::OSize(generator::ArrowSiteName(QStringLiteral("previous"))),
                               QString::number(RizadiFichiers::PreviousPicture.width()),
                               QString::number(RizadiFichiers::PreviousPicture.height())) +
                          QLatin1Char(' ');
        if (home)
            navigation += link(indexAnchor, QString(), homeText, buttons + RizadiHTML::OSize(RizadiFichiers::HomeName),
                               QString::number(RizadiFichiers::HomePicture.width()),
                               QString::number(RizadiFichiers::HomePicture.height())) +
                          QLatin1Char(' ');
        if (!next.isEmpty() && arrows)
            navigation += link(next, QString(), nextText,
                               buttons + RizadiHTML::OSize(generator::ArrowSiteName(QStringLiteral("next"))),
                               QString::number(RizadiFichiers::NextPicture.width()),
                               QString::number(RizadiFichiers::NextPicture.height()));
        if (arrows || home)
            navigation += QLatin1String("<br>");
        // Text links stand in for missing buttons, and are added below existing ones unless
        // InsertTextWhenNoImage is set. With arrows on, no home button and that setting on, the
        // line shows arrow pictures followed by a text link for home alone.
        const bool textLinks = !RizadiHTML::InsertTextWhenNoImage;
        if (!previous.isEmpty() && (!arrows || textLinks))
            navigation += link(previous, previousText, previousText) + QLatin1Char(' ');
        if (!home || textLinks)
            navigation += link(indexAnchor, homeText, homeText) + QLatin1Char(' ');
        if (!next.isEmpty() && (!arrows || textLinks))
            navigation += link(next, nextText, nextText);
    }

    // The picture line
    QString pictureLine;
    // A movie gets its own markup without a link, caption or sound; the link settings below
    // concern still pictures.
    if (RizadiFichiers::FiltrerMovie(item.Chemin)) {
        pictureLine = generator::MovieLine(pictureAddress, item.Width, item.Height, RizadiHTML::ImagesBorder, false);
    } else {
        QString target;
        if (popup) {
            target = QStringLiteral("javascript:close()");
        } else {
            // At either end of the run the missing neighbour is replaced by the index page, so a
            // reader who clicks through with setting 2 lands on the index after the last picture.
            // Values without a case leave target empty.
            switch (RizadiHTML::LinksOnImages) {
            case 1: target = previous.isEmpty() ? indexAnchor : previous; break;
            case 2: target = next.isEmpty() ? indexAnchor : next; break;
            case 3: target = indexAnchor; break;
            case 4: target = pictureAddress; break;
            // The original is looked for under the picture's own file name in the originals
            // folder, so a backup must keep that name for this link to work.
            case 5: target = RizadiHTML::OSize(Dif_HTMLF_OrigF + item.Chemin.Name()); break;
            case 6: target = generator::SafeCustomLink(RizadiHTML::PersonnalizedLink); break;
            default: break;
            }
        }
        QString caption = LegendeInImage(i, pageName, item.Width, item.Height, item.Size, item.Description);
        const FolderItem sound = soundOf(*this, item.Chemin);
        if (!sound.IsNil()) {
            const QString soundAddress = RizadiHTML::OSize(DifFold(MyHTMLFolder, sound));
            caption = generator::SoundBlock(soundAddress, item.Width, RizadiHTML::ImagesBorder) +
                      link(target, QString(), QString(), QString(), QString(), QString(), 0, false) + caption;
        }
        pictureLine = QLatin1String("<P>") +
                      link(target, caption, QString(), pictureAddress, QString::number(item.Width),
                           QString::number(item.Height), RizadiHTML::ImagesBorder) +
                      QLatin1String("</P>");
    }

    // The navigation and picture lines are complete by now, so a missing button picture or item
    // file has already thrown and left an earlier page as it was. MakeRoomForPage has to come
    // before Open, which needs the path.
    PageStream stream;
    const FolderItem page = ChildOf(MyHTMLFolder, pageName);
    if (page.IsNil())
        throw framework::NilObjectException(QStringLiteral("no page file"));
    MakeRoomForPage(page);
    stream.Open(page.AbsolutePath());
    stream.WriteLine(QStringLiteral("<HTML>"));
    EcrireHEAD(stream, pageName, false, QString(), 0);
    stream.WriteLine(RizadiHTML::EcrireCouleurs(Dif_HTMLF_PictF));
    writeHeaderOrFooter(stream, RizadiHTML::Entete);
    stream.WriteLine(QStringLiteral("<div align=\"center\">"));
    EcrireTitle(MyImagesFolder, stream, false, Dif_HTMLF_PictF);
    const qint32 where = RizadiHTML::LinksInImageHTML;
    // In a popup the navigation line holds just the close link, and it is kept for the bottom:
    // with setting 3 it shows once instead of twice. The paragraph opened when navigation was
    // started is closed here, at the point of writing.
    if ((where == 1 || where == 3) && !popup)
        stream.WriteLine(navigation + QLatin1String("</P>"));
    stream.WriteLine(pictureLine);
    if (where == 2 || where == 3)
        stream.WriteLine(navigation + QLatin1String("</P>"));
    EcrireSupport(stream, MyImagesFolder, false, Dif_HTMLF_PictF);
    stream.WriteLine(QStringLiteral("</div>"));
    writeHeaderOrFooter(stream, RizadiHTML::PiedPage);
    stream.WriteLine(QStringLiteral("</BODY>"));
    stream.WriteLine(QStringLiteral("</HTML>"));
    // Write errors surface at Close, so its result must be tested; the exception carries the
    // stream's own error text up to MakeImagesPages, which reports it.
    if (!stream.Close(RizadiStrings::Brows))
        throw framework::IOError(stream.LastError());
}

void MakeAllHTML::WriteServerPage(bool php)
{
    if (MyHTMLFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("no HTML folder"));
    // These are pieces of script that the web server evaluates for each request, which lets one
    // page show any picture. They are appended after OSize has been applied to the folder part and
    // never passed through it, so the script text reaches the page unchanged.
    const generator::ServerExpressions expr = generator::ServerPageExpressions(php, RizadiFichiers::IndexName);
    const bool popup = RizadiStrings::PutTargetWindow == 2;
    const QString indexAddress = RizadiHTML::OSize(Dif_HTMLF_IdxF) + expr.indexFile;
    const QString pictureAddress = RizadiHTML::OSize(Dif_HTMLF_ImgF) + expr.img;

    QString navigation = QStringLiteral("<P>");
    if (popup)
        navigation += link(QStringLiteral("javascript:close()"), RizadiHTML::Htmlize(Constantes::TextClose()), QString());
    else
        navigation += link(indexAddress, RizadiHTML::Htmlize(RizadiStrings::StringHome), QString()) + QLatin1Char(' ');

    QString target;
    if (popup) {
        target = QStringLiteral("javascript:close()");
    } else {
        // Settings 1 and 2, previous and next on the per-item pages, have no case here: this
        // method works without an item index and knows no neighbours. For them target stays empty.
        switch (RizadiHTML::LinksOnImages) {
        case 3: target = indexAddress; break;
        case 4: target = pictureAddress; break;
        case 5: target = RizadiHTML::OSize(Dif_HTMLF_OrigF) + expr.img; break;
        case 6: target = generator::SafeCustomLink(RizadiHTML::PersonnalizedLink); break;
        default: break;
        }
    }
    // The page shows no caption: a request carries neither the size text nor
    // the description of the picture it shows.
    const QString pictureLine = QLatin1String("<P>") +
                                link(target, QString(), QString(), pictureAddress, expr.width, expr.height,
                                     RizadiHTML::ImagesBorder) +
                                QLatin1String("</P>");

    const FolderItem page = MyHTMLFolder.Child(php ? QStringLiteral("images.php") : QStringLiteral("images.asp"));
    if (page.IsNil())
        throw framework::NilObjectException(QStringLiteral("no page file"));
    MakeRoomForPage(page);
    PageStream stream;
    stream.Open(page.AbsolutePath());
    stream.WriteLine(QStringLiteral("<HTML>"));
    // The title is left empty since the same page serves different pictures, and there is no
    // single page name to show as WritePicturePage does.
    EcrireHEAD(stream, QString(), false, QString(), 0);
    stream.WriteLine(RizadiHTML::EcrireCouleurs(Dif_HTMLF_PictF));
    stream.WriteLine(QStringLiteral("<div align=\"center\">"));
    EcrireTitle(MyImagesFolder, stream, false, Dif_HTMLF_PictF);
    const qint32 where = RizadiHTML::LinksInImageHTML;
    if ((where == 1 || where == 3) && !popup)
        stream.WriteLine(navigation + QLatin1String("</P>"));
    stream.WriteLine(pictureLine);
    // The bottom line is written in popup mode too, where it carries the close link; the top one
    // is skipped then, as on the per-item pages.
    if (where == 2 || where == 3)
        stream.WriteLine(QLatin1String("<P></P>") + navigation + QLatin1String("</P>"));
    EcrireSupport(stream, MyImagesFolder, false, Dif_HTMLF_PictF);
    stream.WriteLine(QStringLiteral("</div>"));
    stream.WriteLine(QStringLiteral("</BODY>"));
    stream.WriteLine(QStringLiteral("</HTML>"));
    // As for the per-item pages, a failed Close becomes an exception, so an incomplete server page
    // is reported rather than passed over.
    if (!stream.Close(RizadiStrings::Brows))
        throw framework::IOError(stream.LastError());
}
