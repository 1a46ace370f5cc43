/*
 * Tests WatermarkGraph, which builds the ffmpeg filter graph that draws a PNG watermark over a
 * video at a given x:y. Data-driven slots compare the exact graph text across rotation,
 * upright-frame, non-square-pixel and number-formatting cases. Separate checks cover locale-free
 * number text and the two levels of escaping applied to the movie path. A last test runs the real
 * ffmpeg through Fixtures::runFfmpeg and reads back pixels from the rendered frame.
 */
#include "common/Fixtures.h"
#include "common/GuiTestMain.h"

#include "core/WatermarkGraph.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <limits>

class TestWatermarkGraph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void graphByRotation_data()
    {
        QTest::addColumn<qint64>("rotation");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QString>("graph");
        // In the rotated template, %1 takes the turn step, and the overlay reads the [rotate]
        // label instead of [in].
        const QString plain = QStringLiteral("movie=/tmp/P.png:f=png_pipe [watermark]; [in][watermark] overlay=");
        const QString turned = QStringLiteral("movie=/tmp/P.png:f=png_pipe [watermark]; [in] %1 [rotate]; [rotate][watermark] overlay=");
        const QPointF p(24.0, 12.5);
        // The x of 24.0 must print as "24", with no trailing ".0".
        const QString xy = QStringLiteral("24:12.5,format=yuv420p [out]");

        // The frame as the file stores it: the table's rotation step.
        QTest::newRow("90 turns clockwise") << qint64(90) << false << p << turned.arg("transpose=1") + xy;
        QTest::newRow("180 turns half") << qint64(180) << false << p << turned.arg("vflip,hflip") + xy;
        QTest::newRow("270 turns counter-clockwise") << qint64(270) << false << p << turned.arg("transpose=2") + xy;
        QTest::newRow("-90 turns counter-clockwise") << qint64(-90) << false << p << turned.arg("transpose=2") + xy;
        // No step for -180, -270, 360 or 45: only 90, 180, 270 and -90 are expected to map to a
        // turn, so the angle is not reduced modulo 360.
        for (qint64 r : {0, -180, -270, 360, 45})
            QTest::addRow("%lld has no step", r) << r << false << p << plain + xy;

        // ffmpeg already turned the frame upright: never a second turn.
        for (qint64 r : {90, 180, 270, -90, 0})
            QTest::addRow("%lld upright", r) << r << true << p << plain + xy;

        // A negative x passes through as is.
        QTest::newRow("negative and whole numbers") << qint64(0) << true << QPointF(-3.25, 24.0)
                                                    << plain + QStringLiteral("-3.25:24,format=yuv420p [out]");
        // Every digit given is kept, so a fixed six-digit precision would fail this row.
        QTest::newRow("fractions") << qint64(0) << true << QPointF(1528.0000000001, 0.1)
                                   << plain + QStringLiteral("1528.0000000001:0.1,format=yuv420p [out]");
        // Plain decimals are required for both tiny and huge values, since the expected text has
        // no exponent form.
        QTest::newRow("tiny values, no exponent") << qint64(0) << true << QPointF(1e-7, -2.5e-6)
                                                  << plain + QStringLiteral("0.0000001:-0.0000025,format=yuv420p [out]");
        QTest::newRow("large values, no exponent") << qint64(0) << true << QPointF(1e21, 0.0)
                                                   << plain + QStringLiteral("1000000000000000000000:0,format=yuv420p [out]");
    }

    void graphByRotation()
    {
        QFETCH(qint64, rotation);
        QFETCH(bool, upright);
        QFETCH(QPointF, position);
        QFETCH(QString, graph);
        // The four-argument call relies on the later parameters' defaults.
        QCOMPARE(WatermarkGraph::filterGraph(QStringLiteral("/tmp/P.png"), rotation, position, upright), graph);
    }

    // A picture of non-square pixels is scaled to square ones before the
    // overlay, after any turn.
    void graphAtSquarePixels_data()
    {
        QTest::addColumn<qint64>("rotation");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QString>("picture");
        QTest::newRow("upright") << qint64(90) << true
                                 << " [watermark]; [in] scale=1024:576,setsar=1 [picture]; [picture][watermark] overlay=";
        QTest::newRow("turned first") << qint64(90) << false
                                      << " [watermark]; [in] transpose=1,scale=1024:576,setsar=1 [rotate]; [rotate][watermark] overlay=";
    }

    void graphAtSquarePixels()
    {
        QFETCH(qint64, rotation);
        QFETCH(bool, upright);
        QFETCH(QString, picture);
        // The size is used as given for scale, even after a 90° turn. The scale and setsar steps
        // join the turn's chain; with no turn, their output is labelled [picture].
        QCOMPARE(WatermarkGraph::filterGraph(QStringLiteral("/tmp/P.png"), rotation, QPointF(24, 12.5), upright,
                                             WatermarkGraph::outputSteps(), QSize(1024, 576)),
                 QStringLiteral("movie=/tmp/P.png:f=png_pipe") + picture + QStringLiteral("24:12.5,format=yuv420p [out]"));
    }

    void numberTextIsLocaleFree()
    {
        // Under a German default locale, locale-aware formatting would give "1234,5". The saved
        // locale is restored before the remaining checks.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(WatermarkGraph::numberText(1234.5), QStringLiteral("1234.5"));
        QLocale::setDefault(saved);
        // Negative zero keeps its sign. NaN and infinity yield empty text rather than a number.
        QCOMPARE(WatermarkGraph::numberText(-0.0), QStringLiteral("-0"));
        QVERIFY(WatermarkGraph::numberText(std::numeric_limits<double>::quiet_NaN()).isEmpty());
        QVERIFY(WatermarkGraph::numberText(std::numeric_limits<double>::infinity()).isEmpty());
    }

    void escaping_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("escaped");
        // Hyphens, dots, digits and mixed case need no escaping.
        QTest::newRow("ordinary path unchanged")
            << QStringLiteral("/tmp/vw-1a2B/Renquil-0F8D2C1E-0000-4000-8000-00000000ABCD.png")
            << QStringLiteral("/tmp/vw-1a2B/Renquil-0F8D2C1E-0000-4000-8000-00000000ABCD.png");
        QTest::newRow("blanks and letters beyond ASCII unchanged")
            << QStringLiteral("/tmp/my files/été/w.png") << QStringLiteral("/tmp/my files/été/w.png");
        // One backslash at the option level, doubled at the graph level.
        QTest::newRow("colon") << QStringLiteral("/a:b") << QStringLiteral("/a\\\\:b");
        QTest::newRow("equals") << QStringLiteral("/a=b") << QStringLiteral("/a\\\\=b");
        // At the option level the quote becomes \'. The graph level then escapes both the
        // backslash and the quote, giving three backslashes before the quote.
        QTest::newRow("quote") << QStringLiteral("/a'b") << QStringLiteral("/a\\\\\\'b");
        // The option level gives two backslashes, and the graph level doubles each one, giving
        // four.
        QTest::newRow("backslash") << QStringLiteral("/a\\b") << QStringLiteral("/a\\\\\\\\b");
        // These characters matter only to the graph parser, so each gets a single backslash.
        QTest::newRow("graph characters")
            << QStringLiteral("/a,b;c[d]e") << QStringLiteral("/a\\,b\\;c\\[d\\]e");
    }

    void escaping()
    {
        QFETCH(QString, path);
        QFETCH(QString, escaped);
        QCOMPARE(WatermarkGraph::escapeMoviePath(path), escaped);
    }

    // The real ffmpeg finds the PNG through the escaped path and draws it at x:y.
    void ffmpegReadsTheGraph_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("plain");
        // The folder is created on disk with these characters, so a wrong escape makes ffmpeg miss
        // the PNG or fail to parse the graph.
        QTest::newRow("every special character") << QStringLiteral("a:b,c;d[e]f'g\\h=i é");
        QTest::newRow("quotes only") << QStringLiteral("it's 'here'");
        QTest::newRow("a numbered-image pattern") << QStringLiteral("take %d");
    }

    void ffmpegReadsTheGraph()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(folder));
        const QString dir = QDir(root.path()).filePath(folder);
        const QString png = QDir(dir).filePath(QStringLiteral("w.png"));
        // The mark is 8×6 red pixels, so at (20, 10) it covers x 20–27 and y 10–15.
        QImage mark(8, 6, QImage::Format_ARGB32);
        mark.fill(QColor(255, 0, 0));
        QVERIFY(mark.save(png));

        const QString out = QDir(root.path()).filePath(QStringLiteral("frame.png"));
        const QString graph = WatermarkGraph::filterGraph(png, 0, QPointF(20, 10.0));
        QString error;
        // The lavfi colour source gives a 64×48 blue clip; only one frame is written.
        QVERIFY2(Fixtures::runFfmpeg({"-f", "lavfi", "-i", "color=c=blue:s=64x48:d=0.04", "-vf", graph,
                                      "-frames:v", "1", out},
                                     &error),
                 qPrintable(error));
        const QImage frame(out);
        QCOMPARE(frame.size(), QSize(64, 48));
        // (23, 12) lies inside the mark, and (10, 30) lies well outside it. The loose thresholds
        // allow for colour shifts from the yuv420p conversion.
        const QColor inside = frame.pixelColor(23, 12);
        const QColor outside = frame.pixelColor(10, 30);
        QVERIFY2(inside.red() > 200 && inside.blue() < 60, qPrintable(inside.name()));
        QVERIFY2(outside.blue() > 200 && outside.red() < 60, qPrintable(outside.name()));
        // The corner lands at (20, 10).
        QVERIFY(frame.pixelColor(18, 12).blue() > 200);
        QVERIFY(frame.pixelColor(23, 8).blue() > 200);
    }
};

RQ_GUI_TEST_MAIN(TestWatermarkGraph)
#include "tst_watermarkgraph.moc"
