/*
 * Runs each filter as a one-step FilterPipeline, and provides predicates that tell when a filter's
 * parameters would leave an image unchanged. All of them share the choice of result format through
 * resultFormat() and the treatment of non-finite parameters through finiteOr().
 */
#include "platform/ImageFilters.h"

#include "platform/FilterPipeline.h"
#include "platform/PixelRows.h"

#include <cmath>

namespace ImageFilters {

namespace {

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

QImage::Format resultFormat(const QImage &input, QImage::Format format)
{
    // An explicit float or byte format is used as given. Any other value, including the default
    // Format_Invalid, follows the input: float stays float and everything else becomes 8-bit.
    if (format == PixelRows::floatFormat || format == PixelRows::byteFormat)
        return format;
    return input.format() == PixelRows::floatFormat ? PixelRows::floatFormat : PixelRows::byteFormat;
}

QImage applyStep(const QImage &image, const FilterPipeline::Step &step, QImage::Format format)
{
    return FilterPipeline::apply(image, {step}, resultFormat(image, format));
}

} // namespace

bool unsharpMaskChangesNothing(double radius, double intensity)
{
    // Non-finite values are replaced by the defaults first. (NaN, 0) changes nothing because the
    // intensity is 0, but (NaN, 0.5) uses radius 2.5 and does change the image.
    return finiteOr(radius, Defaults::unsharpRadius) <= 0 || finiteOr(intensity, Defaults::unsharpIntensity) == 0;
}

bool colorControlsChangeNothing(double saturation, double brightness, double contrast)
{
    return finiteOr(saturation, Defaults::saturation) == 1 && finiteOr(brightness, Defaults::brightness) == 0
           && finiteOr(contrast, Defaults::contrast) == 1;
}

// NaN counts as the default scale of 8, which does change the image.
bool pixellateChangesNothing(double scale) { return finiteOr(scale, Defaults::pixellateScale) <= 1; }

bool sepiaToneChangesNothing(double intensity) { return finiteOr(intensity, Defaults::sepiaIntensity) == 0; }

// With an empty step list the pipeline only converts the format.
QImage toFloat(const QImage &image) { return FilterPipeline::apply(image, {}, PixelRows::floatFormat); }

QImage toBytes(const QImage &image) { return FilterPipeline::apply(image, {}, PixelRows::byteFormat); }

QImage unsharpMask(const QImage &image, double radius, double intensity, QImage::Format format)
{
    return applyStep(image, FilterPipeline::Step::unsharpMask(radius, intensity), format);
}

QImage colorControls(const QImage &image, double saturation, double brightness, double contrast, QImage::Format format)
{
    return applyStep(image, FilterPipeline::Step::colorControls(saturation, brightness, contrast), format);
}

QImage pixellate(const QImage &image, double scale, QPointF center, QImage::Format format)
{
    return applyStep(image, FilterPipeline::Step::pixellate(scale, center), format);
}

QImage sepiaTone(const QImage &image, double intensity, QImage::Format format)
{
    return applyStep(image, FilterPipeline::Step::sepiaTone(intensity), format);
}

} // namespace ImageFilters
