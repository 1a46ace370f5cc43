/*
 * Renders a styled text into a new pixel image for export.
 */
#include "watermark/StyledTextExtensions.h"

#include "platform/StyledText.h"
#include "watermark/ImageExtensions.h"

#include <QPainter>

namespace StyledTextExtensions {

QImage CGImageWithSize(const StyledText &text, QSizeF size)
{
    QImage pixels = ImageExtensions::newPixelImage(size);
    if (pixels.isNull())
        return {};
    QPainter painter(&pixels);
    // For a height of 20.7 the bitmap has 20 rows, so drawing starts at y -0.7 and the fraction
    // falls off the top.
    text.drawAt(painter, QPointF(0.0, pixels.height() - size.height()));
    painter.end();
    return pixels;
}

} // namespace StyledTextExtensions
