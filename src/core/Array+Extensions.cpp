#include "core/Array+Extensions.h"

#include "mediainfo/MetadataKeys.h"

#include <array>
#include <utility>

namespace ArrayExtensions {

namespace {

QStringList defaultArguments()
{
    return {QStringLiteral("-vcodec"), QStringLiteral("libx264"), QStringLiteral("-threads"), QStringLiteral("0"),
            QStringLiteral("-vprofile"), QStringLiteral("main"), QStringLiteral("-preset"), QStringLiteral("medium"),
            QStringLiteral("-crf"), QStringLiteral("18"), QStringLiteral("-threads"), QStringLiteral("0"),
            QStringLiteral("-acodec"), QStringLiteral("libfaac"), QStringLiteral("-ab"), QStringLiteral("128k"),
            QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-strict"), QStringLiteral("experimental")};
}

QStringList highProfileArguments()
{
    return {QStringLiteral("-vcodec"), QStringLiteral("libx264"), QStringLiteral("-vprofile"), QStringLiteral("high"),
            QStringLiteral("-preset"), QStringLiteral("slow"), QStringLiteral("-crf"), QStringLiteral("18"),
            QStringLiteral("-threads"), QStringLiteral("0"), QStringLiteral("-acodec"), QStringLiteral("libfaac"),
            QStringLiteral("-ab"), QStringLiteral("128k"), QStringLiteral("-ar"), QStringLiteral("44100"),
            QStringLiteral("-strict"), QStringLiteral("experimental")};
}

} // namespace

QStringList argumentsFromExportOption(std::int64_t exportOption)
{
    switch (exportOption) {
    case 1:
        return {QStringLiteral("-vcodec"), QStringLiteral("mpeg4"), QStringLiteral("-mbd"), QStringLiteral("rd"),
                QStringLiteral("-flags"), QStringLiteral("+mv4+aic"), QStringLiteral("-trellis"), QStringLiteral("2"),
                QStringLiteral("-cmp"), QStringLiteral("2"), QStringLiteral("-subcmp"), QStringLiteral("2"),
                QStringLiteral("-g"), QStringLiteral("300"), QStringLiteral("-acodec"), QStringLiteral("libmp3lame"),
                QStringLiteral("-aq"), QStringLiteral("4"), QStringLiteral("-ar"), QStringLiteral("44100")};
    case 2:
    case 4:
        return highProfileArguments();
    case 3:
        return {QStringLiteral("-f"), QStringLiteral("flv"), QStringLiteral("-vcodec"), QStringLiteral("libx264"),
                QStringLiteral("-vprofile"), QStringLiteral("main"), QStringLiteral("-preset"), QStringLiteral("medium"),
                QStringLiteral("-crf"), QStringLiteral("18"), QStringLiteral("-acodec"), QStringLiteral("libmp3lame"),
                QStringLiteral("-aq"), QStringLiteral("4"), QStringLiteral("-ar"), QStringLiteral("44100")};
    case 6:
        return {QStringLiteral("-vcodec"), QStringLiteral("mpeg1video"), QStringLiteral("-trellis"), QStringLiteral("2"),
                QStringLiteral("-me_range"), QStringLiteral("16"), QStringLiteral("-i_qfactor"), QStringLiteral("0.71"),
                QStringLiteral("-b_strategy"), QStringLiteral("1"), QStringLiteral("-g"), QStringLiteral("250"),
                QStringLiteral("-qmin"), QStringLiteral("3"), QStringLiteral("-qmax"), QStringLiteral("51"),
                QStringLiteral("-qdiff"), QStringLiteral("4"), QStringLiteral("-sc_threshold"), QStringLiteral("40"),
                QStringLiteral("-crf"), QStringLiteral("18"), QStringLiteral("-threads"), QStringLiteral("0"),
                QStringLiteral("-acodec"), QStringLiteral("libmp3lame"), QStringLiteral("-ab"), QStringLiteral("128k"),
                QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"),
                QStringLiteral("-strict"), QStringLiteral("experimental")};
    case 7:
        return {QStringLiteral("-vcodec"), QStringLiteral("wmv2"), QStringLiteral("-trellis"), QStringLiteral("2"),
                QStringLiteral("-me_range"), QStringLiteral("16"), QStringLiteral("-i_qfactor"), QStringLiteral("0.71"),
                QStringLiteral("-g"), QStringLiteral("250"), QStringLiteral("-qmin"), QStringLiteral("3"),
                QStringLiteral("-qmax"), QStringLiteral("51"), QStringLiteral("-qdiff"), QStringLiteral("4"),
                QStringLiteral("-sc_threshold"), QStringLiteral("40"), QStringLiteral("-crf"), QStringLiteral("18"),
                QStringLiteral("-acodec"), QStringLiteral("wmav2"), QStringLiteral("-ab"), QStringLiteral("128k"),
                QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"),
                QStringLiteral("-strict"), QStringLiteral("experimental")};
    case 8:
        return {QStringLiteral("-vcodec"), QStringLiteral("libvpx"), QStringLiteral("-me_range"), QStringLiteral("16"),
                QStringLiteral("-i_qfactor"), QStringLiteral("0.71"), QStringLiteral("-b_strategy"), QStringLiteral("1"),
                QStringLiteral("-qmin"), QStringLiteral("3"), QStringLiteral("-qmax"), QStringLiteral("51"),
                QStringLiteral("-qdiff"), QStringLiteral("4"), QStringLiteral("-sc_threshold"), QStringLiteral("40"),
                QStringLiteral("-crf"), QStringLiteral("18"), QStringLiteral("-threads"), QStringLiteral("0"),
                QStringLiteral("-acodec"), QStringLiteral("libvorbis"), QStringLiteral("-ab"), QStringLiteral("128k"),
                QStringLiteral("-aq"), QStringLiteral("4"), QStringLiteral("-ar"), QStringLiteral("22050"),
                QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-strict"), QStringLiteral("experimental")};
    default: // 5, 30 to 33 ("m4v") and every other value ("mov")
        return defaultArguments();
    }
}

QStringList metadataArguments(const QMap<QString, QString> &metaDataDict)
{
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
        arguments << QStringLiteral("-metadata") << QLatin1String(prefix) + it.value();
        if (key == &RQMetadataAuthor)
            arguments << QStringLiteral("-metadata") << QStringLiteral("artist=") + it.value();
    }
    return arguments;
}

QStringList metadataArguments(const QMap<QString, QString> &metaDataDict, const QString &format)
{
    QStringList arguments = metadataArguments(metaDataDict);
    if (!arguments.isEmpty() && format == QLatin1String("mov"))
        arguments << QStringLiteral("-movflags") << QStringLiteral("use_metadata_tags");
    return arguments;
}

QStringList argumentsForAvailableEncoders(const QStringList &arguments, const QSet<QString> &encoders)
{
    if (encoders.isEmpty())
        return arguments;
    QStringList result = arguments;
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
    return encoder == QLatin1String("libx264") || encoder == QLatin1String("wmv2");
}

} // namespace ArrayExtensions
