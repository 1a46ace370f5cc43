#include "watermark/ImageExtensions.h"

#include "platform/Image.h"
#include "platform/LanczosScale.h"
#include "watermark/BitmapImageRepExtensions.h"

#include <QImageReader>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ImageExtensions {

Image imageWithContentsOfFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage pixels;
    if (!reader.read(&pixels) || pixels.isNull())
        return {};
    // One pixel, one point, whatever the file says of its resolution.
    pixels.setDevicePixelRatio(1.0);
    Image image(QSizeF(pixels.size()));
    image.addRepresentation(ImageRep::bitmap(pixels));
    return image;
}

Image imageWithSize(const Image &image, QSizeF size, QSizeF fromSize, const QWidget *view)
{
    const float inputScale = static_cast<float>(size.width() / fromSize.width());
    const QImage input = BitmapImageRepExtensions::bitmapImageRepFromNSImage(image);
    if (input.isNull())
        return {};
    // The size in points is the rescale's, on any screen; a view's screen
    // gets as many more pixels as it has per point.
    const QSize extent = LanczosScale::scaledSize(input.size(), double(inputScale));
    if (extent.isEmpty())
        return {};
    double pixelScale = double(inputScale);
    QSize pixels = extent;
    if (view && std::isfinite(view->devicePixelRatioF()) && view->devicePixelRatioF() > 1.0) {
        pixelScale *= view->devicePixelRatioF();
        pixels = LanczosScale::scaledSize(input.size(), pixelScale);
        if (pixels.isEmpty())
            return {};
    }
    const double pixelsPerPoint = double(pixels.width()) / double(extent.width());
    Image result{QSizeF(extent)};
    result.addRepresentation(ImageRep::deferred(pixels, [input, pixelScale, pixelsPerPoint] {
        QImage scaled = LanczosScale::scale(input, pixelScale);
        scaled.setDevicePixelRatio(pixelsPerPoint);
        return scaled;
    }));
    return result;
}

QImage newPixelImage(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const double limit = double(std::numeric_limits<int>::max() / 4);
    if (!(w >= 1.0 && h >= 1.0) || !(w < limit && h < limit))
        return {};
    QImage pixels(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return {};
    pixels.fill(Qt::transparent);
    return pixels;
}

QImage CGImageWithAlpha(const Image &image, double alpha)
{
    const QSizeF size = image.size();
    QImage pixels = newPixelImage(size);
    if (pixels.isNull())
        return {};
    QPainter painter(&pixels);
    // Copy, not blend: the result is the image's pixels with their alpha
    // multiplied by the opacity.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // y-up drawing: the image's bottom-left corner sits on the bitmap's
    // bottom-left corner.
    image.drawInRect(painter, QRectF(0.0, pixels.height() - size.height(), size.width(), size.height()),
                     alpha > 0.0 ? std::min(alpha, 1.0) : 0.0);
    painter.end();
    return pixels;
}

} // namespace ImageExtensions
