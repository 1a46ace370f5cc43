/*
 * Holds a placement view's frame in the overlay's y-up coordinates and keeps its y-down widget
 * geometry in step: each frame change, parent change and overlay resize goes through placeWidget.
 * An event filter watches the current parent; it is removed when the parent changes or the view is
 * destroyed. The virtual hooks do nothing here. Painting shifts the painter to the frame's offset
 * inside its whole-pixel widget before drawRect.
 */
#include "watermark/CustomView.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

CustomView::CustomView(QWidget *overlay)
    : QWidget(overlay)
{
    // A translucent background with no system fill lets the preview show wherever drawRect paints
    // nothing.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    // The frame starts as the zero rectangle; the subclasses restore their
    // anchored position and load their cursors.
    setFrame(Rect{});
    watchOverlay(overlay);
}

CustomView::~CustomView()
{
    if (m_watchedOverlay)
        m_watchedOverlay->removeEventFilter(this);
}

void CustomView::setImagePos(QSizeF)
{
}

void CustomView::resizeImage()
{
}

QSizeF CustomView::watermarkSize() const
{
    return {};
}

void CustomView::setFrame(const Rect &frame)
{
    m_frame = frame;
    placeWidget();
}

void CustomView::setFrameOrigin(QPointF origin)
{
    Rect f = m_frame;
    f.x = origin.x();
    f.y = origin.y();
    setFrame(f);
}

void CustomView::setFrameSize(QSizeF size)
{
    Rect f = m_frame;
    f.width = size.width();
    f.height = size.height();
    setFrame(f);
}

QSizeF CustomView::windowSize() const
{
    if (const QWidget *overlay = parentWidget())
        return QSizeF(overlay->size());
    return {};
}

void CustomView::placeWidget()
{
    const QRect r = PlacementGeometry::toWidgetRect(m_frame, windowSize().height());
    // The geometry is set only when the whole-pixel rectangle changes, but a repaint is always
    // asked for, since the fractional offset may have moved.
    if (geometry() != r)
        setGeometry(r);
    update();
}

void CustomView::watchOverlay(QWidget *overlay)
{
    if (m_watchedOverlay == overlay)
        return;
    if (m_watchedOverlay)
        m_watchedOverlay->removeEventFilter(this);
    m_watchedOverlay = overlay;
    if (overlay)
        overlay->installEventFilter(this);
}

bool CustomView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        // After reparenting, the filter moves to the new parent and the widget is re-placed for
        // the new overlay's height.
        watchOverlay(parentWidget());
        placeWidget();
    }
    return QWidget::event(event);
}

bool CustomView::eventFilter(QObject *watched, QEvent *event)
{
    // The frame keeps its distance from the overlay's bottom edge when the
    // overlay changes size, so the widget's y-down position must follow.
    if (watched == m_watchedOverlay && event->type() == QEvent::Resize)
        placeWidget();
    return QWidget::eventFilter(watched, event);
}

std::unique_ptr<QCursor> CustomView::loadCursor(const QString &resource)
{
    const QPixmap pixmap(resource);
    if (pixmap.isNull())
        return nullptr;
    // Returns null for a missing image rather than a default cursor, which hasDiagonalCursors
    // detects.
    return std::make_unique<QCursor>(pixmap, 8, 8);
}

QRectF CustomView::toPainterRect(const Rect &rect) const
{
    // Flips y inside the view: a rect 10 high at y 0 in a frame 50 high is drawn from painter y 40
    // to 50.
    return QRectF(rect.x, m_frame.height - rect.y - rect.height, rect.width, rect.height);
}

QRectF CustomView::paintBounds() const
{
    return QRectF(0.0, 0.0, m_frame.width, m_frame.height);
}

void CustomView::drawRect(QPainter &)
{
}

void CustomView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The frame may start inside its whole-pixel widget: draw from there.
    painter.translate(PlacementGeometry::offsetInWidgetRect(m_frame, windowSize().height()));
    drawRect(painter);
}
