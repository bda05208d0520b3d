#pragma once
// Reads a movie back with FFmpeg's libraries, independently of the writer
// under test: its first video stream's frame rate, size and codec, the
// number of frames that decode, and chosen frames as pictures.
#include <QImage>
#include <QList>
#include <QString>

namespace movietest {

struct ReadBack {
    bool ok = false;
    QString error;
    int streams = 0;         // video streams
    int rateNum = 0;         // the stream's average frame rate
    int rateDen = 0;
    int realRateNum = 0;     // the stream's base frame rate
    int realRateDen = 0;
    int width = 0;
    int height = 0;
    QString codec;           // decoder name ("h264", "mpeg4", "mjpeg")
    int decodedFrames = 0;   // frames that came out of the decoder
    QList<QImage> frames;    // the frames asked for, in the order asked
};

// Decodes the whole movie; `keep` lists the frame numbers (from 0) to keep
// as pictures.
ReadBack ReadMovie(const QString& path, const QList<int>& keep = {});

}  // namespace movietest
