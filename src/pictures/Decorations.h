#pragma once
// The decoration sets of the shared resources folder "TervanePlugins":
// frame sets ("Frames"), navigation-button sets ("NextPrevious"), home
// buttons ("Home"), backplanes ("backplanes") and copyright pictures
// ("copyrights"). Names are looked up without regard to letter case; every
// name given must be a single path component naming an entry of its folder.
// These functions keep no state and take the folder to look in as a value.
#include <QImage>
#include <QString>
#include <QStringList>

namespace pictures {

// The ten frame pieces, in the order of the completeness test.
inline const QStringList kFramePieces = {
    QStringLiteral("bottom"),     QStringLiteral("bottomleft"), QStringLiteral("bottomcenterleft"),
    QStringLiteral("bottomright"), QStringLiteral("bottomcenterright"), QStringLiteral("left"),
    QStringLiteral("right"),      QStringLiteral("top"),        QStringLiteral("topleft"),
    QStringLiteral("topright")};

inline const QString kFramesFolder = QStringLiteral("Frames");
inline const QString kNextPreviousFolder = QStringLiteral("NextPrevious");
inline const QString kHomeFolder = QStringLiteral("Home");
inline const QString kBackplanesFolder = QStringLiteral("backplanes");
inline const QString kCopyrightsFolder = QStringLiteral("copyrights");

// True when `name` can be used as one path component: not empty, no "/",
// no NUL, not "." or "..".
bool isSinglePathComponent(const QString& name);

// The entry of `folder` named `name`: the exact spelling first, then the
// first entry (in name order) that matches without regard to case. Empty
// when the folder or the entry does not exist or the name is not a single
// component. The result keeps the disk's spelling.
QString findEntry(const QString& folder, const QString& name);

// The shared resources folder of this user:
// $XDG_DATA_HOME/Tervane/Quillary/TervanePlugins (not tested, not created).
QString sharedResourcesFolder();

// The piece file of a frame set folder: piece + ".gif", ".jpg", ".png",
// the first that exists. Empty when none does.
QString framePieceIn(const QString& setFolder, const QString& piece);
// The arrow file of a button set folder: which + ".gif", then ".jpg"
// (PNG arrows do not count). Empty when neither exists.
QString arrowIn(const QString& setFolder, const QString& which);

// Completeness tests: all ten pieces present / both arrows present.
bool has10Sides(const QString& setFolder);
bool has2Directions(const QString& setFolder);

// The set folder `set` inside the kind folder `kind` of `root`; empty when missing.
QString setFolder(const QString& root, const QString& kind, const QString& set);
// The file `name` inside the kind folder `kind` of `root`; empty when missing.
QString decorationFile(const QString& root, const QString& kind, const QString& name);

// The name a piece or an arrow takes in the site: the set folder's name
// followed directly by the file's name, both as they stand on disk
// ("Gold" + "topleft.gif" gives "Goldtopleft.gif").
QString siteNameFor(const QString& setFolderPath, const QString& filePath);

// Reads any picture file the platform reads (GIF, JPEG, PNG...) as ARGB32;
// null when the path is empty or the file is not a readable picture.
QImage loadPicture(const QString& path);

// True when a copyright picture file is taken as PNG: its name's text after
// the last dot is "PNG" without regard to case, or else its Finder type is "PNGf".
bool isPngCopyrightFile(const QString& path);
// Reads a copyright picture: PNG files through libpng with their
// transparency, others as pictures. Null with *error set when it cannot.
QImage loadCopyrightPicture(const QString& path, QString* error = nullptr);

// The file type of a file (framework::FileType: its Finder type, else what
// its content shows), empty when it has none.
QString finderType(const QString& path);

}  // namespace pictures
