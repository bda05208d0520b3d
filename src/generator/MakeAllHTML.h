#pragma once
// The generation job: writes the web site of one picture folder.
//
// The make-pages operation creates a job, sets MyImagesFolder (and
// IsMetaFolder), and calls Run(). Event_Run builds the item list (the
// document's checked items when the folder is the document's folder, else
// the folder's accepted files with the descriptions of its
// "descriptions.plist"), measures every item, resolves the output folders
// and the relative prefixes between them, counts the index pages, has the
// pictures resized when the settings ask, then calls the page writers
// MakeImagesPages, MakeSlideShowFiles and MakeIndexPages in this order.
//
// Page writers take no arguments: they read the job's members below and the
// settings globals, write their own files, report their own failures and
// always return normally.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

#include "document/MyImageItemType.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "generator/GeneratorSupport.h"
#include "generator/PageStream.h"
#include "generator/ThumbnailStep.h"

#include <memory>

class MakeAllHTML : public framework::Thread {
public:
    MakeAllHTML() = default;
    ~MakeAllHTML() override = default;

    // ---- set by the starter
    framework::FolderItem MyImagesFolder;  // the picture folder of the run
    bool IsMetaFolder = false;
    // The thumbnail step run just before, filled in at its end; null when
    // the run has none (no thumbnails wanted).
    std::shared_ptr<const generator::ThumbnailStepReport> ThumbnailStep;

    // ---- the run's items, 0 to z, in page order (entries behind z are not items)
    std::vector<MyImageItemRef> MyImgFiles;
    // Number text of an index page: the page number zero-padded to the digit
    // count of NumberPages, empty when there is one page only.
    QString PageNum;
    framework::FolderItem MyIndexFolder;      // index pages
    framework::FolderItem MyHTMLFolder;       // picture, PHP/ASP and slideshow pages
    framework::FolderItem MyOriginalsFolder;  // backups of the original pictures
    qint32 NumberPages = 0;                   // index pages, at least 1 after the count

    qint32 z = -1;         // upper index of the items, -1 when there is none
    qint32 maxi = 0;       // entries in MyImagesFolder minus 1: the progress maximum
    qint32 MaxWidth = 0;   // largest item width
    qint32 MaxHeight = 0;  // largest item height

    // Relative URL paths between the output folders, not escaped.
    QString Dif_IdxF_HTMLF;   // index folder -> HTML folder
    QString Dif_HTMLF_IdxF;   // HTML folder -> index folder
    QString Dif_IdxF_PictF;   // index folder -> decoration-files folder
    QString Dif_HTMLF_PictF;  // HTML folder -> decoration-files folder
    QString Dif_HTMLF_OrigF;  // HTML folder -> originals folder
    QString Dif_HTMLF_ImgF;   // HTML folder -> picture folder
    QString Dif_IdxF_ImgF;    // index folder -> picture folder (where "js" is)

    // The thumbnail file of each item's file (by absolute path): the names
    // the thumbnail job gives the same list (RizadiFichiers::TheMinis).
    QHash<QString, framework::FolderItem> MiniOf;
    // The thumbnail file of a picture of the run: its MiniOf entry, else
    // RizadiFichiers::TheMini (nil when it has none).
    framework::FolderItem MiniFile(const framework::FolderItem& picture) const;
    // The page of each item in the HTML folder (RizadiHTML::PageNames).
    QHash<const MyImageItemType*, QString> PageNameOf;
    // Why the system refused to let a measured file be read, by its path
    // (only files so refused).
    QHash<QString, QString> ReadErrorOf;
    // The pictures whose thumbnail file was no picture when they were
    // measured (none there, a folder in its place), by path.
    QSet<QString> ThumbnailUnreadable;
    // The page name of item i.
    QString PageName(qint32 i);

    // The decoration-files folder of this run: the selected folder's files
    // folder when the run is for the selected folder, else the files folder
    // of MyImagesFolder (so banner and badge links of a run for another
    // folder point at that folder's own files).
    framework::FolderItem FilesFolder;

    // ---- the job's body
    void Event_Run() override;

    // ---- shared page parts
    // The HEAD block. `title` is unescaped; `refresh` empty for no refresh.
    void EcrireHEAD(RizadiHTML::PageStream& stream, const QString& title, bool indexPage, const QString& refresh,
                    qint32 delay);
    // The title line (styled text or the banner picture); at most one line.
    void EcrireTitle(const framework::FolderItem& folder, RizadiHTML::PageStream& stream, bool indexPage,
                     const QString& filesPrefix);
    // The made-with badge line under index pages; nothing on other pages.
    void EcrireSupport(RizadiHTML::PageStream& stream, const framework::FolderItem& folder, bool indexPage,
                       const QString& filesPrefix);
    // The caption under a picture: description, name, WxH, (size), each
    // after "<br>" as the settings ask. `name` and `description` unescaped.
    QString LegendeInImage(qint32 index, const QString& name, qint32 width, qint32 height, const QString& size,
                           const QString& description);

    // ---- page writers
    void MakeImagesPages();     // per-picture pages, or images.php / images.asp
    void MakeSlideShowFiles();  // the slideshow chain
    void MakeIndexPages();      // the index pages (IndexPages::MakeIndexPages)

    // The relative address from a page in `from` (a folder, or the folder of
    // the file `from`) to `to` (a folder: ends with "/" or is empty; else the
    // file itself). Not escaped.
    QString DifFold(const framework::FolderItem& from, const framework::FolderItem& to);
    // The same, with `to` taken as a folder even when it does not exist yet
    // (toIsFolder true): the result then ends with "/" or is empty.
    QString RelativeLink(const framework::FolderItem& from, const framework::FolderItem& to, bool toIsFolder);

    // Resizes the run's pictures in place, with backups, as the resize-all
    // settings ask; then measures them again so the pages give the size of
    // the picture actually written.
    void ResizeAllImages();

    // ---- texts of the notices
    static QString EventTitle();
    static QString EventDescription();
    static QString EventTitleResize();
    static QString EventDescriptionResize();

    // ---- helpers shared by the page writers
    // Measures item `item` (size in pixels, size text, thumbnail size).
    void MeasureItem(MyImageItemType& item);
    // The number text of the first index page ("" for one page, "1", "01"...).
    QString FirstPageNumber() const;
    static QString FirstPageNumber(qint32 numberPages);
    // The index pages a run of `items` items writes under the settings.
    static qint32 PageCount(qint32 items);
    // The first index page that a run for `folder` with `items` items
    // writes under the settings; nil when the index folder cannot be named.
    static framework::FolderItem FirstIndexPage(const framework::FolderItem& folder, qint32 items);
    // The number text of the index page that lists item i.
    QString PageNumberOfItem(qint32 i) const;
    // The items taken out of the run, in run order: the names of the files
    // read that hold no picture or movie, "<name> (<reason>)" for those the
    // system would not let be read, and for the pictures without a
    // thumbnail.
    struct LeftOut {
        QStringList unreadable;
        QStringList refused;
        QStringList withoutThumbnail;
    };
    // Takes out of the run the items that could not be opened (measured
    // 0 x 0) and, after a thumbnail step, the pictures it could give no
    // thumbnail or whose thumbnail file is no picture: a page would show a
    // broken picture for them.
    LeftOut LeaveOutUnreadable();
    // Whether the thumbnail step, when the run has one, gave every picture
    // its thumbnail and showed each whole (it named none).
    bool ThumbnailsWhole() const { return !ThumbnailStep || ThumbnailStep->allWhole(); }
    // Each file of the user's that bore a page's name and was moved to the
    // Trash for the page, with where it is now; named in the run's report.
    QStringList MovedToTrash;
    void NoteMovedToTrash(const framework::FolderItem& file, const QString& whereInTrash);
    // Makes room for the page `page` (generator::MakeRoomForPage), noting
    // an item moved out of its way.
    void MakeRoomForPage(const framework::FolderItem& page);
    // Whether a picture (not a movie) was left out so, or a file of the
    // folder whose name no text can carry: then the resize step did not
    // resize every picture of the run, and does not say it did.
    bool PictureLeftOut = false;
    // Makes `folder` when it is missing and answers whether pages can be
    // written in it; when it cannot be had (a file bears its name, or the
    // system refuses to make it or to write in it), the run's report says
    // why (for a file: its path and what to do), and that no page was
    // written (nor any picture resized). A file in its place is left as it is.
    bool PagesFolderReady(framework::FolderItem& folder);
    // Item i of the run (0..z); throws OutOfBoundsException / NilObjectException.
    MyImageItemType& Item(qint32 i);
    // FolderItem::Child of `folder`, each folder read once for a page
    // writer (framework::FolderNames): the pages and the pictures' sounds
    // are looked up by name once per item. The writers' own files are named
    // apart without regard to case, so none is looked up in another case.
    framework::FolderItem ChildOf(const framework::FolderItem& folder, const QString& name);
    // Each page writer starts with the folders as they are then.
    void ForgetFolderNames() { folderNames_.clear(); }
    // True once a run has gone through to its end (its notice posted unless
    // it reported a failure on the way).
    bool Completed = false;

private:
    QHash<QString, framework::FolderNames> folderNames_;  // by folder path
    void ApplyMeasure(MyImageItemType& item, const generator::ItemMeasure& m);
    QString MiniPath(const framework::FolderItem& picture) const;  // MiniFile's path, empty for none
    void NameThumbnails();
    void NamePages();
    void MeasureAll();
    void WritePicturePage(qint32 i);
    void WriteServerPage(bool php);
    void WriteSlideshowPage(qint32 i);
};

namespace MakeAllHTMLText {
// Outside addresses written into the pages.
inline const QString QuickTimeCabinet = QStringLiteral("http://www.apple.com/qtactivex/qtplugin.cab");
inline const QString QuickTimeDownload = QStringLiteral("http://www.apple.com/quicktime/download/");
inline const QString ProductPage = QStringLiteral("https://quillary.example.org/");
}  // namespace MakeAllHTMLText
