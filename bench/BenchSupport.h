#pragma once
// Shared by the benchmarks: photograph-like test pictures, medians, and what
// the process used (CPU time, peak memory, the event loop's stalls).
#include "framework/Thread.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace bench {

// How long `work` takes, in seconds.
inline double seconds(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e9;
}

// The count given as the `index`th argument (from 1), at least `least`;
// `fallback` when the command line gives none.
inline int countArgument(int argc, char** argv, int index, int fallback, int least) {
    return argc > index ? std::max(least, std::atoi(argv[index])) : fallback;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Points the home and the freedesktop folders into `home`, so that a bench
// never reads or writes the user's own, and the program at its resources in
// the source tree unless QUILLARY_RESOURCES names others. Called before the
// application object is made.
inline void usePrivateHome(const QTemporaryDir& home) {
    for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.path() + QLatin1Char('/') + QLatin1String(var);
        QDir().mkpath(path);
        qputenv(var, path.toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QUILLARY_RESOURCES")) qputenv("QUILLARY_RESOURCES", QUILLARY_RESOURCES_DIR);
}

inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peak resident size is reset so that each run measures its own.
inline void resetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A line of /proc/<pid>/status in KiB ("VmHWM:", "VmRSS:").
inline long statusKiB(const QString& path, const char* key) {
    QFile status(path);
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(std::strlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

inline long peakMiB() { return statusKiB(QStringLiteral("/proc/self/status"), "VmHWM:") / 1024; }

// How loaded the machine is: the load averages over 1, 5 and 15 minutes.
inline QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).section(' ', 0, 2);
}

// Waits in the event loop until no job runs any more.
inline void waitForJobs() {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (framework::Thread::ActiveCount() == 0) loop.quit();
    });
    check.start(2);
    if (framework::Thread::ActiveCount() > 0) loop.exec();
}

// The event loop's stalls: a 2 ms timer that notes how late it comes.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 gap = tick_.nsecsElapsed();
            if (gap > longest_) {
                longest_ = gap;
                longestAt_ = clock_.elapsed();
            }
            tick_.restart();
        });
    }
    void start() {
        longest_ = 0;
        longestAt_ = 0;
        clock_.start();
        tick_.start();
        timer_.start(2);
    }
    void stop() { timer_.stop(); }
    // The longest stall (beyond the timer's own period), and when it ended
    // from the start, in milliseconds and seconds.
    double longestMs() const { return std::max(0.0, longest_ / 1e6 - 2.0); }
    double longestAt() const { return longestAt_ / 1000.0; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    QElapsedTimer tick_;
    qint64 longest_ = 0;
    qint64 longestAt_ = 0;
};

// A JPEG of gradients and soft shapes, so that it compresses like a real
// photograph rather than a flat colour.
inline void makePhoto(const QString& path, int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv(int(rng.bounded(360)), 120, 220));
    g.setColorAt(1, QColor::fromHsv(int(rng.bounded(360)), 200, 90));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromHsv(int(rng.bounded(360)), 150, int(rng.bounded(255)), 180));
        p.drawEllipse(QPointF(rng.bounded(w), rng.bounded(h)), rng.bounded(w / 8) + 4, rng.bounded(h / 8) + 4);
    }
    p.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.write(img);
}

// A picture that decodes and compresses like a photograph from a camera:
// large soft shapes and a sky-like gradient, detail at several scales
// (foliage, texture) and fine sensor grain, saved at camera quality. About
// 2 to 3 bits a pixel, like real photographs, so decoding costs what it
// costs on them. `progressive` writes a progressive JPEG.
inline bool makeRealisticPhoto(const QString& path, int w, int h, bool progressive, quint32 seed) {
    QRandomGenerator rng(seed);
    // Value noise: random values on a grid of `cell` pixels, interpolated.
    struct Layer {
        int cell = 1, cols = 1, rows = 1;
        std::vector<float> v;
    };
    const auto makeLayer = [&](int cell, int channels) {
        Layer l;
        l.cell = cell;
        l.cols = w / cell + 2;
        l.rows = h / cell + 2;
        l.v.resize(size_t(l.cols) * l.rows * channels);
        for (float& x : l.v) x = float(rng.generateDouble() * 2 - 1);
        return l;
    };
    // Colour varies only broadly, as in a photograph; brightness carries the
    // detail, at every scale from large shapes down to a few pixels
    // (amplitude falling with the scale), plus sensor grain.
    const int big = std::max(16, std::min(w, h) / 3);
    const Layer colour = makeLayer(big, 3);
    std::vector<Layer> octaves;
    std::vector<float> amplitude;
    for (int cell = big / 2, k = 0; cell >= 2; cell /= 2, ++k) {
        octaves.push_back(makeLayer(cell, 1));
        amplitude.push_back(70.0f * std::pow(float(cell) / float(big), 0.3f));
    }
    const auto sample = [](const Layer& l, int x, int y, int channels, int c) {
        const float fx = float(x) / l.cell, fy = float(y) / l.cell;
        const int ix = int(fx), iy = int(fy);
        const float tx = fx - ix, ty = fy - iy;
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        const auto at = [&](int cx, int cy) { return l.v[(size_t(cy) * l.cols + cx) * channels + c]; };
        const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
        const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
        return a + (b - a) * sy;
    };
    const QColor top = QColor::fromHsv(int(rng.bounded(360)), 90 + int(rng.bounded(80)), 170 + int(rng.bounded(60)));
    const QColor bottom = QColor::fromHsv(int(rng.bounded(360)), 80 + int(rng.bounded(120)), 50 + int(rng.bounded(90)));
    const float grain = 3.5f + float(rng.bounded(3));
    QImage img(w, h, QImage::Format_RGB32);
    quint32 state = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const float t = float(y) / float(h);
        const float base[3] = {top.red() * (1 - t) + bottom.red() * t, top.green() * (1 - t) + bottom.green() * t,
                               top.blue() * (1 - t) + bottom.blue() * t};
        for (int x = 0; x < w; ++x) {
            float light = 0;
            for (size_t k = 0; k < octaves.size(); ++k) light += sample(octaves[k], x, y, 1, 0) * amplitude[k];
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const float noise = (float(state & 0xff) + float((state >> 8) & 0xff)) / 255.0f - 1.0f;
                rgb[c] = std::clamp(int(base[c] + sample(colour, x, y, 3, c) * 45 + light + noise * grain), 0, 255);
            }
            line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(img);
}

// A pool of 40 small photographs like a camera's (0.08 to 0.5 megapixels,
// 4:3 and 3:2, some portrait, a third progressive), made once into `folder`
// or kept in and taken from `reuse` when given. Their paths.
inline QStringList makeSmallPhotoPool(const QString& folder, const QString& reuse) {
    constexpr int kPool = 40;
    const QString keep = reuse.isEmpty() ? folder : reuse + QStringLiteral("/small-photos");
    QDir().mkpath(keep);
    std::vector<int> indexes(kPool);
    for (int i = 0; i < kPool; ++i) indexes[size_t(i)] = i;
    QStringList pool;
    for (int i = 0; i < kPool; ++i) pool << keep + QStringLiteral("/pool_%1.jpg").arg(i, 2, 10, QChar('0'));
    QtConcurrent::blockingMap(indexes, [&](int i) {
        const double megapixels = 0.08 + 0.42 * double((i * 7) % kPool) / (kPool - 1);
        const double shape = (i % 3 == 0) ? 3.0 / 2.0 : 4.0 / 3.0;
        int w = int(std::sqrt(megapixels * 1e6 * shape)) & ~7;
        int h = int(w / shape) & ~7;
        if (i % 5 == 2) std::swap(w, h);
        const QString path = pool.at(i);
        if (QImageReader(path).size() == QSize(w, h)) return;
        makeRealisticPhoto(path, w, h, i % 3 == 1, quint32(i * 7919 + 17));
    });
    return pool;
}

// Fills `folder` with `count` pictures of the pool under camera names
// ("IMG_00001.JPG"...): copies, or hard links to the pool's files for a
// folder that is only read.
inline bool fillFolder(const QStringList& pool, int count, const QString& folder, bool hardLinks = false) {
    QDir().mkpath(folder);
    std::vector<int> indexes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) indexes[size_t(i)] = i;
    std::atomic<bool> ok{true};
    QtConcurrent::blockingMap(indexes, [&](int i) {
        const QString from = pool.at(i % pool.size());
        const QString to = folder + QStringLiteral("/IMG_%1.JPG").arg(i + 1, 5, 10, QChar('0'));
        const bool made = hardLinks
                              ? ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
                              : QFile::copy(from, to);
        if (!made) ok = false;
    });
    return ok;
}

}  // namespace bench
