#include "platform/FfmpegEncoders.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace FfmpegEncoders {

QSet<QString> parseEncoderList(const QString &text)
{
    QSet<QString> names;
    bool inList = false;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!inList) {
            inList = trimmed.startsWith(QLatin1String("------"));
            continue;
        }
        // " A..... aac                  AAC (Advanced Audio Coding)"
        const QStringList fields = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 2 && fields.at(0).size() == 6)
            names.insert(fields.at(1));
    }
    return names;
}

QSet<QString> encodersOf(const QString &ffmpegPath)
{
    static QHash<QString, QSet<QString>> known;
    const auto it = known.constFind(ffmpegPath);
    if (it != known.constEnd())
        return it.value();

    QSet<QString> names;
    if (!ffmpegPath.isEmpty()) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(ffmpegPath, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
        if (process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit)
            names = parseEncoderList(QString::fromUtf8(process.readAll()));
        else
            process.kill();
    }
    known.insert(ffmpegPath, names);
    return names;
}

} // namespace FfmpegEncoders
