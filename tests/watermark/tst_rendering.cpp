/*
 * Checks how watermark pictures and styled text become premultiplied bitmaps. The checks cover
 * opacity applied to a picture, byte order, sizing from points to whole pixels, picking or
 * rendering a bitmap representation, rescaling that keeps the aspect without dark fringes, and
 * drawing filled or outlined text. Small helpers build a test pattern, a fixed font and a colour
 * count, and the slots drive the extension functions through Image, ImageRep and StyledText and
 * then read pixels directly. Several checks convert to straight ARGB32 before reading colours,
 * because premultiplied channels shrink with alpha.
 */
#include "common/GuiTestMain.h"

#include "platform/Image.h"
#include "platform/StyledText.h"
#include "watermark/BitmapImageRepExtensions.h"
#include "watermark/ImageExtensions.h"
#include "watermark/StyledTextExtensions.h"

#include <QFontMetricsF>

#include <cmath>

using BitmapImageRepExtensions::bitmapImageRepFromNSImage;
using ImageExtensions::CGImageWithAlpha;
using ImageExtensions::imageWithSize;
using StyledTextExtensions::CGImageWithSize;

namespace {

// A small picture with opaque, half-transparent and clear pixels.
QImage pattern(int w, int h)
{
    // Colour varies per pixel, and alpha cycles through 255, 128 and 0 by (x + y) % 3, so opaque,
    // half and clear pixels sit next to each other along each row.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = (x + y) % 3 == 0 ? 255 : ((x + y) % 3 == 1 ? 128 : 0);
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256, a));
        }
    }
    return image;
}

QFont testFont(double size)
{
    // A named family keeps the text checks tied to the metrics of one font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    return font;
}

struct ColourCount {
    int fill = 0;
    int stroke = 0;
};

// Counts the pixels that are clearly the fill (red) or the stroke (blue).
ColourCount countColours(const QImage &image)
{
    ColourCount count;
    // Converting to straight alpha undoes premultiplication, so a half-transparent red pixel still
    // reads as strong red.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb p = straight.pixel(x, y);
            // Faint pixels at glyph edges are skipped, since their colour is unreliable once alpha
            // is divided out.
            if (qAlpha(p) < 200)
                continue;
            // Both the red and the blue limits are checked, so a purple blend of fill and stroke
            // counts as neither.
            if (qRed(p) > 200 && qBlue(p) < 60)
                ++count.fill;
            if (qBlue(p) > 200 && qRed(p) < 60)
                ++count.stroke;
        }
    }
    return count;
}

} // namespace

class TestRendering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opacityRender_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::newRow("1.0 copies") << 1.0;
        QTest::newRow("0.5 halves every alpha") << 0.5;
        QTest::newRow("0.0 is clear") << 0.0;
    }

    void opacityRender()
    {
        QFETCH(double, alpha);
        const QImage source = pattern(9, 7);
        const QImage result = CGImageWithAlpha(Image::fromBitmap(source), alpha);
        QCOMPARE(result.size(), QSize(9, 7));
        QCOMPARE(result.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                const QRgb in = source.pixel(x, y);
                const QRgb out = result.pixel(x, y);
                // At 1.0 each pixel must be copied exactly, and at 0.0 each must be cleared to 0.
                if (alpha == 1.0) {
                    QCOMPARE(out, in);
                } else if (alpha == 0.0) {
                    QCOMPARE(out, 0u);
                } else {
                    // At 0.5 an alpha of 255 becomes about 127 and 128 becomes about 64; a
                    // difference of 1 is allowed for rounding.
                    QVERIFY2(qAbs(qAlpha(out) - qAlpha(in) / 2) <= 1, qPrintable(QString::number(qAlpha(out))));
                    // In premultiplied form red scales with alpha too, so halving the alpha halves
                    // the stored red.
                    QVERIFY(qAbs(qRed(out) - qRed(in) / 2) <= 1); // premultiplied colour follows
                }
            }
        }
    }

    void pixelLayoutInMemory()
    {
        QImage red(1, 1, QImage::Format_ARGB32_Premultiplied);
        // Opaque red has full alpha and red and no green or blue; the check reads the result byte
        // by byte rather than as a QRgb.
        red.fill(QColor(255, 0, 0));
        const QImage result = CGImageWithAlpha(Image::fromBitmap(red), 1.0);
        const uchar *bytes = result.constBits();
        // Blue, green, red, alpha.
        QCOMPARE(QList<int>({bytes[0], bytes[1], bytes[2], bytes[3]}), QList<int>({0, 0, 255, 255}));
    }

    void renderSizes_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSize>("pixels"); // empty: no image
        // Each extent is truncated to an int: 99.7 gives 99 and 50.2 gives 50.
        QTest::newRow("truncated, not rounded") << QSizeF(99.7, 50.2) << QSize(99, 50);
        QTest::newRow("whole") << QSizeF(40, 30) << QSize(40, 30);
        QTest::newRow("zero width") << QSizeF(0, 30) << QSize();
        // 0.9 truncates to 0; a zero, NaN or infinite extent gives a null image on both paths
        // rather than an empty bitmap.
        QTest::newRow("truncates to zero") << QSizeF(0.9, 30) << QSize();
        QTest::newRow("zero height") << QSizeF(40, 0) << QSize();
        QTest::newRow("not a number") << QSizeF(std::nan(""), 30) << QSize();
        QTest::newRow("infinite") << QSizeF(INFINITY, 30) << QSize();
    }

    void renderSizes()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSize, pixels);
        // The size is in points; the 4 by 4 bitmap is drawn into whatever pixel size results.
        Image image(size);
        image.addRepresentation(ImageRep::bitmap(pattern(4, 4)));
        const QImage fromImage = CGImageWithAlpha(image, 1.0);
        // The same size goes through the text path, with no stroke.
        const QImage fromText = CGImageWithSize(StyledText(QStringLiteral("Hi"), testFont(24), Qt::red, 0.0f, Qt::blue), size);
        QCOMPARE(fromImage.isNull(), pixels.isEmpty());
        QCOMPARE(fromText.isNull(), pixels.isEmpty());
        if (!pixels.isEmpty()) {
            QCOMPARE(fromImage.size(), pixels);
            QCOMPARE(fromText.size(), pixels);
        }
    }

    void imageDrawnFromTheBottomLeftCorner()
    {
        // A 10x10 bitmap, red top row, blue below, shown at 10 x 10.9 points:
        // the bitmap is 10x10 and the picture's top falls outside it.
        QImage bitmap(10, 10, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::blue);
        for (int x = 0; x < 10; ++x)
            bitmap.setPixelColor(x, 0, Qt::red);
        // The 10.9-point height truncates to a 10-row output, and drawing starts at the bottom
        // edge, so the top 0.9 point of the picture falls above the output.
        Image image(QSizeF(10, 10.9));
        image.addRepresentation(ImageRep::bitmap(bitmap));
        const QImage result = CGImageWithAlpha(image, 1.0).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(result.size(), QSize(10, 10));
        // The red row covers the top 10.9 / 10 = 1.09 points of the picture, 0.9 of which is cut
        // off, so only a small part reaches output row 0 and red stays under half.
        QVERIFY(qRed(result.pixel(5, 0)) < 128);
        // Row 9 is the bottom row and must be pure opaque blue.
        QCOMPARE(result.pixel(5, 9), qRgba(0, 0, 255, 255));
    }

    void bitmapOfAnImage()
    {
        // The first bitmap representation itself, whatever the sizes.
        const QImage first = pattern(3, 3);
        // The 3 by 3 bitmap is added first and is the one returned, even though the 8 by 8 one
        // matches the 8-point size.
        const QImage second = pattern(8, 8);
        Image image(QSizeF(8, 8));
        image.addRepresentation(ImageRep::bitmap(first));
        image.addRepresentation(ImageRep::bitmap(second));
        // Equal cache keys show that the returned QImage shares the data of the first
        // representation.
        QCOMPARE(bitmapImageRepFromNSImage(image).cacheKey(), first.cacheKey());
        QVERIFY(bitmapImageRepFromNSImage(Image()).isNull());

        // Without a bitmap, the image is rendered once, at its size in points
        // times its representation's pixels per point: a picture made for a
        // screen of two pixels per point keeps them.
        int renders = 0;
        // 5 by 4 points with a 10 by 8 representation gives two pixels per point.
        Image deferred(QSizeF(5, 4));
        deferred.addRepresentation(ImageRep::deferred(QSize(10, 8), [&renders] {
            ++renders;
            QImage pixels(10, 8, QImage::Format_ARGB32_Premultiplied);
            pixels.fill(Qt::green);
            return pixels;
        }));
        const QImage rendered = bitmapImageRepFromNSImage(deferred);
        QCOMPARE(rendered.size(), QSize(10, 8));
        // The device-independent size is 10 / 2 by 8 / 2, so the result carries a pixel ratio of
        // 2.
        QCOMPARE(rendered.deviceIndependentSize(), QSizeF(5, 4));
        QCOMPARE(rendered.pixelColor(2, 2), QColor(Qt::green));
        bitmapImageRepFromNSImage(deferred);
        // The second call must reuse the first rendering rather than run the generator again.
        QCOMPARE(renders, 1);

        // Fewer pixels than points: rendered at one pixel per point.
        Image coarse(QSizeF(8, 6));
        // 4 by 3 pixels for 8 by 6 points is less than one pixel per point, so the output is
        // rendered at 8 by 6 with ratio 1 and never has fewer pixels than points.
        coarse.addRepresentation(ImageRep::deferred(QSize(4, 3), [] {
            QImage pixels(4, 3, QImage::Format_ARGB32_Premultiplied);
            pixels.fill(Qt::green);
            return pixels;
        }));
        const QImage stretched = bitmapImageRepFromNSImage(coarse);
        QCOMPARE(stretched.size(), QSize(8, 6));
        QCOMPARE(stretched.devicePixelRatio(), 1.0);
    }

    void rescale_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSizeF>("target");
        QTest::addColumn<QSize>("result"); // empty: none
        // The scale factor comes from the widths alone: 200 / 400 = 0.5, so the height is 300 x
        // 0.5 = 150.
        QTest::newRow("half: 400x300 to 200 wide") << QSize(400, 300) << QSizeF(200, 150) << QSize(200, 150);
        QTest::newRow("the target height takes no part") << QSize(400, 300) << QSizeF(200, 999) << QSize(200, 150);
        QTest::newRow("same width still passes the filter") << QSize(400, 300) << QSizeF(400, 1) << QSize(400, 300);
        // 133 / 400 x 300 = 99.75, rounded to 100.
        QTest::newRow("rounded extent") << QSize(400, 300) << QSizeF(133, 100) << QSize(133, 100);
        // 720 / 4000 = 0.18, and 1000 x 0.18 = 180.
        QTest::newRow("shrunk to fit") << QSize(4000, 1000) << QSizeF(720, 180) << QSize(720, 180);
        QTest::newRow("zero target width") << QSize(400, 300) << QSizeF(0, 150) << QSize();
    }

    void rescale()
    {
        QFETCH(QSize, source);
        QFETCH(QSizeF, target);
        QFETCH(QSize, result);
        QImage pixels(source, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::darkCyan);
        // The source size in points is the bitmap's own pixel size.
        const Image scaled = imageWithSize(Image::fromBitmap(pixels), target, QSizeF(source), nullptr);
        QCOMPARE(scaled.isNull(), result.isEmpty());
        if (result.isEmpty())
            return;
        // Without a view, points are the output's pixels; nothing is
        // resampled until the pixels are needed.
        QCOMPARE(scaled.size(), QSizeF(result));
        QCOMPARE(scaled.representations().size(), 1);
        QVERIFY(!scaled.representations().first().isBitmap());
        // Asking for the bitmap renders the representation at the computed pixel size.
        QCOMPARE(bitmapImageRepFromNSImage(scaled).size(), result);
    }

    void rescaleWithoutSourceIsNone()
    {
        // A null source, or a source size of zero width, gives a null image.
        QVERIFY(imageWithSize(Image(), QSizeF(10, 10), QSizeF(10, 10), nullptr).isNull());
        QImage pixels(4, 4, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::red);
        QVERIFY(imageWithSize(Image::fromBitmap(pixels), QSizeF(10, 10), QSizeF(0, 10), nullptr).isNull());
    }

    void rescaleIdentity()
    {
        const QImage source = pattern(13, 11);
        const Image scaled = imageWithSize(Image::fromBitmap(source), QSizeF(13, 11), QSizeF(13, 11), nullptr);
        // At equal sizes the output must match the source pixel for pixel.
        QCOMPARE(bitmapImageRepFromNSImage(scaled), source);
    }

    void rescaleHasNoDarkFringe()
    {
        // An opaque white square in clear surroundings.
        QImage source(40, 40, QImage::Format_ARGB32_Premultiplied);
        // Clear pixels are zero in every channel; averaging colour without weighting by alpha
        // would pull the square's edges toward black, which the loop below rejects.
        source.fill(Qt::transparent);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                source.setPixelColor(x, y, Qt::white);
        const QImage scaled = bitmapImageRepFromNSImage(
                                  imageWithSize(Image::fromBitmap(source), QSizeF(27, 27), QSizeF(40, 40), nullptr))
                                  .convertToFormat(QImage::Format_ARGB32);
        // 40 to 27 is a factor of 0.675, so the square's edges fall between output pixels and come
        // out partly transparent.
        QCOMPARE(scaled.size(), QSize(27, 27));
        int edgePixels = 0;
        for (int y = 0; y < scaled.height(); ++y) {
            for (int x = 0; x < scaled.width(); ++x) {
                const QRgb p = scaled.pixel(x, y);
                // Nearly clear pixels are skipped, since their unpremultiplied colour carries
                // little precision.
                if (qAlpha(p) < 16)
                    continue;
                if (qAlpha(p) < 250)
                    ++edgePixels;
                QVERIFY2(qRed(p) >= 235 && qGreen(p) >= 235 && qBlue(p) >= 235,
                         qPrintable(QStringLiteral("dark pixel at %1,%2: %3").arg(x).arg(y).arg(p, 8, 16)));
            }
        }
        // At least one partial pixel must exist; otherwise the check would pass without looking at
        // a single blended edge.
        QVERIFY(edgePixels > 0);
    }

    void textRender_data()
    {
        QTest::addColumn<float>("strokeWidth");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("outlined");
        // The sign of the stroke width picks the style: 0 fills only, a negative width fills and
        // outlines, a positive width outlines only, and at 30 either way the outline covers the
        // red.
        QTest::newRow("0: filled, no outline") << 0.0f << true << false;
        QTest::newRow("-6: filled and outlined") << -6.0f << true << true;
        QTest::newRow("6: outlined, not filled") << 6.0f << false << true;
        QTest::newRow("-30: a thick outline hides the fill") << -30.0f << false << true;
        QTest::newRow("30: only a thick outline") << 30.0f << false << true;
    }

    void textRender()
    {
        QFETCH(float, strokeWidth);
        QFETCH(bool, filled);
        QFETCH(bool, outlined);
        const StyledText text(QStringLiteral("HW"), testFont(48), Qt::red, strokeWidth, Qt::blue);
        const QSizeF size = text.size();
        const QImage image = CGImageWithSize(text, size);
        // The image size is the text's size truncated to whole pixels.
        QCOMPARE(image.size(), QSize(int(size.width()), int(size.height())));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        const ColourCount count = countColours(image);
        // A colour counts as present with more than 20 clearly red or blue pixels.
        QCOMPARE(count.fill > 20, filled);
        QCOMPARE(count.stroke > 20, outlined);

        // Nothing of it falls outside its box: drawn with room all round, it
        // leaves no more ink.
        QImage roomy(image.width() + 100, image.height() + 100, QImage::Format_ARGB32_Premultiplied);
        roomy.fill(Qt::transparent);
        QPainter painter(&roomy);
        // Drawn at (50, 50) on the larger canvas, the text has 50 pixels of room on every side.
        text.drawAt(painter, QPointF(50, 50));
        painter.end();
        // Sums alpha over every pixel as a measure of how much ink a picture holds.
        const auto ink = [](const QImage &picture) {
            qint64 sum = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    sum += qAlpha(picture.pixel(x, y));
            return sum;
        };
        // The fitted image must keep at least 99% of the ink that the roomy canvas gets, so
        // clipping at the box loses almost nothing.
        QVERIFY2(ink(image) >= ink(roomy) * 0.99, qPrintable(QStringLiteral("%1 of %2").arg(ink(image)).arg(ink(roomy))));
        // The box starts where the ink does: the outline of the H's stem.
        int left = image.width();
        // Each hit shrinks the inner bound, so left ends at the smallest column that holds any
        // alpha.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < left; ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    left = x;
        // Only thick outlines are checked: their ink must begin within two pixels of the box's
        // left edge, so the box leaves no wide empty margin before the outline.
        QVERIFY2(left <= 2 || !outlined || std::abs(strokeWidth) < 10, qPrintable(QString::number(left)));
    }

    void textSizesArePixels()
    {
        // A 24-point text is as tall as a 24-pixel font, whatever the dpi.
        QFont pixels(QStringLiteral("DejaVu Sans"));
        // A size of 24 pixels, which does not depend on screen dpi, is the reference for the
        // 24-point text.
        pixels.setPixelSize(24);
        const StyledText text(QStringLiteral("Text Watermark"), testFont(24), Qt::gray, 0.0f, Qt::black);
        QCOMPARE(text.size().height(), QFontMetricsF(pixels).height());
        QCOMPARE(text.size().width(), QFontMetricsF(pixels).horizontalAdvance(text.string));

        // At 57.6 points (24 x 2.4) the text scales with the size.
        StyledText big = text;
        // 57.6 / 24 = 2.4, and the width ratio must be within 0.05 of it.
        big.font.setPointSizeF(57.6);
        QVERIFY(qAbs(big.size().width() / text.size().width() - 2.4) < 0.05);
    }
};

RQ_GUI_TEST_MAIN(TestRendering)
#include "tst_rendering.moc"
