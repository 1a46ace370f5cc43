/*
 * Turns the media analysis' text into numbers and works out the picture's shape and size; also
 * serves the queued file's browser name and extension. leadingInteger reads whole numbers such as
 * rotations and sizes. pixelAspectRatioFromText finds the pixel shape. displaySize then stretches
 * the stored size by that shape. ratioForSize scales a size against the movie view.
 */
#include "core/RQObject.h"

#include "core/Constants.h"
#include "platform/PathExtensions.h"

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
    // Text with no digit after the optional blanks and sign gives 0, for example "", "+" or "abc";
    // "  -12px" gives -12.
    if (!any)
        return 0;
    return negative ? -value : value;
}

double RQObject::ratioForSize(std::int64_t width, std::int64_t height)
{
    // Compares width/height with 16/9 without dividing. For example, 1920 x 800 gives 17280 >
    // 12800, so the wide picture is scaled by its width; 1440 x 1080 is scaled by its height.
    if (width * 9 > height * 16)
        return double(width) / MOVIE_VIEW_WIDTH;
    return double(height) / MOVIE_VIEW_HEIGHT;
}

std::pair<std::int64_t, std::int64_t> RQObject::displaySize(std::int64_t width, std::int64_t height,
                                                             double pixelAspectRatio)
{
    // A missing size or an unusable ratio (NaN, infinite, zero or negative) leaves the size as it
    // is.
    if (width <= 0 || height <= 0 || !std::isfinite(pixelAspectRatio) || pixelAspectRatio <= 0.0)
        return {width, height};
    // The stretched side, even for the encoders that want it so; a stretch
    // of less than a pixel leaves the picture as it is.
    const auto stretched = [](std::int64_t length, double factor) {
        const double exact = double(length) * factor;
        // For example, 720 at a factor of 1.0005 gives 720.36, which rounds to 720 and stays 720;
        // 720 at 64/45 gives 1024 and is kept even as llround(512) * 2.
        if (std::llround(exact) <= length)
            return length;
        return std::int64_t(std::llround(exact / 2.0)) * 2;
    };
    if (pixelAspectRatio > 1.0)
        return {stretched(width, pixelAspectRatio), height};
    // Ratios of 1 or below stretch the height by the reciprocal; square pixels come back
    // unchanged.
    return {width, stretched(height, 1.0 / pixelAspectRatio)};
}

double RQObject::pixelAspectRatioFromText(const QString &pixelAspectRatio, const QString &displayAspectRatio,
                                          std::int64_t width, std::int64_t height)
{
    // Shapes beyond these are no pixel shape any file means.
    const auto usable = [](double shape) { return std::isfinite(shape) && shape >= 0.1 && shape <= 10.0; };
    bool ok = false;
    const double shape = pixelAspectRatio.trimmed().toDouble(&ok);
    if (ok && usable(shape))
        return shape;
    const double aspect = displayAspectRatio.trimmed().toDouble(&ok);
    // For example, a 16:9 display ratio of 1.778 on 720 x 576 gives 1.778 * 576 / 720, about 1.42.
    if (ok && width > 0 && height > 0 && usable(aspect * double(height) / double(width)))
        return aspect * double(height) / double(width);
    return 1.0;
}

QString RQObject::imageTitle() const
{
    return PathExtensions::lastPathComponent(m_path);
}

QString RQObject::pathExtension() const
{
    return PathExtensions::pathExtension(m_path).toLower();
}
