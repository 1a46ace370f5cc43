#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

// What a movie file holds, read once with libavformat before playback starts:
// enough to tell whether the file is a movie at all, and its length, time
// scale, upright picture size and frame rate.
struct MovieProbe
{
    // Units per second of the movie's own times: the video stream's time base
    // when it counts whole units per second, else 1000.
    std::int64_t timeScale = 1000;
    // In timeScale units; 0 when the file does not say.
    std::int64_t durationValue = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    // The picture as shown: display aspect applied and turned upright.
    QSize naturalSize;
    // Clockwise degrees the stored picture is turned for display (0, 90, 180, 270).
    int rotation = 0;
    // Frames per second; 0 when unknown.
    double frameRate = 0.0;
    // The times of the first and the last picture, in timeScale units from
    // the movie's start (its earliest stream); -1 when not known.
    std::int64_t firstFrameValue = -1;
    std::int64_t lastFrameValue = -1;

    // The probe of the file at path, or none when it does not open as a movie
    // (no audio or video stream).
    static std::optional<MovieProbe> probeFile(const QString &path);

    // How long each audio and video stream of a file lasts by its packets'
    // times, in the file's order: from its first packet's decoding time to
    // the end of its last (a video's last frame lasting one frame of its
    // rate when the packet does not say). For containers whose streams an
    // analysis measures by the whole file or from their timestamps' start
    // (ASF, FLV), or that hold few timestamps (MPEG-PS), whose lengths it
    // may misjudge by seconds.
    // Reads every packet; empty when the file does not open.
    struct Span
    {
        bool video = false;
        double seconds = 0.0;
        double frameSeconds = 0.0; // a video's, 0 when not known
    };
    static QList<Span> packetSpans(const QString &path);

    // A clockwise rotation in degrees from a display matrix angle (counter-
    // clockwise, any range), rounded to a quarter turn.
    static int rotationFromDisplayAngle(double counterClockwiseDegrees);
};
