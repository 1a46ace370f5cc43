#pragma once

#include "player/PlayerGradientBox.h"

class MovieView;
class MovieSlider;
class PlayerController;
class QLabel;
class QToolButton;
class VolumeSlider;

// The preview's control bar under the movie view, on the player's themed box:
// the time slider with the time label on its first row; go to start, step
// back, play/pause, step forward, go to end, the mute button and the volume
// slider on its second. It gives the player controller its pointers to the
// controls, connects the controls' signals and the controller's properties,
// and starts the controller once everything is in place.
class PlayerBar : public PlayerGradientBox
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 70;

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
