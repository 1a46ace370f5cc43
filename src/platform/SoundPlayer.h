#pragma once

#include <QObject>
#include <QString>

struct mpv_handle;

// Plays the application's named sounds (WAV files bundled under
// ":/export/<name>.wav") through libmpv with no video output. One sound at a
// time; a new one replaces the one that plays.
//
// soundPlayed is emitted for every sound that is asked for and found, whether
// or not the machine has an audio device, so tests can watch it. With the
// "null" audio output there is nothing to hear: no player is made, and the
// sound is reported as played to its end.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    static SoundPlayer &standard();

    ~SoundPlayer() override;

    // The bundled resource path of a named sound, or empty when there is none.
    static QString resourcePathForSound(const QString &name);

    // Starts the named sound; false when no such sound is bundled.
    bool playSoundNamed(const QString &name);

    // libmpv's audio output ("null": silence); set before the first sound.
    void setAudioOutput(const QString &output) { m_audioOutput = output; }
    // Whether a player has been made (it is made for the first sound to hear).
    bool hasPlayer() const { return m_mpv != nullptr; }

Q_SIGNALS:
    void soundPlayed(const QString &name);
    // The sound has played to its end (or could not be played at all: ok false).
    void soundFinished(const QString &name, bool ok);

private:
    SoundPlayer();
    bool ensurePlayer();
    QString fileForSound(const QString &name);
    void drainEvents();

    mpv_handle *m_mpv = nullptr;
    bool m_failed = false;
    QString m_audioOutput;
    QString m_playing;
    int m_pendingEnds = 0;
};
