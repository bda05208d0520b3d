// A folder of originals is not a picture folder: every job asked for one (a
// script that walks every sub-folder of a gallery asks for its originals
// folder too) is refused with a report naming it, and nothing is written;
// the originals stay the originals of their picture folder, which a restore
// brings back.
#include "JobsFixture.h"

#include "jobs/CopyrightJob.h"
#include "jobs/EraseIcons.h"
#include "jobs/JobLaunchers.h"
#include "jobs/MakeIconsNew.h"
#include "jobs/MakeMovie.h"
#include "jobs/ModifyCreator.h"

#include "framework/Thread.h"

#include <QFile>

#include <functional>

namespace {

struct Job {
    const char* what;
    const char* code;
    std::function<void(const framework::FolderItem&)> start;
};

const std::vector<Job>& EveryJob()
{
    static const std::vector<Job> jobs = {
        {"the site", "MAKPAG", [](const auto& f) { RizadiInterface::MakePages(f, false); }},
        {"thumbnails", "MAKTMB", [](const auto& f) { RizadiInterface::MakeThumbs(f); }},
        {"resize", "RSZIMG", [](const auto& f) { RizadiInterface::MakeResize(f); }},
        {"copyright", "MAKCOP", [](const auto& f) { RizadiInterface::MakeAddCopyright(f, "(c) me"); }},
        {"rename", "CHNMIM", [](const auto& f) { RizadiInterface::MakeNames(f, "P"); }},
        {"restore", "RESIMG", [](const auto& f) { RizadiInterface::MakeRestoreAll(f); }},
        {"movie", "MAKMOV", [](const auto& f) { RizadiInterface::MakeQuicktime(f); }},
        {"creator codes", "MODCRE", [](const auto& f) { RizadiInterface::MakeChangeCreator(f, "prvw"); }},
        {"icons", "MKICNW", [](const auto& f) { RizadiInterface::MakeAddIcons(f); }},
        {"icons removed", "ERSICO", [](const auto& f) { RizadiInterface::MakeRemoveIcons(f); }},
    };
    return jobs;
}

class OriginalsFolderTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        RizadiStrings::TailleAll = 50;
        RizadiFichiers::CopyrightString = QStringLiteral("(c) me");
        ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 200, 100));
        ASSERT_TRUE(testsupport::makePicture(path("b.png"), 120, 160));
        originalBytes = {{"a.jpg", read("a.jpg")}, {"b.png", read("b.png")}};
    }
    // Every job on `backups` is refused, with one report under its own code
    // that names the folder, and nothing under the temporary folder changes.
    void EveryJobIsRefused(const QString& backups)
    {
        for (const Job& job : EveryJob()) {
            SCOPED_TRACE(job.what);
            const auto before = Snapshot(tmp.path());
            port.reports.clear();
            notices.clear();
            job.start(framework::FolderItem(backups));
            ASSERT_TRUE(WaitForJobs());
            framework::FileSystemPool()->waitForDone();  // any tidying it started
            EXPECT_EQ(Snapshot(tmp.path()), before);
            ASSERT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
            const QString report = port.reports[0];
            EXPECT_TRUE(report.startsWith(QStringLiteral("An error has occured (%1)|").arg(QLatin1String(job.code))))
                << report.toStdString();
            EXPECT_TRUE(report.contains(backups + QStringLiteral(" is a folder of originals"))) << report.toStdString();
            EXPECT_TRUE(notices.isEmpty()) << notices.join(',').toStdString();
            EXPECT_FALSE(port.progressVisible);
        }
    }

    QMap<QString, QByteArray> originalBytes;
};

// The originals folder of a resized folder, which holds the program's
// record: no job works on it, and a restore of the picture folder then
// brings every original back byte for byte.
TEST_F(OriginalsFolderTest, EveryJobRefusesTheOriginalsFolderOfAGallery)
{
    RizadiInterface::MakeResize(folder());
    ASSERT_TRUE(WaitForJobs());
    ASSERT_TRUE(exists("originals/.quillary-rewrites"));
    ASSERT_NE(read("a.jpg"), originalBytes["a.jpg"]);

    EveryJobIsRefused(path("originals"));

    RestoreWithSuccess();
    EXPECT_EQ(Snapshot(pics), originalBytes);
}

// Without the record, a folder is a folder of originals by its place: the
// folder the originals setting names inside a picture folder (one that
// holds pictures), or the one folder an absolute setting names. A folder of
// that name beside no picture is a picture folder like any other.
TEST_F(OriginalsFolderTest, AFolderOfOriginalsIsKnownByItsPlaceToo)
{
    const struct Case {
        const char* what;
        QString setting;
        QString folder;
    } cases[] = {
        {"the originals folder a picture folder names", QStringLiteral("originals"), path("originals")},
        {"an originals folder of another name", QStringLiteral("Kept"), path("Kept")},
        {"the absolute originals folder", tmp.path() + QStringLiteral("/Backups"), tmp.path() + QStringLiteral("/Backups")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RizadiFichiers::OriginalsFolderName = c.setting;
        ASSERT_TRUE(QDir().mkpath(c.folder));
        ASSERT_TRUE(QFile::copy(path("a.jpg"), c.folder + QStringLiteral("/a.jpg")));
        EveryJobIsRefused(c.folder);
        ASSERT_TRUE(QDir(c.folder).removeRecursively());
    }

    // "originals" in a folder that holds no picture.
    RizadiFichiers::OriginalsFolderName = QStringLiteral("originals");
    const QString plain = tmp.path() + QStringLiteral("/Empty/originals");
    ASSERT_TRUE(QDir().mkpath(plain));
    ASSERT_TRUE(testsupport::makePicture(plain + QStringLiteral("/c.jpg"), 120, 90));
    port.reports.clear();
    RizadiInterface::MakeThumbs(framework::FolderItem(plain));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(plain + QStringLiteral("/mini/csmall.jpg")));
}

// Asked for through a symbolic link, the folder is known where it really
// is: a link to the originals folder of a gallery, lying anywhere, its
// record deleted (so only its place tells what it is), is refused by every
// job like the folder itself, and nothing is written there, the temporary
// files an earlier run left in it included; a restore of the gallery then
// brings every original back. The same as root and as a user.
TEST_F(OriginalsFolderTest, EveryJobRefusesAnOriginalsFolderAskedForThroughALink)
{
    RizadiInterface::MakeResize(folder());
    ASSERT_TRUE(WaitForJobs());
    const QByteArray record = read("originals/.quillary-rewrites");
    ASSERT_FALSE(record.isEmpty());
    const QString leftover =
        testsupport::temporaryNameOf(testsupport::endedProcessId(), QStringLiteral("a.jpg"));
    const QString links = tmp.path() + QStringLiteral("/Links");
    ASSERT_TRUE(QDir().mkpath(links));
    const struct Case {
        const char* what;
        QString asked;
        bool withRecord;
    } cases[] = {
        {"a link beside the gallery, the record deleted", tmp.path() + QStringLiteral("/L"), false},
        {"a link in another folder, the record deleted", links + QStringLiteral("/backups"), false},
        {"a link to that link, the record deleted", links + QStringLiteral("/again"), false},
        {"a link, the record kept", tmp.path() + QStringLiteral("/L"), true},
    };
    ASSERT_TRUE(QFile::link(path("originals"), tmp.path() + QStringLiteral("/L")));
    ASSERT_TRUE(QFile::link(path("originals"), links + QStringLiteral("/backups")));
    ASSERT_TRUE(QFile::link(links + QStringLiteral("/backups"), links + QStringLiteral("/again")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("originals/.quillary-rewrites"));
        ASSERT_TRUE(write("originals/" + leftover, "half written"));
        if (c.withRecord) {
            ASSERT_TRUE(write("originals/.quillary-rewrites", record));
        }
        EveryJobIsRefused(c.asked);
        EXPECT_TRUE(exists("originals/" + leftover));
    }

    ASSERT_TRUE(QFile::remove(path("originals/" + leftover)));
    RestoreWithSuccess();
    EXPECT_EQ(Snapshot(pics), originalBytes);
    testsupport::ranWherePermissionsBind();  // and as a user
}

// On Linux "Originals" and "originals" are two folders: a folder of the
// user's whose name differs from the originals setting's only in case is
// no originals folder. The jobs that keep originals put them into the
// folder of exactly the setting's name, the user's folder stays as it is,
// a job asked for it works there, and a restore brings every original back.
// The same for the thumbnails' folder.
TEST_F(OriginalsFolderTest, AUsersFolderOfAnotherCaseIsNoSpecialFolder)
{
    const struct Case {
        const char* what;
        std::function<void()> run;
        const char* kept;  // where the job keeps what it makes of a.jpg
        const char* notice;
    } cases[] = {
        {"thumbnails", [this] { RizadiInterface::MakeThumbs(folder()); }, "mini/asmall.jpg", "Thumbs created"},
        {"resize", [this] { RizadiInterface::MakeResize(folder()); }, "originals/a.jpg", "All images resized"},
        {"copyright", [this] { RizadiInterface::MakeAddCopyright(folder(), QStringLiteral("(c) me")); },
         "originals/a.jpg", "Copyrights inserted into images"},
        {"the site", [this] { RizadiInterface::MakePages(folder(), false); }, "originals/a.jpg",
         "Make all completed"},
    };
    ASSERT_TRUE(QDir().mkpath(path("Originals")));
    ASSERT_TRUE(QDir().mkpath(path("Mini")));
    ASSERT_TRUE(testsupport::makePicture(path("Originals/mine.jpg"), 300, 200));
    ASSERT_TRUE(testsupport::makePicture(path("Originals/a.jpg"), 90, 60));
    ASSERT_TRUE(write("Mini/asmall.jpg", "a picture of mine"));
    const auto users = [this] { return std::make_pair(Snapshot(path("Originals")), Snapshot(path("Mini"))); };
    const auto before = users();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.reports.clear();
        notices.clear();
        c.run();
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
        EXPECT_TRUE(notices.contains(QLatin1String(c.notice))) << notices.join(',').toStdString();
        EXPECT_TRUE(exists(QLatin1String(c.kept)));
        EXPECT_EQ(users(), before);
        if (QByteArray(c.kept).startsWith("originals")) {
            EXPECT_EQ(read("originals/a.jpg"), originalBytes["a.jpg"]);
            RestoreWithSuccess();
            EXPECT_EQ(read("a.jpg"), originalBytes["a.jpg"]);
            EXPECT_EQ(read("b.png"), originalBytes["b.png"]);
            EXPECT_FALSE(exists("originals"));
            EXPECT_EQ(users(), before);
        }
    }

    // A job asked for the user's folder works there.
    port.reports.clear();
    RizadiInterface::MakeThumbs(framework::FolderItem(path("Originals")));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
    EXPECT_TRUE(exists("Originals/mini/minesmall.jpg"));
}

}  // namespace
