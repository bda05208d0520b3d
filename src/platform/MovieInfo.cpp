#include "platform/MovieInfo.h"
#include "framework/RegularFiles.h"

#include <unistd.h>
#include <cstring>

#include <QFile>
#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <utility>

namespace platform {

namespace {

constexpr qint64 kMaxSide = 65535;
constexpr qint64 kMaxPixels = 400LL * 1000 * 1000;

QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;

// The containers of the movies a gallery shows. Others (playlists, lists of
// files, picture sequences) would have the library open further items of
// their naming: a pipe, a device, a file elsewhere, a host.
constexpr const char* kMovieContainers = "mov,mp4,avi,mpeg,mpegts,mpegvideo,m4v,dv,matroska,webm";

// Opens the container and finds its first video stream; -1 when none. Only
// a regular file is opened: the library reads it through the descriptor
// looked at (its link in /proc names that very file, whatever the path
// names meanwhile), and may open nothing else.
FormatPtr openMovie(const QString& path, int* streamIndex, QString* error) {
    QString unreadable;
    const int fd = framework::OpenRegularFile(path, framework::kMaxMovieBytes, &unreadable);
    if (fd < 0) {
        if (error) *error = QStringLiteral("Cannot open the movie %1: %2").arg(path, unreadable);
        return nullptr;
    }
    AVFormatContext* raw = nullptr;
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(fd);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kMovieContainers, 0);
    int rc = avformat_open_input(&raw, name.constData(), nullptr, &options);
    av_dict_free(&options);
    ::close(fd);  // the library holds the file open itself
    if (rc < 0) {
        if (error) *error = QStringLiteral("Cannot open the movie %1: %2").arg(path, avError(rc));
        return nullptr;
    }
    FormatPtr format(raw);
    rc = avformat_find_stream_info(format.get(), nullptr);
    if (rc < 0) {
        if (error) *error = QStringLiteral("Cannot read the movie %1: %2").arg(path, avError(rc));
        return nullptr;
    }
    *streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (*streamIndex < 0) {
        if (error) *error = QStringLiteral("The movie %1 holds no video").arg(path);
        return nullptr;
    }
    return format;
}

qint64 displayWidth(qint64 width, AVRational sar) {
    if (sar.num > 0 && sar.den > 0 && sar.num != sar.den) {
        const qint64 w = (width * sar.num + sar.den / 2) / sar.den;
        return w < 1 ? 1 : w;
    }
    return width;
}

AVRational sampleAspect(AVFormatContext* format, AVStream* stream, AVFrame* frame) {
    AVRational sar = av_guess_sample_aspect_ratio(format, stream, frame);
    return sar;
}

// How far the picture is turned clockwise to be seen upright, as the
// stream's display matrix says (a phone's portrait movie is stored on its
// side): 0, 90, 180 or 270.
int uprightTurn(const AVStream* stream) {
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) return 0;
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(counterClockwise)) return 0;
    const long quarter = std::lround(-counterClockwise / 90.0);
    return int(((quarter % 4) + 4) % 4) * 90;
}

}  // namespace

MovieInfo readMovieInfo(const QString& path) {
    MovieInfo info;
    int index = -1;
    FormatPtr format = openMovie(path, &index, &info.error);
    if (!format) return info;
    AVStream* stream = format->streams[index];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0) {
        info.error = QStringLiteral("The movie %1 has no picture size").arg(path);
        return info;
    }
    info.height = par->height;
    info.width = displayWidth(par->width, sampleAspect(format.get(), stream, nullptr));
    info.turn = uprightTurn(stream);
    if (info.turn % 180 != 0) std::swap(info.width, info.height);
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.durationSeconds = double(format->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        info.durationSeconds = double(stream->duration) * av_q2d(stream->time_base);
    info.ok = true;
    return info;
}

QImage moviePosterFrame(const QString& path, QString* error) {
    int index = -1;
    FormatPtr format = openMovie(path, &index, error);
    if (!format) return {};
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        if (error) *error = QStringLiteral("No decoder for the video of %1").arg(path);
        return {};
    }
    std::unique_ptr<AVCodecContext, CodecCloser> ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) {
        if (error) *error = QStringLiteral("Cannot set up the decoder for %1").arg(path);
        return {};
    }
    ctx->thread_count = 1;
    int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        if (error) *error = QStringLiteral("Cannot open the decoder for %1: %2").arg(path, avError(rc));
        return {};
    }
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    bool got = false;
    bool flushing = false;
    // Read packets until the decoder hands out its first frame.
    while (!got) {
        if (!flushing) {
            rc = av_read_frame(format.get(), packet.get());
            if (rc < 0) {
                flushing = true;
                avcodec_send_packet(ctx.get(), nullptr);
            } else {
                if (packet->stream_index == index) avcodec_send_packet(ctx.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        rc = avcodec_receive_frame(ctx.get(), frame.get());
        if (rc == 0) {
            got = true;
        } else if (rc == AVERROR(EAGAIN)) {
            if (flushing) break;
        } else {
            break;
        }
    }
    if (!got || frame->width <= 0 || frame->height <= 0) {
        if (error) *error = QStringLiteral("No picture could be decoded from %1").arg(path);
        return {};
    }
    const qint64 outW = displayWidth(frame->width, sampleAspect(format.get(), stream, frame.get()));
    const qint64 outH = frame->height;
    if (outW > kMaxSide || outH > kMaxSide || outW * outH > kMaxPixels) {
        if (error) *error = QStringLiteral("The movie picture of %1 is too large").arg(path);
        return {};
    }
    std::unique_ptr<SwsContext, SwsFree> sws(sws_getContext(frame->width, frame->height,
                                                            AVPixelFormat(frame->format), int(outW), int(outH),
                                                            AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws) {
        if (error) *error = QStringLiteral("Cannot convert the movie picture of %1").arg(path);
        return {};
    }
    // BGRA bytes in memory are QImage::Format_ARGB32 on little-endian machines.
    QImage image(int(outW), int(outH), QImage::Format_ARGB32);
    if (image.isNull()) {
        if (error) *error = QStringLiteral("Out of memory for the poster of %1").arg(path);
        return {};
    }
    // The scaler writes whole blocks and may run past the end of a row that
    // is not a multiple of its block width: scale into rows padded for it,
    // then copy the pixels out.
    uint8_t* dst[4] = {nullptr, nullptr, nullptr, nullptr};
    int dstStride[4] = {0, 0, 0, 0};
    if (av_image_alloc(dst, dstStride, int(outW) + 64, int(outH) + 1, AV_PIX_FMT_BGRA, 64) < 0) {
        if (error) *error = QStringLiteral("Out of memory for the poster of %1").arg(path);
        return {};
    }
    sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    const qsizetype rowBytes = qsizetype(outW) * 4;
    for (int y = 0; y < int(outH); ++y)
        std::memcpy(image.scanLine(y), dst[0] + qsizetype(y) * dstStride[0], size_t(rowBytes));
    av_freep(&dst[0]);
    const int turn = uprightTurn(stream);
    if (turn != 0) image = image.transformed(QTransform().rotate(turn));
    return image;
}

}  // namespace platform
