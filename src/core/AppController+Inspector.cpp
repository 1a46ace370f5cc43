/*
 * Opens the inspector on the current queue item; displayInfo and editMetadata first pick tab 0 or
 * 1 of the inspector bar, then share displayInspector's retrieval and view switch.
 */
#include "core/AppController.h"

#include "mediainfo/InspectorController.h"

#include <QTabBar>

void AppController::displayInspector()
{
    const RQObjectPtr item = currentImportedObject();
    // Nothing happens without a current item or an inspector controller.
    if (!item || !inspectorController)
        return;
    inspectorController->retrieveInfo(item);
    inspectorController->switchViewMode();
}

void AppController::displayInfo()
{
    if (inspectorBar)
        inspectorBar->setCurrentIndex(0);
    displayInspector();
}

void AppController::editMetadata()
{
    if (inspectorBar)
        inspectorBar->setCurrentIndex(1);
    displayInspector();
}
