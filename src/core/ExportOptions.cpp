#include "core/ExportOptions.h"

#include <QCoreApplication> // QT_TRANSLATE_NOOP

namespace ExportOptions {

namespace {

QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The .mov row's arguments, which every value without a row of its own
// takes. The pair "-threads 0" stands in it twice.
const char *const DefaultArguments = "-vcodec libx264 -threads 0 -vprofile main -preset medium -crf 18 -threads 0 "
                                     "-acodec libfaac -ab 128k -ar 44100 -strict experimental";
const char *const HighProfileArguments = "-vcodec libx264 -vprofile high -preset slow -crf 18 -threads 0 "
                                         "-acodec libfaac -ab 128k -ar 44100 -strict experimental";

} // namespace

const QList<Row> &rows()
{
    static const QList<Row> table{
        {ExportOptionMov, QStringLiteral("mov"), QT_TRANSLATE_NOOP("ExportOptionButton", "QuickTime Movie (.mov)"),
         words(DefaultArguments)},
        {ExportOptionMp4, QStringLiteral("mp4"), QT_TRANSLATE_NOOP("ExportOptionButton", "MPEG-4 Video (.mp4)"),
         words(HighProfileArguments)},
        {ExportOptionM4v, QStringLiteral("m4v"), QT_TRANSLATE_NOOP("ExportOptionButton", "MPEG-4 Video (.m4v)"),
         words(DefaultArguments)},
        {ExportOptionMkv, QStringLiteral("mkv"), QT_TRANSLATE_NOOP("ExportOptionButton", "Matroska Video (.mkv)"),
         words(HighProfileArguments)},
        {ExportOptionAvi, QStringLiteral("avi"), QT_TRANSLATE_NOOP("ExportOptionButton", "AVI Video (.avi)"),
         words("-vcodec mpeg4 -mbd rd -flags +mv4+aic -trellis 2 -cmp 2 -subcmp 2 -g 300 "
               "-acodec libmp3lame -aq 4 -ar 44100")},
        {ExportOptionFlv, QStringLiteral("flv"), QT_TRANSLATE_NOOP("ExportOptionButton", "Flash Video (.flv)"),
         // FLV holds no negative timestamps, which B-frames give a video's
         // first packets: ffmpeg shifts every stream instead, which it can
         // only do once it has the first video packet. A slow video (a
         // time-lapse) leaves the encoder seconds after the sound starts, so
         // the sound waits for it however long that is.
         words("-f flv -vcodec libx264 -vprofile main -preset medium -crf 18 -acodec libmp3lame -aq 4 -ar 44100 "
               "-max_interleave_delta 0")},
        {ExportOptionMpg, QStringLiteral("mpg"), QT_TRANSLATE_NOOP("ExportOptionButton", "MPEG-1 Video (.mpg)"),
         words("-vcodec mpeg1video -trellis 2 -me_range 16 -i_qfactor 0.71 -b_strategy 1 -g 250 -qmin 3 -qmax 51 "
               "-qdiff 4 -sc_threshold 40 -crf 18 -threads 0 -acodec libmp3lame -ab 128k -ar 44100 -ac 2 "
               "-strict experimental")},
        {ExportOptionWmv, QStringLiteral("wmv"),
         QT_TRANSLATE_NOOP("ExportOptionButton", "Windows Media Video (.wmv)"),
         words("-vcodec wmv2 -trellis 2 -me_range 16 -i_qfactor 0.71 -g 250 -qmin 3 -qmax 51 -qdiff 4 "
               "-sc_threshold 40 -crf 18 -acodec wmav2 -ab 128k -ar 44100 -ac 2 -strict experimental")},
        {ExportOptionWebm, QStringLiteral("webm"), QT_TRANSLATE_NOOP("ExportOptionButton", "WebM Video (.webm)"),
         words("-vcodec libvpx -me_range 16 -i_qfactor 0.71 -b_strategy 1 -qmin 3 -qmax 51 -qdiff 4 "
               "-sc_threshold 40 -crf 18 -threads 0 -acodec libvorbis -ab 128k -aq 4 -ar 22050 -ac 2 "
               "-strict experimental")},
    };
    return table;
}

const Row &rowForOption(std::int64_t option)
{
    if (option >= ExportOptionM4vFirstAlias && option <= ExportOptionM4vLastAlias)
        option = ExportOptionM4v;
    const Row *mov = nullptr;
    for (const Row &row : rows()) {
        if (row.option == option)
            return row;
        if (row.option == ExportOptionMov)
            mov = &row;
    }
    return *mov;
}

} // namespace ExportOptions
