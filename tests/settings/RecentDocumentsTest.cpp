#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/Failure.h"
#include "framework/FolderItem.h"
#include "platform/LaunchFile.h"
#include "settings/RecentDocuments.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace {

namespace F = RizadiFichiers;
using framework::FolderItem;

// A stand-in for the menu bar's recent-document entries.
class RecentMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts_ = {QStringLiteral("No History")};
        F::LastFile = {FolderItem()};
        RecentMenuHooks::EntryText = [this](int i) {
            if (i < 0 || i >= texts_.size())
                throw framework::NilObjectException();
            return texts_[i];
        };
        RecentMenuHooks::SetEntryText = [this](int i, const QString& t) {
            if (i < 0 || i >= texts_.size())
                throw framework::NilObjectException();
            texts_[i] = t;
        };
        RecentMenuHooks::AppendEntry = [this] { texts_ << QStringLiteral("No History"); };
    }
    void TearDown() override
    {
        RecentMenuHooks::EntryText = nullptr;
        RecentMenuHooks::SetEntryText = nullptr;
        RecentMenuHooks::AppendEntry = nullptr;
        RecentMenuHooks::CurrentDocument = nullptr;
        F::LastFile = {FolderItem()};
    }
    static FolderItem Doc(int i) { return FolderItem(QStringLiteral("/docs/g%1.qld").arg(i)); }
    QStringList Paths() const
    {
        QStringList out;
        for (const FolderItem& f : F::LastFile)
            out << (f.IsNil() ? QString() : f.AbsolutePath());
        return out;
    }
    QStringList texts_;
};

TEST_F(RecentMenu, FirstDocumentTakesEntryZeroWithoutANewEntry)
{
    F::AddMenuItemFor(Doc(1));
    EXPECT_EQ(Paths(), QStringList({"/docs/g1.qld"}));
    EXPECT_EQ(texts_, QStringList({"/docs/g1.qld"}));
}

TEST_F(RecentMenu, NewerDocumentsGoOnTopAndTheSameOneTwiceIsListedTwice)
{
    F::AddMenuItemFor(Doc(1));
    F::AddMenuItemFor(Doc(2));
    F::AddMenuItemFor(Doc(1));
    EXPECT_EQ(Paths(), QStringList({"/docs/g1.qld", "/docs/g2.qld", "/docs/g1.qld"}));
    EXPECT_EQ(texts_, Paths());
}

TEST_F(RecentMenu, AFullListDropsTheOldestAndKeepsTen)
{
    for (int i = 1; i <= 10; ++i)
        F::AddMenuItemFor(Doc(i));
    ASSERT_EQ(F::LastFile.size(), 10u);
    F::AddMenuItemFor(Doc(11));
    ASSERT_EQ(F::LastFile.size(), 10u);
    EXPECT_EQ(F::LastFile.front(), Doc(11));
    EXPECT_EQ(F::LastFile.back(), Doc(2));
    EXPECT_EQ(texts_, Paths());
}

TEST_F(RecentMenu, ALongerListFromThePreferencesGrows)
{
    F::LastFile.clear();
    texts_.clear();
    for (int i = 1; i <= 12; ++i) {
        F::LastFile.push_back(Doc(i));
        texts_ << Doc(i).AbsolutePath();
    }
    F::AddMenuItemFor(Doc(99));
    EXPECT_EQ(F::LastFile.size(), 13u);
    EXPECT_EQ(F::LastFile.front(), Doc(99));
    EXPECT_EQ(F::LastFile.back(), Doc(12));
}

TEST_F(RecentMenu, NoDocumentFileChangesNothing)
{
    F::AddMenuItemFor(Doc(1));
    RecentMenuHooks::CurrentDocument = [] { return FolderItem(); };
    F::AddMenuItem();
    EXPECT_EQ(Paths(), QStringList({"/docs/g1.qld"}));
    RecentMenuHooks::CurrentDocument = [] { return Doc(5); };
    F::AddMenuItem();
    EXPECT_EQ(Paths(), QStringList({"/docs/g5.qld", "/docs/g1.qld"}));
}

TEST_F(RecentMenu, AMissingMenuEntryIsANilObjectFailure)
{
    F::AddMenuItemFor(Doc(1));
    RecentMenuHooks::AppendEntry = [] {};  // the menu does not grow
    EXPECT_THROW(F::AddMenuItemFor(Doc(2)), framework::NilObjectException);
}

TEST(LaunchFolderItem, ANilItemIsANilObjectFailure)
{
    EXPECT_THROW(F::LaunchFolderItem(FolderItem()), framework::NilObjectException);
}

struct ExecCase {
    const char* exec;
    bool ok;
    std::vector<const char*> args;
};

class SplitExec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(SplitExec, SplitsWithoutAShell)
{
    QStringList args;
    EXPECT_EQ(LaunchFile::SplitExec(QString::fromUtf8(GetParam().exec), &args), GetParam().ok) << GetParam().exec;
    if (!GetParam().ok)
        return;
    QStringList expected;
    for (const char* a : GetParam().args)
        expected << QString::fromUtf8(a);
    EXPECT_EQ(args, expected) << GetParam().exec;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitExec,
    ::testing::Values(ExecCase{"firefox %u", true, {"firefox", "%u"}},
                      ExecCase{"  gimp-2.10   %U ", true, {"gimp-2.10", "%U"}},
                      ExecCase{"\"/opt/My App/run\" --new %f", true, {"/opt/My App/run", "--new", "%f"}},
                      ExecCase{"sh -c \"echo \\$HOME; rm x\"", true, {"sh", "-c", "echo $HOME; rm x"}},
                      ExecCase{"a \"b\\\"c\"", true, {"a", "b\"c"}},
                      ExecCase{"a \"unterminated", false, {}},
                      ExecCase{"a b\\", false, {}},
                      ExecCase{"", true, {}}));

class LaunchWithDesktopEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        apps_ = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        ASSERT_TRUE(QDir().mkpath(apps_));
    }
    QString Entry(const QString& id, const QString& exec)
    {
        const QString path = apps_ + QLatin1Char('/') + id + QStringLiteral(".desktop");
        const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Test\nExec=") + exec
            + QStringLiteral("\n[Desktop Action other]\nExec=/bin/false\n");
        EXPECT_TRUE(testsupport::writeFile(path, text.toUtf8()));
        return path;
    }
    QTemporaryDir dir_;
    QString apps_;
};

TEST_F(LaunchWithDesktopEntry, TheFileIsOneArgumentWhateverItsName)
{
    const QString entry = Entry(QStringLiteral("viewer"), QStringLiteral("/usr/bin/viewer --open %f %i %c"));
    const QString tricky = dir_.filePath(QStringLiteral("a b; rm -rf $(x) `y` 'z'.html"));
    EXPECT_EQ(LaunchFile::FindDesktopEntry(QStringLiteral("viewer")), entry);
    EXPECT_EQ(LaunchFile::FindDesktopEntry(QStringLiteral("viewer.desktop")), entry);
    EXPECT_EQ(LaunchFile::CommandForFile(entry, tricky),
              QStringList({"/usr/bin/viewer", "--open", tricky}));
}

TEST_F(LaunchWithDesktopEntry, UrlCodesGetAFileUrlAndAMissingCodeAppendsThePath)
{
    const QString withUrl = Entry(QStringLiteral("browser"), QStringLiteral("browser --new-window %U"));
    EXPECT_EQ(LaunchFile::CommandForFile(withUrl, QStringLiteral("/tmp/x y/index.html")),
              QStringList({"browser", "--new-window", "file:///tmp/x%20y/index.html"}));
    const QString plain = Entry(QStringLiteral("plain"), QStringLiteral("plainviewer"));
    EXPECT_EQ(LaunchFile::CommandForFile(plain, QStringLiteral("/p/a.jpg")), QStringList({"plainviewer", "/p/a.jpg"}));
}

TEST_F(LaunchWithDesktopEntry, IdsThatAreNotOneNameFindNothing)
{
    Entry(QStringLiteral("viewer"), QStringLiteral("viewer %f"));
    EXPECT_TRUE(LaunchFile::FindDesktopEntry(QStringLiteral("../applications/viewer")).isEmpty());
    EXPECT_TRUE(LaunchFile::FindDesktopEntry(QStringLiteral("sfri")).isEmpty());
    EXPECT_TRUE(LaunchFile::FindDesktopEntry(QString()).isEmpty());
}

TEST_F(LaunchWithDesktopEntry, OpenWithStartsTheProgramWithTheFile)
{
    // The entry copies the file next to it: proof the program ran with the
    // path as one argument, no shell between.
    const QString target = dir_.filePath(QStringLiteral("copied"));
    Entry(QStringLiteral("copier"), QStringLiteral("/bin/cp %f ") + target);
    const QString source = dir_.filePath(QStringLiteral("page $(touch pwned); x.html"));
    ASSERT_TRUE(testsupport::writeFile(source, "<html></html>"));
    ASSERT_TRUE(LaunchFile::OpenWith(QStringLiteral("copier"), source));
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFileInfo(target).size() == 13; }));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("pwned"))));
}

}  // namespace
