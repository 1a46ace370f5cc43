#include "common/TestMain.h"

#include "platform/LanczosScale.h"

#include <QImage>

#include <cmath>
#include <limits>

namespace {

// A small image with every channel and alpha varying, in the given format.
QImage patterned(int width, int height, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13 + 7) % 256,
                                       (x * 29 + y * 53 + 40) % 256));
    return image.convertToFormat(format);
}

// Left part opaque white, the rest fully transparent.
QImage whiteThenTransparent(int width, int height, int opaqueColumns)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < opaqueColumns; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
    return image;
}

} // namespace

class TestImageFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QCOMPARE(LanczosScale::scaledSize(input, scale), expected);
        const QImage source = input.isEmpty() ? QImage() : patterned(input.width(), input.height());
        const QImage result = LanczosScale::scale(source, scale);
        QCOMPARE(result.size(), expected.isEmpty() ? QSize(0, 0) : expected);
        QCOMPARE(result.isNull(), expected.isEmpty());
        if (!result.isNull())
            QCOMPARE(result.format(), QImage::Format_ARGB32_Premultiplied);
    }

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

        const QImage source = patterned(23, 11);
        const QImage bytes = LanczosScale::scale(source, 0.6);
        const QImage floats = LanczosScale::scale(source, 0.6, QImage::Format_RGBA32FPx4_Premultiplied);
        QCOMPARE(floats.format(), QImage::Format_RGBA32FPx4_Premultiplied);
        QCOMPARE(floats.size(), bytes.size());
        QCOMPARE(floats.convertToFormat(QImage::Format_ARGB32_Premultiplied), bytes);
    }
};

RQ_TEST_MAIN(TestImageFilters)
#include "tst_imagefilters.moc"
