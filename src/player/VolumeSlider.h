#pragma once

#include "player/VolumeSliderCell.h"

#include <QSlider>

// The player's volume slider, from 0 to 1. It never takes the keyboard
// focus, so clicking it leaves the focus where it was, and it draws its knob
// from two images (held and not held).
class VolumeSlider : public QSlider
{
    Q_OBJECT

public:
    explicit VolumeSlider(QWidget *parent = nullptr);

    void setDoubleValue(double value);
    double doubleValue() const;

    VolumeSliderCell &cell() { return m_cell; }
    const VolumeSliderCell &cell() const { return m_cell; }

    // The knob's rectangle, in the slider's coordinates.
    QRect knobRect() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The user moved the value (the slider's action).
    void triggered();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    VolumeSliderCell m_cell;
    bool m_settingValue = false;
};
