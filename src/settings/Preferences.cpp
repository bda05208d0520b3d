#include "settings/Preferences.h"

#include "app/base/AppIdentity.h"
#include "app/base/Menu.h"
#include "app/base/RizadiErreurs.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "plist/plistFiles.h"
#include "settings/Settings.h"
#include "settings/SettingsHooks.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

namespace S = RizadiStrings;
namespace I = RizadiInterface;
namespace F = RizadiFichiers;

const QString kInteger = QStringLiteral("integer");
const QString kBoolean = QStringLiteral("boolean");
const QString kString = QStringLiteral("string");
const QString kReal = QStringLiteral("real");
const QString kArray = QStringLiteral("array");

bool loadFailureReported = false;

// What OpenPrefs found at the preferences file's place besides a sound list
// or none: why the file there is not one, and where it was kept.
QString damage;
framework::FolderItem keptDamaged;
// The damaged file was kept aside: the next write starts from a new list,
// so that nothing of the damage is written back.
bool startAfresh = false;
// Why the file there is left as it is (PrefsLoadFailed).
QString leftAlone;

// The damaged preferences file moves beside the new one as "<name>
// (damaged).plist", or "(damaged 2)" and on when that name is taken: an
// earlier kept copy is never replaced. The nil item, with the reason in
// `why`, when it could not be moved.
framework::FolderItem KeepDamaged(const framework::FolderItem& file, QString& why)
{
    QString base = file.Name();
    if (base.endsWith(QStringLiteral(".plist"), Qt::CaseInsensitive))
        base.chop(6);
    constexpr int kTries = 1000;
    const QString kept = framework::MoveAsideUnderFreeName(
        file.AbsolutePath(),
        [&base](int n) {
            return n == 1 ? QStringLiteral("%1 (damaged).plist").arg(base)
                          : QStringLiteral("%1 (damaged %2).plist").arg(base).arg(n);
        },
        kTries, &why);
    if (kept.isEmpty()) {
        if (why.isEmpty())
            why = QStringLiteral("no name is free beside it");
        return framework::FolderItem();
    }
    return framework::FolderItem(kept);
}

// What the user is told, once, of a preferences file that is no sound list.
QString LoadProblemText()
{
    const QString path = F::pref.AbsolutePath();
    if (startAfresh)
        return texts::Localized("Preferences.KeptDamaged",
                                "The preferences file \"%1\" could not be read as a property list (%2). It was kept "
                                "as \"%3\", and a new preferences file takes its place.")
            .arg(path, damage, keptDamaged.AbsolutePath());
    if (!damage.isEmpty())
        return texts::Localized("Preferences.DamagedLeftAlone",
                                "The preferences file \"%1\" could not be read as a property list (%2), and it could "
                                "not be kept aside (%3): it is left as it is, and the preferences are not saved.")
            .arg(path, damage, leftAlone);
    return Constantes::ErreurReadPrefs() + QLatin1Char('\n') + leftAlone;
}

// What the user is told, once, of preferences that cannot be saved: where,
// the system's reason, and that the program goes on with them in memory.
QString SaveProblemText(const QString& why)
{
    return texts::Localized("Preferences.CannotSave",
                            "The preferences cannot be saved to \"%1\" (%2). The program goes on with them as they "
                            "are now, but what is changed in them is not kept once it quits.")
        .arg(F::pref.AbsolutePath(), why);
}

constexpr int kRecentEntries = 10;

// The preferences' list over `path`: no text longer than a preference
// holds, of a damaged file what can be read of it, and keys that the
// program names, compared without regard to letter case.
std::unique_ptr<plist> PreferencesList(const QString& path)
{
    plist::ReadOptions options;
    options.salvage = true;
    options.longestText = F::kMaxPreferenceText;
    options.keysIgnoreCase = true;
    auto list = std::make_unique<plist>(path, options);
    list->validOnly = true;
    return list;
}

plistDict& Root()
{
    if (!F::prefs || !F::prefs->root)
        throw framework::NilObjectException(QStringLiteral("no preferences list"));
    return *F::prefs->root;
}

// ---- reading: each missing key takes its default and is added to the list

qint32 ReadNumber(plistDict& root, const QString& key, qint32 missing)
{
    if (!root.Exists(key)) {
        root.SetInteger(key, missing);
        return missing;
    }
    // An integer or a real entry alike, taken as a number.
    return plistText::ToInt32(plistText::ToNumber(root.GetValue(key)));
}

bool ReadBoolean(plistDict& root, const QString& key, bool missing)
{
    if (!root.Exists(key)) {
        root.SetBoolean(key, missing);
        return missing;
    }
    if (root.GetType(key) != kBoolean)
        return false;
    return root.GetBoolean(key, false);
}

QString ReadText(plistDict& root, const QString& key, const QString& missing)
{
    if (!root.Exists(key)) {
        root.SetString(key, missing);
        return missing;
    }
    if (root.GetType(key) == kString)
        return root.GetString(key, missing);
    return root.GetValue(key);
}

framework::FolderItem ItemFromStoredPath(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return framework::GetFolderItem(path);
    if (path.contains(QLatin1Char(':')))  // written on a Mac
        return framework::GetFolderItem(framework::HFSPathToPOSIX(path));
    return framework::FolderItem();
}

// Fills `list` from the array under `key`, at most `limit` entries (the
// first ones: the newest); an empty or missing array leaves the list as it
// is. With `trailingEmptySlot`, one empty slot follows. With `once` (the
// recent lists) each entry is kept once, at its newest place: a list stored
// with repeats reads without them.
void ReadHistory(plistDict& root, const QString& key, std::vector<framework::FolderItem>& list, bool trailingEmptySlot,
                 int limit = std::numeric_limits<int>::max(), bool once = false) {
    const plistDictPtr node = root.FindChild(key);
    const int n = node ? node->count() : 0;
    if (n == 0 || limit <= 0) return;
    std::vector<framework::FolderItem> items;
    items.reserve(static_cast<size_t>(std::min(n, limit)) + 1);
    for (int i = 0; i < n && static_cast<int>(items.size()) < limit; ++i) {
        framework::FolderItem item = ItemFromStoredPath(node->GetValue(node->types.Key(i)));
        if (once && RecentEntries::IndexOf(items, item) >= 0) continue;
        items.push_back(std::move(item));
    }
    if (trailingEmptySlot)
        items.emplace_back();
    list = std::move(items);
}

// ---- writing: each store replaces what the key held, whatever its type

// Gives `key` the entry type `type`, keeping its place among the keys when it
// held another plain value; a dictionary or array in the way is removed.
void MakeType(plistDict& root, const QString& key, const QString& type)
{
    if (!root.Exists(key))
        return;
    const QString current = root.GetType(key);
    if (current == type)
        return;
    if (current == QLatin1String("dict") || current == kArray)
        root.Remove(key);
    else
        root.types.SetValue(key, type);
}

void StoreNumber(plistDict& root, const QString& key, qint32 value)
{
    MakeType(root, key, kInteger);
    root.SetInteger(key, value);
}

void StoreBoolean(plistDict& root, const QString& key, bool value)
{
    MakeType(root, key, kBoolean);
    root.SetBoolean(key, value);
}

void StoreText(plistDict& root, const QString& key, const QString& value)
{
    // A text no preference holds is not stored: the file would be damaged.
    if (value.size() > F::kMaxPreferenceText)
        return;
    MakeType(root, key, kString);
    root.SetString(key, value);
}

void StoreHistory(plistDict& root, const QString& key, const std::vector<framework::FolderItem>& list)
{
    // Whatever stands under the key that is not one array is replaced by a
    // new one; an array is emptied in one step, whatever its length.
    plistDictPtr node = root.FindChild(key);
    if (!node || !node->isArray || root.GetType(key) != kArray) {
        root.Remove(key);
        root.AddArray(key);
        node = root.FindChild(key);
    }
    if (!node || !node->isArray)
        throw framework::NilObjectException(QStringLiteral("no array under ") + key);
    node->Clear();
    // A path with a character that no property list can hold would come back
    // as another path: it is not stored.
    for (const framework::FolderItem& item : list)
        if (!item.IsNil() && plistDict::XmlCanHold(item.AbsolutePath()))
            node->AppendString(item.AbsolutePath());
}

}  // namespace

namespace PrefsHooks {

QRect ScreenArea()
{
    if (AvailableScreenArea)
        return AvailableScreenArea();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw framework::NilObjectException(QStringLiteral("no main screen"));
    return screen->availableGeometry();
}

qint32 RunningMajorVersion()
{
    if (MajorVersion)
        return MajorVersion();
    const QString version = QCoreApplication::applicationVersion();
    qsizetype end = 0;
    while (end < version.size() && version.at(end).isDigit())
        ++end;
    return end == 0 ? 0 : version.left(std::min<qsizetype>(end, 9)).toInt();
}

}  // namespace PrefsHooks

namespace RizadiFichiers {

void PrefsParDefaut()
{
    S::Brows = QStringLiteral("sfri");
    ImagesKind = QStringLiteral("prvw");
    S::TypeGif = S::TypeJPG = S::TypePNG = true;
    S::TypeMooV = S::typeMPEG = S::typeDAVI = S::typeMpg4 = true;
    S::BoolTypeSup = false;
    S::TypeSup.clear();
    S::ExtGif = S::ExtJPG = S::ExtPNG = true;
    S::ExtMOV = S::extMPG = S::extAVI = S::extMP4 = true;
    S::BoolExtSup = false;
    S::ExtSup.clear();
    S::small = QStringLiteral("small");
    S::after = true;
    S::NumChiffres = 2;
    ImageQualitySave = 512;
    RizadiHTML::Support = true;
    S::BackupImages = false;
    S::AutomaticSaving = false;
    S::NeverSaveQLPDocs = false;
    I::DoNotShowAssistantAtStartup = false;
    I::ShowDiaporamaFitToScreen = true;
    I::FitIfBigger = true;
    I::FitIfSmaller = false;
    I::DiaporamaPeriod = 2;
    I::DoNotShowFullscreenHelp = false;
    S::SelectedSettingsNumber = 2;
    S::SelectedSettingsName = QStringLiteral("Modern");

    S::Version = PrefsHooks::RunningMajorVersion();

    const QRect area = PrefsHooks::ScreenArea();
    S::PreviewHTMLTop = area.top() + area.height() - 311;
    S::PreviewHTMLLeft = area.left() + area.width() - 254;
    I::DialogPrevTop = area.top() + 100;
    I::DialogPrevLeft = area.left();
    I::DialogPrevWidth = 642;
    I::DialogPrevHeight = 430;
    I::DialogPrevFoldersSlider = 187;
    I::DialogPrevFilesSlider = 400;
    I::ZoomWindowTop = area.top() + 150;
    I::ZoomWindowLeft = area.left() + area.width() - 400;

    S::ShowSettingsWindow = true;

    if (SettingsHooks::ForgetPictureFolder)
        SettingsHooks::ForgetPictureFolder();
    S::ThumbsAvailable = false;
    S::DirtyDoc = false;
}

framework::FolderItem PreferencesFile()
{
    return framework::FolderItem(framework::SpecialFolder::ApplicationData().AbsolutePath()
                                 + QLatin1Char('/') + AppIdentity::MakerName() + QLatin1Char('/')
                                 + AppIdentity::ApplicationIdentifier() + QStringLiteral(".plist"));
}

void OpenPrefs(const framework::FolderItem& file)
{
    pref = file.IsNil() ? PreferencesFile() : file;
    framework::FolderItem folder = pref.Parent();
    if (!folder.IsNil() && !folder.Directory())
        folder.CreateAsFolder();
    {
        // A large file takes a while to read, with the event loop waiting:
        // SIGTERM ends the program meanwhile, before anything is written.
        const framework::TerminableWork mayEnd;
        prefs = PreferencesList(pref.AbsolutePath());
    }
    PrefsLoadFailed = false;
    startAfresh = false;
    damage.clear();
    keptDamaged = framework::FolderItem();
    leftAlone.clear();
    loadFailureReported = false;
    PrefsSaveFailed = false;
    if (!pref.Exists())
        return;

    // A file that cannot be read at all stays as it is, and is never
    // written over.
    QByteArray bytes;
    QString why;
    if (!plistFiles::ReadWholeFile(pref.AbsolutePath(), bytes, &why)) {
        PrefsLoadFailed = true;
        leftAlone = prefs->LoadReport().isEmpty() ? why : prefs->LoadReport();
        return;
    }
    // A file that this reader cannot read whole is damaged: what could be
    // read of it is used, and it is kept beside the new file that the next
    // write makes. Where it cannot be kept, it stays as it is and is not
    // written over. A file read whole is no damaged one, even where it is
    // not the property list other readers take (a bare "&" or Latin-1 bytes
    // of an older version): the next write puts out the same preferences as
    // a list they take.
    if (prefs->State() == plist::LoadState::CutShort)
        damage = QStringLiteral("it is cut short: what it holds up to the cut is used");
    else if (prefs->State() != plist::LoadState::Read)
        damage = prefs->LoadReason();
    if (damage.isEmpty())
        return;
    keptDamaged = KeepDamaged(pref, why);
    if (keptDamaged.IsNil()) {
        PrefsLoadFailed = true;
        leftAlone = why;
        return;
    }
    startAfresh = true;
}

void PrefsRead()
{
    try {
        const bool damaged = PrefsLoadFailed || startAfresh;
        if (pref.IsNil() || (!pref.Exists() && !damaged)) {
            PrefsParDefaut();
            return;
        }
        if (damaged && !loadFailureReported) {
            loadFailureReported = true;
            RizadiErreurs::Message(1, LoadProblemText(), QStringLiteral("RDPREF"));
        }
        plistDict& root = Root();
        // Of a damaged file, what could be read is used (up to the cut of a
        // file cut short), the rest takes its defaults; when it could not be
        // read at all, every preference takes its default.
        if (damaged && prefs->State() == plist::LoadState::Unreadable) {
            PrefsParDefaut();
            return;
        }

        S::Brows = ReadText(root, QStringLiteral("brows"), QStringLiteral("sfri"));
        ImagesKind = ReadText(root, QStringLiteral("ImagesKind"), QStringLiteral("prvw"));
        RizadiHTML::Support = ReadBoolean(root, QStringLiteral("Support"), true);
        S::Version = PrefsHooks::RunningMajorVersion();
        S::PreviewHTMLTop = ReadNumber(root, QStringLiteral("PreviewHTMLTop"), 0);
        S::PreviewHTMLLeft = ReadNumber(root, QStringLiteral("PreviewHTMLLeft"), 0);
        S::ShowSettingsWindow = ReadBoolean(root, QStringLiteral("ShowSettingsWindow"), true);
        S::ShowPreviewWindow = ReadBoolean(root, QStringLiteral("ShowPreviewWindow"), true);
        I::DialogPrevTop = ReadNumber(root, QStringLiteral("DialogPrevTop"), 0);
        I::DialogPrevLeft = ReadNumber(root, QStringLiteral("DialogPrevLeft"), 0);
        I::DialogPrevWidth = ReadNumber(root, QStringLiteral("DialogPrevWidth"), 0);
        I::DialogPrevHeight = ReadNumber(root, QStringLiteral("DialogPrevHeight"), 0);
        I::DialogPrevFoldersSlider = ReadNumber(root, QStringLiteral("DialogPrevFoldersSlider"), 0);
        I::DialogPrevFilesSlider = ReadNumber(root, QStringLiteral("DialogPrevFilesSlider"), 0);
        S::PreviewHTMLHeight = ReadNumber(root, QStringLiteral("PreviewHTMLHeight"), 0);
        S::PreviewHTMLWidth = ReadNumber(root, QStringLiteral("PreviewHTMLWidth"), 0);
        I::ZoomWindowTop = ReadNumber(root, QStringLiteral("ZoomWindowTop"), 0);
        I::ZoomWindowLeft = ReadNumber(root, QStringLiteral("ZoomWindowLeft"), 0);
        S::FloatToolsTop = ReadNumber(root, QStringLiteral("FloatToolsTop"), 0);
        S::FloatToolsLeft = ReadNumber(root, QStringLiteral("FloatToolsLeft"), 0);
        S::ShowToolsWindow = ReadBoolean(root, QStringLiteral("ShowToolsWindow"), true);
        S::SettingsPrefTab = ReadNumber(root, QStringLiteral("SettingsPrefTab"), 0);
        S::ToolsPrefTab = ReadNumber(root, QStringLiteral("ToolsPrefTab"), 0);
        S::SelectedSettingsNumber = ReadNumber(root, QStringLiteral("SelectedSettingsNumber"), 0);
        S::SelectedSettingsName = ReadText(root, QStringLiteral("SelectedSettingsName"), QString());
        S::TypeGif = ReadBoolean(root, QStringLiteral("typegif"), true);
        S::TypeJPG = ReadBoolean(root, QStringLiteral("typejpg"), true);
        S::TypePNG = ReadBoolean(root, QStringLiteral("TypePNG"), true);
        S::TypeMooV = ReadBoolean(root, QStringLiteral("TypeMooV"), true);
        S::typeMPEG = ReadBoolean(root, QStringLiteral("TypeMPEG"), true);
        S::typeDAVI = ReadBoolean(root, QStringLiteral("TypeDAVI"), true);
        S::typeMpg4 = ReadBoolean(root, QStringLiteral("TypeMpg4"), true);
        S::BoolTypeSup = ReadBoolean(root, QStringLiteral("BoolTypeSup"), false);
        S::TypeSup = ReadText(root, QStringLiteral("typesup"), QString());
        S::ExtGif = ReadBoolean(root, QStringLiteral("extgif"), true);
        S::ExtJPG = ReadBoolean(root, QStringLiteral("extjpg"), true);
        S::ExtPNG = ReadBoolean(root, QStringLiteral("ExtPNG"), true);
        S::ExtMOV = ReadBoolean(root, QStringLiteral("ExtMoV"), true);
        S::extMPG = ReadBoolean(root, QStringLiteral("ExtMPG"), true);
        S::extAVI = ReadBoolean(root, QStringLiteral("ExtAVI"), true);
        S::extMP4 = ReadBoolean(root, QStringLiteral("ExtMP4"), true);
        S::BoolExtSup = ReadBoolean(root, QStringLiteral("BoolExtSup"), false);
        S::ExtSup = ReadText(root, QStringLiteral("extsup"), QString());
        S::NumChiffres = ReadNumber(root, QStringLiteral("NumChiffres"), 2);
        S::StartNumbering = ReadNumber(root, QStringLiteral("StartNumbering"), 1);
        ImageQualitySave = ReadNumber(root, QStringLiteral("ImageQualitySave"), 512);
        S::small = ReadText(root, QStringLiteral("small"), QStringLiteral("small"));
        S::after = ReadBoolean(root, QStringLiteral("after"), true);
        I::FitIfBigger = ReadBoolean(root, QStringLiteral("FitIfBigger"), true);
        I::FitIfSmaller = ReadBoolean(root, QStringLiteral("FitIfSmaller"), false);
        I::ShowDiaporamaFitToScreen = ReadBoolean(root, QStringLiteral("ShowDiaporamaFitToScreen"), true);
        I::DiaporamaPeriod = ReadNumber(root, QStringLiteral("DiaporamaPeriod"), 2);
        S::BackupImages = ReadBoolean(root, QStringLiteral("BackupImages"), false);
        S::AutomaticSaving = ReadBoolean(root, QStringLiteral("AutomaticSaving"), false);
        S::NeverSaveQLPDocs = ReadBoolean(root, QStringLiteral("NeverSaveQLPDocs"), false);
        I::DoNotShowAssistantAtStartup = ReadBoolean(root, QStringLiteral("DoNotShowAssistantAtStartup"), false);
        I::DoNotShowFullscreenHelp = ReadBoolean(root, QStringLiteral("DoNotShowFullscreenHelp"), false);

        // The recent lists hold ten entries at most, as the menus show them,
        // each entry once.
        ReadHistory(root, QStringLiteral("Last documents"), LastFile, false, kRecentEntries, true);
        ReadHistory(root, QStringLiteral("Last directories"), LastFolder, false, kRecentEntries, true);
        ReadHistory(root, QStringLiteral("Favorites"), I::Favorites, true);
    } catch (const framework::NilObjectException&) {
        RizadiErreurs::Message(1, Constantes::ErreurReadPrefs(), QStringLiteral("RDPREF"));
    } catch (...) {
        // Any other failure is dropped; the values read so far stay.
    }
}

void PrefsWrite()
{
    try {
        // A file that could not be read, or could not be kept aside, is the
        // user's to trash: it is never written over.
        if (PrefsLoadFailed)
            return;
        if (startAfresh) {
            // The damaged file was kept aside: a new list, under the head of
            // a new file, takes every preference.
            prefs = PreferencesList(pref.AbsolutePath());
            startAfresh = false;
        }
        plistDict& root = Root();

        StoreNumber(root, QStringLiteral("PreviewHTMLTop"), S::PreviewHTMLTop);
        StoreNumber(root, QStringLiteral("PreviewHTMLLeft"), S::PreviewHTMLLeft);
        StoreBoolean(root, QStringLiteral("ShowSettingsWindow"), S::ShowSettingsWindow);
        StoreBoolean(root, QStringLiteral("ShowPreviewWindow"), S::ShowPreviewWindow);
        StoreNumber(root, QStringLiteral("DialogPrevTop"), I::DialogPrevTop);
        StoreNumber(root, QStringLiteral("DialogPrevLeft"), I::DialogPrevLeft);
        StoreNumber(root, QStringLiteral("DialogPrevWidth"), I::DialogPrevWidth);
        StoreNumber(root, QStringLiteral("DialogPrevHeight"), I::DialogPrevHeight);
        StoreNumber(root, QStringLiteral("DialogPrevFoldersSlider"), I::DialogPrevFoldersSlider);
        StoreNumber(root, QStringLiteral("DialogPrevFilesSlider"), I::DialogPrevFilesSlider);
        StoreNumber(root, QStringLiteral("PreviewHTMLHeight"), S::PreviewHTMLHeight);
        StoreNumber(root, QStringLiteral("PreviewHTMLWidth"), S::PreviewHTMLWidth);
        StoreNumber(root, QStringLiteral("ZoomWindowTop"), I::ZoomWindowTop);
        StoreNumber(root, QStringLiteral("ZoomWindowLeft"), I::ZoomWindowLeft);
        StoreNumber(root, QStringLiteral("FloatToolsTop"), S::FloatToolsTop);
        StoreNumber(root, QStringLiteral("FloatToolsLeft"), S::FloatToolsLeft);
        StoreBoolean(root, QStringLiteral("ShowToolsWindow"), S::ShowToolsWindow);
        StoreNumber(root, QStringLiteral("version"), S::Version);
        StoreBoolean(root, QStringLiteral("typegif"), S::TypeGif);
        StoreBoolean(root, QStringLiteral("typejpg"), S::TypeJPG);
        StoreText(root, QStringLiteral("typesup"), S::TypeSup);
        StoreBoolean(root, QStringLiteral("extgif"), S::ExtGif);
        StoreBoolean(root, QStringLiteral("extJPG"), S::ExtJPG);
        StoreText(root, QStringLiteral("extsup"), S::ExtSup);
        StoreText(root, QStringLiteral("brows"), S::Brows);
        StoreText(root, QStringLiteral("small"), S::small);
        StoreBoolean(root, QStringLiteral("after"), S::after);
        StoreNumber(root, QStringLiteral("ImageQualitySave"), ImageQualitySave);
        StoreText(root, QStringLiteral("ImagesKind"), ImagesKind);
        StoreNumber(root, QStringLiteral("NumChiffres"), S::NumChiffres);
        StoreNumber(root, QStringLiteral("StartNumbering"), S::StartNumbering);
        StoreBoolean(root, QStringLiteral("BoolTypeSup"), S::BoolTypeSup);
        StoreBoolean(root, QStringLiteral("BoolExtSup"), S::BoolExtSup);
        StoreNumber(root, QStringLiteral("SettingsPrefTab"), S::SettingsPrefTab);
        StoreBoolean(root, QStringLiteral("Support"), RizadiHTML::Support);
        StoreBoolean(root, QStringLiteral("BackupImages"), S::BackupImages);
        StoreBoolean(root, QStringLiteral("ExtPNG"), S::ExtPNG);
        StoreBoolean(root, QStringLiteral("TypePNG"), S::TypePNG);
        StoreBoolean(root, QStringLiteral("ExtMoV"), S::ExtMOV);
        StoreBoolean(root, QStringLiteral("TypeMooV"), S::TypeMooV);
        StoreBoolean(root, QStringLiteral("AutomaticSaving"), S::AutomaticSaving);
        StoreBoolean(root, QStringLiteral("NeverSaveQLPDocs"), S::NeverSaveQLPDocs);
        StoreBoolean(root, QStringLiteral("DoNotShowAssistantAtStartup"), I::DoNotShowAssistantAtStartup);
        StoreBoolean(root, QStringLiteral("DoNotShowFullscreenHelp"), I::DoNotShowFullscreenHelp);
        StoreBoolean(root, QStringLiteral("FitIfBigger"), I::FitIfBigger);
        StoreBoolean(root, QStringLiteral("FitIfSmaller"), I::FitIfSmaller);
        StoreBoolean(root, QStringLiteral("ShowDiaporamaFitToScreen"), I::ShowDiaporamaFitToScreen);
        StoreNumber(root, QStringLiteral("DiaporamaPeriod"), I::DiaporamaPeriod);
        StoreNumber(root, QStringLiteral("SelectedSettingsNumber"), S::SelectedSettingsNumber);
        StoreText(root, QStringLiteral("SelectedSettingsName"), S::SelectedSettingsName);
        StoreBoolean(root, QStringLiteral("ExtMPG"), S::extMPG);
        StoreBoolean(root, QStringLiteral("TypeMPEG"), S::typeMPEG);
        StoreBoolean(root, QStringLiteral("ExtAVI"), S::extAVI);
        StoreBoolean(root, QStringLiteral("TypeDAVI"), S::typeDAVI);
        StoreBoolean(root, QStringLiteral("ExtMP4"), S::extMP4);
        StoreBoolean(root, QStringLiteral("TypeMpg4"), S::typeMpg4);
        StoreNumber(root, QStringLiteral("ToolsPrefTab"), S::ToolsPrefTab);

        StoreHistory(root, QStringLiteral("Last documents"), LastFile);
        StoreHistory(root, QStringLiteral("Last directories"), LastFolder);
        StoreHistory(root, QStringLiteral("Favorites"), I::Favorites);

        prefs->error = false;
        prefs->Save();
        // A save that fails is told once: the start, the preferences window
        // and the quit each save, and the later ones say nothing more.
        const bool told = PrefsSaveFailed;
        PrefsSaveFailed = prefs->error;
        if (PrefsSaveFailed && !told)
            RizadiErreurs::Message(1, SaveProblemText(prefs->errorMessage), QStringLiteral("WRPREF"));
    } catch (const framework::NilObjectException&) {
        RizadiErreurs::Message(1, Constantes::ErreurWritePrefs(), QStringLiteral("WRPREF"));
    } catch (...) {
        // Any other failure is dropped.
    }
}

}  // namespace RizadiFichiers
