/*
 * Runs the preview player. setMovie detaches any previous movie and loads the new one into the
 * view. It then sizes the time slider to the movie's duration and registers the rate-change and
 * end callbacks by method name. The rate-change callback starts or removes a playback tick that
 * keeps the slider and time string current. Each action calls the view and then brings the slider
 * back in step. Volume goes through setVolume, which clamps once, updates the slider and button
 * image, then the movie and the settings; each use of a widget pointer here checks it for null
 * first.
 */
#include "player/PlayerController.h"

#include "core/TimeString.h"
#include "platform/MovieView.h"
#include "platform/Settings.h"
#include "player/MovieSlider.h"
#include "player/PlayerArtwork.h"
#include "player/QTMovieExtensions.h"
#include "player/VolumeSlider.h"

#include <QAbstractButton>
#include <QLabel>

#include <cmath>

// Mute is stored apart from the volume, so the volume key keeps the last audible level while
// muted.
const QString PlayerController::volumeKey = QStringLiteral("RQMovieVolume");
const QString PlayerController::muteKey = QStringLiteral("RQMovieMute");

PlayerController::PlayerController(QObject *parent)
    : QObject(parent)
{
    isPlaying = false;
    // m_isEnabled already starts false, so this call emits no signal.
    setIsEnabled(false);
    setTimeString(QStringLiteral("00:00:00"));
    muteLastVolume = 0.0f;
}

PlayerController::~PlayerController()
{
    // The movies hold this controller as a target: take the callbacks back.
    if (CustomQTMovie *movie = currentPlayingMovie()) {
        // Removes the same tick and callbacks that setMovie takes from a replaced movie.
        movie->removeMCTimer();
        movie->removeAllMovieCallbacks();
    }
}

void PlayerController::setIsEnabled(bool enabled)
{
    // Emitting only on a real change keeps a property bound both ways from looping.
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    Q_EMIT isEnabledChanged(enabled);
}

void PlayerController::setTimeString(const QString &text)
{
    if (text == m_timeString)
        return;
    m_timeString = text;
    Q_EMIT timeStringChanged(text);
}

void PlayerController::awakeFromNib()
{
    Settings &settings = Settings::standard();
    // A valid object tells a stored volume from none at all; with none, full volume is used and
    // any stored mute flag is ignored.
    const bool volumeStored = settings.objectForKey(volumeKey).isValid();
    if (volumeStored && settings.boolForKey(muteKey)) {
        // setVolume(0.0) writes the mute flag but leaves the volume key alone, because
        // applyVolumeData only stores levels above 0. The stored level then becomes
        // muteLastVolume, so toggleMute brings it back; for example, 0.5 stored and muted gives
        // slider 0 and muteLastVolume 0.5.
        setVolume(0.0);
        muteLastVolume = settings.floatForKey(volumeKey);
    } else {
        setVolume(volumeStored ? double(settings.floatForKey(volumeKey)) : 1.0);
    }
}

CustomQTMovie *PlayerController::currentPlayingMovie() const
{
    // Null when there is no view or when the view's movie is not a CustomQTMovie.
    return moviePlayer ? qobject_cast<CustomQTMovie *>(moviePlayer->movie().get()) : nullptr;
}

void PlayerController::setMovie(const CustomQTMoviePtr &movie)
{
    // The movie shown until now goes quiet at once, whatever the playing
    // state says: it stops, its tick ends and it reports nothing more.
    if (CustomQTMovie *previous = currentPlayingMovie(); previous && previous != movie.get()) {
        // Passing the movie already shown skips this block, so it keeps its callbacks.
        if (QTMovieExtensions::isPlaying(*previous))
            previous->stop();
        previous->removeMCTimer();
        previous->removeAllMovieCallbacks();
    }
    // The button is always unchecked here; the new movie's rate-change callback checks it again
    // once it plays.
    setPlayingState(false);

    if (movie) {
        if (moviePlayer)
            moviePlayer->setMovie(movie);
        setIsEnabled(true);
        // Must follow setMovie on the view: adjusting the slider reads the time through
        // currentPlayingMovie, and with no view it stops early.
        initTimeLineSliderForMovie(movie.get());
        enableMovieCallbacks(movie.get());
        // The new movie gets the slider's current level, or full volume when there is no slider.
        applyVolumeData(volumeSlider ? volumeSlider->doubleValue() : 1.0);
    } else {
        if (moviePlayer)
            moviePlayer->setMovie(nullptr);
        setIsEnabled(false);
    }
    if (moviePlayer)
        moviePlayer->update();
}

void PlayerController::enableMovieCallbacks(CustomQTMovie *movie)
{
    // These names match the Q_INVOKABLE callbacks declared in the header.
    movie->setMovieDidEndNotificationCallback("movieDidEndCallBack", this);
    movie->setMovieRateChangeNotificationCallback("movieRateChangedCallBack", this);
}

void PlayerController::initTimeLineSliderForMovie(CustomQTMovie *movie)
{
    if (movieTimeLineSlider) {
        // The maximum is the duration in the movie's own time units, the same units as
        // currentTimeValue; for example, a 10 s movie at scale 600 gives 6000.
        movieTimeLineSlider->setMaxValue(double(movie->duration().timeValue));
        movieTimeLineSlider->setIntValue(0);
    }
    adjustTimeLineSliderForCurrentMovieTime();
}

void PlayerController::adjustTimeLineSliderForCurrentMovieTime()
{
    CustomQTMovie *movie = currentPlayingMovie();
    if (!movie)
        return;
    if (movieTimeLineSlider)
        movieTimeLineSlider->setDoubleValue(std::trunc(QTMovieExtensions::currentTimeValue(*movie)));
    setCurrentTimeString(movie);
}

void PlayerController::setCurrentTimeString(CustomQTMovie *movie)
{
    if (movie)
        setTimeString(timeStringFromMovieTime(movie->currentTime()));
}

void PlayerController::setPlayingState(bool playing)
{
    // Only the flag and the button change; the movie itself is neither started nor stopped.
    isPlaying = playing;
    if (playPauseButton)
        playPauseButton->setChecked(playing);
}

// ---- actions ----

void PlayerController::playPause(QObject *)
{
    // The flag flips before the view is checked; the rate-change callback later sets it to the
    // movie's real state.
    isPlaying = !isPlaying;
    if (!moviePlayer)
        return;
    if (isPlaying)
        moviePlayer->play();
    else
        moviePlayer->pause();
}

// Unlike the other jumps, this one leaves the playing state as it is.
void PlayerController::gotoBeg(QObject *)
{
    if (moviePlayer)
        moviePlayer->gotoBeginning();
    adjustTimeLineSliderForCurrentMovieTime();
}

void PlayerController::gotoEnd(QObject *)
{
    setPlayingState(false);
    if (moviePlayer)
        moviePlayer->gotoEnd();
    adjustTimeLineSliderForCurrentMovieTime();
}

void PlayerController::stepBwd(QObject *)
{
    setPlayingState(false);
    if (moviePlayer)
        moviePlayer->stepBackward();
    adjustTimeLineSliderForCurrentMovieTime();
}

void PlayerController::stepFwd(QObject *)
{
    setPlayingState(false);
    if (moviePlayer)
        moviePlayer->stepForward();
    adjustTimeLineSliderForCurrentMovieTime();
}

// ---- movie callbacks ----

void PlayerController::movieRateChangedCallBack(CustomQTMovie *movie)
{
    if (!movie)
        return;
    // Any nonzero rate counts as playing; the playback callback then drives moviePlayingCallBack
    // on each tick.
    if (QTMovieExtensions::isPlaying(*movie)) {
        setPlayingState(true);
        movie->setMoviePlaybackNotificationCallback("moviePlayingCallBack", this);
    } else {
        setPlayingState(false);
        // Stopping the tick here means ticks come only while the rate is nonzero.
        movie->removeMCTimer();
        // The last tick may be up to 0.1 s old: show where the movie stopped.
        adjustTimeLineSliderForCurrentMovieTime();
    }
}

void PlayerController::movieDidEndCallBack(CustomQTMovie *)
{
    setPlayingState(false);
    adjustTimeLineSliderForCurrentMovieTime();
}

void PlayerController::moviePlayingCallBack(CustomQTMovie *)
{
    adjustTimeLineSliderForCurrentMovieTime();
}

// ---- volume ----

double PlayerController::clampedVolume(double volume)
{
    // For example, 1.4 gives 1.0 and -0.2 gives 0.
    const double atLeastZero = volume > 0.0 ? volume : 0.0; // not a number becomes 0
    return std::min(atLeastZero, 1.0);
}

QString PlayerController::volumeImageName(double volume)
{
    // Only exactly 0 is the muted image; for example, 0.2 gives volume1, 0.5 gives volume2 and 0.9
    // gives volume3.
    if (volume == 0.0)
        return QStringLiteral("volume0");
    if (volume <= 0.33)
        return QStringLiteral("volume1");
    if (volume <= 0.66)
        return QStringLiteral("volume2");
    return QStringLiteral("volume3");
}

void PlayerController::setVolume(double volume)
{
    const double clamped = clampedVolume(volume);
    // Both halves get the same clamped value.
    applyVolumeView(clamped);
    applyVolumeData(clamped);
}

void PlayerController::applyVolumeView(double volume)
{
    const QString image = volumeImageName(volume);
    if (volumeSlider)
        volumeSlider->setDoubleValue(volume);
    if (volumeButton) {
        volumeButton->setIcon(PlayerArtwork::iconNamed(image));
        volumeButton->setProperty("imageName", image);
        volumeButton->update();
    }
}

void PlayerController::applyVolumeData(double volume)
{
    if (CustomQTMovie *movie = currentPlayingMovie()) {
        movie->setVolume(float(volume));
        // The movie counts as muted exactly when the volume is 0.
        movie->setMuted(volume == 0.0);
    }
    Settings &settings = Settings::standard();
    // Only audible levels are stored, and only when they differ as a float, so muting keeps the
    // level to restore.
    if (volume > 0.0 && float(volume) != settings.floatForKey(volumeKey))
        settings.setObject(QVariant(float(volume)), volumeKey);
    // The mute flag is written only when it differs from the stored one.
    if ((volume == 0.0) != settings.boolForKey(muteKey))
        settings.setBool(volume == 0.0, muteKey);
}

void PlayerController::changeVolume(QObject *sender)
{
    // A sender that is not a VolumeSlider is ignored.
    if (auto *slider = qobject_cast<VolumeSlider *>(sender))
        setVolume(slider->doubleValue());
}

void PlayerController::toggleMute(QObject *)
{
    // With no slider the level counts as 0, so the toggle restores muteLastVolume.
    const double current = volumeSlider ? volumeSlider->doubleValue() : 0.0;
    if (current != 0.0) {
        // For example, slider 0.7 mutes and remembers 0.7, and the next toggle restores 0.7; a
        // remembered 0 restores to 0 and stays muted.
        muteLastVolume = float(current);
        setVolume(0.0);
    } else {
        setVolume(double(muteLastVolume));
    }
}
