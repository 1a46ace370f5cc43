#pragma once

#include <QImage>
#include <QSize>

// Lanczos resampling (three lobes, applied separably on premultiplied
// colour, so transparent edges take no dark fringe) by one factor on both
// axes.
namespace LanczosScale {

// The size of a rescaled image: round(width * scale) by round(height * scale),
// at least 1 by 1. Empty for an empty size, for a factor that is not a finite
// positive number, and for a result too large to hold in memory.
QSize scaledSize(const QSize &size, double scale);

// The image rescaled to scaledSize(image.size(), scale), in
// QImage::Format_ARGB32_Premultiplied. The input may have any format. A size
// that does not change returns the input's pixels unchanged. A null image
// when scaledSize() is empty.
QImage scale(const QImage &image, double scale);

// The same with the result in `format`: QImage::Format_ARGB32_Premultiplied
// or QImage::Format_RGBA32FPx4_Premultiplied (for further float processing).
QImage scale(const QImage &image, double scale, QImage::Format format);

} // namespace LanczosScale
