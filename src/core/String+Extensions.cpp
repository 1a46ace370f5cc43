#include "core/String+Extensions.h"

#include "platform/PathExtensions.h"
#include "platform/PrivateTemporaryDirectory.h"

#include <QDir>
#include <QUuid>

namespace StringExtensions {

QString formatFromExportOption(std::int64_t exportOption)
{
    switch (exportOption) {
    case 1: return QStringLiteral("avi");
    case 2: return QStringLiteral("mp4");
    case 3: return QStringLiteral("flv");
    case 4: return QStringLiteral("mkv");
    case 5: return QStringLiteral("m4v");
    case 6: return QStringLiteral("mpg");
    case 7: return QStringLiteral("wmv");
    case 8: return QStringLiteral("webm");
    case 30:
    case 31:
    case 32:
    case 33: return QStringLiteral("m4v");
    default: return QStringLiteral("mov");
    }
}

QString outputFilenameWithString(const QString &path, const QString &suffix)
{
    return PathExtensions::baseName(path) + suffix;
}

QString replaceFilenameWithString(const QString &inputPath, const QString &outputName)
{
    QString result = outputName;
    result.replace(QStringLiteral("Filename"), PathExtensions::baseName(inputPath), Qt::CaseSensitive);
    return result;
}

QString outputFilePathFor(const QString &inputPath, const QString &outputDir, const QString &outputName,
                          std::int64_t exportOption)
{
    QString dir = outputDir;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const QString name = replaceFilenameWithString(inputPath, outputName) + QLatin1Char('.')
        + formatFromExportOption(exportOption);
    if (dir == QLatin1String("/"))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

QString tempFilePath()
{
    const QString folder = PrivateTemporaryDirectory::path();
    if (folder.isEmpty())
        return QString();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QDir(folder).filePath(QStringLiteral("Renquil-%1.png").arg(uuid));
}

} // namespace StringExtensions
