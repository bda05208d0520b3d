// The preview page's own parts: its items, cells, list and slideshow link.
#include "preview/PreviewCells.h"

#include <algorithm>

#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/PoolWork.h"
#include "generator/DescriptionsFile.h"
#include "generator/GeneratorSupport.h"
#include "generator/IndexRun.h"
#include "generator/MakeAllHTML.h"
#include "generator/RizadiHTML.h"
#include "pictures/RizadiFichiersPictures.h"
#include "preview/PreviewHTMLPage.h"
#include "settings/Settings.h"

using framework::FolderItem;

namespace preview {

namespace {

// What reading a picture's header or opening a movie holds at most.
constexpr qint64 kMeasureMemory = 4 * 1024 * 1024;

// Writes plain decimal digits without grouping marks, as the width, height and border attributes
// need.
QString Str(qint64 n) { return QString::number(n); }

QString FileAddress(const FolderItem& file) {
    return PreviewHTMLPage::EscapedURL(PreviewHTMLPage::DifFold(FolderItem(), file));
}

// A movie at its thumbnail size: the QuickTime player of the index pages,
// with an HTML5 video in its place for browsers without the plug-in (it
// shows the movie's first frame; there is no controller, as in the player).
QString MovieLine(const QString& source, qint32 width, qint32 height, qint32 border) {
    const QString w = Str(width);
    const QString h = Str(height);
    const QString b = Str(border);
    // The elements are nested from OBJECT through video to EMBED, each being the fallback content
    // of the one around it. `source` goes into the attributes as given, so it must arrive escaped,
    // as FileAddress returns it.
    QString line =
        QStringLiteral("<P><OBJECT CODEBASE=\"") + MakeAllHTMLText::QuickTimeCabinet +
        QStringLiteral("\" CLASSID=\"clsid:02BF25D5-8C17-4B23-BC80-D3488ABDDC6B\" width=\"") + w +
        QStringLiteral("\" height=\"") + h + QStringLiteral("\">") + QStringLiteral("<PARAM name=\"SRC\" value=\"") +
        source + QStringLiteral("\">") + QStringLiteral("<PARAM name=\"scale\" value=\"Aspect\">") +
        QStringLiteral("<PARAM name=\"border\" value=\"") + b +
        QStringLiteral("\"><PARAM name=\"target\" value=\"myself\">") + QStringLiteral("<PARAM name=\"href\">");
    // ThumbnailCell passes an empty source when thumbnails are off. A video element would then
    // have nothing to load, so it is left out.
    if (!source.isEmpty())
        line += QStringLiteral("<video src=\"") + source + QStringLiteral("\" width=\"") + w +
                QStringLiteral("\" height=\"") + h + QStringLiteral("\" preload=\"metadata\">");
    line += QStringLiteral("<EMBED height=\"") + h +
            QStringLiteral("\" autoplay=\"false\" target=\"myself\" bgcolor=\"#000000\" ") +
            QStringLiteral("controller=\"false\" scale=\"Aspect\" pluginspage=\"") +
            MakeAllHTMLText::QuickTimeDownload + QStringLiteral("\"") + QStringLiteral(" ") +
            QStringLiteral("width=\"") + w + QStringLiteral("\" border=\"") + b + QStringLiteral("\" src=\"") + source +
            QStringLiteral("\"></EMBED>");
    // Must test the same condition as the opening video tag above, or the tags no longer pair up.
    if (!source.isEmpty()) line += QStringLiteral("</video>");
    line += QStringLiteral("</OBJECT>") + QStringLiteral("</P>") + QStringLiteral("<A name=\"NOFOCUS\"></A>");
    return line;
}

}  // namespace

PageItems FirstPageItems(const FolderItem& folder) {
    // Build tests for a nil folder before it comes here; this guards any other caller, since the
    // lines below use the folder at once.
    if (folder.IsNil()) throw framework::NilObjectException(QStringLiteral("no picture folder"));

    // The descriptions are read, never written.
    generator::Descriptions descriptions;
    const FolderItem descriptionsFile = folder.Child(QStringLiteral("descriptions.plist"));
    const bool described = !descriptionsFile.IsNil() && descriptionsFile.Exists();
    if (described) descriptions.Load(descriptionsFile.AbsolutePath());

    // The page holds at most NumberImagePage items when pages are limited.
    const int count = folder.Count();
    // `bound` is the highest index the page may reach, not a number of items. With 10 entries and
    // a limit of 6 it is min(5, 9) = 5, so the page takes items 0 to 5. An empty folder gives -1
    // and the loop below never runs. The 64-bit arithmetic keeps the subtraction from overflowing.
    qint64 bound = qint64(count) - 1;
    if (RizadiStrings::LimitImagePage) bound = std::min<qint64>(qint64(RizadiStrings::NumberImagePage) - 1, bound);

    PageItems items;
    for (int i = 0; i < count && qint64(items.last) < bound; ++i) {
        // TrueItem counts from 1. A refused entry leaves `last` alone, so the page limit counts
        // accepted files and not the entries looked at.
        const FolderItem entry = folder.TrueItem(i + 1);
        if (entry.IsNil() || !RizadiFichiers::Filtrer(entry)) continue;
        auto item = std::make_shared<MyImageItemType>();
        item->Chemin = entry;
        if (described) item->Description = descriptions.DescriptionOf(entry.Name());
        items.list.push_back(item);
        // Moves together with push_back: `last` must stay equal to the list's size minus 1,
        // because the measuring below and the page's loops index the list by it.
        ++items.last;
    }

    // Sizes: the files' headers are read on the thread pool. Thumbnails
    // that are up to date are the ones the site's pages will show, at their
    // own size; the others will be made again by the settings.
    const bool currentThumbnails = RizadiStrings::ThumbsAvailable;
    // The first function prepares the work for item i, the second stores its result back under the
    // same index. Both hold `items` by reference, so the list must not grow or shrink while the
    // pipeline runs.
    framework::RunPipeline<generator::ItemMeasure>(
        items.last + 1,
        [&items, currentThumbnails](qsizetype i) -> framework::PoolStep<generator::ItemMeasure> {
            const FolderItem& file = items.list[static_cast<size_t>(i)]->Chemin;
            const QString path = file.AbsolutePath();
            const bool movie = RizadiFichiers::FiltrerMovie(file);
            const FolderItem mini = currentThumbnails ? RizadiFichiers::TheMini(file) : FolderItem();
            const QString thumbnail = mini.IsNil() ? QString() : mini.AbsolutePath();
            // The work captures copies of the two paths and the flag, so it touches neither the
            // items nor the settings while it runs on the pool.
            return {[path, movie, thumbnail] { return generator::MeasureFile(path, movie, thumbnail); },
                    kMeasureMemory};
        },
        [&items](qsizetype i, qsizetype, generator::ItemMeasure* measure) {
            MyImageItemType& item = *items.list[static_cast<size_t>(i)];
            item.Width = measure->width;
            item.Height = measure->height;
            // The size text is made once here; TipText later puts it into the links' tips as it
            // stands.
            item.Size = generator::SizeText(measure->bytes);
            generator::ThumbnailSize(*measure, item.WidthMini, item.HeightMini);
        });
    return items;
}

// Only the page name is escaped; the prefix is put in front unchanged and must already be fit for
// an address. The preview passes an empty prefix.
QString PageLink(const MyImageItemType& item, const QString& pagePrefix) {
    return pagePrefix + RizadiHTML::OSize(RizadiHTML::NewNameHTML(item.Chemin.Name()));
}

// Needs an item that FirstPageItems has measured, since Size is filled there. The name is escaped
// for HTML, the size text is not.
QString TipText(const MyImageItemType& item) {
    return RizadiHTML::Htmlize(item.Chemin.Name()) + QStringLiteral(" (") + item.Size + QStringLiteral(")");
}

QStringList ThumbnailCell(const MyImageItemType& item, const QString& pagePrefix) {
    const bool thumbnails = RizadiStrings::CreaMin;
    // An empty source carries the "no thumbnails" choice into both branches below: MovieLine drops
    // its video element, and HtmlLink gets no picture.
    const QString source = thumbnails ? FileAddress(item.Chemin) : QString();
    const qint32 border = thumbnails ? RizadiStrings::ThumbsBorder : 0;

    QString content;
    if (RizadiFichiers::FiltrerMovie(item.Chemin)) {
        // The player keeps the thumbnail size even without thumbnails.
        content = MovieLine(source, item.WidthMini, item.HeightMini, border);
    } else {
        // Without thumbnails the sizes go to HtmlLink as empty strings, not as "0".
        const QString width = thumbnails ? Str(item.WidthMini) : QString();
        const QString height = thumbnails ? Str(item.HeightMini) : QString();
        content = RizadiHTML::HtmlLink(PageLink(item, pagePrefix), QString(), TipText(item),
                                       RizadiHTML::Htmlize(item.Chemin.Name()), QString(), source, width, height,
                                       border, true);
    }

    const QStringList cell = IndexPages::PictureCellLines(content);
    // Without a frame set the plain cell is the result, and no frame piece is looked up.
    if (!IndexPages::FrameChosen()) return cell;
    // The pieces as installed in the chosen frame set; a piece that cannot
    // be found ends the build.
    IndexPages::FrameForm form;
    form.centred = false;
    form.bottomTableOnCellLine = true;
    // The function given here turns each piece's name into the address of the installed file, so
    // the shared frame code needs no knowledge of file URLs.
    return IndexPages::FramedCellLines(
        cell, [](const QString& piece) { return FileAddress(RizadiFichiers::GetExistingCadre(piece)); }, form);
}

// The picture, width and height arguments stay empty, so the link holds the caption text alone.
// Its target and tip match those of a picture's thumbnail cell.
QStringList CaptionCell(const MyImageItemType& item, const QString& pagePrefix) {
    return {
        QStringLiteral("<TD align=\"center\" valign=\"bottom\">"),
        RizadiHTML::HtmlLink(PageLink(item, pagePrefix), IndexPages::CaptionText(item), TipText(item),
                             RizadiHTML::Htmlize(item.Chemin.Name()), QString(), QString(), QString(), QString(), 0,
                             true),
        QStringLiteral("</TD>"),
    };
}

QString ListLine(const PageItems& items, const QString& pagePrefix) {
    const bool thumbnails = RizadiStrings::ThumbsAvailable;
    QString line;
    // `last` is an index, so the loop includes it; at -1 the result is an empty line. The checked
    // at() below throws if `last` ever runs past the list, which ends the build instead of reading
    // beyond it.
    for (qint32 i = 0; i <= items.last; ++i) {
        RizadiInterface::FixValueProgress(i);
        const MyImageItemType& item = *items.list.at(static_cast<size_t>(i));
        // Pictures open as the file itself, or as their page.
        const QString target = RizadiHTML::ImagesInHTML == 0 ? FileAddress(item.Chemin) : PageLink(item, pagePrefix);
        QString title, picture;
        // The picture and the tip come together. FileAddress throws for a nil item, so the
        // thumbnail must be found for each listed file, or the whole build fails.
        if (thumbnails) {
            title = TipText(item);
            picture = FileAddress(RizadiFichiers::TheMini(item.Chemin));
        }
        // The name is left out only when a thumbnail stands in its place and texts are not wanted.
        // Without thumbnails it is always written, or the link would have nothing to show.
        const QString text =
            (RizadiFichiers::ImagesAndTexts || !thumbnails) ? RizadiHTML::Htmlize(item.Chemin.Name()) : QString();
        line += RizadiHTML::HtmlLink(target, text, title, QString(), QString(), picture, QString(), QString(),
                                     RizadiStrings::ThumbsBorder, true);
    }
    return line;
}

// The same escaped text serves as the link's text and as its tip. Page number 0 names the first
// slideshow page, and `digits` must match the number width used for that page's file name.
QString SlideshowLine(const QString& pagePrefix, qint32 digits) {
    const QString text = RizadiHTML::Htmlize(RizadiStrings::StringSlideshow);
    const QString target = pagePrefix + RizadiHTML::OSize(RizadiHTML::NewNameSlideshowHTML(0, digits));
    return QStringLiteral("<div align=\"center\"><P>") +
           RizadiHTML::HtmlLink(target, text, text, QString(), QString(), QString(), QString(), QString(), 0, true) +
           QStringLiteral("</P></div>");
}

}  // namespace preview
