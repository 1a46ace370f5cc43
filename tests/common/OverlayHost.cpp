/*
 * Builds an 800x450 widget whose BorderlessWindow child covers it exactly.
 */
#include "common/OverlayHost.h"

OverlayHost::OverlayHost()
{
    resize(800, 450);
    overlay = new BorderlessWindow(this);
    overlay->setGeometry(0, 0, 800, 450);
}
