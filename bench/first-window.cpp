// The application's start-up: the same steps as the application's main()
// (over a private settings file), ended once the main window has painted.
// Linked as the application is; bench/export-bench.sh times the whole process
// beside bare-window.

#include "BenchApplication.h"
#include "FirstPaint.h"

#include "core/MainInterface.h"
#include "platform/ProcessLocale.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    prepareBenchApplication(settingsDir);
    MainInterface interface;
    exitAfterFirstPaint(interface.mainWindow, [&settingsDir] { settingsDir.remove(); });
    interface.show();
    return app.exec();
}
