/*
 * Formats a movie time as HH:MM:SS by whole-second division; the optional overload gives zeros
 * when no time is given.
 */
#include "core/TimeString.h"

QString timeStringFromMovieTime(const MovieTime &time)
{
    if (time.timeScale <= 0 || time.isIndefinite() || time.timeValue < 0)
        return QStringLiteral("00:00:00");
    const std::int64_t s = time.timeValue / time.timeScale;
    const auto two = [](std::int64_t v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // For example, 90061 units at scale 1: 25 hours mod 24 is 1, 1501 minutes mod 60 is 1, so
    // "01:01:01".
    return two((s / 3600) % 24) + QLatin1Char(':') + two((s / 60) % 60) + QLatin1Char(':') + two(s % 60);
}

QString timeStringFromMovieTime(const std::optional<MovieTime> &time)
{
    return time ? timeStringFromMovieTime(*time) : QStringLiteral("00:00:00");
}
