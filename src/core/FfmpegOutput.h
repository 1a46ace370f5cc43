#pragma once

#include "core/StreamLength.h"
#include "platform/MovieTime.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What ffmpeg's joined output says: the progress of an item and, when it
// fails, why.
//
//   elapsedSeconds("frame= 90 fps=30 q=28.0 size= 512kB time=00:01:30.50 bitrate=46.3kbits/s") == 90.5
//   failureReason({"...", "notes.mp4: Invalid data found when processing input", "Conversion failed!"})
//       == "notes.mp4: Invalid data found when processing input"
namespace FfmpegOutput {


// The time after the chunk's first "time=" in seconds; none when the chunk
// has none or it is not hours:minutes:seconds ("N/A").
std::optional<double> elapsedSeconds(const QString &chunk);

// The fraction of an item done that a chunk reports: the elapsed time over
// the item's duration in whole seconds. None when the chunk has no time or
// the item lasts under one second or has no duration.
std::optional<double> progress(const QString &chunk, const std::optional<MovieTime> &duration);

// Whether a line is one of ffmpeg's progress lines ("... time=... bitrate=...").
bool isProgressLine(const QString &line);

// The last lines of one ffmpeg run, without its progress lines, and where its
// ending starts: the lines after the last progress line, where ffmpeg says
// why it stopped.
class Log
{
public:
    // Takes a piece of output as it arrives; lines may be cut between pieces.
    void append(const QString &chunk);
    // Ends the last line when the output ended without a line break.
    void close();
    void clear();

    const QStringList &lines() const { return m_lines; }
    // The lines of the whole run, outside the listings, that may say that
    // the input could not be read whole, in the order ffmpeg said them: the
    // first in the input-error words, the first saying that the file stops
    // short, and the first error line of each demuxer or decoder ("[avi @
    // 0x...] ..."). However many other lines fill the run, these are kept.
    const QStringList &inputErrorLines() const { return m_inputErrorLines; }
    // The lines after the last progress line (every line when there was none).
    QStringList ending() const;

    // What ffmpeg's listings at its start said of the first input, kept
    // however long the run: its demuxer ("matroska,webm"), and the video and
    // audio streams it exports, by their index in the input ("Stream #0:N" in
    // the input's listing and under "Stream mapping:"). A cover picture is
    // no video. Without a mapping listed, the first video and the first audio
    // stream. Empty when it did not say.
    const QString &inputFormat() const { return m_inputFormat; }
    QList<std::pair<int, StreamKind>> exportedStreams() const;

private:
    void endLine();
    void readListing(const QString &line);
    void keepInputError(const QString &line);

    QStringList m_lines;
    QStringList m_inputErrorLines;
    bool m_inputErrorWordsKept = false;
    bool m_stopsShortKept = false;
    QStringList m_componentsKept;
    qsizetype m_endingStart = 0;
    QString m_partial;
    enum class Listing { None, Input, Mapping, Output, Other };
    Listing m_listing = Listing::None;
    QString m_inputFormat;
    QList<std::pair<int, StreamKind>> m_inputStreams;
    QList<int> m_mappedStreams;
};

// The line that says why ffmpeg failed: the first line of the ending in
// ffmpeg's error wording ("No such file or directory", "Permission denied",
// "Invalid data found", "received signal 15", ...), passing over its
// statistics, the stream listings and the closing "Conversion failed!";
// "@ 0x..." addresses are dropped. When the ending has no such line, the
// earlier lines are searched; without any, the last line that is not a
// statistics line. Empty when ffmpeg said nothing. A line that names the
// cause of ffmpeg's error comes first, in plain words with ffmpeg's after
// them (unless ffmpeg only guessed the input's format):
//   "The file is incomplete: its index was never written ([mov,mp4,m4a,3gp,3g2,mj2] moov atom not found)"
// When the input's structure says it was cut off (truncation, as for
// readInPartEvidence), that comes first, then ffmpeg's line (the one naming
// the cause as ffmpeg said it, since the cut tells the rest):
//   "The file ends early (the file holds 13 335 540 of the 13 345 014 bytes its “moov” box states): [mov,mp4,m4a,3gp,3g2,mj2] error reading header"
QString failureReason(const Log &log, const QString &truncation = QString());

// A line saying that the output was not finished although ffmpeg ended with
// exit status 0 (it does so when the disk fills up while it writes the end
// of the file); empty when there is none.
QString unfinishedOutput(const Log &log);

// How much shorter than its input's stated length an output's stream may
// come out before it counts as cut short, in seconds, whatever the length. A
// video written at another frame rate may lose more (see inputReadInPart).
inline constexpr double ShortfallAllowed = 0.25;

// What says that ffmpeg read its input only in part, for the end of the
// reason: the line of ffmpeg's that says the file stops short ("partial
// file", "File ended prematurely"), else what the file's own structure says
// of its length (truncation: that it was cut off, empty when it says nothing),
// else the first line in which ffmpeg said it could not read the input whole
// ("corrupt input packet", "Invalid data found", ..., or an error of the
// input's demuxer such as "[matroska,webm] Error parsing frame sizes.").
// Empty when nothing says so. The listings (where a file's own name stands)
// are not searched.
QString readInPartEvidence(const Log &log, const QString &truncation);

// Why an output that ffmpeg ended with exit status 0 holds only part of its
// input; empty when it holds it all. ffmpeg reads a file cut off in copying
// up to the cut and ends as if done, mostly saying so. Such an output fails
// when there is evidence (readInPartEvidence) and an exported stream (the
// video and the audio ffmpeg picked) was written clearly shorter than
// stated: a stream's own length against that stream; a length stated for
// the whole file only (stated.wholeFile, its longest stream's) against the
// longest stream written. Clearly: by more than ShortfallAllowed, and for a
// video written at another frame rate (MPEG-1 writes a time-lapse at 5 fps)
// by more than one output frame, which ffmpeg ends its last frame early by
// (one input frame when the output's rate is not known). A time-lapse
// missing its last frame thus fails below 4 fps at its own rate, from 2 fps
// down as MPEG-1. stated is empty for inputs whose length is only
// measured (MPEG-TS, MPEG-PS). Inputs with a few damaged packets, or whose
// unexported streams run longer than their own stated lengths, are whole.
//   "The file ends early: ffmpeg read 1.8 s of 4.0 s ([mov,mp4,m4a,3gp,3g2,mj2] stream 1, offset 0xa54f: partial file)"
QString inputReadInPart(const Log &log, const StatedLengths &stated, const StreamLengths &written, const QString &truncation);

// Whether what was written must be measured for inputReadInPart: the input
// states a length, and something says it was read in part.
bool worthMeasuring(const Log &log, const StatedLengths &stated, const QString &truncation);

} // namespace FfmpegOutput
