#include "core/RQObject.h"

#include "core/SOFileSizeFormatter.h"
#include "core/TimeString.h"
#include "mediainfo/ContainerLength.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/PathExtensions.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// A number from the analysis (milliseconds, frames a second), none when it
// gives none.
std::optional<double> numberFrom(const std::optional<QString> &text)
{
    bool ok = false;
    const double value = text.value_or(QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A number of streams the analysis counts in the file ("VideoCount").
std::int64_t streamCount(const MediaInfoWrapper &mediaInfo, const char *field)
{
    return RQObject::leadingInteger(mediaInfo.getGeneralInfo(0, QLatin1String(field)).value_or(QString()));
}

// The time of one frame of a video at the analysis' FrameRate, 0 when not
// known.
double frameSeconds(const std::optional<QString> &frameRate)
{
    const double rate = numberFrom(frameRate).value_or(0.0);
    return rate > 0 ? 1.0 / rate : 0.0;
}

// What an analysed file states of its video and audio streams' lengths, by
// the keys given. A stream whose length the analysis takes from the whole
// file's (each of an ASF file's streams, each of a Matroska file's without a
// length per track) is given its longest stream's length. Measured in a
// written file, that is never shorter than the stream's own and stands for
// it; stated by a file to be read, it may be longer: that stream states none
// of its own, and the whole file's length is kept apart.
StatedLengths lengthsIn(const MediaInfoWrapper &mediaInfo, RQObject::StreamKeys keys)
{
    using StreamKeys = RQObject::StreamKeys;
    StatedLengths lengths;
    const QString format = mediaInfo.getGeneralInfo(0, QStringLiteral("Format")).value_or(QString()).trimmed();
    const bool mpeg4 = format == QLatin1String("MPEG-4");
    const bool avi = format == QLatin1String("AVI");
    const bool onlyStream = streamCount(mediaInfo, "VideoCount") + streamCount(mediaInfo, "AudioCount") == 1;
    const double whole = numberFrom(mediaInfo.getGeneralInfo(0, QStringLiteral("Duration"))).value_or(0.0);
    int order = 0;
    for (const StreamKind kind : {StreamKind::Video, StreamKind::Audio}) {
        const bool video = kind == StreamKind::Video;
        const std::int64_t streams = streamCount(mediaInfo, video ? "VideoCount" : "AudioCount");
        for (int stream = 0; stream < streams; ++stream) {
            const auto info = [&](const QString &parameter) {
                return video ? mediaInfo.getVideoInfo(stream, parameter) : mediaInfo.getAudioInfo(stream, parameter);
            };
            const auto number = [&](const QString &parameter) { return numberFrom(info(parameter)).value_or(0.0); };
            // An AVI's stream without a StreamOrder (raw video) has its
            // index in the file as its ID; elsewhere an ID is a track number.
            // A file's only stream (an MXF of one picture) is given none
            // either: it is the first.
            QString indexText = info(QStringLiteral("StreamOrder")).value_or(QString());
            if (indexText.isEmpty() && avi)
                indexText = info(QStringLiteral("ID")).value_or(QString());
            if (indexText.isEmpty() && onlyStream)
                indexText = QStringLiteral("0");
            bool ok = true;
            const int index = keys == StreamKeys::InOrder ? order++ : indexText.toInt(&ok);
            // A stream given no length at all (the picture of a cut ASF file
            // at a few frames a second) has its file's, as above.
            const std::optional<double> own = numberFrom(info(QStringLiteral("Duration")));
            if (keys == StreamKeys::IndexInFile
                && (!own || info(QStringLiteral("Duration_Source")).value_or(QString()) == QLatin1String("General_Duration"))) {
                lengths.wholeFile = whole / 1000.0;
                continue;
            }
            // An MP4's track lasts as its edit list says, which may leave
            // out some of its media (whose own length is its Source
            // duration) or start with an empty stretch (the stream starting
            // late), which is not the stream's. A camera's timecode (its
            // Delay) is no part of it either, nor the time by which the
            // last frame is held longer than the others: a copy shows that
            // frame for a frame's time.
            double duration = own.value_or(whole);
            const double media = mpeg4 ? number(QStringLiteral("Source_Duration")) : 0.0;
            if (media > 0)
                duration = std::min(duration, media);
            const double held = std::max({number(QStringLiteral("Duration_LastFrame")),
                                          mpeg4 ? number(QStringLiteral("Source_Duration_LastFrame")) : 0.0, 0.0});
            duration -= held;
            const double frame = video ? frameSeconds(info(QStringLiteral("FrameRate"))) : 0.0;
            if (ok && duration > 0)
                lengths.streams.insert(index, {kind, duration / 1000.0, frame});
        }
    }
    return lengths;
}

} // namespace

StreamLengths RQObject::streamLengthsIn(const MediaInfoWrapper &mediaInfo, StreamKeys keys)
{
    return lengthsIn(mediaInfo, keys).streams;
}

void RQObject::populateDataWithPath(const QString &path, MediaInfoWrapper &mediaInfo)
{
    m_path = path;
    m_fileStamp = FileStamp::of(path);

    const QFileInfo info(path);
    m_filename = PathExtensions::lastPathComponent(path);

    SOFileSizeFormatter formatter;
    formatter.setMaximumFractionDigits(2);
    m_sizeAttribute = formatter.stringFromNumber(info.isFile() ? double(info.size()) : 0.0);

    m_format = PathExtensions::pathExtension(path);

    // One analysis gives both the movie's properties and its rotation. A file
    // opens as a movie when it has a video stream of non-zero size.
    m_duration.reset();
    m_statedLengths = {};
    m_truncation.clear();
    m_formatWithoutVideo.reset();
    m_width = 0;
    m_height = 0;
    m_rotation = 0;
    m_pixelAspectRatio = 1.0;
    if (mediaInfo.open(path) == 1) {
        const auto count = [&mediaInfo](const char *field) { return streamCount(mediaInfo, field); };
        const bool pictureOrSound = count("VideoCount") > 0 || count("AudioCount") > 0;
        const bool somethingElse = count("ImageCount") > 0 || count("TextCount") > 0 || count("OtherCount") > 0
            || count("MenuCount") > 0;
        const QString format = mediaInfo.getGeneralInfo(0, QStringLiteral("Format")).value_or(QString()).trimmed();
        if (!pictureOrSound && somethingElse)
            m_formatWithoutVideo = format;
        const std::int64_t width = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Width")).value_or(QString()));
        const std::int64_t height = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Height")).value_or(QString()));
        m_rotation = leadingInteger(mediaInfo.getVideoInfo(0, QStringLiteral("Rotation")).value_or(QString()));
        if (width > 0 && height > 0) {
            const double ms = numberFrom(mediaInfo.getGeneralInfo(0, QStringLiteral("Duration"))).value_or(0.0);
            m_duration = MovieTime::fromMilliseconds(ms > 0 ? std::int64_t(ms) : 0);
            const std::int64_t quarterTurns = ((m_rotation % 360) + 360) % 360;
            const bool sideways = quarterTurns == 90 || quarterTurns == 270;
            m_width = sideways ? height : width;
            m_height = sideways ? width : height;
            const double shape = pixelAspectRatioFromText(
                mediaInfo.getVideoInfo(0, QStringLiteral("PixelAspectRatio")).value_or(QString()),
                mediaInfo.getVideoInfo(0, QStringLiteral("DisplayAspectRatio")).value_or(QString()), width, height);
            // A pixel of a picture turned a quarter lies on its side.
            m_pixelAspectRatio = sideways ? 1.0 / shape : shape;
        }
        // What the file states of its length, whether or not it has a
        // picture: a file of sound alone is converted too.
        QFile file(path);
        const bool readable = file.open(QIODevice::ReadOnly);
        if (ContainerLength::formatStatesLength(format))
            m_statedLengths = lengthsIn(mediaInfo, StreamKeys::IndexInFile);
        // The analysis measures an FLV from its last tag, as long as a cut
        // copy is; its script data states how long it was written.
        if (format == QLatin1String("Flash Video") && readable)
            m_statedLengths.wholeFile = ContainerLength::wholeFileSeconds(file);
        // The whole file's length may be that of a stream the export leaves
        // out: it tells only of a file of one video and one sound at most.
        if (count("VideoCount") > 1 || count("AudioCount") > 1 || somethingElse)
            m_statedLengths.wholeFile = 0.0;
        if (m_statedLengths.wholeFile > 0)
            m_statedLengths.wholeFileFrame = frameSeconds(mediaInfo.getVideoInfo(0, QStringLiteral("FrameRate")));
        if (readable)
            m_truncation = ContainerLength::truncation(file);
    }
    mediaInfo.close();

    m_durationAttribute = timeStringFromMovieTime(m_duration);
    m_dimensionAttribute = QStringLiteral("%1 x %2").arg(m_width).arg(m_height);
    // The preview shows the picture at square pixels; so does a watermarked export.
    m_ratio = ratioForSize(displayWidth(), displayHeight());
}
