/*
 * Decodes a movie from end to end with FFmpeg and gathers what the tests compare. ReadMovie opens
 * the container, picks one video stream, notes its rates, size and decoder, then feeds that
 * stream's packets to the decoder and counts the frames that come out. Frames whose numbers were
 * asked for pass through ToImage. A failure before decoding releases what was opened and returns
 * with the error text set and ok still false.
 */
#include "MovieReadBack.h"

#include <QFile>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace movietest {

namespace {

QImage ToImage(const AVFrame* frame)
{
    // Source and target sizes are equal, so the call only changes the pixel format and never
    // resizes.
    SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws)
        return {};
    // The scaler may write a little past each row's pixels: a padded buffer
    // of aligned rows, copied out afterwards.
    const int stride = (frame->width * 4 + 63) / 64 * 64;
    // A width of 34 needs 136 bytes, which the stride rounds up to 192.
    std::vector<uchar> buffer(size_t(stride) * size_t(frame->height + 1) + 64);
    uint8_t* dst[4] = {buffer.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, strides);
    sws_freeContext(sws);
    // The QImage constructor only wraps the buffer, so the deep copy is needed before the vector
    // is freed on return.
    return QImage(buffer.data(), frame->width, frame->height, stride, QImage::Format_ARGB32).copy();
}

}  // namespace

ReadBack ReadMovie(const QString& path, const QList<int>& keep)
{
    ReadBack r;
    AVFormatContext* format = nullptr;
    // The protocol prefix keeps a colon in the path from being taken for another protocol.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    if (avformat_open_input(&format, url.constData(), nullptr, nullptr) < 0) {
        r.error = QStringLiteral("cannot open");
        return r;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        r.error = QStringLiteral("no stream info");
        avformat_close_input(&format);
        return r;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            ++r.streams;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        r.error = QStringLiteral("no video");
        avformat_close_input(&format);
        return r;
    }
    AVStream* stream = format->streams[index];
    r.rateNum = stream->avg_frame_rate.num;
    r.rateDen = stream->avg_frame_rate.den;
    r.realRateNum = stream->r_frame_rate.num;
    r.realRateDen = stream->r_frame_rate.den;
    r.width = stream->codecpar->width;
    r.height = stream->codecpar->height;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        r.error = QStringLiteral("no decoder");
        avformat_close_input(&format);
        return r;
    }
    r.codec = QString::fromLatin1(decoder->name);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, stream->codecpar);
    if (avcodec_open2(codec, decoder, nullptr) < 0) {
        r.error = QStringLiteral("decoder does not open");
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        return r;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    QList<QImage> kept(keep.size());
    // decodedFrames is still the current frame's number, counted from 0, while keep is searched. A
    // number listed twice fills both places, and one past the end leaves a null image.
    auto receive = [&]() {
        while (avcodec_receive_frame(codec, frame) == 0) {
            for (qsizetype k = 0; k < keep.size(); ++k)
                if (keep[k] == r.decodedFrames)
                    kept[k] = ToImage(frame);
            ++r.decodedFrames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    // The null packet starts draining: frames held back for reordering come out now, and without
    // it the count could be short.
    avcodec_send_packet(codec, nullptr);
    receive();
    r.frames = kept;
    r.ok = true;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return r;
}

}  // namespace movietest
