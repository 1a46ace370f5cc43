/*
 * A queued operation that refreshes the overlay and then, when watermarked, the watermark view.
 */
#include "core/WindowUpdateOperation.h"

#include "core/AppController.h"

WindowUpdateOperation::WindowUpdateOperation(AppController *controller)
    : appController(controller)
{
}

void WindowUpdateOperation::main()
{
    if (isCancelled() || !appController)
        return;
    appController->updateOverlayWindow();
    // Checked again so a cancel during the overlay update skips the watermark.
    if (isCancelled())
        return;
    if (appController->isWatermarked())
        appController->updateWatermarkView();
}
