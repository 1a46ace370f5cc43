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
// executable listed them before, else from the event loop once it has
// answered. None are handed over when it could not list them (it failed,
// or gave no answer within 10 s); such a failure is not remembered. Nothing
// is handed over when context is gone by then. Asks made while the
// executable is being asked share its one answer. The question's ffmpeg
// never outlives this program; one given up on is killed together with
// whatever it started (the real ffmpeg under a wrapper script).
void askEncoders(const QString &ffmpegPath, QObject *context, const std::function<void(const QSet<QString> &)> &answer);

// Ends every question still being asked: its ffmpeg and whatever that
// started are killed and waited for, and the asks waiting for it get no
// answer. For cancelling and quitting.
void stopAsking();

// Forgets the answers of this run, as if a new run started; the one kept on
// disk stays.
void forgetAnswers();

// The names in the text of "ffmpeg -encoders" (the lines after " ------").
QSet<QString> parseEncoderList(const QString &text);

} // namespace FfmpegEncoders
