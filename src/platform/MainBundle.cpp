#include "platform/MainBundle.h"

#include <QCoreApplication>

namespace MainBundle {

QString bundlePath()
{
    return QCoreApplication::applicationFilePath();
}

} // namespace MainBundle
