#include "platform/ImageFilters.h"

#include "platform/ParallelBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ImageFilters {

namespace {

constexpr QImage::Format floatFormat = QImage::Format_RGBA32FPx4_Premultiplied;

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

inline float *floatLine(QImage &image, int y) { return reinterpret_cast<float *>(image.scanLine(y)); }
inline const float *floatLine(const QImage &image, int y)
{
    return reinterpret_cast<const float *>(image.constScanLine(y));
}

// Keeps premultiplied colour valid: 0 <= colour <= alpha <= 1.
inline void clampPixel(float *p)
{
    const float a = std::clamp(p[3], 0.0f, 1.0f);
    p[0] = std::clamp(p[0], 0.0f, a);
    p[1] = std::clamp(p[1], 0.0f, a);
    p[2] = std::clamp(p[2], 0.0f, a);
    p[3] = a;
}

// A filter works on a float image of its own: the input itself when it is one
// (detached only if shared), else a converted copy. finish() converts back.
struct Work
{
    QImage image;
    bool wasFloat;
};

Work begin(QImage &&input)
{
    if (input.format() == floatFormat)
        return {std::move(input), true};
    return {toFloat(input), false};
}

QImage finish(Work &&work)
{
    return work.wasFloat ? std::move(work.image) : toBytes(work.image);
}

// Runs fn(pixel) on every pixel, in parallel bands of rows.
template<typename PixelFunction>
void forEachPixel(QImage &image, qint64 costPerPixel, PixelFunction fn)
{
    const int width = image.width();
    image.detach();
    ParallelBands::run(image.height(), qint64(width) * costPerPixel, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            float *line = floatLine(image, y);
            for (int x = 0; x < width; ++x)
                fn(line + 4 * x);
        }
    });
}

// ---- Gaussian blur for the unsharp mask

// Straight separable convolution, for small radii: each band of rows blurs
// the rows it needs across into a buffer of its own, then down, and mixes
// the result with the source into `target`.
void unsharpDirect(const QImage &source, QImage &target, double sigma, float intensity)
{
    const int width = source.width();
    const int height = source.height();
    const int reach = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(2 * reach + 1);
    double sum = 0;
    for (int k = -reach; k <= reach; ++k)
        sum += kernel[k + reach] = float(std::exp(-double(k) * k / (2 * sigma * sigma)));
    for (float &w : kernel)
        w = float(w / sum);
    const int taps = int(kernel.size());
    const size_t rowFloats = size_t(width) * 4;

    ParallelBands::run(height, qint64(width) * 8 * taps, [&](int begin, int end) {
        const int first = begin - reach;
        const int count = end - begin + 2 * reach;
        std::vector<float> across(size_t(count) * rowFloats);
        std::vector<float> padded(size_t(width + 2 * reach) * 4);
        for (int i = 0; i < count; ++i) {
            const float *in = floatLine(source, std::clamp(first + i, 0, height - 1));
            // Edges repeat the outermost pixel.
            for (int x = 0; x < reach; ++x) {
                std::copy(in, in + 4, padded.data() + 4 * x);
                std::copy(in + rowFloats - 4, in + rowFloats, padded.data() + 4 * (width + reach + x));
            }
            std::copy(in, in + rowFloats, padded.data() + 4 * reach);
            float *out = across.data() + size_t(i) * rowFloats;
            for (int x = 0; x < width; ++x) {
                const float *p = padded.data() + 4 * x;
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = 0; k < taps; ++k) {
                    const float w = kernel[k];
                    r += w * p[4 * k + 0];
                    g += w * p[4 * k + 1];
                    b += w * p[4 * k + 2];
                    a += w * p[4 * k + 3];
                }
                out[4 * x + 0] = r;
                out[4 * x + 1] = g;
                out[4 * x + 2] = b;
                out[4 * x + 3] = a;
            }
        }
        std::vector<float> blurred(rowFloats);
        for (int y = begin; y < end; ++y) {
            std::fill(blurred.begin(), blurred.end(), 0.0f);
            for (int k = 0; k < taps; ++k) {
                const float *in = across.data() + size_t(y - begin + k) * rowFloats;
                const float w = kernel[k];
                for (size_t i = 0; i < rowFloats; ++i)
                    blurred[i] += w * in[i];
            }
            const float *src = floatLine(source, y);
            float *out = floatLine(target, y);
            for (size_t i = 0; i < rowFloats; ++i)
                out[i] = src[i] + intensity * (src[i] - blurred[i]);
            for (int x = 0; x < width; ++x)
                clampPixel(out + 4 * x);
        }
    });
}

// Box widths (odd) whose three successive passes approximate a Gaussian.
std::array<int, 3> boxRadii(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4);
    const int lowerCount = int(std::lround(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass over `count` samples `stride` floats apart (4 channels each),
// repeating the end samples beyond the ends.
void boxPass(const float *in, float *out, int count, size_t stride, int radius)
{
    const double norm = 1.0 / (2 * radius + 1);
    for (int c = 0; c < 4; ++c) {
        const auto at = [&](long i) { return double(in[size_t(std::clamp<long>(i, 0, count - 1)) * stride + c]); };
        double sum = 0;
        for (long k = -radius; k <= radius; ++k)
            sum += at(k);
        for (int i = 0; i < count; ++i) {
            out[size_t(i) * stride + c] = float(sum * norm);
            sum += at(long(i) + radius + 1) - at(long(i) - radius);
        }
    }
}

// Three box passes per axis, for large radii, where a straight convolution
// would cost too much: rows first into a full-size buffer, then bands of
// columns, mixed with the source into `target`.
void unsharpBoxes(const QImage &source, QImage &target, double sigma, float intensity)
{
    const int width = source.width();
    const int height = source.height();
    const std::array<int, 3> radii = boxRadii(sigma);
    std::vector<float> across(size_t(width) * height * 4);
    const size_t rowFloats = size_t(width) * 4;

    ParallelBands::run(height, qint64(width) * 4 * 3 * 4, [&](int begin, int end) {
        std::vector<float> a(rowFloats), b(rowFloats);
        for (int y = begin; y < end; ++y) {
            boxPass(floatLine(source, y), a.data(), width, 4, radii[0]);
            boxPass(a.data(), b.data(), width, 4, radii[1]);
            boxPass(b.data(), across.data() + size_t(y) * rowFloats, width, 4, radii[2]);
        }
    });
    ParallelBands::run(width, qint64(height) * 4 * 3 * 4, [&](int begin, int end) {
        const int columns = end - begin;
        const size_t stride = size_t(columns) * 4;
        std::vector<float> a(size_t(height) * stride), b(a.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(across.data() + size_t(y) * rowFloats + size_t(begin) * 4, stride, a.data() + y * stride);
        for (int x = 0; x < columns; ++x) {
            boxPass(a.data() + 4 * x, b.data() + 4 * x, height, stride, radii[0]);
            boxPass(b.data() + 4 * x, a.data() + 4 * x, height, stride, radii[1]);
            boxPass(a.data() + 4 * x, b.data() + 4 * x, height, stride, radii[2]);
        }
        for (int y = 0; y < height; ++y) {
            const float *src = floatLine(source, y) + size_t(begin) * 4;
            const float *blurred = b.data() + y * stride;
            float *out = floatLine(target, y) + size_t(begin) * 4;
            for (size_t i = 0; i < stride; ++i)
                out[i] = src[i] + intensity * (src[i] - blurred[i]);
            for (int x = 0; x < columns; ++x)
                clampPixel(out + 4 * x);
        }
    });
}

} // namespace

bool unsharpMaskChangesNothing(double radius, double intensity)
{
    return finiteOr(radius, Defaults::unsharpRadius) <= 0 || finiteOr(intensity, Defaults::unsharpIntensity) == 0;
}

bool colorControlsChangeNothing(double saturation, double brightness, double contrast)
{
    return finiteOr(saturation, Defaults::saturation) == 1 && finiteOr(brightness, Defaults::brightness) == 0
           && finiteOr(contrast, Defaults::contrast) == 1;
}

bool pixellateChangesNothing(double scale) { return finiteOr(scale, Defaults::pixellateScale) <= 1; }

bool sepiaToneChangesNothing(double intensity) { return finiteOr(intensity, Defaults::sepiaIntensity) == 0; }

QImage toFloat(const QImage &image)
{
    if (image.isNull() || image.format() == floatFormat)
        return image;
    const QImage bytes = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(bytes.size(), floatFormat);
    if (result.isNull())
        return {};
    const int width = bytes.width();
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = float(i) / 255.0f;
        return t;
    }();
    ParallelBands::run(bytes.height(), qint64(width) * 4, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(bytes.constScanLine(y));
            float *out = floatLine(result, y);
            for (int x = 0; x < width; ++x) {
                out[4 * x + 0] = table[qRed(in[x])];
                out[4 * x + 1] = table[qGreen(in[x])];
                out[4 * x + 2] = table[qBlue(in[x])];
                out[4 * x + 3] = table[qAlpha(in[x])];
            }
        }
    });
    return result;
}

QImage toBytes(const QImage &image)
{
    if (image.isNull())
        return {};
    if (image.format() != floatFormat)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    const int width = image.width();
    ParallelBands::run(image.height(), qint64(width) * 8, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const float *in = floatLine(image, y);
            auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const float *p = in + 4 * x;
                const int a = int(std::clamp(p[3], 0.0f, 1.0f) * 255.0f + 0.5f);
                const float top = float(a) / 255.0f;
                const auto channel = [&](float v) { return int(std::clamp(v, 0.0f, top) * 255.0f + 0.5f); };
                out[x] = qRgba(channel(p[0]), channel(p[1]), channel(p[2]), a);
            }
        }
    });
    return result;
}

QImage unsharpMask(QImage image, double radius, double intensity)
{
    if (image.isNull() || unsharpMaskChangesNothing(radius, intensity))
        return image;
    radius = finiteOr(radius, Defaults::unsharpRadius);
    intensity = finiteOr(intensity, Defaults::unsharpIntensity);
    Work work = begin(std::move(image));
    if (work.image.isNull())
        return {};
    // Beyond a few times the image's size a wider blur changes nothing more.
    const double sigma = std::min(radius, 4.0 * std::max(work.image.width(), work.image.height()) + 1);
    QImage target(work.image.size(), floatFormat);
    if (target.isNull())
        return {};
    if (sigma <= 5)
        unsharpDirect(work.image, target, sigma, float(intensity));
    else
        unsharpBoxes(work.image, target, sigma, float(intensity));
    work.image = std::move(target);
    return finish(std::move(work));
}

QImage colorControls(QImage image, double saturation, double brightness, double contrast)
{
    if (image.isNull() || colorControlsChangeNothing(saturation, brightness, contrast))
        return image;
    saturation = finiteOr(saturation, Defaults::saturation);
    brightness = finiteOr(brightness, Defaults::brightness);
    contrast = finiteOr(contrast, Defaults::contrast);
    Work work = begin(std::move(image));
    const float s = float(saturation), b = float(brightness), k = float(contrast);
    // On premultiplied colour: c' = a * f(c / a) for the affine steps, which
    // is the same as working on the straight colour and premultiplying again.
    forEachPixel(work.image, 24, [s, b, k](float *p) {
        const float a = p[3];
        const float luma = 0.2125f * p[0] + 0.7154f * p[1] + 0.0721f * p[2];
        for (int c = 0; c < 3; ++c) {
            float v = luma + s * (p[c] - luma);
            v = (v - 0.5f * a) * k + 0.5f * a;
            p[c] = v + b * a;
        }
        clampPixel(p);
    });
    return finish(std::move(work));
}

QImage pixellate(QImage image, double scale, QPointF center)
{
    if (image.isNull() || pixellateChangesNothing(scale))
        return image;
    scale = finiteOr(scale, Defaults::pixellateScale);
    const double cx = finiteOr(center.x(), Defaults::pixellateCenterX);
    const double cy = finiteOr(center.y(), Defaults::pixellateCenterY);
    Work work = begin(std::move(image));
    QImage &pixels = work.image;
    const int width = pixels.width();
    const int height = pixels.height();

    // Runs of columns (rows) whose pixel centres fall in the same block.
    const auto runs = [scale](int count, auto centreOf) {
        std::vector<int> starts;
        double previous = std::nan("");
        for (int i = 0; i < count; ++i) {
            const double block = std::floor(centreOf(i) / scale);
            if (!(block == previous))
                starts.push_back(i);
            previous = block;
        }
        starts.push_back(count);
        return starts;
    };
    const std::vector<int> columns = runs(width, [cx](int x) { return x + 0.5 - cx; });
    // Rows run top-down in memory, the grid's y upwards from the bottom edge.
    const std::vector<int> rows = runs(height, [cy, height](int y) { return height - y - 0.5 - cy; });
    const int blockColumns = int(columns.size()) - 1;

    pixels.detach();
    ParallelBands::run(int(rows.size()) - 1, qint64(width) * 8 * std::min<double>(scale, height),
                       [&](int begin, int end) {
        std::vector<double> sums(size_t(blockColumns) * 4);
        for (int r = begin; r < end; ++r) {
            std::fill(sums.begin(), sums.end(), 0.0);
            for (int y = rows[r]; y < rows[r + 1]; ++y) {
                const float *line = floatLine(std::as_const(pixels), y);
                for (int bx = 0; bx < blockColumns; ++bx)
                    for (int x = columns[bx]; x < columns[bx + 1]; ++x)
                        for (int c = 0; c < 4; ++c)
                            sums[4 * bx + c] += line[4 * x + c];
            }
            const int rowCount = rows[r + 1] - rows[r];
            for (int bx = 0; bx < blockColumns; ++bx) {
                const double n = double(rowCount) * (columns[bx + 1] - columns[bx]);
                float mean[4];
                for (int c = 0; c < 4; ++c)
                    mean[c] = float(sums[4 * bx + c] / n);
                clampPixel(mean);
                for (int y = rows[r]; y < rows[r + 1]; ++y) {
                    float *line = floatLine(pixels, y);
                    for (int x = columns[bx]; x < columns[bx + 1]; ++x)
                        std::copy(mean, mean + 4, line + 4 * x);
                }
            }
        }
    });
    return finish(std::move(work));
}

QImage sepiaTone(QImage image, double intensity)
{
    if (image.isNull() || sepiaToneChangesNothing(intensity))
        return image;
    intensity = finiteOr(intensity, Defaults::sepiaIntensity);
    Work work = begin(std::move(image));
    const float t = float(intensity);
    // The sepia matrix is linear, so it applies to premultiplied colour as is.
    forEachPixel(work.image, 24, [t](float *p) {
        const float r = p[0], g = p[1], b = p[2];
        const float sr = 0.393f * r + 0.769f * g + 0.189f * b;
        const float sg = 0.349f * r + 0.686f * g + 0.168f * b;
        const float sb = 0.272f * r + 0.534f * g + 0.131f * b;
        p[0] = r + t * (sr - r);
        p[1] = g + t * (sg - g);
        p[2] = b + t * (sb - b);
        clampPixel(p);
    });
    return finish(std::move(work));
}

} // namespace ImageFilters
