// The application's start-up: the same steps as the application's main()
// (over a private settings file), ended once the main window has painted.
// Linked as the application is; bench/export-bench.sh times the whole process
// beside bare-window.

#include "FirstPaint.h"

#include "core/AppDelegate.h"
#include "core/MainInterface.h"
#include "platform/ProcessLocale.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VideoWatermarkBench"));
    QApplication::setApplicationName(QStringLiteral("VideoWatermarkBench"));
    ProcessLocale::prepareAfterApplication();
    QTemporaryDir settingsDir; // never the user's own settings
    Settings::standard().useFile(settingsDir.filePath(QStringLiteral("settings.ini")));

    AppDelegate::initialize();
    MainInterface interface;
    exitAfterFirstPaint(interface.mainWindow, [&settingsDir] { settingsDir.remove(); });
    interface.show();
    return app.exec();
}
