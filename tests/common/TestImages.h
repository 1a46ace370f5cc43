#pragma once

#include <QColor>
#include <QImage>

// Images and colour checks for tests of drawing and filters.
namespace TestImages {

// A small image with every channel and alpha varying, in the given format.
QImage patterned(int width, int height, QImage::Format format = QImage::Format_ARGB32);

// Whether the colours' red, green and blue differ by at most tolerance each
// (alpha is not compared).
bool near(const QColor &a, const QColor &b, int tolerance = 3);

} // namespace TestImages
