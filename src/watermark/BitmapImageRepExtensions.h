#pragma once

#include <QImage>

class Image;

namespace BitmapImageRepExtensions {

// A bitmap of the image: its first bitmap representation itself, neither
// copied nor converted; when it has none, the image rendered at its size in
// points times the pixels per point of its first representation (at least
// one; rounded to whole pixels) into a new premultiplied ARGB bitmap whose
// device pixel ratio is that density. A null image, or one without area,
// gives a null bitmap.
QImage bitmapImageRepFromNSImage(const Image &image);

} // namespace BitmapImageRepExtensions
