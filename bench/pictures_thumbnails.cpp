// Thumbnail speed: our decode-scale-encode (reduced JPEG decoding, smooth
// scaling, JPEG at the normal quality) on the thread pool, against
// vipsthumbnail run the fair way: the file list split into 8 parts, one
// process per part (VIPS_CONCURRENCY=1, -s 100, quality 75), all 8 at once.
// Prints the median of several runs of each and their ratio.
//
//   bench_pictures_thumbnails [pictures] [runs]
#include "pictures/PictureWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include "BenchSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstdio>
#include <vector>


// The same generated pictures go through both contenders, ours first and then vipsthumbnail, and
// each whole batch is timed by the wall clock. Pictures are made once, before the clocks start, so
// that no run pays for them. Each run writes to the same output names as the one before it.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 1, 48, 8);
    const int runs = bench::countArgument(argc, argv, 2, 5, 1);
    QTemporaryDir tmp;
    const QString in = tmp.path() + "/in", ours = tmp.path() + "/ours", vips = tmp.path() + "/vips";
    QDir().mkpath(in);
    QDir().mkpath(ours);
    QDir().mkpath(vips);
    std::printf("making %d pictures of 3000x2000...\n", count);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString f = QStringLiteral("%1/IMG_%2.jpg").arg(in).arg(i, 4, 10, QLatin1Char('0'));
        // The seed follows the index, so the pictures differ from one another but come out the
        // same at each launch with the same count.
        bench::makePhoto(f, 3000, 2000, quint32(i + 1));
        files << f;
    }

    // blockingMapped below draws on this global pool; the limit matches the eight processes of the
    // other side.
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    std::vector<double> oursMs;
    for (int r = 0; r < runs; ++r) {
        std::vector<pictures::ThumbnailRequest> requests;
        for (const QString& f : files) {
            pictures::ThumbnailRequest req;
            req.source = f;
            req.destination = ours + "/" + QFileInfo(f).fileName();
            req.size = 100;
            req.mode = pictures::LongestSide;
            req.quality = 512;
            requests.push_back(req);
        }
        // The clock starts once the requests are built, so only the thumbnail work counts.
        QElapsedTimer t;
        t.start();
        const QList<pictures::ThumbnailJob> jobs = QtConcurrent::blockingMapped<QList<pictures::ThumbnailJob>>(
            requests, [](const pictures::ThumbnailRequest& req) { return pictures::makeThumbnail(req); });
        oursMs.push_back(double(t.nsecsElapsed()) / 1e6);
        const auto written = std::count_if(jobs.begin(), jobs.end(), [](const auto& j) { return j.written; });
        // A shortfall only warns: the run's time still enters the median.
        if (written != count) std::printf("warning: only %lld of %d thumbnails written\n", (long long)written, count);
    }
    // The time for each is the batch's divided by the count, not one thumbnail's own cost: 96 ms
    // for 48 pictures gives 2 ms.
    std::printf("ours:  median %.1f ms for %d pictures (%.2f ms each)\n", bench::median(oursMs), count, bench::median(oursMs) / count);

    const QString vipsthumbnail = QStandardPaths::findExecutable("vipsthumbnail");
    if (vipsthumbnail.isEmpty()) {
        std::printf("vipsthumbnail not found: no baseline\n");
        // A missing vipsthumbnail is no failure, as our own figures are already printed.
        return 0;
    }
    std::vector<double> vipsMs;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int part = 0; part < 8; ++part) {
            QStringList args{"-s", "100", "-o", vips + "/%s.jpg[Q=75]"};
            // Every eighth file from the part's own index: with 48 files, part 0 takes 0, 8, 16,
            // 24, 32 and 40. The count is at least 8, so no part is empty.
            for (int i = part; i < files.size(); i += 8) args << files[i];
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VIPS_CONCURRENCY", "1");
            p->setProcessEnvironment(env);
            // Returns without waiting for the process to end, which lets all eight overlap.
            p->start(vipsthumbnail, args);
            procs.push_back(std::move(p));
        }
        // The -1 lifts the default 30-second limit. Waiting in turn ends with the slowest process,
        // and the time includes starting them.
        for (auto& p : procs) p->waitForFinished(-1);
        vipsMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("vips:  median %.1f ms for %d pictures (%.2f ms each)\n", bench::median(vipsMs), count, bench::median(vipsMs) / count);
    // Below 1 ours is faster: 120 ms against 240 ms prints 0.50.
    std::printf("ratio ours/vips: %.2f\n", bench::median(oursMs) / bench::median(vipsMs));
    return 0;
}
