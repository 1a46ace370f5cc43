#pragma once

#include <QWidget>

class MovieView;
class MovieSlider;
class PlayerController;
class QLabel;
class QToolButton;
class VolumeSlider;

// The preview's control bar, one row under the movie view: go to start,
// step back, play/pause, step forward, go to end, the time slider, the time
// label, the mute button and the volume slider. It connects the controls to
// the player controller (its outlets, actions and bindings) and starts the
// controller once everything is in place.
class PlayerBar : public QWidget
{
    Q_OBJECT

public:
    PlayerBar(PlayerController *controller, MovieView *movieView, QWidget *parent = nullptr);

    QToolButton *gotoBeginningButton = nullptr;
    QToolButton *stepBackwardButton = nullptr;
    QToolButton *playPauseButton = nullptr;
    QToolButton *stepForwardButton = nullptr;
    QToolButton *gotoEndButton = nullptr;
    MovieSlider *timeSlider = nullptr;
    QLabel *timeLabel = nullptr;
    QToolButton *muteButton = nullptr;
    VolumeSlider *volumeSlider = nullptr;

private:
    QToolButton *makeButton(const QString &name, const QString &toolTip);
};
