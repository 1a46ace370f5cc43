/*
 * Measures and draws a line of text as glyph outlines at a scale where a point is a pixel. path
 * lays out the outline with a font bound to a 72 dpi image, boundsOf unites the advance box with
 * the area the stroke covers, and drawAt moves the outline so that box's corner lands at the given
 * point.
 */
#include "platform/StyledText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// A paint device of 72 dots per inch, on which a point is a pixel.
const QPaintDevice *pixelScaleDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 dots an inch over 0.0254 metres an inch is about 2834.6, rounded to 2835.
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace

StyledText::StyledText(const QString &string, const QFont &font, const QColor &foregroundColor, float strokeWidth,
                       const QColor &strokeColor)
    : string(string)
    , font(font)
    , foregroundColor(foregroundColor)
    , strokeWidth(strokeWidth)
    , strokeColor(strokeColor)
{
}

QFont StyledText::fontAtPixelScale() const
{
    return QFont(font, pixelScaleDevice());
}

QPen StyledText::strokePen() const
{
    if (strokeWidth == 0.0f || !std::isfinite(strokeWidth))
        return QPen(Qt::NoPen);
    // A font sized in pixels reports a point size of -1, so its pixel size stands in.
    const double pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
    QPen pen(strokeColor);
    // Example: 24 points with width -5 gives a pen 24 × 5 / 100 = 1.2 wide; the sign only chooses
    // fill or outline.
    pen.setWidthF(pointSize * std::fabs(double(strokeWidth)) / 100.0);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QRectF StyledText::bounds() const
{
    return boundsOf(path());
}

QRectF StyledText::boundsOf(const QPainterPath &glyphs) const
{
    const QFontMetricsF metrics(fontAtPixelScale(), pixelScaleDevice());
    QRectF box(0.0, 0.0, metrics.horizontalAdvance(string), metrics.height());
    if (string.isEmpty())
        return box;
    const QPen pen = strokePen();
    if (pen.style() != Qt::NoPen)
        box |= QPainterPathStroker(pen).createStroke(glyphs).boundingRect();
    return box;
}

QSizeF StyledText::size() const
{
    return bounds().size();
}

QPainterPath StyledText::path() const
{
    const QFont scaled = fontAtPixelScale();
    const QFontMetricsF metrics(scaled, pixelScaleDevice());
    QPainterPath outline;
    outline.addText(QPointF(0.0, metrics.ascent()), scaled, string);
    return outline;
}

void StyledText::drawAt(QPainter &painter, QPointF topLeft) const
{
    if (string.isEmpty())
        return;
    const QPainterPath glyphs = path();
    // Subtracting the box's corner brings back an outline that reaches left of or above the
    // origin, so topLeft is the corner of the whole box.
    const QPainterPath outline = glyphs.translated(topLeft - boundsOf(glyphs).topLeft());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (strokeWidth <= 0.0f)
        painter.fillPath(outline, foregroundColor);
    const QPen pen = strokePen();
    if (pen.style() != Qt::NoPen)
        painter.strokePath(outline, pen);
    painter.restore();
}
