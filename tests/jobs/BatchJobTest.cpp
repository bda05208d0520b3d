// The common frame: which files a job works on, progress, the end steps, the
// failure handler and interleaving.
#include "JobsFixture.h"

#include "app/base/RizadiErreurs.h"
#include "framework/Failure.h"

#include <functional>
#include <stdexcept>

using framework::FolderItem;

namespace {

// A job whose body is given by the test.
class ProbeJob : public BatchJob {
public:
    // The code PROBEJ comes back in the heading of every report the tests below expect.
    // hideOnFailure goes straight to BatchJob and decides whether a failing body takes the
    // progress bar away. The using lines below make the frame's members public here, because the
    // test bodies are lambdas outside the class and could not call them otherwise.
    explicit ProbeJob(std::function<void(ProbeJob&)> body, bool hideOnFailure = true)
        : BatchJob(QStringLiteral("PROBEJ"), hideOnFailure), body_(std::move(body))
    {
    }
    using BatchJob::BuildFileList;
    using BatchJob::EndJob;
    using BatchJob::EndSteps;
    using BatchJob::ScanFiles;
    using BatchJob::WorkThroughList;

protected:
    // The body gets the job itself, so one lambda can call BuildFileList, WorkThroughList and
    // EndJob on the job that is running it.
    void Body() override { body_(*this); }

private:
    // The bodies mostly capture locals of the test by reference, so a test has to wait for its
    // jobs before those locals go out of scope.
    std::function<void(ProbeJob&)> body_;
};

// The order is kept, so comparing the result checks the sequence of the files as well as which
// ones were taken.
QStringList Names(const std::vector<FolderItem>& files)
{
    QStringList names;
    for (const FolderItem& f : files)
        names << f.Name();
    return names;
}

}  // namespace

class BatchJobTest : public jobtest::JobsTest {
protected:
    // The folder ends up with five items, of which three are acceptable pictures; the counts
    // expected below rest on this.
    void SetUp() override
    {
        JobsTest::SetUp();
        ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 20, 10));
        ASSERT_TRUE(testsupport::makePicture(path("A.png"), 20, 10));
        ASSERT_TRUE(testsupport::makePicture(path("c.jpg"), 20, 10));
        ASSERT_TRUE(write("notes.txt", "text"));
        ASSERT_TRUE(QDir().mkpath(path("sub.jpg")));  // a folder, even with a picture's name
    }

    // Runs BuildFileList inside a real job and hands its result out through `out`. The wait must
    // come before the return, since the body writes to that local. If BuildFileList throws, the
    // assignment never happens and the list stays empty. The check is an EXPECT because ASSERT
    // macros cannot be used in a function that returns a value.
    std::vector<FolderItem> ListOf(const FolderItem& f)
    {
        std::vector<FolderItem> out;
        auto job = std::make_shared<ProbeJob>([&out](ProbeJob& self) { out = self.BuildFileList(); });
        job->MyImagesFolder = f;
        job->Run();
        EXPECT_TRUE(WaitForJobs());
        return out;
    }
};

TEST_F(BatchJobTest, OtherFolderListsAcceptedFilesInNameOrder)
{
    const auto files = ListOf(folder());
    EXPECT_EQ(Names(files), (QStringList{"A.png", "b.jpg", "c.jpg"}));
    // Maximum: the number of folder items; values: accepted-before-this minus one.
    ASSERT_FALSE(port.maxima.empty());
    EXPECT_EQ(port.maxima.front(), 5);
    // In name order the items are A.png, b.jpg, c.jpg, notes.txt and sub.jpg. Before them 0, 1, 2,
    // 3 and 3 files have been accepted, and one less gives the values here; the last repeats
    // because notes.txt adds nothing.
    EXPECT_EQ(port.values, (std::vector<int>{-1, 0, 1, 2, 2}));
    EXPECT_TRUE(port.reports.isEmpty());
}

TEST_F(BatchJobTest, SelectedFolderListsCheckedItemsOnly)
{
    MakeDocument({"c.jpg", "b.jpg", "A.png"}, {true, false, true});
    const auto files = ListOf(folder());
    // The document's own order is kept, c.jpg before A.png, where a plain folder would be listed
    // by name.
    EXPECT_EQ(Names(files), (QStringList{"c.jpg", "A.png"}));
    ASSERT_FALSE(port.maxima.empty());
    EXPECT_EQ(port.maxima.front(), 2);  // the document's upper index
    // Progress is the item's index in the document, so the unchecked b.jpg still counts as step 1.
    EXPECT_EQ(port.values, (std::vector<int>{0, 1, 2}));
}

TEST_F(BatchJobTest, SelectedFolderWithNothingCheckedGivesEmptyList)
{
    MakeDocument({"c.jpg", "b.jpg"}, {false, false});
    EXPECT_TRUE(ListOf(folder()).empty());
}

TEST_F(BatchJobTest, SelectedFolderTestComparesAbsolutePaths)
{
    EXPECT_FALSE(BatchJob::IsSelectedFolder(folder()));
    // The same folder spelled with a trailing "/./" must still match, so comparing the raw strings
    // would not do.
    RizadiFichiers::SelectedFolder = FolderItem(pics + QStringLiteral("/./"));
    EXPECT_TRUE(BatchJob::IsSelectedFolder(folder()));
    EXPECT_FALSE(BatchJob::IsSelectedFolder(FolderItem(path("sub.jpg"))));
    // An item without a path is simply not the selected folder; asking about it raises no failure.
    EXPECT_FALSE(BatchJob::IsSelectedFolder(FolderItem()));
}

TEST_F(BatchJobTest, ScanWorksOnTheListingTakenAtItsStart)
{
    // Each step adds a file that sorts after the current one and renames the
    // current one: neither may be met again by the scan.
    QStringList seen;
    auto job = std::make_shared<ProbeJob>([&](ProbeJob& self) {
        self.ScanFiles([&](const FolderItem& file) {
            seen << file.Name();
            testsupport::makePicture(file.Parent().AbsolutePath() + QStringLiteral("/zz-") + file.Name(), 4, 4);
            // The item handed to the step is const, so the rename goes through a copy. After the
            // first step the folder holds b0-A.png and zz-A.png, both sorting after A.png, and a
            // scan reading the folder live would meet them.
            FolderItem moved = file;
            moved.SetName(QStringLiteral("b0-") + file.Name());
        });
    });
    job->MyImagesFolder = folder();
    job->Run();
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(seen, (QStringList{"A.png", "b.jpg", "c.jpg"}));
    // These two show that the folder really changed during the scan, so the list of seen names
    // proves something.
    EXPECT_TRUE(exists("b0-b.jpg"));
    EXPECT_TRUE(exists("zz-c.jpg"));
}

TEST_F(BatchJobTest, NilFolderIsReportedWithTheJobsCodeAndHidesTheBar)
{
    bool reachedEnd = false;
    // MyImagesFolder is left unset on purpose: BuildFileList then throws, and the line after it
    // must not run.
    auto job = std::make_shared<ProbeJob>([&](ProbeJob& self) {
        self.BuildFileList();
        reachedEnd = true;
    });
    // Set beforehand, or the check that the bar is hidden would pass without the job doing
    // anything.
    port.progressVisible = true;
    job->Run();
    ASSERT_TRUE(WaitForJobs());
    EXPECT_FALSE(reachedEnd);
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (PROBEJ)|A null error")))
        << port.reports[0].toStdString();
    EXPECT_FALSE(port.progressVisible);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(BatchJobTest, FailureHandlerTable)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        bool hide;
        QString reportStart;  // empty: no report
        bool barVisibleAfter;
    };
    const std::vector<Case> cases = {
        {"nil", [] { throw framework::NilObjectException(); }, true, "An error has occured (PROBEJ)|A null error", false},
        {"bounds", [] { throw framework::OutOfBoundsException(); }, true,
         "An error has occured (PROBEJ)|One or more parameters", false},
        {"refused file operation: its own text", [] { throw framework::IOError(QStringLiteral("cannot write \"/p/a.jpg\": No space left on device")); },
         true, "An error has occured (PROBEJ)|cannot write \"/p/a.jpg\": No space left on device", false},
        {"other", [] { throw std::runtime_error("anything else"); }, true, QString(), false},
        {"copy job leaves the bar", [] { throw framework::NilObjectException(); }, false,
         "An error has occured (PROBEJ)|A null error", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.reports.clear();
        port.progressVisible = true;
        // The body refers to the table row, which outlives the job because each round waits for it
        // to finish.
        auto job = std::make_shared<ProbeJob>([&c](ProbeJob&) { c.fail(); }, c.hide);
        job->MyImagesFolder = folder();
        job->Run();
        ASSERT_TRUE(WaitForJobs());
        // An exception of an unlisted kind ends the job without a report, yet the bar is still
        // hidden.
        if (c.reportStart.isEmpty()) {
            EXPECT_TRUE(port.reports.isEmpty());
        } else {
            ASSERT_EQ(port.reports.size(), 1);
            EXPECT_TRUE(port.reports[0].startsWith(c.reportStart)) << port.reports[0].toStdString();
        }
        EXPECT_EQ(port.progressVisible, c.barVisibleAfter);
        EXPECT_TRUE(notices.isEmpty());
    }
}

TEST_F(BatchJobTest, EndStepsOfTwoJobsStartedBackToBack)
{
    QStringList trace;
    auto body = [&trace](const QString& tag) {
        // The tag is copied because the outer lambda's parameter is gone once it returns; the
        // trace belongs to the test and is shared by both jobs.
        return [&trace, tag](ProbeJob& self) {
            const auto files = self.BuildFileList();
            self.WorkThroughList(files, [&trace, tag](const FolderItem& f, int) { trace << tag + f.Name(); });
            ProbeJob::EndSteps end;
            end.refreshList = true;
            end.markChanged = true;
            end.notificationName = tag;
            self.EndJob(end);
        };
    };
    RizadiFichiers::SelectedFolder = folder();  // refresh reaches the window
    MakeDocument({"A.png"}, {true});
    auto one = std::make_shared<ProbeJob>(body(QStringLiteral("1:")));
    auto two = std::make_shared<ProbeJob>(body(QStringLiteral("2:")));
    one->MyImagesFolder = FolderItem(pics);
    two->MyImagesFolder = FolderItem(pics);
    port.progressVisible = true;
    one->Run();
    two->Run();
    ASSERT_TRUE(WaitForJobs());
    // Which job finishes first is left open, so the notices are counted and looked up rather than
    // compared as a sequence.
    EXPECT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices.contains(QStringLiteral("1:")));
    EXPECT_TRUE(notices.contains(QStringLiteral("2:")));
    EXPECT_TRUE(trace.contains(QStringLiteral("1:A.png")));
    EXPECT_TRUE(trace.contains(QStringLiteral("2:A.png")));
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(port.modified);
    EXPECT_FALSE(port.progressVisible);
    // One refresh for each job: the two end steps are not merged into one.
    EXPECT_EQ(port.refreshes, 2);
}

// A failure that hits every file is told once per job, with the first
// failure's own text, and a job that reported anything posts no success
// notice; another job keeps its own first report and its notice.
TEST_F(BatchJobTest, EachJobReportsItsFirstFailureOnceAndThenPostsNoSuccessNotice)
{
    // Together with A.png from SetUp this makes four files. The reports expected below name a.jpg
    // first, so the name order ignores letter case: a.jpg comes before A.png.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_TRUE(testsupport::makePicture(path(QString::fromLatin1(name)), 8, 8));
    auto job = [](const QString& tag, bool failing) {
        return [tag, failing](ProbeJob& self) {
            self.WorkThroughList(self.BuildFileList(), [&](const FolderItem& f, int) {
                if (failing)
                    RizadiErreurs::Message(1, QStringLiteral("cannot write \"%1\": No space left on device").arg(f.Name()),
                                           QStringLiteral("PROBEJ"));
            });
            ProbeJob::EndSteps end;
            end.callRefresh = false;
            end.notificationName = tag;
            self.EndJob(end);
        };
    };
    auto full = std::make_shared<ProbeJob>(job(QStringLiteral("full"), true));
    auto fine = std::make_shared<ProbeJob>(job(QStringLiteral("fine"), false));
    auto second = std::make_shared<ProbeJob>(job(QStringLiteral("second"), true));
    // The job without failures runs between two failing ones, so a first-failure mark kept across
    // jobs would show up as a lost notice or a missing second report.
    for (const auto& j : {full, fine, second}) {
        j->MyImagesFolder = folder();
        j->Run();
    }
    ASSERT_TRUE(WaitForJobs());
    // Two failing jobs with four files each make eight failures, but only one report per job.
    EXPECT_EQ(port.reports, (QStringList{QStringLiteral("An error has occured (PROBEJ)|cannot write \"a.jpg\": No space left on device"),
                                         QStringLiteral("An error has occured (PROBEJ)|cannot write \"a.jpg\": No space left on device")}));
    EXPECT_EQ(notices, QStringList{QStringLiteral("fine")});
    // Outside a job every report is shown.
    RizadiErreurs::Message(1, QStringLiteral("one"), QStringLiteral("PROBEJ"));
    RizadiErreurs::Message(1, QStringLiteral("two"), QStringLiteral("PROBEJ"));
    // The two reports from the jobs plus these two, although both carry the same code.
    EXPECT_EQ(port.reports.size(), 4);
}
