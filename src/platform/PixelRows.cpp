/*
 * Converts rows between the two premultiplied formats and float RGBA rows. Float images are copied
 * straight through on load and clamped on store. 8-bit pixels are looked up in a 256-entry table
 * on load and rounded back on store.
 */
#include "platform/PixelRows.h"

#include <algorithm>
#include <array>

namespace {

const std::array<float, 256> &byteToFloat()
{
    // Built once by a function-local static, which C++ initialises once even across threads; entry
    // i holds i/255, so entry 255 holds 1.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = float(i) / 255.0f;
        return t;
    }();
    return table;
}

inline float clampUnit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

QImage PixelRows::readable(const QImage &image)
{
    if (image.format() == floatFormat || image.format() == byteFormat)
        return image;
    return image.convertToFormat(byteFormat);
}

PixelRows::PixelRows(const QImage &image)
    : m_bits(const_cast<uchar *>(image.constBits())), m_bytesPerLine(image.bytesPerLine()), m_width(image.width()),
      m_float(image.format() == floatFormat)
{
}

PixelRows PixelRows::writable(QImage &image)
{
    PixelRows rows;
    rows.m_bits = image.bits();
    rows.m_bytesPerLine = image.bytesPerLine();
    rows.m_width = image.width();
    rows.m_float = image.format() == floatFormat;
    return rows;
}

void PixelRows::load(int y, float *row) const
{
    if (m_float) {
        const float *line = floatLine(y);
        // Four floats per pixel, R, G, B, A, for m_width pixels.
        std::copy(line, line + size_t(m_width) * 4, row);
        return;
    }
    const auto &table = byteToFloat();
    // Read as whole 32-bit QRgb words, so qRed and the other helpers pick the channels whatever
    // the byte order.
    const auto *line = reinterpret_cast<const QRgb *>(m_bits + y * m_bytesPerLine);
    for (int x = 0; x < m_width; ++x) {
        const QRgb p = line[x];
        row[4 * x + 0] = table[qRed(p)];
        row[4 * x + 1] = table[qGreen(p)];
        row[4 * x + 2] = table[qBlue(p)];
        row[4 * x + 3] = table[qAlpha(p)];
    }
}

void PixelRows::store(int y, const float *row) const
{
    if (m_float) {
        float *line = floatLine(y);
        for (int x = 0; x < m_width; ++x) {
            const float a = clampUnit(row[4 * x + 3]);
            // Colour is clamped to alpha so that the stored data stay valid premultiplied values.
            line[4 * x + 0] = std::clamp(row[4 * x + 0], 0.0f, a);
            line[4 * x + 1] = std::clamp(row[4 * x + 1], 0.0f, a);
            line[4 * x + 2] = std::clamp(row[4 * x + 2], 0.0f, a);
            line[4 * x + 3] = a;
        }
        return;
    }
    auto *line = reinterpret_cast<QRgb *>(m_bits + y * m_bytesPerLine);
    for (int x = 0; x < m_width; ++x) {
        // Alpha is rounded first and colour is clamped to that rounded alpha, so colour cannot
        // exceed it after rounding. For example, alpha 0.5 gives 128 and a top of 128/255; colour
        // 0.6 clamps to about 0.502 and stores 128.
        const int a = int(clampUnit(row[4 * x + 3]) * 255.0f + 0.5f);
        const float top = float(a) / 255.0f;
        const auto channel = [&](int c) { return int(std::clamp(row[4 * x + c], 0.0f, top) * 255.0f + 0.5f); };
        line[x] = qRgba(channel(0), channel(1), channel(2), a);
    }
}
