// Which files and folders the program works on.

#include "settings/FileFilters.h"

#include "framework/FileType.h"
#include "framework/Thread.h"
#include "settings/RizadiStrings.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace RizadiFichiers {

namespace {

// Compares whole strings, so "jpeg" equals "JPEG" but not "JPEG2".
bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name's last characters, as many as `ending` has, equal `ending`.
bool EndsWith(const QString& name, const QString& ending)
{
    // An empty ending would otherwise match every name. For "Photo.JPG" and ".jpg" the last four
    // characters are ".JPG", which match because case is ignored.
    if (ending.isEmpty() || name.size() < ending.size())
        return false;
    return SameText(name.right(ending.size()), ending);
}

// The user's extra kind: a Mac file type ("TIFF"), or a MIME type
// ("image/webp") that the file's content shows.
bool IsExtraType(const framework::FolderItem& item, const QString& type)
{
    using RizadiStrings::TypeSup;
    if (TypeSup.isEmpty())
        return false;
    // The slash tells the two forms apart. "TIFF" is compared with the file's type and decided
    // here; "image/webp" goes on to the content test.
    if (!TypeSup.contains(QLatin1Char('/')))
        return !type.isEmpty() && SameText(type, TypeSup);
    // A link is judged by itself: its target's content is not read.
    const QFileInfo info(item.AbsolutePath());
    // isFile() follows a link and answers for its target, so the link must be tested for
    // separately. Folders and missing files are refused here too.
    if (info.isSymLink() || !info.isFile())
        return false;
    // MatchContent leaves the name out of it, so a misleading ending does not change the result.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    // The default type means the content was not recognised. inherits() also accepts kinds derived
    // from the wanted one, and the preference is trimmed and lowered because MIME names are
    // written in lower case.
    return mime.isValid() && !mime.isDefault() && mime.inherits(TypeSup.trimmed().toLower());
}

// A default Kinds is the answer for a file that passes no test.
struct Kinds {
    bool accepted = false;
    bool movie = false;
};

// Runs the accepted-kind tests in their order and says which one passed first.
Kinds Judge(const framework::FolderItem& item)
{
    using namespace RizadiStrings;
    // The type tests come first, then the name endings. A switch that is off skips its own test
    // only: a GIF with TypeGif off is still accepted by ".gif" when ExtGif is on.
    const QString type = framework::FileType(item);
    const QString name = item.Name();
    if (TypeGif && SameText(type, QStringLiteral("GIFf"))) return {true, false};
    if (TypeJPG && SameText(type, QStringLiteral("JPEG"))) return {true, false};
    if (TypePNG && SameText(type, QStringLiteral("PNGf"))) return {true, false};
    if (TypeMooV && SameText(type, QStringLiteral("MooV"))) return {true, true};
    if (typeMPEG && SameText(type, QStringLiteral("MPEG"))) return {true, true};
    if (typeDAVI && SameText(type, QStringLiteral("DAVI"))) return {true, true};
    if (typeMpg4 && SameText(type, QStringLiteral("mpg4"))) return {true, true};
    // Stands after the built-in types because it may have to open the file to judge its content.
    if (BoolTypeSup && IsExtraType(item, type)) return {true, false};
    if (ExtGif && EndsWith(name, QStringLiteral(".gif"))) return {true, false};
    if (ExtJPG && EndsWith(name, QStringLiteral(".jpg"))) return {true, false};
    if (ExtPNG && EndsWith(name, QStringLiteral(".png"))) return {true, false};
    if (ExtMOV && EndsWith(name, QStringLiteral(".mov"))) return {true, true};
    if (extMPG && EndsWith(name, QStringLiteral(".mpg"))) return {true, true};
    if (extAVI && EndsWith(name, QStringLiteral(".avi"))) return {true, true};
    if (extMP4 && EndsWith(name, QStringLiteral(".mp4"))) return {true, true};
    // The ending is compared as the user gave it, with or without a dot: "tif" accepts "a.tif" and
    // also "motif".
    if (BoolExtSup && !ExtSup.isEmpty() && EndsWith(name, ExtSup)) return {true, false};
    return {};
}

} // namespace

bool Filtrer(const framework::FolderItem& item)
{
    // Must come before Judge, since a folder named "Trip.jpg" would pass the name test.
    if (item.Directory())
        return false;
    return Judge(item).accepted;
}

// Does not test for folders, so callers ask it about items Filtrer has accepted, as FirstPageItems
// does. Only the switched-on movie kinds count: a ".mov" file accepted through the user's extra
// ending, with the movie switches off, is treated as a picture.
bool FiltrerMovie(const framework::FolderItem& item)
{
    using namespace RizadiStrings;
    const QString type = framework::FileType(item);
    const QString name = item.Name();
    return (TypeMooV && SameText(type, QStringLiteral("MooV")))
        || (typeMPEG && SameText(type, QStringLiteral("MPEG")))
        || (typeDAVI && SameText(type, QStringLiteral("DAVI")))
        || (typeMpg4 && SameText(type, QStringLiteral("mpg4")))
        || (ExtMOV && EndsWith(name, QStringLiteral(".mov")))
        || (extMPG && EndsWith(name, QStringLiteral(".mpg")))
        || (extAVI && EndsWith(name, QStringLiteral(".avi")))
        || (extMP4 && EndsWith(name, QStringLiteral(".mp4")));
}

bool FilterFolder(const framework::FolderItem& item)
{
    const QString name = item.Name();
    if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('<')))
        return false;
    if (!item.Directory())
        return false;
    // Whole names are compared without regard to case, so a folder whose name merely begins with a
    // reserved one is still listed.
    for (const QString* reserved : {&RizadiStrings::minidir, &RizadiStrings::htmldir,
                                    &OriginalsFolderName, &FilesFolderName, &SkippedFolderName}) {
        if (SameText(name, *reserved))
            return false;
    }
    return true;
}

bool CheckLength(const framework::FolderItem& folder, QStringList* tooLong)
{
    // Lengths are counted in code points, so a character outside the basic plane counts once and
    // not as two UTF-16 units. With an affix of 6, a name of 248 makes 254 and passes; one of 249
    // is too long.
    const qint64 affix = RizadiStrings::small.toUcs4().size();
    const qint32 count = folder.Count();
    bool found = false;
    for (qint32 i = 1; i <= count; ++i) {
        const framework::FolderItem entry = folder.TrueItem(i);
        // The name first: reading a file's kind costs far more, and it is
        // asked only of a name too long.
        if (affix + entry.Name().toUcs4().size() > 254 && Filtrer(entry)) {
            found = true;
            // Without a list to fill, the first hit settles the answer and the rest of the folder
            // is not read.
            if (!tooLong)
                return true;
            tooLong->append(entry.Name());
        }
        // Reached for accepted and refused entries alike, so a long walk gives other threads their
        // turn throughout.
        framework::Thread::Yield();
    }
    return found;
}

} // namespace RizadiFichiers
