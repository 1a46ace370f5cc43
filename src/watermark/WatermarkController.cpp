#include "watermark/WatermarkController.h"

WatermarkController::WatermarkController(QObject *parent)
    : QObject(parent)
{
}

WatermarkController::~WatermarkController() = default;
