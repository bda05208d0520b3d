// Whole-site speed: the make-pages operation with the default settings
// (thumbnails, resize of every picture with backups of the originals, the
// picture pages, slideshow and index pages) on a folder of large JPEGs,
// against vipsthumbnail making only the thumbnails of the same folder, run
// the fair way: the file list split into 8 parts, one process per part
// (VIPS_CONCURRENCY=1, -s 100, quality 75), all 8 at once.
//
// Prints pictures per second, wall time and peak memory of each, the medians
// of several runs and the ratio site / thumbnails-only.
//
//   bench_site_bench [pictures=48] [runs=3] [width=4000] [height=3000]
#include "document/DocumentState.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "jobs/JobLaunchers.h"
#include "settings/RizadiFichiersSettings.h"

#include "BenchSupport.h"

#include <QGuiApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {


bool copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(from + "/" + name, to + "/" + name)) return false;
    }
    return true;
}

long peakKiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

int countFiles(const QString& folder) {
    int n = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Runs the event loop (without spinning) until every job has ended.
void waitForJobs() {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (framework::Thread::ActiveCount() == 0) loop.quit();
    });
    check.start(2);
    if (framework::Thread::ActiveCount() > 0) loop.exec();
    QCoreApplication::processEvents();
}

// Runs one launcher on a folder and waits until every job has ended.
template <class Launch>
double runJobs(Launch launch) {
    QElapsedTimer timer;
    timer.start();
    launch();
    waitForJobs();
    return timer.elapsed() / 1000.0;
}

// One run of the make-pages operation; returns seconds, or a negative value
// when the site is incomplete.
double runSite(const QString& folder, int pictures) {
    RizadiFichiers::PrefsParDefaut();
    RizadiFichiers::SettingsParDefaut();
    const framework::FolderItem item(folder);
    RizadiFichiers::SelectedFolder = framework::FolderItem();
    QElapsedTimer timer;
    timer.start();
    RizadiInterface::MakePages(item, false);
    // The operation starts its jobs back to back; the site is done when the
    // last one has ended.
    waitForJobs();
    const double seconds = timer.elapsed() / 1000.0;
    const int html = QDir(folder).entryList({"*.html", "*.htm"}, QDir::Files).size() +
                     [&] {
                         int n = 0;
                         for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                             n += QDir(folder + "/" + sub).entryList({"*.html", "*.htm"}, QDir::Files).size();
                         return n;
                     }();
    if (html < pictures) {
        std::fprintf(stderr, "site incomplete: %d pages for %d pictures\n", html, pictures);
        QDirIterator it(folder, QDirIterator::Subdirectories);
        while (it.hasNext()) std::fprintf(stderr, "  %s\n", qPrintable(it.next()));
        return -1;
    }
    return seconds;
}

// Starts vipsthumbnail with posix_spawn (no copy of this process's memory,
// so each child's peak memory is its own) and collects it with wait4.
struct VipsRun {
    double seconds = -1;
    long peakKiB = 0;  // largest of the 8 processes
};

VipsRun runVips(const QStringList& files, const QString& outFolder) {
    QDir().mkpath(outFolder);
    const int parts = 8;
    std::vector<pid_t> pids;
    VipsRun result;
    QElapsedTimer timer;
    timer.start();
    setenv("VIPS_CONCURRENCY", "1", 1);
    for (int part = 0; part < parts; ++part) {
        std::vector<std::string> args{"vipsthumbnail"};
        for (int i = part; i < files.size(); i += parts) args.push_back(files[i].toStdString());
        if (args.size() == 1) continue;
        for (const char* a : {"-s", "100", "-o"}) args.emplace_back(a);
        args.push_back((outFolder + "/%s_t.jpg[Q=75]").toStdString());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, argv.data(), environ) != 0) return result;
        pids.push_back(pid);
    }
    // The peak of each process is read from its own VmHWM while it runs
    // (the rusage of a spawned child also counts this process's memory).
    bool ok = true;
    std::vector<bool> done(pids.size(), false);
    size_t remaining = pids.size();
    while (remaining > 0) {
        for (size_t i = 0; i < pids.size(); ++i) {
            if (done[i]) continue;
            QFile status(QStringLiteral("/proc/%1/status").arg(pids[i]));
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n'))
                    if (line.startsWith("VmHWM:"))
                        result.peakKiB = std::max(result.peakKiB, line.mid(6).trimmed().split(' ').first().toLong());
            }
            int wstatus = 0;
            if (waitpid(pids[i], &wstatus, WNOHANG) == pids[i]) {
                done[i] = true;
                --remaining;
                if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) ok = false;
            }
        }
        if (remaining > 0) usleep(2000);
    }
    if (ok) result.seconds = timer.elapsed() / 1000.0;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.path() + "/" + var;
        QDir().mkpath(path);
        qputenv(var, path.toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QUILLARY_RESOURCES")) qputenv("QUILLARY_RESOURCES", QUILLARY_RESOURCES_DIR);
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(8, atoi(argv[1])) : 48;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int width = argc > 3 ? std::max(200, atoi(argv[3])) : 4000;
    const int height = argc > 4 ? std::max(200, atoi(argv[4])) : 3000;

    QTemporaryDir work;
    const QString source = work.path() + "/source";
    QDir().mkpath(source);
    QStringList names;
    for (int i = 0; i < count; ++i) names << QStringLiteral("IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
    // QUILLARY_BENCH_PICTURES names a folder of ready-made pictures to reuse
    // (made there on the first run), so that a profile sees only the site.
    const QString reuse = qEnvironmentVariable("QUILLARY_BENCH_PICTURES");
    QtConcurrent::blockingMap(names, [&](const QString& name) {
        if (!reuse.isEmpty() && QFile::exists(reuse + "/" + name)) {
            QFile::copy(reuse + "/" + name, source + "/" + name);
            return;
        }
        bench::makePhoto(source + "/" + name, width, height, quint32(qHash(name)));
        if (!reuse.isEmpty()) {
            QDir().mkpath(reuse);
            QFile::copy(source + "/" + name, reuse + "/" + name);
        }
    });
    const bool phases = qEnvironmentVariableIsEmpty("QUILLARY_BENCH_SITE_ONLY");
    std::printf("folder: %d JPEGs of %dx%d, %d runs, %d cores\n", count, width, height, runs,
                QThread::idealThreadCount());

    std::vector<double> site, vips;
    long vipsPeak = 0;
    for (int run = 0; run < runs; ++run) {
        // Each run works on a fresh copy: the resize step rewrites the pictures.
        const QString folder = work.path() + QStringLiteral("/site%1").arg(run);
        if (!copyFolder(source, folder)) return 1;
        const double s = runSite(folder, count);
        if (s < 0) return 1;
        site.push_back(s);

        if (!phases) {
            QDir(folder).removeRecursively();
            vips.push_back(s);
            continue;
        }
        const QString copy = work.path() + QStringLiteral("/vips%1").arg(run);
        if (!copyFolder(source, copy)) return 1;
        QStringList files;
        for (const QString& n : names) files << copy + "/" + n;
        const VipsRun vr = runVips(files, copy + "/thumbs");
        const double v = vr.seconds;
        vipsPeak = std::max(vipsPeak, vr.peakKiB);
        if (v < 0) {
            std::fprintf(stderr, "vipsthumbnail failed (is libvips-tools installed?)\n");
            return 1;
        }
        vips.push_back(v);
        std::printf("run %d: site %.2f s (%d files written), vipsthumbnail %.2f s\n", run + 1, s,
                    countFiles(folder) - count, v);
        QDir(folder).removeRecursively();
        QDir(copy).removeRecursively();
    }
    // Where the time goes: the thumbnail job and the resize job alone.
    if (phases) {
        const QString folder = work.path() + QStringLiteral("/phases");
        copyFolder(source, folder);
        const framework::FolderItem item(folder);
        const double thumbs = runJobs([&] { RizadiInterface::MakeThumbs(item); });
        QDir(folder).removeRecursively();
        copyFolder(source, folder);
        const double resize = runJobs([&] { RizadiInterface::MakeResize(item); });
        QDir(folder).removeRecursively();
        std::printf("phases alone: thumbnail job %.2f s, resize job %.2f s\n", thumbs, resize);
    }
    const double s = bench::median(site), v = bench::median(vips);
    std::printf("site (thumbnails + resize all + pages): median %.2f s, %.1f pictures/s, peak memory %ld MiB\n", s,
                count / s, peakKiB(RUSAGE_SELF) / 1024);
    std::printf("vipsthumbnail x8 (thumbnails only):     median %.2f s, %.1f pictures/s, peak memory %ld MiB per process\n",
                v, count / v, vipsPeak / 1024);
    std::printf("ratio site / vips thumbnails: %.2f (target <= 1.5)\n", s / v);
    return 0;
}
