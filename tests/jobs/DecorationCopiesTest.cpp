// The decoration copy jobs: frame pieces, buttons, backplane and home picture
// copied from the shared resources into the site's files folder.
#include "JobsFixture.h"

#include "jobs/DecorationCopies.h"
#include "jobs/JobLaunchers.h"

using framework::FolderItem;

// Builds a small resource tree under the application data folder for each test, points the static
// names in RizadiFichiers at it, and checks what arrives below the picture folder. Jobs start
// either through RizadiInterface::CopyCadre or through RunCopy, which sets the fields and calls
// Run itself. Both ways need WaitForJobs before anything is read. Outcomes are judged by file
// bytes, by the folder's listing and by the messages gathered in port.reports and notices.
class DecorationCopiesTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        shared = framework::SpecialFolder::ApplicationData().AbsolutePath() +
                 QStringLiteral("/Tervane/Quillary/TervanePlugins");
        // Clears what an interrupted run may have left, so that a piece meant to be missing is
        // really missing.
        QDir(shared).removeRecursively();
        const QStringList pieces = {"top",      "left",       "right",     "bottom",           "topleft",
                                    "topright", "bottomleft", "bottomcenterright", "bottomright"};
        for (const QString& piece : pieces)  // no "bottomcenterleft"
            ASSERT_TRUE(put(QStringLiteral("Frames/Wood/") + piece + QStringLiteral(".gif"), "GIF89a " + piece.toUtf8()));
        ASSERT_TRUE(put("Frames/Wood/topleft.gif", "GIF89a topleft"));
        ASSERT_TRUE(put("NextPrevious/Arrows/next.gif", "GIF89a next"));
        // The extension differs from next.gif on purpose: the job is given only "previous" and has
        // to find the file's extension and keep it in the copy.
        ASSERT_TRUE(put("NextPrevious/Arrows/previous.jpg", "JPEG previous"));
        ASSERT_TRUE(put("backplanes/paper.jpg", "JPEG paper"));
        ASSERT_TRUE(put("Home/house.gif", "GIF89a house"));
        // The set's name serves twice, as the folder under Frames and as the prefix of the copy:
        // Frames/Wood/top.gif becomes files/Woodtop.gif.
        RizadiFichiers::CadreName = QStringLiteral("Wood");
        RizadiFichiers::NextPreviousName = QStringLiteral("Arrows");
        // Unlike the two set names above, this one and HomeName are complete file names with their
        // extension, and the copies keep them unchanged.
        RizadiFichiers::BackPlaneName = QStringLiteral("paper.jpg");
        RizadiFichiers::HomeName = QStringLiteral("house.gif");
    }
    void TearDown() override
    {
        JobsTest::TearDown();
        QDir(shared).removeRecursively();
    }
    bool put(const QString& rel, const QByteArray& bytes)
    {
        const QString p = shared + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(p).path());
        return testsupport::writeFile(p, bytes);
    }
    // An ASSERT that fails in here ends only this helper; the calling test goes on to its own
    // checks.
    template <class Job>
    void RunCopy(const QString& nam = QString())
    {
        auto job = std::make_shared<Job>();
        job->MyImagesFolder = folder();
        // Lets one helper serve job types with and without a nam member. For a type without one
        // the branch is discarded, and a name passed in would be dropped silently.
        if constexpr (requires { job->nam; })
            job->nam = nam;
        job->Run();
        ASSERT_TRUE(WaitForJobs());
    }
    QString shared;
};

TEST_F(DecorationCopiesTest, FramePiecesUnderTheSetsNameAndMissingPieceIsNoFailure)
{
    for (const char* piece : {"top", "left", "right", "bottom", "topleft", "topright", "bottomcenterleft",
                              "bottomleft", "bottomcenterright", "bottomright"})
        RizadiInterface::CopyCadre(QString::fromLatin1(piece), folder());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(read("files/Woodtopleft.gif"), QByteArray("GIF89a topleft"));
    EXPECT_EQ(read("files/Woodbottomright.gif"), QByteArray("GIF89a bottomright"));
    EXPECT_FALSE(exists("files/Woodbottomcenterleft.gif"));
    // Ten pieces were requested and nine exist, so nine files. Hidden files are counted too, which
    // would expose a stray dot file.
    EXPECT_EQ(QDir(path("files")).entryList(QDir::Files | QDir::Hidden).size(), 9);
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(DecorationCopiesTest, SecondCopyReplacesTheEarlierCopyAndTheLeftoverGoes)
{
    ASSERT_TRUE(QDir().mkpath(path("files")));
    ASSERT_TRUE(write("files/Woodtop.gif", "stale copy"));
    ASSERT_TRUE(write("files/top.gif", "leftover under the plain name"));
    RunCopy<CopyCdre>(QStringLiteral("top"));
    EXPECT_EQ(read("files/Woodtop.gif"), QByteArray("GIF89a top"));
    EXPECT_FALSE(exists("files/top.gif"));
    // The second run meets the first run's own copy instead of a stale one, and must again end
    // with exactly one file.
    RunCopy<CopyCdre>(QStringLiteral("top"));
    EXPECT_EQ(read("files/Woodtop.gif"), QByteArray("GIF89a top"));
    EXPECT_EQ(QDir(path("files")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Woodtop.gif")});
}

TEST_F(DecorationCopiesTest, ButtonsBackplaneAndHome)
{
    RunCopy<CopyNextPrevious>(QStringLiteral("next"));
    RunCopy<CopyNextPrevious>(QStringLiteral("previous"));
    RunCopy<CopyBckPlane>();
    RunCopy<CopyHome>();
    EXPECT_EQ(read("files/Arrowsnext.gif"), QByteArray("GIF89a next"));
    EXPECT_EQ(read("files/Arrowsprevious.jpg"), QByteArray("JPEG previous"));
    EXPECT_EQ(read("files/paper.jpg"), QByteArray("JPEG paper"));
    EXPECT_EQ(read("files/house.gif"), QByteArray("GIF89a house"));
    // The sources stay where they are.
    EXPECT_EQ(testsupport::readFile(shared + QStringLiteral("/Home/house.gif")), QByteArray("GIF89a house"));
    EXPECT_TRUE(port.reports.isEmpty());
}

TEST_F(DecorationCopiesTest, MissingBackplaneCopiesNothingAndReportsNothing)
{
    RizadiFichiers::BackPlaneName = QStringLiteral("gone.jpg");
    RunCopy<CopyBckPlane>();
    // QDir::isEmpty is also true for a folder that does not exist, so this separate check is
    // needed to show that it was made.
    EXPECT_TRUE(QFileInfo(path("files")).isDir());  // made all the same
    EXPECT_TRUE(QDir(path("files")).isEmpty());
    EXPECT_TRUE(port.reports.isEmpty());
}

TEST_F(DecorationCopiesTest, NamesFromSettingsNeverLeaveTheirFolders)
{
    ASSERT_TRUE(write("secret.jpg", "user picture"));
    // Climbs six levels up from the backplanes folder and then names an existing file of the
    // user's, so a job that simply joined the paths could reach it.
    RizadiFichiers::BackPlaneName = QStringLiteral("../../../../../../") + path("secret.jpg");
    RizadiFichiers::HomeName = QStringLiteral("..");
    RunCopy<CopyBckPlane>();
    RunCopy<CopyHome>();
    EXPECT_TRUE(QDir(path("files")).isEmpty());
    EXPECT_EQ(read("secret.jpg"), QByteArray("user picture"));
}

TEST_F(DecorationCopiesTest, FilesFolderThatIsThePictureFolderKeepsTheUsersPictures)
{
    // With ":" the copies go straight into the picture folder, as Woodtop.gif below shows, so they
    // land among the user's files.
    RizadiFichiers::FilesFolderName = QStringLiteral(":");
    ASSERT_TRUE(testsupport::makePicture(path("top.jpg"), 10, 10));      // a picture of the user's
    ASSERT_TRUE(testsupport::makePicture(path("house.gif.png"), 10, 10));
    ASSERT_TRUE(write("house.gif", "GIF89a the user's own house"));     // same name as the home picture
    const QByteArray userTop = read("top.jpg");
    RunCopy<CopyCdre>(QStringLiteral("top"));
    RunCopy<CopyHome>();
    EXPECT_EQ(read("top.jpg"), userTop);
    EXPECT_EQ(read("Woodtop.gif"), QByteArray("GIF89a top"));
    // A name already taken here belongs to the user, so the home picture gives way, whereas the
    // stale Woodtop.gif in the separate files folder was replaced.
    EXPECT_EQ(read("house.gif"), QByteArray("GIF89a the user's own house"));
}

TEST_F(DecorationCopiesTest, JobWithoutFolderReportsAndLeavesTheBar)
{
    // Shown beforehand, so the last check can tell that the failing job did not hide it.
    port.progressVisible = true;
    // Bypasses RunCopy because that would set MyImagesFolder, and the unset folder is what this
    // test needs.
    auto job = std::make_shared<CopyHome>();
    job->Run();
    ASSERT_TRUE(WaitForJobs());
    // Must be an ASSERT: with an empty list the index on the next line would be out of range.
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (CPHMIM)|A null error")));
    EXPECT_TRUE(port.progressVisible);
}
