#pragma once

#include <QSet>
#include <QString>

#include <functional>

class QObject;

// The encoders an ffmpeg executable offers, asked once per executable path
// ("ffmpeg -hide_banner -encoders") and remembered for the rest of the run,
// and on disk (in the user's cache folder) until the executable changes.
namespace FfmpegEncoders {

// Hands the encoder names to answer without waiting: at once when this
// executable was asked before, else from the event loop once it has
// answered (or after 10 s, with none). Nothing is handed over when context
// is gone by then. Asks made while the executable is being asked share its
// one answer.
void askEncoders(const QString &ffmpegPath, QObject *context, const std::function<void(const QSet<QString> &)> &answer);

// Forgets the answers of this run, as if a new run started; the one kept on
// disk stays.
void forgetAnswers();

// The names in the text of "ffmpeg -encoders" (the lines after " ------").
QSet<QString> parseEncoderList(const QString &text);

} // namespace FfmpegEncoders
