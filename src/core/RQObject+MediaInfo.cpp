#include "core/RQObject.h"

#include "core/SOFileSizeFormatter.h"
#include "core/TimeString.h"
#include "mediainfo/ContainerLength.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/PathExtensions.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// A number of milliseconds from the analysis, none when it gives none.
std::optional<double> milliseconds(const std::optional<QString> &text)
{
    bool ok = false;
    const double value = text.value_or(QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QMap<int, double> videoEndsStatedIn(const QString &path, const MediaInfoWrapper &mediaInfo)
{
    const QString format = mediaInfo.getGeneralInfo(0, QStringLiteral("Format")).value_or(QString());
    if (!ContainerLength::formatStatesLength(format))
        return {};
    if (format == QLatin1String("MPEG-4")) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && !ContainerLength::mp4IndexStatesLength(file))
            return {};
    }
    QMap<int, double> ends;
    const std::int64_t streams = RQObject::leadingInteger(mediaInfo.getGeneralInfo(0, QStringLiteral("VideoCount")).value_or(QString()));
    for (int stream = 0; stream < streams; ++stream) {
        bool ok = false;
        const int index = mediaInfo.getVideoInfo(stream, QStringLiteral("StreamOrder")).value_or(QString()).toInt(&ok);
        const std::optional<double> duration = milliseconds(mediaInfo.getVideoInfo(stream, QStringLiteral("Duration")));
        if (!ok || !duration || *duration <= 0)
            continue;
        const double delay = milliseconds(mediaInfo.getVideoInfo(stream, QStringLiteral("Delay"))).value_or(0.0);
        ends.insert(index, (delay + *duration) / 1000.0);
    }
    return ends;
}

} // namespace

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
    m_statedVideoEnds.clear();
    m_width = 0;
    m_height = 0;
    m_rotation = 0;
    m_pixelAspectRatio = 1.0;
    if (mediaInfo.open(path) == 1) {
        const std::int64_t width = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Width")).value_or(QString()));
        const std::int64_t height = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Height")).value_or(QString()));
        m_rotation = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Rotation")).value_or(QString()));
        if (width > 0 && height > 0) {
            const double ms = milliseconds(mediaInfo.getGeneralInfo(0, QStringLiteral("Duration"))).value_or(0.0);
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
            m_statedVideoEnds = videoEndsStatedIn(path, mediaInfo);
        }
    }
    mediaInfo.close();

    m_durationAttribute = timeStringFromMovieTime(m_duration);
    m_dimensionAttribute = QStringLiteral("%1 x %2").arg(m_width).arg(m_height);
    // The preview shows the picture at square pixels; so does a watermarked export.
    m_ratio = ratioForSize(displayWidth(), displayHeight());
}
