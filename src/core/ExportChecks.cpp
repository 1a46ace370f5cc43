#include "core/ExportChecks.h"

#include "core/QueueInput.h"
#include "platform/PathExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The part of an output's name kept in its temporary name, in UTF-16 units.
constexpr qsizetype KeptNameLength = 60;
// The unique part of a temporary name: eight hexadecimal digits.
constexpr qsizetype UniqueLength = 8;

// FAT and exFAT keep names in UTF-16, and the kernel reports their limit in
// UTF-16 units times six, the most bytes one unit may take in the character
// sets it converts names to: 1530 for their 255 units (72 for the 12 of FAT
// without long names). Their drivers in user space report 255 bytes: a name
// within 255 bytes is within 255 UTF-16 units too.
constexpr qint64 BytesPerUtf16Unit = 6;
constexpr qint64 Utf16FileSystemNameMax = 255 * BytesPerUtf16Unit;

// The folder in the path (itself or one above it) that stands for a folder
// whose name is not valid UTF-8, as Qt shows such a name: the first one that
// does not exist under its shown name, while its parent holds a folder of
// another name shown so. Empty when there is none.
QString undecodableFolder(const QString &path)
{
    // Bytes that are not UTF-8 are shown as U+FFFD.
    if (!path.contains(QChar::ReplacementCharacter))
        return QString();
    QString existing = QStringLiteral("/");
    const QStringList parts = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString next = QDir(existing).filePath(part);
        if (QFileInfo::exists(next)) {
            existing = next;
            continue;
        }
        const QList<QueueInput::LocalPath> entries = QueueInput::directoryEntries(existing);
        const bool shownSo = std::any_of(entries.cbegin(), entries.cend(), [&part](const QueueInput::LocalPath &entry) {
            return !entry.validName && PathExtensions::lastPathComponent(entry.path) == part;
        });
        return shownSo ? next : QString();
    }
    return QString();
}

// The nearest path above that exists, when it is not a folder (a file in
// place of one of the folders above); empty otherwise.
QString fileAbove(const QString &path)
{
    QString above = QFileInfo(path).absoluteFilePath();
    while (true) {
        const QString parent = PathExtensions::deletingLastPathComponent(above);
        if (parent.isEmpty() || parent == above)
            return QString();
        above = parent;
        const QFileInfo info(above);
        if (info.exists())
            return info.isDir() ? QString() : above;
    }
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

ExportChecks::NameLimit ExportChecks::NameLimit::forFileSystem(qint64 type, qint64 nameMax)
{
    const bool utf16 = type == qint64(MSDOS_SUPER_MAGIC) || type == qint64(EXFAT_SUPER_MAGIC)
        || nameMax == Utf16FileSystemNameMax;
    if (utf16) {
        const bool counted = nameMax > 0 && nameMax % BytesPerUtf16Unit == 0;
        return {counted ? qsizetype(nameMax / BytesPerUtf16Unit) : 255, Unit::Utf16Units};
    }
    return {nameMax > 0 ? qsizetype(nameMax) : 255, Unit::Bytes};
}

qsizetype ExportChecks::NameLimit::lengthOf(const QString &name) const
{
    return unit == Unit::Utf16Units ? name.size() : QFile::encodeName(name).size();
}

ExportChecks::NameLimit ExportChecks::nameLimit(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder);
    const long nameMax = ::pathconf(path.constData(), _PC_NAME_MAX);
    struct statfs info;
    const qint64 type = ::statfs(path.constData(), &info) == 0 ? qint64(info.f_type) : 0;
    return NameLimit::forFileSystem(type, nameMax);
}

QString ExportChecks::temporaryName(const QString &outputName, const QString &unique, NameLimit limit)
{
    const QString extension = PathExtensions::pathExtension(outputName);
    QString stem = extension.isEmpty() ? outputName : outputName.left(outputName.size() - extension.size() - 1);
    const QString tail = QStringLiteral(".part-") + unique + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    stem.truncate(KeptNameLength);
    while (true) {
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
        const QString name = QLatin1Char('.') + stem + tail;
        if (limit.fits(name))
            return name;
        if (stem.isEmpty())
            return QString();
        stem.chop(1);
    }
}

QString ExportChecks::nameTooLong(const QString &outputPath)
{
    return nameTooLong(outputPath, nameLimit(PathExtensions::deletingLastPathComponent(outputPath)));
}

QString ExportChecks::nameTooLong(const QString &outputPath, NameLimit limit)
{
    const QString name = PathExtensions::lastPathComponent(outputPath);
    const qsizetype length = limit.lengthOf(name);
    if (length <= limit.max && !temporaryName(name, QString(UniqueLength, QLatin1Char('0')), limit).isEmpty())
        return QString();
    const QString text = limit.unit == NameLimit::Unit::Utf16Units
        ? tr("The name of \"%1\" is too long for its folder, which takes names of at most %2 characters (this one has "
             "%3). Choose a shorter name, or rename the queued file.")
        : tr("The name of \"%1\" is too long for its folder, which takes names of at most %2 bytes (this one has %3). "
             "Choose a shorter name, or rename the queued file.");
    return text.arg(outputPath, QString::number(limit.max), QString::number(length));
}

QString ExportChecks::outputFolderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        const QString undecodable = undecodableFolder(folder);
        if (!undecodable.isEmpty())
            return tr("The name of the folder \"%1\" is not valid UTF-8, so it cannot be handed to ffmpeg. "
                      "Rename it, or choose another folder.")
                .arg(undecodable);
        if (info.exists())
            return tr("\"%1\" is a file, not a folder. Choose a folder.").arg(folder);
        const QString file = fileAbove(folder);
        if (!file.isEmpty())
            return tr("The folder \"%1\" does not exist: \"%2\" is a file, not a folder.").arg(folder, file);
        return tr("The folder \"%1\" does not exist.").arg(folder);
    }
    if (!info.isWritable())
        return tr("The folder \"%1\" cannot be written to. Choose another folder.").arg(folder);
    return QString();
}
