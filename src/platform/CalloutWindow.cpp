/*
 * Wraps one child view in a frameless window that never takes the focus or the mouse, and draws a
 * rounded body with a downward arrow around it. Setters that change the geometry (margin, corner
 * radius, arrow size or presence) call relayout, which resizes the window and cuts its mask from
 * outline(). Setters that only change colour or border width just repaint. paintEvent clears the
 * window, shrinks the same outline by half the border width, then fills and strokes it.
 */
#include "platform/CalloutWindow.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

CalloutWindow::CalloutWindow(QWidget *view)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , m_view(view)
{
    setObjectName(QStringLiteral("calloutWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The view becomes a child of this window; relayout places it inside the margin.
    if (m_view)
        m_view->setParent(this);
    relayout();
    move(0, 0);
}

void CalloutWindow::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void CalloutWindow::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void CalloutWindow::setViewMargin(qreal margin)
{
    m_viewMargin = std::max<qreal>(0.0, margin);
    relayout();
}

void CalloutWindow::setBorderWidth(qreal width)
{
    m_borderWidth = std::max<qreal>(0.0, width);
    update();
}

void CalloutWindow::setCornerRadius(qreal radius)
{
    m_cornerRadius = std::max<qreal>(0.0, radius);
    relayout();
}

void CalloutWindow::setHasArrow(bool hasArrow)
{
    m_hasArrow = hasArrow;
    relayout();
}

void CalloutWindow::setDrawsRoundCornerBesideArrow(bool draws)
{
    m_drawsRoundCornerBesideArrow = draws;
    update();
}

void CalloutWindow::setArrowBaseWidth(qreal width)
{
    m_arrowBaseWidth = std::max<qreal>(0.0, width);
    relayout();
}

void CalloutWindow::setArrowHeight(qreal height)
{
    m_arrowHeight = std::max<qreal>(0.0, height);
    relayout();
}

void CalloutWindow::relayout()
{
    const QSize viewSize = m_view ? m_view->size() : QSize();
    // Example: a 100×20 view with margin 4 and arrow height 6 gives a 108×34 window, with the view
    // at (4, 4).
    const int margin = int(std::lround(m_viewMargin));
    const int arrow = m_hasArrow ? int(std::lround(m_arrowHeight)) : 0;
    if (m_view)
        m_view->move(margin, margin);
    setFixedSize(viewSize.width() + 2 * margin, viewSize.height() + 2 * margin + arrow);
    // Without a compositor the window cannot be see-through: cut it to shape.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    update();
}

QPainterPath CalloutWindow::outline() const
{
    // The arrow height is rounded the same way as in relayout, so the body plus the arrow fills
    // the window's height exactly. For example, 6.4 becomes 6 in both places.
    const qreal arrow = m_hasArrow ? std::lround(m_arrowHeight) : 0.0;
    const QRectF body(0.0, 0.0, width(), height() - arrow);
    QPainterPath path;
    path.addRoundedRect(body, m_cornerRadius, m_cornerRadius);
    if (m_hasArrow && arrow > 0.0) {
        const qreal middle = body.center().x();
        const qreal half = m_arrowBaseWidth / 2.0;
        QPainterPath tip;
        // The base corners sit half a pixel above the body's bottom edge. The tip then overlaps
        // the body, so the union leaves no seam between them.
        tip.moveTo(middle - half, body.bottom() - 0.5);
        tip.lineTo(middle, body.bottom() + arrow);
        tip.lineTo(middle + half, body.bottom() - 0.5);
        tip.closeSubpath();
        path = path.united(tip);
    }
    return path.simplified();
}

void CalloutWindow::orderFront()
{
    show();
    raise();
}

void CalloutWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode makes the transparent fill replace the previous pixels instead of blending over
    // them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The border is drawn inside the outline, so it is never cut off.
    const qreal inset = m_borderWidth / 2.0;
    QTransform shrink;
    // The shrink is skipped when the window is no larger than the border; the outline is then used
    // at full size.
    if (width() > 2 * inset && height() > 2 * inset) {
        shrink.translate(inset, inset);
        // This maps 0…width onto inset…width−inset. For example, a 108-pixel width with a 1-pixel
        // border gives an inset of 0.5 and a scale of 107/108.
        shrink.scale((width() - 2 * inset) / width(), (height() - 2 * inset) / height());
    }
    const QPainterPath shape = shrink.map(outline());
    painter.fillPath(shape, m_backgroundColor);
    if (m_borderWidth > 0.0)
        painter.strokePath(shape, QPen(m_borderColor, m_borderWidth));
}
