/*
 * Finds the program's own executable and its helper programs, preferring a helper beside the
 * executable over one found on the PATH.
 */
#include "platform/MainBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace MainBundle {

QString bundlePath()
{
    return QCoreApplication::applicationFilePath();
}

QString pathForAuxiliaryExecutable(const QString &name)
{
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    // A directory or non-executable file of that name falls through to the PATH search.
    if (beside.exists() && beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}

} // namespace MainBundle
