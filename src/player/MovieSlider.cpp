/*
 * Keeps the exact time value in m_value and derives the QSlider's int position from it, in steps
 * of m_unitsPerStep. Positions set from code are flagged by m_settingPosition, so positionMoved
 * maps only user moves back to a value. The mouse handlers drive the cell, which marks the drag,
 * and call adjustMovieTime after each step.
 */
#include "player/MovieSlider.h"

#include "platform/MovieView.h"
#include "player/CustomQTMovie.h"
#include "player/QTMovieExtensions.h"
#include "player/PlayerController.h"
#include "player/SliderPosition.h"

#include <QMouseEvent>

#include <cmath>

namespace {
// The most integer steps the slider counts in.
constexpr double kMaxSteps = 1 << 30;
} // namespace

MovieSlider::MovieSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("movieTimeLineSlider"));
    setRange(0, 0);
    setTracking(true);
    connect(this, &QAbstractSlider::valueChanged, this, &MovieSlider::positionMoved);
}

MovieSlider::~MovieSlider() = default;

void MovieSlider::awakeFromNib()
{
    // The cell takes the controller set at this moment; the slider stays disabled until it is
    // enabled from outside.
    m_cell = std::make_unique<MovieSliderCell>(controller);
    setEnabled(false);
}

void MovieSlider::setMinValue(double value)
{
    m_minValue = std::isfinite(value) ? value : 0.0;
    // Re-applying the maximum keeps it at least the minimum and redoes the steps and the value.
    setMaxValue(std::max(m_maxValue, m_minValue));
}

void MovieSlider::setMaxValue(double value)
{
    m_maxValue = std::isfinite(value) ? std::max(value, m_minValue) : m_minValue;
    // Steps grow until the range fits in 2^30 positions: a range of 2,500,000,000 gives 3 units
    // per step and a maximum position of 833,333,333.
    m_unitsPerStep = std::max(1.0, std::ceil((m_maxValue - m_minValue) / kMaxSteps));
    // setRange may move the position and emit valueChanged; the flag keeps that from rounding
    // m_value.
    m_settingPosition = true;
    setRange(0, int(std::llround((m_maxValue - m_minValue) / m_unitsPerStep)));
    m_settingPosition = false;
    setValueSilently(m_value);
}

void MovieSlider::setValueSilently(double value)
{
    if (!std::isfinite(value))
        value = m_minValue;
    m_value = std::clamp(value, m_minValue, m_maxValue);
    m_settingPosition = true;
    setValue(int(std::llround((m_value - m_minValue) / m_unitsPerStep)));
    m_settingPosition = false;
}

void MovieSlider::setDoubleValue(double value)
{
    if (isUserDraggingSlider())
        return;
    setValueSilently(value);
}

std::int64_t MovieSlider::intValue() const
{
    return std::int64_t(std::trunc(m_value));
}

void MovieSlider::positionMoved(int position)
{
    if (m_settingPosition)
        return;
    // The last position maps to the exact maximum: in the example above, 833,333,333 times 3 is
    // 2,499,999,999, one short of the end.
    m_value = position == maximum() ? m_maxValue : std::min(m_maxValue, m_minValue + double(position) * m_unitsPerStep);
}

void MovieSlider::adjustMovieTime()
{
    const MoviePtr movie = movieView ? movieView->movie() : nullptr;
    if (!movie)
        return;
    // While dragging, setDoubleValue is ignored and the movie seeks to the knob's value; otherwise
    // the knob first takes the movie's current time.
    setDoubleValue(std::trunc(QTMovieExtensions::currentTimeValue(*movie)));
    QTMovieExtensions::setTime(*movie, intValue());
}

void MovieSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QSlider::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // A click anywhere on the bar takes the knob there, and the drag starts.
    if (!SliderPosition::isOnKnob(*this, point))
        setSliderPosition(SliderPosition::positionAtPoint(*this, point));
    QSlider::mousePressEvent(event);
    // Move and release act only after a left press on an enabled slider.
    m_tracking = true;
    m_lastPoint = point;
    if (m_cell)
        m_cell->startTrackingAt(point, this);
    adjustMovieTime();
    // The time shown is the one the movie went to for this press.
    if (m_cell)
        m_cell->showTime(point, this);
}

void MovieSlider::mouseMoveEvent(QMouseEvent *event)
{
    QSlider::mouseMoveEvent(event);
    if (!m_tracking)
        return;
    const QPoint point = event->position().toPoint();
    // Seek first, so that the label and the callout show where this move went.
    adjustMovieTime();
    if (m_cell)
        m_cell->continueTracking(m_lastPoint, point, this);
    m_lastPoint = point;
}

void MovieSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    const QPoint point = event->position().toPoint();
    if (m_cell)
        m_cell->stopTracking(m_lastPoint, point, this, true);
    // stopTracking has ended the drag, so here the knob takes the movie's current time again.
    adjustMovieTime();
}

void MovieSlider::keyPressEvent(QKeyEvent *event)
{
    const int before = value();
    QSlider::keyPressEvent(event);
    if (value() != before)
        adjustMovieTime();
}

void MovieSlider::wheelEvent(QWheelEvent *event)
{
    const int before = value();
    QSlider::wheelEvent(event);
    if (value() != before)
        adjustMovieTime();
}
