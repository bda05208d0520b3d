/*
 * Works out the slideshow's frame counts and draws its frames, keeping no state between calls.
 * MeasureFile gives a file's size, from which the caller forms the common frame size; LoadStill
 * then decodes a file and hands it to Still, which centres it on black at that size. CrossFade
 * blends two such stills, so both need the same frame size. Failures come back as null images or
 * an empty size.
 */
#include "jobs/MovieFrames.h"

#include "pictures/PictureWork.h"
#include "platform/MovieInfo.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace MovieFrames {

int FramesPerStill(qint32 durationRow)
{
    // Widened to 64 bits before adding 1, so the largest row cannot overflow; row 3 gives 48
    // frames, and negative rows give 0.
    const qint64 frames = (qint64(durationRow) + 1) * 12;
    return int(std::clamp<qint64>(frames, 0, std::numeric_limits<int>::max()));
}

int FramesPerEffect(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool digits = false;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps those out, since
    // subtracting '0' suits ASCII alone.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        digits = true;
        // Capped at each digit, so a long run of digits cannot overflow; "2.7" stops at the dot
        // and gives 2.
        value = std::min<qint64>(value * 10 + (text.at(i).unicode() - '0'), std::numeric_limits<int>::max());
        ++i;
    }
    if (!digits || negative)
        return 0;
    return int(value);
}

qint64 TotalFrames(int pictures, int perStill, int perEffect)
{
    if (pictures <= 0)
        return 0;
    return qint64(pictures) * std::max(perStill, 0) + qint64(pictures - 1) * std::max(perEffect, 0);
}

QImage Still(const QImage& picture, const QSize& frameSize)
{
    if (picture.isNull() || frameSize.isEmpty())
        return {};
    QImage frame(frameSize, QImage::Format_ARGB32);
    if (frame.isNull())
        return {};
    frame.fill(QColor(0, 0, 0));
    // Negative for a larger picture, which loses both edges: 140 wide in a 100 wide frame starts
    // at -20.
    const int x = (frameSize.width() - picture.width()) / 2;
    const int y = (frameSize.height() - picture.height()) / 2;
    QPainter painter(&frame);
    painter.drawImage(QPoint(x, y), picture);
    painter.end();
    return frame;
}

QImage CrossFade(const QImage& from, const QImage& to, int step, int steps)
{
    if (from.isNull() || to.isNull() || from.size() != to.size() || steps < 1)
        return {};
    step = std::clamp(step, 0, steps + 1);
    const QImage a = from.convertToFormat(QImage::Format_ARGB32);
    const QImage b = to.convertToFormat(QImage::Format_ARGB32);
    QImage out(a.size(), QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    const int total = steps + 1;
    const int wa = total - step;
    const int wb = step;
    // The weights add up to total, and the added half rounds to nearest: with 3 steps, step 1 from
    // 0 to 100 gives (100 + 2) / 4 = 25.
    auto mix = [&](int ca, int cb) { return (ca * wa + cb * wb + total / 2) / total; };
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        QRgb* po = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            po[x] = qRgba(mix(qRed(pa[x]), qRed(pb[x])), mix(qGreen(pa[x]), qGreen(pb[x])),
                          mix(qBlue(pa[x]), qBlue(pb[x])), mix(qAlpha(pa[x]), qAlpha(pb[x])));
    }
    return out;
}

QImage LoadStill(const QString& path, bool isMovie, const QSize& frameSize, QString* error, bool* damaged)
{
    QString why;
    bool partial = false;
    const QImage source = isMovie ? platform::moviePosterFrame(path, &why)
                                  : pictures::decodePicture(path, QSize(), &why, nullptr, &partial);
    if (damaged)
        *damaged = partial;
    // Tested before the null check, so a picture read in part is reported as damaged whether or
    // not an image came back.
    if (partial) {
        if (error)
            *error = pictures::damagedError(path);
        return {};
    }
    if (source.isNull()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("%1 cannot be read").arg(path) : why;
        return {};
    }
    QImage still = Still(source, frameSize);
    if (still.isNull() && error)
        *error = QStringLiteral("No frame can be made of %1").arg(path);
    return still;
}

QSize MeasureFile(const QString& path, bool isMovie, QString* readError)
{
    qint64 w = 0, h = 0;
    if (isMovie) {
        const platform::MovieInfo info = platform::readMovieInfo(path);
        if (info.ok) {
            w = info.width;
            h = info.height;
        } else if (readError) {
            *readError = info.error;
        }
    } else {
        const pictures::PictureSize size = pictures::measurePicture(path, readError);
        w = size.width;
        h = size.height;
    }
    // Checked in 64 bits, since narrowing first could turn an oversized value into a plausible
    // one.
    if (w <= 0 || h <= 0 || w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max())
        return {};
    return QSize(int(w), int(h));
}

}  // namespace MovieFrames
