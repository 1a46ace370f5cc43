#pragma once

#include <QImage>
#include <QPointF>

// The image watermark's filters, on premultiplied colour.
//
// Every filter takes an image in any format and gives its result in
// `format`: QImage::Format_ARGB32_Premultiplied or
// QImage::Format_RGBA32FPx4_Premultiplied; QImage::Format_Invalid (the
// default) keeps float as float and gives 8-bit for anything else. At
// parameters that change nothing the result holds the input's exact pixels,
// so those settings are bit-exact. To run several filters one after the
// other, FilterPipeline does it without whole intermediate images.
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
QImage unsharpMask(const QImage &image, double radius, double intensity, QImage::Format format = QImage::Format_Invalid);

// Colour controls, in this order on the straight (unpremultiplied) colour:
// saturation mixes the colour with its luminance (Rec. 709 weights; 0 gives
// grey, 1 the colour, above 1 more colourful), contrast scales the distance
// from mid grey ((c - 0.5) * contrast + 0.5), brightness adds a bias
// (c + brightness); the result is clamped to [0, 1]. Alpha is kept.
QImage colorControls(const QImage &image, double saturation, double brightness, double contrast,
                     QImage::Format format = QImage::Format_Invalid);

// Pixellate: square blocks of `scale` pixels on a grid through `center`,
// each filled with the average of the pixels whose centres it covers.
// `center` is in the image's bottom-up coordinates (origin at the bottom-left
// corner, y growing upwards). A scale of 1 or less changes nothing.
QImage pixellate(const QImage &image, double scale, QPointF center, QImage::Format format = QImage::Format_Invalid);

// Sepia toning: the colour mixed by `intensity` with its sepia tone (the
// usual sepia matrix), then clamped. Alpha is kept. 0 changes nothing.
QImage sepiaTone(const QImage &image, double intensity, QImage::Format format = QImage::Format_Invalid);

} // namespace ImageFilters
