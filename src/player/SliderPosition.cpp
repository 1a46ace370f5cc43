/*
 * Rebuilds the style option a QSlider paints with, since QSlider keeps initStyleOption protected,
 * and asks the style for the groove and handle rectangles. positionAtPoint centres the knob on the
 * point and turns the pixel offset along the groove into a value, and isOnKnob hit-tests the
 * handle rectangle.
 */
#include "player/SliderPosition.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

QStyleOptionSlider optionOf(const QSlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider.orientation();
    option.maximum = slider.maximum();
    option.minimum = slider.minimum();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    // Horizontal sliders run backwards when inverted appearance differs from right-to-left layout;
    // vertical ones run backwards unless inverted, because their values grow upwards.
    option.upsideDown = (slider.orientation() == Qt::Horizontal)
        ? (slider.invertedAppearance() != (option.direction == Qt::RightToLeft))
        : (!slider.invertedAppearance());
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    if (slider.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

} // namespace

namespace SliderPosition {

int positionAtPoint(const QSlider &slider, const QPoint &point)
{
    const QStyleOptionSlider option = optionOf(slider);
    const QStyle *style = slider.style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    const QRect knob = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    int span, offset;
    if (slider.orientation() == Qt::Horizontal) {
        // Span is how far the knob's leading edge can travel. For example, a groove at x 0 of
        // width 100 with a 20-wide knob gives span 80; a point at x 50 gives offset 40, which is
        // mid-range, 500 of 0..1000.
        span = groove.width() - knob.width();
        offset = point.x() - knob.width() / 2 - groove.x();
    } else {
        span = groove.height() - knob.height();
        offset = point.y() - knob.height() / 2 - groove.y();
    }
    // A groove no longer than the knob leaves no travel, so the minimum is returned rather than
    // dividing by zero.
    if (span <= 0)
        return slider.minimum();
    // sliderValueFromPosition clamps the offset to 0..span, so points past either end give the
    // range limits.
    return QStyle::sliderValueFromPosition(slider.minimum(), slider.maximum(), offset, span, option.upsideDown);
}

bool isOnKnob(const QSlider &slider, const QPoint &point)
{
    const QStyleOptionSlider option = optionOf(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).contains(point);
}

} // namespace SliderPosition
