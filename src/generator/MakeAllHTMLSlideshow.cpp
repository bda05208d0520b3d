// The slideshow: a chain of pages, one per item, each refreshing to the
// next; the last leads back to the first index page.
#include "generator/MakeAllHTML.h"

#include <cmath>

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "generator/MovieMarkup.h"
#include "generator/RizadiHTML.h"
#include "platform/MovieInfo.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"

using framework::FolderItem;
using RizadiHTML::PageStream;

namespace generator {

// Turns the run's item list into a chain of HTML pages, one per item, each naming the next page
// and a number of seconds in its head. MakeSlideShowFiles walks the items in order and
// WriteSlideshowPage builds and writes one page, taking its seconds from the two small functions
// here: the stored setting for a picture, the running time for a movie. The list, output folders,
// relative prefixes and NumberPages must be set before, as Event_Run does.
qint32 SlideshowDelaySeconds(qint32 storedRow)
{
    if (storedRow == 11)
        return 20;
    if (storedRow == 12)
        return 30;
    return storedRow < 0 ? 0 : storedRow;
}

qint32 MoviePeriodSeconds(double durationSeconds)
{
    // The movie gets 30 percent more than its running time, cut to whole seconds: 7 s gives 9.1,
    // so 9.
    const double period = durationSeconds * 1.3;
    // Written as a negation so that NaN, which fails every comparison, also gives 0 instead of
    // reaching the cast.
    if (!(period > 0))
        return 0;
    if (period > 2147483647.0)
        return 2147483647;
    return static_cast<qint32>(period);
}

}  // namespace generator

void MakeAllHTML::MakeSlideShowFiles()
{
    if (!RizadiStrings::MakeSlideshow)
        return;
    try {
        RizadiInterface::FixMaxProgress(maxi);
        // ChildOf keeps the names of a folder from its first use, and MakeImagesPages has already
        // run by now.
        ForgetFolderNames();
        // z is the last index, not a count: with no items it is -1 and no page is written.
        for (qint32 i = 0; i <= z; ++i) {
            RizadiInterface::FixValueProgress(i);
            WriteSlideshowPage(i);
            framework::Thread::Yield();
        }
    } catch (const std::exception&) {
        // A failure on one item ends the loop but stays here, so Event_Run goes on to the index
        // pages.
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("MKSHOW"));
        RizadiInterface::FixNullProgress();
    }
}

void MakeAllHTML::WriteSlideshowPage(qint32 i)
{
    if (MyHTMLFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("no HTML folder"));
    MyImageItemType& item = Item(i);
    if (item.Chemin.IsNil())
        throw framework::NilObjectException(QStringLiteral("item without a file"));

    // With 12 index pages PageNum becomes "01", with a single one it is empty; the home link and
    // the end of the chain both use it.
    PageNum = FirstPageNumber();
    const QString pageName = RizadiHTML::NewNameSlideshowHTML(i, z);
    const QString firstIndex = RizadiHTML::OSize(Dif_HTMLF_IdxF + RizadiHTML::NumeroteIndex(PageNum));
    const QString nextTarget = i < z ? RizadiHTML::OSize(RizadiHTML::NewNameSlideshowHTML(i + 1, z)) : firstIndex;
    const QString pictureAddress = RizadiHTML::OSize(DifFold(MyHTMLFolder, item.Chemin));
    const bool movie = RizadiFichiers::FiltrerMovie(item.Chemin);

    qint32 period = generator::SlideshowDelaySeconds(RizadiStrings::HTMLSlideShowDelay);
    if (movie) {
        // The length is read again because ApplyMeasure does not keep it in the item. A movie that
        // does not open keeps the delay of the settings.
        const platform::MovieInfo info = framework::Await(
            [path = item.Chemin.AbsolutePath()]() { return platform::readMovieInfo(path); });
        if (info.ok)
            period = generator::MoviePeriodSeconds(info.durationSeconds);
    }

    const bool homeLink =
        RizadiHTML::IsNoneName(RizadiFichiers::HomeName) || !RizadiHTML::InsertTextWhenNoImage;
    const QString homeText = RizadiHTML::Htmlize(RizadiStrings::StringHome);
    QString homeLine = QStringLiteral("<P>");
    if (homeLink)
        homeLine += RizadiHTML::HtmlLink(firstIndex, homeText, homeText, QString(), QString(), QString(), QString(), QString(),
                                         0, true) +
                    QLatin1String(" </P>");

    QString itemLine;
    if (movie) {
        itemLine = generator::MovieLine(pictureAddress, item.Width, item.Height, RizadiHTML::ImagesBorder, true);
    } else {
        // With 2 a click closes the window, while the page head still leads to nextTarget.
        const QString target =
            RizadiStrings::PutTargetWindow == 2 ? QStringLiteral("javascript:close()") : nextTarget;
        itemLine = QLatin1String("<P>") +
                   RizadiHTML::HtmlLink(target,
                                        LegendeInImage(i, pageName, item.Width, item.Height, item.Size,
                                                       item.Description),
                                        homeLink ? homeText : QString(), QString(), QString(), pictureAddress,
                                        QString::number(item.Width), QString::number(item.Height),
                                        RizadiHTML::ImagesBorder, true) +
                   QLatin1String("</P>");
    }

    const FolderItem page = ChildOf(MyHTMLFolder, pageName);
    if (page.IsNil())
        throw framework::NilObjectException(QStringLiteral("no page file"));
    // Must come before Open. The links and item markup are already built, so a throw while
    // building them leaves an earlier page in place.
    MakeRoomForPage(page);
    PageStream stream;
    stream.Open(page.AbsolutePath());
    stream.WriteLine(QStringLiteral("<HTML>"));
    EcrireHEAD(stream, pageName, false, nextTarget, period);
    stream.WriteLine(RizadiHTML::EcrireCouleurs(Dif_HTMLF_PictF));
    stream.WriteLine(QStringLiteral("<div align=\"center\">"));
    EcrireTitle(MyImagesFolder, stream, false, Dif_HTMLF_PictF);
    // 1 puts the home line above the item, 2 below it, 3 in both places.
    const qint32 where = RizadiHTML::LinksInImageHTML;
    if (where == 1 || where == 3)
        stream.WriteLine(homeLine);
    stream.WriteLine(itemLine);
    if (where == 2 || where == 3)
        stream.WriteLine(homeLine);
    EcrireSupport(stream, MyImagesFolder, false, Dif_HTMLF_PictF);
    stream.WriteLine(QStringLiteral("</div>"));
    stream.WriteLine(QStringLiteral("</BODY>"));
    stream.WriteLine(QStringLiteral("</HTML>"));
    // The outcome of the writing is looked at here; the throw reaches MakeSlideShowFiles and stops
    // the remaining pages.
    if (!stream.Close(RizadiStrings::Brows))
        throw framework::IOError(stream.LastError());
}
