// The gestures of a placement view: entering and leaving, move and resize,
// the handle test, sanitising, cursors and the resizing controls.

#include "watermark/CustomView.h"

#include "core/BorderlessWindow.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace PlacementGeometry;

// ---- entering and leaving ----

void CustomView::mouseEntered()
{
    // Only a view at rest reacts, so an enter during a move or resize does not reset the action.
    if (m_currentAction != ActionOutside)
        return;
    m_currentAction = ActionInside;
    update();
    // The overlay takes the keyboard and comes to the front.
    if (auto *overlay = qobject_cast<BorderlessWindow *>(parentWidget()))
        overlay->makeKeyAndOrderFront();
}

void CustomView::mouseExited()
{
    // Only the hover state is left; a drag that carries the pointer outside keeps its action until
    // release.
    if (m_currentAction != ActionInside)
        return;
    m_currentAction = ActionOutside;
    update();
    unsetCursor();
    // The preview's window takes the keyboard back.
    QWidget *overlay = parentWidget();
    // The focus goes to the overlay's parent only when the overlay holds it, so focus held
    // elsewhere is not moved.
    if (overlay && overlay->hasFocus() && overlay->parentWidget())
        overlay->parentWidget()->setFocus(Qt::OtherFocusReason);
    // window() is the view itself only when it has no parent, and then nothing is raised.
    if (QWidget *previewWindow = window(); previewWindow && previewWindow != this) {
        previewWindow->raise();
        previewWindow->activateWindow();
    }
}

// ---- gestures ----

void CustomView::mouseDown(QPointF windowPoint)
{
    m_oriMouseLocation = windowPoint;
    const QPointF p = viewPointFromWindow(windowPoint);
    // A hit also records the handle in m_currentHandle for resizeStep; a view whose handle test
    // always fails, such as the text view, always moves.
    if (isPointInHandles(p)) {
        m_currentAction = ActionResizing;
    } else {
        m_currentAction = ActionMoving;
        // The band is computed once per press, from the press point, the overlay size and the view
        // size, and is passed to every move step of this gesture.
        m_band = PlacementGeometry::moveBand(p, windowSize(), m_frame.size());
    }
    updateCursor(p);
}

void CustomView::mouseDragged(QPointF windowPoint)
{
    if (m_currentAction != ActionMoving && m_currentAction != ActionResizing)
        return;
    m_destMouseLocation = windowPoint;
    if (m_currentAction == ActionMoving) {
        // Each step starts from the current frame, not from the gesture's start, because the start
        // point is advanced after each step.
        m_currentRect = moveStep(m_frame, m_band, m_oriMouseLocation, m_destMouseLocation);
    } else {
        m_currentRect = resizeStep(m_frame, m_currentHandle, m_oriMouseLocation, m_destMouseLocation);
        resizeImage();
    }
    // Each drag event is a step from the previous one.
    m_oriMouseLocation = m_destMouseLocation;
    setFrame(m_currentRect);
}

void CustomView::mouseUp(QPointF windowPoint)
{
    // The frame is pushed back inside the overlay first, so the anchored position is taken from
    // the in-bounds frame.
    sanitizeImagePosition();
    const std::optional<QSizeF> position = anchoredPosition(m_frame, windowSize());
    m_currentRect = m_frame;
    // An overlay without area gives no position: the previous one stays.
    if (position)
        setImagePos(*position);
    // Only a resize recomputes imageSize and signals. For example, a watermark drawn 120 by 80
    // points with ratio 2 gives an imageSize of 240 by 160.
    if (m_currentAction == ActionResizing) {
        const QSizeF size = watermarkSize();
        m_imageSize = QSizeF(size.width() * m_ratio, size.height() * m_ratio);
        Q_EMIT watermarkResized(this);
    }
    const QPointF p = viewPointFromWindow(windowPoint);
    // The action settles to Inside or Outside depending on where the release lies, so the hover
    // state is right even after a drag ended outside the view.
    m_currentAction = pointInRect(p, Rect{0.0, 0.0, m_frame.width, m_frame.height}) ? ActionInside : ActionOutside;
    updateCursor(p);
    update();
}

bool CustomView::isPointInHandles(QPointF point)
{
    // On a miss m_currentHandle keeps its previous value.
    const std::optional<int> handle = handleAt(point, m_frame.width, m_frame.height);
    if (!handle)
        return false;
    m_currentHandle = *handle;
    return true;
}

void CustomView::sanitizeImagePosition()
{
    setFrame(sanitize(m_frame, windowSize()));
    // m_currentRect is reset too, so the next drag step and resizeImage start from the sanitised
    // frame.
    m_currentRect = m_frame;
}

// ---- cursors ----

CursorKind CustomView::cursorKindAt(QPointF viewPoint) const
{
    // Whether both diagonal cursors exist is passed in, because updateCursor dereferences them for
    // the resize kinds.
    return cursorFor(m_currentAction, viewPoint, m_frame.size(), m_currentHandle, hasDiagonalCursors());
}

void CustomView::updateCursor(QPointF viewPoint)
{
    switch (cursorKindAt(viewPoint)) {
    case CursorKind::OpenHand:
        setCursor(Qt::OpenHandCursor);
        break;
    case CursorKind::ClosedHand:
        setCursor(Qt::ClosedHandCursor);
        break;
    case CursorKind::ResizeNESW:
        // Dereferenced without a check, so this kind must only come when hasDiagonalCursors holds.
        setCursor(*m_neswCursor);
        break;
    case CursorKind::ResizeNWSE:
        setCursor(*m_nwseCursor);
        break;
    case CursorKind::None:
        unsetCursor();
        break;
    }
}

// ---- the widget edge ----

QPointF CustomView::windowPointFromEvent(QPointF localPosition) const
{
    // The local point is mapped into the overlay's y-down widget coordinates, then converted with
    // the overlay's height into its y-up frame coordinates.
    return fromWidgetPoint(mapToParent(localPosition), windowSize().height());
}

QPointF CustomView::viewPointFromWindow(QPointF windowPoint) const
{
    // Both points are y-up, so this only subtracts the frame's origin: window point (30, 40) on a
    // frame at (10, 15) is view point (20, 25).
    return windowPoint - QPointF(m_frame.x, m_frame.y);
}

void CustomView::enterEvent(QEnterEvent *event)
{
    mouseEntered();
    // The cursor is set at once for the entry point, without waiting for a move.
    updateCursor(viewPointFromWindow(windowPointFromEvent(event->position())));
    QWidget::enterEvent(event);
}

void CustomView::leaveEvent(QEvent *event)
{
    mouseExited();
    QWidget::leaveEvent(event);
}

void CustomView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    mouseDown(windowPointFromEvent(event->position()));
    event->accept();
}

void CustomView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF windowPoint = windowPointFromEvent(event->position());
    // A move counts as a drag only while the left button is down and a gesture is under way;
    // otherwise it only updates the hover cursor.
    if ((event->buttons() & Qt::LeftButton)
        && (m_currentAction == ActionMoving || m_currentAction == ActionResizing)) {
        mouseDragged(windowPoint);
    } else {
        updateCursor(viewPointFromWindow(windowPoint));
    }
    event->accept();
}

void CustomView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that ends no gesture, or another button's release, goes to QWidget, so mouseUp
    // runs only after a press started a move or resize.
    if (event->button() != Qt::LeftButton
        || (m_currentAction != ActionMoving && m_currentAction != ActionResizing)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    mouseUp(windowPointFromEvent(event->position()));
    event->accept();
}

// ---- resizing controls ----

void CustomView::drawResizingControls(QPainter &painter) const
{
    const double bw = m_frame.width;
    const double bh = m_frame.height;
    // A frame without area has nothing to outline or to put handles on.
    if (!(bw > 0.0 && bh > 0.0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);

    // Lines one point wide, laid on the pixels just inside the bounds.
    const QRectF line = paintBounds().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawRect(line);

    // Dashed, from the bottom-left corner along the bottom edge, round the
    // bounds counter-clockwise.
    QPen dashed(Qt::black, 1.0);
    // Black three-point dashes over the white solid line leave alternating black and white
    // segments.
    dashed.setDashPattern({3.0, 3.0});
    dashed.setDashOffset(0.0);
    dashed.setCapStyle(Qt::FlatCap);
    QPainterPath outline;
    outline.moveTo(line.bottomLeft());
    outline.lineTo(line.bottomRight());
    outline.lineTo(line.topRight());
    outline.lineTo(line.topLeft());
    outline.closeSubpath();
    painter.setPen(dashed);
    painter.drawPath(outline);

    // The handles are drawn after the outline, so they cover it at the corners.
    for (int handle : {HandleBottomLeft, HandleBottomRight, HandleTopRight, HandleTopLeft})
        drawHandles(painter, handleRect(handle, bw, bh));
    painter.restore();
}

void CustomView::drawHandles(QPainter &painter, const Rect &square) const
{
    const QRectF r = toPainterRect(square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::gray, 1.0));
    painter.setBrush(Qt::NoBrush);
    // A gray border one point wide inside the square, then the area inside that border filled
    // white.
    painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillRect(r.adjusted(1.0, 1.0, -1.0, -1.0), Qt::white);
    painter.restore();
}
