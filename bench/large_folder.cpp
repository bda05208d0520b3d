// Large folders: the whole site of a folder of thousands of small
// camera-like pictures (the default settings: thumbnails, the resize of every
// picture with backups, the picture, slideshow and index pages), at two
// sizes four times apart. Every step must grow with the folder, not with
// its square: four times the pictures may take at most five times as long.
//
// For each size, the medians of the runs:
//   - when each step's notice came from the start ("Thumbs created", "All
//     images resized", "All pages created") and each step's own time: the
//     thumbnails, the resize step (from its start to its notice) and the
//     pages (from the resize step's notice to the end);
//   - peak memory (resident) and the longest stall of the event loop;
// then each step's ratio between the two sizes.
//
//   bench_large_folder [small=1250] [large=5000] [runs=3]
//
// The pictures are 0.08 to 0.5 megapixels, a third of them progressive: a
// pool of distinct photographs copied under camera names, so that the folder
// is made in seconds. QUILLARY_BENCH_PICTURES names a folder where the pool
// is kept for later runs. The machine's load is printed with each run: on a
// shared machine, compare ratios measured in the same run of the bench.
// QUILLARY_BENCH_KEEP_SITE names a folder where the first site of each size
// is kept (to compare the output of two versions of the program).
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentState.h"
#include "framework/FolderItem.h"
#include "jobs/JobLaunchers.h"
#include "platform/Notices.h"
#include "settings/RizadiFichiersSettings.h"

#include "BenchSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The progress bar, as far as the bench cares: the resize step sets its
// maximum to twice the pictures as it starts.
class ResizeStart : public RizadiInterface::WindowPort {
public:
    QElapsedTimer* clock = nullptr;
    int pictures = 0;
    double at = -1;
    void setProgressMaximum(int maximum) override {
        if (clock && at < 0 && maximum == 2 * pictures) at = clock->elapsed() / 1000.0;
    }
};

struct SiteRun {
    double thumbsAt = -1, resizeFrom = -1, resizedAt = -1, pagesAt = -1;
    double seconds = -1;
    long peakMiB = 0;
    double stallMs = 0, stallAt = 0;
    double thumbs() const { return thumbsAt; }
    double resize() const { return resizedAt - resizeFrom; }
    double pages() const { return pagesAt - resizedAt; }
};

SiteRun runSite(const QString& folder, int pictures) {
    RizadiFichiers::PrefsParDefaut();
    RizadiFichiers::SettingsParDefaut();
    RizadiFichiers::SelectedFolder = framework::FolderItem();
    SiteRun run;
    QElapsedTimer clock;
    ResizeStart port;
    port.clock = &clock;
    port.pictures = pictures;
    RizadiInterface::SetWindowPort(&port);
    DeclareLib::SetNoticeObserver([&](const QString& name, const QString&, const QString&) {
        const double now = clock.elapsed() / 1000.0;
        if (name == QStringLiteral("Thumbs created") && run.thumbsAt < 0) run.thumbsAt = now;
        if (name == QStringLiteral("All images resized")) run.resizedAt = now;
        if (name == QStringLiteral("Make all completed")) run.pagesAt = now;
    });
    bench::StallWatch stall;
    bench::resetPeakMemory();
    clock.start();
    stall.start();
    RizadiInterface::MakePages(framework::FolderItem(folder), false);
    bench::waitForJobs();
    run.seconds = clock.elapsed() / 1000.0;
    stall.stop();
    DeclareLib::SetNoticeObserver({});
    RizadiInterface::SetWindowPort(nullptr);
    run.resizeFrom = port.at;
    run.peakMiB = bench::peakMiB();
    run.stallMs = stall.longestMs();
    run.stallAt = stall.longestAt();

    int pages = 0;
    QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++pages;
    }
    if (pages < pictures || run.thumbsAt < 0 || run.resizedAt < 0 || run.pagesAt < 0 || run.resizeFrom < 0) {
        std::fprintf(stderr, "site incomplete: %d pages for %d pictures, notices at %.2f / %.2f / %.2f s\n", pages,
                     pictures, run.thumbsAt, run.resizedAt, run.pagesAt);
        run.seconds = -1;
    }
    return run;
}

struct Medians {
    double thumbs, resize, pages, site, peak, stall;
};

bool measure(const QStringList& pool, int count, int runs, const QString& work, Medians& out) {
    std::printf("\n%d pictures; load %s\n", count, qPrintable(bench::loadAverage()));
    std::vector<double> thumbs, resize, pages, site, peak, stall;
    for (int r = 0; r < runs; ++r) {
        const QString folder = work + QStringLiteral("/site%1_%2").arg(count).arg(r);
        if (!bench::fillFolder(pool, count, folder)) return false;
        const SiteRun s = runSite(folder, count);
        // The first site of each size kept whole, to compare two versions' output.
        const QString keep = qEnvironmentVariable("QUILLARY_BENCH_KEEP_SITE");
        if (r == 0 && !keep.isEmpty() && QDir().mkpath(keep))
            QDir().rename(folder, keep + QStringLiteral("/site%1").arg(count));
        QDir(folder).removeRecursively();
        if (s.seconds < 0) return false;
        thumbs.push_back(s.thumbs());
        resize.push_back(s.resize());
        pages.push_back(s.pages());
        site.push_back(s.seconds);
        peak.push_back(double(s.peakMiB));
        stall.push_back(s.stallMs);
        std::printf(
            "  run %d: thumbnails %.2f s; resize %.2f s (%.2f to %.2f s); pages %.2f s (all pages created "
            "at %.2f s); site %.2f s; peak %ld MiB; longest stall %.0f ms (at %.2f s); load %s\n",
            r + 1, s.thumbs(), s.resize(), s.resizeFrom, s.resizedAt, s.pages(), s.pagesAt, s.seconds, s.peakMiB,
            s.stallMs, s.stallAt, qPrintable(bench::loadAverage()));
        std::fflush(stdout);
    }
    out = {bench::median(thumbs), bench::median(resize), bench::median(pages),
           bench::median(site),   bench::median(peak),   bench::median(stall)};
    std::printf(
        "%d pictures, medians of %d runs: thumbnails %.2f s, resize %.2f s, pages %.2f s, site %.2f s; "
        "peak memory %.0f MiB; longest event-loop stall %.0f ms\n",
        count, runs, out.thumbs, out.resize, out.pages, out.site, out.peak, out.stall);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QGuiApplication app(argc, argv);
    const int small = bench::countArgument(argc, argv, 1, 1250, 8);
    const int large = bench::countArgument(argc, argv, 2, 5000, 8);
    const int runs = bench::countArgument(argc, argv, 3, 3, 1);

    QTemporaryDir work;
    std::printf("%d cores; making the pictures...\n", QThread::idealThreadCount());
    const QStringList pool =
        bench::makeSmallPhotoPool(work.path() + "/pool", qEnvironmentVariable("QUILLARY_BENCH_PICTURES"));
    Medians a{}, b{};
    if (!measure(pool, small, runs, work.path(), a) || !measure(pool, large, runs, work.path(), b)) return 1;
    const double scale = double(large) / small;
    const auto ratio = [](double x, double y) { return x > 0 ? y / x : 0.0; };
    std::printf(
        "\n%d -> %d pictures (x%.1f), ratios of the medians (goal <= %.2f, linear %.1f): thumbnails %.2f, "
        "resize %.2f, pages %.2f, site %.2f; peak memory %.0f -> %.0f MiB; longest stall %.0f -> %.0f ms\n",
        small, large, scale, scale * 1.25, scale, ratio(a.thumbs, b.thumbs), ratio(a.resize, b.resize),
        ratio(a.pages, b.pages), ratio(a.site, b.site), a.peak, b.peak, a.stall, b.stall);
    return 0;
}
