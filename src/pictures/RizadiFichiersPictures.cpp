#include "pictures/RizadiFichiersPictures.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "framework/Failure.h"
#include "framework/Fonts.h"
#include "framework/TemporaryFiles.h"
#include "framework/TextCompare.h"
#include "pictures/Banner.h"
#include "pictures/DecorationPictures.h"
#include "pictures/Decorations.h"
#include "pictures/PictureOps.h"
#include "pictures/PictureWork.h"
#include "pictures/PngFile.h"
#include "settings/FileFilters.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "settings/SelectedFolder.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace RizadiFichiers {

namespace {

using framework::FolderItem;

// Takes the failure as std::current_exception(), so it has to be called inside a catch block; the
// pointer keeps the exception's real type for ReportFailure.
void Report(std::exception_ptr failure, const char* code) {
    RizadiErreurs::ReportFailure(failure, QString::fromLatin1(code));
}

// Turns a nil item into an exception, so the code after it may ask for paths and names. In a
// routine with a handler this ends in Report; in one without, it reaches the caller.
void RequireItem(const FolderItem& item, const char* what) {
    if (item.IsNil()) throw framework::NilObjectException(QStringLiteral("no %1").arg(QLatin1String(what)));
}

// One fallback for thumbnails, exports and resizes, so an empty ImagesKind gives all three the
// same creator.
QString Creator() {
    return ImagesKind.isEmpty() ? QStringLiteral("prvw") : ImagesKind;
}

// The folder a folder-name setting designates for `base` (":" the folder
// itself, an absolute path, or the sub-folder of exactly that name).
FolderItem SpecialFolder(const QString& setting, const FolderItem& base) {
    // Tested first, so a nil base throws even when the setting is an absolute path that would not
    // need it.
    RequireItem(base, "picture folder");
    // Must stand before the general colon test below, which would otherwise take ":" for an HFS
    // path.
    if (setting == QLatin1String(":")) return base;
    if (setting.startsWith(QLatin1Char('/'))) return framework::GetFolderItem(setting);
    // A colon anywhere else marks an HFS path, which is converted before it is looked up.
    if (setting.contains(QLatin1Char(':'))) return framework::GetFolderItem(framework::HFSPathToPOSIX(setting));
    // A setting that is no single name gives a nil item rather than an exception; TheMini,
    // PrepareOriginalsFolder and CreateBanner then pass the result through RequireItem, which
    // throws.
    if (!framework::IsSingleComponent(setting)) return FolderItem();
    return base.ExactChild(setting);
}

// Throws when there is no application data folder, so callers without a handler pass that failure
// on.
QString RootPath() { return DecorationsFolder().AbsolutePath(); }

// The lookups answer an empty path when they find nothing; this keeps that answer nil instead of
// making an item from an empty path.
FolderItem ItemOrNil(const QString& path) { return path.isEmpty() ? FolderItem() : FolderItem(path); }

}  // namespace

// ---------------------------------------------------------------- thumbnails

void CreateOneMini(const FolderItem& destination, const FolderItem& source, qint32 quality, qint32 size,
                   qint32 mode) {
    try {
        // A nil source is skipped without a report, while a nil destination on the next line is
        // reported.
        if (source.IsNil()) return;
        RequireItem(destination, "destination");
        pictures::ThumbnailRequest request;
        request.source = source.AbsolutePath();
        request.destination = destination.AbsolutePath();
        request.quality = quality;
        request.size = size;
        request.mode = mode;
        request.sourceIsMovie = FiltrerMovie(source);
        request.creator = Creator();
        // The resize run rewrites a picture by giving it as its own destination.
        request.rewriteInPlace = destination.AbsolutePath() == source.AbsolutePath();
        (void)pictures::makeThumbnail(request);
    } catch (...) {
        Report(std::current_exception(), "CRONMN");
    }
}

QImage ReduireImage(const QImage& picture, qint32 width, qint32 height) {
    try {
        if (picture.isNull()) return {};
        return pictures::scalePicture(picture, width, height);
    } catch (...) {
        Report(std::current_exception(), "RDRIMG");
        return {};
    }
}

bool ExportJPEG(const FolderItem& destination, const QImage& picture, qint32 quality) {
    try {
        RequireItem(destination, "destination");
        return pictures::writeJpegFile(destination.AbsolutePath(), picture, quality, Creator()).written;
    } catch (...) {
        Report(std::current_exception(), "EXPJPG");
        return false;
    }
}

bool ExportJPEG(const FolderItem& destination, const QImage& picture, qint32 quality, FolderItem& written) {
    try {
        RequireItem(destination, "destination");
        // Set before the write, but after the nil test: with a nil destination `written` keeps the
        // value the caller gave it.
        written = FolderItem(pictures::jpegPathFor(destination.AbsolutePath()));
        return pictures::writeJpegFile(destination.AbsolutePath(), picture, quality, Creator()).written;
    } catch (...) {
        Report(std::current_exception(), "EXPJPG");
        return false;
    }
}

QString TheMiniName(const FolderItem& file) {
    try {
        RequireItem(file, "picture");
        const QString name = file.Name();
        // For "plage.2.jpg" the first dot is at 5, so the body is "plage" and, with the affix
        // "small" after it, the name is "plagesmall.jpg". "plage.3.jpg" gives the same name, a
        // clash that TheMinis settles. A dot at 0 does not count, or the body would be empty.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        const QString body = dot > 0 ? name.left(dot) : name;
        const QString mini = RizadiStrings::after ? body + RizadiStrings::small + QStringLiteral(".jpg")
                                                  : RizadiStrings::small + body + QStringLiteral(".jpg");
        return mini.left(254);
    } catch (...) {
        Report(std::current_exception(), "THMNAM");
        RizadiInterface::FixNullProgress();
        return {};
    }
}

FolderItem TheMini(const FolderItem& file) {
    try {
        RequireItem(file, "picture");
        // The picture's own folder is the base, so a relative setting gives a thumbnails folder
        // beside each picture.
        const FolderItem folder = SpecialFolder(RizadiStrings::minidir, file.Parent());
        RequireItem(folder, "thumbnails folder");
        const QString name = TheMiniName(file);
        // The affix comes from the settings, so the finished name is tested before it is joined to
        // the folder path.
        if (!framework::IsSingleComponent(name)) return FolderItem();
        // QDir::filePath only joins the strings; the disk is not touched.
        const FolderItem mini(QDir(folder.AbsolutePath()).filePath(name));
        // Thumbnails folder ":" with no affix would make the picture its own
        // thumbnail: there is no thumbnail file then, rather than one that
        // replaces the picture.
        if (mini.AbsolutePath() == file.AbsolutePath()) return FolderItem();
        return mini;
    } catch (...) {
        Report(std::current_exception(), "THEMIN");
        RizadiInterface::FixNullProgress();
        return FolderItem();
    }
}

// Gives one entry for each input at the same index, nil ones included, so callers can pair the two
// lists. The order matters: the first picture to claim a name keeps it, and reordering the list
// can change which picture gets the longer name.
std::vector<FolderItem> TheMinis(const std::vector<FolderItem>& pictures) {
    std::vector<FolderItem> minis;
    minis.reserve(pictures.size());
    QHash<QString, FolderItem> byPicture;  // a picture listed again keeps its thumbnail
    QSet<QString> taken;                   // folder + "/" + case-folded name
    // Two files clash when this key is equal: "Plage.jpg" and "plage.png" give "Plagesmall.jpg"
    // and "plagesmall.jpg", which fold to one key. The folder part is compared as it stands. Needs
    // a non-nil item.
    const auto key = [](const FolderItem& mini) {
        return mini.Parent().AbsolutePath() + QLatin1Char('/') + mini.Name().toCaseFolded();
    };
    for (const FolderItem& picture : pictures) {
        // The empty entry holds the place, so later entries keep their index.
        if (picture.IsNil()) {
            minis.emplace_back();
            continue;
        }
        // Must come before the test for taken names: a picture listed again would find its own
        // thumbnail taken and be given a second one.
        const auto known = byPicture.constFind(picture.AbsolutePath());
        if (known != byPicture.constEnd()) {
            minis.push_back(*known);
            continue;
        }
        FolderItem mini = TheMini(picture);
        if (!mini.IsNil() && taken.contains(key(mini))) {
            // The whole name, with the affix where TheMiniName puts it.
            const FolderItem folder = mini.Parent();
            // Nil means that no free name is found yet and keeps the loop going. If no candidate
            // fits by k = 9999, it stays nil and the picture has no thumbnail.
            mini = FolderItem();
            for (int k = 1; k < 10000 && mini.IsNil(); ++k) {
                // With the affix "small" after the body, "plage.2.jpg" tries
                // "plage.2.jpgsmall.jpg" at k = 1 and "plage.2.jpg-2small.jpg" at k = 2.
                const QString body = picture.Name() + (k > 1 ? QStringLiteral("-%1").arg(k) : QString());
                const QString affixed = RizadiStrings::after ? body + RizadiStrings::small
                                                              : RizadiStrings::small + body;
                const QString name = (affixed + QStringLiteral(".jpg")).left(254);
                const FolderItem candidate(QDir(folder.AbsolutePath()).filePath(name));
                // This name did not come from TheMini, so its tests are repeated here: one
                // component, and not the picture itself.
                if (framework::IsSingleComponent(name) && candidate.AbsolutePath() != picture.AbsolutePath() &&
                    !taken.contains(key(candidate)))
                    mini = candidate;
            }
        }
        // Later pictures see the names claimed so far, fallback names as well as plain ones.
        if (!mini.IsNil()) taken.insert(key(mini));
        // Nil results are remembered too, so a repeated picture gets the same answer without a
        // second TheMini call.
        byPicture.insert(picture.AbsolutePath(), mini);
        minis.push_back(mini);
    }
    return minis;
}

// ------------------------------------------------ resizing with backups

FolderItem PrepareOriginalsFolder(const FolderItem& pictureFolder) {
    const FolderItem originals = SpecialFolder(OriginalsFolderName, pictureFolder);
    RequireItem(originals, "originals folder");
    QString error;
    if (!pictures::prepareOriginalsFolder(originals.AbsolutePath(), RizadiStrings::BackupImages, &error))
        throw framework::NilObjectException(error);
    return originals;
}

// Copies the globals into a value, so a rewrite on another thread works from one fixed set of
// settings and need not read them itself.
pictures::ResizeSettings CurrentResizeSettings() {
    pictures::ResizeSettings s;
    s.quality = ImageQualityAll;
    s.size = RizadiStrings::TailleAll;
    s.mode = RizadiStrings::Size4Pics;
    // BackupImages is true when backups are off, the reverse of what its name suggests; it is
    // copied without negation.
    s.noBackups = RizadiStrings::BackupImages;
    s.creator = Creator();
    return s;
}

pictures::ResizeStep ResizeOnePicture(const FolderItem& picture, const FolderItem& originals) {
    RequireItem(picture, "picture");
    const pictures::ResizeSettings s = CurrentResizeSettings();
    // Only a run without backups may pass a nil originals folder; it then goes on as an empty
    // path.
    if (!s.noBackups) RequireItem(originals, "originals folder");
    pictures::ResizeStep step =
        pictures::resizePicture(picture.AbsolutePath(), originals.IsNil() ? QString() : originals.AbsolutePath(), s);
    // The message is passed as an argument, not as the format, so a percent sign in a file name is
    // printed as it is.
    if (!step.error().isEmpty()) qWarning("%s", qPrintable(step.error()));
    return step;
}

// --------------------------------------------------------- drawn pictures

void CreateBanner(const FolderItem& folder) {
    try {
        RequireItem(folder, "picture folder");
        pictures::BannerStyle style;
        style.title = folder.Name();
        if (IsSelectedFolder(folder))
            style.title = RizadiStrings::PageTitle;
        style.fontFamily = framework::FontFamilyAt(RizadiStrings::police);
        style.textSizeStep = RizadiStrings::TextSize;
        style.textColour = RizadiStrings::PutColorTitle ? RizadiHTML::ColorTitle : QColor(Qt::black);
        // The order sets the priority: a transparent banner needs both flags and wins over a
        // chosen title background; the plain one is left when neither case applies.
        if (HTMLBackAsBannerBack && RizadiStrings::PutColorhtml) {
            style.background = pictures::BannerStyle::Transparent;
        } else if (PutColorBackTitle) {
            style.background = pictures::BannerStyle::Colour;
            style.backgroundColour = ColorBackTitle;
        } else {
            style.background = pictures::BannerStyle::Plain;
        }
        // The globals are set before the file is written, so they hold the new banner even when
        // the folder or the file cannot be made.
        Banner = pictures::drawBanner(style);
        wBanner = Banner.width();
        hBanner = Banner.height();
        const FolderItem files = SpecialFolder(FilesFolderName, folder);
        RequireItem(files, "files folder");
        QString error;
        const QString bannerFile = QDir(files.AbsolutePath()).filePath(QStringLiteral("banner.png"));
        // A folder that cannot be made skips the write. The result of writePng is not used: the
        // text it puts in `error` on failure is what the test below looks at.
        if (pictures::ensureFolder(files.AbsolutePath(), &error)) pictures::writePng(bannerFile, Banner, &error);
        // The pages show the title as a banner: say that it is missing.
        if (!error.isEmpty())
            throw framework::IOError(
                texts::Localized("Banner.NotMade", "The banner %1 was not made (%2).").arg(bannerFile, error));
    } catch (...) {
        Report(std::current_exception(), "CREBAN");
    }
}

QImage MakeBW(const QImage& picture) { return pictures::makeBlackAndWhite(picture); }

QImage MakeSepia(const QImage& picture) { return pictures::makeSepia(picture); }

// Has no handler of its own: nil items and bad names are thrown to the caller.
void CopyFileAndRenameDestination(const FolderItem& source, const FolderItem& folder, const QString& newName) {
    RequireItem(source, "source file");
    RequireItem(folder, "destination folder");
    // Tested before any path is built from the name, so the copy cannot be aimed at another folder
    // through it.
    if (!framework::IsSingleComponent(newName))
        throw framework::NilObjectException(QStringLiteral("not a file name: %1").arg(newName));
    // Copy under a temporary name first, so the old copy goes only once the
    // new one is complete: the new one then takes its place in one rename.
    const QString tempPath = framework::TemporaryName(folder.AbsolutePath(), newName);
    // rename takes bytes, so the path is encoded as Qt encodes file names for the system.
    const QByteArray tempBytes = QFile::encodeName(tempPath);
    // Comes before the copy, so the temporary name is noted before a file of that name exists.
    // When it returns false, nothing is copied and no exception is thrown.
    if (!framework::NoteUnfinished(tempBytes)) return;
    FolderItem src = source;
    const FolderItem temp(tempPath);
    const FolderItem target(QDir(folder.AbsolutePath()).filePath(newName));
    // The rename runs only after a complete copy. It replaces an existing target in one step,
    // which needs both names on the same file system; that is why TemporaryName is given the
    // destination folder.
    if (src.CopyFileTo(temp)) ::rename(tempBytes.constData(), QFile::encodeName(target.AbsolutePath()).constData());
    framework::RemoveTemporaryItem(tempPath);  // nothing left there once renamed
}

// ------------------------------------------------------------ decorations

FolderItem DecorationsFolder() {
    // Only the path is put together here; the folder is neither created nor tested.
    const FolderItem data = framework::SpecialFolder::ApplicationData();
    RequireItem(data, "application data folder");
    return FolderItem(data.AbsolutePath() + QStringLiteral("/Tervane/Quillary/TervanePlugins"));
}

bool IsNoneName(const QString& name) {
    return framework::EqualsIgnoreCase(name, QStringLiteral("<none>")) ||
           framework::EqualsIgnoreCase(name, Constantes::none());
}

// Looks up the chosen set's folder first, then the piece in it. No set chosen and no such piece
// both give nil without a report; only an exception is reported.
FolderItem GetExistingCadre(const QString& piece) {
    try {
        if (IsNoneName(CadreName)) return FolderItem();
        const QString set = pictures::setFolder(RootPath(), pictures::kFramesFolder, CadreName);
        return ItemOrNil(pictures::framePieceIn(set, piece));
    } catch (...) {
        Report(std::current_exception(), "GTEXCD");
        return FolderItem();
    }
}

QImage GetCadreFromString(const QString& piece) {
    try {
        if (IsNoneName(CadreName)) return {};
        const QString set = pictures::setFolder(RootPath(), pictures::kFramesFolder, CadreName);
        return pictures::loadPicture(pictures::framePieceIn(set, piece));
    } catch (...) {
        Report(std::current_exception(), "GTCDRS");
        return {};
    }
}

// Finds the file by the same two lookups as GetExistingCadre, but throws where that one returns
// nil, so the caller needs a handler.
QString GetDestinationCadreName(const QString& piece) {
    if (IsNoneName(CadreName)) throw framework::NilObjectException(QStringLiteral("no frame set chosen"));
    const QString set = pictures::setFolder(RootPath(), pictures::kFramesFolder, CadreName);
    const QString file = pictures::framePieceIn(set, piece);
    if (file.isEmpty()) throw framework::NilObjectException(QStringLiteral("no frame piece %1").arg(piece));
    return pictures::siteNameFor(set, file);
}

// False can mean a failure as well as a set without ten sides; only the failure is reported.
bool Has10Sides(const FolderItem& folder) {
    try {
        RequireItem(folder, "frame set folder");
        return pictures::has10Sides(folder.AbsolutePath());
    } catch (...) {
        Report(std::current_exception(), "HSFRSD");
        return false;
    }
}

// Shared body of the next and previous readers: `which` picks the file in the set, and `code`
// keeps their failure reports apart.
static QImage Arrow(const QString& set, const char* which, const char* code) {
    try {
        if (IsNoneName(NextPreviousName)) return {};
        const QString folder = pictures::setFolder(RootPath(), pictures::kNextPreviousFolder, set);
        return pictures::loadPicture(pictures::arrowIn(folder, QString::fromLatin1(which)));
    } catch (...) {
        Report(std::current_exception(), code);
        return {};
    }
}

QImage GetNextFromString(const QString& set) { return Arrow(set, "next", "RDNXIM"); }

QImage GetPreviousFromString(const QString& set) { return Arrow(set, "previous", "RDPRIM"); }

// Works on the set chosen in NextPreviousName, whereas the two readers above take the set's name
// from their caller.
FolderItem GetExistingNextPrevious(const QString& which) {
    try {
        if (IsNoneName(NextPreviousName)) return FolderItem();
        const QString set = pictures::setFolder(RootPath(), pictures::kNextPreviousFolder, NextPreviousName);
        return ItemOrNil(pictures::arrowIn(set, which));
    } catch (...) {
        Report(std::current_exception(), "GTEXNP");
        return FolderItem();
    }
}

// The throwing counterpart of GetExistingNextPrevious: the same lookups, with an exception for no
// set or no file.
QString GetDestinationNextPreviousName(const QString& which) {
    if (IsNoneName(NextPreviousName)) throw framework::NilObjectException(QStringLiteral("no button set chosen"));
    const QString set = pictures::setFolder(RootPath(), pictures::kNextPreviousFolder, NextPreviousName);
    const QString file = pictures::arrowIn(set, which);
    if (file.isEmpty()) throw framework::NilObjectException(QStringLiteral("no %1 button").arg(which));
    return pictures::siteNameFor(set, file);
}

bool Has2Directions(const FolderItem& folder) {
    try {
        RequireItem(folder, "button set folder");
        return pictures::has2Directions(folder.AbsolutePath());
    } catch (...) {
        Report(std::current_exception(), "HSTWDR");
        return false;
    }
}

// For the kinds where a name stands for one file, not for a folder of pieces as with frames and
// arrows.
static QImage SingleDecoration(const QString& kind, const QString& name, const char* code) {
    try {
        if (IsNoneName(name)) return {};
        return pictures::loadPicture(pictures::decorationFile(RootPath(), kind, name));
    } catch (...) {
        Report(std::current_exception(), code);
        return {};
    }
}

QImage GetHomeFromString(const QString& name) { return SingleDecoration(pictures::kHomeFolder, name, "RDHMIM"); }

QImage GetBackPlaneFromString(const QString& name) {
    return SingleDecoration(pictures::kBackplanesFolder, name, "RDBKPL");
}

QImage GetCopyrightPictureFromString(const QString& name) {
    try {
        if (IsNoneName(name)) return {};
        const QString file = pictures::decorationFile(RootPath(), pictures::kCopyrightsFolder, name);
        // A missing file is judged by its name's ending alone.
        if (pictures::isPngCopyrightFile(file.isEmpty() ? name : file)) {
            QString error;
            // A missing PNG is not read at all: the picture stays null and `error` empty, so it is
            // reported below just like a damaged one.
            QImage img = file.isEmpty() ? QImage() : pictures::readPng(file, &error);
            if (img.isNull())
                throw framework::NilObjectException(
                    QStringLiteral("the copyright picture %1 cannot be read as PNG %2").arg(name, error));
            return img;
        }
        // A null picture from here is returned without a report, unlike in the PNG branch.
        return pictures::loadPicture(file);
    } catch (...) {
        Report(std::current_exception(), "RDCPRG");
        return {};
    }
}

void LoadCopyrightPicture() {
    // Index 0 or an empty name assigns a null picture, so one loaded earlier does not stay in use.
    CopyrightPicture = CopyrightPictureIndex != 0 && !CopyrightPictureName.isEmpty()
                           ? GetCopyrightPictureFromString(CopyrightPictureName)
                           : QImage();
}

}  // namespace RizadiFichiers
