/*
 * Sets the application's identity and locale, builds the main interface, routes termination
 * signals to a shutdown and runs the event loop.
 */
#include "core/AppController.h"
#include "core/AppDelegate.h"
#include "core/MainInterface.h"
#include "platform/ProcessLocale.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Locale setup is split around QApplication: this step before its construction, the other
    // after it.
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VideoWatermark"));
    QApplication::setApplicationName(QStringLiteral("VideoWatermark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Video Watermark"));
    QApplication::setApplicationVersion(QStringLiteral(APP_VERSION));
    ProcessLocale::prepareAfterApplication();

    AppDelegate::initialize();
    MainInterface interface;
    // SIGTERM, SIGINT and SIGHUP end the program as Quit does: a running
    // export is stopped and its unfinished files are deleted.
    if (auto *terminationSignals = TerminationSignals::install(&app)) {
        // interface is a local of main, so it is still alive while app.exec() runs.
        QObject::connect(terminationSignals, &TerminationSignals::received, &app, [&interface](int signalNumber) {
            interface.appController->terminateExport();
            QApplication::closeAllWindows();
            // This makes app.exec() return the status derived from the signal, which main returns.
            QCoreApplication::exit(TerminationSignals::exitStatusFor(signalNumber));
        });
    }
    interface.show();
    return app.exec();
}
