/*
 * Tests for the two on-screen watermark views, CustomImageView and CustomTextView, each placed as
 * a child of the overlay inside an OverlayHost. Before every test, init clears both stored
 * positions and shows a fresh host; cleanup destroys it and restores the C locale. Tests drive a
 * view either with real Qt mouse events through Pointer or with direct calls such as mouseDown and
 * mouseEntered. They then check the frame, which counts y upward from the overlay's bottom, along
 * with the widget geometry, the action state, the cursor, the watermarkResized signal and the
 * position text kept in Settings.
 */
#include "common/OverlayHost.h"
#include "common/TestMain.h"

#include "core/BorderlessWindow.h"
#include "platform/Settings.h"
#include "platform/SizeText.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/SettingsExtensions.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>

#include <cmath>
#include <memory>

using namespace PlacementGeometry;

namespace {

QImage solidImage(int w, int h, QColor color)
{
    // The premultiplied format matches what the drawing test converts away from when it reads
    // straight colour and alpha.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

bool sameNumber(double a, double b)
{
    // `==` alone treats -0.0 and 0.0 as equal, so the sign bit is compared too; the tests need
    // this because a negative zero is stored differently from a positive one. A NaN never compares
    // equal here.
    return a == b && std::signbit(a) == std::signbit(b);
}

// Drives a view with Qt mouse events given in the overlay's widget
// coordinates (y downward), as a user's pointer would.
struct Pointer {
    CustomView *view;

    // Converts overlay coordinates to the view's own coordinates. For a view at (300, 250), the
    // overlay point (496, 253) becomes the local point (196, 3).
    QPoint local(QPoint overlayPoint) const { return overlayPoint - view->pos(); }
    void press(QPoint p) { QTest::mousePress(view, Qt::LeftButton, {}, local(p)); }
    void move(QPoint p)
    {
        // The buttons argument holds Qt::LeftButton, so the view receives this move as part of a
        // drag and not as a hover.
        QMouseEvent event(QEvent::MouseMove, QPointF(local(p)), view->mapToGlobal(QPointF(local(p))),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void release(QPoint p) { QTest::mouseRelease(view, Qt::LeftButton, {}, local(p)); }
    void drag(QPoint from, QPoint to, int steps = 4)
    {
        press(from);
        for (int i = 1; i <= steps; ++i)
            move(from + (to - from) * i / steps);
        release(to);
    }
};

} // namespace

class TestCustomView : public QObject
{
    Q_OBJECT

    // The preview's window with the overlay as its child, as the main window has it.
    std::unique_ptr<OverlayHost> host;
    // QPointer becomes null once the host, which owns the overlay, is destroyed in cleanup.
    QPointer<BorderlessWindow> overlay;

private Q_SLOTS:
    void init()
    {
        // Removing both keys makes each test start from the registered defaults, so earlier tests
        // cannot leak a position into later ones.
        Settings::standard().removeObject(RQImageWatermarkPosition);
        Settings::standard().removeObject(RQTextWatermarkPosition);
        host = std::make_unique<OverlayHost>();
        overlay = host->overlay;
        host->show();
        // Waiting for exposure makes geometry and grab() reflect a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }

    void cleanup()
    {
        host.reset();
        // Some tests switch the default locale to German; resetting it here keeps later tests on
        // the C locale.
        QLocale::setDefault(QLocale::c());
    }

    void startsEmptyAndOutside()
    {
        CustomImageView image(overlay.data());
        CustomTextView text(overlay.data());
        // Both kinds are checked through the CustomView base, so the shared starting state is
        // tested once for each.
        for (CustomView *view : {static_cast<CustomView *>(&image), static_cast<CustomView *>(&text)}) {
            QVERIFY(view->frame() == Rect{});
            QCOMPARE(view->currentAction(), int(ActionOutside));
            QCOMPARE(view->alpha(), 1.0);
            QCOMPARE(view->ratio(), 0.0);
            QCOMPARE(view->imageSize(), QSizeF(0, 0));
        }
        QVERIFY(image.hasDiagonalCursors());
        QVERIFY(!text.hasDiagonalCursors());
        // Restoring the registered default stores nothing.
        QVERIFY(!Settings::standard().hasStoredValue(RQImageWatermarkPosition));
        QVERIFY(!Settings::standard().hasStoredValue(RQTextWatermarkPosition));
    }

    // One drag of the top-right handle with Qt mouse events, end to end.
    void cornerDragResizesKeepingTheAspect()
    {
        CustomImageView view(overlay.data());
        view.setRatio(2.4);
        view.setImageRep(solidImage(200, 100, Qt::red));
        view.setFrameOrigin(QPointF(300, 100));
        // The overlay is 800 by 450 and the frame counts y upward from its bottom: 450 - 100 - 100
        // = 250 is the widget's top.
        QCOMPARE(view.geometry(), QRect(300, 250, 200, 100));
        QSignalSpy resized(&view, &CustomView::watermarkResized);

        Pointer pointer{&view};
        // The top-right square, 3 pixels in from the corner.
        pointer.press(QPoint(496, 253));
        // The press at overlay (496, 253) is local (196, 3), inside the top-right handle square of
        // the 200 by 100 view, so it starts a resize rather than a move.
        QCOMPARE(view.currentAction(), int(ActionResizing));
        QCOMPARE(view.currentHandle(), int(HandleTopRight));
        QCOMPARE(view.cursor().shape(), Qt::BitmapCursor);
        // Four moves of 10 points each end at dx = 40. The width grows from 200 to 240, and the
        // 2:1 aspect of the bitmap sets the height to 120.
        for (int dx = 10; dx <= 40; dx += 10)
            pointer.move(QPoint(496 + dx, 253));
        // While dragging, the same pixels are shown at the new size.
        QCOMPARE(view.watermark().size(), QSizeF(240, 120));
        // No watermarkResized signal is emitted during the drag; the single one comes on release.
        QCOMPARE(resized.count(), 0);
        pointer.release(QPoint(536, 253));

        // The bottom-left corner stayed put; the aspect holds.
        QVERIFY(view.frame() == (Rect{300, 100, 240, 120}));
        // With the bottom-left kept at (300, 100), the widget top is 450 - 100 - 120 = 230.
        QCOMPARE(view.geometry(), QRect(300, 230, 240, 120));
        QCOMPARE(resized.count(), 1);
        QCOMPARE(resized.first().first().value<CustomView *>(), &view);
        // The image size is the frame size times the ratio set above, 2.4.
        QCOMPARE(view.imageSize(), QSizeF(240 * 2.4, 120 * 2.4));
        // Nearer the right edge (260 against 300), nearer the bottom.
        QVERIFY(sameNumber(view.imagePos().width(), -(1.0 - 540.0 / 800.0)));
        QVERIFY(sameNumber(view.imagePos().height(), 100.0 / 450.0));
        QCOMPARE(SettingsExtensions::positionForKey(RQImageWatermarkPosition), view.imagePos());
        QCOMPARE(view.currentAction(), int(ActionInside));
    }

    void resizePastTheCornerEndsFlushAndAnchoredThere()
    {
        CustomImageView view(overlay.data());
        view.setImageRep(solidImage(200, 100, Qt::red));
        view.setFrameOrigin(QPointF(500, 300));
        Pointer pointer{&view};
        // Drag the top-right handle far beyond the overlay's top-right corner.
        pointer.drag(QPoint(696, 53), QPoint(900, -50));
        const Rect f = view.frame();
        QCOMPARE(f.maxX(), 800.0);
        QCOMPARE(f.maxY(), 450.0);
        // A negative zero on an axis records that the view sits flush against the right or top
        // edge, as the negative value in the corner-drag test records nearness to the right edge.
        QVERIFY(std::signbit(view.imagePos().width()) && view.imagePos().width() == 0.0);
        QVERIFY(std::signbit(view.imagePos().height()) && view.imagePos().height() == 0.0);
        QCOMPARE(Settings::standard().stringForKey(RQImageWatermarkPosition), QStringLiteral("{-0, -0}"));
        // Released outside the view: drawn plain.
        QCOMPARE(view.currentAction(), int(ActionOutside));
    }

    void resizeStopsAtTheMinimum()
    {
        CustomImageView view(overlay.data());
        view.setImageRep(solidImage(200, 100, Qt::red));
        view.setFrameOrigin(QPointF(300, 100));
        Pointer pointer{&view};
        // The bottom-right handle dragged far past the top-left corner.
        pointer.drag(QPoint(496, 346), QPoint(100, 100));
        // The vertical motion leads here: the height stops at 16 points.
        QCOMPARE(view.frame().height, 16.0);
        // The width follows the 2:1 aspect from the 16-point height.
        QCOMPARE(view.frame().width, 32.0);
        QVERIFY(std::isfinite(view.imagePos().width()) && std::isfinite(view.imagePos().height()));
    }

    void bodyDragMovesWithinTheBand()
    {
        CustomImageView view(overlay.data());
        view.setImageRep(solidImage(200, 100, Qt::red));
        view.setFrameOrigin(QPointF(100, 100));
        QSignalSpy resized(&view, &CustomView::watermarkResized);
        Pointer pointer{&view};
        // Overlay (200, 300) is local (100, 50), the centre of the 200 by 100 view, well away from
        // every handle.
        pointer.press(QPoint(200, 300));
        QCOMPARE(view.currentAction(), int(ActionMoving));
        QCOMPARE(view.cursor().shape(), Qt::ClosedHandCursor);
        pointer.move(QPoint(250, 280));
        // The pointer moved +50 on x and 20 up the screen, and up the screen is +y in frame
        // coordinates, so the frame moves from (100, 100) to (150, 120).
        QVERIFY(view.frame() == (Rect{150, 120, 200, 100}));
        // Beyond the band on x the view stops at the left edge, on that axis
        // only.
        pointer.move(QPoint(-40, 270));
        // x would be 100 - 240 = -140 and is held at 0; y still follows the 30-point rise to 130.
        QVERIFY(view.frame() == (Rect{0, 130, 200, 100}));
        pointer.release(QPoint(-40, 270));
        QCOMPARE(resized.count(), 0);
        // A positive zero on x means the view is anchored to the left edge, in contrast with the
        // -0 of the flush top-right case.
        QVERIFY(sameNumber(view.imagePos().width(), 0.0));
        QVERIFY(sameNumber(view.imagePos().height(), 130.0 / 450.0));
        // Released outside the view.
        QCOMPARE(view.currentAction(), int(ActionOutside));
    }

    void textViewOnlyMoves()
    {
        CustomTextView view(overlay.data());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(24);
        view.setText(StyledText(QStringLiteral("Text Watermark"), font, Qt::gray, 0.0f, Qt::black));
        const QSizeF size = view.frame().size();
        // The size comes from the font's measured text, so only loose bounds are checked.
        QVERIFY(size.width() > 100 && size.height() >= 24);
        view.setFrameOrigin(QPointF(100, 100));
        QSignalSpy resized(&view, &CustomView::watermarkResized);
        Pointer pointer{&view};
        // A press in the top-right corner square moves the text.
        const QPoint corner = view.geometry().topRight() + QPoint(-2, 2);
        pointer.press(corner);
        QCOMPARE(view.currentAction(), int(ActionMoving));
        pointer.move(corner + QPoint(30, -10));
        pointer.release(corner + QPoint(30, -10));
        QCOMPARE(view.frame().size(), size);
        // The move of (30, -10) in widget coordinates becomes +30 on x and +10 on y in the
        // y-upward frame.
        QCOMPARE(view.frame().x, 130.0);
        QCOMPARE(view.frame().y, 110.0);
        QCOMPARE(resized.count(), 0);
        QCOMPARE(view.imageSize(), QSizeF(0, 0));
        QVERIFY(Settings::standard().hasStoredValue(RQTextWatermarkPosition));
        QVERIFY(!Settings::standard().hasStoredValue(RQImageWatermarkPosition));
    }

    void longerTextGrowsRightAndStaysInside()
    {
        CustomTextView view(overlay.data());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(24);
        view.setText(StyledText(QStringLiteral("short"), font, Qt::gray, 0.0f, Qt::black));
        view.setFrameOrigin(QPointF(600, 200));
        view.setText(StyledText(QStringLiteral("a much longer watermark text"), font, Qt::gray, 0.0f, Qt::black));
        // The longer text grows to the right from x = 600, past the overlay's 800-point width, and
        // is shifted back so that its right edge meets the edge.
        QCOMPARE(view.frame().maxX(), 800.0);
        QCOMPARE(view.frame().y, 200.0);
        QVERIFY(view.currentRect() == view.frame());
    }

    void newBitmap()
    {
        CustomImageView view(overlay.data());
        view.setRatio(2.0);
        const QImage first = solidImage(100, 50, Qt::blue);
        view.setImageRep(first);
        view.setFrameOrigin(QPointF(650, 10));
        // The ratio of 2.0 doubles the 100 by 50 bitmap.
        QCOMPARE(view.imageSize(), QSizeF(200, 100));

        // The bitmap already held changes nothing, even after a resize.
        view.setFrameSize(QSizeF(40, 20));
        QImage same = first;
        // The same bitmap is given again, so the 40 by 20 size set by hand survives.
        view.setImageRep(same);
        QCOMPARE(view.frame().size(), QSizeF(40, 20));

        // A larger one grows from the bottom-left corner and is pushed back in.
        view.setImageRep(solidImage(300, 60, Qt::blue));
        // Growing from (650, 10) would end at 950; the view moves left by 150 so that it ends at
        // 800.
        QVERIFY(view.frame() == (Rect{500, 10, 300, 60}));
        QCOMPARE(view.imageSize(), QSizeF(600, 120));
    }

    void enteringAndLeaving()
    {
        CustomImageView view(overlay.data());
        view.setImageRep(solidImage(100, 50, Qt::blue));
        view.mouseEntered();
        QCOMPARE(view.currentAction(), int(ActionInside));
        view.mouseExited();
        QCOMPARE(view.currentAction(), int(ActionOutside));
        // Leaving while outside, or crossing the edge during a gesture,
        // changes nothing.
        view.mouseExited();
        QCOMPARE(view.currentAction(), int(ActionOutside));
        // The point (50, 25) is the centre of the 100 by 50 view, so the press starts a move.
        view.mouseDown(QPointF(50, 25));
        QCOMPARE(view.currentAction(), int(ActionMoving));
        view.mouseExited();
        view.mouseEntered();
        QCOMPARE(view.currentAction(), int(ActionMoving));
        view.mouseUp(QPointF(50, 25));
        // Releasing inside the view returns it to the highlighted state, not to outside.
        QCOMPARE(view.currentAction(), int(ActionInside));
    }

    void hoverCursors()
    {
        CustomImageView image(overlay.data());
        image.setImageRep(solidImage(100, 50, Qt::blue));
        image.mouseEntered();
        // The centre gives an open hand; the top-left corner square gives the diagonal running
        // from north-east to south-west.
        QCOMPARE(image.cursorKindAt(QPointF(50, 25)), CursorKind::OpenHand);
        QCOMPARE(image.cursorKindAt(QPointF(2, 2)), CursorKind::ResizeNESW);
        QMouseEvent hover(QEvent::MouseMove, QPointF(2, 2), image.mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // The move carries no buttons, so it is a plain hover that must set the widget's cursor
        // from cursorKindAt.
        QApplication::sendEvent(&image, &hover);
        QCOMPARE(image.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(image.cursor().hotSpot(), QPoint(8, 8));

        CustomTextView text(overlay.data());
        text.setText(StyledText(QStringLiteral("Text"), QFont(QStringLiteral("DejaVu Sans"), 24), Qt::gray, 0.0f, Qt::black));
        text.mouseEntered();
        QCOMPARE(text.cursorKindAt(QPointF(20, 12)), CursorKind::OpenHand);
        // The text view has no handles, so a corner point gets no cursor kind.
        QCOMPARE(text.cursorKindAt(QPointF(1, 1)), CursorKind::None);
    }

    void overlayWithoutAreaKeepsThePosition()
    {
        // A stored position is set before the view is constructed, so the view starts from it.
        SettingsExtensions::setPosition(QSizeF(0.25, -0.5), RQImageWatermarkPosition);
        CustomImageView view(overlay.data());
        view.setImageRep(solidImage(100, 50, Qt::blue));
        // With zero height, a vertical fraction cannot be computed; the press and release must
        // leave the stored position as it was.
        overlay->resize(800, 0);
        view.mouseDown(QPointF(10, 10));
        view.mouseUp(QPointF(10, 10));
        QCOMPARE(view.imagePos(), QSizeF(0.25, -0.5));
        QCOMPARE(SettingsExtensions::positionForKey(RQImageWatermarkPosition), QSizeF(0.25, -0.5));
    }

    void widgetFollowsTheOverlaysHeight()
    {
        CustomImageView view(overlay.data());
        view.setImageRep(solidImage(100, 50, Qt::blue));
        view.setFrameOrigin(QPointF(10, 20));
        // The widget top is 450 - 20 - 50 = 380.
        QCOMPARE(view.geometry(), QRect(10, 380, 100, 50));
        overlay->resize(800, 300);
        // Same distance from the bottom edge.
        QCOMPARE(view.geometry(), QRect(10, 230, 100, 50));
    }

    void drawing()
    {
        CustomImageView view(overlay.data());
        view.setImageRep(solidImage(100, 50, Qt::red));
        view.setFrameOrigin(QPointF(10, 10));
        view.setAlpha(0.5);
        // Straight (not premultiplied) pixels, to read colour and alpha apart.
        QImage plain = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // An alpha of 0.5 gives 128 out of 255, with rounding allowed to differ by one.
        QVERIFY(qAbs(qAlpha(plain.pixel(50, 25)) - 128) <= 1);
        QCOMPARE(plain.pixelColor(50, 25).red(), 255);

        view.setAlpha(0.0);
        plain = view.grab().toImage();
        QCOMPARE(qAlpha(plain.pixel(50, 25)), 0);

        // Highlighted: the image at full opacity, the handles white inside.
        view.mouseEntered();
        const QImage lit = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // While highlighted, the alpha of 0 set above does not apply.
        QCOMPARE(lit.pixel(50, 25), qRgba(255, 0, 0, 255));
        for (QPoint corner : {QPoint(3, 3), QPoint(96, 3), QPoint(3, 46), QPoint(96, 46)})
            QCOMPARE(lit.pixel(corner), qRgba(255, 255, 255, 255));
        // The outline: white and black dashes along the edge.
        bool black = false, white = false;
        // The top row is sampled away from the corners so that the handle squares do not count as
        // outline.
        for (int x = 10; x < 90; ++x) {
            black = black || lit.pixel(x, 0) == qRgba(0, 0, 0, 255);
            white = white || lit.pixel(x, 0) == qRgba(255, 255, 255, 255);
        }
        QVERIFY(black && white);
    }

    // The text form of the position, through a real settings file, under a
    // locale whose decimal separator is a comma.
    void positionAcrossARestart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("fractions") << "{0.5, -0.25}" << 0.5 << -0.25;
        QTest::newRow("negative zero") << "{-0, -0}" << -0.0 << -0.0;
        // Sixteen significant digits must survive the round trip unchanged.
        QTest::newRow("long fractions") << "{0.1, -0.3333333333333333}" << 0.1 << -0.3333333333333333;
        QTest::newRow("not a number reads as 0") << "{nan, 0.5}" << 0.0 << 0.5;
        QTest::newRow("infinity reads as 0") << "{-inf, inf}" << 0.0 << 0.0;
        QTest::newRow("no numbers") << "{abc, def}" << 0.0 << 0.0;
        // A missing second number reads as 0.
        QTest::newRow("one number") << "{0.75}" << 0.75 << 0.0;
    }

    void positionAcrossARestart()
    {
        QFETCH(QString, stored);
        QFETCH(double, x);
        QFETCH(double, y);
        // The German locale uses a comma for decimals, while the stored text uses periods; the
        // expected values show that reading ignores the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Settings::standard().setString(stored, RQTextWatermarkPosition);
        // Synchronizing writes the text to the file before the store is reopened below.
        Settings::standard().synchronize();
        // A restart: the store is reopened and the defaults registered again.
        TestMain::openSettings();

        // The view reads the stored position when it is constructed.
        CustomTextView view(overlay.data());
        QVERIFY(sameNumber(view.imagePos().width(), x));
        QVERIFY(sameNumber(view.imagePos().height(), y));
    }

    void positionWrittenByARelease()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            CustomImageView view(overlay.data());
            view.setImageRep(solidImage(80, 45, Qt::blue));
            view.setFrameOrigin(QPointF(80, 45));
            view.mouseDown(QPointF(100, 60));
            view.mouseUp(QPointF(100, 60));
            // The 80 by 45 frame at (80, 45) has 80 points to its left and 640 to its right, so it
            // is anchored left at 80 / 800 = 0.1. It has 45 points below and 360 above, so it is
            // anchored to the bottom at 45 / 450 = 0.1.
            QCOMPARE(view.imagePos(), QSizeF(0.1, 0.1));
        }
        Settings::standard().synchronize();
        QFile file(Settings::standard().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must hold periods, not the German locale's commas.
        QVERIFY(file.readAll().contains("{0.1, 0.1}"));

        TestMain::openSettings();
        CustomImageView restarted(overlay.data());
        QVERIFY(sameNumber(restarted.imagePos().width(), 0.1));
        QVERIFY(sameNumber(restarted.imagePos().height(), 0.1));
    }

    void changingOnlyTheSignOfZeroIsStored()
    {
        CustomImageView view(overlay.data());
        view.setImagePos(QSizeF(0.0, 0.0));
        // Setting (0, 0) stores nothing.
        QVERIFY(!Settings::standard().hasStoredValue(RQImageWatermarkPosition));
        view.setImagePos(QSizeF(-0.0, 0.0));
        // (-0, 0) compares equal to (0, 0) with ==, yet it is written, and the text keeps the
        // minus sign.
        QCOMPARE(Settings::standard().stringForKey(RQImageWatermarkPosition), QStringLiteral("{-0, 0}"));
    }
};

RQ_TEST_MAIN(TestCustomView)
#include "tst_customview.moc"
