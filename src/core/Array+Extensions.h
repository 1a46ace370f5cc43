#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

// The ffmpeg argument groups of the export.
namespace ArrayExtensions {

// The container and codec arguments of an export option, one process
// argument per element.
QStringList argumentsFromExportOption(std::int64_t exportOption);

// The "-metadata" pairs of the tags present in a metadata dictionary (keyed
// by the RQMetadata... constants), in the fixed tag order; the author gives
// both "author=" and "artist=".
QStringList metadataArguments(const QMap<QString, QString> &metaDataDict);
// The same pairs for an output of the given extension, followed by the muxer
// options that make its container keep every tag (QuickTime writes
// description and track only with "-movflags use_metadata_tags").
QStringList metadataArguments(const QMap<QString, QString> &metaDataDict, const QString &format);

// The arguments with each encoder that the running ffmpeg lacks replaced by
// its stand-in ("libfaac" by the native "aac"). An empty encoder set (the
// ffmpeg could not list them) lacks them all.
QStringList argumentsForAvailableEncoders(const QStringList &arguments, const QSet<QString> &encoders);

// Whether the arguments name an encoder that this ffmpeg may lack and that
// argumentsForAvailableEncoders would replace: only then is ffmpeg asked for
// its encoders.
bool mayNeedEncoderList(const QStringList &arguments);

// Whether the arguments' video encoder refuses odd widths and heights
// (libx264 and wmv2 do; mpeg4, mpeg1video and libvpx take them).
bool needsEvenPictureSize(const QStringList &arguments);

} // namespace ArrayExtensions
