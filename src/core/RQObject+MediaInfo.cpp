#include "core/RQObject.h"

#include "core/SOFileSizeFormatter.h"
#include "core/TimeString.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/PathExtensions.h"

#include <QFileInfo>

#include <cmath>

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
    m_width = 0;
    m_height = 0;
    m_rotation = 0;
    m_pixelAspectRatio = 1.0;
    if (mediaInfo.open(path) == 1) {
        const std::int64_t width = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Width")).value_or(QString()));
        const std::int64_t height = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Height")).value_or(QString()));
        m_rotation = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Rotation")).value_or(QString()));
        if (width > 0 && height > 0) {
            const QString durationText = mediaInfo.getGeneralInfo(0, QStringLiteral("Duration")).value_or(QString());
            bool ok = false;
            const double ms = durationText.trimmed().toDouble(&ok);
            m_duration = MovieTime::fromMilliseconds(ok && std::isfinite(ms) && ms > 0 ? std::int64_t(ms) : 0);
            const std::int64_t quarterTurns = ((m_rotation % 360) + 360) % 360;
            const bool sideways = quarterTurns == 90 || quarterTurns == 270;
            m_width = sideways ? height : width;
            m_height = sideways ? width : height;
            const double shape = pixelAspectRatioFromText(
                mediaInfo.getVideoInfo(0, QStringLiteral("PixelAspectRatio")).value_or(QString()),
                mediaInfo.getVideoInfo(0, QStringLiteral("DisplayAspectRatio")).value_or(QString()), width, height);
            // A pixel of a picture turned a quarter lies on its side.
            m_pixelAspectRatio = sideways ? 1.0 / shape : shape;
        }
    }
    mediaInfo.close();

    m_durationAttribute = timeStringFromMovieTime(m_duration);
    m_dimensionAttribute = QStringLiteral("%1 x %2").arg(m_width).arg(m_height);
    // The preview shows the picture at square pixels; so does a watermarked export.
    m_ratio = ratioForSize(displayWidth(), displayHeight());
}
