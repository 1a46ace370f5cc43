/*
 * Exercises the geometry used to place a watermark view over an overlay. Frames are y-up, with the
 * origin at the overlay's bottom-left corner. The data-driven slots cover corner hit testing,
 * resizes that keep the aspect, dragging within a band, clamping into the overlay, anchoring to
 * the nearer edges and back, mapping a stored position into preview or export frames, and
 * conversion to y-down widget rectangles. A stored position is a pair of fractions whose sign
 * picks the edge: a positive value or +0 measures from the left or bottom, and a negative value or
 * -0 from the right or top, which is why several checks compare the sign of zero.
 */
#include "common/GuiTestMain.h"

#include "watermark/PlacementGeometry.h"

#include <cmath>
#include <limits>

using namespace PlacementGeometry;

// Registers Rect with the meta-type system so that QTest::addColumn and QFETCH can carry frames in
// the data tables.
Q_DECLARE_METATYPE(PlacementGeometry::Rect)

namespace {

// Prints every field with 17 significant digits, so two frames that differ only in their last bits
// still print differently in a failure message.
QString describe(const Rect &r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x, 0, 'g', 17).arg(r.y, 0, 'g', 17).arg(r.width, 0, 'g', 17).arg(r.height, 0, 'g', 17);
}

// Exact comparison, the sign of zero included.
bool sameNumber(double a, double b)
{
    // Plain == counts -0 and +0 as equal, though they select opposite anchoring edges, and counts
    // NaN as unequal to itself; this check separates the two zeros and lets two NaNs match.
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

} // namespace

// Each private slot is a QtTest test function; a slot ending in _data fills the table that the
// slot of the same name reads row by row through QFETCH.
class TestPlacementGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handleHitTest_data()
    {
        QTest::addColumn<QSizeF>("bounds");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("handle"); // -1: none

        // Squares are 8 points wide, with the lower and left bounds included and the upper and
        // right bounds excluded: x = 7.9 is inside the bottom-left square and x = 8 is not, and in
        // this 100 by 50 view the top-right square starts at (92, 42).
        const QSizeF view(100, 50);
        QTest::newRow("bottom-left inside") << view << QPointF(7.9, 0) << int(HandleBottomLeft);
        QTest::newRow("x = 8 is past the bottom-left square") << view << QPointF(8, 0) << -1;
        QTest::newRow("y = 8 is past the bottom-left square") << view << QPointF(0, 8) << -1;
        QTest::newRow("bottom-right") << view << QPointF(99.9, 7.9) << int(HandleBottomRight);
        QTest::newRow("top-right") << view << QPointF(92, 42) << int(HandleTopRight);
        QTest::newRow("top-left") << view << QPointF(0, 49.9) << int(HandleTopLeft);
        QTest::newRow("right edge excluded") << view << QPointF(100, 0) << -1;
        QTest::newRow("top edge excluded") << view << QPointF(0, 50) << -1;
        QTest::newRow("left of the view") << view << QPointF(-0.1, 0) << -1;
        QTest::newRow("body") << view << QPointF(50, 25) << -1;

        // Squares overlap in a view narrower or lower than 16 points: the
        // order bottom-left, bottom-right, top-right, top-left decides.
        const QSizeF small(12, 12);
        // In a 12 by 12 view the squares span [0, 8) and [4, 12) on each axis, so (5, 5) lies in
        // all four, (9, 5) in the two right ones, (5, 9) in the two top ones and (1, 11) only in
        // the top-left one.
        QTest::newRow("overlap of all four") << small << QPointF(5, 5) << int(HandleBottomLeft);
        QTest::newRow("overlap of the right pair") << small << QPointF(9, 5) << int(HandleBottomRight);
        QTest::newRow("overlap of the top pair") << small << QPointF(5, 9) << int(HandleTopRight);
        QTest::newRow("top-left alone") << small << QPointF(1, 11) << int(HandleTopLeft);
    }

    void handleHitTest()
    {
        QFETCH(QSizeF, bounds);
        QFETCH(QPointF, point);
        QFETCH(int, handle);
        // An empty result reads as -1, the value the table uses for no handle.
        const std::optional<int> found = handleAt(point, bounds.width(), bounds.height());
        QCOMPARE(found.value_or(-1), handle);
    }

    void resizeStep_data()
    {
        QTest::addColumn<Rect>("frame");
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("motion");
        QTest::addColumn<Rect>("expected");

        // Worked case for the top-right row: dx/dy = 20/2 = 10 exceeds the aspect 2, so width
        // leads to 220 and height follows as 220 / 2 = 110; the bottom-left corner (100, 100)
        // stays, so x and y are unchanged.
        const Rect f{100, 100, 200, 100}; // aspect 2
        // Horizontal motion leads when |dx/dy| > w/h; each row keeps the
        // corner opposite the handle in place.
        QTest::newRow("top-right, horizontal leads") << f << int(HandleTopRight) << QPointF(20, 2) << Rect{100, 100, 220, 110};
        // Top-left keeps the bottom-right corner (300, 100): width grows to 220, so x moves to 300
        // - 220 = 80 while the bottom stays at 100; with dy = 0 the horizontal motion leads.
        QTest::newRow("top-left, pure horizontal (dy = 0)") << f << int(HandleTopLeft) << QPointF(-20, 0) << Rect{80, 100, 220, 110};
        // Bottom-left keeps the top-right corner (300, 200): moving down 10 makes the height 110
        // and the width 220, so the origin becomes (300 - 220, 200 - 110) = (80, 90).
        QTest::newRow("bottom-left, vertical leads") << f << int(HandleBottomLeft) << QPointF(0, -10) << Rect{80, 90, 220, 110};
        QTest::newRow("bottom-right, horizontal leads") << f << int(HandleBottomRight) << QPointF(20, -1) << Rect{100, 90, 220, 110};
        // |dx/dy| = 0.15 is below 2, so vertical leads: height 100 - 20 = 80 and width 160.
        QTest::newRow("top-right shrinks") << f << int(HandleTopRight) << QPointF(-3, -20) << Rect{100, 100, 160, 80};
        QTest::newRow("no motion") << f << int(HandleTopRight) << QPointF(0, 0) << f;
        // 20/10 = 2 is not greater than the aspect, so vertical leads; the result matches the
        // horizontal one because this motion already has the frame's aspect.
        QTest::newRow("quotient equal to the aspect: vertical leads") << f << int(HandleTopRight) << QPointF(20, 10) << Rect{100, 100, 220, 110};
        // 2.0000000001 rounds to 2.0f: not larger than the aspect, so the
        // vertical motion leads and the height grows by exactly 10.
        QTest::newRow("quotient compared in single precision") << f << int(HandleTopRight) << QPointF(20.000000001, 10) << Rect{100, 100, 220, 110};
        // A handle outside the four known values, or a frame without area, comes back unchanged.
        QTest::newRow("handle out of range") << f << 7 << QPointF(20, 20) << f;
        QTest::newRow("frame without area") << Rect{10, 10, 0, 0} << int(HandleTopRight) << QPointF(20, 20) << Rect{10, 10, 0, 0};

        // Dragged past the opposite corner: the leading axis stops at 16
        // points and the other follows by the aspect.
        QTest::newRow("top-right past the opposite corner") << f << int(HandleTopRight) << QPointF(-500, 0) << Rect{100, 100, 16, 8};
        // The right edge at 300 stays while the left moves in: width stops at 16, so x = 300 - 16
        // = 284, and height 8 keeps the bottom at 100.
        QTest::newRow("top-left dragged right past the opposite corner") << f << int(HandleTopLeft) << QPointF(500, 0) << Rect{284, 100, 16, 8};
        // Vertical leads here: height 100 - 300 would go negative and stops at 16, width follows
        // at 32, and the top-right corner (300, 200) stays, giving x = 268 and y = 184.
        QTest::newRow("bottom-left past the opposite corner") << f << int(HandleBottomLeft) << QPointF(0, 300) << Rect{268, 184, 32, 16};
        // With aspect 0.5 the height leads and stops at 16, so the width follows at 8 even though
        // that is below 16; x = 50 - 8 = 42 keeps the right edge.
        QTest::newRow("top-left to a sliver") << Rect{0, 0, 50, 100} << int(HandleTopLeft) << QPointF(0, -95) << Rect{42, 0, 8, 16};
        // A view already shorter than the minimum is not forced to grow.
        QTest::newRow("small view cannot shrink") << Rect{0, 0, 10, 5} << int(HandleBottomRight) << QPointF(-4, 0) << Rect{0, 0, 10, 5};
        // Shrinking to 10 - 4 = 6 would go under 16, so the frame is left alone; growing to width
        // 20 and height 10 keeps the top-left corner (0, 5), which puts the bottom at 5 - 10 = -5.
        QTest::newRow("small view can grow") << Rect{0, 0, 10, 5} << int(HandleBottomRight) << QPointF(10, 0) << Rect{0, -5, 20, 10};
    }

    void resizeStep()
    {
        QFETCH(Rect, frame);
        QFETCH(int, handle);
        QFETCH(QPointF, motion);
        QFETCH(Rect, expected);
        // The start point is arbitrary; only the difference between the two points drives the
        // resize.
        const QPointF from(150, 150);
        const Rect result = PlacementGeometry::resizeStep(frame, handle, from, from + motion);
        QVERIFY2(result == expected, qPrintable(describe(result) + " != " + describe(expected)));
        // Besides matching the exact frame, each resize of a frame with area must keep width /
        // height bit for bit equal to the starting aspect.
        if (frame.width > 0 && frame.height > 0)
            QCOMPARE(result.width / result.height, frame.width / frame.height);
    }

    void moveWithinTheBand_data()
    {
        QTest::addColumn<QList<QPointF>>("pointer"); // press, then each drag event
        QTest::addColumn<QPointF>("origin");

        // Window 800x450, view (100, 100, 200, 100) pressed at (150, 150),
        // 50 points into the view: band x in (50, 650), y in (50, 400).
        QTest::newRow("follows inside the band") << QList<QPointF>{{150, 150}, {170, 160}} << QPointF(120, 110);
        // A step that takes the pointer to or past the band's end (strict)
        // stops the view at the overlay's edge.
        QTest::newRow("stops at the left edge") << QList<QPointF>{{150, 150}, {50, 160}} << QPointF(0, 110);
        // Pointer y = 400 equals the band's top, so the view stops flush with the overlay's top at
        // 450 - 100 = 350, while x follows the pointer to 120.
        QTest::newRow("stops at the top edge") << QList<QPointF>{{150, 150}, {170, 400}} << QPointF(120, 350);
        QTest::newRow("stops at both edges") << QList<QPointF>{{150, 150}, {700, 500}} << QPointF(600, 350);
        // Steps of 440 and 40 move the view to x = 540 and then 580; the third pointer at 670 is
        // past 650, so x lands at 800 - 200 = 600 instead of 620.
        QTest::newRow("a fast drag ends flush with the edge")
            << QList<QPointF>{{150, 150}, {590, 150}, {630, 150}, {670, 150}} << QPointF(600, 100);
        // Motion lost beyond the edge is not made up: back in the band the
        // view follows from where it stopped.
        QTest::newRow("motion lost outside the band") << QList<QPointF>{{150, 150}, {30, 150}, {60, 150}} << QPointF(30, 100);
        // 649 and 399 are still strictly inside the band, so the view follows the whole motion of
        // 499 and 249 points.
        QTest::newRow("to the band's right limit") << QList<QPointF>{{150, 150}, {649, 399}} << QPointF(599, 349);
    }

    void moveWithinTheBand()
    {
        QFETCH(QList<QPointF>, pointer);
        QFETCH(QPointF, origin);
        Rect frame{100, 100, 200, 100};
        const QPointF press = pointer.first();
        // The band comes from the press offset inside the view, (50, 50): left = 50, right = 800 -
        // (200 - 50) = 650, bottom = 50, top = 450 - (100 - 50) = 400.
        const MoveBand band = PlacementGeometry::moveBand(press - QPointF(frame.x, frame.y), QSizeF(800, 450), frame.size());
        QCOMPARE(band.left, 50.0);
        QCOMPARE(band.right, 650.0);
        QCOMPARE(band.bottom, 50.0);
        QCOMPARE(band.top, 400.0);
        QPointF from = press;
        // Each step takes the previous pointer position as its start, so moveStep applies only the
        // latest motion, and motion lost at an edge is never recovered.
        for (qsizetype i = 1; i < pointer.size(); ++i) {
            frame = moveStep(frame, band, from, pointer[i]);
            from = pointer[i];
        }
        QCOMPARE(QPointF(frame.x, frame.y), origin);
        // Moving never changes the size.
        QCOMPARE(frame.size(), QSizeF(200, 100));
    }

    void sanitize_data()
    {
        QTest::addColumn<Rect>("frame");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<Rect>("expected");
        const QSizeF w(800, 450);
        QTest::newRow("inside") << Rect{10, 20, 100, 50} << w << Rect{10, 20, 100, 50};
        QTest::newRow("past the left edge") << Rect{-10, 20, 100, 50} << w << Rect{0, 20, 100, 50};
        QTest::newRow("past the right edge") << Rect{750, 20, 100, 50} << w << Rect{700, 20, 100, 50};
        QTest::newRow("below") << Rect{10, -5, 100, 50} << w << Rect{10, 0, 100, 50};
        QTest::newRow("above") << Rect{10, 420, 100, 50} << w << Rect{10, 400, 100, 50};
        // A view wider than the overlay cannot fit, so it sits flush right at 800 - 900 = -100 and
        // overhangs on the left; the taller case likewise gives y = 450 - 500 = -50.
        QTest::newRow("wider: flush right, overhangs left") << Rect{-50, 0, 900, 50} << w << Rect{-100, 0, 900, 50};
        QTest::newRow("taller: flush top, overhangs bottom") << Rect{0, 10, 50, 500} << w << Rect{0, -50, 50, 500};
        // With zero overlay width there is nothing to clamp against, so the frame returns
        // unchanged, negative origin included.
        QTest::newRow("overlay without area") << Rect{-10, -10, 100, 50} << QSizeF(0, 450) << Rect{-10, -10, 100, 50};
    }

    void sanitize()
    {
        QFETCH(Rect, frame);
        QFETCH(QSizeF, window);
        QFETCH(Rect, expected);
        const Rect result = PlacementGeometry::sanitize(frame, window);
        QVERIFY2(result == expected, qPrintable(describe(result)));
    }

    void anchoring_data()
    {
        QTest::addColumn<Rect>("frame");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        const QSizeF w(800, 450);
        // Both margins are 300; on a tie the right and top edges win, so x is -(300 / 800) =
        // -0.375 and y is -(175 / 450).
        QTest::newRow("centred: equal margins anchor right and top")
            << Rect{300, 175, 200, 100} << w << -(1.0 - 500.0 / 800.0) << -(1.0 - 275.0 / 450.0);
        // A frame touching the left and bottom edges anchors there with +0, and one touching the
        // right and top edges anchors with -0.
        QTest::newRow("flush left and bottom: +0") << Rect{0, 0, 200, 100} << w << 0.0 << 0.0;
        QTest::newRow("flush right and top: -0") << Rect{600, 350, 200, 100} << w << -0.0 << -0.0;
        // A left margin of 80 in 800 and a bottom margin of 45 in 450 both give 0.1.
        QTest::newRow("nearer the left and bottom") << Rect{80, 45, 200, 100} << w << 0.1 << 0.1;
        QTest::newRow("nearer the right and top")
            << Rect{520, 305, 200, 100} << w << -(1.0 - 720.0 / 800.0) << -(1.0 - 405.0 / 450.0);
        // A -0 origin still counts as flush left and bottom, so the result is +0 and not -0.
        QTest::newRow("a -0 origin is flush left: +0") << Rect{-0.0, -0.0, 100, 50} << w << 0.0 << 0.0;
        // After sanitising, a view wider (taller) than the overlay ends flush
        // right (top) and is anchored there.
        QTest::newRow("wider than the overlay") << Rect{-100, 0, 900, 100} << w << -0.0 << 0.0;
        // The 500-tall view sanitises to y = -50, flush top, so it anchors to the top with -0; an
        // overlay-wide view has zero margins on both sides and the tie goes right.
        QTest::newRow("taller than the overlay") << Rect{0, -50, 100, 500} << w << 0.0 << -0.0;
        QTest::newRow("as wide as the overlay") << Rect{0, 0, 800, 100} << w << -0.0 << 0.0;
    }

    void anchoring()
    {
        QFETCH(Rect, frame);
        QFETCH(QSizeF, window);
        QFETCH(double, x);
        QFETCH(double, y);
        // A valid overlay yields a value in every row; the case without one is checked in the next
        // slot.
        const std::optional<QSizeF> position = anchoredPosition(frame, window);
        QVERIFY(position);
        QVERIFY2(sameNumber(position->width(), x), qPrintable(QString::number(position->width(), 'g', 17)));
        QVERIFY2(sameNumber(position->height(), y), qPrintable(QString::number(position->height(), 'g', 17)));

        // Laid out again over the same overlay, the view returns where it was.
        const QPointF back = watermarkPosition(*position, frame.size(), window, false);
        // Fed back into watermarkPosition in preview (y-up) mode, the anchor restores the original
        // origin to within 1e-9, so anchoring and layout undo each other over the same overlay
        // size.
        QVERIFY(qAbs(back.x() - frame.x) < 1e-9);
        QVERIFY(qAbs(back.y() - frame.y) < 1e-9);
    }

    void overlayWithoutAreaGivesNoPosition()
    {
        // A zero width, a zero height or a NaN width yields no position.
        QVERIFY(!anchoredPosition(Rect{0, 0, 10, 10}, QSizeF(0, 450)));
        QVERIFY(!anchoredPosition(Rect{0, 0, 10, 10}, QSizeF(800, 0)));
        QVERIFY(!anchoredPosition(Rect{0, 0, 10, 10}, QSizeF(std::nan(""), 450)));
    }

    void mapping_data()
    {
        QTest::addColumn<QSizeF>("pos");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("preview");
        QTest::addColumn<QPointF>("onExport");
        const QSizeF wm(200, 100); // in a 1920x1080 frame
        // Preview mode returns y-up coordinates and export mode y-down ones, so the bottom-left
        // anchor gives y = 0 in the preview and 1080 - 100 = 980 on export.
        QTest::newRow("default (0, 0): bottom-left") << QSizeF(0, 0) << wm << QPointF(0, 0) << QPointF(0, 980);
        // x = 0.1 x 1920 = 192; the preview y is 0.05 x 1080 = 54 from the bottom, and the export
        // y is 1080 - 100 - 54 = 926 from the top.
        QTest::newRow("left and bottom anchors") << QSizeF(0.1, 0.05) << wm << QPointF(192, 54) << QPointF(192, 926);
        // Negative values measure from the far edge: x = 1920 - 200 - 192 = 1528, and the top sits
        // 54 below the frame's top edge.
        QTest::newRow("right and top anchors") << QSizeF(-0.1, -0.05) << wm << QPointF(1528, 926) << QPointF(1528, 54);
        QTest::newRow("-0 on both: top-right") << QSizeF(-0.0, -0.0) << wm << QPointF(1720, 980) << QPointF(1720, 0);
        QTest::newRow("-0 on x only: bottom-right") << QSizeF(-0.0, 0.0) << wm << QPointF(1720, 0) << QPointF(1720, 980);
        QTest::newRow("-0 on y only: top-left") << QSizeF(0.0, -0.0) << wm << QPointF(0, 980) << QPointF(0, 0);
        // x = 1920 - 2000 - 192 = -272: the right margin is kept, so the oversized watermark
        // overhangs the left edge.
        QTest::newRow("wider than the frame, anchored right: negative x")
            << QSizeF(-0.1, 0.0) << QSizeF(2000, 100) << QPointF(-272, 0) << QPointF(-272, 980);
        // -0 anchors the 1200-tall watermark flush top: the preview y is 1080 - 1200 = -120 and
        // the export y is 0.
        QTest::newRow("taller than the frame, anchored top: negative y")
            << QSizeF(0.0, -0.0) << QSizeF(100, 1200) << QPointF(0, -120) << QPointF(0, 0);
        // 0.3333 x 1920 = 639.936 comes back as it is, and the export y is 1080 - 10 = 1070.
        QTest::newRow("fractional, not rounded") << QSizeF(0.3333, 0.0) << QSizeF(10, 10) << QPointF(639.9360, 0) << QPointF(639.9360, 1070);
    }

    void mapping()
    {
        QFETCH(QSizeF, pos);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, preview);
        QFETCH(QPointF, onExport);
        const QSizeF frame(1920, 1080);
        QCOMPARE(watermarkPosition(pos, size, frame, false), preview);
        QCOMPARE(watermarkPosition(pos, size, frame, true), onExport);
    }

    // A watermark placed over an 800x450 preview lands at the same place in a
    // 1920x1080 frame (2.4 video pixels per preview point).
    void samePlaceInPreviewAndFrame_data()
    {
        QTest::addColumn<QSizeF>("pos");
        QTest::newRow("left, bottom") << QSizeF(0.1, 0.05);
        QTest::newRow("right, top") << QSizeF(-0.2, -0.3);
        QTest::newRow("flush top-right") << QSizeF(-0.0, -0.0);
        QTest::newRow("flush bottom-left") << QSizeF(0.0, 0.0);
        QTest::newRow("mixed") << QSizeF(-0.05, 0.4);
    }

    void samePlaceInPreviewAndFrame()
    {
        QFETCH(QSizeF, pos);
        // 1920 / 800 and 1080 / 450 are both 2.4, so one ratio scales both axes.
        const double ratio = 1920.0 / 800.0;
        const QSizeF onScreen(120, 45);
        const QPointF preview = watermarkPosition(pos, onScreen, QSizeF(800, 450), false);
        // The export size is the on-screen size times the ratio, matching a view rendered into the
        // video frame.
        const QPointF exported = watermarkPosition(pos, onScreen * ratio, QSizeF(1920, 1080), true);
        // Preview y is the bottom edge upward; export y the top edge downward.
        QCOMPARE(exported.x(), preview.x() * ratio);
        // Subtracting the preview y and the height from 450 turns the distance from the bottom
        // into a distance from the top, which is then scaled by 2.4.
        QCOMPARE(exported.y(), (450.0 - preview.y() - onScreen.height()) * ratio);
    }

    void storedPositionsThatAreNotNumbersReadAsZero()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Each coordinate is checked on its own: a NaN width becomes 0 while the valid height 0.25
        // survives, and both infinities become 0.
        QCOMPARE(usablePosition(QSizeF(nan, 0.25)), QSizeF(0, 0.25));
        QCOMPARE(usablePosition(QSizeF(-inf, inf)), QSizeF(0, 0));
        // -0 is a valid position meaning flush right, so it must keep its sign.
        QVERIFY(std::signbit(usablePosition(QSizeF(-0.0, 0)).width()));
    }

    void positionsDifferBySign()
    {
        QVERIFY(samePosition(QSizeF(0.5, -0.25), QSizeF(0.5, -0.25)));
        // +0 and -0 anchor to opposite edges, so samePosition counts them as different.
        QVERIFY(!samePosition(QSizeF(0.0, 0.0), QSizeF(-0.0, 0.0)));
        QVERIFY(!samePosition(QSizeF(0.0, 0.0), QSizeF(0.0, -0.0)));
        QVERIFY(!samePosition(QSizeF(0.1, 0.0), QSizeF(0.2, 0.0)));
    }

    void cursors_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("handle");
        QTest::addColumn<bool>("diagonal");
        QTest::addColumn<int>("cursor");
        // Converts the enum to int so that rows fit the int column.
        const auto c = [](CursorKind k) { return int(k); };
        QTest::newRow("inside, body") << int(ActionInside) << QPointF(50, 25) << 0 << true << c(CursorKind::OpenHand);
        // (50, 1) lies on the bottom edge but between the two 8-point corner squares, so the open
        // hand of the body applies.
        QTest::newRow("inside, bottom edge between the squares") << int(ActionInside) << QPointF(50, 1) << 0 << true << c(CursorKind::OpenHand);
        // The bottom-left and top-right squares share the NE-SW cursor, and the bottom-right and
        // top-left squares share NW-SE.
        QTest::newRow("inside, bottom-left square") << int(ActionInside) << QPointF(2, 2) << 0 << true << c(CursorKind::ResizeNESW);
        QTest::newRow("inside, bottom-right square") << int(ActionInside) << QPointF(98, 2) << 0 << true << c(CursorKind::ResizeNWSE);
        QTest::newRow("inside, top-right square") << int(ActionInside) << QPointF(98, 48) << 0 << true << c(CursorKind::ResizeNESW);
        QTest::newRow("inside, top-left square") << int(ActionInside) << QPointF(2, 48) << 0 << true << c(CursorKind::ResizeNWSE);
        // With diagonal cursors off, a corner square yields no cursor at all rather than the hand.
        QTest::newRow("inside, corner without diagonal cursors") << int(ActionInside) << QPointF(2, 2) << 0 << false << c(CursorKind::None);
        QTest::newRow("inside, outside the bounds") << int(ActionInside) << QPointF(150, 25) << 0 << true << c(CursorKind::None);
        // While moving, the point is ignored, and the closed hand shows even over a corner square.
        QTest::newRow("moving") << int(ActionMoving) << QPointF(2, 2) << 0 << true << c(CursorKind::ClosedHand);
        // While resizing, the cursor follows the handle column and not the point, which here lies
        // in the body.
        QTest::newRow("resizing top-left") << int(ActionResizing) << QPointF(50, 25) << int(HandleTopLeft) << true << c(CursorKind::ResizeNWSE);
        QTest::newRow("resizing bottom-left") << int(ActionResizing) << QPointF(50, 25) << int(HandleBottomLeft) << true << c(CursorKind::ResizeNESW);
        QTest::newRow("outside") << int(ActionOutside) << QPointF(50, 25) << 0 << true << c(CursorKind::None);
    }

    void cursors()
    {
        QFETCH(int, action);
        QFETCH(QPointF, point);
        QFETCH(int, handle);
        QFETCH(bool, diagonal);
        QFETCH(int, cursor);
        QCOMPARE(int(cursorFor(action, point, QSizeF(100, 50), handle, diagonal)), cursor);
    }

    void widgetEdge()
    {
        // y-up frame to a y-down widget rectangle covering it.
        QCOMPARE(toWidgetRect(Rect{0, 0, 200, 100}, 450), QRect(0, 350, 200, 100));
        // The widget top is 450 - (y + height), so a frame flush with the overlay's top gets
        // widget y = 0.
        QCOMPARE(toWidgetRect(Rect{600, 350, 200, 100}, 450), QRect(600, 0, 200, 100));
        // Edges widen outward to whole pixels: left 10.5 becomes 10, right 110.5 becomes 111, top
        // 450 - 70.25 = 379.75 becomes 379 and the bottom 430 stays, giving 101 by 51.
        QCOMPARE(toWidgetRect(Rect{10.5, 20, 100, 50.25}, 450), QRect(10, 379, 101, 51));
        // The offset is what that widening cut off: 10.5 - 10 and 379.75 - 379.
        QCOMPARE(offsetInWidgetRect(Rect{10.5, 20, 100, 50.25}, 450), QPointF(0.5, 0.75));
        // A NaN coordinate gives an empty rectangle.
        QCOMPARE(toWidgetRect(Rect{std::nan(""), 0, 10, 10}, 450), QRect());
        // The pixel at the overlay's top-left corner is the point just below
        // the top edge.
        QCOMPARE(fromWidgetPoint(QPointF(0, 0), 450), QPointF(0.5, 449.5));
        // Widget pixel (x, y) maps to its centre with y flipped: (x + 0.5, 450 - y - 0.5).
        QCOMPARE(fromWidgetPoint(QPointF(799, 449), 450), QPointF(799.5, 0.5));
    }
};

RQ_GUI_TEST_MAIN(TestPlacementGeometry)
#include "tst_placementgeometry.moc"
