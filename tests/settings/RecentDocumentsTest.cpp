/*
 * Tests two things: how a capped list of recent documents stays in step with a group of menu
 * items, and how desktop entries become commands that start a program. The menu tests share a
 * global list and an application-wide menu bar, so each starts from one nil entry and an installed
 * bar, then compares the list's paths with the menu's captions, position by position. The
 * launching tests write desktop entry files, look them up by id and check the argument list built
 * from their Exec line. The last test redirects the environment to temporary folders to check the
 * order in which a default application is chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include "app/base/Menu.h"
#include "framework/Failure.h"
#include "framework/FolderItem.h"
#include "platform/LaunchFile.h"
#include "settings/RecentDocuments.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace {

namespace F = RizadiFichiers;
using framework::FolderItem;

// The program's menu bar, installed as the application's, with its
// recent-document group.
class RecentMenu : public ::testing::Test {
protected:
    void SetUp() override {
        // One nil entry, not an empty list, is the starting state. It pairs with the single member
        // a new bar already has, so the first document fills both in place and list and group keep
        // the same length.
        F::LastFile = {FolderItem()};
        framework::SetApplicationMenus(&bar_, nullptr);
    }
    void TearDown() override {
        // The application is handed a pointer to bar_, which is destroyed after TearDown, so it is
        // uninstalled here first. The hook and the list are global and would otherwise carry over
        // into the next test.
        framework::SetApplicationMenus(nullptr, nullptr);
        RecentMenuHooks::CurrentDocument = nullptr;
        F::LastFile = {FolderItem()};
    }
    // Each call builds a new item, so the checks against Doc(n) rely on two separately built items
    // for the same path comparing equal.
    static FolderItem Doc(int i) { return FolderItem(QStringLiteral("/docs/g%1.qld").arg(i)); }
    QStringList Paths() const {
        QStringList out;
        // A nil entry becomes an empty string instead of being skipped, so positions still line up
        // with the menu members.
        for (const FolderItem& f : F::LastFile) out << (f.IsNil() ? QString() : f.AbsolutePath());
        return out;
    }
    // The captions of the group's members, member 0 first.
    QStringList Texts() const { return Texts(bar_); }
    // Walks the group by index until FindItem returns null, so the members must be numbered from 0
    // without a gap. It takes the bar as an argument because some tests install one of their own
    // in place of bar_.
    static QStringList Texts(const Menu& bar) {
        QStringList out;
        for (qint32 i = 0; framework::MenuItem* member = bar.FindItem(QStringLiteral("LastItem"), i); ++i)
            out << member->Text();
        return out;
    }
    Menu bar_;
};

TEST_F(RecentMenu, FirstDocumentTakesEntryZeroWithoutANewEntry) {
    // The starting nil entry is overwritten, not pushed down: the list stays at one path and the
    // group at one member.
    F::AddMenuItemFor(Doc(1));
    EXPECT_EQ(Paths(), QStringList({"/docs/g1.qld"}));
    EXPECT_EQ(Texts(), QStringList({"/docs/g1.qld"}));
}

TEST_F(RecentMenu, NewerDocumentsGoOnTopAndOneAlreadyListedMovesThere) {
    // Adding a listed document moves it to the top and keeps the order of the others. For 1, 2, 3,
    // 2 the list goes [1], [2,1], [3,2,1], [2,3,1].
    const struct {
        std::vector<int> added;   // in order
        std::vector<int> listed;  // newest first
    } cases[] = {
        {{1, 2}, {2, 1}},
        {{1, 2, 1}, {1, 2}},
        {{1, 1, 1}, {1}},
        {{1, 2, 3, 2}, {2, 3, 1}},
        {{1, 2, 1, 2, 3, 3, 3}, {3, 2, 1}},
    };
    for (const auto& c : cases) {
        framework::SetApplicationMenus(nullptr, nullptr);
        Menu bar;  // a fresh group for each case
        framework::SetApplicationMenus(&bar, nullptr);
        F::LastFile = {FolderItem()};
        QStringList expected;
        for (const int i : c.listed) expected << Doc(i).AbsolutePath();
        for (const int i : c.added) F::AddMenuItemFor(Doc(i));
        EXPECT_EQ(Paths(), expected);
        EXPECT_EQ(Texts(bar), expected) << "one member per entry";
        // The local bar dies at the end of this pass, so it is uninstalled while it still exists.
        // After the loop the fixture's own bar is put back.
        framework::SetApplicationMenus(nullptr, nullptr);
    }
    framework::SetApplicationMenus(&bar_, nullptr);
}

TEST_F(RecentMenu, ADocumentAlreadyListedPushesNoOtherOut) {
    for (int i = 1; i <= 10; ++i) F::AddMenuItemFor(Doc(i));
    // The list is full here, 10 down to 1. Moving 5 up gives 5, 10, 9, 8, 7, 6, 4, 3, 2, 1: had
    // the list been trimmed before the old 5 was taken out, document 1 would have been lost.
    F::AddMenuItemFor(Doc(5));  // one in the middle, again
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(F::LastFile.size(), 10u);
    EXPECT_EQ(F::LastFile.front(), Doc(5));
    EXPECT_EQ(F::LastFile[1], Doc(10));
    EXPECT_EQ(std::count(F::LastFile.begin(), F::LastFile.end(), Doc(5)), 1);
    EXPECT_EQ(F::LastFile.back(), Doc(1)) << "the oldest stays";
    EXPECT_EQ(Texts(), Paths());
}

TEST_F(RecentMenu, EntriesInARenamedFolderFollowIt) {
    // The old folder has to match whole path components: "/docs" covers itself and
    // "/docs/sub/b.qld", but neither "/docsX/a.qld" nor "/doc". In the last case "/docs/a.qld"
    // turns into "/papers/a.qld", which is already at the top, so the later duplicate goes and
    // three of the four entries remain.
    const struct {
        const char* what;
        QStringList before;
        QStringList after;
    } cases[] = {
        {"the folder and what lies in it",
         {"/docs/a.qld", "/docs", "/docs/sub/b.qld", "/other/c.qld"},
         {"/papers/a.qld", "/papers", "/papers/sub/b.qld", "/other/c.qld"}},
        {"a name that only begins alike stays", {"/docsX/a.qld", "/doc"}, {"/docsX/a.qld", "/doc"}},
        {"an entry that named the new place already is not listed twice",
         {"/papers/a.qld", "/other/c.qld", "/docs/a.qld", "/docs/d.qld"},
         {"/papers/a.qld", "/other/c.qld", "/papers/d.qld"}},
    };
    for (const auto& c : cases) {
        framework::SetApplicationMenus(nullptr, nullptr);
        Menu bar;
        framework::SetApplicationMenus(&bar, nullptr);
        F::LastFile = {FolderItem()};
        // Each added document goes on top, so the wanted list is added from its last entry to its
        // first.
        for (auto it = c.before.rbegin(); it != c.before.rend(); ++it) F::AddMenuItemFor(FolderItem(*it));
        ASSERT_EQ(Paths(), c.before) << c.what;
        // The list is changed in place, and the result tells whether any entry changed. The group
        // name is the one Texts looks up, which is how the captions can follow the paths.
        EXPECT_EQ(RecentEntries::FollowRename(QStringLiteral("LastItem"), F::LastFile, "/docs", "/papers"),
                  c.before != c.after)
            << c.what;
        EXPECT_EQ(Paths(), c.after) << c.what;
        EXPECT_EQ(Texts(bar), c.after) << c.what << ": the menu shows the new paths, one member per entry";
        framework::SetApplicationMenus(nullptr, nullptr);
    }
    framework::SetApplicationMenus(&bar_, nullptr);
}

TEST_F(RecentMenu, AFullListDropsTheOldestAndKeepsTen) {
    for (int i = 1; i <= 10; ++i) F::AddMenuItemFor(Doc(i));
    ASSERT_EQ(F::LastFile.size(), 10u);
    // With ten entries in place the eleventh pushes out document 1, so the list runs from 11 down
    // to 2.
    F::AddMenuItemFor(Doc(11));
    ASSERT_EQ(F::LastFile.size(), 10u);
    EXPECT_EQ(F::LastFile.front(), Doc(11));
    EXPECT_EQ(F::LastFile.back(), Doc(2));
    EXPECT_EQ(Texts(), Paths());
}

TEST_F(RecentMenu, ALongerListIsCutToTheTenNewest) {
    // Twelve documents, each with its member, as a menu update leaves them.
    F::LastFile.clear();
    for (int i = 1; i <= 12; ++i) {
        F::LastFile.push_back(Doc(i));
        // A new bar already has member 0, so only documents 2 to 12 need a new member. This keeps
        // twelve entries against twelve members before the call under test.
        framework::MenuItem* member = i == 1 ? Menu::LastItem(0) : LastItem::New();
        member->SetText(Doc(i).AbsolutePath());
    }
    F::AddMenuItemFor(Doc(99));
    EXPECT_EQ(F::LastFile.size(), 10u);
    EXPECT_EQ(F::LastFile.front(), Doc(99));
    // The list was filled front to back, so document 1 counts as the newest and 12 as the oldest.
    // Putting 99 on top leaves room for 1 to 9, and 10, 11 and 12 are dropped together.
    EXPECT_EQ(F::LastFile.back(), Doc(9));
    EXPECT_EQ(Texts(), Paths()) << "the members beyond the tenth go with their entries";
}

TEST_F(RecentMenu, NoDocumentFileChangesNothing) {
    F::AddMenuItemFor(Doc(1));
    // AddMenuItem takes its document from this hook. A nil item means there is no file to record,
    // so the list keeps its one entry; the second hook shows that a real item does get through.
    RecentMenuHooks::CurrentDocument = [] { return FolderItem(); };
    F::AddMenuItem();
    EXPECT_EQ(Paths(), QStringList({"/docs/g1.qld"}));
    RecentMenuHooks::CurrentDocument = [] { return Doc(5); };
    F::AddMenuItem();
    EXPECT_EQ(Paths(), QStringList({"/docs/g5.qld", "/docs/g1.qld"}));
}

TEST_F(RecentMenu, AMissingMenuEntryIsANilObjectFailure) {
    // Two documents in the list but one member in the group (no menu update
    // came between): the adding code finds no member for the last entry.
    F::AddMenuItemFor(Doc(1));
    F::LastFile.push_back(Doc(0));
    EXPECT_THROW(F::AddMenuItemFor(Doc(2)), framework::NilObjectException);
}

TEST_F(RecentMenu, WithoutAMenuBarTheListIsKeptAlone) {
    framework::SetApplicationMenus(nullptr, nullptr);
    F::AddMenuItemFor(Doc(1));
    F::AddMenuItemFor(Doc(2));
    EXPECT_EQ(Paths(), QStringList({"/docs/g2.qld", "/docs/g1.qld"}));
    // Texts reads bar_ directly, whether or not it is installed. Its one member still has the
    // caption it was created with, so the two additions went to the list only.
    EXPECT_EQ(Texts(), QStringList({"No History"})) << "the bar not installed is left alone";
}

TEST(LaunchFolderItem, ANilItemIsANilObjectFailure) {
    EXPECT_THROW(F::LaunchFolderItem(FolderItem()), framework::NilObjectException);
}

// An Exec line with the outcome of splitting it. The arguments are compared only when ok is true;
// what a failed split leaves in the output list is not checked.
struct ExecCase {
    const char* exec;
    bool ok;
    std::vector<const char*> args;
};

class SplitExec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(SplitExec, SplitsWithoutAShell) {
    QStringList args;
    EXPECT_EQ(LaunchFile::SplitExec(QString::fromUtf8(GetParam().exec), &args), GetParam().ok) << GetParam().exec;
    if (!GetParam().ok) return;
    QStringList expected;
    for (const char* a : GetParam().args) expected << QString::fromUtf8(a);
    EXPECT_EQ(args, expected) << GetParam().exec;
}

// Runs of spaces separate arguments and add no empty ones, double quotes keep spaces together, and
// a backslash inside quotes yields the next character: \$HOME comes out as the plain text $HOME,
// with no expansion. Codes such as %u pass through untouched, to be replaced later. An open quote
// or a trailing backslash fails, while an empty line succeeds with no arguments.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitExec,
    ::testing::Values(ExecCase{"firefox %u", true, {"firefox", "%u"}},
                      ExecCase{"  gimp-2.10   %U ", true, {"gimp-2.10", "%U"}},
                      ExecCase{"\"/opt/My App/run\" --new %f", true, {"/opt/My App/run", "--new", "%f"}},
                      ExecCase{"sh -c \"echo \\$HOME; rm x\"", true, {"sh", "-c", "echo $HOME; rm x"}},
                      ExecCase{"a \"b\\\"c\"", true, {"a", "b\"c"}}, ExecCase{"a \"unterminated", false, {}},
                      ExecCase{"a b\\", false, {}}, ExecCase{"", true, {}}));

class LaunchWithDesktopEntry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Entries go into the data folder named by the environment, where FindDesktopEntry looks
        // for them, not into dir_. Tests therefore share these ids, and each writes the entry it
        // needs before using it.
        apps_ = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        ASSERT_TRUE(QDir().mkpath(apps_));
    }
    QString Entry(const QString& id, const QString& exec) {
        const QString path = apps_ + QLatin1Char('/') + id + QStringLiteral(".desktop");
        // The second group has an Exec line of its own, so a reader that took the last Exec in the
        // file instead of the one under [Desktop Entry] would return /bin/false and fail the
        // tests.
        const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Test\nExec=") + exec +
                             QStringLiteral("\n[Desktop Action other]\nExec=/bin/false\n");
        EXPECT_TRUE(testsupport::writeFile(path, text.toUtf8()));
        return path;
    }
    QTemporaryDir dir_;
    QString apps_;
};

TEST_F(LaunchWithDesktopEntry, TheFileIsOneArgumentWhateverItsName) {
    const QString entry = Entry(QStringLiteral("viewer"), QStringLiteral("/usr/bin/viewer --open %f %i %c"));
    const QString tricky = dir_.filePath(QStringLiteral("a b; rm -rf $(x) `y` 'z'.html"));
    EXPECT_EQ(LaunchFile::FindDesktopEntry(QStringLiteral("viewer")), entry);
    EXPECT_EQ(LaunchFile::FindDesktopEntry(QStringLiteral("viewer.desktop")), entry);
    // The file replaces %f as one whole argument, spaces, quotes and all. %i and %c add nothing to
    // the command, not even empty arguments.
    EXPECT_EQ(LaunchFile::CommandForFile(entry, tricky), QStringList({"/usr/bin/viewer", "--open", tricky}));
}

TEST_F(LaunchWithDesktopEntry, UrlCodesGetAFileUrlAndAMissingCodeAppendsThePath) {
    const QString withUrl = Entry(QStringLiteral("browser"), QStringLiteral("browser --new-window %U"));
    // A URL code gets the file as a URL, so the space in "x y" becomes %20. An Exec line with no
    // file code still has to receive the file, so the plain path is added at the end.
    EXPECT_EQ(LaunchFile::CommandForFile(withUrl, QStringLiteral("/tmp/x y/index.html")),
              QStringList({"browser", "--new-window", "file:///tmp/x%20y/index.html"}));
    const QString plain = Entry(QStringLiteral("plain"), QStringLiteral("plainviewer"));
    EXPECT_EQ(LaunchFile::CommandForFile(plain, QStringLiteral("/p/a.jpg")), QStringList({"plainviewer", "/p/a.jpg"}));
}

TEST_F(LaunchWithDesktopEntry, WebAddressesTakeEveryFileCode) {
    const QUrl address(QStringLiteral("https://example.org/a b?x=1;y=$(z)"));
    // The expected text comes from the same QUrl, fully encoded, so the space in the address must
    // reach the program percent-encoded. Even %f receives this form, since a web address has no
    // local path to give.
    const QString encoded = address.toString(QUrl::FullyEncoded);
    struct Case {
        const char* exec;
        QStringList command;
    } cases[] = {
        {"browser --new-window %U", {"browser", "--new-window", encoded}},
        {"browser %f", {"browser", encoded}},
        {"browser", {"browser", encoded}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchFile::CommandForUrl(Entry(QStringLiteral("web"), QString::fromLatin1(c.exec)), address),
                  c.command)
            << c.exec;
}

TEST_F(LaunchWithDesktopEntry, IdsThatAreNotOneNameFindNothing) {
    Entry(QStringLiteral("viewer"), QStringLiteral("viewer %f"));
    // This path would lead back to the viewer entry written above, so the empty result shows that
    // the id is refused for its slashes and not because the file is absent.
    EXPECT_TRUE(LaunchFile::FindDesktopEntry(QStringLiteral("../applications/viewer")).isEmpty());
    EXPECT_TRUE(LaunchFile::FindDesktopEntry(QStringLiteral("sfri")).isEmpty());
    EXPECT_TRUE(LaunchFile::FindDesktopEntry(QString()).isEmpty());
}

TEST_F(LaunchWithDesktopEntry, OpenWithStartsTheProgramWithTheFile) {
    // The entry copies the file next to it: proof the program ran with the
    // path as one argument, no shell between.
    const QString target = dir_.filePath(QStringLiteral("copied"));
    // The target is placed in the Exec line unquoted, so the temporary folder's path must not
    // contain a space.
    Entry(QStringLiteral("copier"), QStringLiteral("/bin/cp %f ") + target);
    const QString source = dir_.filePath(QStringLiteral("page $(touch pwned); x.html"));
    ASSERT_TRUE(testsupport::writeFile(source, "<html></html>"));
    ASSERT_TRUE(LaunchFile::OpenWith(QStringLiteral("copier"), source));
    // The program runs on its own after OpenWith returns, so the test polls. It waits for all 13
    // bytes of "<html></html>", because the copy may exist before its content is written.
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFileInfo(target).size() == 13; }));
    // A shell would have run the touch inside the file name, leaving "pwned" in the folder it ran
    // in; both likely folders are checked.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("pwned"))));
}

// The desktop's default application for a kind of file, as the freedesktop
// rules choose it, in folders of the test's own.
TEST(DefaultApplication, TheUsersChoiceThenTheSystemsThenTheAssociations) {
    const char* const variables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                     "XDG_CURRENT_DESKTOP"};
    // The environment belongs to the whole process, and other tests here read XDG_DATA_HOME from
    // it, so the values are kept and put back after the last case.
    QHash<QString, QByteArray> saved;
    for (const char* name : variables) saved.insert(name, qgetenv(name));
    // Each case adds a source that should win over a weaker one. The home folder's cache beats the
    // system's, an added association beats a cache, a default beats an association even when it
    // stands later in the file, and the user's configuration beats the system's, with the type
    // matched regardless of case. For the desktop "X-Other:Test", the second name leads to
    // test-mimeapps.list. In the list of five ids, the first four are missing, hidden or paths, so
    // cc is chosen.
    const struct {
        const char* what;
        QList<QPair<QString, QString>> files;  // under the test's folder: path, content
        const char* desktop;
        QStringList types;
        QString expected;
    } cases[] = {
        // clang-format off
        {"nothing names one", {}, "", {"text/html"}, ""},
        {"the applications folders' cache, in their order",
         {{"system/applications/mimeinfo.cache", "[MIME Cache]\ntext/html=bb.desktop;aa.desktop;\n"},
          {"home/applications/mimeinfo.cache", "[MIME Cache]\ntext/html=aa.desktop;\n"}},
         "", {"text/html"}, "aa"},
        {"an added association before the cache",
         {{"system/applications/mimeinfo.cache", "[MIME Cache]\ntext/html=aa.desktop;\n"},
          {"system/applications/mimeapps.list", "[Added Associations]\ntext/html=bb.desktop;\n"}},
         "", {"text/html"}, "bb"},
        {"a default before an association",
         {{"system/applications/mimeapps.list",
           "[Added Associations]\ntext/html=bb.desktop;\n[Default Applications]\ntext/html=cc.desktop\n"}},
         "", {"text/html"}, "cc"},
        {"the user's default before the system's",
         {{"system/applications/mimeapps.list", "[Default Applications]\ntext/html=cc.desktop\n"},
          {"config/mimeapps.list", "[Default Applications]\nTEXT/HTML=aa.desktop\n"}},
         "", {"text/html"}, "aa"},
        {"the desktop's own list before the common one",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=aa.desktop\n"},
          {"config/test-mimeapps.list", "[Default Applications]\ntext/html=bb.desktop\n"}},
         "X-Other:Test", {"text/html"}, "bb"},
        {"a missing, a hidden or a path entry is passed over",
         {{"config/mimeapps.list",
           "[Default Applications]\ntext/html=gone.desktop;hid.desktop;/tmp/aa.desktop;../applications/aa;cc.desktop;\n"}},
         "", {"text/html"}, "cc"},
        {"the next kind when the first has none",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=bb.desktop\n"}},
         "", {"text/html", "x-scheme-handler/http"}, "bb"},
        // clang-format on
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
        // No case puts a file under etc; setting the variable keeps the machine's own
        // configuration from affecting the result.
        qputenv("XDG_CONFIG_DIRS", (dir.path() + "/etc").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir.path() + "/home").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (dir.path() + "/system").toLocal8Bit());
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        // The entries all live in the system folder, so a list in config or home can name an
        // application installed elsewhere. Only "hid" gets the Hidden line. Name, Exec and Icon
        // all repeat the id, which lets the icon be checked against the expected id below.
        for (const char* id : {"aa", "bb", "cc", "hid"})
            ASSERT_TRUE(testsupport::writeFile(
                dir.path() + "/system/applications/" + id + ".desktop",
                QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%1 %u\nIcon=%1\n%2")
                    .arg(QLatin1String(id), QLatin1String(qstrcmp(id, "hid") == 0 ? "Hidden=true\n" : ""))
                    .toUtf8()));
        for (const auto& [path, content] : c.files)
            ASSERT_TRUE(testsupport::writeFile(dir.path() + "/" + path, content.toUtf8()));
        const LaunchFile::DesktopApplication app = LaunchFile::DefaultApplication(c.types);
        EXPECT_EQ(app.id, c.expected) << c.what;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(app.icon, c.expected) << c.what;
        }
    }
    for (const char* name : variables) qputenv(name, saved.value(name));
}

}  // namespace
