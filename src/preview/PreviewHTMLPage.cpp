// The preview page: its order of parts, its head, title, BODY tag, badge
// and file URLs.
#include "preview/PreviewHTMLPage.h"

#include <QDir>

#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "framework/TemporaryFiles.h"
#include "framework/Thread.h"
#include "generator/GeneratorSupport.h"
#include "generator/IndexRun.h"
#include "generator/PageParts.h"
#include "generator/RizadiHTML.h"
#include "preview/PreviewCells.h"
#include "settings/Settings.h"

using framework::FolderItem;
using RizadiHTML::PageStream;

namespace {

const QString kFileURL = QStringLiteral("file://localhost");

// Header and footer: the user's HTML as it is, or plain text escaped.
QString UserText(const QString& text)
{
    return RizadiStrings::HTMLinEntetePiedPage ? text : RizadiHTML::Htmlize(text);
}

// Clears a flag when the scope ends, however it ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

PreviewHTMLPage::PreviewHTMLPage() = default;
PreviewHTMLPage::~PreviewHTMLPage() { framework::RemoveTemporaryItem(temporary_); }

PreviewHTMLPage::Result PreviewHTMLPage::Build()
{
    if (building_)
        return Result::Failed;
    const FolderItem& folder = RizadiFichiers::SelectedFolder;
    if (folder.IsNil() || !folder.Exists())
        return Result::NoFolder;
    const FlagScope scope(building_);
    try {
        BuildPage();
        return Result::Built;
    } catch (const framework::ThreadKilled&) {
        throw;
    } catch (...) {
        // Silent: the window keeps showing the page it has.
        return Result::Failed;
    }
}

void PreviewHTMLPage::BuildPage()
{
    const FolderItem folder = RizadiFichiers::SelectedFolder;
    const preview::PageItems items = preview::FirstPageItems(folder);
    if (RizadiStrings::LimitImagePage)
        PageNum = RizadiHTML::NumeroIndex(0, 1);
    Title = RizadiStrings::PageTitle;

    PageStream page(PageStream::LineEnd::CR);
    // The lines built so far stay in `s` when a later step fails.
    struct Keep {
        QByteArray& s;
        PageStream& page;
        ~Keep() { s = page.Bytes(); }
    } keep{s, page};

    page.WriteLine(QStringLiteral("<HTML>"));
    EcrireHEAD(page, RizadiStrings::PageTitle, true, QString(), 0);
    // The backgrounds' folder of the shared resources, also when it is not
    // there (then no background is found, but the page is shown).
    const FolderItem plugins = RizadiFichiers::GetResourceInside(QStringLiteral("TervanePlugins"));
    FolderItem backplanes = plugins.IsNil() ? FolderItem() : plugins.Child(QStringLiteral("backplanes"));
    if (backplanes.IsNil() && !plugins.IsNil())
        backplanes = FolderItem(plugins.AbsolutePath() + QStringLiteral("/backplanes"));
    // The backgrounds' folder: a folder's URL ends with "/", also before the
    // folder is there.
    QString backplanesURL = DifFold(FolderItem(), backplanes);
    if (!backplanesURL.endsWith(QLatin1Char('/')))
        backplanesURL += QLatin1Char('/');
    page.WriteLine(EcrireCouleursPreview(backplanesURL));
    if (!RizadiHTML::Entete.isEmpty())
        page.WriteLine(UserText(RizadiHTML::Entete));
    EcrireTitle(page, folder, true, Dif_IdxF_PictF);
    page.WriteLine(QStringLiteral("<div align=\"center\">"));

    if (RizadiStrings::ThumbsInTable) {
        IndexPages::TableCells cells;
        cells.thumbnail = [&](qint32 i) { return preview::ThumbnailCell(*items.list.at(size_t(i)), Dif_IdxF_HTMLF); };
        cells.caption = [&](qint32 i) { return preview::CaptionCell(*items.list.at(size_t(i)), Dif_IdxF_HTMLF); };
        IndexPages::WriteTable(page, 0, items.last, cells);
    } else {
        // The list leaves the centred division open, as the index pages do.
        page.WriteLine(preview::ListLine(items, Dif_IdxF_HTMLF));
    }

    if (RizadiStrings::MakeSlideshow)
        page.WriteLine(preview::SlideshowLine(Dif_IdxF_HTMLF, z));
    if (!RizadiHTML::PiedPage.isEmpty())
        page.WriteLine(UserText(RizadiHTML::PiedPage));
    EcrireSupport(page, folder);
    page.WriteLine(QStringLiteral("</BODY>"));
    page.WriteLine(QStringLiteral("</HTML>"));
}

void PreviewHTMLPage::EcrireHEAD(PageStream& page, const QString& title, bool withScript, const QString& refreshURL,
                                 qint32 refreshDelay)
{
    generator::WriteHeadStart(page, title, withScript, refreshURL, refreshDelay);
    page.WriteLine(QStringLiteral("</HEAD>"));
}

void PreviewHTMLPage::EcrireTitle(PageStream& page, const FolderItem& /*folder*/, bool indexPage,
                                  const QString& /*prefix*/)
{
    const bool wanted = indexPage ? RizadiStrings::TitlePut
                                  : (RizadiHTML::TitleInImage && RizadiStrings::PutTargetWindow != 2);
    if (wanted)
        page.WriteLine(generator::TextTitleLine());
}

QString PreviewHTMLPage::DifFold(const FolderItem& /*from*/, const FolderItem& to)
{
    if (to.IsNil())
        throw framework::NilObjectException(QStringLiteral("no file to address"));
    QString path = to.AbsolutePath();
    if (to.Directory() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return kFileURL + path;
}

QString PreviewHTMLPage::EscapedURL(const QString& fileURL)
{
    // The path is escaped alone: the scheme and host are the page's own and
    // never a name of the user's.
    if (fileURL.startsWith(kFileURL))
        return kFileURL + RizadiHTML::OSize(fileURL.mid(kFileURL.size()));
    return RizadiHTML::OSize(fileURL);
}

QString PreviewHTMLPage::EcrireCouleursPreview(const QString& prefix) const
{
    return RizadiHTML::BodyTag([&prefix](const QString& backplane) { return EscapedURL(prefix + backplane); });
}

void PreviewHTMLPage::EcrireSupport(PageStream& page, const FolderItem& /*folder*/)
{
    if (!RizadiHTML::Support)
        return;
    const QString privateFolder = PrivateFolder();
    if (privateFolder.isEmpty())
        throw framework::NilObjectException(QStringLiteral("no temporary folder for the badge"));
    const FolderItem destination(privateFolder);
    generator::CreateSupport(destination);
    page.WriteLine(generator::SupportLine(EscapedURL(DifFold(FolderItem(), destination.Child(QStringLiteral("support.jpg"))))));
}

QString PreviewHTMLPage::PrivateFolder()
{
    if (temporary_.isEmpty()) temporary_ = framework::MakeTemporaryFolder(QDir::tempPath(), QStringLiteral("preview"));
    return temporary_;
}
