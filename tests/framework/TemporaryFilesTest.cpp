// The program's temporary files: one name for all of them, the removal of
// what an ended program left (and of nothing else), the orderly end, and
// the list of folders a start cleans.
#include "framework/AtomicFile.h"
#include "framework/FolderItem.h"
#include "framework/TemporaryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>
#include <memory>

namespace {

using testsupport::readFile;
using testsupport::temporaryNameOf;
using testsupport::writeFile;

QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

TEST(TemporaryFiles, EveryTemporaryItemOfTheProgramHasTheOneName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    framework::AtomicFileWriter writer(dir.filePath("photo_04.jpg"));
    ASSERT_TRUE(writer.Open());
    const QString folder = framework::MakeTemporaryFolder(dir.path(), "copy of a folder");
    ASSERT_FALSE(folder.isEmpty());
    const QStringList made = entries(dir.path());
    ASSERT_EQ(made.size(), 2);
    for (const QString& name : made) {
        SCOPED_TRACE(name.toStdString());
        qint64 pid = 0;
        EXPECT_TRUE(framework::IsTemporaryName(name, &pid));
        EXPECT_EQ(pid, qint64(::getpid()));
    }
    EXPECT_TRUE(framework::IsTemporaryName(QFileInfo(framework::TemporaryName(dir.path(), "a.jpg")).fileName()));
    framework::RemoveTemporaryItem(folder);
    writer.Cancel();
    EXPECT_TRUE(entries(dir.path()).isEmpty());

    const struct {
        const char* name;
        bool ours;
        qint64 pid;
    } names[] = {
        {".quillary-tmp-12-photo.jpg-Ab12Cd", true, 12},
        {".quillary-tmp-4194304--x0X9aZ", true, 4194304},  // an item without a name of its own
        {".quillary-tmp-12-a-b-c-Ab12Cd", true, 12},
        {"photo.jpg", false, 0},
        {".photo.jpg.tmp-Ab12Cd", false, 0},  // what an older version wrote: not unmistakable
        {"quillary-tmp-12-photo.jpg-Ab12Cd", false, 0},
        {".quillary-tmp-12-photo.jpg", false, 0},
        {".quillary-tmp-12-photo.jpg-Ab12C", false, 0},
        {".quillary-tmp-12-photo.jpg-Ab12C!", false, 0},
        {".quillary-tmp-0-photo.jpg-Ab12Cd", false, 0},
        {".quillary-tmp-012-photo.jpg-Ab12Cd", false, 0},
        {".quillary-tmp--photo.jpg-Ab12Cd", false, 0},
        {".quillary-tmp-99999999999-photo.jpg-Ab12Cd", false, 0},
        {".quillary-tmp-12", false, 0},
        {".quillary-tmp-12-Ab12Cd", false, 0},
        {".quillary-renaming-ab12cd34-1", false, 0},  // a picture stepping aside in a rename
        {".quillary-renaming", false, 0},             // the rename journal
        {".quillary-rewrites", false, 0},             // the originals' record
        {".restore-ABCDEF123456-photo.jpg", false, 0},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        qint64 pid = 0;
        EXPECT_EQ(framework::IsTemporaryName(QString::fromUtf8(n.name), &pid), n.ours);
        EXPECT_EQ(pid, n.pid);
    }
}

// What a killed program left goes; what a running program (this one among
// them) is writing stays, and so does everything that is not a temporary
// item of the program, whatever it looks like.
TEST(TemporaryFiles, OnlyTheLeftoversOfEndedProgramsAreRemoved) {
    QTemporaryDir dir, outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const qint64 ended = testsupport::endedProcessId();
    const QString path = dir.path() + '/';
    ASSERT_TRUE(writeFile(path + "photo.jpg", "the user's"));
    ASSERT_TRUE(writeFile(path + ".photo.jpg.tmp-Ab12Cd", "not unmistakably ours"));
    ASSERT_TRUE(writeFile(path + ".quillary-renaming-ab12cd34-1", "a picture stepping aside"));
    ASSERT_TRUE(writeFile(path + temporaryNameOf(ended, "photo.jpg"), "half a picture"));
    ASSERT_TRUE(QDir().mkpath(path + temporaryNameOf(ended, "Frames") + "/inner"));
    ASSERT_TRUE(writeFile(path + temporaryNameOf(ended, "Frames") + "/inner/piece.png", "x"));
    ASSERT_TRUE(writeFile(outside.filePath("kept.jpg"), "kept"));
    ASSERT_EQ(::symlink(QFile::encodeName(outside.filePath("kept.jpg")).constData(),
                        QFile::encodeName(path + temporaryNameOf(ended, "link")).constData()),
              0);
    ASSERT_TRUE(writeFile(path + temporaryNameOf(1, "photo.jpg"), "another program's, running"));
    ASSERT_TRUE(writeFile(path + temporaryNameOf(::getpid(), "b.jpg"), "this program's own"));
    framework::AtomicFileWriter writing(path + "c.jpg");
    ASSERT_TRUE(writing.Open());
    ASSERT_TRUE(writing.Write(QByteArray("c")));
    QStringList kept = entries(dir.path());
    for (const char* name : {"photo.jpg", "Frames", "link"}) kept.removeAll(temporaryNameOf(ended, name));
    ASSERT_EQ(kept.size(), 6);

    EXPECT_EQ(framework::RemoveLeftoverTemporaryFiles({dir.path(), outside.path(), path + "no such folder"}), 3);
    EXPECT_EQ(entries(dir.path()), kept);
    EXPECT_EQ(entries(outside.path()), QStringList{"kept.jpg"});
    EXPECT_TRUE(writing.Commit());
    EXPECT_EQ(readFile(path + "c.jpg"), QByteArray("c"));
    EXPECT_EQ(framework::RemoveLeftoverTemporaryFiles({dir.path()}), 0);
}

// SIGTERM and the end of the program: every item still being written goes,
// and, once the end is under way, no new one is made.
TEST(TemporaryFiles, TheOrderlyEndRemovesEveryUnfinishedItemAndThenMakesNoneAnyMore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const pid_t child = testsupport::forkOnceThePoolsThreadsAreGone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const QString path = dir.path() + '/';
        framework::AtomicFileWriter open(path + "a.jpg"), parked(path + "b.jpg");
        const QString folder = framework::MakeTemporaryFolder(dir.path(), "copy");
        const QString copy = framework::TemporaryName(dir.path(), "d.jpg");
        framework::NoteUnfinished(QFile::encodeName(copy));
        const bool made = open.Open() && parked.Open() && writeFile(copy, "d") && !folder.isEmpty() &&
                          writeFile(folder + "/inside", "x");
        parked.Park();
        if (!made || entries(dir.path()).size() != 4) ::_exit(2);
        framework::RemoveUnfinishedTemporaryFiles(/*stop=*/true);
        if (!entries(dir.path()).isEmpty()) ::_exit(3);
        if (framework::WriteFileAtomically(path + "late.jpg", "late") || !entries(dir.path()).isEmpty()) ::_exit(4);
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

// The program lists the folders it makes temporary items in; the next start
// removes the leftovers there, in its own folders and nowhere else, and
// begins a new list.
TEST(TemporaryFiles, AStartRemovesTheLeftoversWhereTheEarlierRunWrote) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = dir.filePath("own"), a = dir.filePath("a"), b = dir.filePath("b"), c = dir.filePath("c");
    for (const QString& folder : {own, a, b, c}) ASSERT_TRUE(QDir().mkpath(folder));
    const QString list = own + "/Temporary files";
    const QString thumbnails = dir.filePath("thumbnails");
    ASSERT_TRUE(QDir().mkpath(thumbnails));
    framework::SetTemporaryFolderList(list, {thumbnails});
    ASSERT_TRUE(framework::WriteFileAtomically(a + "/x.jpg", "x"));
    ASSERT_TRUE(framework::WriteFileAtomically(b + "/y.jpg", "y"));
    ASSERT_TRUE(framework::WriteFileAtomically(a + "/z.jpg", "z"));
    ASSERT_TRUE(framework::WriteFileAtomically(thumbnails + "/t.png", "t"));
    EXPECT_EQ(readFile(list), (QDir::cleanPath(a) + '\n' + QDir::cleanPath(b) + '\n').toUtf8());

    // As if that run had been killed, then the program started again.
    const qint64 ended = testsupport::endedProcessId();
    for (const QString& folder : {own, a, b, c, thumbnails})
        ASSERT_TRUE(writeFile(folder + '/' + temporaryNameOf(ended, "t"), "t"));
    framework::SetTemporaryFolderList(list, {thumbnails});
    EXPECT_EQ(framework::RemoveLeftoversOfEarlierRuns(), 4);
    EXPECT_EQ(entries(thumbnails), QStringList{"t.png"});
    EXPECT_EQ(entries(a), (QStringList{"x.jpg", "z.jpg"}));
    EXPECT_EQ(entries(b), QStringList{"y.jpg"});
    EXPECT_EQ(entries(c), QStringList{temporaryNameOf(ended, "t")});
    EXPECT_TRUE(entries(own).isEmpty()) << "the list is begun anew";
    ASSERT_TRUE(framework::WriteFileAtomically(c + "/w.jpg", "w"));
    EXPECT_EQ(readFile(list), (QDir::cleanPath(c) + '\n').toUtf8());
    framework::SetTemporaryFolderList(QString());
}

}  // namespace
