#pragma once

#include <QPoint>

class QSlider;

namespace SliderPosition {

// The slider position under a point of the slider (the knob centred there),
// clamped to the slider's range.
int positionAtPoint(const QSlider &slider, const QPoint &point);
// Whether the point lies on the slider's knob.
bool isOnKnob(const QSlider &slider, const QPoint &point);

} // namespace SliderPosition
