// One job at a time per picture folder: jobs sent for a folder at work wait
// for their turn, in order, and say so in the progress area; jobs on other
// folders go on beside them.
#include "JobsFixture.h"

#include "jobs/FolderJobs.h"
#include "jobs/JobLaunchers.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

using framework::FolderItem;

namespace {

// A job that notes its start and end in `trace` and yields `turns` times in
// between, or until `gate` opens when one is given.
class TraceJob : public framework::Thread {
public:
    TraceJob(QString name, QStringList& trace, int turns, const bool* gate = nullptr)
        : name_(std::move(name)), trace_(trace), turns_(turns), gate_(gate)
    {
    }

protected:
    void Event_Run() override
    {
        trace_ << name_ + QLatin1Char('+');
        for (int i = 0; i < turns_ || (gate_ && !*gate_); ++i)
            framework::Thread::Yield();
        trace_ << name_ + QLatin1Char('-');
    }

private:
    QString name_;
    QStringList& trace_;
    int turns_;
    const bool* gate_;
};

class FolderJobsTest : public jobtest::JobsTest {
protected:
    std::shared_ptr<TraceJob> Trace(const QString& name, int turns = 3, const bool* gate = nullptr)
    {
        return std::make_shared<TraceJob>(name, trace, turns, gate);
    }
    // Whether the jobs of `names` ran one after the other, in that order,
    // each from its start to its end before the next started.
    bool RanInTurn(const QStringList& names) const
    {
        QStringList mine;
        for (const QString& step : trace)
            if (names.contains(step.chopped(1)))
                mine << step;
        QStringList expected;
        for (const QString& name : names)
            expected << name + QLatin1Char('+') << name + QLatin1Char('-');
        return mine == expected;
    }
    QStringList trace;
};

TEST_F(FolderJobsTest, FolderKeyIsTheResolvedRealPath)
{
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    ASSERT_TRUE(QFile::link(pics, tmp.path() + QStringLiteral("/link")));
    const QString real = QFileInfo(pics).canonicalFilePath();
    struct Case {
        const char* name;
        FolderItem folder;
        QString key;
    };
    const Case cases[] = {
        {"the folder", folder(), real},
        {"through a symbolic link", FolderItem(tmp.path() + QStringLiteral("/link")), real},
        {"spelt with ..", FolderItem(pics + QStringLiteral("/sub/..")), real},
        {"with a trailing slash", FolderItem(pics + QLatin1Char('/')), real},
        {"a sub-folder is another folder", FolderItem(path("sub")), real + QStringLiteral("/sub")},
        {"a folder that does not exist", FolderItem(pics + QStringLiteral("/gone/../none")), pics + QStringLiteral("/none")},
        {"no folder", FolderItem(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderJobs::FolderKey(c.folder), c.key) << c.name;
}

TEST_F(FolderJobsTest, JobsOnOneFolderRunOneAtATimeInTheOrderSentAndOthersGoOnBeside)
{
    const QString other = tmp.path() + QStringLiteral("/Other");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::link(pics, tmp.path() + QStringLiteral("/link")));

    FolderJobs::Start(Trace(QStringLiteral("A")), folder(), {});
    FolderJobs::Start(Trace(QStringLiteral("X"), 6), FolderItem(other), {});
    // The same folder reached through a link waits like any other request.
    FolderJobs::Start(Trace(QStringLiteral("B")), FolderItem(tmp.path() + QStringLiteral("/link")), {});
    FolderJobs::Start(Trace(QStringLiteral("C"), 0), folder(), {});
    EXPECT_EQ(FolderJobs::Pending(folder()), 3);
    EXPECT_EQ(FolderJobs::Pending(FolderItem(other)), 1);
    EXPECT_EQ(FolderJobs::Waiting(), 2);
    ASSERT_TRUE(WaitForJobs());

    EXPECT_TRUE(RanInTurn({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})) << trace.join(' ').toStdString();
    // The job on the other folder did not wait for them.
    EXPECT_LT(trace.indexOf(QStringLiteral("X+")), trace.indexOf(QStringLiteral("A-"))) << trace.join(' ').toStdString();
    EXPECT_EQ(FolderJobs::Pending(folder()), 0);
    EXPECT_EQ(FolderJobs::Waiting(), 0);
}

TEST_F(FolderJobsTest, AJobThatFailsOrIsEndedEarlyGivesTheFolderToTheNext)
{
    struct Failing : framework::Thread {
        void Event_Run() override { throw framework::NilObjectException(); }
    };
    int unhandled = 0;
    framework::SetUnhandledFailureHandler([&](std::exception_ptr) { ++unhandled; });
    const bool never = false;
    auto killed = Trace(QStringLiteral("K"), 0, &never);
    FolderJobs::Start(std::make_shared<Failing>(), folder(), {});
    FolderJobs::Start(killed, folder(), {});
    FolderJobs::Start(Trace(QStringLiteral("D"), 1), folder(), {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return trace.contains(QStringLiteral("K+")); }));
    killed->Kill();
    ASSERT_TRUE(WaitForJobs());
    framework::SetUnhandledFailureHandler({});
    EXPECT_EQ(unhandled, 1);
    EXPECT_EQ(trace, (QStringList{QStringLiteral("K+"), QStringLiteral("D+"), QStringLiteral("D-")}));
}

// Whether the folder may get a job is checked when the job's turn comes: a
// special folder the job writes into that became a link meanwhile keeps
// that job from running, and a folder that became a folder of originals
// meanwhile gets no job at all; a refused job's report takes its turn, and
// the jobs behind it follow.
TEST_F(FolderJobsTest, AJobRefusedWhenItsTurnComesDoesNotRunAndTheNextFollow)
{
    const QString elsewhere = tmp.path() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct Case {
        const char* what;
        std::function<void()> meanwhile;
        const char* said;
        QStringList ran;
        int reports;
    } cases[] = {
        {"a link made meanwhile", [&] { ASSERT_TRUE(QFile::link(elsewhere, path("mini"))); }, "\"mini\" leads to",
         {"A+", "A-", "C+", "C-"}, 1},
        {"a record of originals put there meanwhile", [&] { ASSERT_TRUE(write(".quillary-rewrites", "")); },
         "is a folder of originals", {"A+", "A-"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("mini"));
        QFile::remove(path(".quillary-rewrites"));
        trace.clear();
        port.reports.clear();
        bool open = false;
        FolderJobs::Start(Trace(QStringLiteral("A"), 0, &open), folder(), {});
        FolderJobs::Start(Trace(QStringLiteral("B"), 0), folder(),
                          {QStringLiteral("TSTJOB"), [] { return QStringList{QStringLiteral("mini")}; }});
        FolderJobs::Start(Trace(QStringLiteral("C"), 0), folder(), {QStringLiteral("TSTNXT"), {}});
        ASSERT_TRUE(testsupport::waitUntil([&] { return trace.contains(QStringLiteral("A+")); }));
        c.meanwhile();
        open = true;
        ASSERT_TRUE(WaitForJobs());
        EXPECT_EQ(trace, c.ran) << trace.join(' ').toStdString();
        ASSERT_EQ(port.reports.size(), c.reports) << port.reports.join('\n').toStdString();
        EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (TSTJOB)|")) &&
                    port.reports[0].contains(QLatin1String(c.said)))
            << port.reports[0].toStdString();
    }
}

TEST_F(FolderJobsTest, TheProgressAreaSaysHowManyJobsWaitOnWhichFolder)
{
    const QString other = tmp.path() + QStringLiteral("/Beach");
    ASSERT_TRUE(QDir().mkpath(other));
    bool openPics = false;
    bool openBeach = false;
    FolderJobs::Start(Trace(QStringLiteral("A"), 0, &openPics), folder(), {});
    FolderJobs::Start(Trace(QStringLiteral("B"), 0), folder(), {});
    FolderJobs::Start(Trace(QStringLiteral("C"), 0), folder(), {});
    FolderJobs::Start(Trace(QStringLiteral("X"), 0, &openBeach), FolderItem(other), {});
    FolderJobs::Start(Trace(QStringLiteral("Y"), 0), FolderItem(other), {});
    EXPECT_EQ(FolderJobs::WaitingText(), QStringLiteral("Waiting for their turn: 1 job on \u201CBeach\u201D, 2 jobs on "
                                                        "\u201CPics\u201D"));
    EXPECT_EQ(port.progressMessages.last(), FolderJobs::WaitingText());

    openBeach = true;
    ASSERT_TRUE(testsupport::waitUntil([&] { return FolderJobs::Pending(FolderItem(other)) == 0; }));
    EXPECT_EQ(port.progressMessages.last(), QStringLiteral("Waiting for their turn: 2 jobs on \u201CPics\u201D"));
    EXPECT_EQ(trace.filter(QRegularExpression(QStringLiteral("^[ABC]"))), (QStringList{QStringLiteral("A+")}));

    openPics = true;
    ASSERT_TRUE(WaitForJobs());
    // One job left to wait, then none: the line is hidden.
    EXPECT_TRUE(port.progressMessages.contains(QStringLiteral("Waiting for their turn: 1 job on \u201CPics\u201D")));
    EXPECT_EQ(port.progressMessages.last(), QString());
    EXPECT_TRUE(RanInTurn({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

// Resize, restore, resize, restore asked for at once: every original ends in
// its place, byte for byte.
TEST_F(FolderJobsTest, ResizeAndRestoreAskedAtOnceLoseNoOriginal)
{
    QMap<QString, QByteArray> originals;
    for (int i = 0; i < 24; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(testsupport::makePhotograph(path(name), 640 + 8 * i, 480, quint32(1000 + i)));
        originals[name] = read(name);
    }
    ASSERT_EQ(QSet<QByteArray>(originals.begin(), originals.end()).size(), originals.size()) << "distinct pictures";

    RizadiInterface::MakeResize(folder());
    RizadiInterface::MakeRestoreAll(folder());
    RizadiInterface::MakeResize(folder());
    RizadiInterface::MakeRestoreAll(folder());
    EXPECT_EQ(FolderJobs::Pending(folder()), 4);
    ASSERT_TRUE(WaitForJobs());

    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices, (QStringList{QStringLiteral("All images resized"), QStringLiteral("Originals restored"),
                                    QStringLiteral("All images resized"), QStringLiteral("Originals restored")}));
    for (auto it = originals.cbegin(); it != originals.cend(); ++it)
        EXPECT_EQ(read(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(QDir(pics).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), originals.size());
}

// Making the site while another job works on the folder: the banner waits
// its turn with the other steps, which run in their order.
TEST_F(FolderJobsTest, SiteAskedForABusyFolderWaitsBannerIncluded)
{
    ASSERT_TRUE(testsupport::makePicture(path("alpha.jpg"), 160, 120));
    ASSERT_TRUE(testsupport::makePicture(path("beta.png"), 90, 140));
    RizadiStrings::TitleAsBanner = true;
    RizadiStrings::ResizeImagesWhileAll = false;
    qputenv("QUILLARY_RESOURCES", (testsupport::sourceDir() + QStringLiteral("/resources")).toUtf8());
    bool open = false;
    FolderJobs::Start(Trace(QStringLiteral("earlier"), 0, &open), folder(), {});

    RizadiInterface::MakePages(folder(), false);
    // thumbnails, banner, pages
    EXPECT_EQ(FolderJobs::Pending(folder()), 4);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(exists("files/banner.png"));
    EXPECT_FALSE(exists("index.html"));
    EXPECT_TRUE(notices.isEmpty());

    open = true;
    ASSERT_TRUE(WaitForJobs());
    qunsetenv("QUILLARY_RESOURCES");
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(exists("files/banner.png"));
    EXPECT_TRUE(exists("index.html"));
    EXPECT_EQ(notices, (QStringList{QStringLiteral("Thumbs created"), QStringLiteral("Make all completed")}));
}

}  // namespace
