// A rename of resized pictures cut short at each of its steps, by kill -9 or
// by SIGTERM, then the next start of the program and a restore: every
// original comes back byte for byte, under its picture's new name. And the
// jobs that back pictures up before they rewrite them, killed between a
// backup taking its name and the record noting it: the restore knows each
// such backup for the program's own.
#include "AppTestSupport.h"

#include "framework/AtomicFile.h"
#include "framework/TemporaryFiles.h"
#include "framework/Thread.h"
#include "jobs/ChangeNameImages.h"
#include "jobs/CopyrightJob.h"
#include "jobs/FolderJobs.h"
#include "jobs/JobLaunchers.h"
#include "jobs/RenameJournal.h"
#include "platform/Notices.h"
#include "settings/Preferences.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QThreadPool>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <functional>

namespace {

bool WaitForJobs() {
    return testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0 && FolderJobs::Waiting() == 0; });
}

// How the program ends when SIGTERM reaches it (its handler runs from the
// event loop, that is at a job's yield): the end the system asked for, then
// nothing more.
[[noreturn]] void EndAsOnSigterm() {
    const int code = App::Instance().Terminate();
    framework::RemoveUnfinishedTemporaryFiles(/*stop=*/true);
    ::_exit(code);
}

[[noreturn]] void KillNine() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(99);  // never reached
}

class RenameCutShortTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::Instance().SetResourcesFolder(SourceResources());
        App::Instance()._Startup();
        DeclareLib::SetNoticeObserver([this](const QString& name, const QString&, const QString&) { notices << name; });
    }
    void TearDown() override {
        WaitForJobs();
        DeclareLib::SetNoticeObserver({});
        ChangeNameImages::StopForTesting = nullptr;
        renaming::AfterPictureMovedForTesting = nullptr;
        framework::SetAtomicWriteFaultForTesting({});
    }
    // The settings of a folder opened in the program: the default ones, the
    // resize to 50 pixels, the numbers of one digit from 9.
    static void FolderSettings() {
        RizadiFichiers::PrefsParDefaut();
        RizadiFichiers::SettingsParDefaut();
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        RizadiStrings::TailleAll = 50;
        RizadiStrings::Size4Pics = 2;
        RizadiStrings::NumChiffres = 1;
        RizadiStrings::StartNumbering = 9;
    }

    // A restore of `pics` that asks nothing and says it restored all.
    void RestoreSaysAllAreBack(const QString& pics) {
        notices.clear();
        port.questions.clear();
        RizadiInterface::MakeRestoreAll(framework::FolderItem(pics));
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(port.questions.isEmpty()) << port.questions.value(0).message.toStdString() << ": "
                                              << port.questions.value(0).explanation.toStdString();
        EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
    }

    PrivateDataHome home;
    RecordingPort port;
    QStringList notices;
};

// Runs `job` in a child process that `arm` prepares to be cut short; how
// the child ended (its wait status).
int JobInAChild(const std::function<void()>& arm, const std::function<void()>& job) {
    // The child has this thread alone: the pools' threads are ended first,
    // so that none is missing there (the end on SIGTERM waits for them).
    for (QThreadPool* pool : {QThreadPool::globalInstance(), framework::FileSystemPool()}) pool->waitForDone();
    const pid_t child = testsupport::forkOnceThePoolsThreadsAreGone();
    if (child == 0) {
        // The bus connection's thread is not in the child: the notices
        // reach the observer alone.
        RizadiErreurs::MyGrowl = nullptr;
        arm();
        job();
        WaitForJobs();
        ::_exit(3);  // the job ran to its end: not cut short
    }
    int status = 0;
    for (const QDeadlineTimer bound(2 * testsupport::kPatience); !bound.hasExpired();) {
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// The jobs that rewrite pictures, as asked for a folder.
void Stamp(const QString& pics) {
    RizadiFichiers::CopyrightString = QStringLiteral("(c) Ann");
    RizadiInterface::MakeAddCopyright(framework::FolderItem(pics), QStringLiteral("(c) Ann"));
}
void Resize(const QString& pics) { RizadiInterface::MakeResize(framework::FolderItem(pics)); }
void Site(const QString& pics) {
    RizadiStrings::ResizeImagesWhileAll = true;
    RizadiInterface::MakePages(framework::FolderItem(pics), false);
}

// Pictures of those names in `pics` (a GIF for ".gif"), each of its own
// size and colour; their bytes by name.
QMap<QString, QByteArray> MakePictures(const QString& pics, const QStringList& names) {
    QMap<QString, QByteArray> bytes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString file = pics + QLatin1Char('/') + names[i];
        const bool made = file.endsWith(QLatin1String(".gif"))
                              ? testsupport::writeFile(file, testsupport::stripedGif(180, 120))
                              : testsupport::makePicture(file, 160 + 20 * int(i), 120, QColor(40 * int(i), 90, 200));
        EXPECT_TRUE(made) << file.toStdString();
        bytes[names[i]] = testsupport::readFile(file);
    }
    return bytes;
}

}  // namespace

TEST_F(RenameCutShortTest, EachStepCutByKillOrSigtermIsFinishedAtTheNextStartAndEveryOriginalComesBack) {
    // In the folder's order H10, H11, H9 take H9, H10, H11: a cycle of three,
    // so H10.jpg steps aside under a private name first; x.png takes the
    // free name H12.png. The moves: H10 -> private, H11 -> H10, H9 -> H11,
    // private -> H9, x -> H12, each picture followed by its backup.
    const QStringList names{"H10.jpg", "H11.jpg", "H9.jpg", "x.png"};
    const QMap<QString, QString> newNames{
        {"H10.jpg", "H9.jpg"}, {"H11.jpg", "H10.jpg"}, {"H9.jpg", "H11.jpg"}, {"x.png", "H12.png"}};
    enum class End { Kill, Sigterm };
    struct Case {
        const char* what;
        End end;
        int pictureMoved;  // cut right after the n-th move of a picture, before its backup (0: not there)
        int yieldAfter;    // cut at the yield after that many moves (-1: not there; 0: before the first)
        bool inRecord;     // cut while the originals' record is written under its new names
    };
    const Case cases[] = {
        {"kill -9 before the first move", End::Kill, 0, 0, false},
        {"kill -9 between a picture going aside in the cycle and its backup", End::Kill, 1, -1, false},
        {"kill -9 between a picture taking a name of the cycle and its backup", End::Kill, 2, -1, false},
        {"kill -9 between a picture leaving its private name and its backup", End::Kill, 4, -1, false},
        {"kill -9 between a picture taking a free name and its backup", End::Kill, 5, -1, false},
        {"kill -9 after the cycle's first step", End::Kill, 0, 1, false},
        {"kill -9 in the record's rewrite", End::Kill, 0, -1, true},
        {"SIGTERM after the cycle's first step", End::Sigterm, 0, 1, false},
        {"SIGTERM in the cycle", End::Sigterm, 0, 3, false},
        {"SIGTERM after the cycle", End::Sigterm, 0, 4, false},
        {"SIGTERM after the last move, before the record", End::Sigterm, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const QString pics = tmp.path() + QStringLiteral("/Pics");
        ASSERT_TRUE(QDir().mkpath(pics));
        QMap<QString, QByteArray> originals;  // by the new name
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString file = pics + QLatin1Char('/') + names[i];
            ASSERT_TRUE(testsupport::makePicture(file, 160 + 20 * int(i), 120, QColor(40 * int(i), 90, 200)));
            originals[newNames[names[i]]] = testsupport::readFile(file);
        }
        FolderSettings();
        RizadiInterface::MakeResize(framework::FolderItem(pics));
        ASSERT_TRUE(WaitForJobs());
        for (const QString& name : names)
            ASSERT_NE(testsupport::readFile(pics + QLatin1Char('/') + name), originals[newNames[name]]) << "resized";
        ASSERT_TRUE(port.questions.isEmpty()) << port.questions.value(0).message.toStdString();

        const auto rename = [&] { RizadiInterface::MakeNames(framework::FolderItem(pics), QStringLiteral("H")); };
        const int status = JobInAChild([&] {
            renaming::AfterPictureMovedForTesting = [&c, moved = 0](const QString&, bool backupToFollow) mutable {
                if (++moved == c.pictureMoved && backupToFollow) KillNine();
            };
            ChangeNameImages::StopForTesting = [&](int made) {
                if (made != c.yieldAfter) return false;
                if (c.end == End::Kill) KillNine();
                EndAsOnSigterm();
            };
            if (c.inRecord)
                framework::SetAtomicWriteFaultForTesting([](const QString& target) {
                    if (QFileInfo(target).fileName() == QLatin1String(".quillary-rewrites")) KillNine();
                    return false;
                });
        }, rename);
        if (c.end == End::Kill)
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_TRUE(QFileInfo::exists(pics + QStringLiteral("/.quillary-renaming"))) << "cut while under way";

        // The next start, before any folder or document is opened: no
        // settings are read yet.
        RizadiFichiers::OriginalsFolderName.clear();
        App::Instance().Event_Open();
        EXPECT_TRUE(port.questions.isEmpty()) << port.questions.value(0).message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pics + QStringLiteral("/.quillary-renaming")));
        EXPECT_TRUE(renaming::RenamesUnderWay().isEmpty());
        QStringList pictures = QDir(pics).entryList(QDir::Files | QDir::Hidden);
        pictures.removeAll(QStringLiteral("descriptions.plist"));
        QStringList expected = originals.keys();
        pictures.sort();
        expected.sort();
        EXPECT_EQ(pictures, expected);
        // Each backup beside its picture, under the same name.
        for (auto it = originals.cbegin(); it != originals.cend(); ++it)
            EXPECT_EQ(testsupport::readFile(pics + QStringLiteral("/originals/") + it.key()), it.value())
                << it.key().toStdString();

        // The folder opened, and every original restored.
        FolderSettings();
        ASSERT_NO_FATAL_FAILURE(RestoreSaysAllAreBack(pics));
        for (auto it = originals.cbegin(); it != originals.cend(); ++it)
            EXPECT_EQ(testsupport::readFile(pics + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(QFileInfo::exists(pics + QStringLiteral("/originals")));
        port.questions.clear();
    }
}

// Resize, copyright stamp and the site's resize step killed after backups
// took their names in the originals folder but before the record noted them
// (the first backups of the run, or a later one after the first were
// noted), on JPEGs, a ".jpeg", a PNG and a GIF; then the next start, the
// other job (the stamp after a resize or the site, the resize after a
// stamp), and a restore: every original is back byte for byte, nothing the
// program wrote over them stays (the stamp writes a ".jpeg", a PNG and a GIF
// as a JPEG of another name), nothing is named foreign, and the restore
// says it restored them all.
TEST_F(RenameCutShortTest, BackupsMadeButNotYetNotedAreTheProgramsOwnAfterAKill) {
    const auto resize = Resize, stamp = Stamp, site = Site;
    const struct Case {
        const char* what;
        std::function<void(const QString& pics)> job, next;
        int notesBefore;  // the backups' notes written before the kill
    } cases[] = {
        {"a resize, cut before its first note, then a stamp", resize, stamp, 0},
        {"a resize, cut before its second note, then a stamp", resize, stamp, 1},
        {"a copyright stamp, cut before its first note, then a resize", stamp, resize, 0},
        {"a copyright stamp, cut before its first rewrite is noted, then a resize", stamp, resize, 1},
        {"the site's resize step, cut before its first note, then a stamp", site, stamp, 0},
    };
    const QStringList names{"a.jpg", "b.png", "c.jpg", "it's a path.jpeg", "small dune.gif"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const QString pics = tmp.path() + QStringLiteral("/Pics");
        const QString originals = pics + QStringLiteral("/originals");
        ASSERT_TRUE(QDir().mkpath(pics));
        const QMap<QString, QByteArray> bytes = MakePictures(pics, names);
        FolderSettings();
        int notes = 0;
        const int status = JobInAChild(
            [&] {
                // The record is opened for a backup's note once the backup
                // has its name: the kill comes then.
                framework::SetAtomicWriteFaultForTesting([&](const QString& target) {
                    if (QFileInfo(target).fileName() != QLatin1String(".quillary-rewrites")) return false;
                    const QStringList backups = QDir(originals).entryList(names, QDir::Files);
                    if (!backups.isEmpty() && notes++ == c.notesBefore) KillNine();
                    return false;
                });
            },
            [&] { c.job(pics); });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_FALSE(QDir(originals).entryList(names, QDir::Files).isEmpty()) << "a backup has its name";
        for (const QString& name : names)
            ASSERT_EQ(testsupport::readFile(pics + QLatin1Char('/') + name), bytes[name]) << "not rewritten yet";

        // The next start, the other job, then the restore.
        App::Instance().Event_Open();
        FolderSettings();
        port.questions.clear();
        c.next(pics);
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(port.questions.isEmpty()) << port.questions.value(0).explanation.toStdString();
        ASSERT_NO_FATAL_FAILURE(RestoreSaysAllAreBack(pics));
        for (const QString& name : names)
            EXPECT_EQ(testsupport::readFile(pics + QLatin1Char('/') + name), bytes[name]) << name.toStdString();
        // The pictures alone: nothing the program wrote over them stays
        // (the pages of the site are its own, beside them).
        QStringList pictures = QDir(pics).entryList(QDir::Files | QDir::Hidden);
        pictures.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".html")); });
        QStringList expected = names;
        pictures.sort();
        expected.sort();
        EXPECT_EQ(pictures.join(QStringLiteral(", ")), expected.join(QStringLiteral(", ")));
        EXPECT_FALSE(QFileInfo::exists(originals)) << QDir(originals).entryList(QDir::AllEntries | QDir::Hidden)
                                                          .join(' ').toStdString();
        port.questions.clear();
    }
}

// Chains of three jobs (the stamp, the resize, the site, the rename: every
// order of three of them, and the stamp, the resize or the site run twice),
// the middle one killed by kill -9 part way (the resizes, stamp and site
// after three or eight of their writes in the folder or its originals, the
// rename after one or four of its moves); then the next start, the last
// job, and a
// restore: every original is back byte for byte (under a new name where a
// rename took it along), nothing the program wrote stays beside them, the
// originals folder goes, and the restore says it restored them all.
TEST_F(RenameCutShortTest, AChainWithItsMiddleJobKilledStillRestoresEveryOriginal) {
    const std::function<void(const QString&)> jobs[] = {
        Stamp, Resize, Site,
        [](const QString& pics) { RizadiInterface::MakeNames(framework::FolderItem(pics), QStringLiteral("ren")); },
    };
    const char* const codes[] = {"MKCP", "RSZI", "MKPG", "RIMG"};
    constexpr int kRename = 3;
    std::vector<std::array<int, 3>> chains;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c)
                if (a != b && b != c && a != c) chains.push_back({a, b, c});
    chains.push_back({2, 0, 2});
    chains.push_back({1, 0, 1});
    chains.push_back({0, 3, 0});
    const QStringList names{"p0.jpg", "p1.jpeg", "p2.png", "p3.gif"};
    for (const auto& chain : chains)
        for (const int cut : {3, 8}) {
            SCOPED_TRACE(testing::Message() << codes[chain[0]] << " -> " << codes[chain[1]] << " (killed at " << cut
                                            << ") -> " << codes[chain[2]]);
            QTemporaryDir tmp;
            const QString pics = tmp.path() + QStringLiteral("/Pics");
            const QString originals = pics + QStringLiteral("/originals");
            ASSERT_TRUE(QDir().mkpath(pics));
            QMap<QString, QByteArray> bytes = MakePictures(pics, names);
            // Each resize smaller than the one before, so that each has
            // pictures to write.
            FolderSettings();
            RizadiStrings::TailleAll = 120;
            jobs[chain[0]](pics);
            ASSERT_TRUE(WaitForJobs());
            RizadiStrings::TailleAll = 80;
            std::atomic<int> writes{0};
            const int status = JobInAChild(
                [&] {
                    if (chain[1] == kRename) {
                        ChangeNameImages::StopForTesting = [cut](int made) {
                            return made == cut / 2 && (KillNine(), true);
                        };
                        return;
                    }
                    // The kill comes at the third write into the folder or its
                    // originals folder (not the site's own pages), or at the
                    // site's index page, written last, when there are fewer.
                    framework::SetAtomicWriteFaultForTesting([&](const QString& target) {
                        const QString in = QFileInfo(target).absolutePath();
                        if (target == pics + QStringLiteral("/index.html") ||
                            ((in == pics || in == originals) && !target.endsWith(QLatin1String(".html")) &&
                             ++writes == cut))
                            KillNine();
                        return false;
                    });
                },
                [&] { jobs[chain[1]](pics); });
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

            // The next start, the last job, then the restore.
            App::Instance().Event_Open();
            FolderSettings();
            port.questions.clear();
            jobs[chain[2]](pics);
            ASSERT_TRUE(WaitForJobs());
            EXPECT_TRUE(port.questions.isEmpty()) << port.questions.value(0).explanation.toStdString();
            ASSERT_NO_FATAL_FAILURE(RestoreSaysAllAreBack(pics));
            // The pictures alone beside the site's own files and the rename's
            // descriptions; each original once, with its own ending.
            QStringList pictures = QDir(pics).entryList(QDir::Files | QDir::Hidden);
            pictures.removeIf([](const QString& name) {
                return name.endsWith(QLatin1String(".html")) || name == QLatin1String("descriptions.plist");
            });
            EXPECT_EQ(pictures.size(), names.size()) << pictures.join(QStringLiteral(", ")).toStdString();
            for (const QString& name : names) {
                const QString ending = QLatin1Char('.') + QFileInfo(name).suffix();
                const auto back = std::find_if(pictures.cbegin(), pictures.cend(), [&](const QString& p) {
                    return testsupport::readFile(pics + QLatin1Char('/') + p) == bytes[name];
                });
                if (back == pictures.cend()) {
                    ADD_FAILURE() << name.toStdString() << " is not back";
                    continue;
                }
                EXPECT_TRUE(*back == name || (back->startsWith(QLatin1String("ren")) && back->endsWith(ending)))
                    << name.toStdString() << " is back as " << back->toStdString();
            }
            EXPECT_FALSE(QFileInfo::exists(originals))
                << QDir(originals).entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
            port.questions.clear();
        }
}
