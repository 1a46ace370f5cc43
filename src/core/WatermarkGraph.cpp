/*
 * Builds the text of an ffmpeg filter graph that overlays a watermark. filterGraph joins the
 * escaped PNG path, the rotation and scaling steps from picturePart, the position from numberText
 * and the closing steps. Escaping runs in two levels, option value first and graph text second.
 */
#include "core/WatermarkGraph.h"

#include <charconv>
#include <cmath>

namespace WatermarkGraph {

namespace {

QString rotationStep(std::int64_t rotation)
{
    switch (rotation) {
    case 90:
        return QStringLiteral("transpose=1");
    case 180:
        return QStringLiteral("vflip,hflip");
    case 270:
    case -90:
        return QStringLiteral("transpose=2");
    default:
        return QString();
    }
}

} // namespace

QString picturePart(std::int64_t rotation, bool inputTurnedUpright, QSize squarePixels)
{
    // With inputTurnedUpright the rotation is ignored; an unlisted rotation also gives no step.
    const QString turn = inputTurnedUpright ? QString() : rotationStep(rotation);
    QString scale;
    if (!squarePixels.isEmpty())
        scale = QStringLiteral("scale=%1:%2,setsar=1").arg(squarePixels.width()).arg(squarePixels.height());
    if (turn.isEmpty() && scale.isEmpty())
        return QStringLiteral(" [watermark]; [in][watermark] overlay=");
    if (scale.isEmpty())
        return QStringLiteral(" [watermark]; [in] %1 [rotate]; [rotate][watermark] overlay=").arg(turn);
    if (turn.isEmpty())
        return QStringLiteral(" [watermark]; [in] %1 [picture]; [picture][watermark] overlay=").arg(scale);
    // For example, rotation 90 not upright at 1280x720 gives " [watermark]; [in]
    // transpose=1,scale=1280:720,setsar=1 [rotate]; [rotate][watermark] overlay=".
    return QStringLiteral(" [watermark]; [in] %1,%2 [rotate]; [rotate][watermark] overlay=").arg(turn, scale);
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // The shortest fixed-point text that reads back as the same double.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // A failed conversion gives an empty string, as a non-finite value does.
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

namespace {

QString escaped(const QString &text, QStringView special)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (special.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

QString escapeOptionValue(const QString &text)
{
    return escaped(text, u"\\':=");
}

QString escapeGraphText(const QString &text)
{
    return escaped(text, u"\\'[],;");
}

QString escapeMoviePath(const QString &path)
{
    // The order matters, because the second level also escapes the backslashes the first added:
    // "a:b" becomes "a\:b", then "a\\:b".
    return escapeGraphText(escapeOptionValue(path));
}

QString outputSteps(bool evenSize)
{
    QString steps = QStringLiteral("format=yuv420p");
    // For example, 1921x1081 becomes 1920x1080; the 0:0 offsets cut from the right and bottom
    // edges.
    if (evenSize)
        steps += QStringLiteral(",crop=trunc(iw/2)*2:trunc(ih/2)*2:0:0");
    return steps;
}

QString filterGraph(const QString &pngPath, std::int64_t rotation, QPointF position, bool inputTurnedUpright,
                    const QString &finalSteps, QSize squarePixels)
{
    // The source is told the format: left to guess it from the name, it
    // would read a "%d" anywhere in the path as a numbered-image pattern.
    QString graph = QStringLiteral("movie=") + escapeMoviePath(pngPath) + QStringLiteral(":f=png_pipe")
        + picturePart(rotation, inputTurnedUpright, squarePixels) + numberText(position.x()) + QLatin1Char(':')
        + numberText(position.y());
    if (!finalSteps.isEmpty())
        graph += QLatin1Char(',') + finalSteps;
    return graph + QStringLiteral(" [out]");
}

} // namespace WatermarkGraph
