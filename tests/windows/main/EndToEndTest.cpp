// The real program, started screenless with a home of its own on the test's
// session bus, asked over the bus to make the site of a folder: the site is
// on disk and the completion notice reaches the desktop notification service.
#include "RecordingNotifications.h"
#include "framework/TemporaryFiles.h"
#include "plist/plistFile.h"
#include "plist/plistFiles.h"

#include "plist/HostileLists.h"
#include "support/HtmlCheck.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

QString ProgramPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/quillary"); }

// The number of notices of that name received so far.
int NoticesNamed(const RecordingNotifications& notices, const char* name) {
    int n = 0;
    for (const RecordedNotice& notice : notices.received)
        if (notice.name == QLatin1String(name)) ++n;
    return n;
}

// Sends the request the way a script does; gives the reply (or the error).
QDBusMessage Send(const QString& cls, const QString& id, const QMap<QString, QString>& params) {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("com.tervane.quillary"), QStringLiteral("/AppleEvents"),
                                       QStringLiteral("com.tervane.quillary.AppleEvents"), QStringLiteral("Send"));
    call << cls << id << QVariant::fromValue(params);
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, testsupport::kPatienceMs);
    // The event loop keeps serving the notification service meanwhile.
    testsupport::waitUntil([&] { return pending.isFinished(); });
    return pending.reply();
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo(ProgramPath()).isExecutable())
            GTEST_SKIP() << "the program is not built: build the target quillary first";
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus in this run";
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"home", "home/.local/share", "home/.config", "home/.cache", "pics"})
            ASSERT_TRUE(QDir(root.path()).mkpath(sub));
        pics = root.path() + "/pics";
        ASSERT_TRUE(testsupport::makePicture(pics + "/Beach.jpg", 320, 240, QColor(30, 120, 200)));
        ASSERT_TRUE(testsupport::makePicture(pics + "/forest.png", 200, 300, QColor(40, 160, 60)));
        ASSERT_TRUE(testsupport::makePicture(pics + "/Sunset.jpg", 400, 200, QColor(220, 110, 30)));
        ASSERT_TRUE(notices.registered());
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            // SIGTERM ends the program without a question; a second one
            // and then a kill only if it did not.
            program.terminate();
            program.waitForFinished(1000);
            program.terminate();
            if (!program.waitForFinished(10000)) program.kill();
            program.waitForFinished(5000);
        }
    }

    // `oneCore`: the program may run on one processor only (as on a machine
    // with one core), so its thread pool has a single thread.
    void StartProgram(const QStringList& arguments = {}, bool oneCore = false) {
        QProcessEnvironment env = testsupport::ProgramEnvironment();
        env.insert("HOME", root.path() + "/home");
        env.insert("XDG_DATA_HOME", root.path() + "/home/.local/share");
        env.insert("XDG_CONFIG_HOME", root.path() + "/home/.config");
        env.insert("XDG_CACHE_HOME", root.path() + "/home/.cache");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const QString& name : withoutVariables) env.remove(name);
        for (auto it = withVariables.cbegin(); it != withVariables.cend(); ++it) env.insert(it.key(), it.value());
        program.setProcessEnvironment(env);
        program.setProgram(ProgramPath());
        program.setArguments(arguments);
        if (permissionsBind && !oneCore) program.setChildProcessModifier([] { testsupport::dropPermissionOverride(); });
        if (oneCore) {
            program.setChildProcessModifier([] {
                cpu_set_t allowed;
                CPU_ZERO(&allowed);
                if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
                for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                    if (!CPU_ISSET(cpu, &allowed)) continue;
                    cpu_set_t one;
                    CPU_ZERO(&one);
                    CPU_SET(cpu, &one);
                    ::sched_setaffinity(0, sizeof one, &one);
                    return;
                }
            });
        }
        program.start();
        ASSERT_TRUE(program.waitForStarted(testsupport::kPatienceMs));
    }

    // Waits until the program owns its name on the bus; the reply of the request.
    QDBusMessage SendWhenReady(const QString& cls, const QString& id, const QMap<QString, QString>& params) {
        testsupport::waitUntil([&] {
            return program.state() == QProcess::NotRunning ||
                   QDBusConnection::sessionBus().interface()->isServiceRegistered("com.tervane.quillary");
        });
        return Send(cls, id, params);
    }

    QString Output() { return QString::fromUtf8(program.readAllStandardError()); }

    // A second picture folder beside the first, of two photographs.
    QString MakeSecondFolder() {
        const QString other = root.path() + "/other";
        EXPECT_TRUE(testsupport::makePhotograph(other + "/b1.jpg", 640, 480, 11));
        EXPECT_TRUE(testsupport::makePhotograph(other + "/b2.jpg", 480, 640, 12));
        return other;
    }

    // Sends a request once the program is on the bus and waits until its
    // `count`th notice named `notice` has come, a report was shown or the
    // program ended; what it wrote meanwhile is added to `errors`.
    void AskAndAwaitNotice(const char* id, const QMap<QString, QString>& params, const char* notice, int count,
                           QString& errors) {
        const QDBusMessage reply = SendWhenReady("QuLa", id, params);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            errors += Output();
            return NoticesNamed(notices, notice) == count || errors.contains("An error") ||
                   program.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
        ASSERT_EQ(NoticesNamed(notices, notice), count) << id << ": " << errors.toStdString();
    }

    // How the program ended, once it has: the signal that stopped it or
    // the code it quit with.
    std::string Ended() const {
        if (program.state() != QProcess::NotRunning) return {};
        if (program.exitStatus() == QProcess::CrashExit) {
            const int signal = program.exitCode();
            const char* name = ::sigabbrev_np(signal);
            return "the program was stopped by signal " + std::to_string(signal) + " (SIG" + (name ? name : "?") +
                   ")\n";
        }
        return "the program quit with code " + std::to_string(program.exitCode()) + "\n";
    }

    QTemporaryDir root;
    QString pics;
    RecordingNotifications notices;
    QProcess program;
    // Variables of the test's environment the program does not get.
    QStringList withoutVariables;
    // Variables the program gets besides the test's.
    QMap<QString, QString> withVariables;
    // The program is started without the power to pass over file
    // permissions (as root: so that they bind it as they bind a user).
    bool permissionsBind = false;
};

TEST_F(EndToEnd, SiteOfAFolderMadeOnRequestOverTheBus) {
    StartProgram();
    const QDBusMessage reply = SendWhenReady("QuLa", "MKPG", {{"----", pics}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString() << Output().toStdString();
    ASSERT_EQ(reply.arguments().size(), 1);
    EXPECT_TRUE(reply.arguments().first().toBool());

    // The completion notice ends the run.
    const bool noticed = testsupport::waitUntil([&] {
        for (const RecordedNotice& n : notices.received)
            if (n.name == "Make all completed") return true;
        return program.state() == QProcess::NotRunning;
    });
    ASSERT_TRUE(noticed);
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();
    const RecordedNotice done = [&] {
        for (const RecordedNotice& n : notices.received)
            if (n.name == "Make all completed") return n;
        return RecordedNotice{};
    }();
    EXPECT_EQ(done.appName, "Quillary");
    EXPECT_FALSE(done.summary.isEmpty());

    // The site: the index page, one page per picture, one thumbnail per picture.
    const QString index = pics + "/index.html";
    ASSERT_TRUE(QFileInfo(index).isFile());
    const QByteArray indexPage = testsupport::readFile(index);
    EXPECT_TRUE(indexPage.contains("<html") || indexPage.contains("<HTML")) << indexPage.left(200).toStdString();

    QStringList files;
    QDirIterator it(pics, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(pics).relativeFilePath(it.next());
    for (const QString base : {"Beach", "forest", "Sunset"}) {
        const QStringList pages = files.filter(QRegularExpression("(^|/)" + base + "\\.html$"));
        EXPECT_EQ(pages.size(), 1) << base.toStdString() << " pages: " << files.join(' ').toStdString();
        const QStringList thumbs = files.filter(QRegularExpression("(^|/)" + base + "\\w*\\.jpg$"))
                                       .filter(QRegularExpression("/"));  // inside a folder, not the picture itself
        ASSERT_FALSE(thumbs.isEmpty()) << base.toStdString() << ": " << files.join(' ').toStdString();
        for (const QString& thumb : thumbs) {
            if (thumb.startsWith("originals/")) continue;
            QImage image(pics + "/" + thumb);
            EXPECT_FALSE(image.isNull()) << thumb.toStdString();
            EXPECT_LE(qMax(image.width(), image.height()), 400) << thumb.toStdString();
            // The index page shows the thumbnail and links the picture's page.
            EXPECT_TRUE(indexPage.contains(thumb.toUtf8())) << thumb.toStdString();
        }
        if (!pages.isEmpty()) {
            EXPECT_TRUE(indexPage.contains(pages.first().toUtf8())) << pages.first().toStdString();
        }
    }
    // The pictures themselves are still there, readable.
    for (const char* name : {"Beach.jpg", "forest.png", "Sunset.jpg"})
        EXPECT_FALSE(QImage(pics + "/" + name).isNull()) << name;

    // Start-up prepared the program's files in its own home.
    EXPECT_TRUE(QFileInfo(root.path() + "/home/.local/share/Tervane/com.tervane.quillary.plist").isFile());
    EXPECT_TRUE(QFileInfo(root.path() + "/home/.local/share/Tervane/Quillary/lightbox2").isDir());

    // Asked once to end, the program ends normally, though the document
    // has unsaved changes: nobody is there to answer a question.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(testsupport::kPatienceMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(EndToEnd, SitesOfTwoFoldersAskedAtOnceAreMadeOnOneCore) {
    const QString second = root.path() + "/second";
    ASSERT_TRUE(testsupport::makePicture(second + "/Harbour.jpg", 900, 600, QColor(70, 90, 160)));
    ASSERT_TRUE(testsupport::makePicture(second + "/Dunes.jpg", 600, 900, QColor(210, 180, 120)));
    StartProgram({}, /*oneCore=*/true);
    // The program runs on one processor only.
    const QByteArray status = testsupport::readFile(QStringLiteral("/proc/%1/status").arg(program.processId()));
    const qsizetype at = status.indexOf("Cpus_allowed_list:");
    ASSERT_GE(at, 0);
    const QByteArray cpus = status.mid(at + 18, status.indexOf('\n', at) - at - 18).trimmed();
    ASSERT_FALSE(cpus.contains('-') || cpus.contains(',')) << cpus.toStdString();

    // Both requests are sent before either site is done: the call answers
    // before the work starts.
    const QDBusMessage first = SendWhenReady("QuLa", "MKPG", {{"----", pics}});
    ASSERT_EQ(first.type(), QDBusMessage::ReplyMessage) << first.errorMessage().toStdString() << Output().toStdString();
    const QDBusMessage next = Send("QuLa", "MKPG", {{"----", second}});
    ASSERT_EQ(next.type(), QDBusMessage::ReplyMessage) << next.errorMessage().toStdString();

    const bool bothDone = testsupport::waitUntil([&] {
        int done = 0;
        for (const RecordedNotice& n : notices.received)
            if (n.name == "Make all completed") ++done;
        return done == 2 || program.state() == QProcess::NotRunning;
    });
    ASSERT_TRUE(bothDone);
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();
    // Each site whole: its index, a thumbnail and a backup of every picture.
    for (const auto& [folder, pictures] : {std::pair{pics, 3}, std::pair{second, 2}}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(QFileInfo(folder + "/index.html").isFile());
        EXPECT_EQ(QDir(folder + "/mini").entryList(QDir::Files).size(), pictures);
        EXPECT_EQ(QDir(folder + "/originals").entryList(QDir::Files).size(), pictures);
    }
    // The larger pictures were brought to the resize size (512 on the longer side).
    for (const char* name : {"Harbour.jpg", "Dunes.jpg"}) {
        const QImage picture(second + "/" + name);
        EXPECT_EQ(qMax(picture.width(), picture.height()), 512) << name;
    }
}

// The program started on folder A, then asked over the bus for A's site,
// then for B's, then for A's again once A's thumbnails were deleted: every
// site gets a thumbnail for each of its pictures, whatever folder is open,
// and every address of every page of both sites leads to a file that is there.
TEST_F(EndToEnd, EverySiteAskedOverTheBusHasEveryThumbnailItsPagesShow) {
    const QString other = MakeSecondFolder();
    StartProgram({pics});
    QString errors;
    const struct {
        const char* what;
        QString folder;
        bool deleteThumbnailsFirst;
        int thumbnails;
    } requests[] = {
        {"A", pics, false, 3},
        {"B", other, false, 2},
        {"A without its thumbnails", pics, true, 3},
    };
    int done = 0;
    for (const auto& r : requests) {
        SCOPED_TRACE(r.what);
        if (r.deleteThumbnailsFirst) {
            ASSERT_TRUE(QDir(r.folder + "/mini").removeRecursively());
        }
        AskAndAwaitNotice("MKPG", {{"----", r.folder}}, "Make all completed", ++done, errors);
        EXPECT_FALSE(errors.contains("An error")) << errors.toStdString();
        EXPECT_EQ(QDir(r.folder + "/mini").entryList(QDir::Files).size(), r.thumbnails);
        for (const QString& site : {pics, other}) {
            if (!QFileInfo::exists(site + "/index.html")) continue;
            const htmlcheck::Findings found = htmlcheck::CheckSite(site);
            EXPECT_TRUE(found.problems.isEmpty()) << site.toStdString() << ":\n"
                                                  << found.problems.join('\n').toStdString();
            EXPECT_GT(found.localLinks, 10) << site.toStdString();
        }
    }
}

// The program started on folder A, asked over the bus for A's and B's sites
// twice; then a picture of B is replaced by another photograph dated
// earlier (as `cp -p` does it) and a thumbnail of A is cut in half: the
// next sites of both make those two thumbnails again and no other, and
// every thumbnail of both sites is whole and shows the picture it stands for.
TEST_F(EndToEnd, EveryThumbnailShowsItsPictureAsItIsNowWhateverFolderIsOpen) {
    const QString other = MakeSecondFolder();
    StartProgram({pics});
    QString errors;
    int done = 0;
    const auto site = [&](const QString& folder) {
        AskAndAwaitNotice("MKPG", {{"----", folder}}, "Make all completed", ++done, errors);
        EXPECT_FALSE(errors.contains("An error")) << errors.toStdString();
    };
    const auto expectEveryThumbnailShowsItsPicture = [](const QString& folder) {
        for (const QString& name : QDir(folder).entryList({"*.jpg", "*.png"}, QDir::Files)) {
            const QString thumbnail = folder + "/mini/" + QFileInfo(name).completeBaseName() + "small.jpg";
            EXPECT_TRUE(testsupport::wholeJpeg(thumbnail)) << thumbnail.toStdString();
            EXPECT_LT(testsupport::pictureDistance(thumbnail, folder + "/" + name), 10) << thumbnail.toStdString();
        }
    };
    for (int round = 0; round < 2; ++round)
        for (const QString& folder : {pics, other}) ASSERT_NO_FATAL_FAILURE(site(folder));
    const testsupport::FileIdentities a = testsupport::fileIdentities(pics + "/mini");
    const testsupport::FileIdentities b = testsupport::fileIdentities(other + "/mini");
    ASSERT_EQ(a.size(), 3);
    ASSERT_EQ(b.size(), 2);

    // Another photograph of 2020 written over b2.jpg, its date kept.
    const QString replacement = root.path() + "/replacement.jpg";
    ASSERT_TRUE(testsupport::makePhotograph(replacement, 384, 512, 99));
    {
        QFile over(other + "/b2.jpg");
        ASSERT_TRUE(over.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(over.write(testsupport::readFile(replacement)), QFileInfo(replacement).size());
        ASSERT_TRUE(over.setFileTime(QDateTime(QDate(2020, 6, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    const QString cut = pics + "/mini/Sunsetsmall.jpg";
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() / 2));

    for (const QString& folder : {pics, other}) ASSERT_NO_FATAL_FAILURE(site(folder));
    EXPECT_EQ(testsupport::filesChanged(a, testsupport::fileIdentities(pics + "/mini")),
              QStringList{"Sunsetsmall.jpg"});
    EXPECT_EQ(testsupport::filesChanged(b, testsupport::fileIdentities(other + "/mini")), QStringList{"b2small.jpg"});
    for (const QString& folder : {pics, other}) {
        SCOPED_TRACE(folder.toStdString());
        expectEveryThumbnailShowsItsPicture(folder);
        const htmlcheck::Findings found = htmlcheck::CheckSite(folder);
        EXPECT_TRUE(found.problems.isEmpty()) << found.problems.join('\n').toStdString();
    }
}

// Four requests on one folder sent one right after the other: each waits for
// the one before it, so the restores find every backup the resizes made.
TEST_F(EndToEnd, ResizeAndRestoreSentAtOnceLoseNoOriginal) {
    const QString photos = root.path() + "/photos";
    QMap<QString, QByteArray> originals;
    for (int i = 0; i < 60; ++i) {
        const QString name = QString("DSC_%1.jpg").arg(i, 4, 10, QChar('0'));
        ASSERT_TRUE(testsupport::makePhotograph(photos + "/" + name, 720 + 4 * (i % 9), 540, quint32(7000 + i)));
        originals[name] = testsupport::readFile(photos + "/" + name);
    }
    ASSERT_EQ(QSet<QByteArray>(originals.begin(), originals.end()).size(), 60) << "distinct photographs";
    StartProgram();

    // Once the program answers, the four requests go out together, none
    // waiting for the answer to the one before.
    const QDBusMessage ready = SendWhenReady("aevt", "rapp", {});
    ASSERT_EQ(ready.type(), QDBusMessage::ReplyMessage) << ready.errorMessage().toStdString() << Output().toStdString();
    QList<QDBusPendingCall> calls;
    for (const char* id : {"RSZI", "RORG", "RSZI", "RORG"}) {
        QDBusMessage call = QDBusMessage::createMethodCall("com.tervane.quillary", "/AppleEvents",
                                                           "com.tervane.quillary.AppleEvents", "Send");
        call << QString("QuLa") << QString(id) << QVariant::fromValue(QMap<QString, QString>{{"----", photos}});
        calls << QDBusConnection::sessionBus().asyncCall(call, testsupport::kPatienceMs);
    }
    for (QDBusPendingCall& call : calls) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return call.isFinished(); }));
        const QDBusMessage reply = call.reply();
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_TRUE(reply.arguments().value(0).toBool());
    }

    const auto count = [&](const char* name) {
        int n = 0;
        for (const RecordedNotice& notice : notices.received)
            if (notice.name == name) ++n;
        return n;
    };
    const bool done = testsupport::waitUntil([&] {
        return (count("All images resized") == 2 && count("Originals restored") == 2) ||
               program.state() == QProcess::NotRunning;
    });
    ASSERT_TRUE(done);
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();
    // In the order they were sent.
    QStringList order;
    for (const RecordedNotice& notice : notices.received)
        if (notice.name == "All images resized" || notice.name == "Originals restored") order << notice.name;
    EXPECT_EQ(order,
              (QStringList{"All images resized", "Originals restored", "All images resized", "Originals restored"}));

    // Every original in its place, byte for byte, and nothing else beside them.
    QStringList pictures = QDir(photos).entryList({"*.jpg"}, QDir::Files);
    EXPECT_EQ(pictures.size(), 60) << pictures.join(' ').toStdString();
    for (auto it = originals.cbegin(); it != originals.cend(); ++it)
        EXPECT_EQ(testsupport::readFile(photos + "/" + it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(QDir(photos + "/originals").entryList(QDir::Files).isEmpty());
}

// Every file under `folder` whose name shows it is a temporary file of a
// write that never finished.
QStringList LeftoverTemporaryFiles(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (framework::IsTemporaryName(it.fileName())) found << file;
    }
    return found;
}

// SIGTERM with unsaved changes (a shutdown, a session ending with nobody to
// answer): the program ends by itself within seconds and asks nothing.
TEST_F(EndToEnd, SigtermWithAChangedDocumentEndsWithoutAQuestionAndLeavesTheFilesWhole) {
    StartProgram();
    // Making the site marks the document changed.
    const QDBusMessage reply = SendWhenReady("QuLa", "MKPG", {{"----", pics}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString() << Output().toStdString();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const RecordedNotice& n : notices.received)
            if (n.name == "Make all completed") return true;
        return program.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();
    QMap<QString, QByteArray> before;
    QDirIterator it(pics, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        before[file] = testsupport::readFile(file);
    }

    program.terminate();  // once
    // A generous bound that only a program waiting for an answer misses.
    ASSERT_TRUE(program.waitForFinished(testsupport::kPatienceMs)) << "still running after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << Output().toStdString();
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        EXPECT_EQ(testsupport::readFile(file.key()), file.value()) << file.key().toStdString();
    const QByteArray prefs =
        testsupport::readFile(root.path() + "/home/.local/share/Tervane/com.tervane.quillary.plist");
    EXPECT_TRUE(prefs.trimmed().endsWith("</plist>")) << prefs.right(200).toStdString();
    EXPECT_EQ(LeftoverTemporaryFiles(root.path()), QStringList());
}

// SIGTERM while the pictures are being resized: every picture is either as
// it was or resized with its original kept, and no half-written file stays.
TEST_F(EndToEnd, SigtermDuringAResizeLeavesEveryPictureWhole) {
    const QString photos = root.path() + "/photos";
    QMap<QString, QByteArray> originals;
    for (int i = 0; i < 60; ++i) {
        const QString name = QString("IMG_%1.jpg").arg(i, 4, 10, QChar('0'));
        ASSERT_TRUE(testsupport::makePhotograph(photos + "/" + name, 1200, 900, quint32(9100 + i)));
        originals[name] = testsupport::readFile(photos + "/" + name);
    }
    StartProgram();
    const QDBusMessage reply = SendWhenReady("QuLa", "RSZI", {{"----", photos}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString() << Output().toStdString();
    // Once the first backups are there, the job is at work.
    testsupport::waitUntil([&] { return QDir(photos + "/originals").entryList(QDir::Files).size() >= 3; });
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(testsupport::kPatienceMs)) << "still running after SIGTERM";
    EXPECT_EQ(program.exitCode(), 0) << Output().toStdString();

    int resized = 0;
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
        const QByteArray now = testsupport::readFile(photos + "/" + it.key());
        if (now == it.value()) continue;
        ++resized;
        const QImage picture(photos + "/" + it.key());
        EXPECT_FALSE(picture.isNull()) << it.key().toStdString();
        EXPECT_EQ(testsupport::readFile(photos + "/originals/" + it.key()), it.value()) << it.key().toStdString();
    }
    RecordProperty("resized before the end", resized);
    EXPECT_EQ(LeftoverTemporaryFiles(root.path()), QStringList());
}

// The hidden files under `folder` (its subfolders included) that were not
// among `before`: what a job that never finished could leave behind.
QStringList NewHiddenFiles(const QString& folder, const QStringList& before = {}) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (it.fileName().startsWith('.') && !before.contains(file)) found << file;
    }
    found.sort();
    return found;
}

// SIGTERM in the middle of each job that writes: the orderly end removes
// every file the job had not finished, in the picture folder, the folders
// it writes in and the thumbnail cache.
TEST_F(EndToEnd, SigtermDuringEachJobLeavesNoUnfinishedFile) {
    const QString source = root.path() + "/source";
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(testsupport::makePhotograph(source + QString("/photo_%1.jpg").arg(i, 2, 10, QChar('0')), 1600, 1200,
                                                quint32(5100 + i)));
    const struct {
        const char* id;
        QMap<QString, QString> extra;
    } jobs[] = {
        {"RSZI", {}}, {"MKPG", {}}, {"MKTS", {}}, {"MKCP", {{"NAME", "Taken by us"}}}, {"MKIC", {}}, {"MKQT", {}},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.id);
        const QString folder = root.path() + "/" + job.id;
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : QDir(source).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source + "/" + name, folder + "/" + name));
        const QStringList before = NewHiddenFiles(root.path());
        const QStringList pictures = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        StartProgram();
        QMap<QString, QString> params = job.extra;
        params["----"] = folder;
        const QDBusMessage reply = SendWhenReady("QuLa", job.id, params);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // Once the job has written something, it is at work.
        testsupport::waitUntil([&] {
            return NewHiddenFiles(root.path(), before).size() > 0 ||
                   QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) != pictures;
        });
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(testsupport::kPatienceMs)) << "still running after SIGTERM";
        EXPECT_EQ(program.exitCode(), 0) << Output().toStdString();
        QStringList left = NewHiddenFiles(root.path(), before);
        // What the program keeps on purpose: the record of the originals it
        // rewrote.
        left.removeIf([](const QString& file) { return file.endsWith("/.quillary-rewrites"); });
        EXPECT_EQ(left, QStringList());
        testsupport::waitUntil(
            [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered("com.tervane.quillary"); });
    }
}

TEST_F(EndToEnd, BadRequestIsRefusedAndASecondLaunchHandsItsFolderOver) {
    StartProgram();
    const QDBusMessage refused = SendWhenReady("QuLa", "RIMG", {{"----", pics}, {"NAME", "../escape"}});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(refused.errorMessage().contains("NAME")) << refused.errorMessage().toStdString();
    // An event it does not know is refused the same way, by what is not understood.
    const QDBusMessage unknown = Send("QuLa", "RNAM", {{"----", pics}, {"NAME", "holiday"}});
    EXPECT_EQ(unknown.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(unknown.errorName(), refused.errorName());
    EXPECT_TRUE(unknown.errorMessage().contains("\"RNAM\"")) << unknown.errorMessage().toStdString();

    // A second launch with the folder: it hands the folder to the running
    // program and ends at once, successfully.
    QProcess second;
    second.setProcessEnvironment(program.processEnvironment());
    second.start(ProgramPath(), {pics});
    ASSERT_TRUE(second.waitForStarted(testsupport::kPatienceMs));
    EXPECT_TRUE(testsupport::waitUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << Ended();

    // Nothing was renamed.
    QStringList names = QDir(pics).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names.join(',').toStdString(), "Beach.jpg,Sunset.jpg,forest.png");
}

// "Remove icons" asked over the bus for a folder whose icons the desktop's
// thumbnail cache will not let go (its folders without write permission):
// the program names each picture that kept its icon with the system's
// reason, posts no "All icons cleared", and the icons stay. Once the cache
// lets them go, they go, and the notice says so.
TEST_F(EndToEnd, RemoveIconsRefusedByTheFileSystemPostsNoSuccessNotice) {
    permissionsBind = true;
    StartProgram();
    const auto noticed = [&](const char* name) {
        return testsupport::waitUntil([&] {
            for (const RecordedNotice& n : notices.received)
                if (n.name == name) return true;
            return program.state() == QProcess::NotRunning;
        });
    };
    const QDBusMessage added = SendWhenReady("QuLa", "MKIC", {{"----", pics}});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString() << Output().toStdString();
    ASSERT_TRUE(noticed("All icons created"));
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();
    const QString cache = root.path() + "/home/.cache/thumbnails";
    const auto entries = [&] {
        QStringList found;
        for (const char* size : {"normal", "large"})
            for (const QString& name : QDir(cache + "/" + size).entryList(QDir::Files)) found << size + ("/" + name);
        return found;
    };
    const QStringList icons = entries();
    ASSERT_EQ(icons.size(), 6) << icons.join(' ').toStdString();
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    for (const char* size : {"normal", "large"}) ASSERT_TRUE(QFile::setPermissions(cache + "/" + size, readOnly));

    notices.received.clear();
    QString errors = Output();
    const QDBusMessage refused = Send("QuLa", "ERIC", {{"----", pics}});
    ASSERT_EQ(refused.type(), QDBusMessage::ReplyMessage) << refused.errorMessage().toStdString();
    const bool reported = testsupport::waitUntil([&] {
        errors += Output();
        return errors.contains("(ERSICO)") || program.state() == QProcess::NotRunning;
    });
    // A moment for a notice that would have followed.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(500));
    errors += Output();
    for (const char* size : {"normal", "large"})
        ASSERT_TRUE(QFile::setPermissions(cache + "/" + size, readOnly | QFileDevice::WriteOwner));
    ASSERT_TRUE(reported) << errors.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
    EXPECT_TRUE(errors.contains("These files kept their icon:")) << errors.toStdString();
    for (const char* name : {"Beach.jpg", "Sunset.jpg", "forest.png"})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n%1: cannot remove \"%2/large/[0-9a-f]{32}\\.png\": "
                                                      "Permission denied")
                                           .arg(name, QRegularExpression::escape(cache)))
                        .match(errors)
                        .hasMatch())
            << name << ": " << errors.toStdString();
    for (const RecordedNotice& n : notices.received) EXPECT_NE(n.name, "All icons cleared");
    EXPECT_EQ(entries(), icons);

    const QDBusMessage again = Send("QuLa", "ERIC", {{"----", pics}});
    ASSERT_EQ(again.type(), QDBusMessage::ReplyMessage) << again.errorMessage().toStdString();
    ASSERT_TRUE(noticed("All icons cleared"));
    EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
}

// The names of the processes whose parent is `pid`.
QStringList ChildProcessNames(qint64 pid) {
    QStringList names;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number) continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray stat = testsupport::readFile("/proc/" + entry + "/stat");
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0) continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            names << QString::fromUtf8(stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1));
    }
    return names;
}

// Started by root with nothing set for the web engine (as the README's
// commands run on a fresh machine), the program opens its HTML preview,
// whose engine starts, and goes on answering.
TEST_F(EndToEnd, AsRootTheHtmlPreviewOpensWithNothingSet) {
    if (::geteuid() != 0) GTEST_SKIP() << "the web engine refuses only the root user";
    // The preview was open when the program last ended: it opens again once
    // the folder given is read.
    const QString prefs = root.path() + "/home/.local/share/Tervane/com.tervane.quillary.plist";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(prefs).path()));
    QFile file(prefs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>ShowPreviewWindow</key>\n\t<true/>\n"
        "\t<key>DoNotShowAssistantAtStartup</key>\n\t<true/>\n</dict>\n</plist>\n");
    file.close();
    withoutVariables = {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"};
    StartProgram({pics});

    const bool engineStarted = testsupport::waitUntil([&] {
        return program.state() == QProcess::NotRunning ||
               ChildProcessNames(program.processId()).contains("QtWebEngineProc");
    });
    ASSERT_TRUE(engineStarted);
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();
    const QDBusMessage reply = SendWhenReady("aevt", "rapp", {});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();
}

// A script waits for the program's name on the bus and calls at once: the
// request object is there as soon as the name is, at every start.
TEST_F(EndToEnd, ACallTheMomentTheNameAppearsIsAnsweredAtEveryStart) {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    constexpr int kStarts = 10;
    int answered = 0;
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE(start);
        QDBusServiceWatcher watcher("com.tervane.quillary", QDBusConnection::sessionBus(),
                                    QDBusServiceWatcher::WatchForRegistration);
        std::optional<QDBusPendingCall> pending;
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&] {
            if (pending) return;
            QDBusMessage call = QDBusMessage::createMethodCall("com.tervane.quillary", "/AppleEvents",
                                                               "com.tervane.quillary.AppleEvents", "Send");
            call << QString("aevt") << QString("rapp") << QVariant::fromValue(QMap<QString, QString>{});
            pending = QDBusConnection::sessionBus().asyncCall(call, testsupport::kPatienceMs);
        });
        StartProgram();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return (pending && pending->isFinished()) || program.state() == QProcess::NotRunning;
        })) << Output().toStdString();
        ASSERT_TRUE(pending) << "the program ended before taking its name: " << Output().toStdString();
        const QDBusMessage reply = pending->reply();
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool()) ++answered;
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(testsupport::kPatienceMs));
    }
    EXPECT_EQ(answered, kStarts);
}

}  // namespace

namespace {

// Every file under `root` (relative path -> bytes), links as "-> target".
QMap<QString, QByteArray> FilesUnder(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo info = it.fileInfo();
        files[QDir(root).relativeFilePath(p)] = info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                                : info.isDir()   ? QByteArray("<dir>")
                                                                 : testsupport::readFile(p);
    }
    return files;
}

// Special folders that are links to another folder: the program refuses to
// restore through "originals" or to make the site through "html", "mini"
// or "files" (the banner and the badge), says so, and nothing changes
// outside the picture folder or in it.
TEST_F(EndToEnd, LinkedSpecialFoldersAreRefusedAndNothingChanges) {
    const QString elsewhere = root.path() + "/elsewhere";
    ASSERT_TRUE(testsupport::makePicture(elsewhere + "/Beach.jpg", 64, 48, QColor(0, 200, 0)));
    ASSERT_TRUE(testsupport::writeFile(elsewhere + "/index.html", "another site's page"));
    const auto outside = FilesUnder(elsewhere);
    StartProgram();
    QString errors;
    const auto reported = [&](const char* code) {
        return testsupport::waitUntil([&] {
            errors += Output();
            return errors.contains(QStringLiteral("(%1)").arg(QLatin1String(code))) ||
                   program.state() == QProcess::NotRunning;
        });
    };

    struct Request {
        const char* link;
        const char* id;
        const char* code;
    };
    for (const Request& r : {Request{"originals", "RORG", "RESIMG"}, Request{"html", "MKPG", "MAKPAG"},
                             Request{"mini", "MKPG", "MAKPAG"}, Request{"files", "MKPG", "MAKPAG"}}) {
        SCOPED_TRACE(r.link);
        ASSERT_TRUE(QFile::link(elsewhere, pics + "/" + r.link));
        const auto inside = FilesUnder(pics);
        errors.clear();
        const QDBusMessage reply = SendWhenReady("QuLa", r.id, {{"----", pics}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_TRUE(reported(r.code));
        ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("\"%1\" leads to %2").arg(QLatin1String(r.link), elsewhere)))
            << errors.toStdString();
        // A moment for anything that would have followed the refusal.
        testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_EQ(FilesUnder(elsewhere), outside);
        EXPECT_EQ(FilesUnder(pics), inside);
        ASSERT_TRUE(QFile::remove(pics + "/" + r.link));
    }
    for (const RecordedNotice& n : notices.received) EXPECT_NE(n.name, "Make all completed");
}

}  // namespace

namespace {

// Renaming killed (kill -9) at any moment: at the next start the program
// finishes it. No picture is lost or left under a private name, and each
// description follows its picture.
TEST_F(EndToEnd, RenamingKilledAtAnyMomentIsFinishedAtTheNextStart) {
    const QString many = root.path() + "/many";
    const QString underWay = root.path() + "/home/.local/share/Tervane/Quillary/Renames under way";
    // An earlier run's names and two new pictures that sort before them:
    // renaming shifts every name along one chain of 62.
    QStringList names = {"0a.jpg", "0b.jpg"};
    for (int i = 1; i <= 60; ++i) names << QString::asprintf("P%02d.jpg", i);
    const auto prepare = [&]() {
        QDir(many).removeRecursively();
        QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (int i = 0; i < names.size(); ++i) {
            if (!testsupport::makePicture(many + "/" + names[i], 16, 12, QColor::fromHsv(i * 5, 200, 200)))
                return false;
            plist += "\t<key>" + names[i].toUtf8() + "</key>\n\t<string>" +
                     QCryptographicHash::hash(testsupport::readFile(many + "/" + names[i]), QCryptographicHash::Md5)
                         .toHex() +
                     "</string>\n";
        }
        plist += "</dict>\n</plist>\n";
        return testsupport::writeFile(many + "/descriptions.plist", plist);
    };
    const auto waitAndKill = [&](int delayMs) {
        if (delayMs < 0)  // at the moment the journal appears
            testsupport::waitUntil([&] { return QFileInfo::exists(many + "/.quillary-renaming"); });
        else
            testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(delayMs));
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        program.waitForFinished(testsupport::kPatienceMs);
    };

    int caughtMidway = 0;
    for (const int delay : {-1, 0, 10, 30, 80}) {
        SCOPED_TRACE(delay);
        ASSERT_TRUE(prepare());
        StartProgram();
        const QDBusMessage reply = SendWhenReady("QuLa", "RIMG", {{"----", many}, {"NAME", "P"}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        waitAndKill(delay);
        ASSERT_EQ(program.state(), QProcess::NotRunning);
        if (QFileInfo::exists(many + "/.quillary-renaming")) ++caughtMidway;

        // The next start finishes it.
        StartProgram();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return !QFileInfo::exists(many + "/.quillary-renaming") && !QFileInfo::exists(underWay);
        })) << Output().toStdString();
        ASSERT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();

        QStringList present = QDir(many).entryList(QDir::Files | QDir::Hidden);
        present.removeAll("descriptions.plist");
        // Either nothing was renamed yet (killed before it began) or everything is.
        // Without a preferences file the numbering starts at 0.
        QStringList renamed;
        for (int i = 0; i < 62; ++i) renamed << QString::asprintf("P%02d.jpg", i);
        present.sort();
        QStringList before = names;
        before.sort();
        EXPECT_TRUE(present == renamed || present == before) << present.join(' ').toStdString();
        // Every picture is there once, and its description follows it.
        const QByteArray plist = testsupport::readFile(many + "/descriptions.plist");
        QSet<QByteArray> contents;
        for (const QString& name : present) {
            const QByteArray digest =
                QCryptographicHash::hash(testsupport::readFile(many + "/" + name), QCryptographicHash::Md5).toHex();
            contents.insert(digest);
            EXPECT_TRUE(plist.contains("<key>" + name.toUtf8() + "</key>\n\t<string>" + digest + "</string>"))
                << name.toStdString();
        }
        EXPECT_EQ(contents.size(), 62);

        program.kill();
        program.waitForFinished(testsupport::kPatienceMs);
    }
    std::printf("renaming killed midway in %d of 5 runs\n", caughtMidway);
}

}  // namespace

namespace {

// A camera whose numbering starts again: a new photograph bears the name of
// one the originals folder already keeps. Resizing again keeps the new one
// whole and says so; the earlier original stays in the originals folder.
TEST_F(EndToEnd, ANewPhotographUnderABackedUpNameIsKeptWhole) {
    const QString photos = root.path() + "/photos";
    QMap<QString, QByteArray> originals;
    for (int i = 1; i <= 4; ++i) {
        const QString name = QString("DSC_%1.jpg").arg(i, 4, 10, QChar('0'));
        ASSERT_TRUE(testsupport::makePhotograph(photos + "/" + name, 800, 600, quint32(4200 + i)));
        originals[name] = testsupport::readFile(photos + "/" + name);
    }
    StartProgram();
    QString errors;
    const QDBusMessage first = SendWhenReady("QuLa", "RSZI", {{"----", photos}});
    ASSERT_EQ(first.type(), QDBusMessage::ReplyMessage) << first.errorMessage().toStdString() << Output().toStdString();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return NoticesNamed(notices, "All images resized") == 1 || program.state() == QProcess::NotRunning; }));
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << Output().toStdString();
    for (auto it = originals.cbegin(); it != originals.cend(); ++it)
        ASSERT_EQ(testsupport::readFile(photos + "/originals/" + it.key()), it.value()) << it.key().toStdString();

    // The card is emptied and the numbering starts again: DSC_0002.jpg is
    // another photograph, of another size; DSC_0005.jpg is new.
    ASSERT_TRUE(QFile::remove(photos + "/DSC_0002.jpg"));
    ASSERT_TRUE(testsupport::makePhotograph(photos + "/DSC_0002.jpg", 1000, 700, 9902));
    ASSERT_TRUE(testsupport::makePhotograph(photos + "/DSC_0005.jpg", 900, 600, 9905));
    const QByteArray newSecond = testsupport::readFile(photos + "/DSC_0002.jpg");
    const QByteArray fifth = testsupport::readFile(photos + "/DSC_0005.jpg");
    Output();  // what the first run said

    const QDBusMessage again = Send("QuLa", "RSZI", {{"----", photos}});
    ASSERT_EQ(again.type(), QDBusMessage::ReplyMessage) << again.errorMessage().toStdString();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        errors += Output();
        return errors.contains("(RSZIMG)") || program.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
    // The report names the picture kept whole, and only it.
    EXPECT_TRUE(errors.contains("DSC_0002.jpg: the originals folder already holds another picture"))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains("DSC_0005.jpg")) << errors.toStdString();
    // The report comes once every picture is done. The new photograph is as the camera made it, the earlier one is
    // kept, and the other new picture was backed up and resized.
    EXPECT_EQ(testsupport::readFile(photos + "/DSC_0002.jpg"), newSecond);
    EXPECT_EQ(testsupport::readFile(photos + "/originals/DSC_0002.jpg"), originals["DSC_0002.jpg"]);
    EXPECT_EQ(testsupport::readFile(photos + "/originals/DSC_0005.jpg"), fifth);
    const QImage resized(photos + "/DSC_0005.jpg");
    EXPECT_EQ(qMax(resized.width(), resized.height()), 512);
    for (const char* kept : {"DSC_0001.jpg", "DSC_0003.jpg", "DSC_0004.jpg"})
        EXPECT_EQ(testsupport::readFile(photos + "/originals/" + kept), originals[kept]) << kept;
    QStringList names = QDir(photos).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names, (QStringList{"DSC_0001.jpg", "DSC_0002.jpg", "DSC_0003.jpg", "DSC_0004.jpg", "DSC_0005.jpg"}));
}

// A script's resize, rename ("holiday") and restore: every original comes
// back byte for byte under its picture's new name and the notice says so.
// Resized again, one picture deleted, restored: the others come back, no
// notice says all did, and the report names the backup left.
TEST_F(EndToEnd, ARestoreAfterARenameBringsEveryOriginalBackUnderItsNewName) {
    const QString photos = root.path() + "/photos";
    QList<QByteArray> originals;
    for (int i = 1; i <= 4; ++i) {
        const QString name = QString("DSC_%1.jpg").arg(i, 4, 10, QChar('0'));
        ASSERT_TRUE(testsupport::makePhotograph(photos + "/" + name, 800, 600, quint32(5100 + i)));
        originals << testsupport::readFile(photos + "/" + name);
    }
    // Without a preferences file the numbers start at 0.
    const QStringList renamed{"holiday00.jpg", "holiday01.jpg", "holiday02.jpg", "holiday03.jpg"};
    StartProgram();
    QString errors;
    const auto ask = [&](const char* id, const QMap<QString, QString>& params, const char* notice, int count) {
        AskAndAwaitNotice(id, params, notice, count, errors);
    };
    ask("RSZI", {{"----", photos}}, "All images resized", 1);
    ask("RIMG", {{"----", photos}, {"NAME", "holiday"}}, "Images renamed", 1);
    EXPECT_EQ(QDir(photos).entryList({"*.jpg"}, QDir::Files), renamed)
        << QDir(photos).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_EQ(QDir(photos + "/originals").entryList({"*.jpg"}, QDir::Files), renamed)
        << QDir(photos + "/originals").entryList(QDir::Files).join(' ').toStdString();
    ask("RORG", {{"----", photos}}, "Originals restored", 1);
    for (int i = 0; i < renamed.size(); ++i)
        EXPECT_EQ(testsupport::readFile(photos + "/" + renamed[i]), originals[i]) << renamed[i].toStdString();
    EXPECT_EQ(QDir(photos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"descriptions.plist"} + renamed);
    EXPECT_FALSE(errors.contains("An error")) << errors.toStdString();

    ask("RSZI", {{"----", photos}}, "All images resized", 2);
    ASSERT_TRUE(QFile::remove(photos + "/holiday01.jpg"));
    const QDBusMessage reply = Send("QuLa", "RORG", {{"----", photos}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        errors += Output();
        return errors.contains("(RESIMG)") || program.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
    EXPECT_TRUE(errors.contains("holiday01.jpg: no picture of that name is in the folder")) << errors.toStdString();
    // The notice follows the report, however loaded the machine; then a
    // moment for a second one that should not come.
    EXPECT_TRUE(testsupport::waitUntil([&] { return NoticesNamed(notices, "Originals restored") >= 1; }));
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(NoticesNamed(notices, "Originals restored"), 1);
    EXPECT_EQ(testsupport::readFile(photos + "/originals/holiday01.jpg"), originals[1]);
    for (const int i : {0, 2, 3})
        EXPECT_EQ(testsupport::readFile(photos + "/" + renamed[i]), originals[i]) << renamed[i].toStdString();
}

// The names a rename gives `count` pictures with the base `base`, numbered
// from `first`, in the folder's order.
QStringList RenamedNames(const QString& base, int first, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) names << QString::asprintf("%s%02d.jpg", qPrintable(base), first + i);
    return names;
}

// A photographer's 12 photographs, in three rounds: resized, renamed with
// every rename slowed, the program killed (kill -9) while the rename's
// journal is on disk (before the first move, between a picture and its
// backup, near the end), started again, and the originals restored: every
// original comes back byte for byte under its picture's new name, and
// nothing is reported along the way.
TEST_F(EndToEnd, ARenameKilledMidwayIsFinishedAtTheNextStartAndEveryOriginalComesBack) {
    const QString photos = root.path() + "/photos";
    const QString journal = photos + "/.quillary-renaming";
    QList<QByteArray> originals;  // in the folder's order
    for (int i = 1; i <= 12; ++i) {
        const QString name = QString("DSC_%1.jpg").arg(i, 4, 10, QChar('0'));
        ASSERT_TRUE(testsupport::makePhotograph(photos + "/" + name, 640, 480, quint32(6100 + i)));
        originals << testsupport::readFile(photos + "/" + name);
    }
    constexpr int kDelay = 60;  // milliseconds each rename in the folder waits
    // When the kill comes after the journal appeared: in the first rename
    // (the first picture's, so before any move), in the 10th (the 5th
    // picture's backup, so between a picture and its backup) and in the 21st.
    const struct Round {
        const char* base;
        int killAt;
    } rounds[] = {{"holiday", kDelay / 2}, {"trip", 9 * kDelay + kDelay / 2}, {"party", 20 * kDelay + kDelay / 2}};
    QString errors;
    int resized = 0, restored = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.base);
        withVariables = {{"LD_PRELOAD", QStringLiteral(QUILLARY_SLOW_RENAMES)},
                         {"QUILLARY_SLOW_RENAMES_IN", photos},
                         {"QUILLARY_SLOW_RENAMES_MS", QString::number(kDelay)},
                         {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}};
        StartProgram();
        const auto ask = [&](const char* id, const QMap<QString, QString>& params, const char* notice, int count) {
            AskAndAwaitNotice(id, params, notice, count, errors);
        };
        ask("RSZI", {{"----", photos}}, "All images resized", ++resized);

        const QDBusMessage reply = Send("QuLa", "RIMG", {{"----", photos}, {"NAME", round.base}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(journal); }));
        QElapsedTimer since;
        since.start();
        testsupport::waitUntil([&] { return since.elapsed() >= round.killAt; });
        ASSERT_TRUE(QFileInfo::exists(journal)) << "the rename ended before the kill";
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        program.waitForFinished(testsupport::kPatienceMs);
        ASSERT_EQ(program.state(), QProcess::NotRunning);
        ASSERT_EQ(NoticesNamed(notices, "Images renamed"), 0);
        errors += Output();
        std::printf("%s: killed with %lld of 12 pictures and %lld of their originals renamed\n", round.base,
                    static_cast<long long>(QDir(photos).entryList({QString(round.base) + "*"}, QDir::Files).size()),
                    static_cast<long long>(
                        QDir(photos + "/originals").entryList({QString(round.base) + "*"}, QDir::Files).size()));

        // The next start finishes the rename, backups and record included.
        withVariables.clear();
        StartProgram();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            errors += Output();
            return !QFileInfo::exists(journal) || program.state() == QProcess::NotRunning;
        })) << errors.toStdString();
        ask("RORG", {{"----", photos}}, "Originals restored", ++restored);
        EXPECT_FALSE(errors.contains("An error")) << errors.toStdString();
        QStringList present = QDir(photos).entryList(QDir::Files | QDir::Hidden);
        present.removeAll("descriptions.plist");
        const int first = present.value(0).mid(QString(round.base).size(), 2).toInt();
        const QStringList renamed = RenamedNames(round.base, first, 12);
        EXPECT_EQ(present, renamed);
        for (int i = 0; i < renamed.size(); ++i)
            EXPECT_EQ(testsupport::readFile(photos + "/" + renamed[i]), originals[i]) << renamed[i].toStdString();
        EXPECT_FALSE(QFileInfo::exists(photos + "/originals"));
        program.kill();
        program.waitForFinished(testsupport::kPatienceMs);
        if (HasFailure()) break;
    }
}

// A journal planted in a folder that names a picture's new name in the
// program's temporary form, met at the start and by a rename over the bus:
// it is refused and set aside, the report names it, and no picture is
// deleted (not even by the clean-up of the jobs that follow).
TEST_F(EndToEnd, APlantedJournalIsSetAsideAndNamedAndNoPictureIsDeleted) {
    const QString photos = root.path() + "/photos";
    QMap<QString, QByteArray> pictures;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        ASSERT_TRUE(testsupport::makePhotograph(photos + "/" + name, 320, 240, quint32(name[0])));
        pictures[name] = testsupport::readFile(photos + "/" + name);
    }
    const auto plant = [&] {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(photos + "/a.jpg").constData(), &st), 0);
        const QByteArray temporary = ".quillary-tmp-999999-a-abcdef";
        ASSERT_TRUE(testsupport::writeFile(photos + "/.quillary-renaming",
                                           "Quillary renaming 1\ndescriptions \nfile " +
                                               QByteArray::number(qulonglong(st.st_dev)) + ' ' +
                                               QByteArray::number(qulonglong(st.st_ino)) + " a.jpg " + temporary +
                                               " Planted\nmove 0 a.jpg " + temporary + "\nend\n"));
    };
    // As a rename of that folder cut short would leave the program's list.
    const QString list = root.path() + "/home/.local/share/Tervane/Quillary/Renames under way";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(list).absolutePath()));
    ASSERT_TRUE(testsupport::writeFile(list, QUrl::toPercentEncoding(photos) + "\n"));
    plant();
    const QByteArray planted = testsupport::readFile(photos + "/.quillary-renaming");

    StartProgram();
    QString errors;
    // The rename's report, which names the refused journal and where it is kept.
    const auto expectRefusedAndKeptAs = [&](const QString& keptAs) {
        ASSERT_TRUE(testsupport::waitUntil([&] {
            errors += Output();
            return errors.contains("(CHNMIM)") || program.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
        EXPECT_TRUE(errors.contains("The rename journal was refused: " + photos + "/.quillary-renaming: "))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains("kept as " + photos + "/" + keptAs)) << errors.toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(expectRefusedAndKeptAs(".quillary-renaming-refused"));
    EXPECT_EQ(testsupport::readFile(photos + "/.quillary-renaming-refused"), planted);

    // A job on the folder (its clean-up of leftovers first), then the planted
    // journal again and a rename over the bus.
    const QDBusMessage resize = Send("QuLa", "RSZI", {{"----", photos}});
    ASSERT_EQ(resize.type(), QDBusMessage::ReplyMessage) << resize.errorMessage().toStdString();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return NoticesNamed(notices, "All images resized") == 1 || program.state() == QProcess::NotRunning; }));
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        EXPECT_EQ(testsupport::readFile(photos + "/originals/" + it.key()), it.value()) << it.key().toStdString();
    plant();
    errors.clear();
    const QDBusMessage rename = Send("QuLa", "RIMG", {{"----", photos}, {"NAME", "holiday"}});
    ASSERT_EQ(rename.type(), QDBusMessage::ReplyMessage) << rename.errorMessage().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectRefusedAndKeptAs(".quillary-renaming-refused-2"));
    EXPECT_EQ(NoticesNamed(notices, "Images renamed"), 0);
    // Every picture is there, renamed, beside its original.
    QStringList present = QDir(photos).entryList(QDir::Files | QDir::Hidden);
    present.sort();
    const int first = present.value(3).mid(7, 2).toInt();
    EXPECT_EQ(present,
              (QStringList{".quillary-renaming-refused", ".quillary-renaming-refused-2", "descriptions.plist"} +
               RenamedNames("holiday", first, 3)));
    const QStringList renamed = RenamedNames("holiday", first, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(testsupport::readFile(photos + "/originals/" + renamed[i]), pictures.values()[i])
            << renamed[i].toStdString();
}

}  // namespace

namespace {

// A photographer's folder as Linux has it, made into a site twice over the
// bus: pictures of several formats, names with more than one dot, two names
// whose pages could meet, and two JPEGs that cannot be read. Each readable
// picture gets a page and a thumbnail of its own, every address of the site
// leads to a file, the originals are kept byte for byte, and the second
// run adds no file.
TEST_F(EndToEnd, ASiteMadeTwiceGivesEachPictureItsOwnPageAndAddsNothing) {
    const QString mixed = root.path() + "/mixed";
    ASSERT_TRUE(QDir().mkpath(mixed));
    struct Picture {
        const char* name;
        int width, height;  // 0: bytes written by hand
        bool resized;       // larger than the resize size, in a format written again
    };
    const Picture pictures[] = {
        {"a.png", 700, 500, true},      {"b.gif", 0, 0, false},           {"c.d.jpg", 640, 480, true},
        {"plage.jpg", 300, 200, false}, {"plage.2.jpg", 320, 240, false}, {"photo.jpeg", 600, 400, true},
        {"empty.jpg", 0, 0, false},     {"cut.jpg", 0, 0, false},
    };
    const QStringList unreadable = {"empty.jpg", "cut.jpg"};
    quint32 seed = 500;
    for (const Picture& p : pictures) {
        const QString file = mixed + "/" + p.name;
        if (QLatin1String(p.name) == QLatin1String("a.png")) {
            ASSERT_TRUE(testsupport::makePicture(file, p.width, p.height, QColor(20, 90, 200)));
        } else if (p.width > 0) {
            ASSERT_TRUE(testsupport::makePhotograph(file, p.width, p.height, ++seed)) << p.name;
        }
    }
    // Qt writes no GIF: a 1 x 1 GIF, byte by byte.
    ASSERT_TRUE(testsupport::writeFile(mixed + "/b.gif", QByteArray::fromHex("47494638396101000100800000ffffff0000002"
                                                                             "1f90401000000002c00000000010001000002"
                                                                             "024401003b")));
    ASSERT_TRUE(testsupport::writeFile(mixed + "/empty.jpg", QByteArray()));
    ASSERT_TRUE(testsupport::writeFile(mixed + "/cut.jpg", testsupport::readFile(mixed + "/plage.jpg").left(100)));
    QMap<QString, QByteArray> originals;
    for (const Picture& p : pictures) originals[p.name] = testsupport::readFile(mixed + "/" + p.name);

    StartProgram();
    QString errors;
    QMap<QString, QByteArray> afterFirst;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const QDBusMessage reply =
            run == 1 ? SendWhenReady("QuLa", "MKPG", {{"----", mixed}}) : Send("QuLa", "MKPG", {{"----", mixed}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << reply.errorMessage().toStdString() << Output().toStdString();
        // The run ends with its report of the files it left out, and says
        // nowhere that it made every page.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            errors += Output();
            return errors.count("(MKALHT)") == run || program.state() == QProcess::NotRunning;
        })) << errors.toStdString();
        ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
        EXPECT_EQ(NoticesNamed(notices, "Make all completed"), 0);

        // Beside the pictures, only the site's own pages: no JPEG copy of a
        // picture under another name.
        QStringList beside = QDir(mixed).entryList(QDir::Files | QDir::Hidden);
        for (const Picture& p : pictures) beside.removeOne(p.name);
        for (const QString& name : beside) EXPECT_TRUE(name.endsWith(".html")) << name.toStdString();
        EXPECT_TRUE(beside.contains("index.html"));

        // Every original byte for byte: the picture itself unless it was
        // brought to the resize size, and any backup. The unreadable ones
        // are neither touched nor backed up.
        for (const Picture& p : pictures) {
            const QByteArray now = testsupport::readFile(mixed + "/" + p.name);
            if (p.resized) {
                EXPECT_EQ(testsupport::readFile(mixed + "/originals/" + p.name), originals[p.name]) << p.name;
                EXPECT_EQ(QImageReader(mixed + "/" + p.name).format(),
                          QImageReader(mixed + "/originals/" + p.name).format())
                    << p.name << ": written again in its own format";
                const QSize size = QImageReader(mixed + "/" + p.name).size();
                EXPECT_EQ(qMax(size.width(), size.height()), 512) << p.name;
            } else {
                EXPECT_EQ(now, originals[p.name]) << p.name;
            }
            const QString backup = mixed + "/originals/" + p.name;
            if (unreadable.contains(p.name)) {
                EXPECT_FALSE(QFileInfo::exists(backup)) << p.name;
            } else if (QFileInfo::exists(backup)) {
                EXPECT_EQ(testsupport::readFile(backup), originals[p.name]) << p.name;
            }
        }
        // The files that cannot be read are named.
        for (const QString& name : unreadable) EXPECT_TRUE(errors.contains(name)) << errors.toStdString();

        // Every address of every page leads to a file that is there, and
        // no page runs a script.
        const htmlcheck::Findings site = htmlcheck::CheckSite(mixed);
        EXPECT_TRUE(site.problems.isEmpty()) << site.problems.join('\n').toStdString();
        EXPECT_GT(site.localLinks, 20);

        // Each readable picture: one page that shows it, one thumbnail on
        // the index pages that leads to that page.
        QMap<QString, QString> pageOf;  // picture file -> its page
        QDirIterator pagesIt(mixed + "/html", {"*.html"}, QDir::Files);
        while (pagesIt.hasNext()) {
            const QString page = pagesIt.next();
            if (pagesIt.fileName().startsWith("Slideshow")) continue;
            for (const htmlcheck::Element& e : htmlcheck::Elements(testsupport::readFile(page))) {
                if (e.name != "img" || e.Attribute("src").isEmpty()) continue;
                const QString shown = htmlcheck::LocalFile(page, e.Attribute("src"));
                if (QFileInfo(shown).absolutePath() != QDir::cleanPath(mixed)) continue;
                EXPECT_FALSE(pageOf.contains(shown)) << shown.toStdString() << " on two pages";
                pageOf[shown] = page;
            }
        }
        QMap<QString, QString> thumbnailOf;  // page -> the thumbnail the index pages link to it by
        for (const QString& index : QDir(mixed).entryList({"*.html"}, QDir::Files)) {
            QString link;
            for (const htmlcheck::Element& e : htmlcheck::Elements(testsupport::readFile(mixed + "/" + index))) {
                if (e.name == "a") link = htmlcheck::LocalFile(mixed + "/" + index, e.Attribute("href"));
                const QString src =
                    e.name == "img" ? htmlcheck::LocalFile(mixed + "/" + index, e.Attribute("src")) : QString();
                if (!src.startsWith(QDir::cleanPath(mixed + "/mini/")) || !link.contains("/html/")) continue;
                thumbnailOf[link] = src;
            }
        }
        QSet<QString> thumbnails;
        for (const Picture& p : pictures) {
            const QString file = QDir::cleanPath(mixed + "/" + p.name);
            if (unreadable.contains(p.name)) {
                EXPECT_FALSE(pageOf.contains(file)) << p.name;
                continue;
            }
            ASSERT_TRUE(pageOf.contains(file)) << p.name << " has no page";
            const QString thumbnail = thumbnailOf.value(pageOf[file]);
            ASSERT_FALSE(thumbnail.isEmpty()) << p.name << ": no thumbnail leads to " << pageOf[file].toStdString();
            EXPECT_FALSE(QImage(thumbnail).isNull()) << thumbnail.toStdString();
            thumbnails.insert(thumbnail);
        }
        EXPECT_EQ(thumbnails.size(), 6);
        EXPECT_EQ(pageOf.size(), 6);

        // The second run adds no file or folder anywhere and leaves every
        // picture as the first left it.
        const QMap<QString, QByteArray> now = FilesUnder(mixed);
        if (run == 1) {
            afterFirst = now;
            continue;
        }
        EXPECT_EQ(now.keys(), afterFirst.keys());
        for (const Picture& p : pictures) EXPECT_EQ(now.value(p.name), afterFirst.value(p.name)) << p.name;
    }
}

// The program's own preferences file as bad input: a recent list under a key
// given twice (a dictionary, then the array), a damaged file, and 20,000
// recent documents. Each time the program answers on the bus within seconds
// of its start (the wait is only long enough to tell a hang), and the file
// afterwards is a property list; the damaged one is kept beside it, and
// reported.
TEST_F(EndToEnd, BadPreferencesNeitherHoldTheStartNorAreWrittenBackBad) {
    const QString folder = root.path() + "/home/.local/share/Tervane";
    const QString prefs = folder + "/com.tervane.quillary.plist";
    const QString kept = folder + "/com.tervane.quillary (damaged).plist";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const QByteArray tail = "</dict>\n</plist>\n";
    QByteArray many;
    for (int i = 0; i < 20000; ++i) many += "<string>/home/ana/Gallery " + QByteArray::number(i) + ".qld</string>\n";
    struct Case {
        const char* label;
        QByteArray bytes;
        bool damaged;
        int recent;  // the recent documents stored afterwards
    };
    const Case cases[] = {
        {"a recent list under a key given twice",
         head + "<key>Last documents</key>\n<dict>\n<key>a</key>\n<string>b</string>\n</dict>\n"
                "<key>Last documents</key>\n<array/>\n" + tail,
         false, 0},
        {"a damaged file", "Quillary preferences, damaged\n<dict>\n</dict>\n</plist>\n", true, 0},
        {"20,000 recent documents", head + "<key>Last documents</key>\n<array>\n" + many + "</array>\n" + tail, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(kept);
        ASSERT_TRUE(testsupport::writeFile(prefs, c.bytes));
        StartProgram();
        const QDBusMessage reply = SendWhenReady("aevt", "rapp", {});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString() << Ended();
        ASSERT_EQ(program.state(), QProcess::Running) << Ended();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(testsupport::kPatienceMs));
        EXPECT_EQ(program.exitCode(), 0);
        const QString errors = Output();

        const QByteArray after = testsupport::readFile(prefs);
        EXPECT_EQ(plistFiles::CheckList(after), QString()) << after.left(400).toStdString();
        plist list(prefs);
        const plistDictPtr recent = list.root->FindChild(QStringLiteral("Last documents"));
        ASSERT_TRUE(recent);
        EXPECT_EQ(recent->count(), c.recent);
        if (c.damaged) {
            EXPECT_EQ(testsupport::readFile(kept), c.bytes);
            EXPECT_TRUE(errors.contains("(RDPREF)")) << errors.toStdString();
            EXPECT_TRUE(errors.contains(kept)) << errors.toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(kept));
            EXPECT_FALSE(errors.contains("(RDPREF)")) << errors.toStdString();
        }
    }
}

}  // namespace

namespace {

// Lists whose entities stand for far more than they show: a value named
// through a character reference ("&#38;e;" refers to "e", an entity of
// 4,000 characters) and markup of 440 attributes named the same way, at
// three sizes each. As a folder's descriptions asked for a site, and as the
// preferences at the start, each is refused and named with its line, the
// file left byte for byte (the preferences kept aside as they were), the
// bus answers, and SIGTERM ends the program.
TEST_F(EndToEnd, ListsWhoseEntitiesStandForFarMoreAreRefusedAndTheProgramAnswers) {
    const QString expands = QStringLiteral("line 6: the references to the entity \"a\" expand the list to more than");
    const QString markup = QStringLiteral("line 7: the entity \"a\" stands for markup, which no property list needs");
    struct List {
        const char* label;
        QByteArray bytes;
        QString reason;
    } lists[] = {
        {"2,000 references", plisttest::EntityThroughCharacterReference(4000, 2000), expands},
        {"10,000 references", plisttest::EntityThroughCharacterReference(4000, 10000), expands},
        {"30,000 references", plisttest::EntityThroughCharacterReference(4000, 30000), expands},
        {"1,000 references to markup", plisttest::MarkupEntityThroughCharacterReference(440, 1000), markup},
        {"16,000 references to markup", plisttest::MarkupEntityThroughCharacterReference(440, 16000), markup},
        {"64,000 references to markup", plisttest::MarkupEntityThroughCharacterReference(440, 64000), markup},
    };
    const QString tervane = root.path() + "/home/.local/share/Tervane";
    const QString prefs = tervane + "/com.tervane.quillary.plist";
    const QString kept = tervane + "/com.tervane.quillary (damaged).plist";
    const QString descriptions = pics + "/descriptions.plist";
    const auto answersAndEnds = [&] {
        const QDBusMessage probe = Send("XXXX", "YYYY", {});
        EXPECT_EQ(probe.type(), QDBusMessage::ErrorMessage);
        EXPECT_TRUE(probe.errorMessage().contains("not understood")) << probe.errorMessage().toStdString();
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(testsupport::kPatienceMs)) << "still running after SIGTERM";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << Ended();
        EXPECT_EQ(program.exitCode(), 0);
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.label);
        {
            SCOPED_TRACE("as the descriptions");
            ASSERT_TRUE(testsupport::writeFile(descriptions, list.bytes));
            StartProgram();
            const QDBusMessage reply = SendWhenReady("QuLa", "MKPG", {{"----", pics}});
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
            QString errors;
            ASSERT_TRUE(testsupport::waitUntil([&] {
                errors += Output();
                return errors.contains("(MKALHT)") || program.state() == QProcess::NotRunning;
            }));
            ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
            EXPECT_TRUE(errors.contains(descriptions)) << errors.toStdString();
            EXPECT_TRUE(errors.contains(list.reason)) << errors.toStdString();
            answersAndEnds();
            EXPECT_EQ(testsupport::readFile(descriptions), list.bytes);
            ASSERT_TRUE(QFile::remove(descriptions));
        }
        {
            SCOPED_TRACE("as the preferences");
            ASSERT_TRUE(QDir().mkpath(tervane));
            QFile::remove(kept);
            ASSERT_TRUE(testsupport::writeFile(prefs, list.bytes));
            StartProgram();
            const QDBusMessage reply = SendWhenReady("aevt", "rapp", {});
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString() << Ended();
            answersAndEnds();
            const QString errors = Output();
            EXPECT_TRUE(errors.contains("(RDPREF)")) << errors.toStdString();
            EXPECT_TRUE(errors.contains(list.reason)) << errors.toStdString();
            EXPECT_EQ(testsupport::readFile(kept), list.bytes);
        }
    }
}

// SIGTERM while a large preferences file (some 20 MB, of 300,000 entries)
// is read at the start, the event loop waiting: the program ends then,
// before it writes anything, and the file stays as it was.
TEST_F(EndToEnd, SigtermWhileTheLargePreferencesAreReadEndsTheProgramAndLeavesThemAsTheyWere) {
    const QString tervane = root.path() + "/home/.local/share/Tervane";
    const QString prefs = tervane + "/com.tervane.quillary.plist";
    ASSERT_TRUE(QDir().mkpath(tervane));
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    for (int i = 0; i < 300000; ++i)
        bytes += "<key>k" + QByteArray::number(i) + "</key><string>a value of the large list</string>";
    bytes += "</dict></plist>";
    ASSERT_TRUE(testsupport::writeFile(prefs, bytes));
    StartProgram();
    // The program's handler of SIGTERM is in place just before the
    // preferences are read (its status lists the signals it catches).
    const auto catchesSigterm = [&] {
        const QByteArray status = testsupport::readFile(QStringLiteral("/proc/%1/status").arg(program.processId()));
        const qsizetype at = status.indexOf("SigCgt:");
        if (at < 0) return false;
        bool ok = false;
        const quint64 caught = status.mid(at + 7, status.indexOf('\n', at) - at - 7).trimmed().toULongLong(&ok, 16);
        return ok && (caught & (quint64(1) << (SIGTERM - 1))) != 0;
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return program.state() == QProcess::NotRunning || catchesSigterm(); }));
    ASSERT_EQ(program.state(), QProcess::Running) << Ended();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(testsupport::kPatienceMs)) << "still running after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << Ended();
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(testsupport::readFile(prefs) == bytes) << "the preferences were written";
    EXPECT_EQ(QDir(tervane).entryList(QDir::Files | QDir::Hidden), QStringList{"com.tervane.quillary.plist"});
}

}  // namespace

namespace {

// "a.jpg" and "A.jpg" are two pictures on Linux, and the descriptions list
// (as plistlib writes it) holds one description for each: the site shows
// each picture's own, and a rename carries each to its picture's new name,
// the old entries kept.
TEST_F(EndToEnd, DescriptionsOfNamesThatDifferInLetterCaseStayApartThroughASiteAndARename) {
    const QString photos = root.path() + "/photos";
    ASSERT_TRUE(testsupport::makePhotograph(photos + "/a.jpg", 640, 480, 71));
    ASSERT_TRUE(testsupport::makePhotograph(photos + "/A.jpg", 480, 640, 72));
    ASSERT_TRUE(testsupport::writeFile(
        photos + "/descriptions.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>A.jpg</key>\n\t<string>Sunset TWO upper</string>\n\t<key>a.jpg</key>\n\t<string>Sunset one</string>\n"
        "</dict>\n</plist>\n"));
    StartProgram();
    QString errors;
    AskAndAwaitNotice("MKPG", {{"----", photos}}, "Make all completed", 1, errors);
    // The page of each picture (the one that shows it) holds its description.
    const auto pageShowing = [&](const char* picture) {
        QByteArray page;
        for (const QString& name : QDir(photos + "/html").entryList({"*.html"}, QDir::Files)) {
            const QByteArray bytes = testsupport::readFile(photos + "/html/" + name);
            if (bytes.contains(QByteArray("SRC=\"../") + picture + "\"")) page = bytes;
        }
        return page;
    };
    const QByteArray pageOfSmall = pageShowing("a.jpg"), pageOfCapital = pageShowing("A.jpg");
    EXPECT_TRUE(pageOfSmall.contains("Sunset one")) << pageOfSmall.toStdString();
    EXPECT_FALSE(pageOfSmall.contains("Sunset TWO upper")) << pageOfSmall.toStdString();
    EXPECT_TRUE(pageOfCapital.contains("Sunset TWO upper")) << pageOfCapital.toStdString();
    EXPECT_FALSE(pageOfCapital.contains("Sunset one")) << pageOfCapital.toStdString();

    AskAndAwaitNotice("RIMG", {{"----", photos}, {"NAME", "pic"}}, "Images renamed", 1, errors);
    EXPECT_FALSE(errors.contains("An error")) << errors.toStdString();
    const QStringList renamed = QDir(photos).entryList({"pic*.jpg"}, QDir::Files);
    ASSERT_EQ(renamed.size(), 2) << QDir(photos).entryList(QDir::Files).join(' ').toStdString();
    plist list(photos + "/descriptions.plist");
    ASSERT_EQ(list.State(), plist::LoadState::Read) << list.LoadReport().toStdString();
    // "a.jpg" is the landscape one, "A.jpg" the portrait.
    for (const QString& name : renamed) {
        const QSize size = QImageReader(photos + "/" + name).size();
        EXPECT_EQ(list.root->GetString(name), size.width() > size.height() ? "Sunset one" : "Sunset TWO upper")
            << name.toStdString();
    }
    EXPECT_EQ(list.root->GetString("a.jpg"), "Sunset one");
    EXPECT_EQ(list.root->GetString("A.jpg"), "Sunset TWO upper");
}

// A rename whose descriptions list would grow past what the program reads
// (a description of 35 MB, given again under the picture's new name: 70 MB) leaves the list as it was, and says so, naming the descriptions
// that stay under their old names; no notice says the rename went well.
TEST_F(EndToEnd, ARenameThatWouldMakeTheDescriptionsTooLargeToReadLeavesThemAsTheyWere) {
    const QString photos = root.path() + "/photos";
    ASSERT_TRUE(testsupport::makePhotograph(photos + "/a.jpg", 64, 48, 81));
    ASSERT_TRUE(testsupport::makePhotograph(photos + "/b.jpg", 64, 48, 82));
    const QByteArray descriptions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                    "\t<key>a.jpg</key>\n\t<string>" + QByteArray(35 << 20, 'x') +
                                    "</string>\n\t<key>b.jpg</key>\n\t<string>Harbour</string>\n</dict>\n</plist>\n";
    ASSERT_TRUE(testsupport::writeFile(photos + "/descriptions.plist", descriptions));
    StartProgram();
    const QDBusMessage reply = SendWhenReady("QuLa", "RIMG", {{"----", photos}, {"NAME", "pic"}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    QString errors;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        errors += Output();
        return errors.contains("An error") || NoticesNamed(notices, "Images renamed") > 0 ||
               program.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(program.state(), QProcess::Running) << Ended() << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("\"%1/descriptions.plist\" is left as it was").arg(photos)))
        << errors.left(2000).toStdString();
    EXPECT_TRUE(errors.contains("a.jpg (now pic00.jpg)")) << errors.left(2000).toStdString();
    EXPECT_EQ(QDir(photos).entryList({"*.jpg"}, QDir::Files), (QStringList{"pic00.jpg", "pic01.jpg"}));
    EXPECT_TRUE(testsupport::readFile(photos + "/descriptions.plist") == descriptions);
    // The notice would follow the report; a moment for it.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(NoticesNamed(notices, "Images renamed"), 0);
}

}  // namespace
