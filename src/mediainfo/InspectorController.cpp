#include "mediainfo/InspectorController.h"

InspectorController::InspectorController(QObject *parent)
    : QObject(parent)
{
}

InspectorController::~InspectorController() = default;
