/*
 * Builds image representations and draws images. A bitmap representation wraps a QImage. A
 * deferred representation holds a shared record whose render callback runs on the first pixels()
 * call; the result is then cached and the callback released. drawInRect draws only the first
 * representation.
 */
#include "platform/Image.h"

#include <QPainter>
#include <QRectF>

ImageRep ImageRep::bitmap(const QImage &pixels)
{
    ImageRep rep;
    rep.m_bitmap = pixels;
    return rep;
}

ImageRep ImageRep::deferred(QSize pixelSize, std::function<QImage()> render)
{
    ImageRep rep;
    rep.m_deferred = std::make_shared<Deferred>();
    rep.m_deferred->pixelSize = pixelSize;
    rep.m_deferred->render = std::move(render);
    return rep;
}

QSize ImageRep::pixelSize() const
{
    if (!m_deferred)
        return m_bitmap.size();
    // Once rendered, the real image size replaces the announced size, since the two can differ.
    if (m_deferred->made)
        return m_deferred->pixels.size();
    return m_deferred->pixelSize;
}

QImage ImageRep::pixels() const
{
    if (!m_deferred)
        return m_bitmap;
    if (!m_deferred->made) {
        // A missing callback gives a null image. made is set even then, so rendering never
        // repeats, and clearing render frees what the callback captured; every copy sharing the
        // record sees the result.
        m_deferred->pixels = m_deferred->render ? m_deferred->render() : QImage();
        m_deferred->made = true;
        m_deferred->render = nullptr;
    }
    return m_deferred->pixels;
}

Image Image::fromBitmap(const QImage &bitmap)
{
    if (bitmap.isNull())
        return {};
    // The size in points is the device-independent size, for example 200x100 pixels at ratio 2
    // gives 100x50.
    Image image(bitmap.deviceIndependentSize());
    image.addRepresentation(ImageRep::bitmap(bitmap));
    return image;
}

void Image::drawInRect(QPainter &painter, const QRectF &target, double opacity) const
{
    if (m_representations.isEmpty())
        return;
    const QImage pixels = m_representations.first().pixels();
    if (pixels.isNull() || target.isEmpty())
        return;
    painter.save();
    // The opacity multiplies the painter's current one: 0.5 on a painter already at 0.5 draws at
    // 0.25.
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, pixels, QRectF(QPointF(0, 0), QSizeF(pixels.size())));
    painter.restore();
}
