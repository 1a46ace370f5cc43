#pragma once

#include "player/CustomQTMovie.h"

#include <QObject>
#include <QPointer>
#include <QString>

class MovieView;
class MovieSlider;
class VolumeSlider;
class QAbstractButton;
class QLabel;

// Drives the preview's player bar: takes the selected item's movie, plays,
// pauses, steps and jumps to the start or end, keeps the time slider and the
// time label in step with playback, and owns the volume and mute state,
// which it remembers in the settings ("RQMovieVolume", "RQMovieMute").
// One instance lives for the whole run, on the main thread.
class PlayerController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QString timeString READ timeString WRITE setTimeString NOTIFY timeStringChanged)

public:
    explicit PlayerController(QObject *parent = nullptr);
    ~PlayerController() override;

    // ---- the widgets it works with (set by the player bar) ----
    QPointer<MovieView> moviePlayer;
    QPointer<QAbstractButton> playPauseButton;
    QPointer<MovieSlider> movieTimeLineSlider;
    QPointer<VolumeSlider> volumeSlider;
    QPointer<QAbstractButton> volumeButton;
    QPointer<QLabel> timeTextField;

    // ---- state ----
    bool isPlaying = false;
    float muteLastVolume = 0.0f;

    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    QString timeString() const { return m_timeString; }
    void setTimeString(const QString &text);

    // The set-up that the player bar calls once it has set the pointers
    // above: restores the volume and mute of the last run.
    void awakeFromNib();

    // Loads the movie into the preview, or empties and disables the player
    // for none. The previous movie stops and loses its callbacks at once.
    void setMovie(const CustomQTMoviePtr &movie);
    // The movie the view shows, or null.
    CustomQTMovie *currentPlayingMovie() const;

    // ---- user actions ----
    void playPause(QObject *sender = nullptr);
    void gotoBeg(QObject *sender = nullptr);
    void gotoEnd(QObject *sender = nullptr);
    void stepBwd(QObject *sender = nullptr);
    void stepFwd(QObject *sender = nullptr);
    void toggleMute(QObject *sender = nullptr);
    // The volume slider's action: the sender's value becomes the volume.
    void changeVolume(QObject *sender);

    // ---- movie callbacks ----
    Q_INVOKABLE void movieRateChangedCallBack(CustomQTMovie *movie);
    Q_INVOKABLE void movieDidEndCallBack(CustomQTMovie *movie);
    Q_INVOKABLE void moviePlayingCallBack(CustomQTMovie *movie);

    // ---- inner operations ----
    void enableMovieCallbacks(CustomQTMovie *movie);
    void initTimeLineSliderForMovie(CustomQTMovie *movie);
    void adjustTimeLineSliderForCurrentMovieTime();
    void setCurrentTimeString(CustomQTMovie *movie);
    void setPlayingState(bool playing);
    void setVolume(double volume);
    void applyVolumeView(double volume);
    void applyVolumeData(double volume);

    // The volume limited to 0..1 (not a number is 0).
    static double clampedVolume(double volume);
    // The mute button's image for a clamped volume: "volume0" to "volume3".
    static QString volumeImageName(double volume);

    static const QString volumeKey;
    static const QString muteKey;

Q_SIGNALS:
    void isEnabledChanged(bool enabled);
    void timeStringChanged(const QString &text);

private:
    bool m_isEnabled = false;
    QString m_timeString;
};
