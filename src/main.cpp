#include "core/AppDelegate.h"
#include "core/MainInterface.h"
#include "platform/ProcessLocale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VideoWatermark"));
    QApplication::setApplicationName(QStringLiteral("VideoWatermark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Video Watermark"));
    QApplication::setApplicationVersion(QStringLiteral(APP_VERSION));
    ProcessLocale::prepareAfterApplication();

    AppDelegate::initialize();
    MainInterface interface;
    interface.show();
    return app.exec();
}
