#pragma once

#include "core/StreamLength.h"
#include "platform/FileStamp.h"
#include "platform/MovieTime.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class MediaInfoWrapper;

// One queued video file. Filled once when it is added and read afterwards by
// the preview, the watermark, the export and the inspector.
class RQObject
{
public:
    RQObject() = default;

    // Fills every field from the file at path. The wrapper is the caller's own
    // analysis object (never shared between threads). Defined with the media
    // layer (RQObject+MediaInfo.cpp): the rest of the item needs no media
    // library.
    void populateDataWithPath(const QString &path, MediaInfoWrapper &mediaInfo);

    const QString &path() const { return m_path; }
    void setPath(const QString &v) { m_path = v; }
    const QString &filename() const { return m_filename; }
    void setFilename(const QString &v) { m_filename = v; }
    double ratio() const { return m_ratio; }
    void setRatio(double v) { m_ratio = v; }
    const QString &format() const { return m_format; }
    void setFormat(const QString &v) { m_format = v; }
    // The picture as it is shown, upright: swapped for a rotation of 90 or 270.
    std::int64_t width() const { return m_width; }
    void setWidth(std::int64_t v) { m_width = v; }
    std::int64_t height() const { return m_height; }
    void setHeight(std::int64_t v) { m_height = v; }
    std::int64_t rotation() const { return m_rotation; }
    void setRotation(std::int64_t v) { m_rotation = v; }
    // The shape of one pixel of the upright picture as players show it, its
    // width over its height: 1 for square pixels, 64/45 for 16:9 PAL.
    double pixelAspectRatio() const { return m_pixelAspectRatio; }
    void setPixelAspectRatio(double v) { m_pixelAspectRatio = v; }
    // The upright picture at square pixels, as players show it: the stored
    // size stretched along one axis, never shrunk (720 x 576 at 64:45 gives
    // 1024 x 576), the stretched side rounded to an even number. The stored
    // size itself when the pixels are square.
    std::int64_t displayWidth() const { return displaySize(m_width, m_height, m_pixelAspectRatio).first; }
    std::int64_t displayHeight() const { return displaySize(m_width, m_height, m_pixelAspectRatio).second; }
    // None when the file does not open as a movie.
    const std::optional<MovieTime> &duration() const { return m_duration; }
    void setDuration(const std::optional<MovieTime> &v) { m_duration = v; }
    // How long the file's container says each of its video and audio
    // streams lasts, by the stream's index in the file: stated by the headers
    // (or, fragmented, the fragments) of MP4 and QuickTime files and by
    // Matroska, WebM, AVI and MXF files; and how long the whole file lasts
    // where the container states only that (ASF, Matroska without a length
    // per track, FLV), kept for a file of one video and one sound at most and
    // nothing else. Filled for a file of sound alone too. Empty for a file
    // whose length is only measured from its timestamps (MPEG-TS, MPEG-PS):
    // its cut copy states nothing to tell it by.
    const StatedLengths &statedLengths() const { return m_statedLengths; }
    void setStatedLengths(const StatedLengths &v) { m_statedLengths = v; }
    // The analysis' format of a file in which it finds streams, but neither
    // video nor sound (an image or subtitles under a video's name): "PNG".
    // None for any other file, also one in which it finds nothing.
    const std::optional<QString> &formatWithoutVideo() const { return m_formatWithoutVideo; }
    void setFormatWithoutVideo(const std::optional<QString> &v) { m_formatWithoutVideo = v; }
    // Why the file's own structure says it is longer than it is (it was cut
    // off); empty when it says nothing of the kind.
    const QString &truncation() const { return m_truncation; }
    void setTruncation(const QString &v) { m_truncation = v; }
    const QString &sizeAttribute() const { return m_sizeAttribute; }
    void setSizeAttribute(const QString &v) { m_sizeAttribute = v; }
    const QString &durationAttribute() const { return m_durationAttribute; }
    void setDurationAttribute(const QString &v) { m_durationAttribute = v; }
    const QString &dimensionAttribute() const { return m_dimensionAttribute; }
    void setDimensionAttribute(const QString &v) { m_dimensionAttribute = v; }

    // The file as it was when it was analysed (its size, modification time
    // and identity), to tell later whether it changed.
    const FileStamp &fileStamp() const { return m_fileStamp; }
    void setFileStamp(const FileStamp &v) { m_fileStamp = v; }

    // As a browser item.
    QString imageUID() const { return m_path; }
    QString imageRepresentation() const { return m_path; }
    QString imageTitle() const;
    QString pathExtension() const;

    // Whether the file opened as a movie (a video stream of non-zero size).
    bool isMovie() const { return m_duration.has_value(); }

    static double ratioForSize(std::int64_t width, std::int64_t height);
    static std::pair<std::int64_t, std::int64_t> displaySize(std::int64_t width, std::int64_t height,
                                                             double pixelAspectRatio);
    // A pixel shape from the analysis' PixelAspectRatio text, else from its
    // DisplayAspectRatio text and the stored size; 1 when neither gives a
    // usable number.
    static double pixelAspectRatioFromText(const QString &pixelAspectRatio, const QString &displayAspectRatio,
                                           std::int64_t width, std::int64_t height);
    // The leading decimal integer of a text ("270.000" gives 270), 0 without one.
    static std::int64_t leadingInteger(const QString &text);
    // The lengths that an analysed file states of its video and audio
    // streams (those without a length left out, and a last frame's time held
    // beyond the others not counted), by their index in the file (those
    // without one left out too), or numbered in the analysis' order. By
    // index, a stream that is given the whole file's length states none of
    // its own; in order (a written file, measured), it keeps that length.
    enum class StreamKeys { IndexInFile, InOrder };
    static StreamLengths streamLengthsIn(const MediaInfoWrapper &mediaInfo, StreamKeys keys);

private:
    QString m_path;
    QString m_filename;
    double m_ratio = 0.0;
    QString m_format;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::int64_t m_rotation = 0;
    double m_pixelAspectRatio = 1.0;
    std::optional<MovieTime> m_duration;
    StatedLengths m_statedLengths;
    QString m_truncation;
    std::optional<QString> m_formatWithoutVideo;
    QString m_sizeAttribute;
    QString m_durationAttribute;
    QString m_dimensionAttribute;
    FileStamp m_fileStamp;
};

using RQObjectPtr = std::shared_ptr<RQObject>;
