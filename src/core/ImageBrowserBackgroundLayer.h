#pragma once

#include "platform/ImageBrowserView.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

// The image browser's background: the tile "bg_tile.png" repeated over the
// visible area, its rows shifted with the vertical scroll position so the
// pattern moves with the content; horizontally the tiles start at x = 0.
class ImageBrowserBackgroundLayer : public ImageBrowserView::BackgroundLayer
{
public:
    ImageBrowserBackgroundLayer() = default;

    // The browser drawn for; not kept alive by the layer.
    ImageBrowserView *owner() const { return m_owner; }
    void setOwner(ImageBrowserView *owner) { m_owner = owner; }

    void drawInContext(QPainter &painter) override;

    // Where the tiles go, in the layer's own coordinates (origin at the bottom
    // left of the visible area, y upward). visible is the browser's visible
    // rectangle in unflipped document coordinates (y upward), boundsHeight the
    // document's height. A tile without area gives none.
    static QList<QRectF> tileRects(const QRectF &visible, qreal boundsHeight, const QSizeF &tile);

    // The tile, loaded on first use and kept for the rest of the run; when
    // loading fails nothing is kept and the next call tries again.
    static QImage tileImage();

private:
    QPointer<ImageBrowserView> m_owner;
};
