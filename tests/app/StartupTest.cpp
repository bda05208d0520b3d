// Start-up: the folders, the copies of the shared resources and the
// preferences file that the Open event prepares.
#include "AppTestSupport.h"

#include "framework/FolderItem.h"
#include "settings/Preferences.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Relative paths and sizes of the files under `root` (no dates).
QMap<QString, qint64> Contents(const QString& root) {
    QMap<QString, qint64> files;
    const QMap<QString, QString> tree = TreeSnapshot(root);
    for (auto it = tree.begin(); it != tree.end(); ++it)
        files.insert(it.key(), QFileInfo(root + QLatin1Char('/') + it.key()).isDir() ? -1
                                                                                    : QFileInfo(root + QLatin1Char('/') + it.key()).size());
    return files;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::Instance().SetResourcesFolder(SourceResources());
        App::Instance()._Startup();
    }
    PrivateDataHome home;
    RecordingPort port;  // failures would show here instead of blocking
};

TEST_F(StartupTest, FirstStartMakesFoldersCopiesAndPreferences) {
    ASSERT_FALSE(QFileInfo::exists(home.data() + "/Tervane"));
    App::Instance().Event_Open();

    EXPECT_TRUE(QFileInfo(home.data() + "/Tervane").isDir());
    EXPECT_TRUE(QFileInfo(home.program()).isDir());
    for (const char* name : {"TervanePlugins", "lightbox", "lightbox2"}) {
        const QString copy = home.program() + '/' + name;
        ASSERT_TRUE(QFileInfo(copy).isDir()) << name;
        const auto copied = Contents(copy);
        EXPECT_FALSE(copied.isEmpty()) << name;
        EXPECT_TRUE(copied == Contents(SourceResources() + '/' + name)) << name;
    }
    // Nothing else lies in the program's folder (no temporary copy left over).
    QStringList entries = QDir(home.program()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.sort();
    EXPECT_EQ(entries.join(',').toStdString(), "TervanePlugins,lightbox,lightbox2");

    // The preferences file holds every key, even on the first run.
    const QByteArray prefs = testsupport::readFile(home.prefsFile());
    ASSERT_FALSE(prefs.isEmpty());
    EXPECT_TRUE(prefs.startsWith("<?xml"));
    EXPECT_TRUE(prefs.contains("<key>DoNotShowAssistantAtStartup</key>"));
    EXPECT_TRUE(prefs.contains("<key>NeverSaveQLPDocs</key>"));
    EXPECT_TRUE(port.questions.isEmpty()) << port.questions.value(0).message.toStdString();
}

TEST_F(StartupTest, SecondStartChangesNothing) {
    App::Instance().Event_Open();
    const QMap<QString, QString> first = TreeSnapshot(home.data());
    ASSERT_FALSE(first.isEmpty());
    QThread::msleep(20);  // a rewrite would now carry a later date
    App::Instance().Event_Open();
    EXPECT_EQ(TreeDifferences(first, TreeSnapshot(home.data())), "");
    EXPECT_TRUE(port.questions.isEmpty());
}

TEST_F(StartupTest, SharedFoldersThatExistAreLeftAsTheyAre) {
    // The user emptied the shared resources and put a file of their own in
    // "lightbox": both stay as they are.
    QDir().mkpath(home.program() + "/TervanePlugins");
    QDir().mkpath(home.program() + "/lightbox");
    ASSERT_TRUE(testsupport::writeFile(home.program() + "/lightbox/mine.js", "// mine\n"));
    App::Instance().Event_Open();
    EXPECT_TRUE(QDir(home.program() + "/TervanePlugins").isEmpty());
    EXPECT_EQ(QDir(home.program() + "/lightbox").entryList(QDir::Files).join(',').toStdString(), "mine.js");
    EXPECT_EQ(testsupport::readFile(home.program() + "/lightbox/mine.js"), QByteArray("// mine\n"));
    EXPECT_TRUE(QFileInfo(home.program() + "/lightbox2/lightbox.js").isFile());  // the missing one is copied
}

TEST_F(StartupTest, OlderPreferencesFileBecomesTheCurrentOne) {
    // An older file that says "do not show the wizard".
    const QByteArray older =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>DoNotShowAssistantAtStartup</key>\n"
        "\t<true/>\n"
        "</dict>\n"
        "</plist>\n";
    const QString olderPath = home.config() + "/Quillary preferences 4.0.plist";
    ASSERT_TRUE(testsupport::writeFile(olderPath, older));
    RizadiInterface::DoNotShowAssistantAtStartup = false;

    App::Instance().Event_Open();

    EXPECT_FALSE(QFileInfo::exists(olderPath));
    ASSERT_TRUE(QFileInfo(home.prefsFile()).isFile());
    EXPECT_TRUE(RizadiInterface::DoNotShowAssistantAtStartup);
    EXPECT_TRUE(testsupport::readFile(home.prefsFile()).contains("<key>DoNotShowAssistantAtStartup</key>\n\t<true/>"));
    RizadiInterface::DoNotShowAssistantAtStartup = false;
}

TEST_F(StartupTest, CurrentPreferencesFileIsNeverReplacedByAnOlderOne) {
    App::Instance().Event_Open();  // makes the current file
    const QByteArray current = testsupport::readFile(home.prefsFile());
    const QString olderPath = home.config() + "/Quillary preferences 4.0.plist";
    ASSERT_TRUE(testsupport::writeFile(olderPath, "old file\n"));
    App::Instance().Event_Open();
    EXPECT_EQ(testsupport::readFile(home.prefsFile()), current);
    EXPECT_EQ(testsupport::readFile(olderPath), QByteArray("old file\n"));
}

TEST_F(StartupTest, MissingResourcesAreReportedAndTheProgramGoesOn) {
    App::Instance().SetResourcesFolder(home.data() + "/no-such-resources");
    EXPECT_FALSE(App::RunGuarded([] { App::Instance().Event_Open(); }));
    // The folders made before the failure are there; no copy was made.
    EXPECT_TRUE(QFileInfo(home.program()).isDir());
    EXPECT_FALSE(QFileInfo::exists(home.program() + "/TervanePlugins"));
    ASSERT_FALSE(port.questions.isEmpty());
    EXPECT_TRUE(port.questions.last().message.contains("(QLPAPP)")) << port.questions.last().message.toStdString();
    App::Instance().SetResourcesFolder(SourceResources());
}

TEST_F(StartupTest, ACopyCutShortNeverLooksCompleteAndIsMadeAgainNextTime) {
    // Resources whose "TervanePlugins" holds something that cannot be copied
    // (a named pipe): that copy fails in the middle.
    QTemporaryDir resources;
    for (const char* name : {"TervanePlugins/Frames", "lightbox", "lightbox2"})
        ASSERT_TRUE(QDir(resources.path()).mkpath(name));
    ASSERT_TRUE(testsupport::writeFile(resources.path() + "/TervanePlugins/Frames/top.png", "png"));
    ASSERT_TRUE(testsupport::writeFile(resources.path() + "/lightbox/lightbox.js", "js"));
    ASSERT_TRUE(testsupport::writeFile(resources.path() + "/lightbox2/lightbox.js", "js2"));
    const QString pipe = resources.path() + "/TervanePlugins/zz-pipe";
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    App::Instance().SetResourcesFolder(resources.path());

    App::Instance().Event_Open();
    EXPECT_FALSE(QFileInfo::exists(home.program() + "/TervanePlugins"));
    QStringList entries = QDir(home.program()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.sort();
    EXPECT_EQ(entries.join(',').toStdString(), "lightbox,lightbox2");  // no half copy under any name
    EXPECT_TRUE(QFileInfo(home.prefsFile()).isFile());                  // start-up went on

    // Next start, with the resources sound again: the copy is made.
    ASSERT_TRUE(QFile::remove(pipe));
    App::Instance().Event_Open();
    EXPECT_EQ(testsupport::readFile(home.program() + "/TervanePlugins/Frames/top.png"), QByteArray("png"));
    App::Instance().SetResourcesFolder(SourceResources());
}

// A data folder where the program cannot make its folders or save its
// preferences (read-only, or a file where a folder should be): the start
// goes on with the preferences in memory, says once why with the path and
// the system's reason (not at the start and again at the quit), and never
// reports a null error; the preferences file stays byte for byte.
TEST_F(StartupTest, ADataFolderThatCannotBeWrittenIsToldOnceAndTheProgramGoesOn) {
    if (testsupport::ranWherePermissionsBind()) return;
    const QByteArray valid =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>brows</key>\n\t<string>opera</string>\n</dict>\n</plist>\n";
    enum class Blocked { MakersFolderReadOnly, MakersFolderIsAFile, ProgramFolderIsAFile };
    const struct {
        const char* label;
        Blocked blocked;
        bool programFolder;   // "Quillary" made by an earlier start
        const char* code;     // of the one report
        const char* path;     // named by it, under the data folder
        const char* reason;   // the system's, given by it
        const char* browser;  // read into memory
    } cases[] = {
        {"maker's folder read-only, no program folder", Blocked::MakersFolderReadOnly, false, "(WRPREF)",
         "/Tervane/com.tervane.quillary.plist", "Permission denied", "opera"},
        {"maker's folder read-only, the program folder made before", Blocked::MakersFolderReadOnly, true, "(WRPREF)",
         "/Tervane/com.tervane.quillary.plist", "Permission denied", "opera"},
        {"a file where the maker's folder should be", Blocked::MakersFolderIsAFile, false, "(WRPREF)",
         "/Tervane/com.tervane.quillary.plist", "Not a directory", "sfri"},
        {"a file where the program's folder should be", Blocked::ProgramFolderIsAFile, false, "(QLPAPP)",
         "/Tervane/Quillary", "no folder", "opera"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PrivateDataHome here;
        const QString maker = here.data() + "/Tervane";
        if (c.blocked == Blocked::MakersFolderIsAFile) {
            ASSERT_TRUE(testsupport::writeFile(maker, valid));
        } else {
            ASSERT_TRUE(QDir().mkpath(maker));
            ASSERT_TRUE(testsupport::writeFile(here.prefsFile(), valid));
        }
        if (c.programFolder) {
            App::Instance().Event_Open();  // the start that made it
            ASSERT_TRUE(testsupport::writeFile(here.prefsFile(), valid));
        }
        if (c.blocked == Blocked::ProgramFolderIsAFile) {
            ASSERT_TRUE(testsupport::writeFile(here.program(), "mine\n"));
        } else if (c.blocked == Blocked::MakersFolderReadOnly) {
            ASSERT_TRUE(QFile::setPermissions(maker, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QMap<QString, QString> before = TreeSnapshot(here.data());
        RizadiStrings::Brows.clear();
        port.questions.clear();

        const bool started = App::RunGuarded([] { App::Instance().Event_Open(); });
        const QString browser = RizadiStrings::Brows;
        App::Instance().Event_Close();  // the quit writes the preferences again
        const QMap<QString, QString> after = TreeSnapshot(here.data());
        QFile::setPermissions(maker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        EXPECT_TRUE(started);
        EXPECT_EQ(browser, QString::fromLatin1(c.browser));
        ASSERT_EQ(port.questions.size(), 1) << port.questions.value(1).explanation.toStdString();
        const ShownQuestion& told = port.questions.first();
        EXPECT_TRUE(told.message.contains(QLatin1String(c.code))) << told.message.toStdString();
        EXPECT_TRUE(told.explanation.contains('"' + here.data() + c.path + '"')) << told.explanation.toStdString();
        EXPECT_TRUE(told.explanation.contains(QLatin1String(c.reason))) << told.explanation.toStdString();
        EXPECT_FALSE(told.explanation.contains("null error")) << told.explanation.toStdString();
        if (c.blocked == Blocked::ProgramFolderIsAFile) {
            // Only the program's folder is in the way: the preferences are saved.
            EXPECT_TRUE(testsupport::readFile(here.prefsFile()).contains("<key>NeverSaveQLPDocs</key>"));
            EXPECT_EQ(testsupport::readFile(here.program()), QByteArray("mine\n"));
        } else {
            // Nothing of the data folder changed; the preferences file is
            // byte for byte as it was.
            EXPECT_EQ(TreeDifferences(before, after), "");
            EXPECT_EQ(testsupport::readFile(c.blocked == Blocked::MakersFolderIsAFile ? maker : here.prefsFile()),
                      valid);
        }
    }
}

TEST(LocateResources, FallsBackToTheGivenFolderAndRefusesFoldersWithoutResources) {
    EXPECT_EQ(App::LocateResources(SourceResources()), QDir::cleanPath(SourceResources()));
    QTemporaryDir empty;
    EXPECT_EQ(App::LocateResources(empty.path()), QString());
    EXPECT_EQ(App::LocateResources(QString()), QString());
}

}  // namespace
