#pragma once

#include "player/MovieSliderCell.h"

#include <QPointer>
#include <QSlider>

#include <cstdint>
#include <memory>

class MovieView;
class PlayerController;

// The preview's time slider. Its values are time values in the movie's own
// time scale (64-bit), from its minimum to the movie's duration; pressing or
// dragging it seeks the movie of movieView. While the user drags it, values
// set from outside are ignored, so the knob stays under the mouse.
//
// Any range is shown: a range wider than the slider's integer steps is
// counted in coarser steps, the value itself keeps its precision.
class MovieSlider : public QSlider
{
    Q_OBJECT

public:
    explicit MovieSlider(QWidget *parent = nullptr);
    ~MovieSlider() override;

    QPointer<MovieView> movieView;
    QPointer<PlayerController> controller;

    // The set-up that the player bar calls once it has set `controller`:
    // makes the cell, and disables the slider until the player enables it.
    void awakeFromNib();

    void setMinValue(double value);
    double minValue() const { return m_minValue; }
    void setMaxValue(double value);
    double maxValue() const { return m_maxValue; }
    // Ignored while the user drags the slider.
    void setDoubleValue(double value);
    double doubleValue() const { return m_value; }
    void setIntValue(std::int64_t value) { setDoubleValue(double(value)); }
    // The value cut to a whole number toward zero.
    std::int64_t intValue() const;

    bool isUserDraggingSlider() const { return m_cell && m_cell->isUserDraggingSlider(); }
    MovieSliderCell *cell() const { return m_cell.get(); }

    // The slider's action: the knob takes the movie's current time (not
    // while dragging), then the movie seeks to the knob's value.
    void adjustMovieTime();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void setValueSilently(double value);
    void positionMoved(int position);
    double unitsPerStep() const { return m_unitsPerStep; }

    std::unique_ptr<MovieSliderCell> m_cell;
    double m_minValue = 0.0;
    double m_maxValue = 0.0;
    double m_value = 0.0;
    double m_unitsPerStep = 1.0;
    bool m_settingPosition = false;
    bool m_tracking = false;
    QPoint m_lastPoint;
};
