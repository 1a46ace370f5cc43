#pragma once

#include <QImage>
#include <QSizeF>

class StyledText;

namespace StyledTextExtensions {

// A new pixel image of the given size (each side truncated) with the text
// drawn from its top-left corner at the top of an untruncated rectangle of
// that size standing on the bitmap's bottom edge, in its own font, colours
// and stroke; premultiplied 8-bit ARGB over transparent pixels. A side that
// truncates to zero, or a bitmap that cannot be made, gives a null image.
QImage CGImageWithSize(const StyledText &text, QSizeF size);

} // namespace StyledTextExtensions
