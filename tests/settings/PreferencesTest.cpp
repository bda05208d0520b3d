#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <functional>

#include "SettingsFixture.h"
#include "framework/FolderItem.h"
#include "plist/HostileLists.h"
#include "plist/plistFile.h"
#include "plist/plistFiles.h"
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

// Runs `work` in a child process that is ended after `seconds`, so that a
// hang shows as a failure instead of a test run that never ends. What the
// child ended with: work's result (0..253), or -1 when it was ended or threw.
int WithinSeconds(unsigned seconds, const std::function<int()>& work)
{
    const pid_t child = testsupport::forkOnceThePoolsThreadsAreGone();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::alarm(seconds);
        try {
            ::_exit(work() & 0xFF);
        } catch (...) {
            ::_exit(254);
        }
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 254)
        return -1;
    return WEXITSTATUS(status);
}

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const QByteArray kTail = "</dict>\n</plist>\n";

QString KeptPath(const QTemporaryDir& dir, const char* suffix = "")
{
    return dir.filePath(QStringLiteral("com.tervane.quillary (damaged%1).plist").arg(QLatin1String(suffix)));
}

// A file that is no property list, or that the reader cannot read whole:
// what could be read of it is used (the defaults when nothing could), the
// user is told once with both paths, the file is kept beside byte for byte,
// and a valid list takes its place, at start-up and at every later write.
struct DamagedPrefs {
    const char* label;
    QByteArray (*bytes)();
    const char* browserRead;   // what the damaged file gives, nullptr: the defaults
    const char* browserSaved;  // what the new file gives at the next start
};

class DamagedPreferences : public PreferencesTest, public ::testing::WithParamInterface<DamagedPrefs> {};

TEST_P(DamagedPreferences, AreKeptBesideTheNewFileAndReportedOnce)
{
    const DamagedPrefs& c = GetParam();
    const QByteArray bytes = c.bytes();
    ASSERT_TRUE(testsupport::writeFile(Path(), bytes));
    settingstest::RecordingPort port;
    S::Brows = QStringLiteral("before");

    StartUp();
    const QString browser = S::Brows;
    F::PrefsRead();   // an open-document event
    F::PrefsWrite();  // the quit

    if (c.browserRead) {
        EXPECT_EQ(browser, QString::fromUtf8(c.browserRead));
    } else {
        EXPECT_EQ(browser, QStringLiteral("sfri"));
        EXPECT_EQ(S::SelectedSettingsName, QStringLiteral("Modern"));
    }
    ASSERT_EQ(port.messages.size(), 1);
    EXPECT_TRUE(port.messages.first().contains(QStringLiteral("(RDPREF)")));
    const QString told = port.explanations.first();
    const QString unread = QStringLiteral("\"") + Path() + QStringLiteral("\" could not be read as a property list");
    EXPECT_TRUE(told.contains(unread)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("It was kept as \"") + KeptPath(dir_) + QStringLiteral("\"")))
        << told.toStdString();
    EXPECT_EQ(testsupport::readFile(KeptPath(dir_)), bytes);
    EXPECT_EQ(plistFiles::CheckList(testsupport::readFile(Path())), QString());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // The next start reads the new file as it is, and tells nothing.
    StartUpState();
    S::Brows = QStringLiteral("before");
    StartUp();
    EXPECT_EQ(S::Brows, QString::fromUtf8(c.browserSaved ? c.browserSaved : "sfri"));
    EXPECT_EQ(port.messages.size(), 1);
    EXPECT_EQ(testsupport::readFile(KeptPath(dir_)), bytes);
}

QByteArray DeepPrefs()
{
    QByteArray bytes = kHead + "<key>brows</key>\n<string>firefox</string>\n";
    for (int i = 0; i < 40000; ++i)
        bytes += "<key>d</key>\n<dict>\n";
    for (int i = 0; i < 40000; ++i)
        bytes += "</dict>\n";
    return bytes + kTail;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPreferences,
    ::testing::Values(
        DamagedPrefs{"empty", [] { return QByteArray(); }, nullptr, nullptr},
        DamagedPrefs{"garbage", [] { return QByteArray("\x01\x02 not a property list \xff\xfe"); }, nullptr, nullptr},
        DamagedPrefs{"nested40000deep", &DeepPrefs, nullptr, nullptr},
        // Read as a list by the line reader, though its head is none.
        DamagedPrefs{"head that is no list's",
                     [] { return QByteArray("Quillary preferences, damaged\n<dict>\n</dict>\n</plist>\n"); }, "sfri",
                     "sfri"},
        // Characters that no list can hold: kept out of the new file.
        DamagedPrefs{"control character",
                     [] { return kHead + "<key>brows</key>\n<string>fire\x01" "fox</string>\n" + kTail; },
                     "fire\x01" "fox", "firefox"},
        // Entities that would expand the file to 16 million characters,
        // none of its texts longer than a preference holds: nothing of it
        // is taken, the references standing for texts that are not there.
        DamagedPrefs{"entities that expand it far past its size",
                     [] {
                         QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [<!ENTITY e \"" +
                                            QByteArray(4000, 'a') + "\">]>\n<plist version=\"1.0\">\n<dict>\n";
                         for (int i = 0; i < 20; ++i)
                             bytes += "<key>k" + QByteArray::number(i) + "</key>\n<string>" +
                                      QByteArray("&e;").repeated(200) + "</string>\n";
                         return bytes + kTail;
                     },
                     nullptr, nullptr},
        // An entity named through a character reference ("&#38;e;" is a
        // reference to "e"), expanding the file 300 times over.
        DamagedPrefs{"entities named through a character reference",
                     [] {
                         return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [<!ENTITY e \"" +
                                QByteArray(4000, 'a') + "\"><!ENTITY a \"&#38;e;\">]>\n<plist version=\"1.0\">\n<dict>\n" +
                                "<key>brows</key>\n<string>opera</string>\n<key>x</key>\n<string>" +
                                QByteArray("&a;").repeated(10000) + "</string>\n" + kTail;
                     },
                     nullptr, nullptr},
        // Markup (a key of 440 attributes) in an entity named that way.
        DamagedPrefs{"markup in an entity named through a character reference",
                     [] {
                         QByteArray key = "<key";
                         for (int i = 0; i < 440; ++i) key += " a" + QByteArray::number(i) + "='1'";
                         return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [<!ENTITY e \"" + key +
                                ">k</key><string>v</string>\"><!ENTITY a \"&#38;e;\">]>\n<plist version=\"1.0\">\n"
                                "<dict>\n<key>brows</key>\n<string>opera</string>\n<key>d</key>\n<dict>" +
                                QByteArray("&a;").repeated(16000) + "</dict>\n" + kTail;
                     },
                     "opera", "opera"},
        // A binary list holding a text longer than a preference holds,
        // damaged as the same list in XML is.
        DamagedPrefs{"a binary list holding a text longer than a preference holds",
                     [] {
                         plisttest::BinaryList list;
                         const int brows = list.String("brows"), opera = list.String("opera");
                         const int big = list.String("big"), text = list.String(QByteArray((1 << 20) + 1, 'a'));
                         return list.Bytes(list.Dict({{brows, opera}, {big, text}}));
                     },
                     "opera", "opera"},
        DamagedPrefs{"an entity whose text is in another file",
                     [] {
                         QByteArray bytes = kHead + "<key>brows</key>\n<string>fire&x;fox</string>\n" + kTail;
                         return bytes.replace("<plist", "<!DOCTYPE plist [<!ENTITY x SYSTEM \"/etc/hostname\">]>\n<plist");
                     },
                     "fire&x;fox", "fire&x;fox"},
        DamagedPrefs{"more attributes on a string than a list has",
                     [] {
                         QByteArray bytes = kHead + "<key>brows</key>\n<string>opera</string>\n<key>x</key>\n<string";
                         for (int i = 0; i < 2000; ++i) bytes += " a" + QByteArray::number(i) + "=\"\"";
                         return bytes + ">y</string>\n" + kTail;
                     },
                     "opera", "opera"},
        DamagedPrefs{"a key without a value",
                     [] { return kHead + "<key>brows</key>\n<string>opera</string>\n<key>small</key>\n" + kTail; },
                     "opera", "opera"},
        DamagedPrefs{"an element lists do not have",
                     [] {
                         return kHead + "<key>brows</key>\n<string>opera</string>\n" +
                                "<key>x</key>\n<colour>red</colour>\n" + kTail;
                     },
                     "opera", "opera"}),
    [](const auto& info) {
        std::string name;
        for (const char ch : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A preferences file that is a valid list, whatever the layout of its lines,
// is read whole, favorites included, and is no damaged file: nothing is set
// aside, nothing is told, and the list written back is the program's.
TEST_F(PreferencesTest, AValidListInAnyLayoutIsReadWithItsFavorites)
{
    const QByteArray oneLine =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>brows</key><string>firefox"
        "</string><key>Last documents</key><array><string>/home/ana/a.qld</string></array><key>Favorites</key>"
        "<array><string>/home/ana/Pictures</string><string>/srv/Photos &amp; more</string></array></dict></plist>";
    QByteArray spaced = oneLine;
    spaced.replace("><", ">\r\n    <");
    QByteArray commented = oneLine;
    commented.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!-- my settings -->")
        .replace("<key>Favorites</key>", "<?note ?><key>Favorites</key><!-- the places -->")
        .replace("<string>firefox</string>", "<string>fire<![CDATA[fox]]></string>")
        .replace("&amp;", "&#38;");
    QStringEncoder utf16(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    const QByteArray wide = utf16.encode(QString::fromUtf8(oneLine).replace(QStringLiteral("UTF-8"),
                                                                            QStringLiteral("UTF-16")));
    const std::pair<const char*, QByteArray> layouts[] = {
        {"on one line", oneLine},
        {"indented with spaces, CRLF line ends", spaced},
        {"comments, CDATA and references, no head", commented},
        {"UTF-16", wide},
    };
    const std::vector<FolderItem> favorites = {FolderItem(QStringLiteral("/home/ana/Pictures")),
                                               FolderItem(QStringLiteral("/srv/Photos & more")), FolderItem()};
    for (const auto& [label, bytes] : layouts) {
        SCOPED_TRACE(label);
        F::prefs.reset();
        StartUpState();
        ASSERT_TRUE(testsupport::writeFile(Path(), bytes));
        settingstest::RecordingPort port;

        StartUp();
        EXPECT_TRUE(port.messages.isEmpty()) << port.explanations.join(u'\n').toStdString();
        EXPECT_EQ(S::Brows, QStringLiteral("firefox"));
        EXPECT_EQ(I::Favorites, favorites);
        ASSERT_EQ(F::LastFile.size(), 1u);
        EXPECT_EQ(F::LastFile[0].AbsolutePath(), QStringLiteral("/home/ana/a.qld"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("com.tervane.quillary.plist")});
        const QByteArray saved = testsupport::readFile(Path());
        EXPECT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();
        EXPECT_TRUE(saved.contains("\n<dict>\n\t<key>brows</key>\n\t<string>firefox</string>\n")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("\t<key>Favorites</key>\n\t<array>\n\t\t<string>/home/ana/Pictures</string>\n"
                                   "\t\t<string>/srv/Photos &amp; more</string>\n\t</array>\n"))
            << saved.toStdString();

        // The next start reads the same.
        StartUpState();
        StartUp();
        EXPECT_EQ(I::Favorites, favorites);
        EXPECT_TRUE(port.messages.isEmpty());
    }
}

// A file that an older version wrote, with a bare "&" in a key or a string,
// Latin-1 bytes under a head that says UTF-8, or no <plist> element, is read
// whole: it is no damaged file, nothing is told and nothing set aside, and
// the next write puts out the same preferences as a list every reader takes.
TEST_F(PreferencesTest, AFileOfAnOlderVersionThatIsReadWholeIsNoDamagedFile)
{
    struct Case {
        const char* label;
        QByteArray bytes;
        const char* browser;
        const char* saved;  // the browser's line as written back
    };
    const Case cases[] = {
        {"Latin-1 under a UTF-8 head", kHead + "<key>brows</key>\n<string>caf\xe9</string>\n" + kTail, "caf\xc3\xa9",
         "\t<string>caf\xc3\xa9</string>\n"},
        {"a bare \"&\" in a string", kHead + "<key>brows</key>\n<string>Tom & Jerry</string>\n" + kTail, "Tom & Jerry",
         "\t<string>Tom &amp; Jerry</string>\n"},
        {"a bare \"&\" in a key",
         kHead + "<key>brows</key>\n<string>opera</string>\n<key>R&D</key>\n<string>x</string>\n" + kTail, "opera",
         "\t<string>opera</string>\n"},
        {"no <plist> element",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dict>\n<key>brows</key>\n<string>opera</string>\n</dict>\n",
         "opera", "\t<string>opera</string>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        F::prefs.reset();
        StartUpState();
        ASSERT_TRUE(testsupport::writeFile(Path(), c.bytes));
        settingstest::RecordingPort port;

        StartUp();
        EXPECT_TRUE(port.messages.isEmpty()) << port.explanations.join(u'\n').toStdString();
        EXPECT_EQ(S::Brows, QString::fromUtf8(c.browser));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("com.tervane.quillary.plist")});
        const QByteArray saved = testsupport::readFile(Path());
        EXPECT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QByteArray("\t<key>brows</key>\n") + c.saved)) << saved.toStdString();

        StartUpState();
        StartUp();
        EXPECT_EQ(S::Brows, QString::fromUtf8(c.browser));
        EXPECT_TRUE(port.messages.isEmpty());
    }
}

// A text longer than a preference holds makes the file a damaged one: it is
// kept aside byte for byte and told once; the rest of it is read, the long
// text takes its default, and nothing of it reaches the new file. A text
// that long in the preferences is not written.
TEST_F(PreferencesTest, ATextLongerThanAPreferenceHoldsIsRefused)
{
    const auto withBrowser = [](qsizetype length) {
        return kHead + "<key>small</key>\n<string>tiny</string>\n<key>brows</key>\n<string>" +
               QByteArray(length, '>').replace(">", "&gt;") + "</string>\n<key>Favorites</key>\n<array>\n" +
               "<string>/home/ana/Pictures</string>\n</array>\n" + kTail;
    };
    const std::vector<FolderItem> favorites = {FolderItem(QStringLiteral("/home/ana/Pictures")), FolderItem()};
    {
        const QByteArray longest = withBrowser(F::kMaxPreferenceText);
        ASSERT_TRUE(testsupport::writeFile(Path(), longest));
        settingstest::RecordingPort port;
        StartUp();
        EXPECT_TRUE(port.messages.isEmpty());
        EXPECT_EQ(S::Brows, QString(F::kMaxPreferenceText, u'>'));
        EXPECT_TRUE(testsupport::readFile(Path()).contains(
            "\t<string>" + QByteArray(F::kMaxPreferenceText, '>').replace(">", "&gt;") + "</string>\n"));
    }
    F::prefs.reset();
    StartUpState();
    const QByteArray bytes = withBrowser(F::kMaxPreferenceText + 1);
    ASSERT_TRUE(testsupport::writeFile(Path(), bytes));
    settingstest::RecordingPort port;
    StartUp();
    ASSERT_EQ(port.messages.size(), 1);
    EXPECT_TRUE(port.messages.first().contains(QStringLiteral("(RDPREF)")));
    EXPECT_TRUE(port.explanations.first().contains(QStringLiteral("could not be read as a property list (line 7: a "
                                                                  "text longer than 1048576 characters)")))
        << port.explanations.first().left(400).toStdString();
    EXPECT_EQ(testsupport::readFile(KeptPath(dir_)), bytes);
    EXPECT_EQ(S::Brows, QStringLiteral("sfri"));
    EXPECT_EQ(S::small, QStringLiteral("tiny"));
    EXPECT_EQ(I::Favorites, favorites);
    const QByteArray saved = testsupport::readFile(Path());
    EXPECT_EQ(plistFiles::CheckList(saved), QString());
    EXPECT_LT(saved.size(), 4000);

    // Written: a text past the bound is not stored; the file keeps what it held.
    S::Brows = QString(F::kMaxPreferenceText + 1, u'x');
    F::PrefsWrite();
    EXPECT_EQ(testsupport::readFile(Path()), saved);
    StartUpState();
    StartUp();
    EXPECT_EQ(S::Brows, QStringLiteral("sfri"));
    EXPECT_EQ(port.messages.size(), 1);
}

// A kept copy is never replaced: the next damaged file takes the next name.
TEST_F(PreferencesTest, AnEarlierKeptCopyStaysAsItIs)
{
    const QByteArray first = "first damage\n";
    const QByteArray second = "second damage\n";
    ASSERT_TRUE(testsupport::writeFile(KeptPath(dir_), first));
    ASSERT_TRUE(testsupport::writeFile(KeptPath(dir_, " 2"), first + first));
    ASSERT_TRUE(testsupport::writeFile(Path(), second));
    settingstest::RecordingPort port;

    StartUp();

    EXPECT_EQ(testsupport::readFile(KeptPath(dir_)), first);
    EXPECT_EQ(testsupport::readFile(KeptPath(dir_, " 2")), first + first);
    EXPECT_EQ(testsupport::readFile(KeptPath(dir_, " 3")), second);
    ASSERT_EQ(port.explanations.size(), 1);
    EXPECT_TRUE(port.explanations.first().contains(KeptPath(dir_, " 3")));
    EXPECT_EQ(plistFiles::CheckList(testsupport::readFile(Path())), QString());
}

// A preferences file cut short after any of its lines: what stands before
// the cut is read, the rest takes the defaults, the user is told once, and
// the file is kept beside the new one, which keeps what was read.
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
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(dir_.filePath(name)));
        StartUpState();
        const QByteArray bytes = QList<QByteArray>(lines.mid(0, kept)).join('\n') + '\n';
        ASSERT_TRUE(testsupport::writeFile(Path(), bytes));
        settingstest::RecordingPort port;

        StartUp();
        const auto expectRead = [&] {
            EXPECT_EQ(S::PreviewHTMLTop, kept >= 6 ? 300 : 0);
            EXPECT_EQ(S::Brows, kept >= 18 ? QStringLiteral("firefox") : QStringLiteral("sfri"));
            EXPECT_EQ(F::LastFile.size(), kept >= 31 ? 2u : 1u);
            if (kept >= 30)
                EXPECT_EQ(F::LastFile[0].AbsolutePath(), QStringLiteral("/home/ana/Gallery one.qld"));
            else
                EXPECT_TRUE(F::LastFile[0].IsNil()) << "an empty list keeps its slots";
            EXPECT_EQ(S::StartNumbering, 1) << "a key the file lacks takes its default";
        };
        expectRead();

        F::PrefsRead();   // an open-document event
        F::PrefsWrite();  // the quit
        ASSERT_EQ(port.messages.size(), 1);
        EXPECT_TRUE(port.messages.first().contains(QStringLiteral("RDPREF")));
        EXPECT_TRUE(port.explanations.first().contains(QStringLiteral("cut short")));
        EXPECT_TRUE(port.explanations.first().contains(Path()));
        EXPECT_EQ(testsupport::readFile(KeptPath(dir_)), bytes) << "the file is kept as it was";
        EXPECT_EQ(plistFiles::CheckList(testsupport::readFile(Path())), QString());
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // What was read before the cut is what the next start reads.
        StartUpState();
        StartUp();
        expectRead();
        EXPECT_EQ(port.messages.size(), 1);
        F::prefs.reset();
    }
}

// A file that cannot be read at all, or that cannot be kept aside, is left
// as it is and never written over; the user is told once, with its path and
// the system's reason.
TEST_F(PreferencesTest, AFileThatCannotBeReadOrKeptAsideIsLeftAsItIs)
{
    if (testsupport::ranWherePermissionsBind())
        return;
    struct Case {
        const char* label;
        QByteArray bytes;
        bool unreadableFile;  // else the folder cannot be written
        const char* told;
    };
    const Case cases[] = {
        {"file without read permission", kHead + "<key>brows</key>\n<string>opera</string>\n" + kTail, true,
         "Permission denied"},
        {"damaged in a folder that cannot be written", "garbage\n", false, "could not be kept aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("com.tervane.quillary.plist"));
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        const QString locked = c.unreadableFile ? path : dir.path();
        const QFile::Permissions before = QFile::permissions(locked);
        ASSERT_TRUE(QFile::setPermissions(locked, c.unreadableFile ? QFile::Permissions()
                                                                   : QFile::ReadOwner | QFile::ExeOwner));
        settingstest::RecordingPort port;
        StartUpState();
        F::OpenPrefs(FolderItem(path));
        F::PrefsRead();
        F::PrefsWrite();
        F::PrefsRead();
        F::PrefsWrite();
        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QFile::setPermissions(locked, before);

        EXPECT_EQ(S::Brows, QStringLiteral("sfri"));
        EXPECT_EQ(testsupport::readFile(path), c.bytes);
        EXPECT_EQ(names, QStringList{QStringLiteral("com.tervane.quillary.plist")});
        ASSERT_EQ(port.messages.size(), 1);
        EXPECT_TRUE(port.messages.first().contains(QStringLiteral("(RDPREF)")));
        EXPECT_TRUE(port.explanations.first().contains(path)) << port.explanations.first().toStdString();
        EXPECT_TRUE(port.explanations.first().contains(QLatin1String(c.told)))
            << port.explanations.first().toStdString();
        F::prefs.reset();
    }
}

// Whatever stands under a history key instead of one array (another kind of
// value, a dictionary, or a key given twice, the first time with a
// dictionary), the start ends, and each list is stored as an array of its
// paths. Emptying what was there never waits for a removal that does nothing.
TEST_F(PreferencesTest, AHistoryKeyThatHoldsNoArrayIsReplacedByOne)
{
    struct Case {
        const char* label;
        QByteArray body;
        const char* stored;  // the path the list reads and stores, if any
    };
    const QByteArray dictionary = "<dict>\n<key>a</key>\n<string>/home/ana/b.qld</string>\n</dict>\n";
    const Case cases[] = {
        {"a dictionary, then an array",
         dictionary + "<key>%1</key>\n<array>\n<string>/home/ana/a.qld</string>\n</array>\n", "/home/ana/a.qld"},
        {"a dictionary, then a string", dictionary + "<key>%1</key>\n<string>/home/ana/a.qld</string>\n", nullptr},
        {"two dictionaries", dictionary + "<key>%1</key>\n" + dictionary, "/home/ana/b.qld"},
        {"a dictionary only", dictionary, "/home/ana/b.qld"},
        {"an integer", "<integer>3</integer>\n", nullptr},
    };
    for (const char* key : {"Last documents", "Last directories", "Favorites"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + ": " + c.label);
            QByteArray body = "<key>" + QByteArray(key) + "</key>\n" + c.body;
            body.replace("%1", QByteArray(key).toLower());
            ASSERT_TRUE(testsupport::writeFile(Path(), kHead + body + kTail));

            const int ended = WithinSeconds(30, [this] {
                StartUpState();
                StartUp();
                return 0;
            });
            ASSERT_EQ(ended, 0) << "the start-up did not end";
            const QByteArray saved = testsupport::readFile(Path());
            ASSERT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();
            plist list(Path());
            for (const char* history : {"Last documents", "Last directories", "Favorites"}) {
                EXPECT_EQ(list.root->GetType(QString::fromUtf8(history)), QStringLiteral("array")) << history;
                ASSERT_TRUE(list.root->FindChild(QString::fromUtf8(history)));
                EXPECT_TRUE(list.root->FindChild(QString::fromUtf8(history))->isArray);
            }
            const plistDictPtr stored = list.root->FindChild(QString::fromUtf8(key));
            // What the key was given last is read as the list.
            ASSERT_EQ(stored->count(), c.stored ? 1 : 0);
            if (c.stored) {
                EXPECT_EQ(stored->GetValue(QStringLiteral("0")), QString::fromUtf8(c.stored));
            }
            F::prefs.reset();
        }
    }
}

// Recent lists of 20,000 entries (a file written by hand or by another
// program): the start reads the ten newest of each and writes them back,
// reading and writing no more of them than that; the favorites, the user's
// own list, are all kept.
TEST_F(PreferencesTest, LongHistoriesAreReadAndWrittenAtOnce)
{
    constexpr int kEntries = 20000;
    QByteArray body;
    for (const char* key : {"Last documents", "Last directories", "Favorites"}) {
        body += "<key>" + QByteArray(key) + "</key>\n<array>\n";
        for (int i = 0; i < kEntries; ++i)
            body += "<string>/srv/" + QByteArray(key).left(4) + QByteArray::number(i) + "</string>\n";
        body += "</array>\n";
    }
    ASSERT_TRUE(testsupport::writeFile(Path(), kHead + body + kTail));

    const int ended = WithinSeconds(60, [this] {
        StartUpState();
        StartUp();
        // A list written again, from an array that was already there.
        F::PrefsWrite();
        return F::LastFile.size() == 10 && F::LastFolder.size() == 10 && I::Favorites.size() == kEntries + 1 ? 0 : 1;
    });
    ASSERT_EQ(ended, 0);
    plist list(Path());
    ASSERT_FALSE(list.error) << list.errorMessage.toStdString();
    const plistDictPtr documents = list.root->FindChild(QStringLiteral("Last documents"));
    ASSERT_EQ(documents->count(), 10);
    EXPECT_EQ(documents->GetValue(QStringLiteral("9")), QStringLiteral("/srv/Last9"));
    EXPECT_EQ(list.root->FindChild(QStringLiteral("Last directories"))->count(), 10);
    EXPECT_EQ(list.root->FindChild(QStringLiteral("Favorites"))->count(), kEntries);
}

// A path holding a character that no property list can hold is not stored
// (it would come back as another path); the others are, and the file stays
// a property list.
TEST_F(PreferencesTest, APathNoListCanHoldIsNotStored)
{
    StartUp();
    F::LastFile = {FolderItem(QStringLiteral("/home/ana/one.qld")), FolderItem(QStringLiteral("/home/ana/tw\x01o.qld")),
                   FolderItem(QStringLiteral("/home/ana/three & <four>.qld"))};
    F::PrefsWrite();
    const QByteArray saved = testsupport::readFile(Path());
    EXPECT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();

    StartUpState();
    StartUp();
    EXPECT_EQ(F::LastFile, (std::vector<FolderItem>{FolderItem(QStringLiteral("/home/ana/one.qld")),
                                                   FolderItem(QStringLiteral("/home/ana/three & <four>.qld"))}));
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
