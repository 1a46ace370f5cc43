#pragma once

#include <QImage>
#include <QSizeF>

class Image;
class QPaintDevice;

class QString;

namespace ImageExtensions {

// The first image of a file, as the image reader decodes it (no orientation
// applied), as an image of its pixel size; a null image when the file cannot
// be read or decoded, also when the decoder reports that its data is damaged
// or ends early (it would hand back only part of the picture).
Image imageWithContentsOfFile(const QString &path);

// The image rescaled with Lanczos resampling by one factor on both axes:
// size.width / fromSize.width, taken in single precision (the heights take no
// part). The result's size in points is the rescaled pixel size, on every
// screen. With a view (a widget, say) on a screen of more than one pixel per
// point, its pixels are made at that density (a bitmap whose device pixel
// ratio says so), so that it is drawn sharp there. Its one representation is
// made when its pixels are first needed. A null image when the image has no
// pixels or the factor gives no finite, non-empty size.
Image imageWithSize(const Image &image, QSizeF size, QSizeF fromSize, const QPaintDevice *view);

// A pixel image of the image's size in points, each side truncated to whole
// pixels, holding the image copied at the given opacity (0 to 1) over
// transparent pixels: premultiplied 8-bit ARGB (in memory blue, green, red,
// alpha). The image is drawn at its full, untruncated size from the bottom-left
// corner, so a fractional last row and column fall outside. A size that
// truncates to zero, or a bitmap that cannot be made, gives a null image.
QImage CGImageWithAlpha(const Image &image, double alpha);

// A new, transparent pixel image of the given size (truncated) in the layout
// above, or a null image when a side truncates to zero or cannot be allocated.
QImage newPixelImage(QSizeF size);

} // namespace ImageExtensions
