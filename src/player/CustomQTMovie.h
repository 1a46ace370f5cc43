#pragma once

#include "platform/Movie.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>

class QTimer;

// The preview's movie: a Movie that reports three events to a target object
// it does not own: reaching its end, a change of its rate, and a playback
// tick every 0.1 seconds while a tick callback is set.
//
// A callback is an operation (the name of an invokable method of the target
// taking one CustomQTMovie *) and a target. The movie calls the operation on
// the target with itself as the argument. A pair counts as set when both are
// given. Targets are held weakly: a target that goes away is never called.
//
// The end and rate reports come from this movie only: a movie never reports
// another movie's end or rate change.
class CustomQTMovie : public Movie
{
    Q_OBJECT

public:
    CustomQTMovie();
    ~CustomQTMovie() override;

    // The movie of the file at path, or null when it does not open as a movie.
    static std::shared_ptr<CustomQTMovie> movieWithFile(const QString &path, Output output = Output::Automatic)
    {
        return Movie::movieWithFile<CustomQTMovie>(path, output);
    }

    // ---- setting the callbacks: install the trigger unless the pair is set, then store the pair ----
    void setMoviePlaybackNotificationCallback(const char *selector, QObject *target);
    void setMovieRateChangeNotificationCallback(const char *selector, QObject *target);
    void setMovieDidEndNotificationCallback(const char *selector, QObject *target);

    // ---- plain stores of the three pairs ----
    void setPlaybackSelector(const char *selector, QObject *target);
    void setMovieStoppedSelector(const char *selector, QObject *target);
    void setMovieDidEndSelector(const char *selector, QObject *target);

    // ---- triggers ----
    void installMCTimer();
    void installRateChangeNotification();
    void installMovieDidEndNotification();

    // ---- receivers ----
    void timerFired(QTimer *firingTimer);
    void movieRateChanged();
    void movieDidEnd();
    void callPlaybackSelector();
    void callMovieStoppedSelector();
    void callMovieDidEndSelector();

    // ---- removal ----
    void removeMCTimer();
    void removeMovieRateChangeNotification();
    void removeMovieDidEndNotification();
    // The end and rate-change callbacks; the tick goes on until removeMCTimer.
    void removeAllMovieCallbacks();

    // ---- state, for those who look ----
    QTimer *timer = nullptr; // the running tick, a child of this movie; null when none runs
    QByteArray playbackSelector;
    QByteArray movieStoppedSelector;
    QByteArray movieDidEndSelector;
    QPointer<QObject> movieDidEndTargetObject;
    QPointer<QObject> playbackTargetObject;
    QPointer<QObject> movieStoppedTargetObject;

    bool isObservingRateChange() const { return bool(m_rateObservation); }
    bool isObservingDidEnd() const { return bool(m_endObservation); }

private:
    void callSelector(const QByteArray &selector, QObject *target);

    QMetaObject::Connection m_rateObservation;
    QMetaObject::Connection m_endObservation;
};

using CustomQTMoviePtr = std::shared_ptr<CustomQTMovie>;
