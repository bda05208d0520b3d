#pragma once
// Shared by the benchmarks: photograph-like test pictures and medians.
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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

}  // namespace bench
