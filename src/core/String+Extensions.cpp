/*
 * Builds the export's output names and paths from the input path, the name pattern and the export
 * option, and a unique PNG path in the private temporary folder. outputFilePathFor chains
 * replaceFilenameWithString and formatFromExportOption, then joins the result to the output
 * folder.
 */
#include "core/String+Extensions.h"

#include "core/ExportOptions.h"
#include "platform/PathExtensions.h"
#include "platform/PrivateTemporaryDirectory.h"

#include <QDir>
#include <QUuid>

namespace StringExtensions {

QString formatFromExportOption(std::int64_t exportOption)
{
    return ExportOptions::rowForOption(exportOption).extension;
}

QString outputFilenameWithString(const QString &path, const QString &suffix)
{
    return PathExtensions::baseName(path) + suffix;
}

QString replaceFilenameWithString(const QString &inputPath, const QString &outputName)
{
    QString result = outputName;
    // The match is case-sensitive, so "filename" in the pattern stays as typed.
    result.replace(QStringLiteral("Filename"), PathExtensions::baseName(inputPath), Qt::CaseSensitive);
    return result;
}

QString outputNameFromPath(const QString &confirmedPath)
{
    const QString name = PathExtensions::lastPathComponent(confirmedPath);
    if (name.lastIndexOf(QLatin1Char('.')) == 0)
        return name;
    return PathExtensions::baseName(confirmedPath);
}

QString outputFilePathFor(const QString &inputPath, const QString &outputDir, const QString &outputName,
                          std::int64_t exportOption)
{
    QString dir = outputDir;
    // Trailing slashes are dropped, but a lone "/" is kept. So "/out//" becomes "/out", and the
    // root does not become empty.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const QString name = replaceFilenameWithString(inputPath, outputName) + QLatin1Char('.')
        + formatFromExportOption(exportOption);
    // The root already ends in a slash, so this avoids "//name".
    if (dir == QLatin1String("/"))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

QString tempFilePath(QString *error)
{
    const QString folder = PrivateTemporaryDirectory::path(error);
    // No folder means no path; the caller reads the reason from error.
    if (folder.isEmpty())
        return QString();
    // The UUID is written upper case without braces, so the name looks like
    // "Renquil-XXXXXXXX-….png".
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QDir(folder).filePath(QStringLiteral("Renquil-%1.png").arg(uuid));
}

} // namespace StringExtensions
