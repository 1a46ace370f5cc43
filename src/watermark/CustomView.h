#pragma once

#include "watermark/PlacementGeometry.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QCursor;
class QPainter;

inline constexpr double ResizeHandleWidth = PlacementGeometry::ResizeHandleWidth;
inline constexpr double ResizeHandleHeight = PlacementGeometry::ResizeHandleHeight;
// The name under which a placement view announces the end of a resize (the
// view's watermarkResized signal carries it).
inline constexpr const char *WatermarkResized = "watermarkResized";

// The base of the views that carry a watermark over the preview, as direct
// children of the overlay (BorderlessWindow). The user moves the watermark by
// dragging its body and, where the view has handles, resizes it by dragging a
// corner handle, keeping its aspect ratio. On release the view is pushed back
// inside the overlay and its place is recorded as the anchored position
// imagePos (see PlacementGeometry::anchoredPosition).
//
// The view keeps its frame in the overlay's y-up coordinates (doubles) and
// places its widget from it; its widget follows when the overlay changes size.
// The gestures, cursors, handle test, sanitising and the resizing controls
// are in CustomView+Transform.cpp.
class CustomView : public QWidget
{
    Q_OBJECT

public:
    using Rect = PlacementGeometry::Rect;

    explicit CustomView(QWidget *overlay = nullptr);
    ~CustomView() override;

    // ---- properties ----
    QSizeF imagePos() const { return m_imagePos; }
    // The subclasses' hook: they store, compare and persist. Does nothing here.
    virtual void setImagePos(QSizeF position);

    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(QSizeF size) { m_imageSize = size; }

    double ratio() const { return m_ratio; }
    void setRatio(double ratio) { m_ratio = ratio; }

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) { m_alpha = alpha; } // stores only; no redraw

    Rect currentRect() const { return m_currentRect; }
    void setCurrentRect(const Rect &rect) { m_currentRect = rect; } // the frame is not touched

    int currentAction() const { return m_currentAction; }
    int currentHandle() const { return m_currentHandle; }
    QPointF oriMouseLocation() const { return m_oriMouseLocation; }
    QPointF destMouseLocation() const { return m_destMouseLocation; }
    PlacementGeometry::MoveBand moveBand() const { return m_band; }

    // ---- frame, in the overlay's y-up coordinates ----
    Rect frame() const { return m_frame; }
    void setFrame(const Rect &frame);
    void setFrameOrigin(QPointF origin);
    void setFrameSize(QSizeF size);
    // The overlay's size (zero without an overlay).
    QSizeF windowSize() const;

    // ---- hooks for the subclasses ----
    // Called at every resize step, after currentRect holds the new rectangle
    // and before it becomes the frame. Does nothing here.
    virtual void resizeImage();
    // The watermark's size in points (the size it is drawn at).
    virtual QSizeF watermarkSize() const;

    // ---- gestures (CustomView+Transform), points in overlay coordinates ----
    void mouseEntered();
    void mouseExited();
    void mouseDown(QPointF windowPoint);
    void mouseDragged(QPointF windowPoint);
    void mouseUp(QPointF windowPoint);

    // The handle test (view coordinates); on success it sets currentHandle.
    virtual bool isPointInHandles(QPointF point);
    // Pushes the view back inside the overlay and records its frame in
    // currentRect.
    void sanitizeImagePosition();

    // Whether the view has the two diagonal cursors of the corner handles.
    bool hasDiagonalCursors() const { return m_neswCursor && m_nwseCursor; }
    // The cursor for the state and a point in view coordinates.
    PlacementGeometry::CursorKind cursorKindAt(QPointF viewPoint) const;

Q_SIGNALS:
    // Posted at the end of each resize gesture, after imagePos and imageSize
    // hold their new values.
    void watermarkResized(CustomView *view);

protected:
    // Draws the outline and the four handles over the content.
    void drawResizingControls(QPainter &painter) const;
    void drawHandles(QPainter &painter, const Rect &square) const;

    // A rectangle in view coordinates (y-up) as a painter rectangle (y-down),
    // for a painter set up by paintEvent.
    QRectF toPainterRect(const Rect &rect) const;
    // The view's bounds in painter coordinates.
    QRectF paintBounds() const;
    // The subclasses draw here; the painter has the view's bounds at its
    // origin, y downward.
    virtual void drawRect(QPainter &painter);

    // A cursor image from the resources, hot spot (8, 8).
    static std::unique_ptr<QCursor> loadCursor(const QString &resource);

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QSizeF m_imagePos{0.0, 0.0};
    QSizeF m_imageSize{0.0, 0.0};
    Rect m_currentRect;
    QPointF m_oriMouseLocation;
    QPointF m_destMouseLocation;
    PlacementGeometry::MoveBand m_band; // topBounding, rightBounding, bottomBounding, leftBounding
    int m_currentAction = PlacementGeometry::ActionOutside;
    std::unique_ptr<QCursor> m_neswCursor;
    std::unique_ptr<QCursor> m_nwseCursor;
    int m_currentHandle = 0;
    double m_ratio = 0.0;
    double m_alpha = 1.0;

private:
    void placeWidget();
    void watchOverlay(QWidget *overlay);
    QPointF windowPointFromEvent(QPointF localPosition) const;
    QPointF viewPointFromWindow(QPointF windowPoint) const;
    void updateCursor(QPointF viewPoint);

    Rect m_frame;
    QWidget *m_watchedOverlay = nullptr;
};
