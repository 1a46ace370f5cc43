/*
 * Watches its slider's mouse through an event filter. A left press on an enabled slider starts
 * tracking, and while tracking, moves and the left release count too. Each such event is first
 * handed to the slider itself, then the callout is shown, moved or released. Re-sending to the
 * slider enters this filter again, and m_forwarding lets that pass through. The shown value comes
 * from the slider's position, not its committed value, and the point is mapped into window
 * coordinates for RQToolTip.
 */
#include "player/RQSliderCell.h"

#include "player/RQToolTip.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QMouseEvent>

RQSliderCell::RQSliderCell(QAbstractSlider *slider, double valueScale, double valueOffset)
    : QObject(slider)
    , m_slider(slider)
    , m_valueScale(valueScale)
    , m_valueOffset(valueOffset)
{
    if (slider)
        slider->installEventFilter(this);
}

double RQSliderCell::value() const
{
    // For example, position 250 with scale 0.01 and offset 0 shows 2.50; with no slider the value
    // is 0.
    return m_slider ? m_valueOffset + double(m_slider->sliderPosition()) * m_valueScale : 0.0;
}

QString RQSliderCell::valueText(double value)
{
    return QString::asprintf("%.2f", value);
}

void RQSliderCell::showValueAt(const QPoint &point, QWidget *controlView)
{
    // The slider's own coordinates become its window's, which RQToolTip::setString expects.
    const QPoint inWindow = controlView && controlView->window() ? controlView->mapTo(controlView->window(), point) : point;
    RQToolTip::setString(valueText(value()), inWindow, controlView);
}

bool RQSliderCell::startTrackingAt(const QPoint &point, QWidget *controlView)
{
    showValueAt(point, controlView);
    return true;
}

bool RQSliderCell::continueTracking(const QPoint &, const QPoint &currentPoint, QWidget *controlView)
{
    showValueAt(currentPoint, controlView);
    return true;
}

void RQSliderCell::stopTracking(const QPoint &, const QPoint &, QWidget *, bool)
{
    // Any release drops the shared callout, whatever the points.
    RQToolTip::releaseClass();
}

bool RQSliderCell::eventFilter(QObject *watched, QEvent *event)
{
    // The sendEvent below comes back here; returning false lets the slider handle it as usual.
    if (m_forwarding || watched != m_slider)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress && (mouse->button() != Qt::LeftButton || !m_slider->isEnabled()))
        return false;
    // Moves and releases matter only after a tracked press.
    if (type != QEvent::MouseButtonPress && !m_tracking)
        return false;
    if (type == QEvent::MouseButtonRelease && mouse->button() != Qt::LeftButton)
        return false;

    // The slider handles the mouse first (the value moves), then the callout
    // shows the new value.
    m_forwarding = true;
    QCoreApplication::sendEvent(m_slider, event);
    m_forwarding = false;
    // The slider may have been destroyed while handling the event; the QPointer is then null and
    // the event is still consumed.
    if (!m_slider)
        return true;

    const QPoint point = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
        m_tracking = true;
        startTrackingAt(point, m_slider);
    } else if (type == QEvent::MouseMove) {
        continueTracking(m_lastPoint, point, m_slider);
    } else {
        m_tracking = false;
        stopTracking(m_lastPoint, point, m_slider, true);
    }
    m_lastPoint = point;
    // The slider already got the event through sendEvent, so returning true keeps it from getting
    // it twice.
    return true;
}
