// A folder where nothing can be written (a full disk, a folder the user may
// not write in): each job tells the real cause once, and no job says it
// succeeded. The failure is injected in the one atomic writer, so the test
// means the same when it runs as root.
#include "JobsFixture.h"
#include "framework/TemporaryFiles.h"

#include "framework/AtomicFile.h"
#include "jobs/JobLaunchers.h"
#include "texts/Constantes.h"

#include <functional>
#include <mutex>

namespace {

class FailureReportsTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(testsupport::makePhotograph(path(QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0'))),
                                                    700, 520, quint32(300 + i)));
        qputenv("QUILLARY_RESOURCES", (testsupport::sourceDir() + QStringLiteral("/resources")).toUtf8());
    }
    void TearDown() override
    {
        framework::SetAtomicWriteFaultForTesting({});
        qunsetenv("QUILLARY_RESOURCES");
        JobsTest::TearDown();
    }
    // Every file written under the picture folder fails as on a full disk.
    void FillTheDisk()
    {
        const QString root = pics + QLatin1Char('/');
        framework::SetAtomicWriteFaultForTesting([root](const QString& target) { return target.startsWith(root); });
    }
};

TEST_F(FailureReportsTest, FullDiskGivesOneReportPerJobWithTheRealCauseAndNoSuccessNotice)
{
    struct Case {
        const char* request;
        std::function<void(const framework::FolderItem&)> send;
        // The reports expected, by location code, in order: one per job
        // (and the banner, which making the site draws before its jobs).
        QStringList codes;
    };
    const Case cases[] = {
        {"thumbnails", [](const framework::FolderItem& f) { RizadiInterface::MakeThumbs(f); }, {QStringLiteral("CRONMN")}},
        {"resize", [](const framework::FolderItem& f) { RizadiInterface::MakeResize(f); }, {QStringLiteral("RSZIMG")}},
        {"site", [](const framework::FolderItem& f) { RizadiInterface::MakePages(f, false); },
         {QStringLiteral("CREBAN"), QStringLiteral("CRONMN"), QStringLiteral("RSZIMG")}},
    };
    const auto before = Snapshot(pics);
    FillTheDisk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        port.reports.clear();
        notices.clear();
        c.send(folder());
        ASSERT_TRUE(WaitForJobs());
        QStringList codes;
        for (const QString& report : port.reports) {
            codes << report.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
            // The system's reason and the file it refused, never the
            // "null error" explanation.
            EXPECT_TRUE(report.contains(QStringLiteral("No space left on device"))) << report.toStdString();
            EXPECT_TRUE(report.contains(pics)) << report.toStdString();
            EXPECT_FALSE(report.contains(Constantes::ErreurNil())) << report.toStdString();
        }
        EXPECT_EQ(codes, c.codes) << port.reports.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();
    }
    // Nothing of the user's changed, and no half-written file was left.
    framework::SetAtomicWriteFaultForTesting({});
    const auto after = Snapshot(pics);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    for (const QString& name : after.keys())
        EXPECT_FALSE(framework::IsTemporaryName(QFileInfo(name).fileName())) << name.toStdString();
}

TEST_F(FailureReportsTest, PagesThatCannotBeWrittenAreToldOnceByTheirOwnCause)
{
    // No thumbnails, no resize, no banner: only the pages are written.
    RizadiStrings::CreaMin = false;
    RizadiStrings::ResizeImagesWhileAll = false;
    RizadiStrings::TitleAsBanner = false;
    FillTheDisk();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("No space left on device"))) << port.reports[0].toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral(".html"))) << port.reports[0].toStdString();
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();

    // With room again the same request makes the site and says so.
    framework::SetAtomicWriteFaultForTesting({});
    port.reports.clear();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Make all completed")});
    EXPECT_TRUE(exists("index.html"));
}

// The site made again on a full disk: the banner, the badge and the pages
// of the earlier run stay whole (each is written to a temporary file and
// named only once complete), and with room again each is written anew.
TEST_F(FailureReportsTest, ASiteMadeAgainOnAFullDiskKeepsItsBannerBadgeAndPages)
{
    RizadiStrings::PageTitle = QStringLiteral("Summer");
    RizadiStrings::TextSize = 3;
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    ASSERT_TRUE(notices.contains(QStringLiteral("Make all completed"))) << port.reports.join('\n').toStdString();
    const QStringList site = {QStringLiteral("files/banner.png"), QStringLiteral("files/support.jpg"),
                              QStringLiteral("index.html")};
    QMap<QString, QByteArray> before;
    for (const QString& file : site) {
        before[file] = read(file);
        ASSERT_FALSE(before[file].isEmpty()) << file.toStdString();
    }
    const auto all = Snapshot(pics);

    RizadiStrings::PageTitle = QStringLiteral("Winter, a longer title");
    RizadiStrings::TextSize = 5;  // a larger banner
    QStringList attempts;  // the files the run tried to write (pictures on the pool too)
    std::mutex attemptsMutex;
    const QString root = pics + QLatin1Char('/');
    framework::SetAtomicWriteFaultForTesting([&attempts, &attemptsMutex, root](const QString& target) {
        const std::lock_guard lock(attemptsMutex);
        attempts << target.mid(root.size());
        return target.startsWith(root);
    });
    port.reports.clear();
    notices.clear();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_FALSE(port.reports.isEmpty());
    // (The pictures are at their size already: the resize step has nothing
    // to write and may say it is done; the site is not.)
    EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed")));
    framework::SetAtomicWriteFaultForTesting({});
    for (const QString& file : site) EXPECT_TRUE(attempts.contains(file)) << file.toStdString();
    EXPECT_EQ(Snapshot(pics), all) << "every file as the earlier run left it, no temporary file left";

    // Room again: the larger text makes a new banner, the new title new pages.
    port.reports.clear();
    notices.clear();
    RizadiInterface::MakePages(folder(), false);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed"))) << port.reports.join('\n').toStdString();
    EXPECT_NE(read(QStringLiteral("files/banner.png")), before[QStringLiteral("files/banner.png")]);
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains("Winter, a longer title"));
    EXPECT_FALSE(QImage(path(QStringLiteral("files/support.jpg"))).isNull());
}

}  // namespace
