#pragma once

#include "platform/MovieTime.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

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
    // The time of the last progress line: how much ffmpeg has written out,
    // in seconds; none before its first progress line.
    std::optional<double> writtenSeconds() const { return m_writtenSeconds; }
    // The lines after the last progress line (every line when there was none).
    QStringList ending() const;

    // What ffmpeg's listings at its start said, kept however long the run:
    // the first input's demuxer ("matroska,webm"), where it starts
    // ("Duration: ..., start: 9.976009"), the index of its video stream that
    // is exported ("Stream #0:N" in the input's listing and under "Stream
    // mapping:"), and the output's frame rate ("25 fps" in the output's
    // listing). None when it did not say.
    const QString &inputFormat() const { return m_inputFormat; }
    std::optional<double> inputStart() const { return m_inputStart; }
    std::optional<int> exportedVideoStream() const;
    std::optional<double> outputFrameRate() const { return m_outputFrameRate; }

private:
    void endLine();
    void readListing(const QString &line);

    QStringList m_lines;
    qsizetype m_endingStart = 0;
    QString m_partial;
    std::optional<double> m_writtenSeconds;
    enum class Listing { None, Input, Mapping, Output, Other };
    Listing m_listing = Listing::None;
    QString m_inputFormat;
    std::optional<double> m_inputStart;
    QList<int> m_inputVideoStreams;
    QList<int> m_mappedStreams;
    std::optional<double> m_outputFrameRate;
};

// The line that says why ffmpeg failed: the first line of the ending in
// ffmpeg's error wording ("No such file or directory", "Permission denied",
// "Invalid data found", "received signal 15", ...), passing over its
// statistics, the stream listings and the closing "Conversion failed!";
// "@ 0x..." addresses are dropped. When the ending has no such line, the
// earlier lines are searched; without any, the last line that is not a
// statistics line. Empty when ffmpeg said nothing. Before all of these, a
// line that names the cause of ffmpeg's error is told in plain words,
// ffmpeg's after them (unless ffmpeg only guessed the input's format):
//   "The file is incomplete: its index was never written ([mov,mp4,m4a,3gp,3g2,mj2] moov atom not found)"
QString failureReason(const Log &log);

// A line saying that the output was not finished although ffmpeg ended with
// exit status 0 (it does so when the disk fills up while it writes the end
// of the file); empty when there is none.
QString unfinishedOutput(const Log &log);

// How much shorter than its input's stated length an output may come out
// before it counts as cut short, in seconds, whatever the length.
inline constexpr double ShortfallAllowed = 0.25;

// Why an output that ffmpeg ended with exit status 0 holds only part of its
// input; empty when it holds it all. ffmpeg reads a file cut off in copying
// up to the cut, says so in its input-error wording ("partial file", "File
// ended prematurely", "corrupt input packet", ..., or an error of the input's
// demuxer such as "[matroska,webm] Error parsing frame sizes.") and ends as
// if it were done. Such an output fails when it is also clearly shorter (by
// more than ShortfallAllowed) than the exported video stream's length as the
// input's container states it. statedVideoEnds gives, by the stream's index in
// ffmpeg's listing, where the container says each video stream ends (its
// delay plus its duration, in seconds): MP4, QuickTime, Matroska, WebM and
// AVI state it in their headers; it is empty for inputs whose length is only
// measured (MPEG-TS, MPEG-PS, a live-written fragmented MP4), which are
// exported as far as they can be read. The output's length is the time of
// ffmpeg's last progress line, where its last frame starts, plus one frame.
// Inputs with a few damaged packets, or whose other streams or subtitles
// run longer, are read whole.
//   "The file ends early: ffmpeg read 1.8 s of 4.0 s ([mov,mp4,m4a,3gp,3g2,mj2] stream 1, offset 0xa54f: partial file)"
QString inputReadInPart(const Log &log, const QMap<int, double> &statedVideoEnds);

} // namespace FfmpegOutput
