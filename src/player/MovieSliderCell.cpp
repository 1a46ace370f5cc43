/*
 * Keeps the movie still during a slider drag and shows its time. A press stops a playing movie and
 * remembers to resume it. Each press and move writes the time to the controller's label and to the
 * callout, and the release plays the movie again.
 */
#include "player/MovieSliderCell.h"

#include "core/TimeString.h"
#include "player/CustomQTMovie.h"
#include "player/PlayerController.h"
#include "player/QTMovieExtensions.h"
#include "player/RQMovieToolTip.h"

#include <QWidget>

MovieSliderCell::MovieSliderCell(PlayerController *controller)
    : myController(controller)
{
    attrs.insert(QStringLiteral("foregroundColor"), QStringLiteral("white"));
}

void MovieSliderCell::showTime(const QPoint &point, QWidget *controlView)
{
    CustomQTMovie *movie = myController ? myController->currentPlayingMovie() : nullptr;
    // With no playing movie, the time shown is that of a default MovieTime.
    const QString text = movie ? timeStringFromMovieTime(movie->currentTime()) : timeStringFromMovieTime(MovieTime{});
    if (myController)
        myController->setTimeString(text);
    // The callout gets the point in window coordinates; without a window the point is used as
    // given.
    const QPoint inWindow = controlView && controlView->window() ? controlView->mapTo(controlView->window(), point) : point;
    RQMovieToolTip::setString(text, inWindow, controlView);
}

bool MovieSliderCell::startTrackingAt(const QPoint &point, QWidget *controlView)
{
    CustomQTMovie *movie = myController ? myController->currentPlayingMovie() : nullptr;
    userIsDraggingSlider = true;
    // Reset on every press, so a drag over a paused movie never starts it on release.
    continuePlayingAfterDrag = false;
    if (movie && QTMovieExtensions::isPlaying(*movie)) {
        continuePlayingAfterDrag = true;
        movie->stop();
    }
    showTime(point, controlView);
    return true;
}

bool MovieSliderCell::continueTracking(const QPoint &, const QPoint &currentPoint, QWidget *controlView)
{
    showTime(currentPoint, controlView);
    return true;
}

void MovieSliderCell::stopTracking(const QPoint &, const QPoint &, QWidget *, bool)
{
    userIsDraggingSlider = false;
    if (continuePlayingAfterDrag && myController) {
        if (CustomQTMovie *movie = myController->currentPlayingMovie())
            movie->play();
    }
    RQMovieToolTip::releaseClass();
}
