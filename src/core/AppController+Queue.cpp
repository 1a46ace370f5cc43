#include "core/AppController.h"

#include "platform/Settings.h"

void AppController::setZoomValue(double value)
{
    m_zoomValue = value;
    Settings::standard().setObject(QVariant(static_cast<float>(value)), QStringLiteral("RQBrowserZoom"));
    Q_EMIT zoomValueChanged(value);
}
