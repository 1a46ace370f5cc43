#include "core/RQObject.h"

#include "core/SOFileSizeFormatter.h"
#include "core/TimeString.h"
#include "mediainfo/ContainerLength.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/PathExtensions.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// A number from the analysis (milliseconds, frames a second), none when it
// gives none.
std::optional<double> numberFrom(const std::optional<QString> &text)
{
    bool ok = false;
    const double value = text.value_or(QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

StreamLengths RQObject::streamLengthsIn(const MediaInfoWrapper &mediaInfo, StreamKeys keys)
{
    StreamLengths lengths;
    int order = 0;
    for (const StreamKind kind : {StreamKind::Video, StreamKind::Audio}) {
        const bool video = kind == StreamKind::Video;
        const std::int64_t streams = leadingInteger(
            mediaInfo.getGeneralInfo(0, video ? QStringLiteral("VideoCount") : QStringLiteral("AudioCount")).value_or(QString()));
        for (int stream = 0; stream < streams; ++stream) {
            const auto info = [&](const QString &parameter) {
                return video ? mediaInfo.getVideoInfo(stream, parameter) : mediaInfo.getAudioInfo(stream, parameter);
            };
            bool ok = true;
            const int index = keys == StreamKeys::InOrder ? order++ : info(QStringLiteral("StreamOrder")).value_or(QString()).toInt(&ok);
            // An MP4's track lasts as its edit list says, which may leave
            // out some of its media (whose own length is its Source
            // duration) or start with an empty stretch (the stream starting
            // late), which is not the stream's. A camera's timecode (its
            // Delay) is no part of it either.
            double duration = numberFrom(info(QStringLiteral("Duration"))).value_or(0.0);
            const double media = numberFrom(info(QStringLiteral("Source_Duration"))).value_or(0.0);
            if (media > 0)
                duration = std::min(duration, media);
            const double rate = video ? numberFrom(info(QStringLiteral("FrameRate"))).value_or(0.0) : 0.0;
            if (ok && duration > 0)
                lengths.insert(index, {kind, duration / 1000.0, rate > 0 ? 1.0 / rate : 0.0});
        }
    }
    return lengths;
}

void RQObject::populateDataWithPath(const QString &path, MediaInfoWrapper &mediaInfo)
{
    m_path = path;
    m_fileStamp = FileStamp::of(path);

    const QFileInfo info(path);
    m_filename = PathExtensions::lastPathComponent(path);

    SOFileSizeFormatter formatter;
    formatter.setMaximumFractionDigits(2);
    m_sizeAttribute = formatter.stringFromNumber(info.isFile() ? double(info.size()) : 0.0);

    m_format = PathExtensions::pathExtension(path);

    // One analysis gives both the movie's properties and its rotation. A file
    // opens as a movie when it has a video stream of non-zero size.
    m_duration.reset();
    m_statedLengths = {};
    m_truncation.clear();
    m_formatWithoutVideo.reset();
    m_width = 0;
    m_height = 0;
    m_rotation = 0;
    m_pixelAspectRatio = 1.0;
    if (mediaInfo.open(path) == 1) {
        const auto count = [&mediaInfo](const char *field) {
            return leadingInteger(mediaInfo.getGeneralInfo(0, QLatin1String(field)).value_or(QString()));
        };
        const bool pictureOrSound = count("VideoCount") > 0 || count("AudioCount") > 0;
        const bool somethingElse = count("ImageCount") > 0 || count("TextCount") > 0 || count("OtherCount") > 0
            || count("MenuCount") > 0;
        if (!pictureOrSound && somethingElse)
            m_formatWithoutVideo = mediaInfo.getGeneralInfo(0, QStringLiteral("Format")).value_or(QString()).trimmed();
        const std::int64_t width = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Width")).value_or(QString()));
        const std::int64_t height = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Height")).value_or(QString()));
        m_rotation = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Rotation")).value_or(QString()));
        if (width > 0 && height > 0) {
            const double ms = numberFrom(mediaInfo.getGeneralInfo(0, QStringLiteral("Duration"))).value_or(0.0);
            m_duration = MovieTime::fromMilliseconds(ms > 0 ? std::int64_t(ms) : 0);
            const std::int64_t quarterTurns = ((m_rotation % 360) + 360) % 360;
            const bool sideways = quarterTurns == 90 || quarterTurns == 270;
            m_width = sideways ? height : width;
            m_height = sideways ? width : height;
            const double shape = pixelAspectRatioFromText(
                mediaInfo.getVideoInfo(0, QStringLiteral("PixelAspectRatio")).value_or(QString()),
                mediaInfo.getVideoInfo(0, QStringLiteral("DisplayAspectRatio")).value_or(QString()), width, height);
            // A pixel of a picture turned a quarter lies on its side.
            m_pixelAspectRatio = sideways ? 1.0 / shape : shape;
            if (ContainerLength::formatStatesLength(mediaInfo.getGeneralInfo(0, QStringLiteral("Format")).value_or(QString()))) {
                m_statedLengths.streams = streamLengthsIn(mediaInfo, StreamKeys::IndexInFile);
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    m_truncation = ContainerLength::truncation(file);
            }
        }
    }
    mediaInfo.close();

    m_durationAttribute = timeStringFromMovieTime(m_duration);
    m_dimensionAttribute = QStringLiteral("%1 x %2").arg(m_width).arg(m_height);
    // The preview shows the picture at square pixels; so does a watermarked export.
    m_ratio = ratioForSize(displayWidth(), displayHeight());
}
