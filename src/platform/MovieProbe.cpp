#include "platform/MovieProbe.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

struct FormatContext
{
    AVFormatContext *context = nullptr;
    ~FormatContext()
    {
        if (context)
            avformat_close_input(&context);
    }
};

int bestStream(AVFormatContext *context, AVMediaType type)
{
    const int index = av_find_best_stream(context, type, -1, -1, nullptr, 0);
    if (index < 0)
        return -1;
    // Cover art is stored as a video stream of one picture: not a movie's picture.
    if (type == AVMEDIA_TYPE_VIDEO && (context->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return -1;
    return index;
}

double rationalValue(AVRational r)
{
    return (r.num > 0 && r.den > 0) ? double(r.num) / double(r.den) : 0.0;
}

// The presentation time of the last picture of the video stream, in the
// stream's time base, found by reading the packets of the file's last
// second: the largest time among them (pictures may be stored out of
// order). AV_NOPTS_VALUE when the file cannot be read there.
std::int64_t lastPictureTime(AVFormatContext *context, int video)
{
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0)
        return AV_NOPTS_VALUE;
    const std::int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    const std::int64_t nearEnd = start + std::max<std::int64_t>(0, context->duration - AV_TIME_BASE);
    // Any packet will do, not only a key frame, so that little is read;
    // Matroska seeks to its cue points only (and warns when asked for more).
    const bool cuesOnly = std::strstr(context->iformat->name, "matroska") != nullptr;
    if ((cuesOnly || av_seek_frame(context, -1, nearEnd, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        && av_seek_frame(context, -1, nearEnd, AVSEEK_FLAG_BACKWARD) < 0)
        return AV_NOPTS_VALUE;
    std::int64_t last = AV_NOPTS_VALUE;
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return AV_NOPTS_VALUE;
    // A seek that fell far short of the end would read the whole file: give
    // up after what a long group of pictures holds.
    int budget = 5000;
    while (av_read_frame(context, packet) >= 0) {
        if (--budget < 0) {
            last = AV_NOPTS_VALUE;
            av_packet_unref(packet);
            break;
        }
        if (packet->stream_index == video) {
            const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (time != AV_NOPTS_VALUE && (last == AV_NOPTS_VALUE || time > last))
                last = time;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return last;
}

// Opens the file at path and reads what its streams are; false when it
// cannot.
bool openFormat(const QString &path, FormatContext &format)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return false;
    // An absolute path starts with '/', which libavformat never reads as the
    // name of a protocol, whatever colons the file name holds.
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    return avformat_open_input(&format.context, name.constData(), nullptr, nullptr) >= 0
        && avformat_find_stream_info(format.context, nullptr) >= 0;
}

} // namespace

int MovieProbe::rotationFromDisplayAngle(double counterClockwiseDegrees)
{
    if (!std::isfinite(counterClockwiseDegrees))
        return 0;
    const long quarter = std::lround(-counterClockwiseDegrees / 90.0);
    return int(((quarter % 4) + 4) % 4) * 90;
}

QList<MovieProbe::Span> MovieProbe::packetSpans(const QString &path)
{
    FormatContext format;
    if (!openFormat(path, format))
        return {};
    // A video's frame time, from its rate; 0 for other streams.
    const auto frameSeconds = [](const AVStream *stream) {
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            return 0.0;
        double rate = rationalValue(stream->avg_frame_rate);
        if (rate <= 0.0 || rate > 1000.0)
            rate = rationalValue(stream->r_frame_rate);
        return rate > 0.0 && rate <= 1000.0 ? 1.0 / rate : 0.0;
    };
    struct Times
    {
        std::int64_t first = AV_NOPTS_VALUE;
        std::int64_t end = AV_NOPTS_VALUE;
        std::int64_t frame = 0; // in the stream's time base
    };
    QList<Times> times(qsizetype(format.context->nb_streams));
    for (unsigned index = 0; index < format.context->nb_streams; ++index) {
        const AVStream *stream = format.context->streams[index];
        if (stream->time_base.num > 0 && stream->time_base.den > 0)
            times[index].frame = std::llround(frameSeconds(stream) / av_q2d(stream->time_base));
    }
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return {};
    while (av_read_frame(format.context, packet) >= 0) {
        const std::int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (time != AV_NOPTS_VALUE && packet->stream_index >= 0 && packet->stream_index < times.size()) {
            Times &stream = times[packet->stream_index];
            // A video packet without a duration of its own (ASF) still
            // shows a frame.
            const std::int64_t end = time + (packet->duration > 0 ? packet->duration : stream.frame);
            if (stream.first == AV_NOPTS_VALUE || time < stream.first)
                stream.first = time;
            if (stream.end == AV_NOPTS_VALUE || end > stream.end)
                stream.end = end;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);

    QList<Span> spans;
    for (unsigned index = 0; index < format.context->nb_streams; ++index) {
        const AVStream *stream = format.context->streams[index];
        const AVMediaType type = stream->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const Times &time = times.at(index);
        if (time.first == AV_NOPTS_VALUE)
            continue;
        Span span;
        span.video = type == AVMEDIA_TYPE_VIDEO;
        span.seconds = double(time.end - time.first) * av_q2d(stream->time_base);
        span.frameSeconds = frameSeconds(stream);
        spans << span;
    }
    return spans;
}

std::optional<MovieProbe> MovieProbe::probeFile(const QString &path)
{
    FormatContext format;
    if (!openFormat(path, format))
        return std::nullopt;

    MovieProbe probe;
    const int video = bestStream(format.context, AVMEDIA_TYPE_VIDEO);
    const int audio = bestStream(format.context, AVMEDIA_TYPE_AUDIO);
    probe.hasAudio = audio >= 0;
    if (video >= 0) {
        AVStream *stream = format.context->streams[video];
        const AVCodecParameters *parameters = stream->codecpar;
        if (parameters->width > 0 && parameters->height > 0) {
            probe.hasVideo = true;
            double width = parameters->width;
            const double height = parameters->height;
            const AVRational sar = av_guess_sample_aspect_ratio(format.context, stream, nullptr);
            if (sar.num > 0 && sar.den > 0)
                width = width * sar.num / sar.den;

            size_t size = 0;
            const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
            if (matrix && size >= 9 * sizeof(int32_t)) {
                probe.rotation = rotationFromDisplayAngle(av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix)));
            } else if (const AVDictionaryEntry *tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
                probe.rotation = rotationFromDisplayAngle(-std::atof(tag->value));
            }
            const int w = int(std::lround(width));
            const int h = int(std::lround(height));
            probe.naturalSize = (probe.rotation == 90 || probe.rotation == 270) ? QSize(h, w) : QSize(w, h);

            probe.frameRate = rationalValue(stream->avg_frame_rate);
            if (probe.frameRate <= 0.0 || probe.frameRate > 1000.0)
                probe.frameRate = rationalValue(stream->r_frame_rate);
            if (probe.frameRate > 1000.0)
                probe.frameRate = 0.0;

            if (stream->time_base.num == 1 && stream->time_base.den >= 1 && stream->time_base.den <= 10000000)
                probe.timeScale = stream->time_base.den;
        }
    }
    if (!probe.hasVideo && !probe.hasAudio)
        return std::nullopt;
    if (!probe.hasVideo && audio >= 0) {
        const AVRational base = format.context->streams[audio]->time_base;
        if (base.num == 1 && base.den >= 1 && base.den <= 10000000)
            probe.timeScale = base.den;
    }

    if (probe.hasVideo) {
        // Times count from the start of the earliest stream, as libmpv counts them.
        const AVStream *stream = format.context->streams[video];
        const std::int64_t movieStart = format.context->start_time != AV_NOPTS_VALUE ? format.context->start_time : 0;
        const AVRational units{1, int(probe.timeScale)};
        const auto movieUnits = [&](std::int64_t streamTime) {
            return av_rescale_q(streamTime, stream->time_base, units) - av_rescale_q(movieStart, AV_TIME_BASE_Q, units);
        };
        if (stream->start_time != AV_NOPTS_VALUE)
            probe.firstFrameValue = std::max<std::int64_t>(0, movieUnits(stream->start_time));
        const std::int64_t last = lastPictureTime(format.context, video);
        if (last != AV_NOPTS_VALUE)
            probe.lastFrameValue = std::max<std::int64_t>(0, movieUnits(last));
    }

    if (format.context->duration != AV_NOPTS_VALUE && format.context->duration > 0) {
        probe.durationValue = av_rescale(format.context->duration, probe.timeScale, AV_TIME_BASE);
    } else {
        const int index = video >= 0 ? video : audio;
        const AVStream *stream = format.context->streams[index];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            probe.durationValue = av_rescale_q(stream->duration, stream->time_base, AVRational{1, int(probe.timeScale)});
    }
    return probe;
}
