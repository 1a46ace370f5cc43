#pragma once

#include "platform/OperationQueue.h"

#include <QPointer>

class AppController;

// The overlay refresh that follows a selection change: frame the overlay to
// the new picture, then lay the active watermark over it again.
class WindowUpdateOperation : public Operation
{
public:
    explicit WindowUpdateOperation(AppController *controller);
    void main() override;

private:
    QPointer<AppController> appController;
};
