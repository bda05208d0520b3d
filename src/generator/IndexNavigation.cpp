// The list layout of the index pages, the line of links between the pages
// and the link to the slideshow.

#include "app/base/RizadiInterface.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "generator/IndexRun.h"
#include "generator/RizadiHTML.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/Settings.h"

namespace IndexPages {

namespace {

// Builds the HTML strings of an index page: the links of a range of items, the row of links
// between pages, and the centred link to the slideshow. The text is gathered in a local string and
// returned, while the settings and the run are read along the way and RizadiHTML prepares the
// addresses and texts. ListLine and NavigationLine yield inside their loops, so other jobs may run
// between two links, and a killed job leaves from there by ThreadKilled without a result.
QString Str(qint64 n)
{
    return QString::number(n);
}

bool ArrowsChosen()
{
    return !RizadiFichiers::IsNoneName(RizadiFichiers::NextPreviousName);
}

// The previous or next arrow of the chosen set as a link picture.
QString ArrowLink(const IndexRun& run, const QString& target, const QString& which,
                  const QImage& arrow, const QString& text)
{
    // A missing picture stops here, before its width and height are written into the link.
    if (arrow.isNull())
        throw framework::NilObjectException(QStringLiteral("arrow picture not loaded"));
    if (!run.GetDestinationNextPreviousName)
        throw framework::NilObjectException(QStringLiteral("no arrow names"));
    const QString picture =
        RizadiHTML::OSize(run.Dif_IdxF_PictF + run.GetDestinationNextPreviousName(which));
    // The visible text stays empty and the wording goes in the title's place, so the arrow alone
    // is shown.
    return RizadiHTML::HtmlLink(target, QString(), RizadiHTML::Htmlize(text), QString(), QString(),
                                picture, Str(arrow.width()), Str(arrow.height()), 0, true);
}

// The thumbnail's address on an index page, from the index folder.
QString ThumbnailAddress(const IndexRun& run, const MyImageItemType& item)
{
    // Both callbacks are tested before either is called; a nil thumbnail file is refused the same
    // way below.
    if (!run.TheMini || !run.DifFold)
        throw framework::NilObjectException(QStringLiteral("no thumbnail file"));
    const framework::FolderItem mini = run.TheMini(item.Chemin);
    if (mini.IsNil())
        throw framework::NilObjectException(QStringLiteral("no thumbnail file"));
    return RizadiHTML::OSize(run.DifFold(run.MyIndexFolder, mini));
}

} // namespace

QString ListLine(IndexRun& run, qint32 first, qint32 last)
{
    QString line;
    // The counter is 64-bit so that the loop still ends when `last` is the largest qint32. When
    // `first` is greater than `last`, the line comes back empty.
    for (qint64 i = first; i <= last; ++i) {
        RizadiInterface::FixValueProgress(static_cast<int>(i));
        const MyImageItemType& item = ItemOfRun(run, static_cast<qint32>(i));
        const QString name = item.Chemin.Name();

        // The picture's own page in display mode 1; the thumbnail table's
        // link (file, PHP or ASP page, lightbox) in every other mode, since
        // those modes write no page per picture.
        ThumbLink link;
        if (RizadiHTML::ImagesInHTML == 1)
            link.target = RizadiHTML::OSize(run.Dif_IdxF_HTMLF)
                          + RizadiHTML::OSize(PageNameOf(run, item));
        else
            link = ThumbLinkFor(run, item, ThumbRow::Thumbnail, run.PageNum);

        QString picture, title;
        qint32 border = 0;
        const bool thumbs = RizadiStrings::ThumbsAvailable;
        if (thumbs) {
            picture = ThumbnailAddress(run, item);
            title = RizadiHTML::Htmlize(item.Description);
            border = RizadiStrings::ThumbsBorder;
        }
        // Without thumbnails the name is the link's only content, so it is shown whatever
        // ImagesAndTexts says.
        const QString text =
            (!thumbs || RizadiFichiers::ImagesAndTexts) ? RizadiHTML::Htmlize(name) : QString();

        line += RizadiHTML::HtmlLink(link.target, text, title, QString(), link.attributes, picture,
                                     QString(), QString(), border, true);
        // The item reference is not used past this point; the next pass asks ItemOfRun again.
        framework::Thread::Yield();
    }
    return line;
}

QString NavigationLine(const IndexRun& run, qint32 pageIndex, const QString& previousAddress,
                       const QString& nextAddress)
{
    // Must stay equal to the opening and closing strings used below. With one page no block adds
    // anything, the line equals this one, and the caller gets an empty string.
    static const QString kEmpty = QStringLiteral("<P><div align=\"center\"></div></P>");
    QString line = QStringLiteral("<P><div align=\"center\">");
    const qint32 pages = run.NumberPages;

    if (pages > 1 && pageIndex > 0) {
        const QString text = RizadiStrings::StringPrevious;
        if (ArrowsChosen())
            line += ArrowLink(run, previousAddress, QStringLiteral("previous"),
                              RizadiFichiers::PreviousPicture, text);
        else
            line += RizadiHTML::HtmlLink(previousAddress, RizadiHTML::Htmlize(text), RizadiHTML::Htmlize(text),
                                         QString(), QString(), QString(), QString(), QString(), 0, true);
        line += QStringLiteral(" ");
    }

    if (pages > 1) {
        for (qint32 k = 0; k < pages; ++k) {
            // Page indexes start at 0 and the shown numbers at 1. With 3 pages and pageIndex 1,
            // the row is the previous link, 1 as a link, 2 as plain text, 3 as a link, then the
            // next link.
            if (k == pageIndex) {
                line += QStringLiteral("<A>") + Str(qint64(k) + 1) + QStringLiteral(" </A> ");
            } else {
                // NumeroIndex is given the number counted from 1, as shown to the reader, not the
                // index k.
                const QString target = RizadiHTML::OSize(
                    RizadiHTML::NumeroteIndex(RizadiHTML::NumeroIndex(pages, k + 1)));
                line += RizadiHTML::HtmlLink(target, Str(qint64(k) + 1), QString(), QString(), QString(),
                                             QString(), QString(), QString(), 0, true)
                        + QStringLiteral(" ");
            }
            framework::Thread::Yield();
        }
    }

    if (pages > 1 && pageIndex < pages - 1) {
        const QString text = RizadiStrings::StringNext;
        if (ArrowsChosen())
            line += ArrowLink(run, nextAddress, QStringLiteral("next"), RizadiFichiers::NextPicture, text);
        else
            line += RizadiHTML::HtmlLink(nextAddress, RizadiHTML::Htmlize(text), QString(), QString(),
                                         QString(), QString(), QString(), QString(), 0, true);
    }

    line += QStringLiteral("</div></P>");
    return line == kEmpty ? QString() : line;
}

QString SlideshowLine(const IndexRun& run)
{
    // The prefix is escaped like the page name, so neither can end the
    // HREF value or the script's string.
    const QString page = RizadiHTML::OSize(run.Dif_IdxF_HTMLF)
                         + RizadiHTML::OSize(RizadiHTML::NewNameSlideshowHTML(0, run.z));
    QString target;
    // Value 2 opens a script window, 1 a new browser window, and every other value gives a plain
    // link.
    const qint32 targetWindow = RizadiStrings::PutTargetWindow;
    if (targetWindow == 2) {
        // The address sits in a quoted script string inside the HREF value, hence the further
        // ScriptAddress step. A MaxWidth of 800 and a MaxHeight of 600 pass '830' and '750'; the
        // sums are made in 64 bits so they cannot overflow.
        target = QStringLiteral("javascript:OpenWindow('") + RizadiHTML::ScriptAddress(page)
                 + QStringLiteral("','")
                 + Str(qint64(run.MaxWidth) + 30) + QStringLiteral("','") + Str(qint64(run.MaxHeight) + 150)
                 + QStringLiteral("')");
    } else {
        target = page;
        // The first quote closes the HREF value and the last attribute is left open, for
        // HtmlLink's own closing quote to end. This holds only while HtmlLink puts the target
        // unescaped between double quotes.
        if (targetWindow == 1)
            target += QStringLiteral("\" target=\"_blank");
    }
    const QString text = RizadiHTML::Htmlize(RizadiStrings::StringSlideshow);
    return QStringLiteral("<div align=\"center\"><P>")
           + RizadiHTML::HtmlLink(target, text, text, QString(), QString(), QString(), QString(), QString(), 0,
                                  true)
           + QStringLiteral("</P></div>");
}

} // namespace IndexPages
