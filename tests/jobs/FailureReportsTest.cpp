// A folder where nothing can be written (a full disk, a folder the user may
// not write in): each job tells the real cause once, and no job says it
// succeeded. The failure is injected in the one atomic writer, so the test
// means the same when it runs as root.
#include "JobsFixture.h"

#include "framework/AtomicFile.h"
#include "jobs/JobLaunchers.h"
#include "texts/Constantes.h"

#include <functional>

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
        EXPECT_FALSE(name.contains(QStringLiteral(".tmp-"))) << name.toStdString();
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

}  // namespace
