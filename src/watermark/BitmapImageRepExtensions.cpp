#include "watermark/BitmapImageRepExtensions.h"

#include "platform/Image.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace BitmapImageRepExtensions {

QImage bitmapImageRepFromNSImage(const Image &image)
{
    for (const ImageRep &rep : image.representations()) {
        if (rep.isBitmap())
            return rep.pixels();
    }
    if (image.isNull())
        return {};

    const QSizeF size = image.size();
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    const double maxSide = double(std::numeric_limits<int>::max() / 4);
    if (size.width() >= maxSide || size.height() >= maxSide)
        return {};
    const int width = int(std::lround(size.width()));
    const int height = int(std::lround(size.height()));
    if (width <= 0 || height <= 0)
        return {};

    // A deferred representation made at exactly this size needs no redraw.
    const ImageRep &first = image.representations().first();
    if (first.pixelSize() == QSize(width, height)) {
        const QImage pixels = first.pixels();
        if (pixels.size() == QSize(width, height))
            return pixels;
    }

    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    image.drawInRect(painter, QRectF(0, 0, width, height));
    painter.end();
    return bitmap;
}

} // namespace BitmapImageRepExtensions
