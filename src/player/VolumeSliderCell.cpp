/*
 * Loads the knob's two pixmaps once, at construction, and draws whichever one the tracking flag
 * picks; startTracking and stopTracking flip that flag between paints.
 */
#include "player/VolumeSliderCell.h"

#include "player/PlayerArtwork.h"

#include <QPainter>

VolumeSliderCell::VolumeSliderCell()
{
    loadImages();
    isKnobSelected = false;
}

void VolumeSliderCell::loadImages()
{
    knobOff = PlayerArtwork::imageNamed(QStringLiteral("volumeKnobOff"));
    knobOn = PlayerArtwork::imageNamed(QStringLiteral("volumeKnobOn"));
}

void VolumeSliderCell::drawKnob(QPainter &painter, const QRect &knobRect) const
{
    // Source-over at full opacity, so the knob blends over the track whatever mode and opacity the
    // painter held before.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawPixmap(knobRect.topLeft() + QPoint(1, 1), currentKnob());
}
