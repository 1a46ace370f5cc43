#pragma once

#include "core/BorderlessWindow.h"

#include <QPointer>
#include <QWidget>

// Stands in for the preview's window: 800x450, with the watermark overlay as
// its child covering it, as the main window has them. Not shown.
class OverlayHost : public QWidget
{
public:
    OverlayHost();

    QPointer<BorderlessWindow> overlay;
};
