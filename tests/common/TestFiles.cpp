/*
 * Small file and process helpers for tests, built on QFile, QDir, std::filesystem and Linux's
 * /proc. Reading and writing report a failure as an empty result or false instead of throwing. The
 * process checks read /proc/<pid>/stat so that zombie processes count as gone.
 */
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <filesystem>
#include <system_error>

namespace TestFiles {

QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString text(const QString &path)
{
    return QString::fromUtf8(bytes(path));
}

bool processExists(qint64 pid)
{
    // kill with signal 0 sends nothing and only succeeds for an existing id. In the stat line a
    // zombie has "Z" right after the closing parenthesis of its name, and such a process counts as
    // not running.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0
           && !text(QStringLiteral("/proc/%1/stat").arg(pid)).contains(QLatin1String(") Z "));
}

QList<qint64> processGroupMembers(qint64 groupId)
{
    QList<qint64> members;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[1-9]*")}, QDir::Dirs);
    for (const QString &pid : pids) {
        // "pid (name) state ppid pgrp ...", the name perhaps with spaces.
        const QString stat = text(QStringLiteral("/proc/%1/stat").arg(pid));
        // Splitting after the last ')' steps over a name that may hold spaces or parentheses.
        // Fields then start at the state: index 0 is the state, 1 the parent id and 2 the group
        // id.
        const QStringList fields = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() > 2 && fields.at(2).toLongLong() == groupId && fields.at(0) != QLatin1String("Z"))
            members << pid.toLongLong();
    }
    return members;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure as well as a failed open, and the file is truncated first,
    // so old bytes never remain after the new ones.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool makeFolders(const QString &root, const QByteArray &relative)
{
    std::error_code error;
    // Joining the path as bytes keeps a relative part that is not UTF-8 exactly as given. The
    // error_code overload reports a failure through error instead of throwing.
    std::filesystem::create_directories((QFile::encodeName(root) + '/' + relative).toStdString(), error);
    return !error;
}

void removeAll(const QString &folder)
{
    std::error_code error;
    // Errors are ignored, so a folder that is already gone is not reported.
    std::filesystem::remove_all(QFile::encodeName(folder).toStdString(), error);
}

QString script(const QString &dir, const QString &name, const QString &body)
{
    const QString path = QDir(dir).filePath(name);
    // The shebang line and a final newline wrap the body. The owner execute bit is added to
    // whatever permissions the new file already has.
    if (!write(path, QStringLiteral("#!/bin/sh\n").toUtf8() + body.toUtf8() + '\n'))
        return QString();
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

} // namespace TestFiles
