/*
 * Turns an Image into a QImage. It returns an existing bitmap representation directly; otherwise
 * it takes a pixel density from the first representation and checks the pixel size against
 * overflow. It then either reuses that representation's pixels when they already match, or paints
 * the image into a fresh transparent bitmap.
 */
#include "watermark/BitmapImageRepExtensions.h"

#include "platform/Image.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace BitmapImageRepExtensions {

QImage bitmapImageRepFromNSImage(const Image &image)
{
    // Any bitmap representation is used, not only the first one; the first bitmap in order wins.
    for (const ImageRep &rep : image.representations()) {
        if (rep.isBitmap())
            return rep.pixels();
    }
    if (image.isNull())
        return {};

    const QSizeF size = image.size();
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || !(size.width() > 0.0))
        return {};
    // As many pixels per point as the first representation has, never fewer
    // than one.
    const ImageRep &first = image.representations().first();
    double pixelsPerPoint = double(first.pixelSize().width()) / size.width();
    // For example, a first representation 200 pixels wide on a 100-point image gives 2.0, while
    // one 50 pixels wide gives 0.5, which is raised to 1.
    if (!(pixelsPerPoint > 1.0) || !std::isfinite(pixelsPerPoint))
        pixelsPerPoint = 1.0;
    // A quarter of int's maximum keeps each rounded side far below int's range, so the casts below
    // cannot overflow.
    const double maxSide = double(std::numeric_limits<int>::max() / 4);
    if (size.width() * pixelsPerPoint >= maxSide || size.height() * pixelsPerPoint >= maxSide)
        return {};
    const int width = int(std::lround(size.width() * pixelsPerPoint));
    const int height = int(std::lround(size.height() * pixelsPerPoint));
    if (width <= 0 || height <= 0)
        return {};

    // A deferred representation made at exactly this size needs no redraw.
    if (first.pixelSize() == QSize(width, height)) {
        QImage pixels = first.pixels();
        if (pixels.size() == QSize(width, height)) {
            pixels.setDevicePixelRatio(pixelsPerPoint);
            return pixels;
        }
    }

    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    // Source mode copies the image's pixels, alpha included, instead of blending them over the
    // transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    image.drawInRect(painter, QRectF(0, 0, width, height));
    painter.end();
    bitmap.setDevicePixelRatio(pixelsPerPoint);
    return bitmap;
}

} // namespace BitmapImageRepExtensions
