#include "core/ExportChecks.h"

#include "core/QueueInput.h"
#include "platform/PathExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace {

// The part of an output's name kept in its temporary name, in UTF-16 units.
constexpr qsizetype KeptNameLength = 60;
// The unique part of a temporary name: eight hexadecimal digits.
constexpr qsizetype UniqueLength = 8;

qsizetype nameBytes(const QString &name)
{
    return QFile::encodeName(name).size();
}

} // namespace

QString ExportChecks::canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    const QFileInfo folder(info.absolutePath());
    const QString folderPath = folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(info.absolutePath());
    return QDir(folderPath).filePath(info.fileName());
}

QString ExportChecks::exportConflict(const QStringList &inputPaths, const QStringList &outputPaths,
                                     const QStringList &queuePaths, const QString &outputName)
{
    // A file is known by its canonical path, and while it exists by its
    // device and inode, which every name of it shares.
    const auto keyOf = [](const QString &path) {
        const QStringList keys = QueueInput::identityKeys(path);
        return keys.size() > 1 ? keys.last() : canonicalPath(path);
    };
    QHash<QString, QString> queued; // canonical path or identity -> path as queued
    for (const QString &path : queuePaths) {
        queued.insert(canonicalPath(path), path);
        queued.insert(keyOf(path), path);
    }

    QHash<QString, qsizetype> written; // output's identity -> index of the item that writes it
    for (qsizetype i = 0; i < outputPaths.size() && i < inputPaths.size(); ++i) {
        const QString output = keyOf(outputPaths.at(i));
        auto input = queued.constFind(output);
        if (input == queued.constEnd())
            input = queued.constFind(canonicalPath(outputPaths.at(i)));
        if (input != queued.constEnd())
            return tr("The output file \"%1\" would replace the queued video \"%2\". "
                      "Choose another folder or another name.")
                .arg(outputPaths.at(i), input.value());
        const auto earlier = written.constFind(output);
        if (earlier == written.constEnd()) {
            written.insert(output, i);
            continue;
        }
        const QString &first = inputPaths.at(earlier.value());
        const QString &second = inputPaths.at(i);
        if (canonicalPath(first) == canonicalPath(second))
            return tr("\"%1\" is queued twice, and both would be exported to \"%2\". Remove one of them from the queue.")
                .arg(first, outputPaths.at(i));
        if (!outputName.contains(QLatin1String("Filename")))
            return tr("Every file would be exported to \"%1\" because the name does not contain \"Filename\". "
                      "Keep \"Filename\" in the name: it is replaced by each file's name.")
                .arg(outputPaths.at(i));
        return tr("\"%1\" and \"%2\" have the same name, so both would be exported to \"%3\". "
                  "Rename one of them or export them separately.")
            .arg(first, second, outputPaths.at(i));
    }
    return QString();
}

qsizetype ExportChecks::nameLimit(const QString &folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder).constData(),
                                  _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

QString ExportChecks::temporaryName(const QString &outputName, const QString &unique, qsizetype limit)
{
    const QString extension = PathExtensions::pathExtension(outputName);
    QString stem = extension.isEmpty() ? outputName : outputName.left(outputName.size() - extension.size() - 1);
    const QString tail = QStringLiteral(".part-") + unique + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    stem.truncate(KeptNameLength);
    while (true) {
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
        const QString name = QLatin1Char('.') + stem + tail;
        if (nameBytes(name) <= limit)
            return name;
        if (stem.isEmpty())
            return QString();
        stem.chop(1);
    }
}

QString ExportChecks::nameTooLong(const QString &outputPath)
{
    const QString name = PathExtensions::lastPathComponent(outputPath);
    const qsizetype limit = nameLimit(PathExtensions::deletingLastPathComponent(outputPath));
    const qsizetype bytes = nameBytes(name);
    if (bytes <= limit && !temporaryName(name, QString(UniqueLength, QLatin1Char('0')), limit).isEmpty())
        return QString();
    return tr("The name of \"%1\" is too long for its folder, which takes names of at most %2 bytes (this one has %3). "
              "Choose a shorter name, or rename the queued file.")
        .arg(outputPath)
        .arg(limit)
        .arg(bytes);
}
