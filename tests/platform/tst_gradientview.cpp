/*
 * Renders GradientView offscreen with grab and samples pixel colours at known rows and columns.
 * The data-driven edges test uses the same settings on a flipped box, which is the plain
 * GradientView, and on an UnflippedBox. This shows that "top" and "bottom" borders and insets land
 * on opposite screen edges depending on isFlipped. Colours are compared with TestImages::near at a
 * tolerance of 4 to absorb gradient rounding.
 */
#include "common/TestImages.h"
#include "common/TestMain.h"

#include "platform/GradientView.h"

namespace {

// Overrides only isFlipped, so the paint code takes the other orientation while every other
// setting stays the same.
class UnflippedBox : public GradientView
{
public:
    bool isFlipped() const override { return false; }
};

} // namespace

class TestGradientView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Where the "top" and "bottom" settings land on screen.
    void edges_data()
    {
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<bool>("bottomBorder");
        QTest::addColumn<QColor>("upperRow");
        // The second row is the inset line blended over the fill. Flipped, it is the top inset,
        // white at 0.5 over grey 200: 200 + (255 - 200) * 0.5 = 227.5, so 227.
        QTest::addColumn<QColor>("secondRow");
        QTest::addColumn<QColor>("lowestRow");
        // Row 50 of 101 sits halfway along the gradient, so it shows (200 + 100) / 2 = 150.
        QTest::addColumn<QColor>("middle");
        // Starting colour 200 grey, ending 100 grey; top border red, bottom border
        // blue; insets white at 0.5 (top) and 1.0 (bottom).
        QTest::newRow("flipped, both borders") << true << true << QColor(255, 0, 0) << QColor(227, 227, 227)
                                               << QColor(0, 0, 255) << QColor(150, 150, 150);
        // Unflipped, the blue bottom border takes row 0 and the red top border takes the lowest
        // row. The bottom inset, white at alpha 1.0, gives a pure white second row.
        QTest::newRow("unflipped, both borders") << false << true << QColor(0, 0, 255) << QColor(255, 255, 255)
                                                 << QColor(255, 0, 0) << QColor(150, 150, 150);
        // With no bottom border, row 0 shows the full white inset and row 1 already shows the
        // ending grey, 100.
        QTest::newRow("unflipped, no bottom border") << false << false << QColor(255, 255, 255)
                                                     << QColor(100, 100, 100) << QColor(255, 0, 0)
                                                     << QColor(150, 150, 150);
    }

    void edges()
    {
        QFETCH(bool, flipped);
        QFETCH(bool, bottomBorder);
        QFETCH(QColor, upperRow);
        QFETCH(QColor, secondRow);
        QFETCH(QColor, lowestRow);
        QFETCH(QColor, middle);

        std::unique_ptr<GradientView> box(flipped ? new GradientView : new UnflippedBox);
        // A height of 101 puts row 50 exactly midway between rows 0 and 100.
        box->resize(60, 101);
        box->setHasGradient(true);
        box->setHasTopBorder(true);
        box->setHasBottomBorder(bottomBorder);
        box->setFillStartingColor(QColor(200, 200, 200));
        box->setFillEndingColor(QColor(100, 100, 100));
        box->setTopBorderColor(Qt::red);
        box->setBottomBorderColor(Qt::blue);
        box->setTopInsetAlpha(0.5f);
        box->setBottomInsetAlpha(1.0f);
        const QImage shot = box->grab().toImage();
        QVERIFY2(TestImages::near(shot.pixelColor(30, 0), upperRow, 4), qPrintable(shot.pixelColor(30, 0).name()));
        QVERIFY2(TestImages::near(shot.pixelColor(30, 1), secondRow, 4), qPrintable(shot.pixelColor(30, 1).name()));
        QVERIFY2(TestImages::near(shot.pixelColor(30, 100), lowestRow, 4), qPrintable(shot.pixelColor(30, 100).name()));
        QVERIFY2(TestImages::near(shot.pixelColor(30, 50), middle, 4), qPrintable(shot.pixelColor(30, 50).name()));
    }

    void solidFillWithoutGradient()
    {
        GradientView box;
        box.resize(20, 20);
        box.setHasGradient(false);
        box.setHasFillColor(true);
        box.setFillColor(QColor(10, 20, 30));
        box.setHasTopBorder(false);
        box.setHasBottomBorder(false);
        // With the gradient off and a fill colour on, the centre pixel is compared exactly, with
        // no tolerance.
        QCOMPARE(box.grab().toImage().pixelColor(10, 10), QColor(10, 20, 30));
    }
};

RQ_TEST_MAIN(TestGradientView)
#include "tst_gradientview.moc"
