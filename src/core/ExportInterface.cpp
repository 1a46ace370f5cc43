/*
 * Creates the export's progress sheet and a hidden "Format:" row holding the option button,
 * parents both to the given window, stores them in the controller's fields, and routes the sheet's
 * cancel request and application quit to the controller.
 */
#include "core/ExportInterface.h"

#include "core/AppController.h"
#include "core/ExportOptionButton.h"
#include "core/ProgressSheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace ExportInterface {

void build(AppController *controller, QWidget *parentWindow)
{
    auto *sheet = new ProgressSheet(parentWindow);
    controller->progressSheet = sheet;
    controller->progressIndicator = sheet->progressIndicator();
    QObject::connect(sheet, &ProgressSheet::cancelRequested, controller, &AppController::cancelExport);

    auto *accessory = new QWidget(parentWindow);
    accessory->setObjectName(QStringLiteral("exportView"));
    auto *layout = new QHBoxLayout(accessory);
    layout->setContentsMargins(0, 4, 0, 4);
    auto *label = new QLabel(QCoreApplication::translate("ExportInterface", "Format:"), accessory);
    auto *button = new ExportOptionButton(controller, accessory);
    label->setBuddy(button);
    layout->addWidget(label);
    layout->addWidget(button, 1);
    // The row starts hidden, and nothing here shows it.
    accessory->hide();
    controller->exportView = accessory;

    // Without a QCoreApplication instance the quit connection is skipped, and terminateExport is
    // then not tied to quitting.
    if (auto *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, controller, &AppController::terminateExport);
}

} // namespace ExportInterface
