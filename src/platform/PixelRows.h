#pragma once

#include <QImage>

// Row access to an image in premultiplied 8-bit ARGB
// (QImage::Format_ARGB32_Premultiplied) or premultiplied float RGBA
// (QImage::Format_RGBA32FPx4_Premultiplied), as rows of float R, G, B, A.
// Safe to use from several threads at once on different rows: the image's
// pixels are reached once, when the view is made.
class PixelRows
{
public:
    static constexpr QImage::Format floatFormat = QImage::Format_RGBA32FPx4_Premultiplied;
    static constexpr QImage::Format byteFormat = QImage::Format_ARGB32_Premultiplied;

    // The image itself when it is in one of the two formats, else converted
    // to premultiplied 8-bit.
    static QImage readable(const QImage &image);

    // A view for reading; the image must be in one of the two formats and
    // outlive the view.
    explicit PixelRows(const QImage &image);
    // A view for writing; detaches the image first.
    static PixelRows writable(QImage &image);

    int width() const { return m_width; }
    bool isFloat() const { return m_float; }

    // One row as floats, 4 per pixel. Exact for 8-bit data.
    void load(int y, float *row) const;
    // One row from floats, kept within 0 <= colour <= alpha <= 1 and rounded
    // to the nearest step for 8-bit data.
    void store(int y, const float *row) const;
    // The row's own floats (float images only).
    float *floatLine(int y) const { return reinterpret_cast<float *>(m_bits + y * m_bytesPerLine); }

private:
    PixelRows() = default;

    uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    int m_width = 0;
    bool m_float = false;
};
