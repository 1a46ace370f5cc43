#include "common/TestFiles.h"

#include <QDir>
#include <QFile>

namespace TestFiles {

QString text(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString script(const QString &dir, const QString &name, const QString &body)
{
    const QString path = QDir(dir).filePath(name);
    if (!write(path, QStringLiteral("#!/bin/sh\n").toUtf8() + body.toUtf8() + '\n'))
        return QString();
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

} // namespace TestFiles
