#pragma once
// The page of the HTML preview window: the first index page of the selected
// picture folder as the site generator would write it for the current
// settings, built in memory and written nowhere.
//
// The items are the folder's accepted picture and movie files as they are
// on disk, in the folder's order, with the descriptions of its
// "descriptions.plist"; the document's own items play no part. Every
// picture, movie, frame piece and page background is referred to where it
// lies, by an absolute file URL, so nothing is copied for the preview. The
// made-with badge is drawn into a private temporary folder of this page.
//
// The page shares its parts with the generator's index pages where they
// read the same (HEAD block, BODY tag, text title, table rows, captions,
// frame, badge line); its own rules are the thumbnail cell (the picture
// itself drawn at its thumbnail size, always linked to the picture's page,
// a movie as a small player), the list entries, the slideshow link and the
// file URLs. Lines end with a carriage return; the text is ISO-8859-1 with
// "&#N;" beyond it, like every page of the program.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

#include "framework/FolderItem.h"
#include "generator/PageStream.h"

class PreviewHTMLPage {
public:
    PreviewHTMLPage();
    ~PreviewHTMLPage();
    PreviewHTMLPage(const PreviewHTMLPage&) = delete;
    PreviewHTMLPage& operator=(const PreviewHTMLPage&) = delete;

    enum class Result {
        NoFolder,  // no picture folder, or it no longer exists: nothing changed
        Failed,    // a failure ended the build; `s` holds the lines built so far
        Built,     // `s` holds the whole page
    };
    // Builds the page from the selected folder and the settings. Never
    // throws and reports nothing of its own: a failure ends the build
    // quietly (the services it calls still report theirs, such as a frame
    // piece that cannot be found). Not re-entrant: a call made while a build
    // is under way answers Failed and changes nothing.
    Result Build();

    // ---- what a build leaves
    QByteArray s;       // the page: ISO-8859-1, every line ended by CR
    QString Title;      // the gallery title, set once the folder was found
    QString PageNum;    // "1" after a build with a page limit; else left as it was

    // ---- the page writers
    // The HEAD block of an index page; no timed refresh when `refreshURL`
    // is empty. The head holds no lightbox line in any display mode.
    void EcrireHEAD(RizadiHTML::PageStream& page, const QString& title, bool withScript,
                    const QString& refreshURL, qint32 refreshDelay);
    // The text title line when the settings ask for one (never the banner
    // picture). `folder` and `prefix` are not read.
    void EcrireTitle(RizadiHTML::PageStream& page, const framework::FolderItem& folder, bool indexPage,
                     const QString& prefix);
    // The absolute file URL of `to`, unescaped: "file://localhost" followed
    // by its absolute path, and "/" after a folder's. `from` is not read.
    // Throws NilObjectException for a nil `to`.
    static QString DifFold(const framework::FolderItem& from, const framework::FolderItem& to);
    // A file URL of DifFold made fit for an attribute: its path escaped as
    // every address of the pages is (RizadiHTML::OSize).
    static QString EscapedURL(const QString& fileURL);
    // The BODY tag; `prefix` is the file URL of the backplanes folder.
    QString EcrireCouleursPreview(const QString& prefix) const;
    // The made-with badge line when the badge is wanted: the badge picture
    // is written into this page's private temporary folder. `folder` is not
    // read. Throws NilObjectException when no private folder can be had.
    void EcrireSupport(RizadiHTML::PageStream& page, const framework::FolderItem& folder);

    // This page's private temporary folder (made at the first use, removed
    // with the page); empty when none can be made.
    QString PrivateFolder();

private:
    void BuildPage();

    QString temporary_;
    bool building_ = false;
    // Prefixes of the links: the page stands nowhere, so both stay empty.
    QString Dif_IdxF_PictF;
    QString Dif_IdxF_HTMLF;
    // The slideshow page's number width: 0.
    qint32 z = 0;
};
