#include "platform/LanczosScale.h"

#include "platform/FilterPipeline.h"

#include <algorithm>
#include <cmath>

namespace LanczosScale {

namespace {

// Beyond this, a result (and the float buffers behind it) would not fit in
// memory comfortably; a watermark never needs more.
constexpr qint64 maximumPixels = qint64(1) << 26;
constexpr int maximumSide = 32767;

} // namespace

QSize scaledSize(const QSize &size, double scale)
{
    if (size.isEmpty() || !std::isfinite(scale) || scale <= 0)
        return {};
    const double w = std::max(1.0, std::round(size.width() * scale));
    const double h = std::max(1.0, std::round(size.height() * scale));
    if (w > maximumSide || h > maximumSide || w * h > double(maximumPixels))
        return {};
    return {int(w), int(h)};
}

QImage scale(const QImage &image, double factor)
{
    return scale(image, factor, QImage::Format_ARGB32_Premultiplied);
}

QImage scale(const QImage &image, double factor, QImage::Format format)
{
    if (format != QImage::Format_RGBA32FPx4_Premultiplied)
        format = QImage::Format_ARGB32_Premultiplied;
    if (scaledSize(image.size(), factor).isEmpty())
        return {};
    return FilterPipeline::apply(image, {FilterPipeline::Step::lanczosScale(factor)}, format);
}

} // namespace LanczosScale
