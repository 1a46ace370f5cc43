#include "watermark/CustomTextView.h"

#include "watermark/SettingsExtensions.h"

#include <QPainter>

CustomTextView::CustomTextView(QWidget *overlay)
    : CustomView(overlay)
{
    setImagePos(SettingsExtensions::positionForKey(RQTextWatermarkPosition));
}

CustomTextView::~CustomTextView() = default;

void CustomTextView::setImagePos(QSizeF position)
{
    if (PlacementGeometry::samePosition(position, m_imagePos))
        return;
    m_imagePos = position;
    SettingsExtensions::setPosition(position, RQTextWatermarkPosition);
}

bool CustomTextView::isPointInHandles(QPointF)
{
    return false;
}

void CustomTextView::setText(const StyledText &text)
{
    m_watermark = text;
    m_watermarkSize = m_watermark.size();
    setFrameSize(m_watermarkSize);
    sanitizeImagePosition();
    update();
}

void CustomTextView::drawRect(QPainter &painter)
{
    // What lies under the view is already in the painter's target: leaving
    // it untouched is drawing on a clear background.
    if (m_currentAction != PlacementGeometry::ActionOutside)
        painter.fillRect(paintBounds(), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.1f));
    // The text's bounding box stands on the view's bottom-left corner.
    m_watermark.drawAt(painter,
                       toPainterRect(Rect{0.0, 0.0, m_watermarkSize.width(), m_watermarkSize.height()}).topLeft());
}
