#include "platform/LanczosScale.h"

#include "platform/ParallelBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace LanczosScale {

namespace {

// Beyond this, a result (and the float buffers behind it) would not fit in
// memory comfortably; a watermark never needs more.
constexpr qint64 maximumPixels = qint64(1) << 26;
constexpr int maximumSide = 32767;
constexpr double lobes = 3.0;

double lanczos(double x)
{
    x = std::abs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= lobes)
        return 0.0;
    const double px = std::numbers::pi * x;
    return lobes * std::sin(px) * std::sin(px / lobes) / (px * px);
}

// For each destination index along one axis, the first source index and the
// normalised weights of the source samples it takes.
struct AxisWeights
{
    int stride = 0; // weights per destination index (the widest window)
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;
};

AxisWeights axisWeights(int sourceLength, int targetLength)
{
    AxisWeights axis;
    axis.first.resize(targetLength);
    axis.count.resize(targetLength);
    if (sourceLength == targetLength) {
        axis.stride = 1;
        axis.weights.assign(targetLength, 1.0f);
        for (int i = 0; i < targetLength; ++i) {
            axis.first[i] = i;
            axis.count[i] = 1;
        }
        return axis;
    }
    const double ratio = double(targetLength) / sourceLength;
    // Shrinking widens the kernel so that every source pixel contributes.
    const double filterScale = std::min(1.0, ratio);
    const double support = lobes / filterScale;
    axis.stride = int(std::ceil(2 * support)) + 2;
    axis.weights.assign(size_t(targetLength) * axis.stride, 0.0f);
    std::vector<double> w(axis.stride);
    for (int i = 0; i < targetLength; ++i) {
        const double centre = (i + 0.5) / ratio - 0.5;
        const int lo = std::max(0, int(std::ceil(centre - support)));
        const int hi = std::min(sourceLength - 1, int(std::floor(centre + support)));
        double sum = 0;
        int n = 0;
        for (int j = lo; j <= hi && n < axis.stride; ++j, ++n) {
            w[n] = lanczos((j - centre) * filterScale);
            sum += w[n];
        }
        float *out = axis.weights.data() + size_t(i) * axis.stride;
        if (n == 0 || std::abs(sum) < 1e-12) {
            // Cannot happen for a centre inside the image; nearest sample.
            axis.first[i] = std::clamp(int(std::lround(centre)), 0, sourceLength - 1);
            axis.count[i] = 1;
            out[0] = 1.0f;
            continue;
        }
        axis.first[i] = lo;
        axis.count[i] = n;
        for (int k = 0; k < n; ++k)
            out[k] = float(w[k] / sum);
    }
    return axis;
}

const std::array<float, 256> &byteToFloat()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = float(i) / 255.0f;
        return t;
    }();
    return table;
}

// One source row as premultiplied float RGBA.
void loadRow(const QImage &source, int y, float *row)
{
    const int width = source.width();
    if (source.format() == QImage::Format_RGBA32FPx4_Premultiplied) {
        const auto *line = reinterpret_cast<const float *>(source.constScanLine(y));
        std::copy(line, line + size_t(width) * 4, row);
        return;
    }
    const auto &table = byteToFloat();
    const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
    for (int x = 0; x < width; ++x) {
        const QRgb p = line[x];
        row[4 * x + 0] = table[qRed(p)];
        row[4 * x + 1] = table[qGreen(p)];
        row[4 * x + 2] = table[qBlue(p)];
        row[4 * x + 3] = table[qAlpha(p)];
    }
}

inline float clampUnit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Ringing can leave a colour above its alpha or below zero; premultiplied
// data must keep 0 <= colour <= alpha <= 1.
void storeRow(QImage &target, int y, const float *row)
{
    const int width = target.width();
    if (target.format() == QImage::Format_RGBA32FPx4_Premultiplied) {
        auto *line = reinterpret_cast<float *>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = clampUnit(row[4 * x + 3]);
            for (int c = 0; c < 3; ++c)
                line[4 * x + c] = std::clamp(row[4 * x + c], 0.0f, a);
            line[4 * x + 3] = a;
        }
        return;
    }
    auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
    for (int x = 0; x < width; ++x) {
        const int a = int(clampUnit(row[4 * x + 3]) * 255.0f + 0.5f);
        const float fa = float(a) / 255.0f;
        const auto channel = [&](int c) { return int(std::clamp(row[4 * x + c], 0.0f, fa) * 255.0f + 0.5f); };
        line[x] = qRgba(channel(0), channel(1), channel(2), a);
    }
}

} // namespace

QSize scaledSize(const QSize &size, double scale)
{
    if (size.isEmpty() || !std::isfinite(scale) || scale <= 0)
        return {};
    const double w = std::max(1.0, std::round(size.width() * scale));
    const double h = std::max(1.0, std::round(size.height() * scale));
    if (w > maximumSide || h > maximumSide || w * h > double(maximumPixels))
        return {};
    return {int(w), int(h)};
}

QImage scale(const QImage &image, double factor)
{
    return scale(image, factor, QImage::Format_ARGB32_Premultiplied);
}

QImage scale(const QImage &image, double factor, QImage::Format format)
{
    if (format != QImage::Format_RGBA32FPx4_Premultiplied)
        format = QImage::Format_ARGB32_Premultiplied;
    const QSize targetSize = scaledSize(image.size(), factor);
    if (targetSize.isEmpty())
        return {};
    if (targetSize == image.size()) {
        QImage same = image.convertToFormat(format);
        same.detach();
        return same;
    }

    const QImage source = image.format() == QImage::Format_RGBA32FPx4_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage target(targetSize, format);
    if (target.isNull())
        return {};

    const int sourceWidth = source.width();
    const int targetWidth = targetSize.width();
    const AxisWeights across = axisWeights(sourceWidth, targetWidth);
    const AxisWeights down = axisWeights(source.height(), targetSize.height());
    const qint64 costPerRow = qint64(targetWidth) * 4 * (across.stride + down.stride);

    ParallelBands::run(targetSize.height(), costPerRow, [&](int begin, int end) {
        // The source rows this band of target rows reads, filtered across
        // into a band-local buffer, then filtered down row by row.
        const int firstRow = down.first[begin];
        const int lastRow = down.first[end - 1] + down.count[end - 1];
        const size_t rowFloats = size_t(targetWidth) * 4;
        std::vector<float> acrossRows(size_t(lastRow - firstRow) * rowFloats);
        std::vector<float> sourceRow(size_t(sourceWidth) * 4);
        for (int y = firstRow; y < lastRow; ++y) {
            loadRow(source, y, sourceRow.data());
            float *out = acrossRows.data() + size_t(y - firstRow) * rowFloats;
            for (int x = 0; x < targetWidth; ++x) {
                const float *w = across.weights.data() + size_t(x) * across.stride;
                const float *in = sourceRow.data() + size_t(across.first[x]) * 4;
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = 0, n = across.count[x]; k < n; ++k) {
                    r += w[k] * in[4 * k + 0];
                    g += w[k] * in[4 * k + 1];
                    b += w[k] * in[4 * k + 2];
                    a += w[k] * in[4 * k + 3];
                }
                out[4 * x + 0] = r;
                out[4 * x + 1] = g;
                out[4 * x + 2] = b;
                out[4 * x + 3] = a;
            }
        }
        std::vector<float> row(rowFloats);
        for (int y = begin; y < end; ++y) {
            std::fill(row.begin(), row.end(), 0.0f);
            const float *w = down.weights.data() + size_t(y) * down.stride;
            for (int k = 0, n = down.count[y]; k < n; ++k) {
                const float *in = acrossRows.data() + size_t(down.first[y] + k - firstRow) * rowFloats;
                const float wk = w[k];
                for (size_t i = 0; i < rowFloats; ++i)
                    row[i] += wk * in[i];
            }
            storeRow(target, y, row.data());
        }
    });
    return target;
}

} // namespace LanczosScale
