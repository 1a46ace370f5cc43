/*
 * A horizontal QSlider that holds the volume as an integer 0..1000 and shows it as 0..1 through
 * setDoubleValue and doubleValue. User changes emit triggered(), while changes made through
 * setDoubleValue do not, thanks to m_settingValue. A press jumps the knob to the click, and
 * painting draws the style's groove, then the knob through m_cell, then a focus ring round it.
 */
#include "player/VolumeSlider.h"

#include "player/SliderPosition.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

namespace {
// 1000 steps give a resolution of 0.001; single step 50 is 0.05 and page step 100 is 0.1.
constexpr int kSteps = 1000;
} // namespace

VolumeSlider::VolumeSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("volumeSlider"));
    setRange(0, kSteps);
    setSingleStep(kSteps / 20);
    setPageStep(kSteps / 10);
    // Tab reaches it, a click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (!m_settingValue)
            Q_EMIT triggered();
    });
}

void VolumeSlider::setDoubleValue(double value)
{
    // Negative values and NaN both become 0.
    if (!(value > 0.0))
        value = 0.0;
    m_settingValue = true;
    // For example, 0.3333 becomes 333, and anything above 1 becomes 1000.
    setValue(int(std::lround(std::min(value, 1.0) * kSteps)));
    m_settingValue = false;
}

double VolumeSlider::doubleValue() const
{
    return double(value()) / kSteps;
}

QRect VolumeSlider::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QSize VolumeSlider::sizeHint() const
{
    const QSize base = QSlider::sizeHint();
    // The height is the larger of the style's and the knob image's in device-independent pixels
    // plus 2; for example, a 36-pixel image at ratio 2 gives 20.
    return QSize(80, std::max(base.height(), m_cell.knobOff.height() / std::max(1, int(m_cell.knobOff.devicePixelRatio())) + 2));
}

void VolumeSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_cell.startTracking();
        const QPoint point = event->position().toPoint();
        // A click anywhere on the bar takes the knob there.
        if (!SliderPosition::isOnKnob(*this, point))
            setSliderPosition(SliderPosition::positionAtPoint(*this, point));
        update();
    }
    // The base handler still runs, so a drag goes on from the new position.
    QSlider::mousePressEvent(event);
}

void VolumeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_cell.stopTracking();
        update();
    }
    QSlider::mouseReleaseEvent(event);
}

void VolumeSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Only the groove is drawn by the style, so its own handle never covers the custom knob.
    option.subControls = QStyle::SC_SliderGroove;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    const QRect knob = knobRect();
    m_cell.drawKnob(painter, knob);
    if (option.state & QStyle::State_HasFocus) {
        // The focus ring goes round the knob, which the style does not draw here.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The ring lies 2 pixels outside the knob, clipped to the widget.
        focus.rect = knob.adjusted(-2, -2, 2, 2).intersected(rect());
        focus.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
