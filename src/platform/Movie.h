#pragma once

#include "platform/MovieProbe.h"
#include "platform/MovieTime.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

struct mpv_handle;
struct mpv_event;

// A movie file opened for playback, over libmpv.
//
// Times are counted in the movie's own time scale (timeScale() units per
// second), 64-bit throughout. libmpv works asynchronously; this class hides
// that from its callers:
//  - play(), stop() and everything that changes the rate report the change
//    (rateDidChange) before they return;
//  - a seek shows the frame that holds the time sought and reports that
//    frame's time (a time at or past the duration is the end: the last
//    frame shows and the duration is reported); a frame step moves one
//    frame from the frame shown; both are seen at once in currentTime(),
//    and when the picture has settled on its frame, currentTime() takes
//    that frame's time;
//  - reaching the end while playing stops the movie, reports the rate change
//    and then the end (didEnd), once;
//  - once libmpv lets go of the file (it cannot read it), the movie no longer
//    plays, and seeks and steps land at once on the time they report.
// All of it runs on the thread that made the movie (the main thread).
class Movie : public QObject, public std::enable_shared_from_this<Movie>
{
    Q_OBJECT

public:
    // Where the picture goes. View: into a MovieView, which must hold the
    // movie before the file loads. Null: nowhere (tests, tools, no display).
    enum class Output { Automatic, View, Null };

    Movie();
    ~Movie() override;

    // The movie of the file at path, or null when the file does not open as a
    // movie. T is Movie or a subclass of it.
    template <class T = Movie>
    static std::shared_ptr<T> movieWithFile(const QString &path, Output output = Output::Automatic)
    {
        auto movie = std::make_shared<T>();
        if (!movie->openFile(path, output))
            return nullptr;
        return movie;
    }

    // Opens the file; false when it is no movie. Call once, on a new movie.
    bool openFile(const QString &path, Output output = Output::Automatic);

    // The output that Automatic stands for: View, unless the platform shows
    // no windows (offscreen, minimal) or setDefaultOutput chose another.
    static Output defaultOutput();
    static void setDefaultOutput(Output output);
    // The audio output of movies opened from now on ("null" for silence);
    // empty: libmpv's choice, falling back to silence without a sound device.
    static void setAudioOutput(const QByteArray &name);

    QString path() const { return m_path; }
    Output output() const { return m_output; }
    bool isOpen() const { return m_handle != nullptr; }
    // True once libmpv has loaded the file and shows its first picture.
    bool isLoaded() const { return m_loaded; }

    std::int64_t timeScale() const { return m_probe.timeScale; }
    MovieTime duration() const { return MovieTime{m_probe.durationValue, m_probe.timeScale, MovieTime::None}; }
    // The picture size as shown, upright; empty without video.
    QSize naturalSize() const { return m_probe.naturalSize; }
    int rotation() const { return m_probe.rotation; }
    double frameRate() const { return m_probe.frameRate; }
    bool hasVideo() const { return m_probe.hasVideo; }
    bool hasAudio() const { return m_probe.hasAudio; }

    MovieTime currentTime() const;
    // False from a seek or a frame step until the picture has settled on its
    // frame and currentTime() reports that frame, or libmpv has let go of the
    // file.
    bool hasLanded() const { return m_pending == Pending::None && !m_seekAfterLoad; }
    // Seeks to the time (any time scale), clamped to the movie.
    void setCurrentTime(const MovieTime &time);

    // 0 while stopped, 1 while playing.
    float rate() const { return m_rate; }
    // Any rate above 0 plays at that speed; 0 (or not a number) stops.
    // Playing backwards is not supported: a negative rate stops.
    void setRate(float rate);
    // Plays from the current time; from the beginning when the movie stands
    // at its end.
    void play();
    void stop();
    void stepForward();
    void stepBackward();
    void gotoBeginning();
    void gotoEnd();

    // Volume from 0 to 1 (clamped; not a number is 0).
    float volume() const { return m_volume; }
    void setVolume(float volume);
    bool muted() const { return m_muted; }
    void setMuted(bool muted);

    // ---- for the view that renders the movie ----
    mpv_handle *mpvHandle() const { return m_handle; }
    // The view has a renderer for this movie (or has lost it): the file loads
    // when it first has one.
    void setRendererReady(bool ready);
    bool rendererReady() const { return m_rendererReady; }
    // Plays without a picture from now on (a view that cannot render).
    void dropVideoOutput();
    // Whether libmpv turns the picture upright itself (the default), or
    // leaves that to the renderer. Set before the file loads.
    void setTurnsPictureUpright(bool upright);

    // Seconds of a time value in a time scale, and back (rounded to the
    // nearest unit, saturating at the 64-bit range).
    static double secondsFromTimeValue(std::int64_t value, std::int64_t scale);
    static std::int64_t timeValueFromSeconds(double seconds, std::int64_t scale);

Q_SIGNALS:
    // The rate changed (play, stop, a step, the end).
    void rateDidChange();
    // Playback reached the end.
    void didEnd();
    // The current time moved by itself (playback, or a seek settling on a frame).
    void currentTimeChanged();
    // libmpv has loaded the file and shows its first picture.
    void loaded();

private:
    void handleEvents();
    void handleEvent(const mpv_event &event);
    void loadFile();
    void setPause(bool pause);
    // Reports the time `seconds` at once and has libmpv show the frame at
    // `frame`; adopt: the time then becomes the frame's own.
    void seekSeconds(double seconds, double frame, bool adopt);
    // Sends a command that ends with libmpv showing another frame (a seek
    // or a back step); it lands with the playback-restart that follows it.
    void sendLandingCommand(const char **command);
    // The last such command has done its part: its frame shows (restarted),
    // or it failed.
    void landingCommandDone(bool restarted);
    void startFrameStep();
    void pollFrameStep();
    void frameStepLanded(double seconds);
    void reachEnd();
    void adoptTime(double seconds);
    // A time that libmpv reports after a seek or a step: with sound, its
    // clock runs on past the last picture, which is what then shows.
    void adoptLanding(double seconds);
    void changeRate(float rate);
    double durationSeconds() const;
    double frameDuration() const;
    double halfUnit() const;
    double firstFrameSeconds() const;
    double lastFrameSeconds() const;
    // Two times closer than this are the same.
    double timeSlack() const;
    // The time of frame `index` (0: the first) and the number of the frame
    // that shows at `seconds`, counting at the frame rate.
    double frameTimeAt(double index) const;
    double frameIndexAt(double seconds) const;
    // The time of the frame that shows at `seconds`: the last frame at or
    // before it (the movie's start before the first frame).
    double frameHolding(double seconds) const;
    // The time of the frame `frames` frames after the frame shown (before it
    // when negative); the movie's start before the first frame.
    double frameFromShown(int frames) const;
    // The time of the frame shown now, or about to be.
    double shownFrame() const;

    enum class Pending { None, Seek, Step };
    // The last seek or back step sent to libmpv: sent, taken up (its reply
    // has come), seeking (libmpv has said that it starts a seek since) until
    // the playback-restart that ends it.
    enum class Landing { None, Sent, TakenUp, Seeking };

    mpv_handle *m_handle = nullptr;
    QString m_path;
    Output m_output = Output::Null;
    MovieProbe m_probe;
    bool m_fileLoaded = false;
    bool m_loaded = false;
    bool m_loadRequested = false;
    bool m_rendererReady = false;
    bool m_seekAfterLoad = false;
    // libmpv has let go of the file (it could not load it, or stopped
    // playing it): nothing shows any more, and seeks and steps land at once.
    bool m_fileEnded = false;

    float m_rate = 0.0f;
    float m_volume = 1.0f;
    bool m_muted = false;
    double m_time = 0.0;    // seconds, what currentTime() reports
    double m_mpvTime = 0.0; // seconds, the last time libmpv reported
    double m_seekFrame = 0.0; // seconds, the frame the last seek shows
    int m_stepsQueued = 0;     // frame steps asked for while one was under way
    bool m_stepPaused = false; // the last poll of a frame step found libmpv paused
    bool m_atEnd = false;
    bool m_eofReached = false;

    Pending m_pending = Pending::None;
    std::uint64_t m_seekSerial = 0;
    bool m_adoptLanding = true;
    Landing m_landing = Landing::None;
    std::uint64_t m_landingSerial = 0; // the seek serial the last of them was sent with
    // The earliest time at which the seek under way can land: an exact seek
    // lands at or after the time it asks for.
    double m_landingFloor = 0.0;
    std::atomic_bool m_wakeupPosted{false};
};

using MoviePtr = std::shared_ptr<Movie>;
