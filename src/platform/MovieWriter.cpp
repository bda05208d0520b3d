/*
 * Encodes a sequence of QImages into a QuickTime movie through FFmpeg. Open picks an encoder this
 * build has, sets up the container, codec, scaler and one reusable frame, and writes the header.
 * Append paints each picture on a black canvas, converts it to the encoder's YUV layout and pushes
 * it through drain, which Finish uses once more to flush the encoder before the trailer. All of
 * them work on one Impl, whose close releases everything after a failure, a Finish or an abandoned
 * movie. The order is Open, then Append per frame, then Finish; Append and Finish refuse to run on
 * a writer that is not open.
 */
#include "platform/MovieWriter.h"

#include <QFile>
#include <QPainter>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Applied to the requested sides before evenUp. The limit is even itself, so rounding up cannot
// pass it: 16383 becomes 16384.
constexpr int kMaxSide = 16384;

QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Null when the FFmpeg build lacks the encoder; movieCodecAvailable relies on that.
const AVCodec* encoderFor(MovieCodec codec) {
    switch (codec) {
    case MovieCodec::H264:
        // Only the x264 encoder: other H.264 encoders of a build may be
        // hardware ones that are not there at run time.
        return avcodec_find_encoder_by_name("libx264");
    case MovieCodec::Mpeg4:
        return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    case MovieCodec::MotionJpeg:
        return avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    }
    return nullptr;
}

// The 4:2:0 pixel formats used here store one colour sample per 2x2 block, so both sides must be
// even: 641 becomes 642, 640 stays.
int evenUp(int side) { return side + (side & 1); }

// The 0..1024 quality scale (512 normal) in the encoders' own terms.
double qualityFraction(int scale) { return std::clamp(scale, 0, 1024) / 1024.0; }

}  // namespace

QString movieCodecName(MovieCodec codec) {
    switch (codec) {
    case MovieCodec::H264: return QStringLiteral("h264");
    case MovieCodec::Mpeg4: return QStringLiteral("mpeg4");
    case MovieCodec::MotionJpeg: return QStringLiteral("mjpeg");
    }
    return {};
}

// Ignores case, so "MJPEG" matches. On an unknown name *codec is left untouched; a null codec only
// tests the name.
bool movieCodecFromName(const QString& name, MovieCodec* codec) {
    for (MovieCodec c : {MovieCodec::H264, MovieCodec::Mpeg4, MovieCodec::MotionJpeg}) {
        if (name.compare(movieCodecName(c), Qt::CaseInsensitive) == 0) {
            if (codec) *codec = c;
            return true;
        }
    }
    return false;
}

bool movieCodecAvailable(MovieCodec codec) { return encoderFor(codec) != nullptr; }

// Falls back in the order listed. With no encoder at all it still returns Mpeg4, so a caller must
// check encoderFor for null, as Open does.
MovieCodec usableMovieCodec(MovieCodec wanted) {
    if (movieCodecAvailable(wanted)) return wanted;
    for (MovieCodec c : {MovieCodec::H264, MovieCodec::Mpeg4, MovieCodec::MotionJpeg})
        if (movieCodecAvailable(c)) return c;
    return MovieCodec::Mpeg4;
}

// Owns the FFmpeg objects of one movie, except the stream, which belongs to the format context.
struct MovieWriter::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    bool headerWritten = false;
    bool open = false;
    // Frames encoded so far, and at the same time the timestamp of the next one.
    qint64 frames = 0;
    QSize size;
    MovieCodec codecKind = MovieCodec::H264;
    std::vector<uchar> buffer;  // the frame being converted

    ~Impl() { close(); }

    // May run at any stage of a half-built Open and more than once, since each release accepts
    // null and leaves null behind. The frame count, size and codec kind stay, so they can still be
    // asked for after Finish.
    void close() {
        // Not finished: the file stays as it stands, without an index.
        if (format && format->pb) avio_closep(&format->pb);
        // Frees the stream too but not the output file handle, which is why that is closed first.
        if (format) avformat_free_context(format);
        format = nullptr;
        stream = nullptr;
        avcodec_free_context(&codec);
        av_frame_free(&frame);
        av_packet_free(&packet);
        // Unlike the av free calls above, this one takes the pointer by value, so it has to be
        // cleared by hand.
        sws_freeContext(sws);
        sws = nullptr;
        open = false;
        headerWritten = false;
    }

    // Sends one frame (nullptr: the end) and writes every packet that comes out.
    bool drain(AVFrame* input, QString* error) {
        int rc = avcodec_send_frame(codec, input);
        if (rc < 0) {
            setError(error, QStringLiteral("The movie encoder refused a frame: %1").arg(avError(rc)));
            return false;
        }
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame first, EOF that a flush is complete.
            // Both are the normal end of the loop.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) {
                setError(error, QStringLiteral("The movie encoder failed: %1").arg(avError(rc)));
                return false;
            }
            // The muxer may replace the stream's time base when the header is written. At 25
            // frames per second with a stream base of 1/12800, timestamp 3 becomes 1536.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (rc < 0) {
                setError(error, QStringLiteral("The movie could not be written: %1").arg(avError(rc)));
                return false;
            }
        }
    }
};

MovieWriter::MovieWriter() : d_(std::make_unique<Impl>()) {}
MovieWriter::~MovieWriter() = default;

bool MovieWriter::IsOpen() const { return d_->open; }
qint64 MovieWriter::FramesWritten() const { return d_->frames; }
QSize MovieWriter::EncodedSize() const { return d_->size; }
MovieCodec MovieWriter::Codec() const { return d_->codecKind; }

bool MovieWriter::Open(const QString& path, const MovieFormat& format, QString* error) {
    // The encoders' statistics are no news: errors only.
    static std::once_flag quiet;
    // The log level belongs to the whole process. It is only ever made quieter, and only at the
    // first Open.
    std::call_once(quiet, [] {
        if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    });
    // Opening again drops a movie that was not finished, without writing its trailer.
    d_->close();
    d_->frames = 0;
    if (format.width < 1 || format.height < 1 || format.width > kMaxSide || format.height > kMaxSide) {
        setError(error, QStringLiteral("A movie of %1 x %2 pixels cannot be made").arg(format.width).arg(format.height));
        return false;
    }
    if (format.framesPerSecond < 1 || format.framesPerSecond > 1000) {
        setError(error, QStringLiteral("A movie of %1 frames per second cannot be made").arg(format.framesPerSecond));
        return false;
    }
    const MovieCodec kind = usableMovieCodec(format.codec);
    const AVCodec* encoder = encoderFor(kind);
    if (!encoder) {
        setError(error, QStringLiteral("This system has no movie encoder"));
        return false;
    }
    // The "file:" protocol, always: a path is never taken for another protocol.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    Impl& d = *d_;
    int rc = avformat_alloc_output_context2(&d.format, nullptr, "mov", url.constData());
    if (rc < 0 || !d.format) {
        setError(error, QStringLiteral("Cannot prepare the movie %1: %2").arg(path, avError(rc)));
        d.close();
        return false;
    }
    d.stream = avformat_new_stream(d.format, nullptr);
    d.codec = avcodec_alloc_context3(encoder);
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    // One check suffices for the four allocations, because close frees whichever of them
    // succeeded.
    if (!d.stream || !d.codec || !d.packet || !d.frame) {
        setError(error, QStringLiteral("Out of memory for the movie %1").arg(path));
        d.close();
        return false;
    }
    d.size = QSize(evenUp(format.width), evenUp(format.height));
    d.codecKind = kind;
    AVCodecContext* c = d.codec;
    c->width = d.size.width();
    c->height = d.size.height();
    c->time_base = AVRational{1, format.framesPerSecond};
    c->framerate = AVRational{format.framesPerSecond, 1};
    // A key frame at least once a second, so that seeking never has far to decode.
    c->gop_size = format.framesPerSecond;
    c->pix_fmt = kind == MovieCodec::MotionJpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    c->color_range = kind == MovieCodec::MotionJpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    const double q = qualityFraction(format.quality);
    if (kind == MovieCodec::H264) {
        // Constant quality: 512 (normal) gives 25, 1024 (lossless end) 10.
        const int crf = int(std::lround(40.0 - 30.0 * q));
        // Quality 0 gives 40, and 256 gives 32.5, rounded to 33. The clamp in qualityFraction
        // keeps the result within 10 to 40.
        av_opt_set_int(c->priv_data, "crf", crf, 0);
        av_opt_set(c->priv_data, "preset", "fast", 0);
        c->max_b_frames = 0;
    } else {
        // Fixed quantizer 2 (best) to 31 (worst).
        const int qscale = int(std::lround(2.0 + 29.0 * (1.0 - q) * (1.0 - q)));
        // The flag makes the encoder follow global_quality, given in lambda units, instead of a
        // bit rate. The squared curve favours the good end: quality 512 gives 9.25, so 9, and 256
        // gives 18.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * qscale;
        c->max_b_frames = 0;
    }
    // Must be set before the codec is opened: it puts the codec headers into the extradata, which
    // the track parameters then copy.
    if (d.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(c, encoder, nullptr);
    if (rc < 0) {
        setError(error, QStringLiteral("Cannot open the movie encoder: %1").arg(avError(rc)));
        d.close();
        return false;
    }
    rc = avcodec_parameters_from_context(d.stream->codecpar, c);
    if (rc < 0) {
        setError(error, QStringLiteral("Cannot set up the movie track: %1").arg(avError(rc)));
        d.close();
        return false;
    }
    d.stream->time_base = c->time_base;
    d.stream->avg_frame_rate = c->framerate;
    d.stream->r_frame_rate = c->framerate;
    d.frame->format = c->pix_fmt;
    d.frame->width = c->width;
    d.frame->height = c->height;
    rc = av_frame_get_buffer(d.frame, 0);
    if (rc < 0) {
        setError(error, QStringLiteral("Out of memory for the movie frames: %1").arg(avError(rc)));
        d.close();
        return false;
    }
    // Same size on both sides: only the pixel format changes.
    d.sws = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, c->pix_fmt, SWS_BICUBIC,
                           nullptr, nullptr, nullptr);
    if (!d.sws) {
        setError(error, QStringLiteral("Cannot convert pictures for the movie"));
        d.close();
        return false;
    }
    // The file is created only now, so any earlier failure leaves an existing file at this path
    // untouched.
    rc = avio_open(&d.format->pb, url.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        setError(error, QStringLiteral("Cannot create the movie %1: %2").arg(path, avError(rc)));
        d.close();
        return false;
    }
    rc = avformat_write_header(d.format, nullptr);
    if (rc < 0) {
        setError(error, QStringLiteral("Cannot write the movie %1: %2").arg(path, avError(rc)));
        d.close();
        return false;
    }
    d.headerWritten = true;
    d.open = true;
    return true;
}

// The picture goes to the top left corner and is not fitted: what sticks out is cut off, what is
// missing stays black, and a null picture gives a black frame.
bool MovieWriter::Append(const QImage& picture, QString* error) {
    Impl& d = *d_;
    if (!d.open) {
        setError(error, QStringLiteral("The movie is not open"));
        return false;
    }
    // BGRA bytes in memory are QImage::Format_ARGB32 on little-endian
    // machines; Format_RGB32 has the same layout with an opaque alpha.
    // The scaler may read a little past each row's pixels: the frame is
    // drawn into a buffer of aligned rows with room to spare.
    const int stride = (d.size.width() * 4 + 63) / 64 * 64;
    // Rows are rounded up to 64 bytes: a width of 642 needs 2568 and gets 2624. The buffer is kept
    // between frames and only grows.
    if (d.buffer.size() < size_t(stride) * size_t(d.size.height() + 1) + 64)
        d.buffer.assign(size_t(stride) * size_t(d.size.height() + 1) + 64, 0);
    // Wraps the buffer without copying, so what is painted here is what the scaler reads below.
    QImage canvas(d.buffer.data(), d.size.width(), d.size.height(), stride, QImage::Format_RGB32);
    if (canvas.isNull()) {
        setError(error, QStringLiteral("Out of memory for a movie frame"));
        return false;
    }
    canvas.fill(Qt::black);
    if (!picture.isNull()) {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), picture);
    }
    // The encoder may still hold a reference to the previous frame's data. This gives the frame
    // fresh buffers in that case, so the conversion cannot overwrite a picture in use.
    int rc = av_frame_make_writable(d.frame);
    if (rc < 0) {
        setError(error, QStringLiteral("Out of memory for a movie frame: %1").arg(avError(rc)));
        return false;
    }
    const uint8_t* src[4] = {d.buffer.data(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {stride, 0, 0, 0};
    sws_scale(d.sws, src, srcStride, 0, d.size.height(), d.frame->data, d.frame->linesize);
    // Counted in units of the codec's time base: at 25 frames per second, frame 50 is shown at 2
    // seconds.
    d.frame->pts = d.frames;
    if (!d.drain(d.frame, error)) return false;
    ++d.frames;
    return true;
}

// Releases everything whether or not it succeeds, so a second call reports that the movie is not
// open.
bool MovieWriter::Finish(QString* error) {
    Impl& d = *d_;
    if (!d.open) {
        setError(error, QStringLiteral("The movie is not open"));
        return false;
    }
    // The encoder may hold back frames; they must reach the file before the trailer, which
    // completes the index.
    bool ok = d.drain(nullptr, error);
    if (ok) {
        const int rc = av_write_trailer(d.format);
        if (rc < 0) {
            setError(error, QStringLiteral("The movie could not be completed: %1").arg(avError(rc)));
            ok = false;
        }
    }
    // Output is buffered, so a write error such as a full disk may show only after this flush. It
    // has to be read before close drops the handle.
    if (ok && d.format->pb) {
        avio_flush(d.format->pb);
        if (d.format->pb->error < 0) {
            setError(error, QStringLiteral("The movie could not be written: %1").arg(avError(d.format->pb->error)));
            ok = false;
        }
    }
    d.close();
    return ok;
}

}  // namespace platform
