/*
 * Plays bundled WAV sounds through one lazily made libmpv player and reports them as Qt signals.
 * playSoundNamed copies the sound to a file, makes the player on first use and loads the file;
 * mpv's wakeup callback queues drainEvents onto this object's thread, which turns end-of-file
 * events into soundFinished. m_playing and m_pendingEnds pair each load with its end event.
 */
#include "platform/SoundPlayer.h"

#include "platform/PrivateTemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <mpv/client.h>

#include <clocale>

SoundPlayer &SoundPlayer::standard()
{
    static SoundPlayer *instance = new SoundPlayer; // lives until the process ends
    return *instance;
}

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer()
{
    if (m_mpv)
        mpv_terminate_destroy(m_mpv);
}

QString SoundPlayer::resourcePathForSound(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QString path = QStringLiteral(":/export/%1.wav").arg(name);
    return QFile::exists(path) ? path : QString();
}

QString SoundPlayer::fileForSound(const QString &name)
{
    // libmpv reads files, not Qt resources: copy the sound once into the
    // private temporary folder.
    const QString resource = resourcePathForSound(name);
    const QString folder = PrivateTemporaryDirectory::path();
    if (resource.isEmpty() || folder.isEmpty())
        return QString();
    const QString file = QDir(folder).filePath(QStringLiteral("sound-%1.wav").arg(name));
    // An existing copy is reused; a failed copy gives an empty path, which playSoundNamed reports
    // as false.
    if (!QFileInfo::exists(file) && !QFile::copy(resource, file))
        return QString();
    return file;
}

bool SoundPlayer::ensurePlayer()
{
    if (m_mpv)
        return true;
    // A failed start is remembered, so later sounds do not retry and each reports soundFinished
    // with false.
    if (m_failed)
        return false;
    // libmpv refuses to start unless numbers are written the C way.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv) {
        m_failed = true;
        return false;
    }
    mpv_set_option_string(m_mpv, "config", "no");
    mpv_set_option_string(m_mpv, "terminal", "no");
    mpv_set_option_string(m_mpv, "load-scripts", "no");
    mpv_set_option_string(m_mpv, "ytdl", "no");
    mpv_set_option_string(m_mpv, "vo", "null");
    mpv_set_option_string(m_mpv, "video", "no");
    mpv_set_option_string(m_mpv, "idle", "yes");
    mpv_set_option_string(m_mpv, "audio-fallback-to-null", "yes");
    mpv_set_option_string(m_mpv, "input-default-bindings", "no");
    // The output is applied only when the player is made; after that, setAudioOutput only changes
    // the "null" check in playSoundNamed.
    if (!m_audioOutput.isEmpty())
        mpv_set_option_string(m_mpv, "ao", m_audioOutput.toUtf8().constData());
    if (mpv_initialize(m_mpv) < 0) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        m_failed = true;
        return false;
    }
    // mpv calls this on its own thread: only hand the work to ours.
    mpv_set_wakeup_callback(
        m_mpv,
        [](void *context) {
            QMetaObject::invokeMethod(static_cast<SoundPlayer *>(context), &SoundPlayer::drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
    return true;
}

bool SoundPlayer::playSoundNamed(const QString &name)
{
    const QString file = fileForSound(name);
    if (file.isEmpty())
        return false;
    // Emitted before any playing is tried, so it fires even when no player can be made.
    Q_EMIT soundPlayed(name);
    if (m_audioOutput == QLatin1String("null")) {
        // Starting a player only to play into nothing would cost more than the
        // sound lasts.
        QMetaObject::invokeMethod(
            this, [this, name] { Q_EMIT soundFinished(name, true); }, Qt::QueuedConnection);
        return true;
    }
    // Returns true from here on even when playing fails: false means only that the sound does not
    // exist.
    if (!ensurePlayer()) {
        Q_EMIT soundFinished(name, false);
        return true;
    }
    const QByteArray path = file.toUtf8();
    const char *command[] = {"loadfile", path.constData(), "replace", nullptr};
    if (mpv_command(m_mpv, command) < 0) {
        Q_EMIT soundFinished(name, false);
        return true;
    }
    m_playing = name;
    // Counts loads whose end event is still due; a sound replaced while playing leaves one more
    // end to come.
    ++m_pendingEnds;
    return true;
}

void SoundPlayer::drainEvents()
{
    if (!m_mpv)
        return;
    for (;;) {
        // A timeout of 0 polls; the loop empties the queue because one wakeup can stand for
        // several events.
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end && end->reason == MPV_END_FILE_REASON_REDIRECT)
                continue;
            // A sound replaced by a newer one ends too: report only the last.
            if (m_pendingEnds > 0)
                --m_pendingEnds;
            // Example: two sounds loaded quickly make m_pendingEnds 2; the first one's end lowers
            // it to 1 and is skipped, the second lowers it to 0 and reports m_playing, the newer
            // name.
            if (m_pendingEnds > 0 || m_playing.isEmpty())
                continue;
            const QString name = m_playing;
            m_playing.clear();
            Q_EMIT soundFinished(name, end && end->reason == MPV_END_FILE_REASON_EOF);
        }
    }
}
