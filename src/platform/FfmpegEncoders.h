#pragma once

#include <QSet>
#include <QString>

// The encoders an ffmpeg executable offers, asked once per executable path
// ("ffmpeg -hide_banner -encoders") and remembered for the rest of the run.
namespace FfmpegEncoders {

// The encoder names; empty when the executable could not be asked.
QSet<QString> encodersOf(const QString &ffmpegPath);

// The names in the text of "ffmpeg -encoders" (the lines after " ------").
QSet<QString> parseEncoderList(const QString &text);

} // namespace FfmpegEncoders
