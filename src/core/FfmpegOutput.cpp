#include "core/FfmpegOutput.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace FfmpegOutput {

namespace {

// The number of ffmpeg's output lines kept per run.
constexpr qsizetype KeptLines = 60;
// The number of demuxers and decoders whose first error line is kept.
constexpr qsizetype KeptComponents = 32;
// Longer lines are cut: nothing ffmpeg says about a failure is that long.
constexpr qsizetype LongestLine = 4096;

// The leading decimal number of a text, as a number reader would take it
// (leading white space skipped, optional sign, fraction, exponent); 0 when
// the text does not start with one.
double leadingDouble(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    QByteArray ascii;
    for (; i < text.size() && text.at(i).unicode() < 0x80; ++i)
        ascii.append(char(text.at(i).unicode()));
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || !((*begin >= '0' && *begin <= '9') || *begin == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

// ffmpeg's words for what went wrong.
const QRegularExpression &errorWording()
{
    static const QRegularExpression words(
        QStringLiteral("error|invalid|no such|no space left|denied|not permitted|read-only file system|could not|"
                       "cannot|can't|unable|unknown|not supported|doesn't support|does not support|does not work|"
                       "not divisible|must be|received signal|out of memory|too large|failed"),
        QRegularExpression::CaseInsensitiveOption);
    return words;
}

// The lines that close a failed run without saying why.
bool isClosingLine(const QString &line)
{
    return line == QLatin1String("Conversion failed!") || line.startsWith(QLatin1String("Error initializing output stream"))
        || (line.startsWith(QLatin1String("Exiting normally")) && !line.contains(QLatin1String("signal")));
}

// The statistics an encoder or muxer prints at its end, and the banner and
// the listings of the inputs and outputs (whose file names may hold any word).
bool isStatisticsLine(const QString &line)
{
    for (const char *listing : {"ffmpeg version ", "Input #", "Output #", "Stream mapping:", "Press [q]"}) {
        if (line.startsWith(QLatin1String(listing)))
            return true;
    }
    static const QRegularExpression statistics(
        QStringLiteral("^(video:\\S+ audio:|\\[[^\\]]+\\] (frame [IPB]:|mb [IPB] |consecutive B-frames|8x8 transform|"
                       "direct mvs|coded y,|i16 |i8 |i4 |i8c |Weighted P-Frames|ref [PB] L[01]|kb/s:|Qavg:|"
                       "\\d+ frames left in the queue))"));
    return line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t')) || statistics.match(line).hasMatch();
}

QString withoutAddresses(QString line)
{
    static const QRegularExpression address(QStringLiteral(" @ 0x[0-9a-fA-F]+"));
    return line.remove(address).trimmed();
}

// The first line in ffmpeg's error wording, or empty.
QString firstErrorLine(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (isStatisticsLine(line) || isClosingLine(line.trimmed()))
            continue;
        if (errorWording().match(line).hasMatch())
            return withoutAddresses(line);
    }
    return QString();
}

// What ffmpeg's demuxers and decoders say of an input they could not read
// whole, and whether the words say that the file stops short (the demuxer's
// own words for a cut, which tell the most).
struct InputErrorWording
{
    QLatin1StringView words;
    bool stopsShort;
};

constexpr InputErrorWording InputErrorWordings[] = {
    {QLatin1StringView("partial file"), true},
    {QLatin1StringView("File ended prematurely"), true},
    {QLatin1StringView("Invalid data found when processing input"), false},
    {QLatin1StringView("corrupt input packet"), false},
    {QLatin1StringView("corrupt decoded frame"), false},
    {QLatin1StringView("Packet corrupt"), false},
    {QLatin1StringView("PES packet size mismatch"), false},
    {QLatin1StringView("Truncating packet"), false},
    {QLatin1StringView("broken or empty index"), false}, // an MXF whose index at its end is gone
    // A Matroska element whose size runs past its parent's: what it states
    // is skipped, the rest of a cluster with it.
    {QLatin1StringView("exceeds containing master element"), false},
    {QLatin1StringView("error while decoding"), false},
};

enum class Wording { Any, StopsShort };

// Whether a line holds the words above (any of them, or those saying that
// the file stops short).
bool holdsInputErrorWords(const QString &line, Wording wording)
{
    return std::any_of(std::cbegin(InputErrorWordings), std::cend(InputErrorWordings), [&](const InputErrorWording &words) {
        return (words.stopsShort || wording == Wording::Any) && line.contains(words.words, Qt::CaseInsensitive);
    });
}

// The line in which ffmpeg said that the input stops short, and the first
// line in which it said it could not read the input whole (in the words
// above, or an error of the input's demuxer); either empty when there is none.
struct InputErrorLines
{
    QString stopsShort;
    QString first;
};

InputErrorLines inputErrorLines(const Log &log)
{
    const QString demuxer = QLatin1Char('[') + log.inputFormat() + QLatin1String(" @ ");
    InputErrorLines said;
    for (const QString &line : log.inputErrorLines()) {
        const bool demuxers = !log.inputFormat().isEmpty() && line.startsWith(demuxer);
        if (said.first.isEmpty() && (demuxers || holdsInputErrorWords(line, Wording::Any)))
            said.first = withoutAddresses(line);
        if (said.stopsShort.isEmpty() && holdsInputErrorWords(line, Wording::StopsShort))
            said.stopsShort = withoutAddresses(line);
    }
    return said;
}

// The demuxer or decoder that says a line ("avi" of "[avi @ 0x...] ..."),
// empty for other lines.
QString componentOf(const QString &line)
{
    static const QRegularExpression component(QStringLiteral("^\\[([^\\]]+) @ 0x[0-9a-fA-F]+\\] "));
    return component.match(line).captured(1);
}

// Whether a line may say that the input could not be read whole: in the
// words above, or in error wording from a demuxer or decoder, whose name
// tells later whether it is the input's.
bool mayBeInputError(const QString &line)
{
    if (isStatisticsLine(line))
        return false;
    if (holdsInputErrorWords(line, Wording::Any))
        return true;
    return !componentOf(line).isEmpty() && errorWording().match(line).hasMatch();
}

// A line's plain words when it names the cause of the error ffmpeg reports
// after it, and says more than it: "moov atom not found" comes before
// "Invalid data found when processing input" for an MP4 whose index was
// never written. Empty for any other line.
QString plainCause(const QString &line)
{
    if (line.contains(QLatin1String("moov atom not found")))
        return QCoreApplication::translate("FfmpegOutput", "The file is incomplete: its index was never written (%1)")
            .arg(withoutAddresses(line));
    return QString();
}

QString secondsText(double seconds)
{
    return QString::number(seconds, 'f', 1);
}

} // namespace

std::optional<double> elapsedSeconds(const QString &chunk)
{
    const qsizetype start = chunk.indexOf(QLatin1String("time="));
    if (start < 0)
        return std::nullopt;
    QStringView rest = QStringView(chunk).mid(start + 5);
    const qsizetype next = rest.indexOf(QLatin1String("time="));
    if (next >= 0)
        rest = rest.left(next);
    const qsizetype bitrate = rest.indexOf(QLatin1String("bitrate="));
    if (bitrate >= 0)
        rest = rest.left(bitrate);
    while (!rest.isEmpty() && (rest.front() == QLatin1Char(' ') || rest.front() == QLatin1Char('\t')))
        rest = rest.mid(1);
    while (!rest.isEmpty() && (rest.back() == QLatin1Char(' ') || rest.back() == QLatin1Char('\t')))
        rest.chop(1);
    const QList<QStringView> fields = rest.split(QLatin1Char(':'));
    // "N/A", or anything else that is not hours:minutes:seconds, tells nothing.
    if (fields.size() < 3)
        return std::nullopt;
    const double hours = leadingDouble(fields.at(0));
    const double minutes = leadingDouble(fields.at(1));
    const double seconds = leadingDouble(fields.at(2));
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

std::optional<double> progress(const QString &chunk, const std::optional<MovieTime> &duration)
{
    const std::optional<double> elapsed = elapsedSeconds(chunk);
    if (!elapsed || !duration || duration->timeScale == 0 || duration->isIndefinite())
        return std::nullopt;
    const std::int64_t wholeSeconds = duration->timeValue / duration->timeScale;
    if (wholeSeconds <= 0)
        return std::nullopt;
    return *elapsed / double(wholeSeconds);
}

bool isProgressLine(const QString &line)
{
    return line.contains(QLatin1String("time=")) && line.contains(QLatin1String("bitrate="));
}

void Log::append(const QString &chunk)
{
    for (const QChar c : chunk) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            endLine();
        else if (m_partial.size() < LongestLine)
            m_partial.append(c);
    }
}

void Log::close()
{
    endLine();
}

void Log::clear()
{
    *this = Log();
}

QList<std::pair<int, StreamKind>> Log::exportedStreams() const
{
    QList<std::pair<int, StreamKind>> exported;
    for (const auto &stream : m_inputStreams) {
        if (m_mappedStreams.isEmpty()) {
            // ffmpeg's own pick, as near as it matters: one of each kind.
            const bool kindTaken = std::any_of(exported.cbegin(), exported.cend(),
                                               [&](const auto &taken) { return taken.second == stream.second; });
            if (!kindTaken)
                exported << stream;
        } else if (m_mappedStreams.contains(stream.first)) {
            exported << stream;
        }
    }
    return exported;
}

void Log::readListing(const QString &line)
{
    if (!line.startsWith(QLatin1Char(' '))) {
        static const QRegularExpression input(QStringLiteral("^Input #0, (.+?), from '"));
        if (const QRegularExpressionMatch match = input.match(line); match.hasMatch()) {
            m_listing = Listing::Input;
            m_inputFormat = match.captured(1);
        } else if (line.startsWith(QLatin1String("Stream mapping:"))) {
            m_listing = Listing::Mapping;
        } else if (line.startsWith(QLatin1String("Output #0,"))) {
            m_listing = Listing::Output;
        } else {
            m_listing = Listing::Other;
        }
        return;
    }
    static const QRegularExpression stream(QStringLiteral("^\\s+Stream #0:([0-9]+)[^:]*: (Video|Audio): "));
    static const QRegularExpression mapped(QStringLiteral("^\\s+Stream #0:([0-9]+) -> #"));
    switch (m_listing) {
    case Listing::Input:
        if (const QRegularExpressionMatch match = stream.match(line);
            match.hasMatch() && !line.contains(QLatin1String("(attached pic)"))) {
            const StreamKind kind = match.captured(2) == QLatin1String("Video") ? StreamKind::Video : StreamKind::Audio;
            m_inputStreams.append({match.captured(1).toInt(), kind});
        }
        break;
    case Listing::Mapping:
        if (const QRegularExpressionMatch match = mapped.match(line); match.hasMatch())
            m_mappedStreams << match.captured(1).toInt();
        break;
    case Listing::None:
    case Listing::Output:
    case Listing::Other:
        break;
    }
}

void Log::endLine()
{
    const QString line = m_partial;
    m_partial.clear();
    if (line.trimmed().isEmpty())
        return;
    readListing(line);
    if (isProgressLine(line)) {
        m_endingStart = m_lines.size();
        return;
    }
    if (mayBeInputError(line))
        keepInputError(line);
    m_lines << line;
    if (m_lines.size() > KeptLines) {
        m_lines.removeFirst();
        m_endingStart = std::max<qsizetype>(0, m_endingStart - 1);
    }
}

void Log::keepInputError(const QString &line)
{
    // Enough for readInPartEvidence: the first line of each kind it looks
    // for, which a flood of a decoder's lines cannot push out.
    bool kept = false;
    if (!m_inputErrorWordsKept && holdsInputErrorWords(line, Wording::Any))
        m_inputErrorWordsKept = kept = true;
    if (!m_stopsShortKept && holdsInputErrorWords(line, Wording::StopsShort))
        m_stopsShortKept = kept = true;
    const QString component = componentOf(line);
    if (!component.isEmpty() && !m_componentsKept.contains(component) && m_componentsKept.size() < KeptComponents) {
        m_componentsKept << component;
        kept = true;
    }
    if (kept)
        m_inputErrorLines << line;
}

QStringList Log::ending() const
{
    return m_lines.mid(m_endingStart);
}

namespace {

// The line that names the cause of ffmpeg's error (plainCause), unless
// ffmpeg only guessed the format: a file that is no video at all is better
// told by "Invalid data found". Empty when there is none.
QString causeLine(const Log &log)
{
    const bool guessed = std::any_of(log.lines().cbegin(), log.lines().cend(), [](const QString &line) {
        return line.contains(QLatin1String("misdetection possible"));
    });
    if (guessed)
        return QString();
    const auto cause = std::find_if(log.lines().cbegin(), log.lines().cend(),
                                    [](const QString &line) { return !plainCause(line).isEmpty(); });
    return cause == log.lines().cend() ? QString() : *cause;
}

// ffmpeg's own line that says why it failed.
QString ffmpegsReason(const Log &log)
{
    QString reason = firstErrorLine(log.ending());
    if (reason.isEmpty())
        reason = firstErrorLine(log.lines());
    if (!reason.isEmpty())
        return reason;
    QString closing;
    for (auto it = log.lines().crbegin(); it != log.lines().crend(); ++it) {
        const QString line = it->trimmed();
        if (isStatisticsLine(*it))
            continue;
        if (isClosingLine(line)) {
            if (closing.isEmpty())
                closing = line;
            continue;
        }
        return withoutAddresses(line);
    }
    return closing;
}

} // namespace

QString failureReason(const Log &log, const QString &truncation)
{
    const QString cause = causeLine(log);
    if (truncation.isEmpty())
        return cause.isEmpty() ? ffmpegsReason(log) : plainCause(cause);
    // The cut says that the file is incomplete; ffmpeg's own line follows.
    const QString said = cause.isEmpty() ? ffmpegsReason(log) : withoutAddresses(cause);
    if (said.isEmpty())
        return QCoreApplication::translate("FfmpegOutput", "The file ends early (%1)").arg(truncation);
    return QCoreApplication::translate("FfmpegOutput", "The file ends early (%1): %2").arg(truncation, said);
}

QString unfinishedOutput(const Log &log)
{
    // The closing lines may come before ffmpeg's last progress line.
    for (const QString &line : log.lines()) {
        if (line.startsWith(QLatin1String("Error writing trailer")) || line.startsWith(QLatin1String("Error closing file")))
            return withoutAddresses(line);
    }
    return QString();
}

QString readInPartEvidence(const Log &log, const QString &truncation)
{
    const InputErrorLines said = inputErrorLines(log);
    if (!said.stopsShort.isEmpty())
        return said.stopsShort;
    if (!truncation.isEmpty())
        return truncation;
    return said.first;
}

bool worthMeasuring(const Log &log, const StatedLengths &stated, const QString &truncation)
{
    return !stated.isEmpty() && !readInPartEvidence(log, truncation).isEmpty();
}

namespace {

// How much shorter than the input states a stream may come out, from the
// time of one of the input's and of the output's video frames (0 when not
// known), as inputReadInPart tells.
double allowedShortfall(StreamKind kind, double inputFrame, double outputFrame)
{
    if (kind != StreamKind::Video || inputFrame <= 0)
        return ShortfallAllowed;
    if (outputFrame <= 0)
        return ShortfallAllowed + inputFrame;
    if (std::abs(outputFrame - inputFrame) <= inputFrame / 1000)
        return ShortfallAllowed;
    return ShortfallAllowed + outputFrame;
}

} // namespace

QString inputReadInPart(const Log &log, const StatedLengths &stated, const StreamLengths &written, const QString &truncation)
{
    if (!worthMeasuring(log, stated, truncation))
        return QString();
    // The output's first stream of each kind is the one made of the input's
    // stream of that kind: the application exports one of each.
    const auto writtenOfKind = [&](StreamKind kind) -> std::optional<StreamLength> {
        for (const StreamLength &stream : written) {
            if (stream.kind == kind)
                return stream;
        }
        return std::nullopt;
    };
    struct Shortfall
    {
        double written;
        double stated;
        double beyondAllowed;
    };
    // The stream written clearly shortest against its own stated length.
    std::optional<Shortfall> shortest;
    // A length stated for the whole file is its longest stream's: it is
    // short only by the least any written stream falls short of it.
    std::optional<Shortfall> wholeFile;
    for (const auto &[index, kind] : log.exportedStreams()) {
        const std::optional<StreamLength> output = writtenOfKind(kind);
        if (!output)
            continue;
        if (const auto input = stated.streams.constFind(index); input != stated.streams.constEnd() && input->kind == kind) {
            const double beyond = input->seconds - output->seconds - allowedShortfall(kind, input->frameSeconds, output->frameSeconds);
            if (!shortest || beyond > shortest->beyondAllowed)
                shortest = Shortfall{output->seconds, input->seconds, beyond};
        }
        if (stated.wholeFile > 0) {
            const double beyond = stated.wholeFile - output->seconds - allowedShortfall(kind, stated.wholeFileFrame, output->frameSeconds);
            if (!wholeFile)
                wholeFile = Shortfall{output->seconds, stated.wholeFile, beyond};
            wholeFile->written = std::max(wholeFile->written, output->seconds);
            wholeFile->beyondAllowed = std::min(wholeFile->beyondAllowed, beyond);
        }
    }
    if (wholeFile && (!shortest || wholeFile->beyondAllowed > shortest->beyondAllowed))
        shortest = wholeFile;
    if (!shortest || shortest->beyondAllowed <= 0.0)
        return QString();
    return QCoreApplication::translate("FfmpegOutput", "The file ends early: ffmpeg read %1 s of %2 s (%3)")
        .arg(secondsText(shortest->written), secondsText(shortest->stated), readInPartEvidence(log, truncation));
}

} // namespace FfmpegOutput
