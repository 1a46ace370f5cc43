/*
 * Checks PanelPlacement::placement. It takes the anchor windows, the panels placed so far, the new
 * panel's size and the screen's available rectangle, and returns the new panel's top-left. The
 * table cases fix exact results. The second test places an inspector and then a second panel,
 * adding each frame to the placed list, so the second placement must avoid the first.
 */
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
        // The queue starts 12 points to the right of the main window.
        const QRect main(0, 0, 800, 600);
        const QRect queue(812, 0, 440, 670);
        // With a 280 x 320 panel, the queue's right edge is at 812 + 440 = 1252, and the panel
        // goes 10 past it, at 1262.
        QTest::newRow("beside the rightmost window") << QList<QRect>{main, queue} << QList<QRect>{} << QPoint(1262, 0);
        // The panel placed before ends at y 320, so the new one stacks 10 below it, at 330, in the
        // same column.
        QTest::newRow("under the panel placed before")
            << QList<QRect>{main, queue} << QList<QRect>{QRect(1262, 0, 280, 320)} << QPoint(1262, 330);
        QTest::newRow("a panel left of the column does not count")
            << QList<QRect>{main, queue} << QList<QRect>{QRect(100, 0, 280, 320)} << QPoint(1262, 0);
        // The window ends at 1900, which leaves 20 of the 1920 width; that is too little for 280,
        // so the panel goes to 1500 - 280 - 10 = 1210, level with the window's top at 50.
        QTest::newRow("no room at the right: left of the window")
            << QList<QRect>{QRect(1500, 50, 400, 300)} << QList<QRect>{} << QPoint(1210, 50);
        // The panel in the column is 900 tall, which leaves 180 of 1080 below it; the new panel
        // goes right of it instead, at 810 + 280 + 10 = 1100.
        QTest::newRow("the column full: beside the panel in it")
            << QList<QRect>{main} << QList<QRect>{QRect(810, 0, 280, 900)} << QPoint(1100, 0);
    }

    void placement()
    {
        QFETCH(QList<QRect>, anchors);
        QFETCH(QList<QRect>, above);
        QFETCH(QPoint, topLeft);
        QCOMPARE(PanelPlacement::placement(anchors, above, QSize(280, 320), QRect(0, 0, 1920, 1080)), topLeft);
    }

    // The main window, its queue below or beside it, the inspector and then
    // the text or the image panel, on the same screen at 1x, 1.5x and 2x:
    // each panel stays on the screen and clear of the other.
    void panelsOpenBesideEachOther_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("queue");
        QTest::addColumn<bool>("besideTheWindows");
        const QRect main(20, 20, 800, 594);
        // Only at 1x does the queue fit beside the main window. In the other rows it sits below,
        // and panels need only stay on the screen and clear of each other.
        QTest::newRow("1600x1200 at 1x") << QRect(0, 0, 1600, 1200) << QRect(831, 20, 440, 594) << true;
        QTest::newRow("at 1.5x") << QRect(0, 0, 1066, 800) << QRect(20, 625, 800, 174) << false;
        QTest::newRow("at 2x") << QRect(0, 0, 800, 600) << QRect(0, 380, 800, 220) << false;
        QTest::newRow("2560x1600 at 2x") << QRect(0, 0, 1280, 800) << QRect(20, 625, 800, 174) << false;
    }

    void panelsOpenBesideEachOther()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, queue);
        QFETCH(bool, besideTheWindows);
        const QList<QRect> anchors{QRect(20, 20, 800, 594), queue};
        const QSize inspector(364, 391);
        // Each second-panel size starts with an empty list, so the inspector is always placed
        // first.
        for (const QSize watermarkPanel : {QSize(288, 209), QSize(300, 380)}) {
            QList<QRect> panels;
            for (const QSize size : {inspector, watermarkPanel}) {
                // The frame is built from the returned top-left and the size, then appended to
                // panels so the next placement must avoid it.
                const QRect frame(PanelPlacement::placement(anchors, panels, size, screen), size);
                const QString where =
                    QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(size.width()).arg(size.height());
                QVERIFY2(screen.contains(frame), qPrintable(where));
                for (const QRect &other : std::as_const(panels))
                    QVERIFY2(!frame.intersects(other), qPrintable(where));
                if (besideTheWindows) {
                    for (const QRect &window : anchors)
                        QVERIFY2(!frame.intersects(window), qPrintable(where));
                }
                panels << frame;
            }
        }
    }
};

RQ_TEST_MAIN(TestPanelPlacement)
#include "tst_panelplacement.moc"
