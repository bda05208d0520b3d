// Folders holding what is no picture under a picture's name, and what a
// killed run left: the site is made without waiting on anything, and the
// next job on a folder removes the leftovers of ended runs there.
#include "JobsFixture.h"

#include "framework/ProgramResources.h"
#include "framework/TemporaryFiles.h"
#include "framework/Thread.h"
#include "jobs/JobLaunchers.h"

#include <sys/stat.h>
#include <unistd.h>

using framework::FolderItem;

class HostileFolderTest : public jobtest::JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        RizadiStrings::ResizeImagesWhileAll = false;
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
    }
    void Pictures() {
        for (const QString& name :
             QDir(pics).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFileInfo(path(name)).isDir() && !QFileInfo(path(name)).isSymLink()
                            ? QDir(path(name)).removeRecursively()
                            : QFile::remove(path(name)));
        ASSERT_TRUE(testsupport::makePicture(path("alpha.jpg"), 160, 120));
        ASSERT_TRUE(testsupport::makePicture(path("gamma.jpg"), 300, 200));
    }
};

// A named pipe called "fifo.jpg", and a descriptions file that is a link to
// /dev/zero or a pipe: nothing waits on them, nothing reads them without end,
// and the site of the pictures is made.
TEST_F(HostileFolderTest, PipesAndDevicesAmongThePicturesHoldNothingUp) {
    const struct {
        const char* what;
        bool zero;
    } cases[] = {{"descriptions a link to /dev/zero", true}, {"descriptions a named pipe", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pictures();
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.jpg")).constData(), 0600), 0);
        if (c.zero)
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("descriptions.plist")));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(path("descriptions.plist")).constData(), 0600), 0);
        port.reports.clear();
        RizadiInterface::MakePages(folder(), false);
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(exists("index.html"));
        EXPECT_TRUE(exists("mini/alphasmall.jpg"));
        EXPECT_TRUE(exists("mini/gammasmall.jpg"));
        EXPECT_FALSE(exists("mini/fifosmall.jpg"));
        // Still what they were: nothing replaced them.
        EXPECT_EQ(QFileInfo(path("descriptions.plist")).isSymLink(), c.zero);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path("fifo.jpg")).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

// What a run killed in the middle of a job left (its temporary files, a
// half-made copy of a folder) goes when the next job on the folder starts:
// in the folder, the folders it holds and the originals folder the settings
// name elsewhere. A temporary file of this program's own, and anything that
// is not one, stays.
TEST_F(HostileFolderTest, TheNextJobOnAFolderRemovesWhatAKilledRunLeftThere) {
    Pictures();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    RizadiFichiers::OriginalsFolderName = elsewhere.path();
    const qint64 ended = testsupport::endedProcessId();
    const QString left = testsupport::temporaryNameOf(ended, QStringLiteral("alpha.jpg"));
    const QString own = testsupport::temporaryNameOf(::getpid(), QStringLiteral("gamma.jpg"));
    for (const QString& folder : {pics, pics + QStringLiteral("/mini"), pics + QStringLiteral("/originals")}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(testsupport::writeFile(folder + QLatin1Char('/') + left, "half written"));
    }
    ASSERT_TRUE(testsupport::writeFile(elsewhere.filePath(left), "half written"));
    ASSERT_TRUE(QDir().mkpath(path(testsupport::temporaryNameOf(ended, QStringLiteral("Frames")) + "/Wood")));
    ASSERT_TRUE(write(own, "being written"));
    ASSERT_TRUE(write(".alpha.jpg.tmp-Ab12Cd", "not unmistakably the program's"));

    RizadiInterface::MakeThumbs(folder());
    ASSERT_TRUE(WaitForJobs());
    framework::FileSystemPool()->waitForDone();
    for (const QString& folder :
         {pics, pics + QStringLiteral("/mini"), pics + QStringLiteral("/originals"), elsewhere.path()})
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + left)) << folder.toStdString();
    EXPECT_FALSE(exists(testsupport::temporaryNameOf(ended, QStringLiteral("Frames"))));
    EXPECT_EQ(read(own), QByteArray("being written"));
    EXPECT_EQ(read(".alpha.jpg.tmp-Ab12Cd"), QByteArray("not unmistakably the program's"));
    EXPECT_TRUE(exists("mini/alphasmall.jpg"));
}
