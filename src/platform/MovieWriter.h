#pragma once
// Writing a QuickTime movie (.mov) of still pictures through FFmpeg's
// libraries: one video track at a fixed frame rate, one picture per frame.
//
// The codec is chosen at run time among the encoders this FFmpeg has:
// H.264 (libx264) when present, else MPEG-4 part 2, else Motion JPEG.
// Frame sides are brought up to even numbers (the 4:2:0 codecs need it): a
// frame is drawn at the top left of the encoded picture and the extra row or
// column is black.
//
// A MovieWriter is not shared between threads at the same time, but it may
// be handed from one thread to the next (a job runs each step on the thread
// pool in turn). Destroying a writer that was not finished closes the file
// as it stands; the caller deletes it.
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace platform {

enum class MovieCodec { H264 = 0, Mpeg4 = 1, MotionJpeg = 2 };

// "h264", "mpeg4", "mjpeg".
QString movieCodecName(MovieCodec codec);
// The codec of such a name (without regard to case); false when none.
bool movieCodecFromName(const QString& name, MovieCodec* codec);
// Whether this FFmpeg can encode with the codec.
bool movieCodecAvailable(MovieCodec codec);
// `wanted` when available, else the first available of H.264, MPEG-4, Motion
// JPEG. (MPEG-4 when none is, so that opening reports the missing encoder.)
MovieCodec usableMovieCodec(MovieCodec wanted);

struct MovieFormat {
    int width = 0;               // the frames' size before the even rounding
    int height = 0;
    int framesPerSecond = 24;
    MovieCodec codec = MovieCodec::H264;
    int quality = 512;           // the pictures' 0..1024 quality scale
};

class MovieWriter {
public:
    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Creates (or truncates) the file at `path` and writes the movie's
    // header. The container is QuickTime whatever the file's name. The codec
    // is usableMovieCodec(format.codec). False with *error set when the size
    // is below 1x1 or above 16384 on a side, or the file or the encoder cannot
    // be opened.
    bool Open(const QString& path, const MovieFormat& format, QString* error = nullptr);

    // Appends one frame: `frame` drawn at the top left, anything outside it
    // black. False with *error set when the writer is not open or the
    // encoder or the disk fails.
    bool Append(const QImage& frame, QString* error = nullptr);

    // Flushes the encoder, writes the movie's index and closes the file.
    bool Finish(QString* error = nullptr);

    bool IsOpen() const;
    qint64 FramesWritten() const;
    // The encoded picture size (even sides) and codec, once open.
    QSize EncodedSize() const;
    MovieCodec Codec() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace platform
