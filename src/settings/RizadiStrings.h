#pragma once
// RizadiStrings: gallery settings, preferences and run-time state of the
// program, plus the small text helpers used everywhere.
//
// Every global here exists once, is read and assigned directly by every part
// of the program (no locks: jobs are cooperative) and starts zero-initialised
// (false, 0, empty) until the settings or the preferences are first reset or
// read. The defaults are given by RizadiFichiers::SettingsParDefaut and
// RizadiFichiers::PrefsParDefaut (settings/Settings.h).
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace RizadiStrings {

// ---------------------------------------------------------------- settings
// Page colours and texts
inline bool PutColorhtml = false;        // pages carry the background colour
inline bool PutColorText = false;        // pages carry the text colour
inline bool PutColorLien = false;        // pages carry the link colour
inline bool PutColorLienVisit = false;   // pages carry the visited-link colour
inline bool PutColorLienActif = false;   // pages carry the active-link colour
inline QString HTMLDescription;          // description META tag
inline QString Keywords;                 // keywords META tag
inline bool HTMLinEntetePiedPage = false;  // header/footer/HEAD text is HTML
inline bool EntetePiedPageImagesAsIndex = false;  // picture pages get header/footer too (never reset)

// Title and banner
inline bool TitlePut = false;            // index pages show the gallery title
inline qint32 TextSize = 0;              // title size step 0..8; banner text (step+1)*8 points
inline qint32 police = 0;                // title font, a position in the installed font list
inline bool PutColorTitle = false;       // the title is drawn in RizadiHTML::ColorTitle
inline bool TitleAsBanner = false;       // the title is a banner picture

// Index pages and thumbnails
inline bool CreaMin = false;             // thumbnails are wanted
inline qint32 Size4Thumbs = 0;           // size mode: 0 width, 1 height, 2 larger side, 3 percent
inline qint32 Taille = 0;                // thumbnail size (pixels, or percent in mode 3)
inline bool ThumbsInTable = false;       // thumbnails in a table (else a list)
inline qint32 NumberColumns = 0;         // table columns, 1..10
inline qint32 ThumbsBorder = 0;          // thumbnail border width
inline qint32 TableBorder = 0;           // table border width
inline QString PosInTable;               // "top", "middle" or "bottom"
inline bool LimitImagePage = false;      // pictures per index page are limited
inline qint32 NumberImagePage = 0;       // that limit
inline bool FilesSizes = false;          // index pages show file sizes
inline bool PutDescription = false;      // index pages show descriptions
inline qint32 PutTargetWindow = 0;       // 0 same window, 1 new window (target), 2 script window

// Picture pages
inline QString StringPrevious;           // text of the previous link
inline QString StringNext;               // text of the next link
inline QString StringHome;               // text of the index link
inline QString StringSlideshow;          // text of the slideshow link, stem of its page names

// Folders (":" the picture folder itself, "/..." absolute, else one sub-folder name)
inline QString minidir;                  // thumbnails folder
inline QString htmldir;                  // picture pages and slideshow pages folder

// HTML slideshow
inline bool MakeSlideshow = false;
inline qint32 HTMLSlideShowDelay = 0;    // stored popup row (rows 11 and 12 mean 20 and 30 s)

// Resizing all pictures
inline qint32 Size4Pics = 0;             // size mode of the resized pictures
inline qint32 TailleAll = 0;             // size in that mode
inline bool ResizeImagesWhileAll = false;  // the generation resizes all pictures first

// Slideshow movie
inline qint32 QuicktimeDuration = 0;     // position i: each picture lasts (i+1)*0.5 s
inline QString QuicktimeFramePerEffect;  // frames per cross-fade, decimal text

// ------------------------------------------------------------- preferences
// Window positions and pages
inline qint32 PreviewHTMLLeft = 0;
inline qint32 PreviewHTMLTop = 0;
inline qint32 PreviewHTMLWidth = 0;
inline qint32 PreviewHTMLHeight = 0;
inline bool ShowSettingsWindow = false;  // the settings drawer reopens at the next start
inline bool ShowPreviewWindow = false;   // the HTML preview reopens at the next start
inline qint32 SettingsPrefTab = 0;       // page of the settings drawer, 0..7
inline qint32 FloatToolsLeft = 0;        // kept in the preferences file only
inline qint32 FloatToolsTop = 0;         // kept in the preferences file only
inline bool ShowToolsWindow = false;     // kept in the preferences file only
inline qint32 ToolsPrefTab = 0;          // kept in the preferences file only

// Accepted files
inline bool TypeGif = false;             // Mac type "GIFf"
inline bool TypeJPG = false;             // Mac type "JPEG"
inline bool TypePNG = false;             // Mac type "PNGf"
inline bool TypeMooV = false;            // Mac type "MooV"
inline bool typeMPEG = false;            // Mac type "MPEG"
inline bool typeDAVI = false;            // Mac type "DAVI"
inline bool typeMpg4 = false;            // Mac type "mpg4" (MPEG-4 movies: phones, .m4v)
inline bool BoolTypeSup = false;         // also accept the Mac type TypeSup
inline QString TypeSup;
inline bool ExtGif = false;              // names ending ".gif"
inline bool ExtJPG = false;              // names ending ".jpg"
inline bool ExtPNG = false;              // names ending ".png"
inline bool ExtMOV = false;              // names ending ".mov"
inline bool extMPG = false;              // names ending ".mpg"
inline bool extAVI = false;              // names ending ".avi"
inline bool extMP4 = false;              // names ending ".mp4"
inline bool BoolExtSup = false;          // also accept names ending with ExtSup
inline QString ExtSup;

// Pictures, pages and names
inline QString small;                    // thumbnail name affix
inline bool after = false;               // affix after the name (true) or before it
inline qint32 NumChiffres = 0;           // digits of the rename tool's numbers
inline qint32 StartNumbering = 0;        // first number of the rename tool
inline QString Brows;                    // creator code of the chosen browser
inline bool BackupImages = false;        // true: rewrite pictures WITHOUT a backup copy

// Documents, alerts and start-up
inline bool AutomaticSaving = false;     // save corrected pictures without asking
inline bool NeverSaveQLPDocs = false;    // never ask to save a changed document
inline qint32 SelectedSettingsNumber = 0;  // row of the selected named settings (0 = "Default")
inline QString SelectedSettingsName;     // name of the selected named settings

// Version stored with the preferences, documents and settings files.
inline qint32 Version = 0;

// ------------------------------------------------------------ run-time state
// The document's changed flag. It is read and assigned as a Boolean; it also
// counts the times the document was marked changed, so that code can tell
// whether anything marked it since a given moment (MarkCount).
class DocumentChangedFlag {
public:
    DocumentChangedFlag() = default;
    DocumentChangedFlag(const DocumentChangedFlag&) = delete;
    DocumentChangedFlag& operator=(const DocumentChangedFlag&) = delete;
    DocumentChangedFlag& operator=(bool changed) {
        value_ = changed;
        if (changed) ++marks_;
        return *this;
    }
    operator bool() const { return value_; }
    // How many times the document was marked changed since the program began.
    quint64 MarkCount() const { return marks_; }

private:
    bool value_ = false;
    quint64 marks_ = 0;
};

inline DocumentChangedFlag DirtyDoc;     // the document has unsaved changes
inline bool Dirty = false;               // the previewed picture has unsaved corrections
inline qint32 LastIndex = 0;             // item shown in the preview; -1 none
inline QImage PicPreview;                // the previewed (corrected) picture
inline QImage PicTravail;                // other half of the undo toggle
inline QImage PicStock;                  // brightness/contrast working copy
inline bool ThumbsAvailable = false;     // the thumbnails are current
inline bool Quitting = false;            // a quit is under way
inline QString PageTitle;                // the gallery title
inline QString Crea;                     // creator code proposed by the drawer's tool
inline qint32 ZoomInTheZoomWindow = 0;   // magnifier factor
inline bool CheckedImages = false;       // set by the window reset with its flag

// ------------------------------------------------------------- text helpers
// s repeated n times; empty when n <= 0.
QString StringOf(const QString& s, qint32 n);
// "<n> bytes", "<n> K" or "<n> M<first letter of the bytes word>".
QString FormatSize(qint64 bytes);
// The first n characters of s; s whole when n <= 0 or s is shorter.
QString Gauche(const QString& s, qint32 n);
// The text after the last "."; empty without a dot.
QString GetExtensionFromString(const QString& s);
// The text before the first "."; s whole without a dot.
QString GetBodyFromString(const QString& s);

}  // namespace RizadiStrings
