#include "common/TestMain.h"

#include "platform/PanelPlacement.h"

class TestPanelPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QList<QRect>>("anchors");
        QTest::addColumn<QList<QRect>>("above");
        QTest::addColumn<QPoint>("topLeft");
        const QRect main(0, 0, 800, 600);
        const QRect queue(812, 0, 440, 670);
        QTest::newRow("beside the rightmost window") << QList<QRect>{main, queue} << QList<QRect>{} << QPoint(1262, 0);
        QTest::newRow("under the panel placed before")
            << QList<QRect>{main, queue} << QList<QRect>{QRect(1262, 0, 280, 320)} << QPoint(1262, 330);
        QTest::newRow("a panel left of the column does not count")
            << QList<QRect>{main, queue} << QList<QRect>{QRect(100, 0, 280, 320)} << QPoint(1262, 0);
        QTest::newRow("kept on screen at the right")
            << QList<QRect>{QRect(1500, 50, 400, 300)} << QList<QRect>{} << QPoint(1920 - 280, 50);
        QTest::newRow("no room below: back to the top")
            << QList<QRect>{main} << QList<QRect>{QRect(810, 0, 280, 900)} << QPoint(810, 0);
    }

    void placement()
    {
        QFETCH(QList<QRect>, anchors);
        QFETCH(QList<QRect>, above);
        QFETCH(QPoint, topLeft);
        QCOMPARE(PanelPlacement::placement(anchors, above, QSize(280, 320), QRect(0, 0, 1920, 1080)), topLeft);
    }
};

RQ_TEST_MAIN(TestPanelPlacement)
#include "tst_panelplacement.moc"
