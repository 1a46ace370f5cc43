#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include <vector>

// Runs a sequence of filter steps over an image band of rows by band of
// rows: each band of the result pulls the rows it needs through every step,
// so no whole intermediate image is made, no precision is lost between steps
// (they pass float rows) and the bands run in parallel.
namespace FilterPipeline {

struct Step
{
    enum Kind { LanczosScale, UnsharpMask, ColorControls, Pixellate, SepiaTone };
    Kind kind = ColorControls;
    // LanczosScale: a = scale; UnsharpMask: a = radius, b = intensity;
    // ColorControls: a = saturation, b = brightness, c = contrast;
    // Pixellate: a = scale, center; SepiaTone: a = intensity.
    double a = 0;
    double b = 0;
    double c = 0;
    QPointF center;

    static Step lanczosScale(double scale) { return {LanczosScale, scale, 0, 0, {}}; }
    static Step unsharpMask(double radius, double intensity) { return {UnsharpMask, radius, intensity, 0, {}}; }
    static Step colorControls(double saturation, double brightness, double contrast)
    {
        return {ColorControls, saturation, brightness, contrast, {}};
    }
    static Step pixellate(double scale, QPointF center) { return {Pixellate, scale, 0, 0, center}; }
    static Step sepiaTone(double intensity) { return {SepiaTone, intensity, 0, 0, {}}; }
};

// The result's size: the input's size through every scale step
// (LanczosScale::scaledSize()); empty when a step gives no size.
QSize resultSize(const QSize &input, const std::vector<Step> &steps);

// The steps applied in order (with the meaning and the defaults for
// parameters that are not finite numbers that ImageFilters gives them).
// Steps that change nothing are left out, so with none left the result
// holds the input's exact pixels. `image` may have any format; `format` is
// QImage::Format_ARGB32_Premultiplied or
// QImage::Format_RGBA32FPx4_Premultiplied. A null image when the result's
// size is empty or cannot be allocated.
QImage apply(const QImage &image, const std::vector<Step> &steps, QImage::Format format);

} // namespace FilterPipeline
