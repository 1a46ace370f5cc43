#pragma once

#include "watermark/WatermarkOption.h"

#include <QObject>

// The watermark editor's controller: which kind of watermark is active, the
// placement views, the mapping of a watermark's position to video pixels and
// the rendering of the final watermark.
class WatermarkController : public QObject
{
    Q_OBJECT

public:
    explicit WatermarkController(QObject *parent = nullptr);
    ~WatermarkController() override;

    WatermarkOption option() const { return m_option; }

    // While true, a new output of the image filter chain reaches the image view.
    bool needsDisplay = true;

protected:
    WatermarkOption m_option = WatermarkOptionNone;
};
