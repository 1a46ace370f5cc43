#include "platform/Movie.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

Q_LOGGING_CATEGORY(lcMovie, "player.movie", QtWarningMsg)

namespace {

// reply_userdata of the observed properties; replies to our time requests
// carry kTimeReplyBase plus the serial of the request.
constexpr std::uint64_t kTimePos = 1;
constexpr std::uint64_t kEofReached = 2;
constexpr std::uint64_t kPause = 3;
constexpr std::uint64_t kTimeReplyBase = 1000;
// Replies to our "pause" requests while a frame step is under way.
constexpr std::uint64_t kPauseReplyBase = std::uint64_t(1) << 62;
// Replies to our seeks and back steps carry kLandingReplyBase plus the
// serial of the seek.
constexpr std::uint64_t kLandingReplyBase = std::uint64_t(1) << 61;
// How often a frame step under way asks whether its frame shows.
constexpr int kStepPollMs = 5;
// Two times closer than this are the same (libmpv's and ours are doubles
// from different sums).
constexpr double kSameTime = 1e-6;
const char *const kNoTrack = "no";
const char *const kAutoTrack = "auto";

std::optional<Movie::Output> s_defaultOutput;
QByteArray s_audioOutput;

void setOption(mpv_handle *handle, const char *name, const char *value)
{
    if (mpv_set_option_string(handle, name, value) < 0)
        qCDebug(lcMovie, "option %s=%s refused", name, value);
}

} // namespace

Movie::Movie() = default;

Movie::~Movie()
{
    if (m_handle) {
        mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
        mpv_terminate_destroy(m_handle);
        m_handle = nullptr;
    }
}

Movie::Output Movie::defaultOutput()
{
    if (s_defaultOutput && *s_defaultOutput != Output::Automatic)
        return *s_defaultOutput;
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return Output::Null;
    return Output::View;
}

void Movie::setDefaultOutput(Output output)
{
    s_defaultOutput = output;
}

void Movie::setAudioOutput(const QByteArray &name)
{
    s_audioOutput = name;
}

double Movie::secondsFromTimeValue(std::int64_t value, std::int64_t scale)
{
    return scale > 0 ? double(value) / double(scale) : 0.0;
}

std::int64_t Movie::timeValueFromSeconds(double seconds, std::int64_t scale)
{
    if (!std::isfinite(seconds) || scale <= 0)
        return (std::isinf(seconds) && seconds > 0) ? std::numeric_limits<std::int64_t>::max() : 0;
    const double units = std::round(seconds * double(scale));
    if (units >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (units <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(units);
}

bool Movie::openFile(const QString &path, Output output)
{
    if (m_handle)
        return false;
    const std::optional<MovieProbe> probe = MovieProbe::probeFile(path);
    if (!probe)
        return false;
    m_probe = *probe;
    m_path = QFileInfo(path).absoluteFilePath();
    m_output = output == Output::Automatic ? defaultOutput() : output;

    m_handle = mpv_create();
    if (!m_handle) {
        qCWarning(lcMovie, "libmpv could not be started");
        return false;
    }
    const bool view = m_output == Output::View;
    setOption(m_handle, "vo", view ? "libmpv" : "null");
    if (!view)
        setOption(m_handle, "ao", "null");
    else if (!s_audioOutput.isEmpty())
        setOption(m_handle, "ao", s_audioOutput.constData());
    setOption(m_handle, "audio-fallback-to-null", "yes");
    setOption(m_handle, "keep-open", "yes");
    setOption(m_handle, "pause", "yes");
    setOption(m_handle, "idle", "yes");
    setOption(m_handle, "hwdec", "no");
    setOption(m_handle, "gpu-hwdec-interop", "no");
    setOption(m_handle, "video-timing-offset", "0");
    setOption(m_handle, "hr-seek", "yes");
    setOption(m_handle, "volume-max", "100");
    setOption(m_handle, "load-scripts", "no");
    setOption(m_handle, "ytdl", "no");
    setOption(m_handle, "osc", "no");
    setOption(m_handle, "load-stats-overlay", "no");
    setOption(m_handle, "load-osd-console", "no");
    setOption(m_handle, "load-auto-profiles", "no");
    setOption(m_handle, "osd-level", "0");
    setOption(m_handle, "osd-bar", "no");
    setOption(m_handle, "sub-auto", "no");
    setOption(m_handle, "audio-file-auto", "no");
    setOption(m_handle, "cover-art-auto", "no");
    setOption(m_handle, "audio-display", "no");
    setOption(m_handle, "input-default-bindings", "no");
    setOption(m_handle, "input-vo-keyboard", "no");
    setOption(m_handle, "terminal", "no");
    setOption(m_handle, "force-window", "no");
    if (mpv_initialize(m_handle) < 0) {
        qCWarning(lcMovie, "libmpv could not be initialised");
        mpv_terminate_destroy(m_handle);
        m_handle = nullptr;
        return false;
    }
    mpv_request_log_messages(m_handle, "error");
    mpv_observe_property(m_handle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(m_handle, kPause, "pause", MPV_FORMAT_FLAG);

    // libmpv wakes us from its own threads, once per event: keep one call
    // to handleEvents() queued at a time.
    mpv_set_wakeup_callback(
        m_handle,
        [](void *context) {
            auto *movie = static_cast<Movie *>(context);
            if (!movie->m_wakeupPosted.exchange(true))
                QMetaObject::invokeMethod(movie, [movie] { movie->handleEvents(); }, Qt::QueuedConnection);
        },
        this);

    if (!view)
        loadFile();
    return true;
}

void Movie::loadFile()
{
    if (!m_handle || m_loadRequested)
        return;
    m_loadRequested = true;
    // The absolute path starts with '/': libmpv never takes it for a URL or
    // an option, whatever characters the name holds.
    const QByteArray name = QFile::encodeName(m_path);
    const char *command[] = {"loadfile", name.constData(), nullptr};
    mpv_command_async(m_handle, 0, command);
}

void Movie::setRendererReady(bool ready)
{
    m_rendererReady = ready;
    if (!ready || !m_handle)
        return;
    if (!m_loadRequested) {
        loadFile();
    } else if (m_loaded) {
        // A new renderer after the old one went away (the view was moved to
        // another window): libmpv dropped the video track then; take it again.
        mpv_set_property_async(m_handle, 0, "vid", MPV_FORMAT_STRING, const_cast<char **>(&kNoTrack));
        mpv_set_property_async(m_handle, 0, "vid", MPV_FORMAT_STRING, const_cast<char **>(&kAutoTrack));
    }
}

void Movie::dropVideoOutput()
{
    if (!m_handle || m_loadRequested)
        return;
    mpv_set_property_string(m_handle, "vo", "null");
    m_output = Output::Null;
    loadFile();
}

void Movie::setTurnsPictureUpright(bool upright)
{
    if (m_handle)
        mpv_set_property_string(m_handle, "video-rotate", upright ? "0" : "no");
}

// ---- state reported to callers ----

double Movie::durationSeconds() const
{
    return secondsFromTimeValue(m_probe.durationValue, m_probe.timeScale);
}

double Movie::frameDuration() const
{
    return m_probe.frameRate > 0.0 ? 1.0 / m_probe.frameRate : 0.0;
}

double Movie::halfUnit() const
{
    return m_probe.timeScale > 0 ? 0.5 / double(m_probe.timeScale) : 0.0;
}

double Movie::firstFrameSeconds() const
{
    return m_probe.firstFrameValue >= 0 ? secondsFromTimeValue(m_probe.firstFrameValue, m_probe.timeScale) : 0.0;
}

double Movie::lastFrameSeconds() const
{
    const double last = m_probe.lastFrameValue >= 0
                            ? secondsFromTimeValue(m_probe.lastFrameValue, m_probe.timeScale)
                            : durationSeconds() - frameDuration();
    return std::max(last, firstFrameSeconds());
}

double Movie::timeSlack() const
{
    return std::min(kSameTime, halfUnit());
}

double Movie::frameTimeAt(double index) const
{
    // Frames follow each other at the frame rate from the first one, their
    // times rounded to the time scale.
    const std::int64_t scale = m_probe.timeScale;
    return secondsFromTimeValue(timeValueFromSeconds(firstFrameSeconds() + index * frameDuration(), scale), scale);
}

double Movie::frameIndexAt(double seconds) const
{
    const double first = firstFrameSeconds();
    if (seconds <= first)
        return 0.0;
    double index = std::floor((seconds - first) / frameDuration());
    if (frameTimeAt(index + 1.0) <= seconds + timeSlack())
        index += 1.0;
    else if (index > 0.0 && frameTimeAt(index) > seconds + timeSlack())
        index -= 1.0;
    return index;
}

double Movie::frameHolding(double seconds) const
{
    if (!m_probe.hasVideo || frameDuration() <= 0.0)
        return seconds;
    const double last = lastFrameSeconds();
    if (seconds >= last - timeSlack())
        return last;
    if (seconds < firstFrameSeconds() - timeSlack())
        return seconds;
    return std::min(frameTimeAt(frameIndexAt(seconds)), last);
}

double Movie::frameFromShown(int frames) const
{
    const double index = frameIndexAt(shownFrame()) + frames;
    if (index < 0.0)
        return 0.0;
    return std::min(frameTimeAt(index), lastFrameSeconds());
}

double Movie::shownFrame() const
{
    if (!m_probe.hasVideo)
        return m_time;
    if (m_atEnd)
        return lastFrameSeconds();
    // Before the first frame, the first frame shows.
    return std::max(frameHolding(m_time), firstFrameSeconds());
}

MovieTime Movie::currentTime() const
{
    return MovieTime{timeValueFromSeconds(m_time, m_probe.timeScale), m_probe.timeScale, MovieTime::None};
}

void Movie::changeRate(float rate)
{
    if (rate == m_rate)
        return;
    m_rate = rate;
    Q_EMIT rateDidChange();
}

void Movie::adoptTime(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    const double end = durationSeconds();
    seconds = std::max(0.0, end > 0.0 ? std::min(seconds, end) : seconds);
    if (seconds == m_time)
        return;
    m_time = seconds;
    Q_EMIT currentTimeChanged();
}

void Movie::adoptLanding(double seconds)
{
    if (m_probe.hasVideo && std::isfinite(seconds))
        seconds = std::min(seconds, lastFrameSeconds());
    adoptTime(seconds);
}

// ---- commands ----

void Movie::setPause(bool pause)
{
    if (!m_handle)
        return;
    int flag = pause ? 1 : 0;
    mpv_set_property_async(m_handle, 0, "pause", MPV_FORMAT_FLAG, &flag);
}

void Movie::seekSeconds(double seconds, double frame, bool adopt)
{
    m_time = seconds;
    m_seekFrame = frame;
    m_atEnd = false;
    m_pending = Pending::Seek;
    m_stepsQueued = 0;
    m_adoptLanding = adopt;
    ++m_seekSerial;
    if (!m_handle)
        return;
    if (m_fileEnded) {
        m_pending = Pending::None;
        return;
    }
    if (!m_loaded) {
        m_seekAfterLoad = true;
        return;
    }
    // Half a unit early: an exact seek lands on the first frame at or after
    // the target, so a frame's own (rounded) time always finds that frame.
    const double early = frameDuration() > 0.0 ? std::min(halfUnit(), frameDuration() / 2.0) : halfUnit();
    const double target = std::max(0.0, frame - early);
    m_landingFloor = target;
    const QByteArray text = QByteArray::number(target, 'f', 9);
    const char *command[] = {"seek", text.constData(), "absolute+exact", nullptr};
    sendLandingCommand(command);
}

void Movie::sendLandingCommand(const char **command)
{
    m_landing = Landing::Sent;
    m_landingSerial = m_seekSerial;
    mpv_command_async(m_handle, kLandingReplyBase + m_landingSerial, command);
}

void Movie::landingCommandDone(bool restarted)
{
    m_landing = Landing::None;
    if (m_pending != Pending::Seek)
        return;
    if (restarted)
        mpv_get_property_async(m_handle, kTimeReplyBase + m_seekSerial, "time-pos", MPV_FORMAT_DOUBLE);
    else
        m_pending = Pending::None; // refused: the frame shown stays, as reported
}

void Movie::setRate(float rate)
{
    if (!(rate > 0.0f)) {
        stop();
        return;
    }
    if (m_rate == rate || m_fileEnded) // the file gone, nothing is left to play
        return;
    if (m_rate == 0.0f) {
        const double end = durationSeconds();
        if (m_atEnd || (end > 0.0 && m_time >= end))
            seekSeconds(0.0, 0.0, true);
        if (m_pending == Pending::Step) {
            m_pending = Pending::None;
            m_stepsQueued = 0;
        }
    }
    if (m_handle) {
        double speed = rate;
        mpv_set_property_async(m_handle, 0, "speed", MPV_FORMAT_DOUBLE, &speed);
    }
    setPause(false);
    changeRate(rate);
}

void Movie::play()
{
    setRate(1.0f);
}

void Movie::stop()
{
    if (m_rate == 0.0f)
        return;
    setPause(true);
    if (m_handle && m_loaded && m_pending == Pending::None) {
        // Settle on the frame where playback stopped.
        m_pending = Pending::Seek;
        m_adoptLanding = true;
        m_landingFloor = -std::numeric_limits<double>::infinity();
        ++m_seekSerial;
        mpv_get_property_async(m_handle, kTimeReplyBase + m_seekSerial, "time-pos", MPV_FORMAT_DOUBLE);
    }
    changeRate(0.0f);
}

void Movie::setCurrentTime(const MovieTime &time)
{
    double seconds = time.isIndefinite() ? 0.0 : time.seconds();
    if (!std::isfinite(seconds) || seconds < 0.0)
        seconds = 0.0;
    const double end = durationSeconds();
    if (end > 0.0 && seconds >= end) {
        seekSeconds(end, lastFrameSeconds(), false);
        m_atEnd = m_rate == 0.0f;
        return;
    }
    const double frame = frameHolding(seconds);
    seekSeconds(frame, frame, true);
}

void Movie::gotoBeginning()
{
    seekSeconds(0.0, 0.0, true);
}

void Movie::gotoEnd()
{
    if (m_rate != 0.0f) {
        setPause(true);
        changeRate(0.0f);
    }
    seekSeconds(durationSeconds(), lastFrameSeconds(), false);
    m_atEnd = true;
}

void Movie::stepForward()
{
    if (m_rate != 0.0f) {
        setPause(true);
        changeRate(0.0f);
    }
    if (!m_probe.hasVideo || m_atEnd)
        return;
    const double shown = shownFrame();
    // Nothing follows the last frame: stepping there would only run libmpv
    // into the end of the file.
    const bool knownRate = frameDuration() > 0.0;
    if (knownRate && shown >= lastFrameSeconds() - timeSlack())
        return;
    const double predicted = knownRate ? frameFromShown(1) : m_time;
    if (!m_loaded || m_fileEnded || m_pending == Pending::Seek) {
        // A seek still under way (or no file to step in): go to the frame
        // after it by a seek of its own.
        seekSeconds(predicted, predicted, true);
        return;
    }
    m_time = predicted;
    // One frame step at a time: the next starts when this one's frame shows.
    if (m_pending == Pending::Step)
        ++m_stepsQueued;
    else
        startFrameStep();
}

void Movie::startFrameStep()
{
    m_pending = Pending::Step;
    m_stepPaused = false;
    ++m_seekSerial;
    const char *command[] = {"frame-step", nullptr};
    mpv_command_async(m_handle, 0, command);
    pollFrameStep();
}

void Movie::pollFrameStep()
{
    if (!m_handle || m_pending != Pending::Step)
        return;
    // libmpv plays for one frame and pauses again once it shows: the time
    // read right after a pause that the same poll found is the frame's.
    mpv_get_property_async(m_handle, kPauseReplyBase + m_seekSerial, "pause", MPV_FORMAT_FLAG);
    mpv_get_property_async(m_handle, kTimeReplyBase + m_seekSerial, "time-pos", MPV_FORMAT_DOUBLE);
}

void Movie::frameStepLanded(double seconds)
{
    if (m_stepsQueued > 0) {
        --m_stepsQueued;
        startFrameStep();
        return;
    }
    m_pending = Pending::None;
    adoptLanding(seconds);
}

void Movie::stepBackward()
{
    if (m_rate != 0.0f) {
        setPause(true);
        changeRate(0.0f);
    }
    if (!m_probe.hasVideo)
        return;
    const double predicted = frameDuration() > 0.0 ? frameFromShown(-1) : m_time;
    // libmpv steps back from where its clock stands; at the end of the file,
    // or with a seek or step still under way, that is not the frame shown:
    // go to the frame before it by a seek. So too from the last frame: libmpv
    // reads on past it and may reach the end of the file at any moment, and
    // a back step taken then does nothing.
    const bool clockOnShownFrame = m_pending == Pending::None && m_landing == Landing::None && !m_atEnd
                                   && !m_eofReached && m_mpvTime <= lastFrameSeconds() + timeSlack();
    const bool onLastFrame = shownFrame() >= lastFrameSeconds() - timeSlack();
    if (!m_loaded || m_fileEnded || !clockOnShownFrame || onLastFrame) {
        seekSeconds(predicted, predicted, true);
        return;
    }
    m_time = predicted;
    m_atEnd = false;
    m_pending = Pending::Seek;
    m_adoptLanding = true;
    m_landingFloor = -std::numeric_limits<double>::infinity();
    ++m_seekSerial;
    const char *command[] = {"frame-back-step", nullptr};
    sendLandingCommand(command);
}

void Movie::setVolume(float volume)
{
    volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    m_volume = volume;
    if (m_handle) {
        double value = double(volume) * 100.0;
        mpv_set_property_async(m_handle, 0, "volume", MPV_FORMAT_DOUBLE, &value);
    }
}

void Movie::setMuted(bool muted)
{
    m_muted = muted;
    if (m_handle) {
        int flag = muted ? 1 : 0;
        mpv_set_property_async(m_handle, 0, "mute", MPV_FORMAT_FLAG, &flag);
    }
}

// ---- events from libmpv ----

void Movie::reachEnd()
{
    m_atEnd = true;
    m_pending = Pending::None;
    setPause(true);
    adoptTime(durationSeconds());
    changeRate(0.0f);
    Q_EMIT didEnd();
}

void Movie::handleEvents()
{
    m_wakeupPosted.store(false);
    // A slot may let go of the last reference to this movie: stay alive to
    // the end of the loop.
    const std::shared_ptr<Movie> keepAlive = weak_from_this().lock();
    while (m_handle) {
        const mpv_event *event = mpv_wait_event(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void Movie::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (event.reply_userdata == kTimePos && property->format == MPV_FORMAT_DOUBLE) {
            const double seconds = *static_cast<const double *>(property->data);
            m_mpvTime = seconds;
            if (m_pending == Pending::None && m_rate != 0.0f)
                adoptTime(seconds);
        } else if (event.reply_userdata == kEofReached && property->format == MPV_FORMAT_FLAG) {
            m_eofReached = *static_cast<const int *>(property->data) != 0;
            if (m_eofReached && m_rate != 0.0f)
                reachEnd();
        } else if (event.reply_userdata == kPause && property->format == MPV_FORMAT_FLAG) {
            // At the end of the file libmpv pauses by itself (keep-open), at
            // once when asked to play from the last frame, and does not always
            // say that it reached the end then: playback ends.
            const bool atLastFrame = m_eofReached || m_mpvTime >= lastFrameSeconds() - timeSlack();
            if (*static_cast<const int *>(property->data) != 0 && m_rate != 0.0f && atLastFrame)
                reachEnd();
        }
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_fileLoaded && !m_loaded) {
            // The first picture is up: from here on seeks and steps count
            // from it.
            m_loaded = true;
            if (m_seekAfterLoad) {
                m_seekAfterLoad = false;
                const bool adopt = m_adoptLanding;
                const bool atEnd = m_atEnd;
                seekSeconds(m_time, m_seekFrame, adopt);
                m_atEnd = atEnd;
            }
            Q_EMIT loaded();
            break;
        }
        if (m_landing == Landing::Seeking)
            landingCommandDone(true);
        break;
    case MPV_EVENT_COMMAND_REPLY:
        if (m_landing == Landing::Sent && event.reply_userdata == kLandingReplyBase + m_landingSerial) {
            if (event.error < 0)
                landingCommandDone(false);
            else
                m_landing = Landing::TakenUp;
        }
        break;
    case MPV_EVENT_SEEK:
        // libmpv starts the seek it took up last; a restart that comes
        // before this ends an earlier seek.
        if (m_landing == Landing::TakenUp)
            m_landing = Landing::Seeking;
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (event.error < 0)
            break;
        if (property->format == MPV_FORMAT_FLAG && event.reply_userdata >= kPauseReplyBase) {
            if (m_pending == Pending::Step && event.reply_userdata - kPauseReplyBase == m_seekSerial)
                m_stepPaused = *static_cast<const int *>(property->data) != 0;
            break;
        }
        if (property->format != MPV_FORMAT_DOUBLE || event.reply_userdata < kTimeReplyBase)
            break;
        const double seconds = *static_cast<const double *>(property->data);
        m_mpvTime = seconds;
        if (event.reply_userdata - kTimeReplyBase != m_seekSerial)
            break;
        if (m_pending == Pending::Seek) {
            m_pending = Pending::None;
            // Once the last frame shows, libmpv's clock follows the sound,
            // which may stand before that frame: the frame asked for shows.
            if (m_adoptLanding && seconds >= m_landingFloor - timeSlack())
                adoptLanding(seconds);
        } else if (m_pending == Pending::Step) {
            if (m_stepPaused)
                frameStepLanded(seconds);
            else
                QTimer::singleShot(kStepPollMs, this, &Movie::pollFrameStep);
        }
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        m_fileLoaded = true;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end && end->reason == MPV_END_FILE_REASON_ERROR)
            qCWarning(lcMovie, "%s: %s", qPrintable(m_path), mpv_error_string(end->error));
        // Nothing under way lands once the file is gone, nor does a seek
        // waiting for the file to load: each stands where it was reported.
        m_fileEnded = true;
        m_landing = Landing::None;
        m_pending = Pending::None;
        m_seekAfterLoad = false;
        m_stepsQueued = 0;
        if (m_rate != 0.0f)
            reachEnd();
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        qCDebug(lcMovie, "[%s] %s", message->prefix, QByteArray(message->text).trimmed().constData());
        break;
    }
    default:
        break;
    }
}
