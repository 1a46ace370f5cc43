/*
 * Connects the movie's three reports to stored callbacks. Each set…Callback installs its trigger
 * while its pair is not set, then stores the pair. The trigger is a 100 ms tick timer, or a
 * connection to the movie's rateDidChange or didEnd signal. A firing trigger calls the stored
 * operation on the target, with this movie as the argument. Each remove function tears down a
 * trigger and clears its pair, so a later set installs it again.
 */
#include "player/CustomQTMovie.h"

#include <QTimer>

namespace {

// Set means a non-empty operation name and a target still alive; the QPointer turns null when the
// target is destroyed.
bool pairIsSet(const QByteArray &selector, const QPointer<QObject> &target)
{
    return !selector.isEmpty() && target;
}

} // namespace

CustomQTMovie::CustomQTMovie() = default;

CustomQTMovie::~CustomQTMovie()
{
    // The tick timer is left running here; as a child of this movie it is destroyed with it.
    removeAllMovieCallbacks();
}

void CustomQTMovie::setMoviePlaybackNotificationCallback(const char *selector, QObject *target)
{
    // Replacing a pair that is already set keeps the existing trigger.
    if (!pairIsSet(playbackSelector, playbackTargetObject))
        installMCTimer();
    setPlaybackSelector(selector, target);
}

void CustomQTMovie::setMovieRateChangeNotificationCallback(const char *selector, QObject *target)
{
    if (!pairIsSet(movieStoppedSelector, movieStoppedTargetObject))
        installRateChangeNotification();
    setMovieStoppedSelector(selector, target);
}

void CustomQTMovie::setMovieDidEndNotificationCallback(const char *selector, QObject *target)
{
    if (!pairIsSet(movieDidEndSelector, movieDidEndTargetObject))
        installMovieDidEndNotification();
    setMovieDidEndSelector(selector, target);
}

void CustomQTMovie::setPlaybackSelector(const char *selector, QObject *target)
{
    playbackSelector = QByteArray(selector);
    playbackTargetObject = target;
}

void CustomQTMovie::setMovieStoppedSelector(const char *selector, QObject *target)
{
    movieStoppedSelector = QByteArray(selector);
    movieStoppedTargetObject = target;
}

void CustomQTMovie::setMovieDidEndSelector(const char *selector, QObject *target)
{
    movieDidEndSelector = QByteArray(selector);
    movieDidEndTargetObject = target;
}

void CustomQTMovie::installMCTimer()
{
    if (timer)
        return;
    auto *tick = new QTimer(this);
    tick->setInterval(100);
    tick->setTimerType(Qt::PreciseTimer);
    // The tick passes itself so that timerFired can check it is still active.
    connect(tick, &QTimer::timeout, this, [this, tick] { timerFired(tick); });
    tick->start();
    timer = tick;
}

void CustomQTMovie::installRateChangeNotification()
{
    // An empty Connection tests false, so repeated calls connect only once.
    if (!m_rateObservation)
        m_rateObservation = connect(this, &Movie::rateDidChange, this, &CustomQTMovie::movieRateChanged);
}

void CustomQTMovie::installMovieDidEndNotification()
{
    if (!m_endObservation)
        m_endObservation = connect(this, &Movie::didEnd, this, &CustomQTMovie::movieDidEnd);
}

void CustomQTMovie::timerFired(QTimer *firingTimer)
{
    if (firingTimer && firingTimer->isActive())
        callPlaybackSelector();
}

void CustomQTMovie::movieRateChanged()
{
    callMovieStoppedSelector();
}

void CustomQTMovie::movieDidEnd()
{
    callMovieDidEndSelector();
}

void CustomQTMovie::callSelector(const QByteArray &selector, QObject *target)
{
    if (!target || selector.isEmpty())
        return;
    // The target's method runs at once, in the calling thread. It is looked up by name, so it must
    // be invokable and take one CustomQTMovie *; the result of the call is ignored.
    QMetaObject::invokeMethod(target, selector.constData(), Qt::DirectConnection, Q_ARG(CustomQTMovie *, this));
}

void CustomQTMovie::callPlaybackSelector()
{
    callSelector(playbackSelector, playbackTargetObject);
}

void CustomQTMovie::callMovieStoppedSelector()
{
    callSelector(movieStoppedSelector, movieStoppedTargetObject);
}

void CustomQTMovie::callMovieDidEndSelector()
{
    callSelector(movieDidEndSelector, movieDidEndTargetObject);
}

void CustomQTMovie::removeMCTimer()
{
    if (timer) {
        timer->stop();
        // It may be the timer whose tick is running now.
        timer->deleteLater();
        timer = nullptr;
    }
    setPlaybackSelector(nullptr, nullptr);
}

void CustomQTMovie::removeMovieRateChangeNotification()
{
    if (m_rateObservation)
        disconnect(m_rateObservation);
    // Reset so that isObservingRateChange reports false and a later install connects again.
    m_rateObservation = {};
    setMovieStoppedSelector(nullptr, nullptr);
}

void CustomQTMovie::removeMovieDidEndNotification()
{
    if (m_endObservation)
        disconnect(m_endObservation);
    m_endObservation = {};
    setMovieDidEndSelector(nullptr, nullptr);
}

void CustomQTMovie::removeAllMovieCallbacks()
{
    removeMovieDidEndNotification();
    removeMovieRateChangeNotification();
}
