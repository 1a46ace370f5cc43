/*
 * Qt Test cases for the image filters, the Lanczos scaler, the row-band splitter and the filter
 * pipeline, written as data-driven slots whose _data twin supplies the rows. Small helpers build
 * premultiplied ARGB test images: a flat fill, a white block against transparency and a two-level
 * grey step. applyFilter maps a Filter value and up to three doubles onto one ImageFilters call,
 * so one table can cover several filters. Most checks run both the 8-bit path and the RGBA32FPx4
 * float path, converting with toFloat and toBytes, and expect the two to agree. Later cases
 * compare wide images against one-pixel-wide ones, and chained pipeline steps against steps run
 * one at a time, to show that splitting the work leaves no seams.
 */
#include "common/GuiTestMain.h"
#include "common/TestImages.h"

#include "platform/FilterPipeline.h"
#include "platform/ImageFilters.h"
#include "platform/LanczosScale.h"
#include "platform/ParallelBands.h"

#include <QImage>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

using TestImages::patterned;

namespace {

// Left part opaque white, the rest fully transparent.
QImage whiteThenTransparent(int width, int height, int opaqueColumns)
{
    // Filled transparent first, so every column from opaqueColumns onwards stays at alpha 0;
    // opaqueColumns of 0 gives a wholly transparent image.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < opaqueColumns; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
    return image;
}

// Takes a straight-alpha colour and premultiplies it to suit the format, e.g. qRgba(128, 64, 0,
// 128) is stored with its colour channels roughly halved.
QImage filled(int width, int height, QRgb straight)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(qPremultiply(straight));
    return image;
}

// Opaque grey columns: `left` up to `edge`, `right` from there.
QImage greyStep(int width, int height, int edge, int left, int right)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Column `edge` is the first to take `right`; with edge 40, columns 0 to 39 hold
            // `left`.
            const int v = x < edge ? left : right;
            image.setPixel(x, y, qRgba(v, v, v, 255));
        }
    return image;
}

// Stored as int in test tables; applyFilter switches on them, and any value other than the first
// three falls through to sepia.
enum Filter { Unsharp, Colour, Pixellate, Sepia };

// The doubles mean different things per filter: unsharp takes a as radius and b as intensity,
// colour controls take saturation, brightness and contrast, pixellate takes a as block scale and
// (b, c) as centre, and sepia uses only a as intensity.
QImage applyFilter(int filter, const QImage &image, double a, double b = 0, double c = 0)
{
    switch (filter) {
    case Unsharp: return ImageFilters::unsharpMask(image, a, b);
    case Colour: return ImageFilters::colorControls(image, a, b, c);
    case Pixellate: return ImageFilters::pixellate(image, a, QPointF(b, c));
    default: return ImageFilters::sepiaTone(image, a);
    }
}

} // namespace

// Registers the step list with the meta-type system so that QTest::addColumn and QFETCH can carry
// it in chainedStepsMatchOneAtATime.
Q_DECLARE_METATYPE(std::vector<FilterPipeline::Step>)

class TestImageFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Worked sizes: 100 × 0.3333 = 33.33 gives 33 and 5 × 0.5 = 2.5 gives 3, so each side rounds
    // to nearest with halves going up; 30 × 0.001 = 0.03 is held at one pixel. Zero, negative and
    // non-finite factors, a factor too large for the result, and an empty input all give an
    // invalid QSize.
    void lanczosSizes_data()
    {
        QTest::addColumn<QSize>("input");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("half") << QSize(400, 300) << 0.5 << QSize(200, 150);
        QTest::newRow("third rounds down") << QSize(100, 10) << 0.3333 << QSize(33, 3);
        QTest::newRow("halves round up") << QSize(5, 3) << 0.5 << QSize(3, 2);
        QTest::newRow("enlarge") << QSize(10, 4) << 2.5 << QSize(25, 10);
        QTest::newRow("tiny keeps a pixel") << QSize(30, 20) << 0.001 << QSize(1, 1);
        QTest::newRow("zero") << QSize(8, 8) << 0.0 << QSize();
        QTest::newRow("negative") << QSize(8, 8) << -1.0 << QSize();
        QTest::newRow("nan") << QSize(8, 8) << nan << QSize();
        QTest::newRow("infinite") << QSize(8, 8) << inf << QSize();
        QTest::newRow("too large to hold") << QSize(8, 8) << 1e7 << QSize();
        QTest::newRow("empty input") << QSize(0, 5) << 1.0 << QSize();
    }

    void lanczosSizes()
    {
        QFETCH(QSize, input);
        QFETCH(double, scale);
        QFETCH(QSize, expected);
        // scaledSize is checked on its own first; scale below must produce exactly that size.
        QCOMPARE(LanczosScale::scaledSize(input, scale), expected);
        // An empty input size is turned into a null source, so scale's handling of a null image is
        // covered too.
        const QImage source = input.isEmpty() ? QImage() : patterned(input.width(), input.height());
        const QImage result = LanczosScale::scale(source, scale);
        // A null QImage reports QSize(0, 0), not the invalid QSize() used as the expected value,
        // so the expectation is mapped before comparing.
        QCOMPARE(result.size(), expected.isEmpty() ? QSize(0, 0) : expected);
        QCOMPARE(result.isNull(), expected.isEmpty());
        // Whatever the source format, the output is premultiplied 32-bit ARGB.
        if (!result.isNull())
            QCOMPARE(result.format(), QImage::Format_ARGB32_Premultiplied);
    }

    // Each row feeds a different source format, so the identity at 1.0 also covers the conversion
    // into premultiplied ARGB.
    void lanczosIdentityAtOne_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("straight alpha") << int(QImage::Format_ARGB32);
        QTest::newRow("rgb") << int(QImage::Format_RGB32);
        QTest::newRow("rgba bytes") << int(QImage::Format_RGBA8888);
    }

    void lanczosIdentityAtOne()
    {
        QFETCH(int, format);
        const QImage source = patterned(13, 7, QImage::Format(format));
        const QImage result = LanczosScale::scale(source, 1.0);
        QCOMPARE(result.format(), QImage::Format_ARGB32_Premultiplied);
        // At factor 1 the output must equal plain format conversion pixel for pixel, which rules
        // out any softening.
        QCOMPARE(result, source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // Premultiplied resampling: a white shape on a transparent ground keeps a
    // white edge (only its alpha fades), whatever the direction and factor.
    void lanczosNoDarkFringe_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("shrink") << 0.5;
        QTest::newRow("shrink odd") << 0.37;
        QTest::newRow("enlarge") << 1.7;
    }

    void lanczosNoDarkFringe()
    {
        QFETCH(double, scale);
        const QImage result = LanczosScale::scale(whiteThenTransparent(40, 6, 17), scale);
        QVERIFY(!result.isNull());
        int partial = 0;
        for (int y = 0; y < result.height(); ++y) {
            for (int x = 0; x < result.width(); ++x) {
                const QRgb p = result.pixel(x, y); // premultiplied
                const int a = qAlpha(p);
                // In premultiplied storage no colour channel may exceed alpha; a channel above
                // alpha would mean the resampler overshot.
                QVERIFY(qRed(p) <= a && qGreen(p) <= a && qBlue(p) <= a);
                if (a == 0)
                    continue;
                if (a < 255)
                    ++partial;
                // Straight colour stays white, give or take rounding.
                QVERIFY2(qRed(p) >= a - 1 && qGreen(p) >= a - 1 && qBlue(p) >= a - 1,
                         qPrintable(QStringLiteral("(%1,%2) rgb %3 alpha %4").arg(x).arg(y).arg(qRed(p)).arg(a)));
            }
        }
        QVERIFY(partial > 0); // the edge really was resampled
    }

    // Resampling with weights that sum to one leaves a flat image unchanged. This checks that bit
    // for bit, with a half-transparent colour, at a shrink (0.41) and an enlarge (3.3).
    void lanczosKeepsFlatColourAndMatchesFloatOutput()
    {
        QImage flat(31, 9, QImage::Format_ARGB32_Premultiplied);
        flat.fill(qPremultiply(qRgba(200, 100, 50, 128)));
        const QImage small = LanczosScale::scale(flat, 0.41);
        const QImage large = LanczosScale::scale(flat, 3.3);
        for (const QImage &image : {small, large})
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    QCOMPARE(image.pixel(x, y), flat.pixel(0, 0));

        // Second half: asking for float output must give an image that converts back to exactly
        // the byte result at the same factor.
        const QImage source = patterned(23, 11);
        const QImage bytes = LanczosScale::scale(source, 0.6);
        const QImage floats = LanczosScale::scale(source, 0.6, QImage::Format_RGBA32FPx4_Premultiplied);
        QCOMPARE(floats.format(), QImage::Format_RGBA32FPx4_Premultiplied);
        QCOMPARE(floats.size(), bytes.size());
        QCOMPARE(floats.convertToFormat(QImage::Format_ARGB32_Premultiplied), bytes);
    }

    // toFloat followed by toBytes must reproduce premultiplied 8-bit input exactly; the float-path
    // checks below rely on this, since they compare through toBytes.
    void floatRoundTripIsExact()
    {
        const QImage source = patterned(19, 5, QImage::Format_ARGB32_Premultiplied);
        const QImage floats = ImageFilters::toFloat(source);
        QCOMPARE(floats.format(), QImage::Format_RGBA32FPx4_Premultiplied);
        QCOMPARE(ImageFilters::toBytes(floats), source);
    }

    // Parameters that change nothing hand back the very pixels.
    void identityParameters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Unsharp takes (radius, intensity); a zero in either one is a no-op.
        QTest::newRow("unsharp intensity 0") << int(Unsharp) << 2.5 << 0.0 << 0.0;
        QTest::newRow("unsharp radius 0") << int(Unsharp) << 0.0 << 0.5 << 0.0;
        // Colour controls take (saturation, brightness, contrast); 1, 0, 1 is neutral, and NaN in
        // all three must also leave the image as it is.
        QTest::newRow("colour defaults") << int(Colour) << 1.0 << 0.0 << 1.0;
        QTest::newRow("colour not numbers") << int(Colour) << nan << nan << nan;
        // Pixellate takes (scale, centre x, centre y); a block size of 1 or less is a no-op
        // wherever the centre sits, including fractional and negative centres.
        QTest::newRow("pixellate 1") << int(Pixellate) << 1.0 << 150.0 << 150.0;
        QTest::newRow("pixellate 1 off-grid centre") << int(Pixellate) << 1.0 << 3.3 << -7.5;
        QTest::newRow("pixellate below 1") << int(Pixellate) << 0.25 << 150.0 << 150.0;
        QTest::newRow("sepia 0") << int(Sepia) << 0.0 << 0.0 << 0.0;
    }

    void identityParameters()
    {
        QFETCH(int, filter);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        const QImage source = patterned(17, 9, QImage::Format_ARGB32_Premultiplied);
        // The identity must hold exactly, not within a tolerance.
        QCOMPARE(applyFilter(filter, source, a, b, c), source);
        const QImage floats = ImageFilters::toFloat(source);
        // The same parameters on the float image must keep the float format and convert back to
        // the unchanged source.
        const QImage floatResult = applyFilter(filter, floats, a, b, c);
        QCOMPARE(floatResult.format(), QImage::Format_RGBA32FPx4_Premultiplied);
        QCOMPARE(ImageFilters::toBytes(floatResult), source);
    }

    void filtersKeepFormatAndPremultipliedRange_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        // Each row is chosen to change the picture visibly, including negative colour parameters
        // and a sepia intensity above 1.
        QTest::newRow("unsharp strong") << int(Unsharp) << 1.5 << 4.0 << 0.0;
        QTest::newRow("unsharp wide") << int(Unsharp) << 9.0 << 3.0 << 0.0;
        QTest::newRow("colour extreme") << int(Colour) << 3.0 << 0.7 << 4.0;
        QTest::newRow("colour negative") << int(Colour) << -1.0 << -0.6 << -2.0;
        QTest::newRow("pixellate") << int(Pixellate) << 3.0 << 0.0 << 0.0;
        QTest::newRow("sepia strong") << int(Sepia) << 2.0 << 0.0 << 0.0;
    }

    void filtersKeepFormatAndPremultipliedRange()
    {
        QFETCH(int, filter);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        // The source keeps patterned's default format, so the filters also convert their input to
        // premultiplied ARGB32.
        const QImage source = patterned(15, 12);
        const QImage result = applyFilter(filter, source, a, b, c);
        QCOMPARE(result.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(result.size(), source.size());
        // Guards against a row that is secretly an identity: each parameter set must change at
        // least one pixel.
        QVERIFY(result != source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x) {
                const QRgb p = result.pixel(x, y);
                // After clamping, the result must still be valid premultiplied colour, with no
                // channel above its alpha.
                QVERIFY(qRed(p) <= qAlpha(p) && qGreen(p) <= qAlpha(p) && qBlue(p) <= qAlpha(p));
            }
        // The float path gives the same picture, and leaves a shared input alone.
        const QImage floats = ImageFilters::toFloat(source);
        // A deep copy taken before filtering; comparing afterwards shows the filter did not write
        // into the implicitly shared input.
        const QImage keep = floats.copy();
        const QImage floatResult = applyFilter(filter, floats, a, b, c);
        QCOMPARE(floats, keep);
        // The float result, converted to bytes, must match the byte result exactly.
        QCOMPARE(ImageFilters::toBytes(floatResult), result);
    }

    // With saturation 0 each pixel turns grey, with the level of the premultiplied input's luma
    // under the weights below, within 1.5 units; alpha is kept unchanged.
    void saturationZeroGivesGrey()
    {
        const QImage source = patterned(16, 8);
        const QImage grey = ImageFilters::colorControls(source, 0.0, 0.0, 1.0);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QRgb in = source.pixel(x, y); // straight
                const QRgb out = grey.pixel(x, y);  // premultiplied
                QCOMPARE(qAlpha(out), qAlpha(in));
                // Grey means the three stored channels agree within one unit of rounding.
                QVERIFY(qAbs(qRed(out) - qGreen(out)) <= 1 && qAbs(qGreen(out) - qBlue(out)) <= 1);
                // Luma is computed on premultiplied values because the output pixel is read back
                // premultiplied.
                const QRgb inPremultiplied = qPremultiply(in);
                const double luma = 0.2125 * qRed(inPremultiplied) + 0.7154 * qGreen(inPremultiplied)
                                    + 0.0721 * qBlue(inPremultiplied);
                QVERIFY2(qAbs(qGreen(out) - luma) <= 1.5, qPrintable(QString::number(luma)));
            }
    }

    // Straight colour in, straight colour out, on one flat pixel colour.
    void colourControlValues_data()
    {
        QTest::addColumn<QRgb>("input");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("contrast");
        QTest::addColumn<QRgb>("expected");
        // Brightness is a fraction of full scale: 128 + 0.25 × 255 = 191.75, expected 192;
        // likewise 64 goes to 128 and 0 to 64.
        QTest::newRow("brightness adds") << qRgba(128, 64, 0, 255) << 1.0 << 0.25 << 1.0 << qRgba(192, 128, 64, 255);
        // 250 − 0.2 × 255 = 199, while 10 − 51 and 0 − 51 are clamped to 0.
        QTest::newRow("brightness clamps") << qRgba(250, 10, 0, 255) << 1.0 << -0.2 << 1.0 << qRgba(199, 0, 0, 255);
        // Contrast scales the distance from 128: (64 − 128) × 2 + 128 = 0 and (191 − 128) × 2 +
        // 128 = 254, within the 2-unit tolerance of 255.
        QTest::newRow("contrast about mid grey") << qRgba(64, 128, 191, 255) << 1.0 << 0.0 << 2.0
                                                 << qRgba(0, 128, 255, 255);
        // Contrast 0 collapses every channel to mid grey, whatever its value.
        QTest::newRow("contrast zero is mid grey") << qRgba(10, 240, 77, 255) << 1.0 << 0.0 << 0.0
                                                   << qRgba(128, 128, 128, 255);
        // Order check: contrast first takes 64 to 0, and brightness then adds 64 back to 64; the
        // other order would give (128 − 128) × 2 + 128 = 128.
        QTest::newRow("contrast before brightness") << qRgba(64, 64, 64, 255) << 1.0 << 0.25 << 2.0
                                                    << qRgba(64, 64, 64, 255);
        // Values are straight colour, so the half-transparent row expects the same colour change
        // as the opaque one, with alpha left at 128.
        QTest::newRow("half transparent keeps alpha") << qRgba(128, 64, 0, 128) << 1.0 << 0.25 << 1.0
                                                      << qRgba(192, 128, 64, 128);
        // A fully transparent pixel stays zero even with brightness added and contrast raised.
        QTest::newRow("transparent stays transparent") << qRgba(0, 0, 0, 0) << 0.0 << 0.5 << 2.0 << qRgba(0, 0, 0, 0);
        // Saturation 2 pushes channels away from grey: green rises while red and blue fall.
        QTest::newRow("more saturation") << qRgba(100, 150, 100, 255) << 2.0 << 0.0 << 1.0 << qRgba(64, 164, 64, 255);
    }

    void colourControlValues()
    {
        QFETCH(QRgb, input);
        QFETCH(double, saturation);
        QFETCH(double, brightness);
        QFETCH(double, contrast);
        QFETCH(QRgb, expected);
        const QImage result = ImageFilters::colorControls(filled(3, 2, input), saturation, brightness, contrast);
        // Unpremultiplied so the expectations can be written in straight colour; the 2-unit
        // tolerance absorbs the rounding of premultiply and unpremultiply, which is largest at low
        // alpha.
        const QRgb out = qUnpremultiply(result.pixel(1, 1));
        for (const auto &[got, want] : {std::pair{qRed(out), qRed(expected)}, std::pair{qGreen(out), qGreen(expected)},
                                        std::pair{qBlue(out), qBlue(expected)}, std::pair{qAlpha(out), qAlpha(expected)}})
            QVERIFY2(qAbs(got - want) <= 2, qPrintable(QStringLiteral("%1 != %2 (%3)")
                                                           .arg(got).arg(want).arg(QString::number(out, 16))));
    }

    void pixellateFillsBlocksWithTheirAverage_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("center");
        QTest::addColumn<QList<int>>("columnStarts"); // of each block, left to right
        QTest::addColumn<QList<int>>("rowStarts");    // top to bottom, in a 12-row image
        // Lines through the origin every 4 pixels; with 12 rows, counting up from the bottom lands
        // on the same rows as counting down from the top.
        QTest::newRow("grid through the origin") << 4.0 << QPointF(0, 0) << QList<int>{0, 4, 8, 12}
                                                 << QList<int>{0, 4, 8};
        // Columns: lines at x = 2 + 4k. Rows: lines at y = 1 + 4k upwards from
        // the bottom, that is 11 - 4k rows from the top.
        QTest::newRow("shifted centre") << 4.0 << QPointF(2, 1) << QList<int>{0, 2, 6, 10, 14}
                                        << QList<int>{0, 3, 7, 11};
        // Centre 150 with scale 8 puts lines where x leaves 150 mod 8 = 6, so at 6 and 14. Rows
        // measured up from the bottom have lines at 6, which is 12 − 6 = 6 from the top.
        QTest::newRow("default centre") << 8.0 << QPointF(150, 150) << QList<int>{0, 6, 14}
                                        << QList<int>{0, 6};
        // Block edges at multiples of 2.5 fall inside pixels; the listed starts are where the
        // filter places them, e.g. columns 2, 5 and 7 for 2.5, 5 and 7.5.
        QTest::newRow("fractional") << 2.5 << QPointF(0, 0) << QList<int>{0, 2, 5, 7, 10, 12, 15}
                                    << QList<int>{0, 2, 5, 7, 10};
    }

    void pixellateFillsBlocksWithTheirAverage()
    {
        QFETCH(double, scale);
        QFETCH(QPointF, center);
        QFETCH(QList<int>, columnStarts);
        QFETCH(QList<int>, rowStarts);
        const QImage source = patterned(16, 12, QImage::Format_ARGB32_Premultiplied);
        const QImage result = ImageFilters::pixellate(source, scale, center);
        // Appending the width and height closes the last block each way, so each pair of
        // neighbouring entries bounds one block.
        columnStarts.append(16);
        rowStarts.append(12);
        for (int by = 0; by + 1 < rowStarts.size(); ++by) {
            for (int bx = 0; bx + 1 < columnStarts.size(); ++bx) {
                // Sums are taken over the premultiplied source pixels, matching how the result is
                // stored.
                double sums[4] = {0, 0, 0, 0};
                int n = 0;
                for (int y = rowStarts[by]; y < rowStarts[by + 1]; ++y)
                    for (int x = columnStarts[bx]; x < columnStarts[bx + 1]; ++x, ++n) {
                        const QRgb p = source.pixel(x, y);
                        sums[0] += qRed(p), sums[1] += qGreen(p), sums[2] += qBlue(p), sums[3] += qAlpha(p);
                    }
                // The block's top-left pixel stands for the block: it must be the average within
                // one unit, and every other pixel of the block must equal it exactly.
                const QRgb first = result.pixel(columnStarts[bx], rowStarts[by]);
                QVERIFY(qAbs(qRed(first) - sums[0] / n) <= 1 && qAbs(qGreen(first) - sums[1] / n) <= 1
                        && qAbs(qBlue(first) - sums[2] / n) <= 1 && qAbs(qAlpha(first) - sums[3] / n) <= 1);
                for (int y = rowStarts[by]; y < rowStarts[by + 1]; ++y)
                    for (int x = columnStarts[bx]; x < columnStarts[bx + 1]; ++x)
                        QVERIFY2(result.pixel(x, y) == first, qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
            }
            // Neighbouring blocks differ in this pattern: the boundaries are real.
            if (columnStarts.size() > 2)
                QVERIFY(result.pixel(columnStarts[0], rowStarts[by]) != result.pixel(columnStarts[1], rowStarts[by]));
        }
    }

    // Grey and white show only each row's sum; the pure primaries show every
    // coefficient of the matrix on its own.
    void sepiaTones_data()
    {
        QTest::addColumn<QRgb>("input"); // straight
        QTest::addColumn<double>("intensity");
        QTest::addColumn<QRgb>("expected"); // premultiplied
        QTest::newRow("grey") << qRgba(128, 128, 128, 255) << 1.0 << qRgba(173, 154, 120, 255);
        // Half intensity on half-transparent grey; the expected value is premultiplied, so its
        // channels stay at or below the alpha of 128.
        QTest::newRow("half-transparent grey, half intensity") << qRgba(128, 128, 128, 128) << 0.5
                                                               << qRgba(75, 70, 62, 128);
        QTest::newRow("white") << qRgba(255, 255, 255, 255) << 1.0 << qRgba(255, 255, 239, 255);
        QTest::newRow("red") << qRgba(255, 0, 0, 255) << 1.0 << qRgba(100, 89, 69, 255);
        QTest::newRow("green") << qRgba(0, 255, 0, 255) << 1.0 << qRgba(196, 175, 136, 255);
        QTest::newRow("blue") << qRgba(0, 0, 255, 255) << 1.0 << qRgba(48, 43, 33, 255);
    }

    void sepiaTones()
    {
        QFETCH(QRgb, input);
        QFETCH(double, intensity);
        QFETCH(QRgb, expected);
        const QImage toned = ImageFilters::sepiaTone(filled(2, 2, input), intensity);
        // Compared as QColor so that a failure prints the colour rather than a raw integer.
        QCOMPARE(QColor::fromRgba(toned.pixel(1, 1)), QColor::fromRgba(expected));
    }

    // Sharpening pushes each side of an edge away from the other, and leaves
    // flat ground far from it alone; both blur methods (small and large radius).
    void unsharpOvershootsAnEdge_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("acrossRows");
        QTest::newRow("small radius") << 2.5 << false;
        QTest::newRow("large radius") << 8.0 << false;
        QTest::newRow("small radius, edge across rows") << 2.5 << true;
        QTest::newRow("large radius, edge across rows") << 8.0 << true;
    }

    void unsharpOvershootsAnEdge()
    {
        QFETCH(double, radius);
        QFETCH(bool, acrossRows);
        // The edge sits mid-row, leaving 40 flat pixels on each side for the checks at the far
        // ends.
        const int width = 80, edge = 40;
        // Turned a quarter for the edge across rows, turned back to check.
        const auto sharpen = [&](double intensity) {
            QImage step = greyStep(width, 5, edge, 64, 192);
            // A quarter turn puts the step across rows, so the filter's vertical pass is
            // exercised; the result is turned back so the same checks apply.
            if (acrossRows)
                step = step.transformed(QTransform().rotate(90));
            const QImage result = ImageFilters::unsharpMask(step, radius, intensity);
            return acrossRows ? result.transformed(QTransform().rotate(-90)) : result;
        };
        const QImage result = sharpen(0.5);
        QCOMPARE(result.size(), QSize(width, 5));
        for (int y = 0; y < 5; ++y) {
            // Overshoot is measured on the two pixels that touch the edge: below 64 on the dark
            // side and above 192 on the light side, by about the same amount since the step is
            // symmetric.
            const int below = 64 - qRed(result.pixel(edge - 1, y));
            const int above = qRed(result.pixel(edge, y)) - 192;
            QVERIFY(below > 10 && above > 10);
            QVERIFY2(qAbs(below - above) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(below).arg(above)));
            // The outermost pixels, 40 columns from the edge, must be untouched even at radius 8.
            QCOMPARE(result.pixel(0, y), qRgba(64, 64, 64, 255));
            QCOMPARE(result.pixel(width - 1, y), qRgba(192, 192, 192, 255));
            // Never the other way round on either side.
            for (int x = 0; x < edge; ++x)
                QVERIFY(qRed(result.pixel(x, y)) <= 64);
            for (int x = edge; x < width; ++x)
                QVERIFY(qRed(result.pixel(x, y)) >= 192);
        }
        // A stronger intensity overshoots further.
        QVERIFY(qRed(sharpen(1.0).pixel(edge - 1, 2)) < qRed(result.pixel(edge - 1, 2)));
    }

    // Sharpening white against transparency must not darken the white, so stored colour stays at
    // alpha. Nor may alpha spread across the boundary: column 14 stays opaque and column 15 stays
    // clear.
    void unsharpAtATransparentEdgeStaysClean()
    {
        const QImage result = ImageFilters::unsharpMask(whiteThenTransparent(30, 4, 15), 2.0, 2.0);
        for (int x = 0; x < 30; ++x) {
            const QRgb p = result.pixel(x, 1);
            QVERIFY(qAlpha(p) == 0 || qRed(p) >= qAlpha(p) - 1); // white or nothing
        }
        QCOMPARE(qAlpha(result.pixel(14, 1)), 255);
        QCOMPARE(qAlpha(result.pixel(15, 1)), 0);
    }

    // An extreme radius, block size and centre must still return the right size; a block of 1e9
    // covers the whole 40 × 30 image, so every pixel equals the first.
    void hugeParametersStayCheap()
    {
        const QImage source = patterned(40, 30);
        QCOMPARE(ImageFilters::unsharpMask(source, 1e12, 1.0).size(), source.size());
        const QImage one = ImageFilters::pixellate(source, 1e9, QPointF(1e300, -1e300));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                QCOMPARE(one.pixel(x, y), one.pixel(0, 0));
    }

    // Large images are cut into bands for the thread pool; rows that are
    // constant across must come out as from a one-pixel-wide image (done in
    // one piece), so the seams between bands do not show.
    void bandedWorkMatchesOnePiece_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        // -1 selects Lanczos scaling in run below instead of applyFilter; b is unused for it.
        QTest::newRow("lanczos shrink") << -1 << 0.45 << 0.0;
        QTest::newRow("lanczos enlarge") << -1 << 1.6 << 0.0;
        QTest::newRow("unsharp small") << int(Unsharp) << 3.0 << 1.0;
        QTest::newRow("unsharp large") << int(Unsharp) << 20.0 << 1.0;
        QTest::newRow("pixellate") << int(Pixellate) << 7.0 << 0.0;
    }

    void bandedWorkMatchesOnePiece()
    {
        QFETCH(int, filter);
        QFETCH(double, a);
        QFETCH(double, b);
        // Each row has one colour all the way across, with colour and alpha changing from row to
        // row, so any difference along a row of the result comes from how the work was split or
        // summed.
        const auto rows = [](int width) {
            QImage image(width, 700, QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                const QRgb colour = qRgba((y * 37) % 256, (y * 11) % 256, (y / 3) % 256, 255 - (y * 7) % 200);
                for (int x = 0; x < width; ++x)
                    image.setPixel(x, y, colour);
            }
            return image;
        };
        const auto run = [&](const QImage &image) {
            return filter < 0 ? LanczosScale::scale(image, a) : applyFilter(filter, image, a, b, 0.0);
        };
        // The 900-wide image is the one split into pieces; the single column is the reference.
        // Both heights must match before rows can be compared.
        const QImage wide = run(rows(900));
        const QImage narrow = run(rows(1));
        QCOMPARE(wide.height(), narrow.height());
        // Sums across a row may round differently by one unit; a seam is far off.
        const auto close = [](QRgb p, QRgb q) {
            return qAbs(qRed(p) - qRed(q)) <= 1 && qAbs(qGreen(p) - qGreen(q)) <= 1
                   && qAbs(qBlue(p) - qBlue(q)) <= 1 && qAbs(qAlpha(p) - qAlpha(q)) <= 1;
        };
        for (int y = 0; y < wide.height(); ++y)
            for (int x : {0, wide.width() / 2, wide.width() - 1})
                QVERIFY2(close(wide.pixel(x, y), narrow.pixel(0, y)),
                         qPrintable(QStringLiteral("row %1 column %2: %3 vs %4")
                                        .arg(y).arg(x).arg(wide.pixel(x, y), 8, 16).arg(narrow.pixel(0, y), 8, 16)));
    }

    // Every row is worked on exactly once, by the pool's threads, or by the
    // calling thread alone while every thread of the pool is busy (a run
    // that waited for the pool would never end).
    void bandsCoverEveryRowOnce_data()
    {
        QTest::addColumn<bool>("poolBusy");
        QTest::newRow("free pool") << false;
        QTest::newRow("busy pool") << true;
    }

    void bandsCoverEveryRowOnce()
    {
        QFETCH(bool, poolBusy);
        QThreadPool *pool = QThreadPool::globalInstance();
        // The threads of the runs before this one may not all be back in the
        // pool yet, and a thread still on its way back is not free: start
        // from a pool at rest.
        pool->waitForDone();
        // Read after the pool is at rest, so that the busy case can occupy exactly every thread.
        const int poolThreads = pool->maxThreadCount();
        QSemaphore occupied;
        QSemaphore release;
        if (poolBusy) {
            // Each task signals that it has started and then blocks; acquiring poolThreads permits
            // waits until all of them run, which leaves the pool with no free thread.
            for (int i = 0; i < poolThreads; ++i)
                pool->start([&] {
                    occupied.release();
                    release.acquire();
                });
            occupied.acquire(poolThreads);
        }
        const int count = 997;
        // Atomic counters because bands may run on several threads at once; every row must end
        // with exactly one hit.
        std::vector<std::atomic<int>> hits(count);
        QSet<QThread *> threads;
        QMutex threadsMutex;
        // The callback receives half-open [begin, end) ranges of rows.
        ParallelBands::run(count, 1000000, [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                ++hits[size_t(y)];
            const QMutexLocker lock(&threadsMutex);
            threads.insert(QThread::currentThread());
        });
        // The parked tasks are unblocked before any check can fail, so the pool is not left stuck
        // for later tests.
        release.release(poolThreads);
        pool->waitForDone();
        for (int y = 0; y < count; ++y)
            QCOMPARE(hits[size_t(y)].load(), 1);
        // With a busy pool only the calling thread did work; with a free pool of more than one
        // thread, the calling thread did none.
        if (poolBusy)
            QCOMPARE(threads, QSet<QThread *>{QThread::currentThread()});
        else if (poolThreads > 1)
            QVERIFY(!threads.contains(QThread::currentThread()));
    }

    // The pipeline pulls each band's rows through every step at once; the
    // result must be that of the steps run one after the other on whole
    // float images.
    void chainedStepsMatchOneAtATime_data()
    {
        using Step = FilterPipeline::Step;
        // Rows mix steps that read beyond a pixel's own row, such as scaling, blur and block
        // averages, with per-pixel colour steps, and some change the image size partway through
        // the chain.
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::newRow("all five") << std::vector<Step>{Step::lanczosScale(0.7), Step::unsharpMask(2.5, 1.0),
                                                       Step::colorControls(1.4, 0.05, 1.3),
                                                       Step::pixellate(6, QPointF(3, 1)), Step::sepiaTone(0.6)};
        QTest::newRow("wide blur between blocks")
            << std::vector<Step>{Step::pixellate(5, QPointF(0, 0)), Step::unsharpMask(12, 0.8),
                                 Step::pixellate(9, QPointF(4, 7))};
        QTest::newRow("enlarge then sharpen") << std::vector<Step>{Step::lanczosScale(1.3), Step::unsharpMask(1.5, 2.0),
                                                                   Step::lanczosScale(0.5)};
    }

    void chainedStepsMatchOneAtATime()
    {
        QFETCH(std::vector<FilterPipeline::Step>, steps);
        const QImage source = patterned(700, 520);
        const QImage chained = FilterPipeline::apply(source, steps, QImage::Format_ARGB32_Premultiplied);
        // Reference: convert to float once, run each step alone while keeping float between steps,
        // then convert back once, so no 8-bit rounding between steps enters the comparison.
        QImage stepwise = ImageFilters::toFloat(source);
        for (const FilterPipeline::Step &step : steps)
            stepwise = FilterPipeline::apply(stepwise, {step}, QImage::Format_RGBA32FPx4_Premultiplied);
        stepwise = ImageFilters::toBytes(stepwise);
        QCOMPARE(chained.size(), stepwise.size());
        // resultSize must predict the chained output size from the source size and the steps
        // alone.
        QCOMPARE(chained.size(), FilterPipeline::resultSize(source.size(), steps));
        int worst = 0;
        for (int y = 0; y < chained.height(); ++y)
            for (int x = 0; x < chained.width(); ++x) {
                const QRgb p = chained.pixel(x, y), q = stepwise.pixel(x, y);
                worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                  qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
            }
        // The largest channel difference anywhere in the image may be one unit at most.
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }
};

RQ_GUI_TEST_MAIN(TestImageFilters)
#include "tst_imagefilters.moc"
