// Resizing with backups, and restoring the originals.
#include "JobsFixture.h"
#include "framework/TemporaryFiles.h"

#include "jobs/ChangeNameImages.h"
#include "jobs/CopyrightJob.h"
#include "jobs/JobLaunchers.h"
#include "jobs/RenameJournal.h"
#include "jobs/RestoreAllImages.h"
#include "pictures/Originals.h"

#include <QCryptographicHash>
#include <QImageReader>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using framework::FolderItem;

class RestoreTest : public jobtest::JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        RizadiStrings::TailleAll = 50;
        RizadiStrings::Size4Pics = 2;
        RizadiStrings::StartNumbering = 1;  // renames number from 01
        ASSERT_TRUE(testsupport::makePicture(path("a.png"), 200, 100));
        ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 120, 160));
        ASSERT_TRUE(write("c.mov", "not really a movie"));
        pngBytes = read("a.png");
        jpgBytes = read("b.jpg");
    }
    void Resize() {
        RizadiInterface::MakeResize(folder());
        ASSERT_TRUE(WaitForJobs());
    }
    void Restore() {
        RizadiInterface::MakeRestoreAll(folder());
        ASSERT_TRUE(WaitForJobs());
    }
    // The picture folder anew, with a.png and b.jpg alone.
    void FolderOfTwo() {
        QDir(pics).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pics));
        ASSERT_TRUE(write("a.png", pngBytes));
        ASSERT_TRUE(write("b.jpg", jpgBytes));
    }
    QByteArray pngBytes, jpgBytes;
};

TEST_F(RestoreTest, RestoreBringsBackTheExactOriginalBytesAfterAResize) {
    Resize();
    EXPECT_EQ(QImageReader(path("b.jpg")).size(), QSize(37, 50));
    EXPECT_EQ(QImageReader(path("a.png")).size(), QSize(50, 25));
    EXPECT_FALSE(exists("a.jpg"));  // the PNG is rewritten as itself, nothing beside it
    EXPECT_EQ(read("originals/a.png"), pngBytes);
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
    EXPECT_FALSE(exists("originals/c.mov"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("All images resized")});
    EXPECT_TRUE(RizadiStrings::DirtyDoc);

    notices.clear();
    Restore();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_EQ(read("c.mov"), QByteArray("not really a movie"));
    EXPECT_FALSE(exists("originals"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RestoreTest, SecondResizeKeepsTheFirstBackups) {
    Resize();
    RizadiStrings::TailleAll = 20;
    Resize();
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
    Restore();
    EXPECT_EQ(read("b.jpg"), jpgBytes);
}

TEST_F(RestoreTest, RestoreTwiceChangesNothingTheSecondTime) {
    Resize();
    Restore();
    const auto after = Snapshot(pics);
    Restore();
    EXPECT_EQ(Snapshot(pics), after);
}

// A file in the originals folder that the program did not put there (another
// program's, another picture's) is never put back: the picture stays, the
// file stays, the report names the picture and no notice says all was
// restored. Pictures without a backup stay too, and so does the folder.
TEST_F(RestoreTest, FilesTheProgramDidNotPutInTheOriginalsFolderAreNeverPutBack) {
    struct Case {
        const char* what;
        std::function<void()> arrange;  // leaves b.jpg as it must stay, a.png restorable or untouched
    };
    QByteArray bStays;
    const Case cases[] = {
        {"another program's file, no resize",
         [&] {
             ASSERT_TRUE(QDir().mkpath(path("originals")));
             ASSERT_TRUE(write("originals/b.jpg", "old b"));
             bStays = jpgBytes;
         }},
        {"another program's file, then a resize (which leaves b.jpg whole)",
         [&] {
             ASSERT_TRUE(QDir().mkpath(path("originals")));
             ASSERT_TRUE(write("originals/b.jpg", "old b"));
             Resize();
             bStays = jpgBytes;
         }},
        {"the backup replaced by another file after the resize",
         [&] {
             Resize();
             ASSERT_TRUE(QFile::remove(path("originals/b.jpg")));
             ASSERT_TRUE(write("originals/b.jpg", "old b"));
             bStays = read("b.jpg");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("originals")).removeRecursively();
        ASSERT_TRUE(write("a.png", pngBytes));
        ASSERT_TRUE(write("b.jpg", jpgBytes));
        c.arrange();
        ASSERT_TRUE(write("originals/zzz.jpg", "backup of a picture no longer here"));
        port.reports.clear();
        notices.clear();
        const auto trash = Snapshot(framework::SpecialFolder::Trash().AbsolutePath());
        Restore();
        EXPECT_EQ(read("b.jpg"), bStays);
        EXPECT_EQ(read("originals/b.jpg"), QByteArray("old b"));
        EXPECT_EQ(read("a.png"), pngBytes);
        EXPECT_EQ(read("originals/zzz.jpg"), QByteArray("backup of a picture no longer here"));
        EXPECT_EQ(Snapshot(framework::SpecialFolder::Trash().AbsolutePath()), trash);
        ASSERT_EQ(port.reports.size(), 1);
        EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (RESIMG)")))
            << port.reports[0].toStdString();
        EXPECT_TRUE(port.reports[0].contains(QStringLiteral("\nb.jpg: the file of that name in the originals folder")))
            << port.reports[0].toStdString();
        EXPECT_FALSE(port.reports[0].contains(QStringLiteral("a.png"))) << port.reports[0].toStdString();
        EXPECT_TRUE(notices.isEmpty());
    }
}

TEST_F(RestoreTest, OnlyCheckedItemsOfTheDocumentFolder) {
    Resize();
    const QByteArray resizedB = read("b.jpg");
    MakeDocument({"a.png", "b.jpg"}, {true, false});
    Restore();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("b.jpg"), resizedB);
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
}

TEST_F(RestoreTest, OriginalsFolderThatIsThePictureFolderDeletesNothing) {
    RizadiFichiers::OriginalsFolderName = QStringLiteral(":");
    const auto before = Snapshot(pics);
    Restore();
    EXPECT_EQ(Snapshot(pics), before);
    EXPECT_TRUE(QFileInfo(pics).isDir());
}

// One originals folder for two picture folders holding pictures of the same
// names: each restore puts back only the backups made of its own pictures.
TEST_F(RestoreTest, ASharedOriginalsFolderPutsBackOnlyEachFoldersOwnBackups) {
    const QString shared = tmp.path() + QStringLiteral("/Shared");
    const QString other = tmp.path() + QStringLiteral("/Other");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(testsupport::makePicture(other + QStringLiteral("/b.jpg"), 160, 120, QColor(10, 200, 30)));
    const QByteArray otherB = testsupport::readFile(other + QStringLiteral("/b.jpg"));
    RizadiFichiers::OriginalsFolderName = shared;
    Resize();
    RizadiInterface::MakeResize(FolderItem(other));  // its b.jpg: the name's backup is another picture's
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(testsupport::readFile(other + QStringLiteral("/b.jpg")), otherB);
    const auto trash = Snapshot(framework::SpecialFolder::Trash().AbsolutePath());

    port.reports.clear();
    RizadiInterface::MakeRestoreAll(FolderItem(other));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(testsupport::readFile(other + QStringLiteral("/b.jpg")), otherB);
    EXPECT_EQ(testsupport::readFile(shared + QStringLiteral("/b.jpg")), jpgBytes);
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("\nb.jpg is another picture")))
        << port.reports[0].toStdString();

    port.reports.clear();
    notices.clear();
    Restore();
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(testsupport::readFile(other + QStringLiteral("/b.jpg")), otherB);
    EXPECT_FALSE(QFileInfo::exists(shared));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
    EXPECT_EQ(Snapshot(framework::SpecialFolder::Trash().AbsolutePath()), trash);
}

TEST_F(RestoreTest, FailedBackupStopsThatPicturesRewrite) {
    // A file where the originals folder should be: no backup can be made.
    ASSERT_TRUE(write("originals", "in the way"));
    Resize();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_FALSE(exists("a.jpg"));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (RSZIMG)")));
    EXPECT_TRUE(port.reports[0].contains(path("originals"))) << port.reports[0].toStdString();
}

TEST_F(RestoreTest, NoBackupsSettingMakesNoFolder) {
    RizadiStrings::BackupImages = true;
    Resize();
    EXPECT_FALSE(exists("originals"));
    EXPECT_EQ(QImageReader(path("b.jpg")).size(), QSize(37, 50));
    EXPECT_EQ(notices, QStringList{QStringLiteral("All images resized")});
}

TEST_F(RestoreTest, RestoreOneLeavesBothFilesWhenItCannot) {
    ASSERT_TRUE(QDir().mkpath(path("originals")));
    ASSERT_TRUE(write("originals/b.jpg", "old b"));
    // The picture's folder is gone: nothing moves.
    EXPECT_FALSE(RestoreAllImages::RestoreOne(FolderItem(path("originals/b.jpg")),
                                              FolderItem(tmp.path() + QStringLiteral("/Gone/b.jpg"))));
    EXPECT_EQ(read("originals/b.jpg"), QByteArray("old b"));
    EXPECT_TRUE(RestoreAllImages::RestoreOne(FolderItem(path("originals/b.jpg")), FolderItem(path("b.jpg"))));
    EXPECT_EQ(read("b.jpg"), QByteArray("old b"));
    EXPECT_FALSE(exists("originals/b.jpg"));
}

TEST_F(RestoreTest, ResizeOfTheDocumentFolderSkipsUncheckedItemsAndMovies) {
    MakeDocument({"a.png", "b.jpg", "c.mov"}, {false, true, true});
    Resize();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_FALSE(exists("a.jpg"));
    EXPECT_FALSE(exists("originals/a.png"));
    EXPECT_EQ(QImageReader(path("b.jpg")).size(), QSize(37, 50));
    EXPECT_EQ(read("c.mov"), QByteArray("not really a movie"));
    EXPECT_FALSE(exists("originals/c.mov"));
}

// The resize tool meets a picture whose name an earlier backup bears (a
// camera's numbering starting again): that picture keeps its full size, the
// others are resized, and the one report names it.
TEST_F(RestoreTest, ANewPictureUnderABackedUpNameIsKeptWholeAndNamed) {
    Resize();
    ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 120, 160, QColor(10, 200, 30)));
    const QByteArray newB = read("b.jpg");
    ASSERT_TRUE(testsupport::makePicture(path("d.jpg"), 300, 100));
    const QByteArray d = read("d.jpg");
    port.reports.clear();
    RizadiStrings::TailleAll = 40;
    Resize();
    EXPECT_EQ(read("b.jpg"), newB);
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
    EXPECT_EQ(QImageReader(path("a.png")).size(), QSize(40, 20));  // our own copy: resized again
    EXPECT_EQ(QImageReader(path("d.jpg")).size(), QSize(40, 13));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (RSZIMG)|")));
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("b.jpg: the originals folder already holds another picture")))
        << port.reports[0].toStdString();
    EXPECT_FALSE(port.reports[0].contains(QStringLiteral("d.jpg")));

    // Restoring puts back the originals of our own rewrites; the new picture
    // stays where it is, with the old backup beside it, and is named.
    port.reports.clear();
    notices.clear();
    const auto trash = Snapshot(framework::SpecialFolder::Trash().AbsolutePath());
    Restore();
    EXPECT_EQ(read("b.jpg"), newB);
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("d.jpg"), d);
    EXPECT_EQ(Snapshot(framework::SpecialFolder::Trash().AbsolutePath()), trash);
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("\nb.jpg is another picture")))
        << port.reports[0].toStdString();
    EXPECT_TRUE(notices.isEmpty());
}

// Empty and damaged pictures are not backed up, and the report of the
// resize tool names them.
TEST_F(RestoreTest, UnreadablePicturesAreNamedAndNotBackedUp) {
    ASSERT_TRUE(write("empty.jpg", ""));
    QByteArray cut = jpgBytes;
    cut.truncate(60);
    ASSERT_TRUE(write("cut.jpg", cut));
    Resize();
    EXPECT_FALSE(exists("originals/empty.jpg"));
    EXPECT_FALSE(exists("originals/cut.jpg"));
    EXPECT_EQ(read("cut.jpg"), cut);
    ASSERT_EQ(port.reports.size(), 1);
    const QString report = port.reports[0];
    EXPECT_TRUE(report.contains(QStringLiteral("empty.jpg could not be read as a picture"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("cut.jpg could not be read as a picture"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("could not be saved"))) << report.toStdString();
}

// The copyright stamp writes a PNG or a GIF as a JPEG of another name and
// keeps the original: a restore brings back exactly the pictures the folder
// held, and takes away the JPEG files made from them, whatever ran before
// (resizes, a second stamp) and whichever list the restore works through.
class CopyrightRestoreTest : public RestoreTest {
protected:
    void SetUp() override {
        RestoreTest::SetUp();
        ASSERT_TRUE(QFile::remove(path("c.mov")));
        ASSERT_TRUE(QFile::rename(path("a.png"), path("c.png")));
        ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 160, 120, QColor(30, 60, 90)));
        ASSERT_TRUE(write("d.gif", testsupport::stripedGif(90, 60)));
        ASSERT_EQ(QImageReader(path("d.gif")).size(), QSize(90, 60));
        RizadiFichiers::CopyrightString = QStringLiteral("Ann");
        RizadiFichiers::CopyrightPictureIndex = 0;
        RizadiFichiers::CopyrightPosition = 6;
        RizadiFichiers::CopyrightTextSize = 4;
    }
    void Stamp() {
        RizadiInterface::MakeAddCopyright(folder(), QStringLiteral("Ann"));
        ASSERT_TRUE(WaitForJobs());
    }
};

TEST_F(CopyrightRestoreTest, RestoreAfterTheStampLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        std::function<void()> before;  // what runs before the restore
    };
    const Case cases[] = {
        {"a stamp", [this] { Stamp(); }},
        {"two stamps",
         [this] {
             Stamp();
             Stamp();
         }},
        {"a resize, then a stamp",
         [this] {
             Resize();
             Stamp();
         }},
        {"a stamp, then a resize",
         [this] {
             Stamp();
             Resize();
         }},
        {"a stamp of the document's pictures, the list not read again",
         [this] {
             MakeDocument({"a.jpg", "b.jpg", "c.png", "d.gif"}, {true, true, true, true});
             Stamp();
         }},
    };
    const auto pictures = Snapshot(pics);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RizadiFichiers::SelectedFolder = FolderItem();
        c.before();
        ASSERT_TRUE(exists("c.jpg"));
        ASSERT_TRUE(exists("d.jpg"));
        port.reports.clear();
        notices.clear();
        Restore();
        EXPECT_EQ(Snapshot(pics), pictures);
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
        // (The document's folder is read again after it: its own notice.)
        EXPECT_EQ(notices.value(0), QStringLiteral("Originals restored"))
            << notices.join(QLatin1Char(',')).toStdString();
        // Anything left would be fixed by hand; start the next case clean.
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) ASSERT_TRUE(write(it.key(), it.value()));
        QDir(path("originals")).removeRecursively();
        for (const char* made : {"c.jpg", "d.jpg"}) QFile::remove(path(QString::fromLatin1(made)));
    }
}

// A JPEG file made from a picture and changed since (edited, or another
// picture under its name) is the user's now: nothing is restored over it or
// taken away, and the report says why.
TEST_F(CopyrightRestoreTest, AMadeFileChangedSinceKeepsItsOriginalAside) {
    Stamp();
    ASSERT_TRUE(testsupport::makePicture(path("c.jpg"), 50, 50, QColor(1, 2, 3)));
    const QByteArray edited = read("c.jpg");
    port.reports.clear();
    notices.clear();
    Restore();
    EXPECT_EQ(read("c.jpg"), edited);
    EXPECT_FALSE(exists("c.png"));
    EXPECT_EQ(read("originals/c.png"), pngBytes);
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_TRUE(exists("d.gif"));
    EXPECT_FALSE(exists("d.jpg"));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("\nc.png: c.jpg, made from it, was changed since.")))
        << port.reports[0].toStdString();
    EXPECT_TRUE(notices.isEmpty());

    // Once the user took it away, the original comes back.
    ASSERT_TRUE(QFile::remove(path("c.jpg")));
    MakeDocument({"a.jpg", "b.jpg", "c.png", "d.gif"}, {true, true, true, true});
    port.reports.clear();
    Restore();
    EXPECT_EQ(read("c.png"), pngBytes);
    EXPECT_FALSE(exists("originals"));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
}

// A backup taken out of the originals folder by hand, of a picture stamped
// in place (b.jpg) or written as a JPEG file of another name (c.png as
// c.jpg): that original cannot come back, the restore names it and leaves
// the stamped file, and no notice says every original was restored.
TEST_F(CopyrightRestoreTest, ABackupGoneFromTheOriginalsFolderIsNamedAndNoSuccessIsSaid) {
    for (const char* gone : {"b.jpg", "c.png"}) {
        SCOPED_TRACE(gone);
        const auto before = Snapshot(pics);
        Stamp();
        const QString made = QString::fromLatin1(gone).replace(QStringLiteral(".png"), QStringLiteral(".jpg"));
        const QByteArray stamped = read(made);
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("originals/") + QString::fromLatin1(gone))));
        port.reports.clear();
        notices.clear();
        Restore();
        EXPECT_EQ(read(made), stamped);
        EXPECT_EQ(read("d.gif"), before["d.gif"]);
        ASSERT_EQ(port.reports.size(), 1);
        EXPECT_TRUE(port.reports[0].contains(QString::fromLatin1(gone) +
                                             QStringLiteral(": its backup is no longer in the originals folder")))
            << port.reports[0].toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Originals restored"))) << notices.join(',').toStdString();
        for (auto it = before.cbegin(); it != before.cend(); ++it) ASSERT_TRUE(write(it.key(), it.value()));
        QDir(path("originals")).removeRecursively();
        for (const char* file : {"c.jpg", "d.jpg"}) QFile::remove(path(QString::fromLatin1(file)));
    }
}

// Stamped, then renamed: the pictures stamped in place come back under
// their new names; a JPEG file made from a picture of another name (c.jpg
// from c.png) is still known for ours under its new name, so the picture it
// was made from comes back and the JPEG file goes.
TEST_F(CopyrightRestoreTest, ARenameAfterTheStampStillRestoresEveryOriginal) {
    const auto before = Snapshot(pics);
    Stamp();
    ASSERT_EQ(QDir(pics).entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    RizadiInterface::MakeNames(folder(), QStringLiteral("P"));
    ASSERT_TRUE(WaitForJobs());
    port.reports.clear();
    notices.clear();
    Restore();
    QMap<QString, QByteArray> after = Snapshot(pics);
    after.remove(QStringLiteral("descriptions.plist"));
    EXPECT_EQ(after, (QMap<QString, QByteArray>{{"P01.jpg", before["a.jpg"]},
                                                {"P02.jpg", before["b.jpg"]},
                                                {"c.png", before["c.png"]},
                                                {"d.gif", before["d.gif"]}}));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
}

// Picture names up to the file system's 255 bytes, in one-byte and in
// several-byte characters, come back byte for byte.
TEST_F(RestoreTest, PicturesWithNamesUpToTheLongestComeBack) {
    ASSERT_TRUE(QFile::remove(path("a.png")));
    ASSERT_TRUE(QFile::remove(path("b.jpg")));
    QMap<QString, QByteArray> originals;
    for (const int bytes : {230, 233, 234, 250, 255}) {
        for (const QString& unit : {QStringLiteral("a"), QStringLiteral("\u00e9"), QStringLiteral("\u65e5")}) {
            const int unitBytes = int(unit.toUtf8().size());
            QString name = unit.repeated((bytes - 4) / unitBytes);
            name += QStringLiteral("x").repeated(bytes - 4 - int(name.toUtf8().size())) + QStringLiteral(".jpg");
            ASSERT_EQ(QFile::encodeName(name).size(), bytes);
            ASSERT_TRUE(testsupport::makePicture(path(name), 120, 90, QColor(bytes, unitBytes * 60, 20)))
                << bytes << " bytes";
            originals[name] = read(name);
        }
    }
    Resize();
    for (auto it = originals.cbegin(); it != originals.cend(); ++it)
        ASSERT_NE(read(it.key()), it.value()) << it.key().toStdString() << " was not resized";
    port.reports.clear();
    Restore();
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    originals[QStringLiteral("c.mov")] = QByteArray("not really a movie");
    EXPECT_EQ(Snapshot(pics), originals);
}

// Records of earlier versions (no lines for the backups themselves), and a
// record whose last line a crash cut short, still restore our rewrites.
TEST_F(RestoreTest, OlderAndCutShortRecordsStillRestore) {
    Resize();
    const QString record = pictures::rewriteRecordPath(path("originals"));
    QByteArray older;
    for (const QByteArray& line : testsupport::readFile(record).split('\n'))
        if (!line.isEmpty() && !line.startsWith("backup ")) older += line + '\n';
    ASSERT_TRUE(testsupport::writeFile(record, older + "0123456789abcdef a.p"));
    ASSERT_TRUE(testsupport::makePicture(path("e.jpg"), 200, 100, QColor(90, 90, 200)));
    const QByteArray e = read("e.jpg");
    Resize();  // e's backup is noted after the cut line
    ASSERT_NE(read("e.jpg"), e);
    port.reports.clear();
    Restore();
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_EQ(read("e.jpg"), e);
    EXPECT_FALSE(exists("originals"));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
}

// An originals folder on another disk: the backup is copied whole under the
// picture's name, then it goes.
TEST_F(RestoreTest, AnOriginalsFolderOnAnotherDiskIsCopiedBack) {
    struct stat here {
    }, shm{};
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/quillary-restore-XXXXXX"));
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(pics).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(elsewhere.path()).constData(), &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system to hold the originals folder";
    RizadiFichiers::OriginalsFolderName = elsewhere.path() + QStringLiteral("/originals");
    ASSERT_TRUE(QFile::setPermissions(path("b.jpg"), QFile::ReadOwner | QFile::WriteOwner));
    const QDateTime modified = QFileInfo(path("b.jpg")).lastModified();
    Resize();
    ASSERT_NE(read("b.jpg"), jpgBytes);
    port.reports.clear();
    Restore();
    EXPECT_EQ(read("b.jpg"), jpgBytes);
    EXPECT_EQ(read("a.png"), pngBytes);
    EXPECT_EQ(QFileInfo(path("b.jpg")).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(path("b.jpg")).lastModified(), modified);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.path() + QStringLiteral("/originals")));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    for (const QString& name : QDir(pics).entryList(QDir::Hidden | QDir::Files))
        EXPECT_FALSE(framework::IsTemporaryName(name)) << name.toStdString();
}

// Resized pictures renamed, then restored: each backup went along with its
// picture, so every original comes back byte for byte under its picture's
// new name, the originals folder goes and the notice says so; whether the
// pictures took free names, traded names, or were renamed twice.
TEST_F(RestoreTest, ARenameCarriesTheBackupsSoARestoreBringsTheOriginalsBackUnderTheNewNames) {
    ASSERT_TRUE(QFile::remove(path("c.mov")));
    struct Case {
        const char* what;
        QStringList names;       // the pictures before the resize, in the rename's order
        QStringList bases;       // one rename per base, in turn
        QStringList finalNames;  // where each picture's original comes back
    };
    const Case cases[] = {
        {"free names", {"a.png", "b.jpg"}, {"holiday"}, {"holiday01.png", "holiday02.jpg"}},
        {"two pictures trading names", {"P02.jpg", "P01.jpg", "x.png"}, {"P"}, {"P01.jpg", "P02.jpg", "P03.png"}},
        {"renamed twice", {"a.png", "b.jpg"}, {"holiday", "trip"}, {"trip01.png", "trip02.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(pics).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pics));
        QList<QByteArray> originals;
        for (qsizetype i = 0; i < c.names.size(); ++i) {
            const QString& name = c.names[i];
            ASSERT_TRUE(testsupport::makePicture(path(name), 160 + 20 * int(i), 120, QColor(40 * int(i), 90, 200)));
            originals << read(name);
        }
        Resize();
        for (qsizetype i = 0; i < c.names.size(); ++i) ASSERT_NE(read(c.names[i]), originals[i]) << "not resized";
        for (const QString& base : c.bases) {
            // The first rename in the order given; later ones in the folder's.
            if (base == c.bases.first()) MakeDocument(c.names, {});
            RizadiInterface::MakeNames(folder(), base);
            ASSERT_TRUE(WaitForJobs());
            RizadiFichiers::SelectedFolder = FolderItem();
        }
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < c.finalNames.size(); ++i)
            EXPECT_EQ(read("originals/" + c.finalNames[i]), originals[i]) << c.finalNames[i].toStdString();

        notices.clear();
        Restore();
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
        QMap<QString, QByteArray> expected;
        for (qsizetype i = 0; i < c.finalNames.size(); ++i) expected[c.finalNames[i]] = originals[i];
        QMap<QString, QByteArray> after = Snapshot(pics);
        after.remove(QStringLiteral("descriptions.plist"));
        EXPECT_EQ(after, expected);
        port.reports.clear();
    }
}

// A rename stopped after any of its moves, as a crash would stop it, and
// finished at the next start: the backups are where their pictures are, and
// a restore brings every original back under its new name.
TEST_F(RestoreTest, ARenameCutShortCarriesTheBackupsWhenItIsFinished) {
    ASSERT_TRUE(QFile::remove(path("c.mov")));
    const QStringList names{"P02.jpg", "P01.jpg", "x.png"};  // a cycle of two and a free name
    const QStringList finalNames{"P01.jpg", "P02.jpg", "P03.png"};
    for (int stopAfter = 1;; ++stopAfter) {
        SCOPED_TRACE(testing::Message() << "stopped after move " << stopAfter);
        QDir(pics).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pics));
        QList<QByteArray> originals;
        for (qsizetype i = 0; i < names.size(); ++i) {
            ASSERT_TRUE(testsupport::makePicture(path(names[i]), 150 + 30 * int(i), 100, QColor(60, 30 * int(i), 90)));
            originals << read(names[i]);
        }
        Resize();
        MakeDocument(names, {});
        bool stopped = false;
        ChangeNameImages::StopForTesting = [&](int made) { return stopped = made == stopAfter; };
        RizadiInterface::MakeNames(folder(), QStringLiteral("P"));
        ASSERT_TRUE(WaitForJobs());
        ChangeNameImages::StopForTesting = nullptr;
        RizadiFichiers::SelectedFolder = FolderItem();
        if (!stopped) break;  // every stop point was tried
        EXPECT_TRUE(ChangeNameImages::FinishInterruptedRenames().isEmpty());
        for (qsizetype i = 0; i < finalNames.size(); ++i)
            EXPECT_EQ(read("originals/" + finalNames[i]), originals[i]) << finalNames[i].toStdString();
        port.reports.clear();
        notices.clear();
        Restore();
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
        for (qsizetype i = 0; i < finalNames.size(); ++i)
            EXPECT_EQ(read(finalNames[i]), originals[i]) << finalNames[i].toStdString();
        EXPECT_FALSE(exists("originals"));
    }
}

// A name the originals folder holds for another picture (one deleted since
// its resize): the picture that would take it keeps its own name, with its
// backup, and is named; the other backup is left as it was.
TEST_F(RestoreTest, ARenameNeverTakesANameTheOriginalsFolderHoldsForAnother) {
    ASSERT_TRUE(testsupport::makePicture(path("holiday02.jpg"), 300, 200, QColor(10, 10, 10)));
    const QByteArray gone = read("holiday02.jpg");
    Resize();
    ASSERT_TRUE(QFile::remove(path("holiday02.jpg")));
    MakeDocument({"a.png", "b.jpg"}, {});
    RizadiInterface::MakeNames(folder(), QStringLiteral("holiday"));
    ASSERT_TRUE(WaitForJobs());
    RizadiFichiers::SelectedFolder = FolderItem();
    EXPECT_FALSE(exists("a.png"));
    EXPECT_EQ(read("originals/holiday01.png"), pngBytes);
    EXPECT_TRUE(exists("b.jpg"));
    EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
    EXPECT_EQ(read("originals/holiday02.jpg"), gone);
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("b.jpg keeps its name: the originals folder")))
        << port.reports[0].toStdString();
    EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed")));
}

// What a restore leaves in the originals folder is named in its report,
// each with why it stayed, and then no notice says that all originals were
// restored; the pictures it could restore are restored.
TEST_F(RestoreTest, EveryItemARestoreLeavesInTheOriginalsFolderIsNamed) {
    struct Case {
        const char* what;
        std::function<void()> arrange;  // after the resize
        QString left;                   // the item left in the originals folder
        QString line;                   // the report's line for it
    };
    const Case cases[] = {
        {"a picture deleted after the resize", [&] { ASSERT_TRUE(QFile::remove(path("b.jpg"))); }, "b.jpg",
         "\nb.jpg: no picture of that name is in the folder"},
        {"a picture replaced by a folder",
         [&] {
             ASSERT_TRUE(QFile::remove(path("b.jpg")));
             ASSERT_TRUE(QDir().mkpath(path("b.jpg")));
         },
         "b.jpg", "\nb.jpg: a folder bears that name now, not a picture"},
        {"a file of the originals folder that no picture's name bears",
         [&] { ASSERT_TRUE(write("originals/zzz.jpg", "kept by another program")); }, "zzz.jpg",
         "\nzzz.jpg: no picture of that name is in the folder"},
        {"an unchecked item of the document",
         [&] {
             MakeDocument({"a.png", "b.jpg"}, {true, false});
         },
         "b.jpg", "\nb.jpg: that picture was not among those to restore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("originals")).removeRecursively();
        QDir(path("b.jpg")).removeRecursively();
        ASSERT_TRUE(write("a.png", pngBytes));
        ASSERT_TRUE(write("b.jpg", jpgBytes));
        Resize();
        c.arrange();
        const QByteArray leftBytes = read("originals/" + c.left);
        port.reports.clear();
        notices.clear();
        Restore();
        RizadiFichiers::SelectedFolder = FolderItem();
        EXPECT_EQ(read("a.png"), pngBytes);
        EXPECT_EQ(read("originals/" + c.left), leftBytes);
        ASSERT_EQ(port.reports.size(), 1);
        EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (RESIMG)")))
            << port.reports[0].toStdString();
        EXPECT_TRUE(port.reports[0].contains(QStringLiteral("These files stay in the originals folder ") +
                                             path("originals") + QStringLiteral(":") + c.line))
            << port.reports[0].toStdString();
        EXPECT_FALSE(port.reports[0].contains(QStringLiteral("a.png"))) << port.reports[0].toStdString();
        EXPECT_FALSE(port.reports[0].contains(QStringLiteral(".quillary"))) << port.reports[0].toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Originals restored"))) << notices.join(',').toStdString();
    }
}

// A picture the user may not read, or an originals folder the user may not
// write: a rename moves a picture and its backup together or not at all,
// names what did not move with the system's reason, and posts no notice of
// success; a restore names the picture it cannot read, with the reason. Once
// the permissions are back, every original comes back.
TEST_F(RestoreTest, RefusalsOfTheFileSystemKeepEachPictureWithItsBackupAndAreSaidWithTheirReason) {
    if (testsupport::ranWherePermissionsBind()) return;
    ASSERT_TRUE(QFile::remove(path("c.mov")));
    const QString originals = path("originals");
    const struct Case {
        const char* what;
        QString refused;  // the item whose permissions refuse
        QFileDevice::Permissions permissions;
        QStringList renamed;      // the names after the rename, a.png's then b.jpg's
        QStringList renameSays;   // lines of the rename's report
        QStringList restoreSays;  // lines of the report of a restore while refused
    } cases[] = {
        {"a picture without read permission",
         "b.jpg",
         QFileDevice::WriteOwner,
         {"holiday01.png", "b.jpg"},
         {"b.jpg keeps its name, and so does its original in " + originals +
          ": the picture cannot be read (Permission denied), so it cannot be told whether that original is its own."},
         {"b.jpg: " + path("b.jpg") +
          " cannot be read (Permission denied), so it cannot be told whether the "
          "picture is the one resized or stamped"}},
        {"an originals folder without write permission",
         "originals",
         QFileDevice::ReadOwner | QFileDevice::ExeOwner,
         {"a.png", "b.jpg"},
         {"a.png could not be renamed holiday01.png: its original in " + originals +
              " could not take that name there: Permission denied.",
          "b.jpg could not be renamed holiday02.jpg: its original in " + originals +
              " could not take that name there: Permission denied."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(FolderOfTwo());
        Resize();
        const QFileDevice::Permissions before = QFile::permissions(path(c.refused));
        ASSERT_TRUE(QFile::setPermissions(path(c.refused), c.permissions));
        port.reports.clear();
        notices.clear();
        RizadiInterface::MakeNames(folder(), QStringLiteral("holiday"));
        ASSERT_TRUE(WaitForJobs());
        ASSERT_EQ(port.reports.size(), 1);
        for (const QString& line : c.renameSays)
            EXPECT_TRUE(port.reports[0].contains(line)) << port.reports[0].toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed")));
        // Each picture beside its backup, under one name.
        EXPECT_TRUE(exists(c.renamed[0]) && exists(c.renamed[1]));
        EXPECT_EQ(read("originals/" + c.renamed[0]), pngBytes);
        EXPECT_EQ(read("originals/" + c.renamed[1]), jpgBytes);
        if (!c.restoreSays.isEmpty()) {
            port.reports.clear();
            notices.clear();
            Restore();
            ASSERT_EQ(port.reports.size(), 1);
            for (const QString& line : c.restoreSays)
                EXPECT_TRUE(port.reports[0].contains(line)) << port.reports[0].toStdString();
            EXPECT_FALSE(port.reports[0].contains(QStringLiteral("another picture"))) << port.reports[0].toStdString();
            EXPECT_FALSE(notices.contains(QStringLiteral("Originals restored")));
            EXPECT_EQ(read(c.renamed[0]), pngBytes);
            EXPECT_EQ(read("originals/" + c.renamed[1]), jpgBytes);
        }
        ASSERT_TRUE(QFile::setPermissions(path(c.refused), before));
        port.reports.clear();
        notices.clear();
        Restore();
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
        EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
        EXPECT_EQ(read(c.renamed[0]), pngBytes);
        EXPECT_EQ(read(c.renamed[1]), jpgBytes);
        EXPECT_FALSE(exists("originals"));
    }
}

// A backup whose name changed without its entry in the originals' record (a
// rename that could not carry the record): no restore or resize forgets it.
// Its entry stays in the record, and each restore names it, with why.
TEST_F(RestoreTest, ARestoreNeverForgetsAnOriginalItCouldNotPair) {
    Resize();
    ASSERT_TRUE(QFile::rename(path("a.png"), path("holiday01.png")));
    ASSERT_TRUE(QFile::rename(path("originals/a.png"), path("originals/holiday01.png")));
    const QByteArray record = read("originals/.quillary-rewrites");
    ASSERT_TRUE(record.contains(" a.png\n"));
    for (const char* step : {"restore", "resize", "restore"}) {
        SCOPED_TRACE(step);
        port.reports.clear();
        notices.clear();
        if (QByteArray(step) == "resize")
            Resize();
        else
            Restore();
        EXPECT_EQ(read("originals/holiday01.png"), pngBytes);
        EXPECT_TRUE(read("originals/.quillary-rewrites").contains(" a.png\n"))
            << read("originals/.quillary-rewrites").toStdString();
        if (QByteArray(step) == "resize") continue;
        EXPECT_EQ(read("b.jpg"), jpgBytes);
        ASSERT_EQ(port.reports.size(), 1);
        EXPECT_TRUE(port.reports[0].contains(
            QStringLiteral("holiday01.png: the originals folder's record knows this original under the name a.png")))
            << port.reports[0].toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Originals restored")));
    }
}

// A journal an earlier version wrote (it names no originals folder, and the
// list of renames under way names the folder alone), met at the start
// before any settings are read: the backups follow their pictures as those
// of an uninterrupted rename do, and a restore brings every original back.
TEST_F(RestoreTest, AJournalOfAnEarlierVersionIsFinishedAtTheStartWithItsBackups) {
    ASSERT_TRUE(QFile::remove(path("c.mov")));
    Resize();
    ChangeNameImages::StopForTesting = [](int made) { return made == 1; };
    RizadiInterface::MakeNames(folder(), QStringLiteral("holiday"));
    ASSERT_TRUE(WaitForJobs());
    ChangeNameImages::StopForTesting = nullptr;
    QByteArray journal = read(".quillary-renaming");
    const qsizetype line = journal.indexOf("\noriginals ");
    ASSERT_GT(line, 0) << journal.toStdString();
    journal.remove(line, journal.indexOf('\n', line + 1) - line);
    ASSERT_TRUE(write(".quillary-renaming", journal));
    renaming::NoteRenameDone(pics);
    renaming::NoteRenameUnderWay(pics);
    ASSERT_TRUE(renaming::NotedOriginalsFolder(pics).isEmpty());

    RizadiFichiers::OriginalsFolderName.clear();  // as at the start: no settings read yet
    EXPECT_TRUE(ChangeNameImages::FinishInterruptedRenames().isEmpty());
    RizadiFichiers::SettingsParDefaut();
    EXPECT_EQ(read("originals/holiday01.png"), pngBytes);
    EXPECT_EQ(read("originals/holiday02.jpg"), jpgBytes);
    Restore();
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
    EXPECT_EQ(read("holiday01.png"), pngBytes);
    EXPECT_EQ(read("holiday02.jpg"), jpgBytes);
    EXPECT_FALSE(exists("originals"));
}

// A rename cut short, finished at the next start where a backup cannot
// follow its picture: the picture stays with its backup under its old name,
// and the report names what was not carried, with why; a restore still
// brings every original back.
TEST_F(RestoreTest, AFinishedRenameSaysWhatItCouldNotCarry) {
    ASSERT_TRUE(QFile::remove(path("c.mov")));
    const struct Case {
        const char* what;
        std::function<void()> arrange;  // after the cut
        QString says;
        QStringList names;  // where a.png's and b.jpg's originals come back
    } cases[] = {
        {"a file of the originals folder holds the new name",
         [&] { ASSERT_TRUE(write("originals/holiday02.jpg", "another program's file")); },
         "b.jpg could not be renamed holiday02.jpg: its original in " + path("originals") +
             " could not take that name there: File exists.",
         {"holiday01.png", "b.jpg"}},
        {"a backup gone since",
         [&] { ASSERT_TRUE(QFile::remove(path("originals/b.jpg"))); },
         "holiday02.jpg (its original is no longer in " + path("originals") + ")",
         {"holiday01.png", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(FolderOfTwo());
        Resize();
        ChangeNameImages::StopForTesting = [](int made) { return made == 1; };
        RizadiInterface::MakeNames(folder(), QStringLiteral("holiday"));
        ASSERT_TRUE(WaitForJobs());
        ChangeNameImages::StopForTesting = nullptr;
        ASSERT_TRUE(exists(".quillary-renaming"));
        c.arrange();
        RizadiFichiers::OriginalsFolderName.clear();  // as at the start: no settings read yet
        const QString report = ChangeNameImages::FinishInterruptedRenames().join('\n');
        RizadiFichiers::SettingsParDefaut();
        EXPECT_TRUE(report.contains(c.says)) << report.toStdString();
        EXPECT_FALSE(exists(".quillary-renaming"));
        port.reports.clear();
        Restore();
        EXPECT_EQ(read(c.names[0]), pngBytes);
        if (!c.names[1].isEmpty()) {
            EXPECT_EQ(read(c.names[1]), jpgBytes);
        }
    }
}

// ---- The originals folder's record

namespace {

// The jobs that read or write the originals folder's record, each with the
// notice it posts when all went well.
struct RecordJob {
    const char* what;
    std::function<void(const FolderItem& folder)> run;
    QString notice;
};

std::vector<RecordJob> RecordJobs() {
    return {
        {"a resize",
         [](const FolderItem& f) {
             RizadiStrings::TailleAll = 40;
             RizadiInterface::MakeResize(f);
         },
         QStringLiteral("All images resized")},
        {"a copyright stamp",
         [](const FolderItem& f) {
             RizadiFichiers::CopyrightString = QStringLiteral("(c) Ann");
             RizadiInterface::MakeAddCopyright(f, QStringLiteral("(c) Ann"));
         },
         QStringLiteral("Copyrights inserted into images")},
        {"the site, with its resize step",
         [](const FolderItem& f) {
             RizadiStrings::TailleAll = 40;
             RizadiStrings::ResizeImagesWhileAll = true;
             RizadiInterface::MakePages(f, false);
         },
         QStringLiteral("All images resized")},
        {"a rename", [](const FolderItem& f) { RizadiInterface::MakeNames(f, QStringLiteral("P")); },
         QStringLiteral("Images renamed")},
        {"a restore", [](const FolderItem& f) { RizadiInterface::MakeRestoreAll(f); },
         QStringLiteral("Originals restored")},
    };
}

class RecordTest : public RestoreTest {
protected:
    void SetUp() override {
        RestoreTest::SetUp();
        ASSERT_TRUE(QFile::remove(path("c.mov")));
        qputenv("QUILLARY_RESOURCES", (testsupport::sourceDir() + QStringLiteral("/resources")).toUtf8());
    }
    void TearDown() override {
        qunsetenv("QUILLARY_RESOURCES");
        RestoreTest::TearDown();
    }
    QString record() const { return pictures::rewriteRecordPath(path("originals")); }
    // A fresh folder of a.png and b.jpg, resized with their backups; then
    // d.jpg, a picture without a backup.
    void ResizedFolder() {
        ASSERT_NO_FATAL_FAILURE(FolderOfTwo());
        RizadiStrings::TailleAll = 50;
        Resize();
        ASSERT_EQ(read("originals/b.jpg"), jpgBytes);
        ASSERT_TRUE(testsupport::makePicture(path("d.jpg"), 90, 120, QColor(90, 20, 160)));
        port.reports.clear();
        notices.clear();
    }
    void Run(const RecordJob& job) {
        port.reports.clear();
        notices.clear();
        job.run(folder());
        ASSERT_TRUE(WaitForJobs());
    }
    QString Reports() const { return port.reports.join(QLatin1Char('\n')); }
};

}  // namespace

// The record as something else than a regular file of the originals folder
// that the program can read whole (a link to a file elsewhere, as a folder
// unpacked from an archive keeps it; a second name of a file elsewhere, as
// backup tools make them; a named pipe; a folder; a record grown past what
// is read of it): every job leaves it as it is and never reads or writes
// through it, makes no backup it could not note, takes no decision that
// rests on it, names the record with why, and posts no notice of success.
// Once the record is back, a restore brings every original back.
TEST_F(RecordTest, ARecordThatIsNoRegularFileIsLeftAsItIsAndNamedByEveryJob) {
    const QString outside = tmp.path() + QStringLiteral("/outside/rewrites");
    const QByteArray outsideBytes = "another file's own lines\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).path()));
    // Lines of a user's or another tool's, past the 64 MB read of a record.
    QByteArray tooLong;
    {
        const QByteArray note = "# " + QByteArray(97, 'n') + '\n';
        tooLong.reserve(70 << 20);
        while (tooLong.size() < (70 << 20)) tooLong += note;
    }
    struct Kind {
        const char* what;
        std::function<void(const QByteArray& sound)> make;  // the record in place of the sound one
        std::function<bool(const QByteArray& sound)> asItWas;
        const char* why;
    };
    const Kind kinds[] = {
        {"a link to a file elsewhere",
         [&](const QByteArray&) { ASSERT_TRUE(QFile::link("../../outside/rewrites", record())); },
         [&](const QByteArray&) {
             return QFileInfo(record()).isSymLink() &&
                    QFileInfo(record()).symLinkTarget() == QFileInfo(outside).absoluteFilePath();
         },
         "it is a symbolic link"},
        {"a second name of a file elsewhere",
         [&](const QByteArray&) {
             ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(record()).constData()), 0);
         },
         [&](const QByteArray&) {
             struct stat in {}, out {};
             return ::lstat(QFile::encodeName(record()).constData(), &in) == 0 &&
                    ::lstat(QFile::encodeName(outside).constData(), &out) == 0 && in.st_ino == out.st_ino &&
                    in.st_nlink == 2;
         },
         "it has another name too (a hard link)"},
        {"a named pipe",
         [&](const QByteArray&) { ASSERT_EQ(::mkfifo(QFile::encodeName(record()).constData(), 0644), 0); },
         [&](const QByteArray&) {
             struct stat st {};
             return ::lstat(QFile::encodeName(record()).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
         },
         "it is not a regular file"},
        {"a folder", [&](const QByteArray&) { ASSERT_TRUE(QDir().mkpath(record())); },
         [&](const QByteArray&) { return QFileInfo(record()).isDir() && QDir(record()).isEmpty(); },
         "it is a folder"},
        {"70 MB long", [&](const QByteArray& sound) { ASSERT_TRUE(testsupport::writeFile(record(), sound + tooLong)); },
         [&](const QByteArray& sound) { return testsupport::readFile(record()) == sound + tooLong; },
         "it is larger than the 64 MB the program reads of it"},
    };
    for (const Kind& kind : kinds) {
        for (const RecordJob& job : RecordJobs()) {
            SCOPED_TRACE(testing::Message() << "the record " << kind.what << ", " << job.what);
            ASSERT_TRUE(testsupport::writeFile(outside, outsideBytes));
            ResizedFolder();
            const QByteArray sound = read("originals/.quillary-rewrites");
            ASSERT_TRUE(QFile::remove(record()));
            kind.make(sound);
            const QByteArray a = read("a.png"), b = read("b.jpg"), d = read("d.jpg");
            Run(job);
            EXPECT_TRUE(kind.asItWas(sound));
            EXPECT_EQ(testsupport::readFile(outside), outsideBytes);
            EXPECT_FALSE(notices.contains(job.notice)) << notices.join(',').toStdString();
            EXPECT_TRUE(Reports().contains(record())) << Reports().toStdString();
            EXPECT_TRUE(Reports().contains(QLatin1String(kind.why))) << Reports().toStdString();
            // Not one false line for a picture.
            EXPECT_FALSE(Reports().contains(QStringLiteral("not a backup this program made"))) << Reports().toStdString();
            EXPECT_FALSE(Reports().contains(QStringLiteral("another picture"))) << Reports().toStdString();
            EXPECT_FALSE(Reports().contains(QStringLiteral("could not be written again"))) << Reports().toStdString();
            // The pictures as they were, under their names (a rename the
            // record cannot follow renames nothing, not even a picture
            // without a backup); no backup made for the one without.
            EXPECT_EQ(read("a.png"), a);
            EXPECT_EQ(read("b.jpg"), b);
            EXPECT_EQ(read("d.jpg"), d);
            EXPECT_EQ(QDir(path("originals")).entryList(QDir::Files), (QStringList{"a.png", "b.jpg"}));

            // The record back as it was: every original comes back.
            if (QFileInfo(record()).isDir())
                ASSERT_TRUE(QDir().rmdir(record()));
            else
                ASSERT_TRUE(QFile::remove(record()));
            ASSERT_TRUE(write("originals/.quillary-rewrites", sound));
            port.reports.clear();
            notices.clear();
            Restore();
            EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
            EXPECT_EQ(read("a.png"), pngBytes);
            EXPECT_EQ(read("b.jpg"), jpgBytes);
            EXPECT_FALSE(exists("originals"));
        }
    }
}

// A rename beside a record it may not use, in an originals folder that holds
// no original (the stamp before it refused to make one): the record is
// named as it was left, and the report promises no original left behind.
TEST_F(RecordTest, ARenameNamesAnUnusableRecordWithoutOriginalsAsLeftAsItIs) {
    ASSERT_NO_FATAL_FAILURE(FolderOfTwo());
    ASSERT_TRUE(QDir().mkpath(path("originals")));
    const QString outside = tmp.path() + QStringLiteral("/outside/rewrites");
    ASSERT_TRUE(testsupport::writeFile(outside, "another file's own lines\n"));
    ASSERT_TRUE(QFile::link("../../outside/rewrites", record()));
    Run(RecordJobs()[3]);
    EXPECT_EQ(testsupport::readFile(outside), QByteArray("another file's own lines\n"));
    EXPECT_TRUE(QFileInfo(record()).isSymLink());
    EXPECT_TRUE(exists("P01.jpg") || exists("P01.png")) << Reports().toStdString();
    EXPECT_TRUE(Reports().contains(record())) << Reports().toStdString();
    EXPECT_TRUE(Reports().contains(QStringLiteral("no original is in that folder"))) << Reports().toStdString();
    EXPECT_FALSE(Reports().contains(QStringLiteral("a restore will leave"))) << Reports().toStdString();
    EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed"))) << notices.join(',').toStdString();
}

// A record the user may not read or write (as one unpacked from an archive
// of another user's): the rename keeps each picture with its backup and
// says why, the restore names the record once, not each original, and a
// resize does not blame the pictures it leaves as they were. Once the
// permissions are back, every original comes back.
TEST_F(RecordTest, ARecordTheUserMayNotReadOrWriteIsNamedWithTheSystemsReason) {
    if (testsupport::ranWherePermissionsBind()) return;
    const struct Case {
        const char* what;
        QFileDevice::Permissions permissions;
        std::vector<RecordJob> jobs;
    } cases[] = {
        {"no permission", {}, RecordJobs()},
        {"read only", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
         {RecordJobs()[0], RecordJobs()[1], RecordJobs()[2]}},
    };
    for (const Case& c : cases) {
        for (const RecordJob& job : c.jobs) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << job.what);
            ResizedFolder();
            const QByteArray sound = read("originals/.quillary-rewrites");
            ASSERT_TRUE(QFile::setPermissions(record(), c.permissions));
            const QByteArray a = read("a.png"), b = read("b.jpg");
            Run(job);
            EXPECT_FALSE(notices.contains(job.notice)) << notices.join(',').toStdString();
            EXPECT_TRUE(Reports().contains(record())) << Reports().toStdString();
            EXPECT_TRUE(Reports().contains(QStringLiteral("Permission denied"))) << Reports().toStdString();
            EXPECT_FALSE(Reports().contains(QStringLiteral("not a backup this program made"))) << Reports().toStdString();
            EXPECT_FALSE(Reports().contains(QStringLiteral("another picture"))) << Reports().toStdString();
            EXPECT_FALSE(Reports().contains(QStringLiteral("could not be written again"))) << Reports().toStdString();
            EXPECT_EQ(read("a.png"), a);
            EXPECT_EQ(read("b.jpg"), b);
            EXPECT_FALSE(exists("originals/d.jpg"));
            ASSERT_TRUE(QFile::setPermissions(record(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            EXPECT_EQ(read("originals/.quillary-rewrites"), sound);
            port.reports.clear();
            Restore();
            EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
            EXPECT_EQ(read("a.png"), pngBytes);
            EXPECT_EQ(read("b.jpg"), jpgBytes);
        }
    }
}

// Lines of the record that the program cannot read (a note added by hand,
// damaged bytes, the lines of a picture cut short, lines that name a path
// rather than a file of the folder) are never dropped: they are still in
// the record after a resize, the site, a rename and a restore, which keeps
// the record for them once the originals are back. What they may tell is
// left undecided: the picture whose lines were cut keeps its name with its
// backup, is never rewritten over, and the report names the record; the
// others go on as always. A path such a line names is never looked up, nor
// is what it leads to removed.
TEST_F(RecordTest, LinesOfTheRecordItCannotReadAreNeverDropped) {
    const QByteArray damaged = testsupport::damagedBytes(200);
    // A file beside the picture folder, and a line that says the stamp
    // wrote it from a.png.
    const QString outside = tmp.path() + QStringLiteral("/outside.txt");
    const QByteArray outsideBytes = "another file's own lines\n";
    const QByteArray outsideLine =
        QCryptographicHash::hash(outsideBytes, QCryptographicHash::Sha256).toHex() + " a.png ..%2Foutside.txt\n";
    const struct Kind {
        const char* what;
        QByteArray added;  // to the record's end; with "<b>", b.jpg's lines give way to their first bytes
        QByteArray kept;   // still in the record afterwards
        bool cutsB;
    } kinds[] = {
        {"a note added by hand", "# moved here from the old disk\n", "# moved here from the old disk\n", false},
        {"200 damaged bytes", damaged + '\n', damaged + '\n', false},
        {"b.jpg's lines cut short", "<b>", "", true},
        {"a backup named by a path where nothing is", "backup 12 1700000000000000000 ../../etc/nothing-here\n",
         "backup 12 1700000000000000000 ../../etc/nothing-here\n", false},
        {"a backup named by an absolute path", "backup 12 1700000000000000000 %2Fetc%2Fpasswd\n",
         "backup 12 1700000000000000000 %2Fetc%2Fpasswd\n", false},
        {"a file outside named as written from a.png", outsideLine, outsideLine, false},
    };
    const std::vector<RecordJob> all = RecordJobs();
    for (const Kind& kind : kinds) {
        for (const RecordJob& job : {all[0], all[2], all[3]}) {
            SCOPED_TRACE(testing::Message() << kind.what << ", " << job.what);
            ASSERT_TRUE(testsupport::writeFile(outside, outsideBytes));
            ResizedFolder();
            QByteArray text = read("originals/.quillary-rewrites"), kept = kind.kept;
            if (kind.added == "<b>") {
                QByteArray others, cut;
                for (const QByteArray& line : text.split('\n')) {
                    if (line.endsWith(" b.jpg"))
                        cut = cut.isEmpty() ? line.left(12) : cut;
                    else if (!line.isEmpty())
                        others += line + '\n';
                }
                ASSERT_FALSE(cut.isEmpty());
                text = others + cut;
                kept = cut;
            } else {
                text += kind.added;
            }
            ASSERT_TRUE(write("originals/.quillary-rewrites", text));
            const QByteArray b = read("b.jpg");
            Run(job);
            EXPECT_TRUE(read("originals/.quillary-rewrites").contains(kept))
                << read("originals/.quillary-rewrites").toStdString();
            const bool renamed = QByteArray(job.what) == "a rename";
            if (!kind.cutsB) {
                EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
                EXPECT_TRUE(notices.contains(job.notice)) << notices.join(',').toStdString();
            } else {
                EXPECT_FALSE(notices.contains(job.notice)) << notices.join(',').toStdString();
                EXPECT_TRUE(Reports().contains(record() + QStringLiteral(" cannot be ")) &&
                            Reports().contains(QStringLiteral("its last line is cut short")))
                    << Reports().toStdString();
                EXPECT_TRUE(Reports().contains(QStringLiteral("b.jpg"))) << Reports().toStdString();
                EXPECT_FALSE(Reports().contains(QStringLiteral("a.png"))) << Reports().toStdString();
                EXPECT_EQ(read("b.jpg"), b);
                EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
            }
            // A restore puts back what the record knows, and names the
            // record once for what it cannot tell.
            port.reports.clear();
            notices.clear();
            Restore();
            EXPECT_EQ(read(renamed ? "P01.png" : "a.png"), pngBytes);
            EXPECT_EQ(testsupport::readFile(outside), outsideBytes);
            if (!kind.cutsB) {
                EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
                EXPECT_EQ(read(renamed ? "P02.jpg" : "b.jpg"), jpgBytes);
                // Every original is back; the record stays for the lines
                // the program did not write.
                EXPECT_EQ(QDir(path("originals")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                          QStringList{QStringLiteral(".quillary-rewrites")});
                EXPECT_EQ(read("originals/.quillary-rewrites"), kind.kept);
                EXPECT_TRUE(notices.contains(QStringLiteral("Originals restored")));
            } else {
                ASSERT_EQ(port.reports.size(), 1);
                EXPECT_EQ(Reports().count(record()), 1) << Reports().toStdString();
                EXPECT_TRUE(Reports().contains(QStringLiteral("these stay in the originals folder"),
                                               Qt::CaseInsensitive) &&
                            Reports().contains(QStringLiteral(": b.jpg.")))
                    << Reports().toStdString();
                EXPECT_EQ(read("b.jpg"), b);
                EXPECT_EQ(read("originals/b.jpg"), jpgBytes);
                EXPECT_TRUE(read("originals/.quillary-rewrites").contains(kept));
                EXPECT_FALSE(notices.contains(QStringLiteral("Originals restored")));
            }
        }
    }
}

// A run stopped after a backup took its name in the originals folder and
// before the record noted it (a kill, a power cut) leaves a copy of the
// picture as it is; so does a copy made by hand with its date ("cp -p"
// into the originals folder). Whatever runs next, the copy is known for the
// program's own, and a job that writes over the picture or from it (the
// stamp writes a PNG, a ".jpeg" and a GIF as JPEGs of other names) takes
// it for the picture's backup: a restore then brings every original back,
// leaves nothing the program wrote, and says nothing else; a copy that no
// rewrite needs does not stay behind.
TEST_F(RecordTest, ABackupMadeButNotYetNotedIsTheProgramsOwnAfterTheCut) {
    const struct Case {
        const char* what;
        std::function<void()> next;
        QStringList names;  // a.png's, b.jpg's, c.jpeg's and d.gif's names at the end
    } cases[] = {
        {"a restore next", [] {}, {"a.png", "b.jpg", "c.jpeg", "d.gif"}},
        {"a resize next", [this] { Resize(); }, {"a.png", "b.jpg", "c.jpeg", "d.gif"}},
        {"a rename next",
         [this] {
             RizadiInterface::MakeNames(folder(), QStringLiteral("P"));
             ASSERT_TRUE(WaitForJobs());
         },
         {"P01.png", "P02.jpg", "P03.jpeg", "P04.gif"}},
        {"a copyright stamp next",
         [this] {
             RizadiFichiers::CopyrightString = QStringLiteral("(c) Ann");
             RizadiInterface::MakeAddCopyright(folder(), QStringLiteral("(c) Ann"));
             ASSERT_TRUE(WaitForJobs());
         },
         {"a.png", "b.jpg", "c.jpeg", "d.gif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(FolderOfTwo());
        ASSERT_TRUE(testsupport::makePicture(path("c.jpeg"), 140, 90, QColor(20, 140, 60)));
        ASSERT_TRUE(write("d.gif", testsupport::stripedGif(90, 60)));
        const QList<QByteArray> bytes{pngBytes, jpgBytes, read("c.jpeg"), read("d.gif")};
        // The run's backup of b.jpg takes its name; the run stops there.
        ASSERT_TRUE(pictures::prepareOriginalsFolder(path("originals"), false));
        pictures::PendingBackup pending;
        ASSERT_EQ(pictures::copyOriginal(path("b.jpg"), path("originals"), false, &pending).result,
                  pictures::BackupResult::Made);
        ASSERT_TRUE(pending.copy->Commit(framework::AtomicFileWriter::Replace::Never));
        pending = {};
        // The others copied by hand, with their dates.
        for (const char* name : {"a.png", "c.jpeg", "d.gif"}) {
            const QString copy = path(QStringLiteral("originals/") + QLatin1String(name));
            ASSERT_TRUE(QFile::copy(path(QLatin1String(name)), copy));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path(QLatin1String(name))).constData(), &st), 0);
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
        }
        ASSERT_FALSE(exists("originals/.quillary-rewrites"));
        c.next();
        port.reports.clear();
        notices.clear();
        Restore();
        EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
        EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
        QMap<QString, QByteArray> expected;
        for (qsizetype i = 0; i < c.names.size(); ++i) expected[c.names[i]] = bytes[i];
        QMap<QString, QByteArray> after = Snapshot(pics);
        after.remove(QStringLiteral("descriptions.plist"));  // the rename's
        EXPECT_EQ(QStringList(after.keys()).join(", ").toStdString(), QStringList(expected.keys()).join(", ").toStdString());
        EXPECT_TRUE(after == expected);
    }
}
