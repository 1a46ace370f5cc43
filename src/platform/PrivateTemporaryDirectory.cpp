#include "platform/PrivateTemporaryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>

namespace PrivateTemporaryDirectory {

namespace {

std::unique_ptr<QTemporaryDir> &folder()
{
    // Destroyed at exit, which removes the folder even when no quit signal came.
    static std::unique_ptr<QTemporaryDir> instance;
    return instance;
}

} // namespace

QString path(QString *error)
{
    auto &dir = folder();
    if (dir && dir->isValid() && QFileInfo::exists(dir->path()))
        return dir->path();
    const QString name = QCoreApplication::applicationName().isEmpty()
        ? QStringLiteral("application")
        : QCoreApplication::applicationName().remove(QLatin1Char('/'));
    // Qt names no folder when the one in TMPDIR does not exist: never fall
    // back to the root folder then.
    const QString parent = QDir::tempPath();
    if (parent.isEmpty()) {
        if (error)
            *error = QStringLiteral("\"%1\": %2").arg(qEnvironmentVariable("TMPDIR"), QString::fromLocal8Bit(std::strerror(ENOENT)));
        return QString();
    }
    dir = std::make_unique<QTemporaryDir>(parent + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    if (!dir->isValid()) {
        if (error)
            *error = QStringLiteral("\"%1\": %2").arg(parent, dir->errorString());
        dir.reset();
        return QString();
    }
    // QTemporaryDir makes the folder for its owner only; say so explicitly.
    QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (auto *app = QCoreApplication::instance()) {
        static bool connected = false;
        if (!connected) {
            connected = true;
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { remove(); });
        }
    }
    return dir->path();
}

void remove()
{
    folder().reset();
}

} // namespace PrivateTemporaryDirectory
