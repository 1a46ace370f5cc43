/*
 * Keeps the image watermark's source bitmap and an Image made from it. A new bitmap resizes the
 * view, keeps it inside the overlay and recomputes imageSize. Each resize step re-wraps the same
 * bitmap at the drag's rectangle. Painting draws the image faded at rest, and opaque with controls
 * otherwise. The position is read from the settings and written back to them.
 */
#include "watermark/CustomImageView.h"

#include "watermark/SettingsExtensions.h"

#include <QCursor>
#include <QPainter>

CustomImageView::CustomImageView(QWidget *overlay)
    : CustomView(overlay)
{
    // Either cursor is null when its resource is missing; hasDiagonalCursors then reports false.
    m_neswCursor = loadCursor(QStringLiteral(":/watermark/resize_nesw_cursor.png"));
    m_nwseCursor = loadCursor(QStringLiteral(":/watermark/resize_nwse_cursor.png"));
    setImagePos(SettingsExtensions::positionForKey(RQImageWatermarkPosition));
}

CustomImageView::~CustomImageView() = default;

void CustomImageView::setImagePos(QSizeF position)
{
    if (PlacementGeometry::samePosition(position, m_imagePos))
        return;
    m_imagePos = position;
    SettingsExtensions::setPosition(position, RQImageWatermarkPosition);
}

void CustomImageView::setImageRep(const QImage &bitmap)
{
    // QImage copies that share data have the same cacheKey, so handing in the held bitmap again
    // returns here.
    if (bitmap.cacheKey() == m_imageRep.cacheKey())
        return;
    m_imageRep = bitmap;
    m_watermark = Image::fromBitmap(bitmap);
    setFrameSize(m_watermark.size());
    // The view is pushed back inside the overlay after its size changes, since a larger image can
    // stick out.
    sanitizeImagePosition();
    const QSizeF size = m_watermark.size();
    // For example, a 200 by 100 point image with ratio 0.5 gives an imageSize of 100 by 50.
    m_imageSize = QSizeF(size.width() * m_ratio, size.height() * m_ratio);
    update();
}

void CustomImageView::resizeImage()
{
    // The same pixels, drawn at the new size until the chain re-samples them.
    m_watermark = Image::fromBitmap(m_imageRep);
    // m_currentRect holds the drag step's rectangle here, so the image takes that size before it
    // becomes the frame.
    m_watermark.setSize(m_currentRect.size());
}

void CustomImageView::drawRect(QPainter &painter)
{
    // What lies under the view is already in the painter's target: leaving
    // it untouched is drawing on a clear background.
    const QSizeF size = m_watermark.size();
    const QRectF imageRect = toPainterRect(Rect{0.0, 0.0, size.width(), size.height()});
    // At rest the image is drawn at the stored alpha; while hovered or dragged it is drawn opaque
    // over a faint dark fill.
    if (m_currentAction == PlacementGeometry::ActionOutside) {
        m_watermark.drawInRect(painter, imageRect, m_alpha);
    } else {
        painter.fillRect(paintBounds(), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.1f));
        m_watermark.drawInRect(painter, imageRect, 1.0);
        drawResizingControls(painter);
    }
}
