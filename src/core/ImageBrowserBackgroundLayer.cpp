#include "core/ImageBrowserBackgroundLayer.h"

#include "platform/ResourceImages.h"

#include <QPainter>

#include <cmath>

QImage ImageBrowserBackgroundLayer::tileImage()
{
    static QImage tile;
    if (tile.isNull())
        tile = createImageWithName(QStringLiteral("bg_tile.png"));
    return tile;
}

QList<QRectF> ImageBrowserBackgroundLayer::tileRects(const QRectF &visible, qreal boundsHeight, const QSizeF &tile)
{
    QList<QRectF> rects;
    const float w = float(tile.width());
    const float h = float(tile.height());
    // A tile without area (or not a number) would never advance the loops.
    if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w) || !std::isfinite(h))
        return rects;
    const float vx = float(visible.x());
    const float vy = float(visible.y());
    const float vw = float(visible.width());
    const float vh = float(visible.height());
    const float r = std::fmod(float(boundsHeight) - (vy + vh), h);
    const float y0 = vh - (h - r);
    if (!std::isfinite(y0) || y0 <= -h || vx + vw <= 0.0f)
        return rects;
    const float right = vx + vw;
    // A tile far smaller than the area could stop the steps from moving at
    // single precision: stop there as well.
    for (float y = y0; y > -h && y - h < y; y -= h) {
        for (float x = 0.0f; x < right && x + w > x; x += w)
            rects.append(QRectF(x, y, w, h));
    }
    return rects;
}

void ImageBrowserBackgroundLayer::drawInContext(QPainter &painter)
{
    if (!m_owner)
        return;
    const QImage tile = tileImage();
    if (tile.isNull())
        return;
    // The browser's document is top-down; the layer's coordinates are y upward.
    const QRectF flippedVisible = m_owner->visibleDocumentRect();
    const qreal boundsHeight = m_owner->documentHeight();
    const QRectF visible(flippedVisible.x(), boundsHeight - flippedVisible.bottom(), flippedVisible.width(),
                         flippedVisible.height());
    const QSizeF tileSize = tile.deviceIndependentSize();
    const qreal layerHeight = visible.height();
    for (const QRectF &rect : tileRects(visible, boundsHeight, tileSize)) {
        const QRectF target(rect.x(), layerHeight - (rect.y() + rect.height()), rect.width(), rect.height());
        painter.drawImage(target, tile);
    }
}
