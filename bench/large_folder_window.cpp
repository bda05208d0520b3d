// Opening a large folder in the main window: the program's own windows,
// started as the program starts them, are asked to open a folder of
// thousands of pictures (the open-document request a second launch or the
// desktop sends); the bench measures
//   - the time until the notice "The folder has been read correctly",
//   - the longest stall of the event loop meanwhile (a 2 ms timer that notes
//     how late it comes), and when it ended,
//   - the peak memory (resident) of the program.
// The window is on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise (QT_QPA_PLATFORM=xcb with DISPLAY set shows it on a display).
//
//   bench_large_folder_window [pictures=10000] [runs=3]
//
// Each run opens a folder of its own (hard links to a pool of small
// camera-like pictures, see bench_large_folder), so no run finds the
// previous one's folder already open.
#include "app/App.h"
#include "app/base/RizadiInterface.h"
#include "framework/FolderItem.h"
#include "platform/Notices.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/ImageListModel.h"
#include "windows/main/QuillaryApplication.h"
#include "windows/main/WindowLayer.h"

#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QuillaryApplication application(argc, argv);
    const int count = bench::countArgument(argc, argv, 1, 10000, 8);
    const int runs = bench::countArgument(argc, argv, 2, 3, 1);

    QTemporaryDir work;
    std::printf("%d cores; making the pictures...\n", QThread::idealThreadCount());
    const QStringList pool =
        bench::makeSmallPhotoPool(work.path() + "/pool", qEnvironmentVariable("QUILLARY_BENCH_PICTURES"));
    std::vector<QString> folders;
    for (int r = 0; r < runs; ++r) {
        folders.push_back(work.path() + QStringLiteral("/folder%1").arg(r));
        if (!bench::fillFolder(pool, count, folders.back(), /*hardLinks=*/true)) {
            std::fprintf(stderr, "the folder could not be made\n");
            return 1;
        }
    }

    // The program's start, as main() makes it.
    App& app = App::Instance();
    InstallWindowLayer();
    app._Startup();
    app.Launch({});
    bench::waitForJobs();

    std::printf("opening a folder of %d pictures in the main window (%s); load %s\n", count,
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::loadAverage()));
    std::vector<double> seconds, stalls, peaks;
    for (int r = 0; r < runs; ++r) {
        bool read = false;
        QElapsedTimer clock;
        double readAt = -1;
        DeclareLib::SetNoticeObserver([&](const QString& name, const QString&, const QString&) {
            if (name == QStringLiteral("Folder read") && !read) {
                read = true;
                readAt = clock.elapsed() / 1000.0;
            }
        });
        bench::StallWatch stall;
        bench::resetPeakMemory();
        clock.start();
        stall.start();
        app.Event_OpenDocument(framework::FolderItem(folders[size_t(r)]));
        bench::waitForJobs();
        stall.stop();
        DeclareLib::SetNoticeObserver({});
        const int rows = DialogPrev::Existing() ? DialogPrev::Get().ImageList()->rowCount() : -1;
        if (!read || rows != count) {
            std::fprintf(stderr, "the folder was not read: %d rows for %d pictures\n", rows, count);
            return 1;
        }
        seconds.push_back(readAt);
        stalls.push_back(stall.longestMs());
        peaks.push_back(double(bench::peakMiB()));
        std::printf("  run %d: folder read in %.2f s; longest stall %.0f ms (at %.2f s); peak %ld MiB; load %s\n",
                    r + 1, readAt, stall.longestMs(), stall.longestAt(), bench::peakMiB(),
                    qPrintable(bench::loadAverage()));
        std::fflush(stdout);
    }
    std::printf(
        "%d pictures, medians of %d runs: folder read in the window in %.2f s; longest event-loop stall "
        "%.0f ms; peak memory %.0f MiB\n",
        count, runs, bench::median(seconds), bench::median(stalls), bench::median(peaks));
    RizadiInterface::SetWindowPort(nullptr);
    delete DialogPrev::Existing();
    return 0;
}
