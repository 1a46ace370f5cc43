#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;

// The volume slider's knob: "volumeKnobOn" while the mouse holds it,
// "volumeKnobOff" otherwise.
class VolumeSliderCell
{
public:
    VolumeSliderCell();

    void loadImages();
    void startTracking() { isKnobSelected = true; }
    void stopTracking() { isKnobSelected = false; }
    // Draws the knob image for the current state at its own size, its
    // top-left corner one point inside the knob rectangle's.
    void drawKnob(QPainter &painter, const QRect &knobRect) const;
    const QPixmap &currentKnob() const { return isKnobSelected ? knobOn : knobOff; }

    QPixmap knobOff;
    QPixmap knobOn;
    bool isKnobSelected = false;
};
