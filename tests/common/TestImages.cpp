/*
 * Builds repeatable test images and compares colours within a tolerance.
 */
#include "common/TestImages.h"

#include <QtGlobal>

namespace TestImages {

QImage patterned(int width, int height, QImage::Format format)
{
    // The pattern is drawn in ARGB32 and converted at the end, so every format starts from the
    // same pixels; for example, pixel (0, 0) has red 0, green 0, blue 7 and alpha 40.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13 + 7) % 256,
                                       (x * 29 + y * 53 + 40) % 256));
    return image.convertToFormat(format);
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace TestImages
