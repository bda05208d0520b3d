// Jobs run one after another on the same folder, as a photographer runs
// them: the copyright stamp, the resize, the site (with its resize step) and
// the rename, in chains of two and three, each ended by a restore. Whatever
// ran, every original comes back byte for byte, under its picture's new name
// when a rename took it along, nothing the program wrote stays beside them,
// the originals folder goes, and the restore says so; each job on the way
// says it did all it was asked.
#include "JobsFixture.h"

#include "framework/AtomicFile.h"
#include "framework/ProgramResources.h"
#include "jobs/ChangeNameImages.h"
#include "jobs/CopyrightJob.h"
#include "jobs/RenameJournal.h"
#include "pictures/Originals.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <functional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Job {
    const char* code;
    std::function<void(const framework::FolderItem& folder)> run;
    QStringList notices;  // what it posts when all went well
};

const std::vector<Job>& Jobs() {
    static const std::vector<Job> jobs{
        {"MKCP",
         [](const framework::FolderItem& f) { RizadiInterface::MakeAddCopyright(f, QStringLiteral("(c) Ann")); },
         {QStringLiteral("Copyrights inserted into images")}},
        {"RSZI",
         [](const framework::FolderItem& f) { RizadiInterface::MakeResize(f); },
         {QStringLiteral("All images resized")}},
        {"MKPG",
         [](const framework::FolderItem& f) { RizadiInterface::MakePages(f, false); },
         {QStringLiteral("Thumbs created"), QStringLiteral("All images resized"),
          QStringLiteral("Make all completed")}},
        {"RIMG",
         [](const framework::FolderItem& f) { RizadiInterface::MakeNames(f, QStringLiteral("ren")); },
         {QStringLiteral("Images renamed")}},
    };
    return jobs;
}

// Every chain of two jobs (a job twice included), every order of three
// different jobs, and the chains of three with a job twice that a
// photographer runs most (the site or the resize again after the stamp, the
// stamp again after a rename).
std::vector<std::vector<int>> Chains() {
    std::vector<std::vector<int>> chains;
    const int n = static_cast<int>(Jobs().size());
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) chains.push_back({a, b});
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (int c = 0; c < n; ++c)
                if (a != b && b != c && a != c) chains.push_back({a, b, c});
    chains.push_back({2, 0, 2});
    chains.push_back({1, 0, 1});
    chains.push_back({0, 3, 0});
    return chains;
}

class ChainsTest : public jobtest::JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        RizadiFichiers::CopyrightString = QStringLiteral("(c) Ann");
        RizadiStrings::StartNumbering = 1;
        ASSERT_EQ(RizadiStrings::TailleAll, 512);
        ASSERT_TRUE(RizadiStrings::ResizeImagesWhileAll);
        // Pictures of 600 pixels, more than the resize's 512.
        ASSERT_TRUE(testsupport::makePicture(path("p0.jpg"), 600, 400, QColor(30, 120, 200)));
        ASSERT_TRUE(testsupport::makePicture(path("p1.jpeg"), 400, 600, QColor(200, 60, 40)));
        ASSERT_TRUE(testsupport::makePicture(path("p2.png"), 600, 450, QColor(40, 160, 60)));
        ASSERT_TRUE(write("p3.gif", testsupport::stripedGif(600, 300)));
        for (const char* name : {"p0.jpg", "p1.jpeg", "p2.png", "p3.gif"})
            originals[QLatin1String(name)] = read(QLatin1String(name));
    }
    void FreshFolder() {
        ASSERT_TRUE(QDir(pics).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(pics));
        for (auto it = originals.cbegin(); it != originals.cend(); ++it) ASSERT_TRUE(write(it.key(), it.value()));
    }
    QString Reports() const { return port.reports.join(QLatin1Char('\n')); }
    // What `root` holds, each file with its size and the start of its
    // digest, for comparisons that name what differs.
    static QStringList Listing(const QString& root) {
        QStringList lines;
        const QMap<QString, QByteArray> files = Snapshot(root);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            lines << it.key() + QLatin1Char(' ') + QString::number(it.value().size()) + QLatin1Char(' ') +
                         QString::fromLatin1(
                             QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex().left(8));
        return lines;
    }

    QMap<QString, QByteArray> originals;
};

}  // namespace

// The chains run on a folder of no document, and on the folder open in the
// window, whose jobs take the document's pictures: there each picture the
// document holds is in the folder after every job (the stamp's JPEG file
// written from a.png stands for it), so the next job finds it.
TEST_F(ChainsTest, EveryOriginalComesBackAfterAnyChainOfJobs) {
    for (const bool open : {false, true}) {
        for (const std::vector<int>& chain : Chains()) {
            QStringList codes;
            for (int j : chain) codes << QLatin1String(Jobs()[size_t(j)].code);
            SCOPED_TRACE(codes.join(QStringLiteral(" -> ")).toStdString() + (open ? " (the folder open)" : ""));
            ASSERT_NO_FATAL_FAILURE(FreshFolder());
            if (open) MakeDocument(QStringList(originals.keyBegin(), originals.keyEnd()), {});
            for (int j : chain) {
                const Job& job = Jobs()[size_t(j)];
                port.reports.clear();
                notices.clear();
                job.run(folder());
                ASSERT_TRUE(WaitForJobs());
                EXPECT_TRUE(port.reports.isEmpty()) << job.code << ": " << Reports().toStdString();
                for (const QString& notice : job.notices)
                    EXPECT_TRUE(notices.contains(notice)) << job.code << ": " << notices.join(',').toStdString();
                if (open) {
                    for (const MyImageItemRef& item : RizadiFichiers::MyImageFiles)
                        EXPECT_TRUE(item->Chemin.Exists())
                            << job.code << ": " << item->Chemin.AbsolutePath().toStdString();
                }
            }
            port.reports.clear();
            notices.clear();
            RizadiInterface::MakeRestoreAll(folder());
            ASSERT_TRUE(WaitForJobs());
            EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
            // (The open folder is read again after the restore.)
            notices.removeAll(QStringLiteral("Folder read"));
            EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});

            // Which originals a rename took along: those still in the folder
            // under their own names then (the stamp moves an original it keeps
            // first, of another name than its JPEG file, out of the folder; in
            // the open folder, that JPEG file is the document's picture
            // whatever the stamp kept).
            bool backedUp = false;
            QSet<QString> renamed, inFolder(originals.keyBegin(), originals.keyEnd());
            for (int j : chain) {
                const QByteArray code = Jobs()[size_t(j)].code;
                if (code == "MKCP" && (open || !backedUp)) inFolder.intersect({QStringLiteral("p0.jpg")});
                if (code == "RIMG") renamed.unite(inFolder);
                backedUp = backedUp || code != "RIMG";
            }
            QMap<QString, QByteArray> pictures = Snapshot(pics);
            // The site's own files beside the pictures, and the rename's
            // descriptions, are not the restore's to take away.
            for (const QString site : {"index.html", "html", "mini", "files", "descriptions.plist"})
                for (const QString& key : pictures.keys())
                    if (key == site || key.startsWith(site + QLatin1Char('/'))) pictures.remove(key);
            EXPECT_FALSE(exists("originals"));
            EXPECT_EQ(pictures.size(), originals.size()) << QStringList(pictures.keys()).join(", ").toStdString();
            for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
                const QString ext = QFileInfo(it.key()).suffix();
                const QString back = pictures.key(it.value());
                EXPECT_FALSE(back.isEmpty()) << it.key().toStdString() << " is not back";
                if (renamed.contains(it.key()))
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ren0[1-9]\\.") + ext + '$').match(back).hasMatch())
                        << it.key().toStdString() << " is back as " << back.toStdString();
                else
                    EXPECT_EQ(back, it.key());
            }
        }
    }
}

namespace {

// The folder after a stamp or a resize, the record made unusable, a rename
// asked, the record mended, and a restore.
class RefusedRenameTest : public ChainsTest {
protected:
    void TearDown() override {
        framework::SetAtomicWriteFaultForTesting({});
        ChangeNameImages::StopForTesting = nullptr;
        ChainsTest::TearDown();
    }
    QString record() const { return pictures::rewriteRecordPath(path("originals")); }
    // A rename that must rename nothing: the folder and the originals folder
    // stay as they are, the report names the record with why, and no notice
    // says the pictures were renamed.
    void RenameRenamesNothing(const char* why) {
        const QStringList before = Listing(pics);
        port.reports.clear();
        notices.clear();
        RizadiInterface::MakeNames(folder(), QStringLiteral("ren"));
        ASSERT_TRUE(WaitForJobs());
        EXPECT_EQ(Listing(pics), before);
        EXPECT_TRUE(Reports().contains(record())) << Reports().toStdString();
        EXPECT_TRUE(Reports().contains(QLatin1String(why))) << Reports().toStdString();
        EXPECT_TRUE(Reports().contains(QStringLiteral("no picture of ") + pics + QStringLiteral(" was renamed")))
            << Reports().toStdString();
        EXPECT_FALSE(Reports().contains(QStringLiteral("a restore will leave"))) << Reports().toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed"))) << notices.join(',').toStdString();
    }
    // Every original back under its own name, and nothing else.
    void EveryOriginalBack() {
        ASSERT_NO_FATAL_FAILURE(RestoreWithSuccess());
        QMap<QString, QByteArray> after = Snapshot(pics);
        after.remove(QStringLiteral("descriptions.plist"));
        EXPECT_TRUE(after == originals) << Listing(pics).join(", ").toStdString();
    }
};

const Job& JobOf(const char* code) {
    for (const Job& job : Jobs())
        if (QByteArray(job.code) == code) return job;
    throw std::out_of_range(code);
}

}  // namespace

// The record with a second name, as a link, or larger than the program
// reads: the rename checks it before it renames anything, and renames
// nothing (a stamped JPEG file written from a PNG would lose its original
// otherwise). Once the record is mended, every original comes back.
TEST_F(RefusedRenameTest, ARenameTheRecordCannotFollowRenamesNothing) {
    const QString outside = tmp.path() + QStringLiteral("/outside");
    const struct Kind {
        const char* what;
        std::function<void()> spoil;  // the record as it must not be used
        const char* why;
    } kinds[] = {
        {"a symbolic link",
         [&] {
             ASSERT_TRUE(QFile::rename(record(), outside));
             ASSERT_TRUE(QFile::link(outside, record()));
         },
         "it is a symbolic link"},
        {"a second name",
         [&] {
             ASSERT_TRUE(QFile::rename(record(), outside));
             ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(record()).constData()), 0);
         },
         "it has another name too (a hard link)"},
        {"over 64 MB",
         [&] {
             // (Its end a hole of the file system: only its size counts.)
             QFile file(record());
             ASSERT_TRUE(file.resize(qint64(65) << 20));
         },
         "it is larger than the 64 MB"},
    };
    for (const char* first : {"MKCP", "RSZI"}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(testing::Message() << first << ", the record " << kind.what);
            ASSERT_NO_FATAL_FAILURE(FreshFolder());
            QFile::remove(outside);
            JobOf(first).run(folder());
            ASSERT_TRUE(WaitForJobs());
            const QByteArray sound = testsupport::readFile(record());
            ASSERT_FALSE(sound.isEmpty());
            kind.spoil();
            ASSERT_NO_FATAL_FAILURE(RenameRenamesNothing(kind.why));

            // The record mended: every original comes back.
            ASSERT_TRUE(QFile::remove(record()));
            ASSERT_TRUE(testsupport::writeFile(record(), sound));
            ASSERT_NO_FATAL_FAILURE(EveryOriginalBack());
        }
    }
}

// A record the user may only read: the rename and the restore leave it as it
// is (the same file, its bytes, its permissions), renaming and restoring
// nothing, as the stamp and the resize do. Once it may be written again,
// every original comes back.
TEST_F(RefusedRenameTest, AReadOnlyRecordIsLeftAsItIsByTheRenameAndTheRestore) {
    if (testsupport::ranWherePermissionsBind()) return;
    for (const char* first : {"MKCP", "RSZI"}) {
        SCOPED_TRACE(first);
        ASSERT_NO_FATAL_FAILURE(FreshFolder());
        JobOf(first).run(folder());
        ASSERT_TRUE(WaitForJobs());
        const QFileDevice::Permissions readOnly =
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(record(), readOnly));
        struct stat at {};
        ASSERT_EQ(::lstat(QFile::encodeName(record()).constData(), &at), 0);
        ASSERT_NO_FATAL_FAILURE(RenameRenamesNothing("Permission denied"));

        const QStringList before = Listing(pics);
        port.reports.clear();
        notices.clear();
        RizadiInterface::MakeRestoreAll(folder());
        ASSERT_TRUE(WaitForJobs());
        EXPECT_EQ(Listing(pics), before);
        EXPECT_TRUE(Reports().contains(record()) && Reports().contains(QStringLiteral("Permission denied")))
            << Reports().toStdString();
        EXPECT_TRUE(notices.isEmpty()) << notices.join(',').toStdString();
        struct stat now {};
        ASSERT_EQ(::lstat(QFile::encodeName(record()).constData(), &now), 0);
        EXPECT_EQ(now.st_ino, at.st_ino);
        EXPECT_EQ(now.st_mode & 07777, 0444u);

        ASSERT_TRUE(QFile::setPermissions(record(), readOnly | QFileDevice::WriteOwner));
        ASSERT_NO_FATAL_FAILURE(EveryOriginalBack());
    }
}

// A rename on a disk too full for the record to take the new names (the
// descriptions neither): every picture, and every backup, gets its old name
// back, the report says why, and no notice says the pictures were renamed;
// so once there is room, a restore brings every original back. The same
// when the rename was cut short and is finished at the next start.
TEST_F(RefusedRenameTest, ARenameWhoseRecordCannotBeWrittenIsTakenBack) {
    const auto diskFull = [](const QString& target) {
        const QString name = QFileInfo(target).fileName();
        return name == QLatin1String(".quillary-rewrites") || name == QLatin1String("descriptions.plist");
    };
    for (const char* first : {"MKCP", "RSZI"}) {
        for (const bool cutShort : {false, true}) {
            SCOPED_TRACE(testing::Message() << first << (cutShort ? ", the rename cut short" : ""));
            ASSERT_NO_FATAL_FAILURE(FreshFolder());
            JobOf(first).run(folder());
            ASSERT_TRUE(WaitForJobs());
            const QStringList before = Listing(pics);
            port.reports.clear();
            notices.clear();
            framework::SetAtomicWriteFaultForTesting(diskFull);
            QString report;
            if (cutShort) {
                // Stopped after its second move, as a kill would stop it.
                ChangeNameImages::StopForTesting = [](int made) { return made == 2; };
                RizadiInterface::MakeNames(folder(), QStringLiteral("ren"));
                ASSERT_TRUE(WaitForJobs());
                ChangeNameImages::StopForTesting = nullptr;
                ASSERT_NE(Listing(pics), before);
                report = ChangeNameImages::FinishInterruptedRenames().join(QLatin1Char('\n'));
            } else {
                RizadiInterface::MakeNames(folder(), QStringLiteral("ren"));
                ASSERT_TRUE(WaitForJobs());
                report = Reports();
                EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed"))) << notices.join(',').toStdString();
            }
            framework::SetAtomicWriteFaultForTesting({});
            EXPECT_EQ(Listing(pics), before);
            EXPECT_TRUE(report.contains(QStringLiteral("so every picture was given its old name back")))
                << report.toStdString() << Listing(pics).join(", ").toStdString();
            EXPECT_TRUE(renaming::RenamesUnderWay().isEmpty());
            ASSERT_NO_FATAL_FAILURE(EveryOriginalBack());
        }
    }
}
