/*
 * Builds groups of ffmpeg command-line arguments for an export: the codec and container arguments
 * of an export option, "-metadata" pairs from a tag dictionary, and changes that depend on which
 * encoders the running ffmpeg has. The encoder helpers read the arguments as flag/value pairs.
 * mayNeedEncoderList decides whether the encoder list is worth asking for, and
 * argumentsForAvailableEncoders then swaps the encoders it lacks.
 */
#include "core/Array+Extensions.h"

#include "core/ExportOptions.h"
#include "mediainfo/MetadataKeys.h"

#include <array>
#include <utility>

namespace ArrayExtensions {

QStringList argumentsFromExportOption(std::int64_t exportOption)
{
    return ExportOptions::rowForOption(exportOption).arguments;
}

QStringList metadataArguments(const QMap<QString, QString> &metaDataDict)
{
    // The table holds pointers to the key constants, and the loop compares the pointer itself to
    // recognise the author row. The array order fixes the order of the output pairs.
    static const std::array<std::pair<const QString *, const char *>, 8> rows{{
        {&RQMetadataAuthor, "author="},
        {&RQMetadataCopyright, "copyright="},
        {&RQMetadataTitle, "title="},
        {&RQMetadataDescription, "description="},
        {&RQMetadataAlbum, "album="},
        {&RQMetadataTrack, "track="},
        {&RQMetadataGenre, "genre="},
        {&RQMetadataComments, "comment="},
    }};
    QStringList arguments;
    for (const auto &[key, prefix] : rows) {
        const auto it = metaDataDict.constFind(*key);
        if (it == metaDataDict.constEnd())
            continue;
        // Each tag becomes two process arguments. For example, {author: "X"} gives "-metadata",
        // "author=X", "-metadata", "artist=X".
        arguments << QStringLiteral("-metadata") << QLatin1String(prefix) + it.value();
        if (key == &RQMetadataAuthor)
            arguments << QStringLiteral("-metadata") << QStringLiteral("artist=") + it.value();
    }
    return arguments;
}

QStringList metadataArguments(const QMap<QString, QString> &metaDataDict, const QString &format)
{
    QStringList arguments = metadataArguments(metaDataDict);
    // With no tags, no muxer flag is added, so a mov output without metadata gets no extra
    // arguments.
    if (!arguments.isEmpty() && format == QLatin1String("mov"))
        arguments << QStringLiteral("-movflags") << QStringLiteral("use_metadata_tags");
    return arguments;
}

QStringList argumentsForAvailableEncoders(const QStringList &arguments, const QSet<QString> &encoders)
{
    QStringList result = arguments;
    // Starting at 1 lets each element be checked against the flag before it. Every audio codec
    // value is rewritten, not only the first. For example, ["-c:a", "libfaac"] with encoders
    // {"aac"} becomes ["-c:a", "aac"].
    for (qsizetype i = 1; i < result.size(); ++i) {
        const QString &flag = result.at(i - 1);
        if (flag != QLatin1String("-acodec") && flag != QLatin1String("-c:a"))
            continue;
        if (result.at(i) == QLatin1String("libfaac") && !encoders.contains(QStringLiteral("libfaac")))
            result[i] = QStringLiteral("aac");
    }
    return result;
}

namespace {

// The value after the first of the flags, or empty.
QString valueAfter(const QStringList &arguments, std::initializer_list<QLatin1String> flags)
{
    // The i + 1 bound ignores a flag at the very end that has no value. The first matching flag in
    // the list wins.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        for (const QLatin1String flag : flags) {
            if (arguments.at(i) == flag)
                return arguments.at(i + 1);
        }
    }
    return QString();
}

} // namespace

bool mayNeedEncoderList(const QStringList &arguments)
{
    return valueAfter(arguments, {QLatin1String("-acodec"), QLatin1String("-c:a")}) == QLatin1String("libfaac");
}

bool needsEvenPictureSize(const QStringList &arguments)
{
    const QString encoder = valueAfter(arguments, {QLatin1String("-vcodec"), QLatin1String("-c:v")});
    // With no video codec flag the value is empty, which gives false.
    return encoder == QLatin1String("libx264") || encoder == QLatin1String("wmv2");
}

} // namespace ArrayExtensions
