#pragma once

#include <QMap>

// How long a file's video and audio streams last.
enum class StreamKind { Video, Audio };

// One stream's length in seconds, from its first frame to the end of its
// last (where in the file's time it starts does not count), and for a video
// the time of one of its frames (0 when not known).
struct StreamLength
{
    StreamKind kind = StreamKind::Video;
    double seconds = 0.0;
    double frameSeconds = 0.0;
    friend bool operator==(const StreamLength &, const StreamLength &) = default;
};

// Streams' lengths by each stream's index in its file (its place among all
// of the file's streams, as ffmpeg numbers them: "Stream #0:N").
using StreamLengths = QMap<int, StreamLength>;

// What a file's container states of its length: each stream's own, and the
// whole file's where the container states only that (ASF, Matroska without a
// length per track, FLV), which tells how long its longest stream lasts.
struct StatedLengths
{
    StreamLengths streams;
    double wholeFile = 0.0;         // 0: not stated
    double wholeFileFrame = 0.0;    // the time of one of its video's frames, 0 when not known
    bool isEmpty() const { return streams.isEmpty() && wholeFile <= 0.0; }
    friend bool operator==(const StatedLengths &, const StatedLengths &) = default;
};
