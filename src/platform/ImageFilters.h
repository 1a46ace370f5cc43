#pragma once

#include <QImage>
#include <QPointF>

// The image watermark's filters, on premultiplied colour.
//
// Every filter takes an image in any format. An image in
// QImage::Format_RGBA32FPx4_Premultiplied is processed as it is and the result
// keeps that format (pass it with std::move to let the filter work in place);
// any other image is converted and the result is
// QImage::Format_ARGB32_Premultiplied. At parameters that change nothing a
// filter returns its input untouched, so those settings are bit-exact.
//
// Colour values stay within 0 <= colour <= alpha <= 1 after every filter.
// Parameters that are not finite numbers count as the filter's default.
namespace ImageFilters {

// The filters' default parameters.
namespace Defaults {
constexpr double unsharpRadius = 2.5;
constexpr double unsharpIntensity = 0.5;
constexpr double saturation = 1.0;
constexpr double brightness = 0.0;
constexpr double contrast = 1.0;
constexpr double pixellateScale = 8.0;
constexpr double pixellateCenterX = 150.0;
constexpr double pixellateCenterY = 150.0;
constexpr double sepiaIntensity = 1.0;
} // namespace Defaults

// Whether a filter at these parameters leaves every image as it is.
bool unsharpMaskChangesNothing(double radius, double intensity);
bool colorControlsChangeNothing(double saturation, double brightness, double contrast);
bool pixellateChangesNothing(double scale);
bool sepiaToneChangesNothing(double intensity);

// Premultiplied float RGBA (exact for 8-bit input: converting back gives the
// same bytes), and back to 8-bit premultiplied ARGB with rounding.
QImage toFloat(const QImage &image);
QImage toBytes(const QImage &image);

// Unsharp mask: image + intensity * (image - gaussian(image, radius)), with
// radius the Gaussian's standard deviation in pixels; edges repeat the
// outermost pixels. No change for a radius <= 0 or an intensity of 0.
QImage unsharpMask(QImage image, double radius, double intensity);

// Colour controls, in this order on the straight (unpremultiplied) colour:
// saturation mixes the colour with its luminance (Rec. 709 weights; 0 gives
// grey, 1 the colour, above 1 more colourful), contrast scales the distance
// from mid grey ((c - 0.5) * contrast + 0.5), brightness adds a bias
// (c + brightness); the result is clamped to [0, 1]. Alpha is kept.
QImage colorControls(QImage image, double saturation, double brightness, double contrast);

// Pixellate: square blocks of `scale` pixels on a grid through `center`,
// each filled with the average of the pixels whose centres it covers.
// `center` is in the image's bottom-up coordinates (origin at the bottom-left
// corner, y growing upwards). A scale of 1 or less changes nothing.
QImage pixellate(QImage image, double scale, QPointF center);

// Sepia toning: the colour mixed by `intensity` with its sepia tone (the
// usual sepia matrix), then clamped. Alpha is kept. 0 changes nothing.
QImage sepiaTone(QImage image, double intensity);

} // namespace ImageFilters
