// The special folders of a picture folder ("originals", "mini", "html",
// "files", "Movies"...) when they are symbolic links: every job that would
// write into them, or take backups from them, is refused with one report
// naming the link, and nothing outside the picture folder changes, not even
// the temporary files an earlier run left where the link leads.
#include "JobsFixture.h"

#include "framework/Thread.h"
#include "jobs/CopyrightJob.h"
#include "jobs/JobLaunchers.h"
#include "jobs/EraseIcons.h"
#include "jobs/MakeIconsNew.h"
#include "jobs/MakeMovie.h"
#include "jobs/ModifyCreator.h"

#include <QFile>

#include <functional>

namespace {

class LinkedFoldersTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        RizadiStrings::TailleAll = 50;
        ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 200, 100));
        ASSERT_TRUE(testsupport::makePicture(path("b.png"), 120, 160));
        // Another folder, with a file of a picture's name in it.
        elsewhere = tmp.path() + QStringLiteral("/Elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(testsupport::makePicture(elsewhere + QStringLiteral("/a.jpg"), 30, 30, QColor(0, 255, 0)));
        ASSERT_TRUE(testsupport::writeFile(elsewhere + QStringLiteral("/index.html"), "someone else's page"));
    }
    // What a run of the program killed there left: a file of the form the
    // program removes where it works.
    void LeftoverElsewhere()
    {
        ASSERT_TRUE(testsupport::writeFile(
            elsewhere + QLatin1Char('/') +
                testsupport::temporaryNameOf(testsupport::endedProcessId(), QStringLiteral("a.jpg")),
            "half written"));
    }
    // The jobs ended, and what they started in the background to tidy.
    static bool WaitForJobsAndTidying()
    {
        const bool ended = WaitForJobs();
        framework::FileSystemPool()->waitForDone();
        return ended;
    }
    void Link(const QString& name, const QString& target)
    {
        ASSERT_TRUE(QFile::link(target, path(name))) << name.toStdString();
    }

    QString elsewhere;
};

TEST_F(LinkedFoldersTest, EveryJobRefusesALinkedSpecialFolderAndChangesNothing)
{
    struct Case {
        const char* what;
        const char* link;   // the special folder made a link
        const char* code;
        std::function<void(const framework::FolderItem&)> start;
    };
    const Case cases[] = {
        {"restore", "originals", "RESIMG", [](const auto& f) { RizadiInterface::MakeRestoreAll(f); }},
        {"resize", "originals", "RSZIMG", [](const auto& f) { RizadiInterface::MakeResize(f); }},
        {"copyright", "originals", "MAKCOP", [](const auto& f) { RizadiInterface::MakeAddCopyright(f, "(c) me"); }},
        {"rename", "originals", "CHNMIM", [](const auto& f) { RizadiInterface::MakeNames(f, "P"); }},
        {"thumbnails", "mini", "MAKTMB", [](const auto& f) { RizadiInterface::MakeThumbs(f); }},
        {"site: thumbnails", "mini", "MAKPAG", [](const auto& f) { RizadiInterface::MakePages(f, false); }},
        {"site: pages", "html", "MAKPAG", [](const auto& f) { RizadiInterface::MakePages(f, false); }},
        {"site: banner and decorations", "files", "MAKPAG",
         [](const auto& f) { RizadiInterface::MakePages(f, false); }},
        {"site: backups", "originals", "MAKPAG", [](const auto& f) { RizadiInterface::MakePages(f, false); }},
        {"movie", "Movies", "MAKMOV", [](const auto& f) { RizadiInterface::MakeQuicktime(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path(QString::fromLatin1(c.link)));
        Link(QString::fromLatin1(c.link), elsewhere);
        RizadiStrings::TitleAsBanner = true;
        LeftoverElsewhere();
        const auto outside = Snapshot(elsewhere);
        const auto pictures = Snapshot(pics);
        port.reports.clear();
        notices.clear();

        c.start(folder());
        EXPECT_TRUE(WaitForJobsAndTidying());

        EXPECT_EQ(Snapshot(elsewhere), outside);
        EXPECT_EQ(Snapshot(pics), pictures);
        EXPECT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
        const QString report = port.reports.value(0);
        EXPECT_TRUE(report.startsWith(QStringLiteral("An error has occured (%1)|").arg(QLatin1String(c.code))))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("\"%1\" leads to %2").arg(QLatin1String(c.link), elsewhere)))
            << report.toStdString();
        EXPECT_TRUE(notices.isEmpty()) << notices.join(',').toStdString();
        EXPECT_FALSE(port.progressVisible);
        QFile::remove(path(QString::fromLatin1(c.link)));
    }
}

// The jobs that write into no special folder (creator codes, icons) work
// beside a linked one, and the tidying of an earlier run's leftovers that
// comes before them never reaches through it, nor through a link to a
// folder of the user's: where a link leads stays byte for byte. The same as
// root and as a user.
TEST_F(LinkedFoldersTest, NoJobTidiesWhereALinkLeads)
{
    const struct Case {
        const char* what;
        const char* link;
        std::function<void(const framework::FolderItem&)> start;
        const char* notice;
    } cases[] = {
        {"creator codes", "originals", [](const auto& f) { RizadiInterface::MakeChangeCreator(f, "prvw"); },
         "Creators changed"},
        {"icons", "originals", [](const auto& f) { RizadiInterface::MakeAddIcons(f); }, "All icons created"},
        {"icons removed", "mini", [](const auto& f) { RizadiInterface::MakeRemoveIcons(f); }, "All icons cleared"},
        {"thumbnails", "Elsewhere", [](const auto& f) { RizadiInterface::MakeThumbs(f); }, "Thumbs created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Link(QString::fromLatin1(c.link), elsewhere);
        LeftoverElsewhere();
        const auto outside = Snapshot(elsewhere);
        port.reports.clear();
        notices.clear();

        c.start(folder());
        EXPECT_TRUE(WaitForJobsAndTidying());

        EXPECT_EQ(Snapshot(elsewhere), outside);
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
        EXPECT_EQ(notices, QStringList{QString::fromLatin1(c.notice)});
        QFile::remove(path(QString::fromLatin1(c.link)));
    }
    testsupport::ranWherePermissionsBind();  // and as a user
}

// "originals" a link to a folder elsewhere that holds the backups (a folder
// moved and linked back): the rename refuses it like every other job,
// before anything is renamed, and once the link is replaced by that folder,
// as the report asks, a restore brings every original back.
TEST_F(LinkedFoldersTest, ARenameLeavesNoOriginalBehindALinkedOriginalsFolder)
{
    const QByteArray a = read("a.jpg"), b = read("b.png");
    RizadiInterface::MakeResize(folder());
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(read("originals/a.jpg"), a);
    const QString moved = tmp.path() + QStringLiteral("/Backups");
    ASSERT_TRUE(QDir().rename(path("originals"), moved));
    Link(QStringLiteral("originals"), moved);
    const auto pictures = Snapshot(pics);
    const auto backups = Snapshot(moved);
    port.reports.clear();
    notices.clear();

    RizadiInterface::MakeNames(folder(), QStringLiteral("P"));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(Snapshot(pics), pictures);
    EXPECT_EQ(Snapshot(moved), backups);
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("are links to other places")) &&
                port.reports[0].contains(QStringLiteral("\"originals\" leads to %1").arg(moved)))
        << port.reports[0].toStdString();
    EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed")));

    ASSERT_TRUE(QFile::remove(path("originals")));
    ASSERT_TRUE(QDir().rename(moved, path("originals")));
    RestoreWithSuccess();
    EXPECT_EQ(read("a.jpg"), a);
    EXPECT_EQ(read("b.png"), b);
    EXPECT_FALSE(exists("originals"));
}

// "originals" linked to the picture folder itself: every picture would be
// its own backup, and a restore would move each over itself.
TEST_F(LinkedFoldersTest, OriginalsLinkedToThePictureFolderItselfIsRefused)
{
    Link(QStringLiteral("originals"), QStringLiteral("."));
    const auto before = Snapshot(pics);
    RizadiInterface::MakeRestoreAll(folder());
    ASSERT_TRUE(WaitForJobs());
    RizadiInterface::MakeResize(folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(Snapshot(pics), before);
    EXPECT_EQ(port.reports.size(), 2);
}

// A real folder whose backups include a link: the link is never moved over
// the picture.
TEST_F(LinkedFoldersTest, ABackupThatIsALinkIsNotRestored)
{
    ASSERT_TRUE(QDir().mkpath(path("originals")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/a.jpg"), path("originals/a.jpg")));
    const QByteArray picture = read("a.jpg");
    RizadiInterface::MakeRestoreAll(folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(read("a.jpg"), picture);
    EXPECT_FALSE(QFileInfo(path("a.jpg")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("originals/a.jpg")).isSymLink());
}

// An absolute folder setting is the user's own choice of place: it may lead
// anywhere, links included.
TEST_F(LinkedFoldersTest, AnAbsoluteOriginalsFolderMayBeALink)
{
    const QString backups = tmp.path() + QStringLiteral("/Backups");
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_TRUE(QFile::link(backups, tmp.path() + QStringLiteral("/BackupsLink")));
    RizadiFichiers::OriginalsFolderName = tmp.path() + QStringLiteral("/BackupsLink");
    const QByteArray original = read("a.jpg");
    RizadiInterface::MakeResize(folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
    EXPECT_EQ(testsupport::readFile(backups + QStringLiteral("/a.jpg")), original);
}

}  // namespace
