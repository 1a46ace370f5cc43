/*
 * Applies a list of image filter steps to a QImage as a chain of stages, working on premultiplied
 * float RGBA rows of four floats per pixel. makeStages turns the steps into stages, skipping any
 * step that changes nothing. apply splits the result's rows into bands for ParallelBands, and for
 * each band produce walks the chain backwards so that every stage computes only the rows it is
 * asked for, from just the input rows its inputRows names. Pointwise stages work in the caller's
 * buffer, while others get a fresh buffer of input rows. After every stage clampRows brings the
 * colour back within 0 <= colour <= alpha <= 1.
 */
#include "platform/FilterPipeline.h"

#include "platform/ImageFilters.h"
#include "platform/LanczosScale.h"
#include "platform/ParallelBands.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace FilterPipeline {

namespace {

// NaN or infinite settings fall back to the filter's default instead of spreading through the
// arithmetic.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Keeps premultiplied colour valid after every step: 0 <= colour <= alpha <= 1.
void clampRows(float *p, size_t pixels)
{
    // Alpha is clamped first so that each colour can then be limited by the clamped alpha.
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        const float a = std::clamp(p[3], 0.0f, 1.0f);
        p[0] = std::clamp(p[0], 0.0f, a);
        p[1] = std::clamp(p[1], 0.0f, a);
        p[2] = std::clamp(p[2], 0.0f, a);
        p[3] = a;
    }
}

// One step: output rows from the input rows they need. Pointwise steps work
// on the rows in place.
class Stage
{
public:
    // `in` and `out` are the sizes of the image before and after this stage; only a Lanczos stage
    // makes them differ.
    Stage(QSize input, QSize output) : in(input), out(output) {}
    virtual ~Stage() = default;

    // When true, run gets the same buffer as input and output, and produce hands it exactly the
    // rows it asked for.
    virtual bool pointwise() const { return false; }
    // The input rows [first, last) that output rows [y0, y1) read.
    virtual std::pair<int, int> inputRows(int y0, int y1) const { return {y0, y1}; }
    // Output rows [y0, y1) into `output`, from input rows [i0, ...) in
    // `input` (the same buffer for a pointwise step).
    virtual void run(int y0, int y1, const float *input, int i0, float *output) const = 0;
    // Operations per output pixel, roughly.
    virtual qint64 cost() const = 0;

    const QSize in;
    const QSize out;
};

// ---- Lanczos

constexpr double lobes = 3.0;

// The Lanczos kernel sinc(x) * sinc(x / 3), written out; at 0 the quotient is 0/0, so its limit of
// 1 is returned instead.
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

// For each target index along one axis, the first source index and the
// normalised weights of the source samples it takes.
struct AxisWeights
{
    // identity is set when the lengths match: every target takes its own source sample with weight
    // 1, and the Lanczos stage skips that pass.
    bool identity = false;
    // Target i's weights start at weights[i * stride] and only its first count[i] entries are
    // used.
    int stride = 0; // weights per target index (the widest window)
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
        axis.identity = true;
        axis.stride = 1;
        axis.weights.assign(targetLength, 1.0f);
        for (int i = 0; i < targetLength; ++i) {
            axis.first[i] = i;
            axis.count[i] = 1;
        }
        return axis;
    }
    // Shrinking 1000 to 250 gives ratio 0.25, support 12 and stride 26; target 0 is centred at 1.5
    // and takes source samples 0 to 13, since the window is cut off at the edge. Enlarging 250 to
    // 1000 keeps support 3 and stride 8.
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
        // The window spans at most 2 * support + 1 samples, which is below stride, so `n <
        // axis.stride` only guards the buffer.
        for (int j = lo; j <= hi && n < axis.stride; ++j, ++n) {
            w[n] = lanczos((j - centre) * filterScale);
            sum += w[n];
        }
        float *weights = axis.weights.data() + size_t(i) * axis.stride;
        // Weights are divided by their sum so that they total 1 and an area of flat colour comes
        // out unchanged.
        if (n == 0 || std::abs(sum) < 1e-12) {
            // Cannot happen for a centre inside the image; nearest sample.
            axis.first[i] = std::clamp(int(std::lround(centre)), 0, sourceLength - 1);
            axis.count[i] = 1;
            weights[0] = 1.0f;
            continue;
        }
        axis.first[i] = lo;
        axis.count[i] = n;
        for (int k = 0; k < n; ++k)
            weights[k] = float(w[k] / sum);
    }
    return axis;
}

class LanczosStage : public Stage
{
public:
    LanczosStage(QSize input, QSize output)
        : Stage(input, output), across(axisWeights(input.width(), output.width())),
          down(axisWeights(input.height(), output.height()))
    {
    }

    std::pair<int, int> inputRows(int y0, int y1) const override
    {
        // Both first and first + count never decrease as the target index grows, so the windows of
        // every row from y0 to y1 - 1 lie between the first row of y0 and the end of y1 - 1's
        // window.
        return {down.first[y0], down.first[y1 - 1] + down.count[y1 - 1]};
    }

    qint64 cost() const override
    {
        // Roughly: the vertical taps plus the horizontal taps, with the horizontal taps counted
        // once per input row that each output row stands for when shrinking.
        return 4 * (down.stride + qint64(across.stride) * std::max(1, in.height() / std::max(1, out.height())));
    }

    void run(int y0, int y1, const float *input, int i0, float *output) const override
    {
        // Counts the input rows from the band's first row i0 to the end of the last output row's
        // window; all of them are filtered across first.
        const int rows = inputRows(y0, y1).second - i0;
        const size_t inFloats = size_t(in.width()) * 4;
        const size_t outFloats = size_t(out.width()) * 4;
        std::vector<float> buffer;
        const float *acrossRows = input;
        // The horizontal pass runs on every needed input row and keeps output-width rows; when the
        // widths match, the input rows are used as they are.
        if (!across.identity) {
            buffer.resize(size_t(rows) * outFloats);
            for (int r = 0; r < rows; ++r) {
                const float *source = input + size_t(r) * inFloats;
                float *target = buffer.data() + size_t(r) * outFloats;
                for (int x = 0; x < out.width(); ++x) {
                    const float *w = across.weights.data() + size_t(x) * across.stride;
                    const float *p = source + size_t(across.first[x]) * 4;
                    float sr = 0, sg = 0, sb = 0, sa = 0;
                    for (int k = 0, n = across.count[x]; k < n; ++k) {
                        sr += w[k] * p[4 * k + 0];
                        sg += w[k] * p[4 * k + 1];
                        sb += w[k] * p[4 * k + 2];
                        sa += w[k] * p[4 * k + 3];
                    }
                    target[4 * x + 0] = sr;
                    target[4 * x + 1] = sg;
                    target[4 * x + 2] = sb;
                    target[4 * x + 3] = sa;
                }
            }
            acrossRows = buffer.data();
        }
        for (int y = y0; y < y1; ++y) {
            float *row = output + size_t(y - y0) * outFloats;
            std::fill(row, row + outFloats, 0.0f);
            const float *w = down.weights.data() + size_t(y) * down.stride;
            for (int k = 0, n = down.count[y]; k < n; ++k) {
                // down.first[y] is an absolute input row, so i0 is subtracted to index rows of
                // this band's buffer.
                const float *source = acrossRows + size_t(down.first[y] + k - i0) * outFloats;
                const float wk = w[k];
                for (size_t i = 0; i < outFloats; ++i)
                    row[i] += wk * source[i];
            }
        }
    }

private:
    AxisWeights across;
    AxisWeights down;
};

// ---- Unsharp mask

// Rows of the result: source + intensity * (source - blurred).
void sharpen(const float *source, const float *blurred, float intensity, size_t floats, float *output)
{
    // Where the source is lighter than its blur it gets lighter still; an intensity of 0 leaves
    // the source as it is.
    for (size_t i = 0; i < floats; ++i)
        output[i] = source[i] + intensity * (source[i] - blurred[i]);
}

// Straight separable Gaussian, for small radii; edges repeat the outermost
// pixels.
class UnsharpStage : public Stage
{
public:
    UnsharpStage(QSize size, double sigma, float intensity) : Stage(size, size), intensity(intensity)
    {
        // The kernel reaches 3 sigma each way, and at least one row; sigma 1.5 gives reach 5 and
        // 11 taps.
        reach = std::max(1, int(std::ceil(3 * sigma)));
        kernel.resize(2 * reach + 1);
        double sum = 0;
        for (int k = -reach; k <= reach; ++k)
            sum += kernel[k + reach] = float(std::exp(-double(k) * k / (2 * sigma * sigma)));
        for (float &w : kernel)
            w = float(w / sum);
    }

    std::pair<int, int> inputRows(int y0, int y1) const override
    {
        // Clipped to the image; run repeats the edge rows for the rows beyond it.
        return {std::max(0, y0 - reach), std::min(in.height(), y1 + reach)};
    }

    qint64 cost() const override { return 8 * qint64(kernel.size()) + 12; }

    void run(int y0, int y1, const float *input, int i0, float *output) const override
    {
        const int width = in.width();
        const int rows = inputRows(y0, y1).second - i0;
        const int taps = int(kernel.size());
        const size_t floats = size_t(width) * 4;
        std::vector<float> across(size_t(rows) * floats);
        // Each row is copied with its first and last pixel repeated reach times on either side, so
        // every tap reads inside the buffer.
        std::vector<float> padded(size_t(width + 2 * reach) * 4);
        for (int r = 0; r < rows; ++r) {
            const float *source = input + size_t(r) * floats;
            std::copy(source, source + floats, padded.data() + 4 * reach);
            for (int x = 0; x < reach; ++x) {
                std::copy(source, source + 4, padded.data() + 4 * x);
                std::copy(source + floats - 4, source + floats, padded.data() + 4 * (width + reach + x));
            }
            float *target = across.data() + size_t(r) * floats;
            for (int x = 0; x < width; ++x) {
                const float *p = padded.data() + 4 * x;
                float sr = 0, sg = 0, sb = 0, sa = 0;
                for (int k = 0; k < taps; ++k) {
                    const float w = kernel[k];
                    sr += w * p[4 * k + 0];
                    sg += w * p[4 * k + 1];
                    sb += w * p[4 * k + 2];
                    sa += w * p[4 * k + 3];
                }
                target[4 * x + 0] = sr;
                target[4 * x + 1] = sg;
                target[4 * x + 2] = sb;
                target[4 * x + 3] = sa;
            }
        }
        std::vector<float> blurred(floats);
        const int last = in.height() - 1;
        for (int y = y0; y < y1; ++y) {
            std::fill(blurred.begin(), blurred.end(), 0.0f);
            for (int k = 0; k < taps; ++k) {
                // Clamping to the image repeats the edge rows, and the clamped row always lies
                // within inputRows(y0, y1).
                const int sourceRow = std::clamp(y + k - reach, 0, last);
                const float *row = across.data() + size_t(sourceRow - i0) * floats;
                const float w = kernel[k];
                for (size_t i = 0; i < floats; ++i)
                    blurred[i] += w * row[i];
            }
            // The unblurred row is taken from the band's input at y - i0.
            sharpen(input + size_t(y - i0) * floats, blurred.data(), intensity, floats,
                    output + size_t(y - y0) * floats);
        }
    }

private:
    float intensity;
    int reach = 1;
    std::vector<float> kernel;
};

// Three successive box blurs per axis approximate the Gaussian for large
// radii, at a cost that does not grow with the radius.
class UnsharpBoxesStage : public Stage
{
public:
    UnsharpBoxesStage(QSize size, double sigma, float intensity) : Stage(size, size), intensity(intensity)
    {
        // The ideal width of each of three equal boxes whose combined variance matches sigma is
        // sqrt(12 sigma² / 3 + 1); the widths used are the two odd integers around it, and m says
        // how many boxes take the smaller one.
        const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
        int lower = int(std::floor(ideal));
        if (lower % 2 == 0)
            --lower;
        const int upper = lower + 2;
        const double m = (12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4);
        // Sigma 6: ideal sqrt(145) is about 12.04, so lower becomes 11 and upper 13; m is -72 /
        // -48 = 1.5, which rounds to 2, giving radii 5, 5 and 6 and a reach of 16 rows.
        const int lowerCount = int(std::lround(m));
        for (int i = 0; i < 3; ++i)
            radii[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
        reach = radii[0] + radii[1] + radii[2];
    }

    std::pair<int, int> inputRows(int y0, int y1) const override
    {
        return {std::max(0, y0 - reach), std::min(in.height(), y1 + reach)};
    }

    qint64 cost() const override { return 80; }

    void run(int y0, int y1, const float *input, int i0, float *output) const override
    {
        const int width = in.width();
        const int rows = inputRows(y0, y1).second - i0;
        const size_t floats = size_t(width) * 4;
        std::vector<float> a(size_t(rows) * floats), b(a.size());
        std::vector<float> line(floats);
        for (int r = 0; r < rows; ++r) {
            float *row = a.data() + size_t(r) * floats;
            // Three passes alternate between `line` and the row, leaving the result in `line`,
            // which is then copied back into the row.
            boxAcross(input + size_t(r) * floats, line.data(), width, radii[0]);
            boxAcross(line.data(), row, width, radii[1]);
            boxAcross(row, line.data(), width, radii[2]);
            std::copy(line.begin(), line.end(), row);
        }
        // Down the band. The band's first and last rows stand for the rows
        // beyond them; that is exact at the image's edges, and elsewhere the
        // error stays within `reach` rows of the band's ends, outside the
        // rows this band gives.
        boxDown(a.data(), b.data(), rows, floats, radii[0]);
        // The vertical passes alternate between a and b, so the blurred band ends up in b.
        boxDown(b.data(), a.data(), rows, floats, radii[1]);
        boxDown(a.data(), b.data(), rows, floats, radii[2]);
        for (int y = y0; y < y1; ++y)
            sharpen(input + size_t(y - i0) * floats, b.data() + size_t(y - i0) * floats, intensity, floats,
                    output + size_t(y - y0) * floats);
    }

private:
    static void boxAcross(const float *in, float *out, int count, int radius)
    {
        const double norm = 1.0 / (2 * radius + 1);
        for (int c = 0; c < 4; ++c) {
            // Indexes beyond the row are clamped, which repeats the edge pixel, as the Gaussian
            // stage does.
            const auto at = [&](long i) { return double(in[std::clamp<long>(i, 0, count - 1) * 4 + c]); };
            double sum = 0;
            for (long k = -radius; k <= radius; ++k)
                sum += at(k);
            for (int i = 0; i < count; ++i) {
                out[size_t(i) * 4 + c] = float(sum * norm);
                // A sliding sum: the sample entering on the right is added and the one leaving on
                // the left is subtracted, so the cost does not depend on the radius. Summing in
                // double keeps the drift small.
                sum += at(long(i) + radius + 1) - at(long(i) - radius);
            }
        }
    }

    static void boxDown(const float *in, float *out, int rows, size_t floats, int radius)
    {
        const double norm = 1.0 / (2 * radius + 1);
        // Rows are clamped to the band, not the image, which is what the comment in run relies on.
        const auto row = [&](long i) { return in + size_t(std::clamp<long>(i, 0, rows - 1)) * floats; };
        std::vector<double> sum(floats, 0.0);
        for (long k = -radius; k <= radius; ++k) {
            const float *r = row(k);
            for (size_t i = 0; i < floats; ++i)
                sum[i] += r[i];
        }
        for (int y = 0; y < rows; ++y) {
            float *target = out + size_t(y) * floats;
            const float *entering = row(long(y) + radius + 1);
            const float *leaving = row(long(y) - radius);
            for (size_t i = 0; i < floats; ++i) {
                target[i] = float(sum[i] * norm);
                sum[i] += double(entering[i]) - double(leaving[i]);
            }
        }
    }

    float intensity;
    std::array<int, 3> radii{};
    int reach = 0;
};

// ---- Colour controls and sepia

class ColourStage : public Stage
{
public:
    ColourStage(QSize size, float saturation, float brightness, float contrast)
        : Stage(size, size), s(saturation), b(brightness), k(contrast)
    {
    }
    bool pointwise() const override { return true; }
    qint64 cost() const override { return 24; }

    // On premultiplied colour: c' = a * f(c / a) for the affine steps, the
    // same as working on the straight colour and premultiplying again.
    void run(int y0, int y1, const float *, int, float *rows) const override
    {
        const size_t pixels = size_t(y1 - y0) * in.width();
        for (float *p = rows, *end = rows + 4 * pixels; p < end; p += 4) {
            const float a = p[3];
            // luma is taken once, before the loop changes the channels; each channel then reads
            // only its own original value.
            const float luma = 0.2125f * p[0] + 0.7154f * p[1] + 0.0721f * p[2];
            for (int c = 0; c < 3; ++c) {
                // Saturation mixes each channel between luma (s = 0 gives grey) and itself (s =
                // 1).
                float v = luma + s * (p[c] - luma);
                // Contrast pivots on premultiplied mid-grey 0.5 * a. For an opaque grey of 0.8
                // with contrast 2 and brightness 0, this gives (0.8 - 0.5) * 2 + 0.5 = 1.1, which
                // clampRows then brings down to 1.
                v = (v - 0.5f * a) * k + 0.5f * a;
                p[c] = v + b * a;
            }
        }
    }

private:
    float s, b, k;
};

class SepiaStage : public Stage
{
public:
    SepiaStage(QSize size, float intensity) : Stage(size, size), t(intensity) {}
    bool pointwise() const override { return true; }
    qint64 cost() const override { return 24; }

    // The sepia matrix is linear, so it applies to premultiplied colour as is.
    void run(int y0, int y1, const float *, int, float *rows) const override
    {
        const size_t pixels = size_t(y1 - y0) * in.width();
        for (float *p = rows, *end = rows + 4 * pixels; p < end; p += 4) {
            // The original channels are copied first so that every new channel is computed from
            // the old values; t = 1 gives the full sepia matrix, and t = 0 changes nothing.
            const float r = p[0], g = p[1], b = p[2];
            p[0] = r + t * (0.393f * r + 0.769f * g + 0.189f * b - r);
            p[1] = g + t * (0.349f * r + 0.686f * g + 0.168f * b - g);
            p[2] = b + t * (0.272f * r + 0.534f * g + 0.131f * b - b);
        }
    }

private:
    float t;
};

// ---- Pixellate

class PixellateStage : public Stage
{
public:
    PixellateStage(QSize size, double scale, QPointF center) : Stage(size, size)
    {
        const int height = size.height();
        // Pixel centres are measured from center, so the block grid is anchored there and not at
        // the image corner.
        columns = runs(size.width(), scale, [&](int x) { return x + 0.5 - center.x(); });
        // Rows run top-down in memory, the grid's y upwards from the bottom edge.
        rows = runs(height, scale, [&](int y) { return height - y - 0.5 - center.y(); });
        // Maps each row to the index of the block of rows it belongs to.
        blockOfRow.resize(height);
        for (size_t b = 0; b + 1 < rows.size(); ++b)
            std::fill(blockOfRow.begin() + rows[b], blockOfRow.begin() + rows[b + 1], int(b));
    }

    std::pair<int, int> inputRows(int y0, int y1) const override
    {
        // Widens the range to whole blocks, because a block's mean needs every one of its rows
        // even when the band covers only some of them.
        return {rows[blockOfRow[y0]], rows[blockOfRow[y1 - 1] + 1]};
    }

    qint64 cost() const override { return 12; }

    void run(int y0, int y1, const float *input, int i0, float *output) const override
    {
        const int width = in.width();
        const size_t floats = size_t(width) * 4;
        const int blockColumns = int(columns.size()) - 1;
        std::vector<double> sums(size_t(blockColumns) * 4);
        std::vector<float> row(floats);
        for (int block = blockOfRow[y0]; block <= blockOfRow[y1 - 1]; ++block) {
            std::fill(sums.begin(), sums.end(), 0.0);
            for (int y = rows[block]; y < rows[block + 1]; ++y) {
                const float *source = input + size_t(y - i0) * floats;
                for (int bx = 0; bx < blockColumns; ++bx)
                    for (int x = columns[bx]; x < columns[bx + 1]; ++x)
                        for (int c = 0; c < 4; ++c)
                            sums[4 * bx + c] += source[4 * x + c];
            }
            const int rowCount = rows[block + 1] - rows[block];
            for (int bx = 0; bx < blockColumns; ++bx) {
                // Blocks cut by the image edge are averaged over only the pixels inside the image.
                const double n = double(rowCount) * (columns[bx + 1] - columns[bx]);
                float mean[4];
                for (int c = 0; c < 4; ++c)
                    mean[c] = float(sums[4 * bx + c] / n);
                for (int x = columns[bx]; x < columns[bx + 1]; ++x)
                    std::copy(mean, mean + 4, row.data() + 4 * x);
            }
            // Only the rows of the block that fall within [y0, y1) are written, each as a copy of
            // the same mean row.
            for (int y = std::max(y0, rows[block]); y < std::min(y1, rows[block + 1]); ++y)
                std::copy(row.begin(), row.end(), output + size_t(y - y0) * floats);
        }
    }

private:
    // Starts of the runs of indexes whose pixel centres fall in the same
    // block, then the count.
    template<typename CentreOf>
    static std::vector<int> runs(int count, double scale, CentreOf centreOf)
    {
        std::vector<int> starts;
        // previous starts as NaN, which compares unequal to everything, so index 0 always opens a
        // run. With scale 10 and centre x 3, pixels 0 to 2 fall in block -1 and pixel 3 opens
        // block 0, so the starts are 0, 3, 13 and so on.
        double previous = std::nan("");
        for (int i = 0; i < count; ++i) {
            const double block = std::floor(centreOf(i) / scale);
            if (!(block == previous))
                starts.push_back(i);
            previous = block;
        }
        starts.push_back(count);
        return starts;
    }

    std::vector<int> columns;
    std::vector<int> rows;
    std::vector<int> blockOfRow;
};

// ---- The chain of stages

using Stages = std::vector<std::unique_ptr<Stage>>;

// The stages of the steps that change something, from the input's size;
// false when a step gives no size.
bool makeStages(QSize size, const std::vector<Step> &steps, Stages &stages)
{
    namespace D = ImageFilters::Defaults;
    // `size` follows the steps, so each stage is made for the size left by the scales before it.
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::LanczosScale: {
            const QSize scaled = LanczosScale::scaledSize(size, step.a);
            if (scaled.isEmpty())
                return false;
            // A scale to the same size adds no stage, but a scale to an empty size fails the whole
            // chain.
            if (scaled != size)
                stages.push_back(std::make_unique<LanczosStage>(size, scaled));
            size = scaled;
            break;
        }
        case Step::UnsharpMask: {
            if (ImageFilters::unsharpMaskChangesNothing(step.a, step.b))
                break;
            // Beyond a few times the image's size a wider blur changes nothing more.
            const double sigma = std::min(finiteOr(step.a, D::unsharpRadius),
                                          4.0 * std::max(size.width(), size.height()) + 1);
            const float intensity = float(finiteOr(step.b, D::unsharpIntensity));
            // At sigma above 5 the direct kernel would pass 31 taps, while the box stage has a
            // fixed cost.
            if (sigma <= 5)
                stages.push_back(std::make_unique<UnsharpStage>(size, sigma, intensity));
            else
                stages.push_back(std::make_unique<UnsharpBoxesStage>(size, sigma, intensity));
            break;
        }
        case Step::ColorControls:
            if (!ImageFilters::colorControlsChangeNothing(step.a, step.b, step.c))
                stages.push_back(std::make_unique<ColourStage>(size, float(finiteOr(step.a, D::saturation)),
                                                               float(finiteOr(step.b, D::brightness)),
                                                               float(finiteOr(step.c, D::contrast))));
            break;
        case Step::Pixellate:
            if (!ImageFilters::pixellateChangesNothing(step.a))
                stages.push_back(std::make_unique<PixellateStage>(
                    size, finiteOr(step.a, D::pixellateScale),
                    QPointF(finiteOr(step.center.x(), D::pixellateCenterX),
                            finiteOr(step.center.y(), D::pixellateCenterY))));
            break;
        case Step::SepiaTone:
            if (!ImageFilters::sepiaToneChangesNothing(step.a))
                stages.push_back(std::make_unique<SepiaStage>(size, float(finiteOr(step.a, D::sepiaIntensity))));
            break;
        }
    }
    return true;
}

// Rows [y0, y1) of stage `index`'s output (of the source for -1) into `rows`.
void produce(const Stages &stages, int index, const PixelRows &source, int y0, int y1, float *rows)
{
    // Index -1 is the source image: its rows are loaded as floats straight into the caller's
    // buffer.
    if (index < 0) {
        const size_t floats = size_t(source.width()) * 4;
        for (int y = y0; y < y1; ++y)
            source.load(y, rows + size_t(y - y0) * floats);
        return;
    }
    const Stage &stage = *stages[index];
    // A pointwise stage takes the rows of the stage before it in the same buffer and rewrites them
    // there.
    if (stage.pointwise()) {
        produce(stages, index - 1, source, y0, y1, rows);
        stage.run(y0, y1, rows, y0, rows);
    } else {
        const auto [first, last] = stage.inputRows(y0, y1);
        // Otherwise the rows that the stage reads are produced into a fresh buffer of the input
        // width.
        std::vector<float> input(size_t(last - first) * stage.in.width() * 4);
        produce(stages, index - 1, source, first, last, input.data());
        stage.run(y0, y1, input.data(), first, rows);
    }
    // The clamp runs after every stage, so each stage starts from valid premultiplied colour.
    clampRows(rows, size_t(y1 - y0) * stage.out.width());
}

} // namespace

QSize resultSize(const QSize &input, const std::vector<Step> &steps)
{
    QSize size = input;
    for (const Step &step : steps)
        if (step.kind == Step::LanczosScale)
            size = LanczosScale::scaledSize(size, step.a);
    // Only scales change the size; an empty size at the end becomes a null QSize, the case in
    // which apply returns a null image.
    return size.isEmpty() ? QSize() : size;
}

QImage apply(const QImage &image, const std::vector<Step> &steps, QImage::Format format)
{
    // Any format other than the float format becomes the byte format.
    if (format != PixelRows::floatFormat)
        format = PixelRows::byteFormat;
    if (image.isNull())
        return {};
    Stages stages;
    if (!makeStages(image.size(), steps, stages))
        return {};
    const QImage source = PixelRows::readable(image);
    // With no stages and the format already right, the readable copy of the image is returned
    // without any row work.
    if (stages.empty() && source.format() == format)
        return source;
    const QSize size = stages.empty() ? source.size() : stages.back()->out;
    QImage target(size, format);
    if (target.isNull())
        return {};

    // How far a band reaches into its neighbours' rows, counted in result
    // rows, and the work per result row.
    double reach = 0;
    // Loading the source is counted as 8 per source pixel, spread over the result rows.
    double cost = 8.0 * source.width() * source.height() / size.height();
    for (const auto &stage : stages) {
        // Each stage's reach is measured at one middle output row and converted into result rows.
        // A single shrink from 1000 to 250 rows reads 24 input rows for row 125, which makes 6
        // result rows; the minimum of 8 then applies.
        const int middle = stage->out.height() / 2;
        const auto [first, last] = stage->inputRows(middle, middle + 1);
        reach += (last - first) * double(size.height()) / stage->in.height();
        // Each stage's cost per pixel, times its output pixels, is spread over the result rows.
        cost += double(stage->cost()) * stage->out.width() * stage->out.height() / size.height();
    }

    const PixelRows in(source);
    const PixelRows out = PixelRows::writable(target);
    const int last = int(stages.size()) - 1;
    const size_t floats = size_t(size.width()) * 4;
    ParallelBands::run(
        size.height(), qint64(std::min(cost, 1e15)),
        [&](int begin, int end) {
            // Each band has its own buffer and builds its rows from the source through every
            // stage, so bands share only read-only state.
            std::vector<float> rows(size_t(end - begin) * floats);
            produce(stages, last, in, begin, end, rows.data());
            for (int y = begin; y < end; ++y)
                out.store(y, rows.data() + size_t(y - begin) * floats);
        },
        int(std::min(double(size.height()), std::max(8.0, std::ceil(reach)))));
    return target;
}

} // namespace FilterPipeline
