#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QVariantMap>

class PlayerController;
class QWidget;

// The time slider's tracking: while the mouse is down on the slider the
// movie stands still (a playing movie stops and plays again when the mouse
// goes up) and the time label and the time callout show the movie's time.
class MovieSliderCell
{
public:
    // The controller is not owned; it outlives the cell.
    explicit MovieSliderCell(PlayerController *controller);

    // Mouse down at point (the control view's coordinates).
    bool startTrackingAt(const QPoint &point, QWidget *controlView);
    // The mouse moved to currentPoint.
    bool continueTracking(const QPoint &lastPoint, const QPoint &currentPoint, QWidget *controlView);
    // The mouse went up.
    void stopTracking(const QPoint &lastPoint, const QPoint &stopPoint, QWidget *controlView, bool mouseIsUp);

    bool isUserDraggingSlider() const { return userIsDraggingSlider; }
    // Shows the movie's time in the time label and in the callout at point.
    void showTime(const QPoint &point, QWidget *controlView);

    QVariantMap attrs;
    bool userIsDraggingSlider = false;
    bool continuePlayingAfterDrag = false;
    QRect previousStringRect;
    QPointer<PlayerController> myController;
};
