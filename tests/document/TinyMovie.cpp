/*
 * Builds a short synthetic movie entirely in memory and encodes it straight to disk, one picture
 * and one matching slice of tone at a time. MakeTinyMovie sets up a container, opens a Track per
 * stream, then loops over WritePicture and WriteSound, which refill their track's single reused
 * frame. Both hand it to Drain, the one place where packets leave an encoder and enter the
 * container. One packet is shared by both streams, and each encoder is flushed before the trailer
 * is written.
 */
#include "TinyMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <QByteArray>

#include <cmath>

namespace doctest {

namespace {

constexpr int kFramesPerSecond = 10;
constexpr int kSampleRate = 8000;

// Sends one frame (or the end, for nullptr) and writes what comes out.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVFrame* frame, AVPacket* packet) {
    // A null frame switches the encoder to draining, so it can take no more frames after that.
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more input, so a call may succeed without writing a
        // packet; EOF ends a flush.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        // The stream's time base is read for each packet because writing the header may change it.
        // With 1/10 in the codec and 1/10240 in the stream, pts 3 becomes 3072.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
}

// One stream of the movie and its encoder.
struct Track {
    // The track owns the codec context and frame; the stream belongs to the format context.
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    ~Track() {
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
    // Opens the encoder set up by `setUp` and gives the stream its parameters.
    template <typename SetUp>
    bool Open(AVFormatContext* format, AVCodecID id, SetUp setUp) {
        const AVCodec* encoder = avcodec_find_encoder(id);
        stream = encoder ? avformat_new_stream(format, nullptr) : nullptr;
        if (!stream) return false;
        codec = avcodec_alloc_context3(encoder);
        frame = av_frame_alloc();
        if (!codec || !frame) return false;
        setUp(*codec);
        // Must be set before the encoder opens, so that its headers go into extradata, which is
        // then copied to the stream's parameters.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec, encoder, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, codec) < 0)
            return false;
        stream->time_base = codec->time_base;
        return true;
    }
};

bool WritePicture(Track& video, int i, AVFormatContext* format, AVPacket* packet) {
    AVFrame* frame = video.frame;
    // The encoder may still hold a reference to the previous picture's buffer, so it must not be
    // overwritten in place.
    if (av_frame_make_writable(frame) < 0) return false;
    // Rows are linesize bytes apart, which can exceed the width. Values wrap at 256: x=100, y=10,
    // i=1 gives 317, stored as 61.
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) frame->data[0][y * frame->linesize[0] + x] = uint8_t(x * 3 + y + i * 7);
    // In YUV420P the chroma planes have half the width and height.
    for (int y = 0; y < frame->height / 2; ++y)
        for (int x = 0; x < frame->width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = 128;
            frame->data[2][y * frame->linesize[2] + x] = uint8_t(64 + i * 10);
        }
    frame->pts = i;
    return Drain(video.codec, format, video.stream, frame, packet);
}

// A tenth of a second of a 440 Hz tone, the `i`th.
bool WriteSound(Track& sound, int i, AVFormatContext* format, AVPacket* packet) {
    AVFrame* frame = sound.frame;
    if (av_frame_make_writable(frame) < 0) return false;
    auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int s = 0; s < frame->nb_samples; ++s) {
        // Time runs on across slices, so the wave has no jump between them: i=2, s=400 is sample
        // 2000, or 0.25 s.
        const double t = double(i * frame->nb_samples + s) / kSampleRate;
        samples[s] = int16_t(8000 * std::sin(2 * M_PI * 440 * t));
    }
    // Counted in samples, so slice 3 starts at 2400/8000 = 0.3 s, level with picture 3.
    frame->pts = qint64(i) * frame->nb_samples;
    return Drain(sound.codec, format, sound.stream, frame, packet);
}

}  // namespace

bool MakeTinyMovie(const QString& path, int width, int height, int frames, bool withSound) {
    const QByteArray file = path.toUtf8();
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mov", file.constData()) < 0 || !format) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = packet != nullptr;
    {
        // The tracks live in an inner scope so their encoders and frames are freed before the
        // format context.
        Track video;
        Track sound;
        ok = ok && video.Open(format, AV_CODEC_ID_MPEG4, [&](AVCodecContext& c) {
            c.width = width;
            c.height = height;
            c.time_base = AVRational{1, kFramesPerSecond};
            c.framerate = AVRational{kFramesPerSecond, 1};
            c.pix_fmt = AV_PIX_FMT_YUV420P;
            c.gop_size = 5;
        });
        if (ok) {
            video.frame->format = video.codec->pix_fmt;
            video.frame->width = width;
            video.frame->height = height;
            // Format and dimensions must be set first, as they determine the buffer sizes.
            ok = av_frame_get_buffer(video.frame, 0) >= 0;
        }
        if (ok && withSound) {
            ok = sound.Open(format, AV_CODEC_ID_PCM_S16LE, [](AVCodecContext& c) {
                c.sample_fmt = AV_SAMPLE_FMT_S16;
                c.sample_rate = kSampleRate;
                c.time_base = AVRational{1, kSampleRate};
                av_channel_layout_default(&c.ch_layout, 1);
            });
            if (ok) {
                sound.frame->format = AV_SAMPLE_FMT_S16;
                sound.frame->sample_rate = kSampleRate;
                // 8000 / 10 = 800 samples, exactly one picture's duration.
                sound.frame->nb_samples = kSampleRate / kFramesPerSecond;
                ok = av_channel_layout_copy(&sound.frame->ch_layout, &sound.codec->ch_layout) >= 0 &&
                     av_frame_get_buffer(sound.frame, 0) >= 0;
            }
        }
        // The file is opened only once the encoders are ready, so a failed setup doesn't create or
        // truncate it.
        if (ok && avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) >= 0) {
            ok = avformat_write_header(format, nullptr) >= 0;
            for (int i = 0; ok && i < frames; ++i) {
                ok = WritePicture(video, i, format, packet);
                if (withSound) ok = ok && WriteSound(sound, i, format, packet);
            }
            // Packets still held back by the encoders have to be written before the trailer closes
            // the movie.
            ok = ok && Drain(video.codec, format, video.stream, nullptr, packet);
            if (withSound) ok = ok && Drain(sound.codec, format, sound.stream, nullptr, packet);
            ok = av_write_trailer(format) >= 0 && ok;
            avio_closep(&format->pb);
        } else {
            ok = false;
        }
    }
    av_packet_free(&packet);
    avformat_free_context(format);
    return ok;
}

}  // namespace doctest
