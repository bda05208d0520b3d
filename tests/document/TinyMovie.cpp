#include "TinyMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <QByteArray>

namespace doctest {

namespace {

// Sends one frame (or the end, for nullptr) and writes what comes out.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVFrame* frame, AVPacket* packet)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

}  // namespace

bool MakeTinyMovie(const QString& path, int width, int height, int frames)
{
    const QByteArray file = path.toUtf8();
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mov", file.constData()) < 0 || !format)
        return false;
    bool ok = false;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = av_packet_alloc();
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = encoder ? avformat_new_stream(format, nullptr) : nullptr;
    if (stream && packet) {
        codec = avcodec_alloc_context3(encoder);
        codec->width = width;
        codec->height = height;
        codec->time_base = AVRational{1, 10};
        codec->framerate = AVRational{10, 1};
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->gop_size = 5;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec, encoder, nullptr) >= 0
            && avcodec_parameters_from_context(stream->codecpar, codec) >= 0) {
            stream->time_base = codec->time_base;
            frame = av_frame_alloc();
            frame->format = codec->pix_fmt;
            frame->width = width;
            frame->height = height;
            if (av_frame_get_buffer(frame, 0) >= 0 && avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) >= 0) {
                ok = avformat_write_header(format, nullptr) >= 0;
                for (int i = 0; ok && i < frames; ++i) {
                    ok = av_frame_make_writable(frame) >= 0;
                    for (int y = 0; ok && y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            frame->data[0][y * frame->linesize[0] + x] = uint8_t(x * 3 + y + i * 7);
                    for (int y = 0; ok && y < height / 2; ++y)
                        for (int x = 0; x < width / 2; ++x) {
                            frame->data[1][y * frame->linesize[1] + x] = 128;
                            frame->data[2][y * frame->linesize[2] + x] = uint8_t(64 + i * 10);
                        }
                    frame->pts = i;
                    ok = ok && Drain(codec, format, stream, frame, packet);
                }
                ok = ok && Drain(codec, format, stream, nullptr, packet);
                ok = av_write_trailer(format) >= 0 && ok;
                avio_closep(&format->pb);
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_free_context(format);
    return ok;
}

}  // namespace doctest
