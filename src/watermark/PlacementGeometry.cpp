#include "watermark/PlacementGeometry.h"

#include <algorithm>
#include <cmath>

namespace PlacementGeometry {

bool pointInRect(QPointF p, const Rect &r)
{
    return r.x <= p.x() && p.x() < r.maxX() && r.y <= p.y() && p.y() < r.maxY();
}

Rect handleRect(int handle, double boundsWidth, double boundsHeight)
{
    const double w = ResizeHandleWidth;
    const double h = ResizeHandleHeight;
    switch (handle) {
    case HandleTopLeft:
        return {0.0, boundsHeight - h, w, h};
    case HandleTopRight:
        return {boundsWidth - w, boundsHeight - h, w, h};
    case HandleBottomLeft:
        return {0.0, 0.0, w, h};
    case HandleBottomRight:
        return {boundsWidth - w, 0.0, w, h};
    default:
        return {};
    }
}

std::optional<int> handleAt(QPointF p, double boundsWidth, double boundsHeight)
{
    for (int handle : {HandleBottomLeft, HandleBottomRight, HandleTopRight, HandleTopLeft}) {
        if (pointInRect(p, handleRect(handle, boundsWidth, boundsHeight)))
            return handle;
    }
    return std::nullopt;
}

MoveBand moveBand(QPointF p, QSizeF window, QSizeF bounds)
{
    MoveBand band;
    band.left = p.x();
    band.right = window.width() - (bounds.width() - p.x());
    band.bottom = p.y();
    band.top = window.height() - (bounds.height() - p.y());
    return band;
}

namespace {

// One axis of a move step. `origin` is the view's origin, `delta` the
// pointer's motion, `limit` the largest origin at which the view still lies
// inside the overlay (the smallest is 0).
double moveAxis(double origin, double delta, double to, double bandLow, double bandHigh)
{
    if (bandLow < to && to < bandHigh)
        return origin + delta;
    // The pointer leaves the band: the view goes as far as the edge it heads
    // for, and never back, so that a fast drag still ends flush with it.
    const double limit = bandHigh - bandLow;
    if (delta > 0.0)
        return std::max(origin, std::min(origin + delta, limit));
    if (delta < 0.0)
        return std::min(origin, std::max(origin + delta, 0.0));
    return origin;
}

} // namespace

Rect moveStep(const Rect &frame, const MoveBand &band, QPointF from, QPointF to)
{
    Rect moved = frame;
    moved.x = moveAxis(frame.x, to.x() - from.x(), to.x(), band.left, band.right);
    moved.y = moveAxis(frame.y, to.y() - from.y(), to.y(), band.bottom, band.top);
    return moved;
}

namespace {

// Width grows with dx for the right-hand handles, shrinks for the left-hand
// ones; height grows with dy for the top handles, shrinks for the bottom ones.
double widthSign(int handle)
{
    return (handle == HandleTopRight || handle == HandleBottomRight) ? 1.0 : -1.0;
}

double heightSign(int handle)
{
    return (handle == HandleTopLeft || handle == HandleTopRight) ? 1.0 : -1.0;
}

Rect applyResize(const Rect &frame, int handle, double dx, double dy)
{
    const double x = frame.x, y = frame.y, w = frame.width, h = frame.height;
    switch (handle) {
    case HandleTopLeft:
        return {x + dx, y, w - dx, h + dy};
    case HandleTopRight:
        return {x, y, w + dx, h + dy};
    case HandleBottomLeft:
        return {x + dx, y + dy, w - dx, h - dy};
    case HandleBottomRight:
        return {x, y + dy, w + dx, h - dy};
    default:
        return frame;
    }
}

} // namespace

Rect resizeStep(const Rect &frame, int handle, QPointF from, QPointF to)
{
    if (handle < HandleTopLeft || handle > HandleBottomRight)
        return frame;
    const double w = frame.width;
    const double h = frame.height;
    if (!(w > 0.0 && h > 0.0) || !std::isfinite(w) || !std::isfinite(h))
        return frame;

    double dx = to.x() - from.x();
    double dy = to.y() - from.y();

    // The ratio of the motion, rounded through single precision; a zero dy
    // gives infinity, no motion at all gives NaN (which fails the test).
    const float quotient = std::fabs(static_cast<float>(dx / dy));
    const bool horizontalLeads = static_cast<double>(quotient) > w / h;
    const double s = (handle == HandleTopRight || handle == HandleBottomLeft) ? 1.0 : -1.0;

    const auto followHorizontal = [&] { dy = s > 0 ? (h * dx) / w : ((-dx) * h) / w; };
    const auto followVertical = [&] { dx = s > 0 ? (w * dy) / h : ((-dy) * w) / h; };

    if (horizontalLeads) {
        followHorizontal();
        const double minimum = std::min(MinimumResizeLength, w);
        if (w + widthSign(handle) * dx < minimum) {
            dx = widthSign(handle) * (minimum - w);
            followHorizontal();
        }
    } else {
        followVertical();
        const double minimum = std::min(MinimumResizeLength, h);
        if (h + heightSign(handle) * dy < minimum) {
            dy = heightSign(handle) * (minimum - h);
            followVertical();
        }
    }
    return applyResize(frame, handle, dx, dy);
}

Rect sanitize(const Rect &frame, QSizeF window)
{
    const double W = window.width();
    const double H = window.height();
    if (!(W > 0.0 && H > 0.0))
        return frame;
    Rect r = frame;
    if (r.x < 0.0)
        r.x = 0.0;
    if (r.x + r.width > W)
        r.x = W - r.width;
    if (r.y < 0.0)
        r.y = 0.0;
    if (r.y + r.height > H)
        r.y = H - r.height;
    return r;
}

namespace {

double anchoredFraction(double origin, double length, double windowLength)
{
    // Longer than the overlay: it ends on the far edge, so anchor it there.
    if (length > windowLength)
        return -0.0;
    const double nearMargin = origin;
    const double farMargin = windowLength - origin - length;
    if (farMargin > nearMargin) {
        // Adding +0 turns a -0 origin into +0: flush with the near edge stays
        // anchored to it. A frame not yet pushed inside counts as flush.
        const double fraction = origin / windowLength + 0.0;
        return fraction < 0.0 ? 0.0 : fraction;
    }
    return -(1.0 - (origin + length) / windowLength);
}

} // namespace

std::optional<QSizeF> anchoredPosition(const Rect &frame, QSizeF window)
{
    const double W = window.width();
    const double H = window.height();
    if (!(W > 0.0 && H > 0.0) || !std::isfinite(W) || !std::isfinite(H))
        return std::nullopt;
    return QSizeF(anchoredFraction(frame.x, frame.width, W), anchoredFraction(frame.y, frame.height, H));
}

QPointF watermarkPosition(QSizeF imagePos, QSizeF size, QSizeF frameSize, bool onExport)
{
    const double px = imagePos.width();
    const double py = imagePos.height();
    const double w = size.width();
    const double h = size.height();
    const double W = frameSize.width();
    const double H = frameSize.height();

    // The sign bit, not a comparison with zero, decides the anchor.
    const double x = std::signbit(px) ? (px + 1.0) * W - w : px * W;
    double y;
    if (!onExport)
        y = std::signbit(py) ? (py + 1.0) * H - h : py * H;
    else
        y = std::signbit(py) ? -py * H : (1.0 - py) * H - h;
    return {x, y};
}

QSizeF usablePosition(QSizeF stored)
{
    const auto usable = [](double v) { return std::isfinite(v) ? v : 0.0; };
    return {usable(stored.width()), usable(stored.height())};
}

bool samePosition(QSizeF a, QSizeF b)
{
    return a.width() == b.width() && a.height() == b.height()
        && std::signbit(a.width()) == std::signbit(b.width())
        && std::signbit(a.height()) == std::signbit(b.height());
}

CursorKind cursorForHandle(int handle)
{
    switch (handle) {
    case HandleTopRight:
    case HandleBottomLeft:
        return CursorKind::ResizeNESW;
    case HandleTopLeft:
    case HandleBottomRight:
        return CursorKind::ResizeNWSE;
    default:
        return CursorKind::None;
    }
}

CursorKind cursorFor(int action, QPointF p, QSizeF bounds, int currentHandle, bool hasDiagonalCursors)
{
    const double bw = bounds.width();
    const double bh = bounds.height();
    switch (action) {
    case ActionInside: {
        const Rect across{ResizeHandleWidth, 0.0, bw - 2 * ResizeHandleWidth, bh};
        const Rect along{0.0, ResizeHandleHeight, bw, bh - 2 * ResizeHandleHeight};
        if (hasDiagonalCursors) {
            if (const auto handle = handleAt(p, bw, bh))
                return cursorForHandle(*handle);
        }
        if (pointInRect(p, across) || pointInRect(p, along))
            return CursorKind::OpenHand;
        return CursorKind::None;
    }
    case ActionMoving:
        return CursorKind::ClosedHand;
    case ActionResizing:
        return hasDiagonalCursors ? cursorForHandle(currentHandle) : CursorKind::None;
    default:
        return CursorKind::None;
    }
}

QRect toWidgetRect(const Rect &frame, double windowHeight)
{
    const double top = windowHeight - frame.y - frame.height;
    const double bottom = windowHeight - frame.y;
    if (!std::isfinite(frame.x) || !std::isfinite(frame.width) || !std::isfinite(top) || !std::isfinite(bottom))
        return {};
    // A hair of tolerance so that rounding noise in a whole-number frame does
    // not add a pixel.
    constexpr double slack = 1e-9;
    const int left = int(std::floor(frame.x + slack));
    const int right = int(std::ceil(frame.maxX() - slack));
    const int topPixel = int(std::floor(top + slack));
    const int bottomPixel = int(std::ceil(bottom - slack));
    return QRect(left, topPixel, std::max(0, right - left), std::max(0, bottomPixel - topPixel));
}

QPointF offsetInWidgetRect(const Rect &frame, double windowHeight)
{
    const QRect r = toWidgetRect(frame, windowHeight);
    return {frame.x - r.x(), (windowHeight - frame.y - frame.height) - r.y()};
}

QPointF fromWidgetPoint(QPointF widgetPoint, double windowHeight)
{
    return {widgetPoint.x() + 0.5, windowHeight - widgetPoint.y() - 0.5};
}

} // namespace PlacementGeometry
