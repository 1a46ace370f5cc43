#include "core/ExportChecks.h"

#include "core/QueueInput.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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
