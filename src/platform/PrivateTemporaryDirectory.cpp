#include "platform/PrivateTemporaryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    if (!dir->isValid()) {
        if (error)
            *error = QCoreApplication::translate("PrivateTemporaryDirectory", "\"%1\": %2")
                         .arg(QDir::tempPath(), dir->errorString());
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
