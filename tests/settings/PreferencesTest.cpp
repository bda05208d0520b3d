#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SettingsFixture.h"
#include "framework/FolderItem.h"
#include "plist/plistFile.h"
#include "settings/Preferences.h"
#include "settings/Settings.h"
#include "settings/SettingsHooks.h"
#include "support/TestSupport.h"

namespace {

namespace S = RizadiStrings;
namespace I = RizadiInterface;
namespace F = RizadiFichiers;
using framework::FolderItem;

// The preference globals that the defaults leave alone, as at start-up.
void StartUpState()
{
    S::ShowPreviewWindow = false;
    S::PreviewHTMLWidth = S::PreviewHTMLHeight = 0;
    S::SettingsPrefTab = S::ToolsPrefTab = 0;
    S::FloatToolsLeft = S::FloatToolsTop = 0;
    S::ShowToolsWindow = false;
    S::StartNumbering = 0;
    F::LastFile = {FolderItem()};
    F::LastFolder = {FolderItem()};
    I::Favorites = {FolderItem()};
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        PrefsHooks::AvailableScreenArea = [] { return QRect(0, 22, 1280, 778); };
        PrefsHooks::MajorVersion = [] { return 5; };
        StartUpState();
        file_ = FolderItem(dir_.filePath(QStringLiteral("com.tervane.quillary.plist")));
    }
    void TearDown() override
    {
        PrefsHooks::AvailableScreenArea = nullptr;
        PrefsHooks::MajorVersion = nullptr;
        SettingsHooks::ForgetPictureFolder = nullptr;
        F::prefs.reset();
        F::pref = FolderItem();
        F::PrefsLoadFailed = false;
    }
    // Start-up: open the list, read the preferences, write them back.
    void StartUp()
    {
        F::OpenPrefs(file_);
        F::PrefsRead();
        F::PrefsWrite();
    }
    QString Path() const { return file_.AbsolutePath(); }

    QTemporaryDir dir_;
    FolderItem file_;
};

TEST_F(PreferencesTest, FirstStartWritesEveryKeyWithItsDefault)
{
    bool forgotten = false;
    SettingsHooks::ForgetPictureFolder = [&] { forgotten = true; };
    S::ThumbsAvailable = true;
    S::DirtyDoc = true;
    ASSERT_FALSE(QFileInfo::exists(Path()));

    StartUp();

    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(Path())),
              QString::fromUtf8(testsupport::readFile(testsupport::testDataPath(QStringLiteral("settings/data/prefs-defaults.plist")))));
    EXPECT_TRUE(forgotten);
    EXPECT_FALSE(S::ThumbsAvailable);
    EXPECT_FALSE(S::DirtyDoc);
}

TEST_F(PreferencesTest, DefaultsFollowTheAvailableScreenArea)
{
    F::pref = FolderItem();
    F::PrefsRead();
    EXPECT_EQ(S::PreviewHTMLTop, 489);
    EXPECT_EQ(S::PreviewHTMLLeft, 1026);
    EXPECT_EQ(I::DialogPrevTop, 122);
    EXPECT_EQ(I::DialogPrevLeft, 0);
    EXPECT_EQ(I::ZoomWindowTop, 172);
    EXPECT_EQ(I::ZoomWindowLeft, 880);
    EXPECT_EQ(S::StartNumbering, 0);
    EXPECT_FALSE(S::ShowPreviewWindow);
    EXPECT_EQ(S::SelectedSettingsNumber, 2);
    EXPECT_EQ(S::SelectedSettingsName, QStringLiteral("Modern"));
}

TEST_F(PreferencesTest, OlderFileIsReadCompletedAndSavedWithItsOwnKeys)
{
    ASSERT_TRUE(QFile::copy(testsupport::testDataPath(QStringLiteral("settings/data/prefs-older.plist")), Path()));
    const FolderItem favourite(QStringLiteral("/home/ana/Pictures"));
    I::Favorites = {favourite, FolderItem()};

    StartUp();

    // Read: present keys, missing keys with their "missing" values.
    EXPECT_EQ(S::PreviewHTMLTop, 300);
    EXPECT_EQ(I::DialogPrevWidth, 700);
    EXPECT_EQ(I::DialogPrevHeight, -20);
    EXPECT_EQ(S::SettingsPrefTab, 3);
    EXPECT_FALSE(S::ExtJPG);
    // Kinds the older file knows nothing of are accepted: phone movies.
    EXPECT_TRUE(S::typeMpg4);
    EXPECT_TRUE(S::extMP4);
    EXPECT_EQ(S::Brows, QStringLiteral("firefox"));
    EXPECT_EQ(S::Version, 5);
    EXPECT_FALSE(S::NeverSaveQLPDocs);  // not a Boolean entry
    EXPECT_EQ(S::StartNumbering, 1);
    EXPECT_TRUE(S::ShowPreviewWindow);
    EXPECT_EQ(S::SelectedSettingsNumber, 0);
    EXPECT_EQ(S::SelectedSettingsName, QString());
    EXPECT_EQ(I::DialogPrevTop, 0);
    ASSERT_EQ(F::LastFile.size(), 2u);
    EXPECT_EQ(F::LastFile[0].AbsolutePath(), QStringLiteral("/home/ana/Gallery one.qld"));
    EXPECT_EQ(F::LastFile[1].AbsolutePath(), QStringLiteral("/home/ana/Gallery two.qld"));
    ASSERT_EQ(I::Favorites.size(), 2u);  // no "Favorites" key: the list keeps its slots
    EXPECT_EQ(I::Favorites[0], favourite);

    // Saved: every key, of the writer's type, the unknown ones as they were.
    plist saved(Path());
    ASSERT_FALSE(saved.error) << saved.errorMessage.toStdString();
    plistDict& root = *saved.root;
    EXPECT_EQ(root.GetType(QStringLiteral("DialogPrevWidth")), QStringLiteral("integer"));
    EXPECT_EQ(root.GetValue(QStringLiteral("DialogPrevWidth")), QStringLiteral("700"));
    EXPECT_EQ(root.GetType(QStringLiteral("SettingsPrefTab")), QStringLiteral("integer"));
    EXPECT_EQ(root.GetValue(QStringLiteral("SettingsPrefTab")), QStringLiteral("3"));
    EXPECT_EQ(root.GetType(QStringLiteral("NeverSaveQLPDocs")), QStringLiteral("boolean"));
    EXPECT_EQ(root.GetValue(QStringLiteral("StartNumbering")), QStringLiteral("1"));
    EXPECT_EQ(root.GetType(QStringLiteral("ShowPreviewWindow")), QStringLiteral("boolean"));
    EXPECT_EQ(root.GetValue(QStringLiteral("version")), QStringLiteral("5"));
    EXPECT_EQ(root.GetValue(QStringLiteral("OldThing")), QStringLiteral("kept as it is"));
    ASSERT_TRUE(root.FindChild(QStringLiteral("Nested")));
    EXPECT_EQ(root.FindChild(QStringLiteral("Nested"))->GetValue(QStringLiteral("inner")), QStringLiteral("42"));
    ASSERT_EQ(root.GetType(QStringLiteral("Last directories")), QStringLiteral("array"));
    EXPECT_EQ(root.FindChild(QStringLiteral("Last directories"))->count(), 0);
    ASSERT_EQ(root.GetType(QStringLiteral("Favorites")), QStringLiteral("array"));
    const plistDictPtr favourites = root.FindChild(QStringLiteral("Favorites"));
    ASSERT_EQ(favourites->count(), 1);
    EXPECT_EQ(favourites->GetValue(favourites->types.Key(0)), QStringLiteral("/home/ana/Pictures"));
    const plistDictPtr documents = root.FindChild(QStringLiteral("Last documents"));
    ASSERT_EQ(documents->count(), 2);

    // The next start reads what was written, favourites with their empty slot.
    StartUpState();
    I::Favorites = {FolderItem()};
    F::OpenPrefs(file_);
    F::PrefsRead();
    EXPECT_EQ(S::StartNumbering, 1);
    EXPECT_EQ(I::DialogPrevWidth, 700);
    ASSERT_EQ(I::Favorites.size(), 2u);
    EXPECT_EQ(I::Favorites[0], favourite);
    EXPECT_TRUE(I::Favorites[1].IsNil());
}

TEST_F(PreferencesTest, ValuesSurviveARestart)
{
    StartUp();
    S::ExtJPG = false;
    S::typeMpg4 = false;
    S::extMP4 = false;
    I::DoNotShowFullscreenHelp = true;
    S::StartNumbering = 7;
    S::SelectedSettingsNumber = 3;
    S::SelectedSettingsName = QStringLiteral("Simple");
    F::LastFolder = {FolderItem(QStringLiteral("/srv/photos/2024")), FolderItem(QStringLiteral("/srv/photos/été"))};
    F::PrefsWrite();

    F::PrefsParDefaut();
    F::LastFolder = {FolderItem()};
    StartUpState();
    StartUp();
    EXPECT_FALSE(S::ExtJPG);
    EXPECT_FALSE(S::typeMpg4);
    EXPECT_FALSE(S::extMP4);
    EXPECT_TRUE(I::DoNotShowFullscreenHelp);
    EXPECT_EQ(S::StartNumbering, 7);
    EXPECT_EQ(S::SelectedSettingsNumber, 3);
    EXPECT_EQ(S::SelectedSettingsName, QStringLiteral("Simple"));
    ASSERT_EQ(F::LastFolder.size(), 2u);
    EXPECT_EQ(F::LastFolder[1].AbsolutePath(), QStringLiteral("/srv/photos/été"));
}

TEST_F(PreferencesTest, TheRecentListsComeBackWithTheirTenNewestEntries) {
    StartUp();
    // Lists longer than the menus hold (a file written by hand, or by an
    // older version): the recent lists keep their first ten, the newest;
    // the favorites have no such limit.
    const auto many = [](const char* stem, int count) {
        std::vector<FolderItem> list;
        for (int i = 0; i < count; ++i) list.emplace_back(QStringLiteral("/srv/%1%2").arg(QLatin1String(stem)).arg(i));
        return list;
    };
    F::LastFile = many("doc", 14);
    F::LastFolder = many("folder", 11);
    I::Favorites = many("favorite", 12);
    F::PrefsWrite();

    StartUpState();
    StartUp();
    EXPECT_EQ(F::LastFile, many("doc", 10));
    EXPECT_EQ(F::LastFolder, many("folder", 10));
    ASSERT_EQ(I::Favorites.size(), 13u);
    EXPECT_EQ(I::Favorites[11].AbsolutePath(), QStringLiteral("/srv/favorite11"));
}

TEST_F(PreferencesTest, RecentListsStoredWithRepeatsReadWithoutThem) {
    StartUp();
    // Written by a version that listed an entry again each time: each entry
    // comes back once, at its newest place, and the repeats take none of
    // the ten places; the stored format stays an array of paths.
    const auto list = [](std::initializer_list<const char*> paths) {
        std::vector<FolderItem> items;
        for (const char* path : paths) items.emplace_back(QString::fromUtf8(path));
        return items;
    };
    F::LastFile = list({"/d/trip", "/d/trip", "/d/trip", "/d/work"});
    F::LastFolder =
        list({"/p/b", "/p/a", "/p/b", "/p/a", "/p/1", "/p/2", "/p/3", "/p/4", "/p/5", "/p/6", "/p/7", "/p/8", "/p/9"});
    I::Favorites = list({"/f/x", "/f/x"});
    F::PrefsWrite();
    ASSERT_EQ(F::prefs->root->FindChild(QStringLiteral("Last directories"))->count(), 13);

    StartUpState();
    StartUp();
    EXPECT_EQ(F::LastFile, list({"/d/trip", "/d/work"}));
    EXPECT_EQ(F::LastFolder, list({"/p/b", "/p/a", "/p/1", "/p/2", "/p/3", "/p/4", "/p/5", "/p/6", "/p/7", "/p/8"}));
    EXPECT_EQ(I::Favorites.size(), 3u) << "the favorites are the user's list, kept as they are";
}

TEST_F(PreferencesTest, OpenDocumentRereadGoesBackToTheWrittenValues)
{
    StartUp();
    I::DialogPrevLeft = 999;
    F::PrefsRead();
    EXPECT_EQ(I::DialogPrevLeft, 0);
}

struct BadPrefs {
    const char* label;
    QByteArray (*bytes)();
};

class UnreadablePreferences : public PreferencesTest, public ::testing::WithParamInterface<BadPrefs> {};

TEST_P(UnreadablePreferences, AreReportedUseTheDefaultsAndStayOnDisk)
{
    const QByteArray bytes = GetParam().bytes();
    ASSERT_TRUE(testsupport::writeFile(Path(), bytes));
    settingstest::RecordingPort port;
    S::Brows = QStringLiteral("before");

    StartUp();
    F::PrefsRead();  // an open-document event
    F::PrefsWrite(); // the quit

    EXPECT_EQ(S::Brows, QStringLiteral("sfri")) << GetParam().label;
    EXPECT_EQ(S::SelectedSettingsName, QStringLiteral("Modern"));
    ASSERT_EQ(port.messages.size(), 1) << GetParam().label;
    EXPECT_TRUE(port.messages.first().contains(QStringLiteral("RDPREF")));
    EXPECT_EQ(port.explanations.first(),
              QStringLiteral("A problem occured while reading the prefs file, trash it and try again."));
    EXPECT_EQ(testsupport::readFile(Path()), bytes) << GetParam().label;
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

QByteArray DeepPrefs()
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "<key>brows</key>\n<string>firefox</string>\n";
    for (int i = 0; i < 40000; ++i)
        bytes += "<key>d</key>\n<dict>\n";
    for (int i = 0; i < 40000; ++i)
        bytes += "</dict>\n";
    return bytes + "</dict>\n</plist>\n";
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadablePreferences,
                         ::testing::Values(BadPrefs{"empty", [] { return QByteArray(); }},
                                           BadPrefs{"garbage", [] { return QByteArray("\x01\x02 not a property list \xff\xfe"); }},
                                           BadPrefs{"nested40000deep", &DeepPrefs}),
                         [](const auto& info) { return std::string(info.param.label); });

// A preferences file cut short after any of its lines: what stands before
// the cut is read, the rest takes the defaults, the user is told once, and
// the file is never written over (neither at start-up, nor at an
// open-document event, nor at quit).
TEST_F(PreferencesTest, AFileCutShortAfterAnyLineGivesWhatComesBeforeTheCut)
{
    const QByteArray whole =
        testsupport::readFile(testsupport::testDataPath(QStringLiteral("settings/data/prefs-older.plist")));
    const QList<QByteArray> lines = whole.split('\n');
    ASSERT_EQ(lines.size(), 37);  // 36 lines and the empty text after the last line end
    // Lines of the file: 6 holds PreviewHTMLTop's value, 18 the browser's,
    // 30 and 31 the two recent documents, 36 is "</plist>".
    for (int kept = 4; kept <= 35; ++kept) {
        SCOPED_TRACE(kept);
        StartUpState();
        const QByteArray bytes = QList<QByteArray>(lines.mid(0, kept)).join('\n') + '\n';
        ASSERT_TRUE(testsupport::writeFile(Path(), bytes));
        settingstest::RecordingPort port;

        StartUp();
        EXPECT_EQ(S::PreviewHTMLTop, kept >= 6 ? 300 : 0);
        EXPECT_EQ(S::Brows, kept >= 18 ? QStringLiteral("firefox") : QStringLiteral("sfri"));
        EXPECT_EQ(F::LastFile.size(), kept >= 31 ? 2u : 1u);
        if (kept >= 30)
            EXPECT_EQ(F::LastFile[0].AbsolutePath(), QStringLiteral("/home/ana/Gallery one.qld"));
        else
            EXPECT_TRUE(F::LastFile[0].IsNil()) << "an empty list keeps its slots";
        EXPECT_EQ(S::StartNumbering, 1) << "a key the file lacks takes its default";

        F::PrefsRead();   // an open-document event
        F::PrefsWrite();  // the quit
        ASSERT_EQ(port.messages.size(), 1);
        EXPECT_TRUE(port.messages.first().contains(QStringLiteral("RDPREF")));
        EXPECT_TRUE(port.explanations.first().contains(QStringLiteral("cut short")));
        EXPECT_TRUE(port.explanations.first().contains(Path()));
        EXPECT_EQ(testsupport::readFile(Path()), bytes) << "the file is not written over";
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        F::prefs.reset();
    }
}

TEST_F(PreferencesTest, WithoutAListTheWriterReportsAndWritesNothing)
{
    settingstest::RecordingPort port;
    F::pref = file_;
    F::prefs.reset();
    F::PrefsWrite();
    ASSERT_EQ(port.messages.size(), 1);
    EXPECT_TRUE(port.messages.first().contains(QStringLiteral("WRPREF")));
    EXPECT_FALSE(QFileInfo::exists(Path()));
}

TEST_F(PreferencesTest, ThePreferencesFileSitsInTheMakersFolder)
{
    EXPECT_EQ(F::PreferencesFile().AbsolutePath(),
              qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tervane/com.tervane.quillary.plist"));
}

}  // namespace
