#include "core/RQObject.h"

#include "core/Constants.h"
#include "core/PathExtensions.h"
#include "core/SOFileSizeFormatter.h"
#include "core/TimeString.h"
#include "mediainfo/MediaInfoWrapper.h"

#include <QFileInfo>

#include <cmath>

std::int64_t RQObject::leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    std::int64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        any = true;
        if (value > (INT64_MAX - 9) / 10)
            break; // saturate rather than overflow
        value = value * 10 + (text[i].unicode() - '0');
    }
    if (!any)
        return 0;
    return negative ? -value : value;
}

double RQObject::ratioForSize(std::int64_t width, std::int64_t height)
{
    if (width * 9 > height * 16)
        return double(width) / MOVIE_VIEW_WIDTH;
    return double(height) / MOVIE_VIEW_HEIGHT;
}

QString RQObject::imageTitle() const
{
    return PathExtensions::lastPathComponent(m_path);
}

QString RQObject::pathExtension() const
{
    return PathExtensions::pathExtension(m_path).toLower();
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
    m_width = 0;
    m_height = 0;
    m_rotation = 0;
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
        }
    }
    mediaInfo.close();

    m_durationAttribute = timeStringFromMovieTime(m_duration);
    m_dimensionAttribute = QStringLiteral("%1 x %2").arg(m_width).arg(m_height);
    m_ratio = ratioForSize(m_width, m_height);
}
