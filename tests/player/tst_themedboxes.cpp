/*
 * Renders the themed gradient boxes off screen and checks pixels down the middle column against
 * expected colours. It then checks how CustomTextFieldCell splits a rect between text and a square
 * info button. PlayerGradientBox is unflipped and lighter at the top. MainGradientBox is flipped
 * and has a line on its top and bottom rows.
 */
#include "common/TestImages.h"
#include "common/TestMain.h"

#include "player/CustomTextFieldCell.h"
#include "player/MainGradientBox.h"
#include "player/PlayerGradientBox.h"

#include <QImage>
#include <QToolButton>

using TestImages::near;

class TestThemedBoxes : public QObject
{
    Q_OBJECT

    static QImage grab(QWidget &box)
    {
        // A fixed 120 by 40 size keeps the sampled positions valid. RGB32 drops alpha, so pixel()
        // values compare as plain colours.
        box.resize(120, 40);
        return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void playerBox()
    {
        PlayerGradientBox box;
        QVERIFY(!box.isFlipped());
        const QImage image = grab(box);
        const int h = image.height();
        // A dark line only on the lowest row.
        QVERIFY(near(image.pixel(60, h - 1), QColor(100, 110, 120)));
        // The upper edge: white at 30 % over the gradient's light end.
        const QColor light(172, 184, 195);
        // Blends 70 % of the light end with 30 % white: 172, 184, 195 give 196, 205, 213 after
        // truncation.
        const QColor topExpected(int(light.red() * 0.7 + 255 * 0.3), int(light.green() * 0.7 + 255 * 0.3),
                                 int(light.blue() * 0.7 + 255 * 0.3));
        QVERIFY2(near(image.pixel(60, 0), topExpected, 4), qPrintable(QColor(image.pixel(60, 0)).name()));
        // Lighter at the top than at the bottom: the starting colour is at the bottom.
        QVERIFY(qGray(image.pixel(60, 2)) > qGray(image.pixel(60, h - 3)));
        QVERIFY(near(image.pixel(60, h - 3), QColor(131, 145, 157), 6));
    }

    void mainBox()
    {
        MainGradientBox box;
        QVERIFY(box.isFlipped());
        const QImage image = grab(box);
        const int h = image.height();
        QVERIFY(near(image.pixel(60, 0), QColor(156, 166, 178)));
        QVERIFY(near(image.pixel(60, h - 1), QColor(131, 140, 149)));
        // White at 30 % on the row below the top line.
        const QColor start(210, 214, 223);
        // Row 1 carries the 30 % white, so it is lighter than row 3, which sits near the
        // gradient's start colour.
        QVERIFY(qGray(image.pixel(60, 1)) > qGray(image.pixel(60, 3)));
        QVERIFY(near(image.pixel(60, 3), start, 6));
        QVERIFY(near(image.pixel(60, h - 3), QColor(181, 183, 193), 6));
    }

    void infoButtonFrames_data()
    {
        QTest::addColumn<QRectF>("cell");
        QTest::addColumn<QRectF>("button");
        QTest::addColumn<QRectF>("text");
        // The button is a 36 px square flush with the cell's right edge, whatever the cell height,
        // so 100 − 36 gives 64. The text takes the rest. In the narrow row the button starts at 5
        // + 30 − 36 = −1, and the text width of 30 − 36 stops at 0.
        QTest::newRow("100x22") << QRectF(0, 0, 100, 22) << QRectF(64, 0, 36, 36) << QRectF(0, 0, 64, 22);
        QTest::newRow("100x50") << QRectF(0, 0, 100, 50) << QRectF(64, 0, 36, 36) << QRectF(0, 0, 64, 50);
        QTest::newRow("narrow") << QRectF(5, 2, 30, 22) << QRectF(-1, 2, 36, 36) << QRectF(5, 2, 0, 22);
    }

    void infoButtonFrames()
    {
        QFETCH(QRectF, cell);
        QFETCH(QRectF, button);
        QFETCH(QRectF, text);
        QCOMPARE(CustomTextFieldCell::buttonFrame(cell), button);
        QCOMPARE(CustomTextFieldCell::textFrame(cell), text);
    }

    void infoButtonFollowsTheField()
    {
        CustomTextFieldCell field;
        field.resize(200, 36);
        field.show();
        QVERIFY(field.button());
        // 200 − 36 = 164, the same rule as buttonFrame.
        QCOMPARE(field.button()->geometry(), QRect(164, 0, 36, 36));
        QVERIFY(!field.button()->icon().isNull());
        CustomTextFieldCell plain(nullptr, false);
        // Built with false as the second argument, the field has no button.
        QVERIFY(!plain.button());
    }
};

RQ_TEST_MAIN(TestThemedBoxes)
#include "tst_themedboxes.moc"
