// The generation job's run: items, measurements, folders, prefixes, page
// count, resizing, then the three page writers.
#include "generator/MakeAllHTML.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

#include <cerrno>
#include <unistd.h>

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentJobs.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/Failure.h"
#include "framework/PoolWork.h"
#include "framework/RegularFiles.h"
#include "framework/TextCompare.h"
#include "generator/DescriptionsFile.h"
#include "generator/GeneratorSupport.h"
#include "generator/IndexPages.h"
#include "generator/RizadiHTML.h"
#include "pictures/PictureWork.h"
#include "pictures/RizadiFichiersPictures.h"
#include "platform/MovieInfo.h"
#include "platform/Notices.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

using framework::FolderItem;

namespace {

// What reading a picture's header or opening a movie holds at most.
constexpr qint64 kMeasureMemory = 4 * 1024 * 1024;

qint32 clampToInt32(qint64 v) {
    if (v > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
    if (v < std::numeric_limits<qint32>::min()) return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(v);
}

bool isDocumentCase(const FolderItem& folder) { return RizadiFichiers::IsSelectedFolder(folder); }

}  // namespace

namespace generator {

void ThumbnailSize(qint32 mode, qint32 t, qint32 w, qint32 h, qint32& wMini, qint32& hMini) {
    if (mode < pictures::FixedWidth || mode > pictures::Percentage) return;  // left as it was
    // The very rule the thumbnail files are made by, so a page gives the
    // size of the file it shows.
    const pictures::PictureSize size = pictures::targetSize(w, h, t, mode);
    wMini = clampToInt32(size.width);
    hMini = clampToInt32(size.height);
}

void ThumbnailSize(const ItemMeasure& measure, qint32& wMini, qint32& hMini) {
    if (measure.thumbnailWidth > 0 && measure.thumbnailHeight > 0) {
        wMini = measure.thumbnailWidth;
        hMini = measure.thumbnailHeight;
        return;
    }
    ThumbnailSize(RizadiStrings::Size4Thumbs, RizadiStrings::Taille, measure.width, measure.height, wMini, hMini);
}

ItemMeasure MeasureFile(const QString& path, bool movie, const QString& thumbnail) {
    ItemMeasure m;
    if (movie) {
        const platform::MovieInfo info = platform::readMovieInfo(path);
        if (info.ok) {
            m.width = clampToInt32(info.width);
            m.height = clampToInt32(info.height);
            m.durationSeconds = info.durationSeconds;
            m.movieOpened = true;
        } else {
            const int fd = framework::OpenRegularFile(path, framework::kMaxMovieBytes, &m.readError);
            if (fd >= 0) ::close(fd);
        }
    } else {
        const pictures::PictureSize size = pictures::measurePicture(path, &m.readError);
        m.width = clampToInt32(size.width);
        m.height = clampToInt32(size.height);
    }
    m.bytes = QFileInfo(path).size();
    if (!thumbnail.isEmpty()) {
        const pictures::PictureSize size = pictures::measurePicture(thumbnail);
        m.thumbnailWidth = clampToInt32(size.width);
        m.thumbnailHeight = clampToInt32(size.height);
    }
    return m;
}

QString SizeText(qint64 bytes) { return RizadiStrings::FormatSize(bytes); }

}  // namespace generator

// The notice texts come from the localized text table with its defaults.
QString MakeAllHTML::EventTitle() { return texts::Localized(QStringLiteral("MakeAllHTML.EventTitle")); }

QString MakeAllHTML::EventDescription() { return texts::Localized(QStringLiteral("MakeAllHTML.EventDescription")); }

QString MakeAllHTML::EventTitleResize() { return texts::Localized(QStringLiteral("MakeAllHTML.EventTitleResize")); }

QString MakeAllHTML::EventDescriptionResize() {
    return texts::Localized(QStringLiteral("MakeAllHTML.EventDescriptionResize"));
}

void MakeAllHTML::MeasureItem(MyImageItemType& item) {
    const bool movie = RizadiFichiers::FiltrerMovie(item.Chemin);
    const generator::ItemMeasure m = generator::MeasureFile(item.Chemin.AbsolutePath(), movie, MiniPath(item.Chemin));
    ApplyMeasure(item, m);
}

FolderItem MakeAllHTML::MiniFile(const FolderItem& picture) const {
    const auto named = MiniOf.constFind(picture.AbsolutePath());
    return named != MiniOf.constEnd() ? *named : RizadiFichiers::TheMini(picture);
}

QString MakeAllHTML::MiniPath(const FolderItem& picture) const {
    const FolderItem mini = MiniFile(picture);
    return mini.IsNil() ? QString() : mini.AbsolutePath();
}

void MakeAllHTML::ApplyMeasure(MyImageItemType& item, const generator::ItemMeasure& m) {
    item.Width = m.width;
    item.Height = m.height;
    MaxWidth = std::max(MaxWidth, item.Width);
    MaxHeight = std::max(MaxHeight, item.Height);
    item.Size = generator::SizeText(m.bytes);
    generator::ThumbnailSize(m, item.WidthMini, item.HeightMini);
    if (!item.Chemin.IsNil()) {
        if (m.readError.isEmpty())
            ReadErrorOf.remove(item.Chemin.AbsolutePath());
        else
            ReadErrorOf.insert(item.Chemin.AbsolutePath(), m.readError);
        if (m.thumbnailWidth > 0 && m.thumbnailHeight > 0)
            ThumbnailUnreadable.remove(item.Chemin.AbsolutePath());
        else
            ThumbnailUnreadable.insert(item.Chemin.AbsolutePath());
    }
}

void MakeAllHTML::MeasureAll() {
    // The measuring (reading picture headers, opening movies) runs on the
    // thread pool; each result is applied on the job's thread as it comes.
    framework::RunPipeline<generator::ItemMeasure>(
        z + 1,
        [this](qsizetype i) -> framework::PoolStep<generator::ItemMeasure> {
            const MyImageItemType& item = Item(static_cast<qint32>(i));
            const QString path = item.Chemin.AbsolutePath();
            const bool movie = RizadiFichiers::FiltrerMovie(item.Chemin);
            // The thumbnail job of this site, when it has one, has run:
            // its files are the thumbnails the pages show.
            const QString thumbnail = MiniPath(item.Chemin);
            return {[path, movie, thumbnail] { return generator::MeasureFile(path, movie, thumbnail); },
                    kMeasureMemory};
        },
        [this](qsizetype i, qsizetype, generator::ItemMeasure* measure) {
            ApplyMeasure(Item(static_cast<qint32>(i)), *measure);
        });
}

void MakeAllHTML::NameThumbnails() {
    std::vector<FolderItem> files;
    for (qint32 i = 0; i <= z; ++i) files.push_back(Item(i).Chemin);
    const std::vector<FolderItem> minis = RizadiFichiers::TheMinis(files);
    MiniOf.clear();
    for (size_t i = 0; i < files.size(); ++i)
        if (!files[i].IsNil() && !minis[i].IsNil()) MiniOf.insert(files[i].AbsolutePath(), minis[i]);
}

void MakeAllHTML::NamePages() {
    // The other pages the run writes beside the picture pages keep their
    // names: the slideshow pages, and the index pages when they share the
    // folder.
    QStringList reserved;
    if (RizadiStrings::MakeSlideshow)
        for (qint32 i = 0; i <= z; ++i) reserved << RizadiHTML::NewNameSlideshowHTML(i, z);
    if (!MyIndexFolder.IsNil() && framework::SameItem(MyIndexFolder, MyHTMLFolder)) {
        reserved << RizadiHTML::NumeroteIndex(QString());
        for (qint32 p = 1; p <= NumberPages; ++p)
            reserved << RizadiHTML::NumeroteIndex(RizadiHTML::NumeroIndex(NumberPages, p));
    }
    QStringList files;
    for (qint32 i = 0; i <= z; ++i) files << Item(i).Chemin.Name();
    const QStringList names = RizadiHTML::PageNames(files, reserved);
    PageNameOf.clear();
    for (qint32 i = 0; i <= z; ++i) PageNameOf.insert(MyImgFiles[static_cast<size_t>(i)].get(), names.at(i));
}

QString MakeAllHTML::PageName(qint32 i) {
    MyImageItemType& item = Item(i);
    const auto known = PageNameOf.constFind(&item);
    if (known != PageNameOf.constEnd()) return *known;
    if (item.Chemin.IsNil()) throw framework::NilObjectException(QStringLiteral("item without a file"));
    return RizadiHTML::NewNameHTML(item.Chemin.Name());
}

MakeAllHTML::LeftOut MakeAllHTML::LeaveOutUnreadable() {
    LeftOut left;
    std::vector<MyImageItemRef> kept;
    // The pages show a thumbnail for every picture; a movie without a
    // poster frame has none, as its pages say. Why a picture has none, or
    // nothing when it has one.
    const auto whyNoThumbnail = [this](const FolderItem& file) -> QString {
        if (!ThumbnailStep || !RizadiStrings::CreaMin || RizadiFichiers::FiltrerMovie(file)) return {};
        const auto named = ThumbnailStep->withoutThumbnail.constFind(file.AbsolutePath());
        if (named != ThumbnailStep->withoutThumbnail.constEnd()) return *named;
        if (!ThumbnailUnreadable.contains(file.AbsolutePath())) return {};
        return texts::Localized("MakeAllHTML.ThumbnailNoPicture", "%1 is no picture").arg(MiniPath(file));
    };
    for (qint32 i = 0; i <= z; ++i) {
        const MyImageItemRef& item = MyImgFiles[static_cast<size_t>(i)];
        if (item && !item->Chemin.IsNil() && (item->Width <= 0 || item->Height <= 0)) {
            const QString refusal = ReadErrorOf.value(item->Chemin.AbsolutePath());
            if (refusal.isEmpty())
                left.unreadable << item->Chemin.Name();
            else
                left.refused << QStringLiteral("%1 (%2)").arg(item->Chemin.Name(), refusal);
            PictureLeftOut = PictureLeftOut || !RizadiFichiers::FiltrerMovie(item->Chemin);
        } else if (const QString why = item && !item->Chemin.IsNil() ? whyNoThumbnail(item->Chemin) : QString();
                   !why.isEmpty()) {
            left.withoutThumbnail << QStringLiteral("%1 (%2)").arg(item->Chemin.Name(), why);
            PictureLeftOut = true;
        } else
            kept.push_back(item);
    }
    // The folder's files whose names no text can carry are not in the run.
    if (!MyImagesFolder.UnnamedEntries().isEmpty()) PictureLeftOut = true;
    if (kept.size() != MyImgFiles.size()) {
        MyImgFiles = std::move(kept);
        z = static_cast<qint32>(MyImgFiles.size()) - 1;
    }
    return left;
}

void MakeAllHTML::NoteMovedToTrash(const FolderItem& file, const QString& whereInTrash) {
    MovedToTrash << generator::MovedToTrashLine(file.AbsolutePath(), whereInTrash);
}

void MakeAllHTML::MakeRoomForPage(const FolderItem& page) {
    const QString moved = generator::MakeRoomForPage(page);
    if (!moved.isEmpty()) NoteMovedToTrash(page, moved);
}

bool MakeAllHTML::PagesFolderReady(FolderItem& folder) {
    QString why;
    if (folder.Exists() && !folder.Directory())
        // A file in the way is left as it is, and named with what to do.
        why = texts::Localized("MakeAllHTML.FolderIsAFile",
                               "\"%1\" is a file, not a folder. Move or rename it, or name another folder for the "
                               "pages in the settings")
                  .arg(folder.AbsolutePath());
    else if (!folder.Exists() && !folder.CreateAsFolder())
        why = folder.LastErrorMessage();
    else if (::access(QFile::encodeName(folder.AbsolutePath()).constData(), W_OK) != 0) {
        const int err = errno;
        why = QStringLiteral("cannot write in the folder \"%1\": %2")
                  .arg(folder.AbsolutePath(), framework::SystemErrorText(err));
    }
    if (why.isEmpty()) return true;
    const QString text = RizadiStrings::ResizeImagesWhileAll
                             ? texts::Localized("MakeAllHTML.NoPagesResized",
                                                "The site was not made: %1. No page was written, and no picture "
                                                "was resized.")
                             : texts::Localized("MakeAllHTML.NoPages", "The site was not made: %1. No page was written.");
    RizadiErreurs::Message(1, text.arg(why), QStringLiteral("MKALHT"));
    return false;
}

MyImageItemType& MakeAllHTML::Item(qint32 i) {
    if (i < 0 || i > z || static_cast<size_t>(i) >= MyImgFiles.size())
        throw framework::OutOfBoundsException(QStringLiteral("item index out of range"));
    if (!MyImgFiles[static_cast<size_t>(i)]) throw framework::NilObjectException(QStringLiteral("no item"));
    return *MyImgFiles[static_cast<size_t>(i)];
}

framework::FolderItem MakeAllHTML::ChildOf(const FolderItem& folder, const QString& name) {
    if (folder.IsNil()) throw framework::NilObjectException(QStringLiteral("no folder"));
    auto names = folderNames_.find(folder.AbsolutePath());
    if (names == folderNames_.end()) names = folderNames_.insert(folder.AbsolutePath(), framework::FolderNames(folder));
    return names->Child(name);
}

QString MakeAllHTML::DifFold(const FolderItem& from, const FolderItem& to) { return RelativeLink(from, to, false); }

QString MakeAllHTML::RelativeLink(const FolderItem& from, const FolderItem& to, bool toIsFolder) {
    if (from.IsNil() || to.IsNil()) throw framework::NilObjectException(QStringLiteral("no folder to link"));
    const auto folderOf = [](const FolderItem& item) {
        if (item.Directory()) return item.AbsolutePath();
        const FolderItem parent = item.Parent();
        if (parent.IsNil()) throw framework::NilObjectException(QStringLiteral("no parent folder"));
        return parent.AbsolutePath();
    };
    const bool folderTarget = toIsFolder || to.Directory();
    const QStringList a = folderOf(from).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList b = (folderTarget ? to.AbsolutePath() : folderOf(to)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    qsizetype common = 0;
    // Both paths come from the same file system, which tells names apart by
    // their case: folders whose names differ only in case are two folders.
    while (common < a.size() && common < b.size() && a[common] == b[common]) {
        ++common;
        framework::Thread::Yield();
    }
    QString result;
    for (qsizetype i = common; i < a.size(); ++i) result += QLatin1String("../");
    for (qsizetype i = common; i < b.size(); ++i) result += b[i] + QLatin1Char('/');
    if (!folderTarget) result += to.Name();
    return result;
}

QString MakeAllHTML::FirstPageNumber() const { return FirstPageNumber(NumberPages); }

QString MakeAllHTML::FirstPageNumber(qint32 numberPages) {
    if (numberPages > 1) return QString(QString::number(numberPages).size() - 1, QLatin1Char('0')) + QLatin1Char('1');
    return QString();
}

qint32 MakeAllHTML::PageCount(qint32 items) {
    if (RizadiStrings::LimitImagePage && RizadiStrings::NumberImagePage > 0)
        return std::max<qint32>(1,
                                static_cast<qint32>((static_cast<qint64>(items) + RizadiStrings::NumberImagePage - 1) /
                                                    RizadiStrings::NumberImagePage));
    return 1;
}

FolderItem MakeAllHTML::FirstIndexPage(const FolderItem& folder, qint32 items) {
    if (folder.IsNil()) return {};
    const FolderItem indexFolder = RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::IndexFolder, folder);
    if (indexFolder.IsNil()) return {};
    return indexFolder.Child(RizadiHTML::NumeroteIndex(FirstPageNumber(PageCount(items))));
}

QString MakeAllHTML::PageNumberOfItem(qint32 i) const {
    if (RizadiStrings::LimitImagePage && RizadiStrings::NumberImagePage > 0 && NumberPages > 1) {
        const qint32 p = static_cast<qint32>(
            std::ceil(static_cast<double>(i + 1) / static_cast<double>(RizadiStrings::NumberImagePage)));
        return RizadiHTML::NumeroIndex(NumberPages, p);
    }
    return PageNum;
}

void MakeAllHTML::MakeIndexPages() { IndexPages::MakeIndexPages(*this); }

void MakeAllHTML::Event_Run() {
    // One report per run: the first failure's own text; after one, no
    // success notice.
    const RizadiErreurs::JobReports reports;
    try {
        if (MyImagesFolder.IsNil()) throw framework::NilObjectException(QStringLiteral("no picture folder"));
        // The document's items are taken once its folder is read whole.
        if (isDocumentCase(MyImagesFolder)) RizadiFichiers::AwaitItemList();
        // 1. Count
        maxi = MyImagesFolder.Count() - 1;
        // 2. Descriptions file (read only, never saved)
        const FolderItem descriptionsFile = MyImagesFolder.Child(QStringLiteral("descriptions.plist"));
        generator::Descriptions descriptions;
        const bool haveDescriptions = !descriptionsFile.IsNil();
        if (haveDescriptions) {
            descriptions.Load(descriptionsFile.AbsolutePath());
            // Only another folder's items take their descriptions from the
            // file: tell the user when it could not be read whole.
            const QString problem = descriptions.Report();
            if (!problem.isEmpty() && !isDocumentCase(MyImagesFolder))
                RizadiErreurs::Message(1, problem, QStringLiteral("MKALHT"));
        }
        // 3. Progress
        RizadiInterface::FixNullProgress();
        RizadiInterface::FixMaxProgress(maxi);
        // 4-6. Items
        MyImgFiles.clear();
        z = 0;
        if (isDocumentCase(MyImagesFolder)) {
            RizadiInterface::FixMaxProgress(RizadiFichiers::n + 1);
            for (qint32 i = 0; i <= RizadiFichiers::n; ++i) {
                RizadiInterface::FixValueProgress(i);
                const MyImageItemRef item = RizadiFichiers::ItemAt(i);
                if (!item) throw framework::NilObjectException(QStringLiteral("missing document item"));
                if (item->Checked) {
                    MyImgFiles.push_back(item);
                    ++z;
                }
                framework::Thread::Yield();
            }
        } else {
            const int count = MyImagesFolder.Count();
            for (int i = 1; i <= count; ++i) {
                RizadiInterface::FixValueProgress(i);
                const FolderItem entry = MyImagesFolder.TrueItem(i);
                if (!entry.IsNil() && RizadiFichiers::Filtrer(entry)) {
                    auto item = std::make_shared<MyImageItemType>();
                    item->Chemin = entry;
                    if (haveDescriptions) item->Description = descriptions.DescriptionOf(entry.Name());
                    MyImgFiles.push_back(item);
                    ++z;
                }
                framework::Thread::Yield();
            }
        }
        --z;
        // The thumbnails are named over the whole list, as the thumbnail job
        // names them, before any item is left out.
        NameThumbnails();
        // 7. Measure
        MaxWidth = 0;
        MaxHeight = 0;
        MeasureAll();
        // A file that cannot be read as a picture or a movie (empty, cut
        // short) has no thumbnail and nothing to show: it is left out of
        // the site and named in the report at the end of the run.
        const LeftOut leftOut = LeaveOutUnreadable();
        // 8. Output folders
        MyHTMLFolder = RizadiFichiers::CalculerDossierSpecial(RizadiStrings::htmldir, MyImagesFolder);
        if (MyHTMLFolder.IsNil()) throw framework::NilObjectException(QStringLiteral("no HTML folder"));
        MyOriginalsFolder = RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, MyImagesFolder);
        if (MyOriginalsFolder.IsNil()) throw framework::NilObjectException(QStringLiteral("no originals folder"));
        MyIndexFolder = RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::IndexFolder, MyImagesFolder);
        if (MyIndexFolder.IsNil()) throw framework::NilObjectException(QStringLiteral("no index folder"));
        // Where no page can be written the run stops here, before any
        // picture is resized for pages that would not be there.
        if (!PagesFolderReady(MyHTMLFolder) || !PagesFolderReady(MyIndexFolder)) {
            RizadiInterface::FixNullProgress();
            return;
        }
        // The decoration files of this run: the selected folder's files
        // folder for the selected folder, else the run's own folder's.
        if (isDocumentCase(MyImagesFolder) && !RizadiFichiers::FilesFolderItem.IsNil())
            FilesFolder = RizadiFichiers::FilesFolderItem;
        else
            FilesFolder = RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::FilesFolderName, MyImagesFolder);
        if (FilesFolder.IsNil()) throw framework::NilObjectException(QStringLiteral("no files folder"));
        // 9. Relative prefixes
        // The files and originals folders may not exist yet (the copy jobs
        // and the resize step make them): they are linked as folders all
        // the same, so "files/banner.png" is never "filesbanner.png".
        Dif_IdxF_HTMLF = RelativeLink(MyIndexFolder, MyHTMLFolder, true);
        Dif_HTMLF_IdxF = RelativeLink(MyHTMLFolder, MyIndexFolder, true);
        Dif_IdxF_PictF = RelativeLink(MyIndexFolder, FilesFolder, true);
        Dif_HTMLF_PictF = RelativeLink(MyHTMLFolder, FilesFolder, true);
        Dif_HTMLF_OrigF = RelativeLink(MyHTMLFolder, MyOriginalsFolder, true);
        Dif_HTMLF_ImgF = RelativeLink(MyHTMLFolder, MyImagesFolder, true);
        Dif_IdxF_ImgF = RelativeLink(MyIndexFolder, MyImagesFolder, true);
        // 10. Progress
        RizadiInterface::FixNullProgress();
        // 11. Page count
        NumberPages = PageCount(z + 1);
        // 12. Resizing
        if (RizadiStrings::ResizeImagesWhileAll) {
            ResizeAllImages();
            // The picture the main window shows may have been rewritten.
            RizadiInterface::RefreshDialogPrev(MyImagesFolder, false, false);
        }
        // 13. Pages
        NamePages();
        PageNum.clear();
        MakeImagesPages();
        MakeSlideShowFiles();
        MakeIndexPages();
        const bool leftOutNamed = RizadiFichiers::ReportLeftOutFiles(
            leftOut.unreadable, {MyImagesFolder}, QStringLiteral("MKALHT"), leftOut.refused, leftOut.withoutThumbnail);
        generator::ReportMovedToTrash(MovedToTrash, QStringLiteral("MKALHT"));
        // 14-15. First index page
        PageNum = FirstPageNumber();
        const FolderItem firstPage = MyIndexFolder.Child(RizadiHTML::NumeroteIndex(PageNum));
        // 16-18.
        RizadiInterface::EnableToolbarItem(QStringLiteral("step3"), true);
        if (isDocumentCase(MyImagesFolder)) RizadiFichiers::index = firstPage;
        // A file left out has no page, and a picture the thumbnail step
        // named is not shown whole: the site is not all that was asked.
        if (RizadiErreurs::JobReports::Count() == 0 && !leftOutNamed && ThumbnailsWhole())
            DeclareLib::StartNotify(QStringLiteral("Make all completed"), EventTitle(), EventDescription());
        Completed = true;
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("MKALHT"));
        RizadiInterface::FixNullProgress();
    }
}
