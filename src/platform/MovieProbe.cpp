#include "platform/MovieProbe.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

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

} // namespace

int MovieProbe::rotationFromDisplayAngle(double counterClockwiseDegrees)
{
    if (!std::isfinite(counterClockwiseDegrees))
        return 0;
    const long quarter = std::lround(-counterClockwiseDegrees / 90.0);
    return int(((quarter % 4) + 4) % 4) * 90;
}

std::optional<MovieProbe> MovieProbe::probeFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return std::nullopt;
    // An absolute path starts with '/', which libavformat never reads as the
    // name of a protocol, whatever colons the file name holds.
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());

    FormatContext format;
    if (avformat_open_input(&format.context, name.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    if (avformat_find_stream_info(format.context, nullptr) < 0)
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
