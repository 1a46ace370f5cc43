#pragma once

#include "platform/StyledText.h"
#include "watermark/CustomView.h"

// The placement view of a text watermark: shows the styled text at its
// natural size. It has no handles: a press anywhere moves it. Its anchored
// position is kept in the settings under "RQTextWatermarkPosition".
class CustomTextView : public CustomView
{
    Q_OBJECT

public:
    explicit CustomTextView(QWidget *overlay = nullptr);
    ~CustomTextView() override;

    // Shows a new text: the view takes the text's size (from its bottom-left
    // corner) and stays inside the overlay.
    void setText(const StyledText &text);
    const StyledText &watermark() const { return m_watermark; }

    void setImagePos(QSizeF position) override;
    bool isPointInHandles(QPointF point) override;
    QSizeF watermarkSize() const override { return m_watermarkSize; }

protected:
    void drawRect(QPainter &painter) override;

private:
    StyledText m_watermark;
    // The text's size, outline included: measured once per text, not at
    // each paint and each move of a drag.
    QSizeF m_watermarkSize;
};
