// Whole-site speed: the make-pages operation with the default settings
// (thumbnail job, resize of every picture with backups of the originals, the
// picture pages, slideshow and index pages), against vipsthumbnail making
// only the thumbnails of the same folder, run the fair way: the file list
// split into 8 parts, one process per part (VIPS_CONCURRENCY=1, -s 100,
// quality 75), all 8 at once. Both with the files warm in memory.
//
// The folder is like a photographer's: pictures of 2 to 20 megapixels in
// several shapes, a third of them progressive JPEGs, with the detail and
// grain of photographs (about 2 bits a pixel). A second line gives the old
// synthetic folder (equal pictures of soft shapes) for comparison.
//
// For each folder, the medians of the runs:
//   - site and vips wall times and their ratio, measured in the same run;
//   - CPU busy: the program's CPU time over wall time times cores, for the
//     whole site and while the thumbnail job decodes, beside what the vips
//     processes got of the machine in the same run;
//   - peak memory (resident) of the program during the site;
//   - the longest stall of the event loop (time a 2 ms timer could not run,
//     and when it ended) and the longest time the progress bar stood still while jobs ran.
// Then the copyright job on the photographs (a line of text stamped into
// every picture at full size, originals kept): its time, CPU use and peak
// memory.
// Last, a second site of a folder left as it was (1,000 small camera-like
// pictures, the first site having resized them), with the program started
// on that folder and on nothing: how many thumbnails it made again (0 is
// the goal: every one still shows its picture) and its time beside the
// first site's.
//
//   bench_site_bench [pictures=115] [runs=5] [synthetic pictures=48, 0: none]
//                    [unchanged folder pictures=1000, 0: none]
//
// QUILLARY_BENCH_PICTURES names a folder where the generated pictures are
// kept and reused by later runs (they take a while to make).
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "jobs/CopyrightJob.h"
#include "jobs/JobLaunchers.h"
#include "platform/Notices.h"
#include "settings/RizadiFichiersSettings.h"

#include "BenchSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// Reads every file once, so that both sides find the folder in memory.
void warm(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + "/" + name);
        if (f.open(QIODevice::ReadOnly))
            while (!f.read(1 << 20).isEmpty()) {}
    }
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The main window's progress bar, as far as the bench cares: when it last moved.
class ProgressWatch : public RizadiInterface::WindowPort {
public:
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    bool on = false;
    void moved() {
        if (!on) return;
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    void setProgressMaximum(int) override { moved(); }
    void setProgressValue(int) override { moved(); }
    void setProgressVisible(bool) override { moved(); }
};

// What one site run measured.
struct SiteRun {
    double seconds = -1;
    double cpuSeconds = 0;
    double cpuBusy = 0;     // whole site, share of all cores
    double decodeBusy = 0;  // while the thumbnail job ran
    double decodeSeconds = 0;
    double resizedAt = 0;  // the resize step's notice
    long peakMiB = 0;
    double stallMs = 0;  // longest event-loop stall
    double stallAt = 0;  // when it ended, from the start of the site
    double stillMs = 0;  // longest time without a progress change
    long faults = 0;     // page faults (fresh memory touched)
};

SiteRun runSite(const QString& folder, int pictures, ProgressWatch& progress) {
    RizadiFichiers::PrefsParDefaut();
    RizadiFichiers::SettingsParDefaut();
    RizadiFichiers::SelectedFolder = framework::FolderItem();
    const framework::FolderItem item(folder);
    const int cores = QThread::idealThreadCount();
    SiteRun run;

    QElapsedTimer clock;
    double thumbsDoneAt = -1, thumbsCpu = 0;
    DeclareLib::SetNoticeObserver([&](const QString& name, const QString&, const QString&) {
        if (name == QStringLiteral("All images resized")) run.resizedAt = clock.elapsed() / 1000.0;
        if (name == QStringLiteral("Thumbs created") && thumbsDoneAt < 0) {
            thumbsDoneAt = clock.elapsed() / 1000.0;
            thumbsCpu = bench::cpuSeconds();
        }
    });
    bench::StallWatch stall;

    bench::resetPeakMemory();
    const double cpu0 = bench::cpuSeconds();
    const long faults0 = minorFaults();
    progress.clock.start();
    progress.last = 0;
    progress.longest = 0;
    progress.on = true;
    clock.start();
    stall.start();
    RizadiInterface::MakePages(item, false);
    // The operation starts its jobs back to back; the site is done when the
    // last one has ended.
    bench::waitForJobs();
    run.seconds = clock.elapsed() / 1000.0;
    const double cpu1 = bench::cpuSeconds();
    run.faults = minorFaults() - faults0;
    stall.stop();
    progress.on = false;
    DeclareLib::SetNoticeObserver({});

    run.peakMiB = bench::peakMiB();
    run.cpuSeconds = cpu1 - cpu0;
    run.cpuBusy = (cpu1 - cpu0) / (run.seconds * cores);
    if (thumbsDoneAt > 0) {
        run.decodeSeconds = thumbsDoneAt;
        run.decodeBusy = (thumbsCpu - cpu0) / (thumbsDoneAt * cores);
    }
    run.stallMs = stall.longestMs();
    run.stallAt = stall.longestAt();
    run.stillMs = double(progress.longest);

    int pages = 0;
    QDirIterator it(folder, {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++pages;
    }
    if (pages < pictures) {
        std::fprintf(stderr, "site incomplete: %d pages for %d pictures\n", pages, pictures);
        run.seconds = -1;
    }
    return run;
}

// Starts vipsthumbnail with posix_spawn (no copy of this process's memory,
// so each child's peak memory is its own) and collects it with waitpid.
struct VipsRun {
    double seconds = -1;
    double cpuSeconds = 0;  // of all 8 processes
    long peakKiB = 0;       // largest of the 8 processes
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
    // The peak of each process is read from its own VmHWM while it runs.
    bool ok = true;
    std::vector<bool> done(pids.size(), false);
    size_t remaining = pids.size();
    while (remaining > 0) {
        for (size_t i = 0; i < pids.size(); ++i) {
            if (done[i]) continue;
            result.peakKiB =
                std::max(result.peakKiB, bench::statusKiB(QStringLiteral("/proc/%1/status").arg(pids[i]), "VmHWM:"));
            int wstatus = 0;
            rusage usage{};
            if (wait4(pids[i], &wstatus, WNOHANG, &usage) == pids[i]) {
                result.cpuSeconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

// A folder of test pictures: names and how each is made.
struct Picture {
    QString name;
    int width;
    int height;
    bool progressive;
};

// 2 to 20 megapixels spread evenly, in the shapes cameras and phones make
// (4:3, 3:2, 16:9, some portrait), a third progressive.
std::vector<Picture> realisticFolder(int count) {
    std::vector<Picture> list;
    const double shapes[] = {4.0 / 3.0, 3.0 / 2.0, 16.0 / 9.0, 4.0 / 3.0};
    for (int i = 0; i < count; ++i) {
        const double megapixels = 2.0 + 18.0 * double((i * 37) % count) / std::max(1, count - 1);
        const double shape = shapes[i % 4];
        int w = int(std::sqrt(megapixels * 1e6 * shape)) & ~7;
        int h = int(w / shape) & ~7;
        if (i % 5 == 2) std::swap(w, h);  // portrait
        list.push_back({QStringLiteral("DSC_%1.jpg").arg(i + 1, 4, 10, QChar('0')), w, h, i % 3 == 1});
    }
    return list;
}

std::vector<Picture> syntheticFolder(int count) {
    std::vector<Picture> list;
    for (int i = 0; i < count; ++i)
        list.push_back({QStringLiteral("IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0')), 4000, 3000, false});
    return list;
}

// Makes (or takes from the reuse folder) the pictures into `folder`.
void makeFolder(const std::vector<Picture>& list, const QString& folder, bool realistic, const QString& reuse) {
    QDir().mkpath(folder);
    const QString keep = reuse.isEmpty() ? QString() : reuse + (realistic ? "/realistic" : "/synthetic");
    if (!keep.isEmpty()) QDir().mkpath(keep);
    QtConcurrent::blockingMap(list, [&](const Picture& p) {
        const QString kept = keep + "/" + p.name;
        if (!keep.isEmpty() && QFileInfo(kept).size() > 0) {
            const QSize size = QImageReader(kept).size();
            if (size == QSize(p.width, p.height) && QFile::copy(kept, folder + "/" + p.name)) return;
            QFile::remove(kept);
        }
        const quint32 seed = quint32(qHash(p.name));
        if (realistic)
            bench::makeRealisticPhoto(folder + "/" + p.name, p.width, p.height, p.progressive, seed);
        else
            bench::makePhoto(folder + "/" + p.name, p.width, p.height, seed);
        if (!keep.isEmpty()) QFile::copy(folder + "/" + p.name, kept);
    });
}

// Runs the site and vips `runs` times on the folder and prints one line of medians.
bool measure(const char* label, const std::vector<Picture>& list, const QString& source, const QString& work, int runs,
             ProgressWatch& progress) {
    qint64 bytes = 0;
    double megapixels = 0, smallest = 1e9, largest = 0;
    int progressive = 0;
    for (const Picture& p : list) {
        const double mp = p.width * double(p.height) / 1e6;
        bytes += QFileInfo(source + "/" + p.name).size();
        megapixels += mp;
        smallest = std::min(smallest, mp);
        largest = std::max(largest, mp);
        progressive += p.progressive;
    }
    std::printf("\n%s: %zu JPEGs, %.0f MB, %.1f to %.1f MP (%.1f on average), %d progressive; load %s\n", label,
                list.size(), bytes / 1e6, smallest, largest, megapixels / double(list.size()), progressive,
                qPrintable(bench::loadAverage()));
    std::vector<double> site, vips, ratio, busy, decodeBusy, vipsBusy, stall, still, peak;
    long vipsPeak = 0;
    for (int run = 0; run < runs; ++run) {
        // Each run works on fresh copies: the resize step rewrites the pictures.
        const QString folder = work + QStringLiteral("/site%1").arg(run);
        const QString copy = work + QStringLiteral("/vips%1").arg(run);
        if (!copyFolder(source, folder) || !copyFolder(source, copy)) return false;
        QStringList files;
        for (const Picture& p : list) files << copy + "/" + p.name;
        // Alternate which side goes first, so neither always meets the
        // other's leftovers (dirty pages being written back).
        SiteRun s;
        VipsRun v;
        for (int side = 0; side < 2; ++side) {
            if ((side + run) % 2 == 0) {
                warm(folder);
                s = runSite(folder, int(list.size()), progress);
            } else {
                warm(copy);
                v = runVips(files, copy + "/thumbs");
            }
        }
        if (s.seconds < 0) return false;
        if (v.seconds < 0) {
            std::fprintf(stderr, "vipsthumbnail failed (is libvips-tools installed?)\n");
            return false;
        }
        vipsPeak = std::max(vipsPeak, v.peakKiB);
        site.push_back(s.seconds);
        vips.push_back(v.seconds);
        ratio.push_back(s.seconds / v.seconds);
        busy.push_back(s.cpuBusy);
        decodeBusy.push_back(s.decodeBusy);
        // What vips got of the machine in the same run: on a shared machine
        // the site cannot be busier than that.
        const double vipsShare = v.cpuSeconds / (v.seconds * QThread::idealThreadCount());
        vipsBusy.push_back(vipsShare);
        stall.push_back(s.stallMs);
        still.push_back(s.stillMs);
        peak.push_back(double(s.peakMiB));
        std::printf(
            "  run %d: site %.2f s (thumbnails done at %.2f s, resized at %.2f s; CPU %.1f s), vips %.2f s (CPU %.1f "
            "s), ratio %.2f; CPU busy %.0f %% (decoding "
            "%.0f %%; vips %.0f %%); peak %ld MiB, %ld page faults; longest stall %.0f ms (at %.2f s); progress still "
            "at most %.0f ms; load %s\n",
            run + 1, s.seconds, s.decodeSeconds, s.resizedAt, s.cpuSeconds, v.seconds, v.cpuSeconds,
            s.seconds / v.seconds, 100 * s.cpuBusy, 100 * s.decodeBusy, 100 * vipsShare, s.peakMiB, s.faults, s.stallMs,
            s.stallAt, s.stillMs, qPrintable(bench::loadAverage()));
        QDir(folder).removeRecursively();
        QDir(copy).removeRecursively();
    }
    std::printf(
        "%s, medians of %d runs: site %.2f s, vipsthumbnail x8 %.2f s, ratio site/vips %.2f (goal <= 1.0); "
        "CPU busy %.0f %% of %d cores (%.0f %% while decoding; vips %.0f %%); peak memory %.0f MiB (vips %ld MiB "
        "per process); longest event-loop stall %.0f ms (%.0f ms in the worst run); progress bar still at most "
        "%.0f ms\n",
        label, runs, bench::median(site), bench::median(vips), bench::median(ratio), 100 * bench::median(busy),
        QThread::idealThreadCount(), 100 * bench::median(decodeBusy), 100 * bench::median(vipsBusy),
        bench::median(peak), vipsPeak / 1024, bench::median(stall),
        stall.empty() ? 0.0 : *std::max_element(stall.begin(), stall.end()), bench::median(still));
    return true;
}

// The copyright job on fresh copies of the folder: a line of text stamped
// into every picture at full size, each written back with its original kept.
bool measureCopyright(const std::vector<Picture>& list, const QString& source, const QString& work, int runs) {
    std::vector<double> seconds, busy, peak;
    for (int run = 0; run < runs; ++run) {
        const QString folder = work + QStringLiteral("/copyright%1").arg(run);
        if (!copyFolder(source, folder)) return false;
        warm(folder);
        RizadiFichiers::PrefsParDefaut();
        RizadiFichiers::SettingsParDefaut();
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::CopyrightString = QStringLiteral("\u00A9 2026 Bench");
        bool stamped = false;
        DeclareLib::SetNoticeObserver([&](const QString& name, const QString&, const QString&) {
            if (name == QStringLiteral("Copyrights inserted into images")) stamped = true;
        });
        bench::resetPeakMemory();
        const double cpu0 = bench::cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        RizadiInterface::MakeAddCopyright(framework::FolderItem(folder), RizadiFichiers::CopyrightString);
        bench::waitForJobs();
        const double s = clock.elapsed() / 1000.0;
        DeclareLib::SetNoticeObserver({});
        if (!stamped) {
            std::fprintf(stderr, "the copyright job did not complete\n");
            return false;
        }
        seconds.push_back(s);
        busy.push_back((bench::cpuSeconds() - cpu0) / (s * QThread::idealThreadCount()));
        peak.push_back(double(bench::peakMiB()));
        QDir(folder).removeRecursively();
    }
    std::printf(
        "copyright stamp, %zu pictures, medians of %d runs: %.2f s (%.1f ms a picture); CPU busy %.0f %% of %d "
        "cores; peak memory %.0f MiB\n",
        list.size(), runs, bench::median(seconds), 1000 * bench::median(seconds) / double(list.size()),
        100 * bench::median(busy), QThread::idealThreadCount(), bench::median(peak));
    return true;
}

// Which file each thumbnail of the folder is (inode and modification time):
// a thumbnail made again is another file, written at another moment.
QMap<QString, QPair<quint64, qint64>> thumbnailFiles(const QString& folder) {
    QMap<QString, QPair<quint64, qint64>> files;
    const QString minis = folder + QStringLiteral("/mini");
    for (const QString& name : QDir(minis).entryList(QDir::Files)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(minis + "/" + name).constData(), &st) == 0)
            files.insert(name, {quint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    return files;
}

// The site of a folder of `count` small pictures made once, then `runs`
// times more with nothing changed, the program started on that folder (its
// items read as at a start) or on nothing.
bool measureSecondSite(const QStringList& pool, int count, int runs, const QString& work) {
    std::printf("\nsecond site of an unchanged folder of %d pictures; load %s\n", count,
                qPrintable(bench::loadAverage()));
    for (const bool onTheFolder : {true, false}) {
        const char* start = onTheFolder ? "started on that folder" : "started on nothing";
        const QString folder = work + QStringLiteral("/unchanged");
        QDir(folder).removeRecursively();
        if (!bench::fillFolder(pool, count, folder)) return false;
        RizadiFichiers::PrefsParDefaut();
        RizadiFichiers::SettingsParDefaut();
        RizadiFichiers::SelectedFolder = onTheFolder ? framework::FolderItem(folder) : framework::FolderItem();
        if (onTheFolder) {
            RizadiInterface::LoadOrigin();
            bench::waitForJobs();
        }
        int created = 0;
        DeclareLib::SetNoticeObserver([&](const QString& name, const QString&, const QString&) {
            if (name == QStringLiteral("Thumbs created")) ++created;
        });
        const auto site = [&] {
            QElapsedTimer clock;
            clock.start();
            RizadiInterface::MakePages(framework::FolderItem(folder), false);
            bench::waitForJobs();
            return clock.elapsed() / 1000.0;
        };
        const double first = site();
        const auto made = thumbnailFiles(folder);
        auto before = made;
        std::vector<double> seconds;
        int remade = 0;  // over all the sites after the first, each against the one before it
        for (int run = 0; run < runs; ++run) {
            seconds.push_back(site());
            const auto now = thumbnailFiles(folder);
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (now.value(it.key()) != it.value()) ++remade;
            before = now;
        }
        DeclareLib::SetNoticeObserver({});
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        QDir(folder).removeRecursively();
        if (made.size() != count || created != runs + 1) {
            std::fprintf(stderr, "%s: %lld thumbnails for %d pictures, %d thumbnail notices for %d sites\n", start,
                         qint64(made.size()), count, created, runs + 1);
            return false;
        }
        std::printf(
            "second site of an unchanged folder of %d pictures, %s: thumbnails remade %d of %d in %d sites (goal 0); "
            "first site %.2f s, second site %.2f s (median of %d)\n",
            count, start, remade, count * runs, runs, first, bench::median(seconds), runs);
        std::fflush(stdout);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QGuiApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 1, 115, 8);
    const int runs = bench::countArgument(argc, argv, 2, 5, 1);
    const int synthetic = bench::countArgument(argc, argv, 3, 48, 0);
    const int unchanged = bench::countArgument(argc, argv, 4, 1000, 0);
    const QString reuse = qEnvironmentVariable("QUILLARY_BENCH_PICTURES");

    ProgressWatch progress;
    RizadiInterface::SetWindowPort(&progress);

    QTemporaryDir work;
    std::printf("%d cores; making the pictures...\n", QThread::idealThreadCount());
    const std::vector<Picture> photos = realisticFolder(count);
    makeFolder(photos, work.path() + "/photos", true, reuse);
    if (!measure("photographs", photos, work.path() + "/photos", work.path(), runs, progress)) return 1;
    if (synthetic > 0) {
        const std::vector<Picture> plain = syntheticFolder(synthetic);
        makeFolder(plain, work.path() + "/synthetic", false, reuse);
        if (!measure("synthetic", plain, work.path() + "/synthetic", work.path(), std::max(1, runs / 2 + 1), progress))
            return 1;
    }
    // Last: the memory the allocator keeps after stamping whole pictures
    // would count in the sites' peaks.
    if (!measureCopyright(photos, work.path() + "/photos", work.path(), std::max(1, runs / 2 + 1))) return 1;
    if (unchanged > 0) {
        const QStringList pool = bench::makeSmallPhotoPool(work.path() + "/pool", reuse);
        if (!measureSecondSite(pool, unchanged, std::max(1, runs / 2 + 1), work.path())) return 1;
    }
    RizadiInterface::SetWindowPort(nullptr);
    return 0;
}
