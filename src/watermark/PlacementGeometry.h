#pragma once

#include <QPointF>
#include <QRect>
#include <QSizeF>

#include <optional>

// The geometry of a watermark placement view, free of any widget.
//
// Everything here is in the overlay's own coordinates: origin at the
// overlay's bottom-left corner, y growing upward, lengths in points held as
// doubles. A view's bounds have their origin at the view's bottom-left
// corner. Conversion to Qt's y-down widget coordinates happens only in
// toWidgetRect() and fromWidgetPoint(), at the widget's edge.
namespace PlacementGeometry {

inline constexpr double ResizeHandleWidth = 8.0;
inline constexpr double ResizeHandleHeight = 8.0;
// The smallest length a resize leaves on its leading axis.
inline constexpr double MinimumResizeLength = 16.0;

// Interaction states of a placement view.
enum Action : int {
    ActionInside = 0,   // no gesture, pointer over the view, highlighted
    ActionMoving = 1,   // the body is being dragged
    ActionResizing = 2, // a corner handle is being dragged
    ActionOutside = 3,  // no gesture, pointer elsewhere, drawn plain
};

// Corner handles, numbered as the view numbers them.
enum Handle : int {
    HandleTopLeft = 0,
    HandleTopRight = 1,
    HandleBottomLeft = 2,
    HandleBottomRight = 3,
};

// A rectangle in y-up coordinates: (x, y) is its bottom-left corner.
struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    QSizeF size() const { return {width, height}; }
    bool operator==(const Rect &) const = default;
};

// The pointer positions between which a view held at one point lies wholly
// inside the overlay.
struct MoveBand {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
};

// minX <= x < maxX and minY <= y < maxY.
bool pointInRect(QPointF p, const Rect &r);

// The square of a handle in a view of the given bounds size.
Rect handleRect(int handle, double boundsWidth, double boundsHeight);

// The first handle whose square holds p (view coordinates), tried in the
// order bottom-left, bottom-right, top-right, top-left; nullopt when none.
std::optional<int> handleAt(QPointF p, double boundsWidth, double boundsHeight);

// The band for a press at p (view coordinates) in a view of bounds size
// `bounds`, inside an overlay of size `window`.
MoveBand moveBand(QPointF p, QSizeF window, QSizeF bounds);

// One move step: each axis follows the pointer's motion from `from` to `to`
// while the pointer lies strictly inside the band on that axis. A motion that
// takes the pointer out of the band moves the view only as far as the
// overlay's edge it heads for (never back); motion beyond it is lost.
Rect moveStep(const Rect &frame, const MoveBand &band, QPointF from, QPointF to);

// One resize step of `handle` for the pointer's motion from `from` to `to`,
// keeping the frame's aspect ratio and the corner opposite the handle. The
// leading axis never ends shorter than MinimumResizeLength (or than it
// already is, when it is shorter already). A frame without area, or a handle
// outside 0 to 3, is returned unchanged.
Rect resizeStep(const Rect &frame, int handle, QPointF from, QPointF to);

// The frame pushed back inside the overlay by moving its origin only; a
// frame larger than the overlay ends on the right (top) edge and overhangs
// the left (bottom) one. An overlay without area leaves the frame as it is.
Rect sanitize(const Rect &frame, QSizeF window);

// The anchored position of a frame inside an overlay, per axis: the left
// (bottom) margin over the overlay's length when that margin is strictly the
// smaller, else minus the right (top) margin over it. The sign carries the
// anchor: +0 is flush left (bottom), -0 flush right (top). A frame longer
// than the overlay on an axis is anchored right (top) at -0 there, so that it
// comes back where it was. An overlay without area gives nothing.
std::optional<QSizeF> anchoredPosition(const Rect &frame, QSizeF window);

// Where a watermark of `size` anchored at `imagePos` lies in a frame of
// `frameSize`: a view origin with y upward for the preview, or the distance
// of its top-left corner from the frame's top-left corner for export.
// Neither rounded nor clamped.
QPointF watermarkPosition(QSizeF imagePos, QSizeF size, QSizeF frameSize, bool onExport);

// A stored anchored position as the views use it: a component that is not a
// finite number reads as 0.
QSizeF usablePosition(QSizeF stored);

// Same value and same sign on both axes (so +0 and -0 differ).
bool samePosition(QSizeF a, QSizeF b);

// The cursor a view shows for a state and a pointer position (view
// coordinates). Over the body the hands; over a corner square the handle's
// diagonal cursor if the view has diagonal cursors, else none.
enum class CursorKind { None, OpenHand, ClosedHand, ResizeNESW, ResizeNWSE };
CursorKind cursorFor(int action, QPointF p, QSizeF bounds, int currentHandle, bool hasDiagonalCursors);
CursorKind cursorForHandle(int handle);

// ---- the widget edge ----

// The frame in the overlay's y-down widget coordinates, as the smallest
// whole-pixel rectangle that covers it.
QRect toWidgetRect(const Rect &frame, double windowHeight);
// The offset of the frame's top-left corner inside that widget rectangle.
QPointF offsetInWidgetRect(const Rect &frame, double windowHeight);
// A pointer position in the overlay's widget coordinates as an overlay point
// (the centre of the pixel under the pointer).
QPointF fromWidgetPoint(QPointF widgetPoint, double windowHeight);

} // namespace PlacementGeometry
